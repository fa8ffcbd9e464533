// The order list's taxpayer-registry consultation: the registry form of services (TF_SEFAZ) behind the
// list's hand-off, put in place (RegistraConsultaSefaz) while the library is loaded. A unit of its own,
// linked whole into the library; a test hands a list a stand-in of its own instead.
#include "orders/comum/ConsultaSefaz.h"
#include "services/U_SEFAZ.h"

namespace {

class TF_SEFAZ_Lista : public TF_SEFAZ, public IConsultaCadastroSefaz {
  public:
    using TF_SEFAZ::TF_SEFAZ;
    int ConsultaCNPJ(dados::Chave CodigoEmpresa, const String& CNPJ, const String& UF) override {
        return TF_SEFAZ::ConsultaCNPJ(static_cast<double>(CodigoEmpresa), CNPJ, UF);
    }
    String XMLCadastroXML() const override { return XMLCadastro.XML; }
    String SituacaoRetorno() const override { return XMLCadastro.SituacaoRetorno; }
};

const bool registrado = [] {
    RegistraConsultaSefaz([](TComponent* AOwner) {
        auto* f = New<TF_SEFAZ_Lista>(AOwner);
        return TConsultaSefazCriada{f, f};
    });
    return true;
}();

}  // namespace
