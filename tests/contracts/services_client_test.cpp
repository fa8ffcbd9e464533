// The service contracts called through the in-memory transport: request envelopes as they go out
// (golden files under data/envelopes, checked by hand against each contract's rules), the SOAP
// actions, answers read back; and messages of the trip-monitoring and risk-management types as
// they are written (golden files under data/types). Credentials are fake values.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/common/DocumentClient.h"
#include "contracts/services/ApisulLogProd.h"
#include "contracts/services/InvoiceCareServices1.h"
#include "contracts/services/U_RoterizacaoVisilogWS.h"
#include "contracts/services/WSIntegracaoRavex.h"
#include "contracts/services/WS_PamCard.h"
#include "soap/Registry.h"
#include "soap/Xml.h"

namespace {

namespace prod = contracts::apisullogprod;
namespace rx = contracts::ravex;
namespace pam = contracts::pamcard;
using soap::MakeList;
using soap::TRemotable;
using soap::Value;
using soap::ValueList;

std::string Golden(const std::string& path) {
    std::ifstream in(std::string(TORVA_CONTRACTS_DATA) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string Answer(const std::string& operation, const std::string& ns, const std::string& result) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<" +
           operation + "Response xmlns=\"" + ns + "\">" + result + "</" + operation +
           "Response></s:Body></s:Envelope>";
}

class ServiceClients : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        rx::Register();
        contracts::invoicecare::Register();
        contracts::visilog::Register();
        prod::Register();
        pam::Register();
    }
    static void TearDownTestSuite() {
        for (const char* unit : {rx::kUnitName, contracts::invoicecare::kUnitName,
                                 contracts::visilog::kUnitName, prod::kUnitName, pam::kUnitName})
            soap::WithdrawUnit(unit);
        rx::Close();
        contracts::invoicecare::Close();
        contracts::visilog::Close();
        prod::Close();
        pam::Close();
    }
    // Calls the operation with an answer that carries `result`; checks the action and the golden
    // request; hands back the result.
    Value Call(const soap::InterfaceTable& table, const char* operation, ValueList args,
               const std::string& action, const std::string& result) {
        contracts::TRecordingTransport transport;
        transport.Answer = Answer(operation, table.Namespace, result);
        contracts::TDocumentClient client(table, transport);
        Value v = client.Call(operation, std::move(args));
        EXPECT_EQ(transport.Actions.at(0), action);
        EXPECT_EQ(transport.Requests.at(0), Golden(std::string("envelopes/") + operation + ".xml"));
        return v;
    }
};

TOwned<TRemotable> New(const soap::ClassDesc& cls) {
    return TRemotable::Create(cls);
}

TEST_F(ServiceClients, RiskManagementSendsTheTokenFirstAndA64BitId) {
    Value list = Call(
        prod::ISMP(), "BuscaListaSMP", MakeList(Integer(918273)), "http://tempuri.org/ISMP/BuscaListaSMP",
        "<BuscaListaSMPResult xmlns:a=\"http://schemas.datacontract.org/2004/07/"
        "ApisulLog.Integracao.Modelo.Retorno\"><TransacaoOk "
        "xmlns=\"http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno\">true</TransacaoOk>"
        "<a:ListaResumidaSMPs><SMPResumidaModeloIntegracao "
        "xmlns=\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo\">"
        "<NumeroSMP>77</NumeroSMP><Placa>ABC1D23</Placa></SMPResumidaModeloIntegracao>"
        "</a:ListaResumidaSMPs></BuscaListaSMPResult>");
    TRemotable* result = std::get<TOwned<TRemotable>>(list).get();
    ASSERT_TRUE(result);
    EXPECT_EQ(&result->Desc(), &prod::RetornoBuscaListaSMP2_Desc);
    EXPECT_TRUE(result->Get<bool>("TransacaoOk"));
    ASSERT_EQ(result->List("ListaResumidaSMPs").size(), 1u);
    const auto& smp = std::get<TOwned<TRemotable>>(result->List("ListaResumidaSMPs")[0]);
    EXPECT_EQ(smp->Get<Integer>("NumeroSMP"), 77);
    EXPECT_FALSE(smp->IsSpecified("Status"));

    auto point = [](const char* nick, Integer ibge) {
        TOwned<TRemotable> p = New(prod::SMPPontoModeloIntegracao2_Desc);
        p->Set("Apelido", String(nick));
        p->Set("CodigoIBGECidade", ibge);
        p->Set("IdTipoPontoSMP", Byte(2));
        return p;
    };
    Call(prod::ISMP(), "InserePontoSMP",
         MakeList(Integer(918273), MakeList(point("Frigorifico", 4314902), point("Mercado Central", 4305108)),
                  Int64(5000000001LL)),
         "http://tempuri.org/ISMP/InserePontoSMP", "<InserePontoSMPResult/>");
}

