// The loopback stand-ins of the outside services (card checkout, taxpayer registry, postal codes) as
// torva-host runs them: started on 127.0.0.1 with credentials made afresh (never printed), and the
// database's settings rows pointed at them while they run. They stop when the object goes.
#pragma once

#include <iosfwd>
#include <vector>

#include "hostsim/servicos/ServicosLoopback.h"
#include "oracle/Engine.h"

namespace hostsim::servicos {

class LoopbackServices {
  public:
    LoopbackServices();
    ~LoopbackServices();
    LoopbackServices(const LoopbackServices&) = delete;
    LoopbackServices& operator=(const LoopbackServices&) = delete;

    // The checkout integration's address and credentials (its token forgotten), company 1's
    // registry server, and an empty registry cache, so that every consultation reaches the stand-in.
    // What the rows held before is kept for RestoreSettings.
    void PointSettingsAt(ora::Database& db);
    // The rows PointSettingsAt changed as they were before it (the integration row's address,
    // credentials and token, company 1's registry host and port, the cache's rows), in one
    // transaction, where they still hold what the run wrote: a value another process set meanwhile
    // (new credentials and the token had with them, an answer it cached) stays; nothing when the
    // settings were not pointed.
    void RestoreSettings(ora::Database& db);
    // "services: checkout at URL, registry at URL, postal codes at URL"
    void Announce(std::ostream& out) const;

    TCheckoutLoopback Checkout;
    TRegistroLoopback Registro;
    TCepLoopback Cep;

  private:
    bool pointed_ = false;
    std::vector<Variant> integracao_;          // URL, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN
    std::vector<Variant> empresa_;             // EDOC_HOST, EDOC_PORTA
    std::vector<std::vector<Variant>> cache_;  // CNPJ, UF, XML, DATA
};

}  // namespace hostsim::servicos
