// The loopback stand-ins of the outside services as torva-host runs them (services, run --services):
// hostsim/servicos/ServicosApontados.h.
#pragma once

#include "hostsim/servicos/ServicosApontados.h"

namespace torvahost {

using LoopbackServices = hostsim::servicos::LoopbackServices;

}  // namespace torvahost
