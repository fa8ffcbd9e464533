// The loopback stand-ins of the outside services (card checkout, taxpayer registry, postal codes) as
// torva-host runs them: started on 127.0.0.1 with credentials made afresh (never printed), and the
// database's settings rows pointed at them. They stop when the object goes.
#pragma once

#include <iosfwd>

#include "hostsim/servicos/ServicosLoopback.h"
#include "oracle/Engine.h"

namespace torvahost {

class LoopbackServices {
  public:
    LoopbackServices();
    ~LoopbackServices();
    LoopbackServices(const LoopbackServices&) = delete;
    LoopbackServices& operator=(const LoopbackServices&) = delete;

    // The checkout integration's address and credentials (its token forgotten), company 1's
    // registry server, and an empty registry cache, so that every consultation reaches the stand-in.
    void PointSettingsAt(ora::Database& db);
    // "services: checkout at URL, registry at URL, postal codes at URL"
    void Announce(std::ostream& out) const;

    hostsim::servicos::TCheckoutLoopback Checkout;
    hostsim::servicos::TRegistroLoopback Registro;
    hostsim::servicos::TCepLoopback Cep;
};

}  // namespace torvahost