TEST_F(ServiceClients, FreightPaymentWritesItsPartsUnqualifiedAndReadsTheFieldsOfReturn) {
    auto field = [](const char* key, const char* value) {
        TOwned<TRemotable> f = New(pam::fieldTO_Desc);
        f->Set("key", String(key));
        f->Set("value", String(value));
        return f;
    };
    TOwned<TRemotable> request = New(pam::requestTO_Desc);
    request->Set("context", String("InsereContrato"));
    request->SetList("fields",
                     MakeList(field("viagem.id", "4711"), field("viagem.cartao.numero", "0000111122223333"),
                              field("viagem.valor", "1500.50")));
    Value answer = Call(pam::WSTransacional(), "execute", MakeList(std::move(request)), "",
                        "<return><fields><key>mensagem.codigo</key><value>0</value></fields>"
                        "<fields><key>viagem.numero</key><value>99</value></fields></return>");
    const ValueList& fields = std::get<ValueList>(answer);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(std::get<TOwned<TRemotable>>(fields[1])->Get<String>("value"), "99");

    // A request whose fields were never set writes none.
    TOwned<TRemotable> bare = New(pam::requestTO_Desc);
    bare->Set("context", String("ConsultaCartao"));
    EXPECT_EQ(soap::WriteXml(*bare, "arg0", ""), "<arg0><context>ConsultaCartao</context></arg0>");
}

TEST_F(ServiceClients, TripMonitoringLogIsAProcedure) {
    Value none = Call(rx::SiviraFullWebServiceSoap(), "GravarLog",
                      MakeList(String("usuario-teste"), String("senha-teste"),
                               String("Romaneio 4711 enviado"), String("romaneio_4711.xml")),
                      "http://monitoramento-viagem.invalid/sivirafull/Service.asmx/GravarLog", "");
    EXPECT_EQ(none.index(), 0u);  // nothing comes back
    // The HTTP bindings are not of document style: no document client binds to them.
    contracts::TRecordingTransport transport;
    EXPECT_THROW(contracts::TDocumentClient(rx::SiviraFullWebServiceHttpGet(), transport),
                 soap::ESOAPDomConvertError);
}

TEST_F(ServiceClients, RoutePlanningAndInvoiceDownloadActionsHaveNoInterfaceName) {
    Value routes =
        Call(contracts::visilog::VisiLog_Rotas_PRO_WSSoap(), "getRotasPer",
             MakeList(String("chave-teste"), String("L-2026-12"), String("A"), String("R07"),
                      String("2026-12-01"), String("2026-12-18")),
             "http://tempuri.org/getRotasPer", "<getRotasPerResult>&lt;rotas/&gt;</getRotasPerResult>");
    EXPECT_EQ(std::get<String>(routes), "<rotas/>");
    Value nfe =
        Call(contracts::invoicecare::InvoiceCareServicesSoap(), "ObterDadosNFe",
             MakeList(String("usuario-teste"), String("senha-teste"),
                      String("43261212345678000190550010000047111000047110")),
             "http://tempuri.org/ObterDadosNFe", "<ObterDadosNFeResult>autorizada</ObterDadosNFeResult>");
    EXPECT_EQ(std::get<String>(nfe), "autorizada");
}

// ---- messages of the types ------------------------------------------------------------------------

TEST(ServiceTypes, MessagesMatchTheirGoldenFiles) {
    rx::Register();
    prod::Register();
    struct Case {
        const char* golden;
        std::function<String()> write;
    };
    const Case cases[] = {
        // Entregas never set: no element; the required members always, zero where never assigned;
        // the nillable ones (no flag of their own) as an explicit nil when they hold nothing.
        {"Viagem",
         [] {
             TOwned<TRemotable> v = New(rx::Viagem_Desc);
             v->Set("Identificador", String("4711"));
             v->Set("EstimativaInicio", soap::TXSDateTime("2026-12-18T06:00:00"));
             v->Set("IdTransportadora", Integer(12));
             v->Set("Peso", soap::TXSDecimal("15230.5"));
             v->Set("Placa", String("ABC1D23"));
             return soap::WriteXml(*v);
         }},
        // The planned stops under their registered item element.
        {"ViagemPlanejada",
         [] {
             TOwned<TRemotable> v = New(rx::ViagemPlanejada_Desc);
             v->Set("Id", Integer(31));
             v->Set("QtdEntregas", Integer(2));
             auto stop = [](Integer id, Integer seq) {
                 TOwned<TRemotable> e = New(rx::EntregaPlanejada_Desc);
                 e->Set("Id", id);
                 e->Set("CodigoCliente", String("C" + std::to_string(id)));
                 e->Set("Sequencia", seq);
                 return e;
             };
             v->SetList("Entregas", MakeList(stop(501, 1), stop(502, 2)));
             return soap::WriteXml(*v);
         }},
        // No members of its own: the four it inherits, in their namespaces, base's first.
        {"RetornoInserePontoSMP",
         [] {
             TOwned<TRemotable> r = New(prod::RetornoInserePontoSMP2_Desc);
             TOwned<TRemotable> m = New(prod::RetornoMensagem2_Desc);
             m->Set("Codigo", Integer(3));
             m->Set("Mensagem", String("Ponto incluído"));
             r->SetList("MensagensSucesso", MakeList(std::move(m)));
             r->Set("TransacaoOk", true);
             r->SetList("MensagensErro", ValueList{});
             return soap::WriteXml(*r);
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.write(), Golden(std::string("types/") + c.golden + ".xml")) << c.golden;
    soap::WithdrawUnit(rx::kUnitName);
    soap::WithdrawUnit(prod::kUnitName);
    rx::Close();
    prod::Close();
}

}  // namespace
