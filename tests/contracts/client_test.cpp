// Calling ICargas in document style through a client bound to the registered interface: the
// request envelopes as they go out (golden files under data/envelopes, written from the contract's
// rules), the SOAP action, and answers read into the result's class, a Fault included.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/common/DocumentClient.h"
#include "contracts/freight/WSCargas.h"
#include "contracts/freight/WSCargasUnit.h"
#include "soap/Registry.h"
#include "tests/contracts/Envelopes.h"

namespace {

namespace ws = contracts::wscargas;
using contractstest::Answer;
using contractstest::Envelope;
using soap::MakeList;
using soap::Value;
using soap::ValueList;

// Keeps what it was sent and answers with the envelope given.
class RecordingTransport : public soap::TSoapTransport {
  public:
    // Records the call before answering, and gives the same answer on each call until a test sets
    // another.
    String Execute(const String& soapAction, const String& request) override {
        actions.push_back(soapAction);
        requests.push_back(request);
        return answer;
    }
    String answer;
    std::vector<String> actions, requests;
};

// The registration is shared by the whole suite, while each test gets a fresh transport and
// client, so recorded calls never carry over from one test to the next.
class CargasClient : public ::testing::Test {
  protected:
    // Must run before any fixture object exists: the client member binds to the interface on
    // construction, and binding to an unregistered one throws.
    static void SetUpTestSuite() { ws::Register(); }
    static void TearDownTestSuite() {
        // Takes the unit's entries out again, so that the binding test at the end of the file
        // finds the interface unregistered.
        soap::WithdrawUnit(ws::kUnitName);
        ws::Close();
    }
    // Declared before the client, which is constructed with it: members are built in declaration
    // order and destroyed in reverse.
    RecordingTransport transport;
    contracts::TDocumentClient client{ws::ICargas(), transport};
};

TEST_F(CargasClient, RequestsMatchTheirGoldenEnvelopes) {
    // Builds an instance of the class with at most one member assigned; a null member name leaves
    // it as created. The object then moves into the Value that goes in the argument list.
    auto object = [](const soap::ClassDesc& cls, const char* member, Value v) {
        TOwned<soap::TRemotable> o = soap::TRemotable::Create(cls);
        if (member) o->Assign(member, std::move(v));
        return Value(std::move(o));
    };
    // The arguments are a function rather than a ready list, so each case builds its own only when
    // its turn comes and hands it straight to Invoke.
    struct Case {
        const char* operation;
        std::function<ValueList()> args;
    };
    Case cases[] = {
        {"FecharCarga", [] { return MakeList(Integer(4711)); }},
        {"AverbarCarga",
         [] {
             // The text holds <, & and >, so the golden envelope also pins how markup characters
             // in a string are escaped.
             return MakeList(Integer(10), Integer(0), String("BK-7 <A&B>"), Integer(3), String(),
                             soap::TEnumValue{1}, soap::TXSDecimal("1500.50"));
         }},
        // Decimals with no parameter information are required (a nil one goes as 0); in
        // AtualizarFaixaTemperatura they are nillable (a nil one goes as an explicit nil).
        {"CriarFaixaTemperatura",
         [] {
             return MakeList(String("RESF"), String("Resfriado"), soap::TXSDecimal(),
                             soap::TXSDecimal("-2.5"));
         }},
        {"AtualizarFaixaTemperatura",
         [] { return MakeList(String("RESF"), String(""), soap::TXSDecimal(), soap::TXSDecimal("4.0")); }},
        {"InformarSeparacaoMercadoria", [] { return MakeList(Integer(77), Integer(100), true); }},
        {"BuscarCargasPorTransportador", [] { return ValueList{}; }},  // no parameters: an empty element
        {"BuscarCargasPorTransportadorV2", [] { return MakeList(false); }},
        // Complex parameters: the element in the interface namespace, its content in the type's.
        {"GerarCarregamento",
         [&] { return MakeList(object(ws::Carregamento3_Desc, "CodigoIntegracaoFilial", String("F01"))); }},
        {"GerarEncaixeRetira", [&] { return MakeList(object(ws::Carregamento4_Desc, nullptr, {})); }},
        {"BuscarDocumentacao",
         [&] { return MakeList(object(ws::Protocolos3_Desc, "Protocolo", Int64(9000000001))); }},
        // An array of int: the registered item element "int" in the serialization-arrays namespace.
        {"AgruparCargas", [] { return MakeList(MakeList(Integer(5), Integer(6), Integer(7))); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // An empty result element, such as <FecharCargaResult/>, is the least that lets Invoke
        // return: an answer without one raises.
        transport.answer = Answer(c.operation, std::string("<") + c.operation + "Result/>");
        client.Invoke(c.operation, c.args());
        // Fatal, because the next two checks index the first entry; a failure here ends the test
        // and the remaining cases do not run.
        ASSERT_EQ(transport.requests.size(), 1u);
        EXPECT_EQ(transport.actions[0], std::string("http://tempuri.org/ICargas/") + c.operation);
        // The one-argument Envelope only reads the golden file, so this test never rewrites it.
        EXPECT_EQ(transport.requests[0], Envelope(c.operation));
        // The transport serves all the cases; without clearing, the second one would find two
        // requests and fail the size check.
        transport.requests.clear();
        transport.actions.clear();
    }
}

TEST_F(CargasClient, ArgumentsMustFitTheParameters) {
    // A valid answer is in place, so a wrong call that did get through would return normally and
    // fail its EXPECT_THROW.
    transport.answer = Answer("FecharCarga", "<FecharCargaResult/>");
    EXPECT_THROW(client.Invoke("FecharCarga", {}), soap::ESOAPDomConvertError);
    // The right count but the wrong type: a string of digits is not converted to an integer.
    EXPECT_THROW(client.Invoke("FecharCarga", MakeList(String("4711"))), soap::ESOAPDomConvertError);
    EXPECT_THROW(client.Invoke("FecharCarga", MakeList(Integer(1), Integer(2))), soap::ESOAPDomConvertError);
    // The operation name has one letter too many, so it matches nothing in the contract, though
    // the argument would fit FecharCarga.
    EXPECT_THROW(client.Invoke("FecharCargas", MakeList(Integer(1))), soap::ESOAPDomConvertError);
    EXPECT_TRUE(transport.requests.empty()) << "nothing is sent for a wrong call";
}

TEST_F(CargasClient, AnswerWithOnlyStatusLeavesTheRestUnspecified) {
    transport.answer = Answer("FecharCarga",
                              "<FecharCargaResult xmlns:a=\"http://schemas.datacontract.org/2004/07/"
                              "VEV.WebService\"><a:Status>true</a:Status></FecharCargaResult>");
    TOwned<soap::TRemotable> r = client.Invoke("FecharCarga", MakeList(Integer(1)));
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->Desc().Name, "RetornoOfboolean2");
    EXPECT_TRUE(r->Get<bool>("Status"));
    // Members whose elements are missing from the answer read as unspecified; their absence is not
    // an error.
    EXPECT_FALSE(r->IsSpecified("Mensagem"));
    EXPECT_FALSE(r->IsSpecified("CodigoMensagem"));
    EXPECT_FALSE(r->IsSpecified("Objeto"));
}

TEST_F(CargasClient, AnswerWithARecordCarryingOnlyItsNumbers) {
    const std::string a = "http://schemas.datacontract.org/2004/07/VEV.WebService";
    const std::string c = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
    transport.answer = Answer(
        "BuscarCarga", "<BuscarCargaResult xmlns:a=\"" + a + "\" xmlns:c=\"" + c +
                           "\"><a:CodigoMensagem>0</a:CodigoMensagem><a:Objeto><c:CargaIntegracao>"
                           "<c:NumeroCarga>C-88</c:NumeroCarga><c:ProtocoloCarga>901</c:ProtocoloCarga>"
                           "</c:CargaIntegracao></a:Objeto><a:Status>true</a:Status></BuscarCargaResult>");
    const soap::OperationDesc* op = nullptr;
    // Name is wrapped in a std::string because comparing two C strings with == would compare their
    // addresses.
    for (std::uint32_t i = 0; i < ws::ICargas().OperationCount; ++i)
        if (std::string(ws::ICargas().Operations[i].Name) == "BuscarCarga") op = &ws::ICargas().Operations[i];
    ASSERT_TRUE(op);
    ValueList args;
    // One zero value per parameter, of the parameter's own type, gives Invoke the count and types
    // it insists on without spelling the signature out here.
    for (std::uint32_t i = 0; i < op->ParamCount; ++i) args.push_back(Value::Zero(op->Params[i].Type.Word));
    TOwned<soap::TRemotable> r = client.Invoke("BuscarCarga", std::move(args));
    ASSERT_TRUE(r);
    const ValueList& cargas = r->List("Objeto");
    ASSERT_EQ(cargas.size(), 1u);
    // A reference into the list held by r, so r has to outlive it.
    const auto& carga = std::get<TOwned<soap::TRemotable>>(cargas[0]);
    EXPECT_EQ(carga->Get<String>("NumeroCarga"), "C-88");
    EXPECT_EQ(carga->Get<Integer>("ProtocoloCarga"), 901);
    std::size_t specified = 0;
    // Adds 1 for each optional member that the answer filled in. Only NumeroCarga and
    // ProtocoloCarga were sent, hence 2 below.
    for (std::size_t i = 0; i < carga->MemberCount(); ++i)
        specified += carga->Member(i).Optional() && carga->IsSpecified(i);
    EXPECT_EQ(specified, 2u);
}

TEST_F(CargasClient, APageKeepsItsTotalAndItsItemsInOrder) {
    const std::string a = "http://schemas.datacontract.org/2004/07/VEV.WebService";
    const std::string c = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
    std::string items;
    // Each pass appends one Protocolos element, so the page carries 101, 102 and 103 in that
    // order.
    for (const char* p : {"101", "102", "103"})
        items += std::string("<c:Protocolos><c:protocoloIntegracaoCarga>") + p +
                 "</c:protocoloIntegracaoCarga></c:Protocolos>";
    transport.answer =
        Answer("BuscarCargasPendentesIntegracao",
               "<BuscarCargasPendentesIntegracaoResult xmlns:a=\"" + a + "\" xmlns:c=\"" + c +
                   "\"><a:Objeto><a:Itens>" + items +
                   "</a:Itens><a:NumeroTotalDeRegistro>250</a:NumeroTotalDeRegistro></a:Objeto>"
                   "<a:Status>true</a:Status></BuscarCargasPendentesIntegracaoResult>");
    TOwned<soap::TRemotable> r = client.Invoke("BuscarCargasPendentesIntegracao",
                                               MakeList(Integer(0), Integer(3), String(), String()));
    ASSERT_TRUE(r);
    const soap::TRemotable* page = r->Object("Objeto");
    ASSERT_TRUE(page);
    // The total is read from its own element: 250 here, although the page holds only three items.
    EXPECT_EQ(page->Get<Integer>("NumeroTotalDeRegistro"), 250);
    const ValueList& itens = page->List("Itens");
    ASSERT_EQ(itens.size(), 3u);
    // Item i must hold 101 + i, so a lost or reordered item shows up at its index.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::get<TOwned<soap::TRemotable>>(itens[i])->Get<Integer>("protocoloIntegracaoCarga"),
                  101 + i);
}

TEST_F(CargasClient, FaultsAndBadAnswersRaise) {
    transport.answer =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Client</faultcode><faultstring>Carga 4711 inexistente</faultstring>"
        "</s:Fault></s:Body></s:Envelope>";
    // Caught by hand rather than with EXPECT_THROW, because the fault's text and code are checked
    // too.
    try {
        client.Invoke("FecharCarga", MakeList(Integer(4711)));
        // Reached only if Invoke returns; FAIL leaves the test at once, so the bad answers below
        // are then not tried.
        FAIL() << "a Fault must raise";
    } catch (const soap::ERemotableException& e) {
        EXPECT_EQ(e.Message, "Carga 4711 inexistente");
        EXPECT_EQ(e.FaultCode, "s:Client");
    }
    // No result element, a DOCTYPE: refused.
    transport.answer = Answer("FecharCarga", "");
    // With an empty result text the response element is there but has no FecharCargaResult inside,
    // which raises a conversion error rather than returning null.
    EXPECT_THROW(client.Invoke("FecharCarga", MakeList(Integer(1))), soap::ESOAPDomConvertError);
    transport.answer = "<!DOCTYPE x [<!ENTITY e \"e\">]>" + Answer("FecharCarga", "<FecharCargaResult/>");
    EXPECT_THROW(client.Invoke("FecharCarga", MakeList(Integer(1))), soap::ESOAPDomConvertError);
}

// A plain TEST, not one of the fixture's, so the suite's registration is not made for it.
TEST(CargasClientBinding, AnUnregisteredInterfaceHasNoClient) {
    RecordingTransport transport;
    // The constructor itself throws, so the missing registration shows before any operation is
    // called.
    EXPECT_THROW(contracts::TDocumentClient(ws::ICargas(), transport), soap::ESOAPDomConvertError);
}

}  // namespace
