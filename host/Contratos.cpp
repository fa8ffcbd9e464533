// The SOAP contract units registered while the library is loaded: one initializer, run once when the
// library image is loaded (before the host can call an entry point), registers the units in the
// order below; when the image goes, the same object withdraws them, the last first, and runs their
// closing routines, so that the registries (which outlive the library) never point into unmapped
// code and a later load registers again in the same order.
//
// The units reach this list through the library's registry (framework/RegistroBiblioteca.h), filled
// by their own static registrars. This object lives in torva_host, linked after every subsystem
// library (host/CMakeLists.txt), so those registrars have run when it is constructed.
#include <vector>

#include "framework/RegistroBiblioteca.h"

namespace {

// The order in which the units register; a unit not part of this build is skipped. The module of
// the trip-monitoring query texts comes second in this order but registers nothing (its texts are
// constants), so it has no entry here.
constexpr const char* UnidadesContrato[] = {
    "WSIntegracaoRavex",       // trip monitoring
    "WSIntegracaoSafeTrace",   // meat traceability
    "WS_CEP",                  // postal codes
    "WSCargas",                // the freight platform: loads and orders,
    "WSNFe",                   //   invoices,
    "WSCTe",                   //   transport documents,
    "WSMDFe",                  //   manifests
    "InvoiceCareServices1",    // invoice download
    "WS_MDE",                  // received invoices
    "U_RoterizacaoVisilogWS",  // route planning
    "ApisulLogProd",           // risk management, first copy
    "WS_PamCard",              // freight payment
    "U_AverbacaoSeguroATM",    // cargo insurance
    "ApisulLog",               // risk management, second copy
};

class TCarregaContratos {
  public:
    TCarregaContratos() {
        for (const char* nome : UnidadesContrato)
            if (const TUnidadeContrato* unidade = ProcuraContrato(nome)) {
                unidade->Registra();
                carregadas_.push_back(unidade);
            }
    }
    ~TCarregaContratos() {
        for (auto it = carregadas_.rbegin(); it != carregadas_.rend(); ++it) {
            (*it)->Retira();
            (*it)->Encerra();
        }
    }
    TCarregaContratos(const TCarregaContratos&) = delete;
    TCarregaContratos& operator=(const TCarregaContratos&) = delete;

  private:
    std::vector<const TUnidadeContrato*> carregadas_;
};

TCarregaContratos contratos;

}  // namespace
