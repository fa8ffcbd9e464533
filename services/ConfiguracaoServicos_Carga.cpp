// The services' settings read when the library loads, so that every request of the library (the SOAP
// contracts' included) starts from the configured time-outs. A unit of its own, linked whole into the
// library.
#include "services/ConfiguracaoServicos.h"

namespace {
struct TCargaConfiguracaoServicos {
    TCargaConfiguracaoServicos() {
        try {
            CarregaConfiguracaoServicos();
        } catch (...) {
            // An unreadable settings file leaves the defaults; the clients read it again when used.
        }
    }
} carga;
}  // namespace
