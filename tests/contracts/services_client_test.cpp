// The service contracts called through the in-memory transport: request envelopes as they go out
// (golden files under data/envelopes, checked by hand against each contract's rules), the SOAP
// actions, answers read back; and messages of the trip-monitoring and risk-management types as
// they are written (golden files under data/types). Credentials are fake values.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contracts/common/DocumentClient.h"
#include "contracts/services/ApisulLogProd.h"
#include "contracts/services/InvoiceCareServices1.h"
#include "contracts/services/U_AverbacaoSeguroATM.h"
#include "contracts/services/U_RoterizacaoVisilogWS.h"
#include "contracts/services/WSIntegracaoRavex.h"
#include "contracts/services/WSIntegracaoSafeTrace.h"
#include "contracts/services/WS_MDE.h"
#include "contracts/services/WS_PamCard.h"
#include "soap/Registry.h"
#include "soap/RpcInvoke.h"
#include "soap/Xml.h"
#include "tests/contracts/Envelopes.h"

namespace {

using contractstest::Answer;
using contractstest::Golden;

namespace prod = contracts::apisullogprod;
namespace rx = contracts::ravex;
namespace pam = contracts::pamcard;
using soap::MakeList;
using soap::TRemotable;
using soap::Value;
using soap::ValueList;

// Keeps five units registered while its tests run. The plain tests further down do not rely on it:
// they register what they need themselves or work from the interface tables directly.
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
        // Takes the entries of the five units out first and gives the start counts back
        // afterwards, one Close for each Register above.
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
        // A new transport for each call, so index 0 of its records is this call's request and
        // nothing from an earlier one.
        contracts::TRecordingTransport transport;
        // The canned answer is built from the operation name and the table's namespace, so a test
        // supplies just the result element, or an empty text for a procedure.
        transport.Answer = Answer(operation, table.Namespace, result);
        contracts::TDocumentClient client(table, transport);
        Value v = client.Call(operation, std::move(args));
        // at() throws when nothing was recorded, so a call that never reached the transport fails
        // here instead of reading past the end.
        EXPECT_EQ(transport.Actions.at(0), action);
        // The golden file is named after the operation alone. Two contracts with an operation of
        // the same name would need the same file.
        EXPECT_EQ(transport.Requests.at(0), Golden(std::string("envelopes/") + operation + ".xml"));
        return v;
    }
};

// Objects are made from their descriptor and their members set by name, so the tests need no C++
// class for each message type.
TOwned<TRemotable> New(const soap::ClassDesc& cls) {
    return TRemotable::Create(cls);
}

TEST_F(ServiceClients, RiskManagementSendsTheTokenFirstAndA64BitId) {
    // The members of the answer sit in different namespaces: TransacaoOk in that of
    // ApisulLog.Modelo.Retorno, the list in the one bound to the prefix a, and the list items in a
    // third. All have to be matched for the checks below to hold.
    Value list = Call(
        prod::ISMP(), "BuscaListaSMP", MakeList(Integer(918273)), "http://tempuri.org/ISMP/BuscaListaSMP",
        "<BuscaListaSMPResult xmlns:a=\"http://schemas.datacontract.org/2004/07/"
        "ApisulLog.Integracao.Modelo.Retorno\"><TransacaoOk "
        "xmlns=\"http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno\">true</TransacaoOk>"
        "<a:ListaResumidaSMPs><SMPResumidaModeloIntegracao "
        "xmlns=\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo\">"
        "<NumeroSMP>77</NumeroSMP><Placa>ABC1D23</Placa></SMPResumidaModeloIntegracao>"
        "</a:ListaResumidaSMPs></BuscaListaSMPResult>");
    // A plain pointer into the object that list still owns; it is good only as long as list is
    // neither moved from nor reassigned.
    TRemotable* result = std::get<TOwned<TRemotable>>(list).get();
    ASSERT_TRUE(result);
    // Compares addresses: the object must have been created from this very descriptor, not from
    // one that merely has the same XML name.
    EXPECT_EQ(&result->Desc(), &prod::RetornoBuscaListaSMP2_Desc);
    EXPECT_TRUE(result->Get<bool>("TransacaoOk"));
    ASSERT_EQ(result->List("ListaResumidaSMPs").size(), 1u);
    const auto& smp = std::get<TOwned<TRemotable>>(result->List("ListaResumidaSMPs")[0]);
    EXPECT_EQ(smp->Get<Integer>("NumeroSMP"), 77);
    // The answer has no Status element. IsSpecified tells a member that was absent from one that
    // arrived with an empty or zero value.
    EXPECT_FALSE(smp->IsSpecified("Status"));

    // Builds one stop. Each call returns a new object whose ownership passes into the argument
    // list.
    auto point = [](const char* nick, Integer ibge) {
        TOwned<TRemotable> p = New(prod::SMPPontoModeloIntegracao2_Desc);
        p->Set("Apelido", String(nick));
        p->Set("CodigoIBGECidade", ibge);
        // The type is spelled out because a bare 2 would be an int.
        p->Set("IdTipoPontoSMP", Byte(2));
        return p;
    };
    // 5000000001 is above 4294967295, the largest unsigned 32-bit number, so a narrowing anywhere
    // on the way would show in the golden request. The returned value is ignored: what matters
    // here is checked inside Call.
    Call(prod::ISMP(), "InserePontoSMP",
         MakeList(Integer(918273), MakeList(point("Frigorifico", 4314902), point("Mercado Central", 4305108)),
                  Int64(5000000001LL)),
         "http://tempuri.org/ISMP/InserePontoSMP", "<InserePontoSMPResult/>");
}

TEST_F(ServiceClients, FreightPaymentWritesItsPartsUnqualifiedAndReadsTheFieldsOfReturn) {
    // The service takes its data as generic key and value pairs, so even numbers such as "1500.50"
    // travel as text.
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
    // The request is handed over to the argument list and must not be used afterwards, which is
    // why the later check builds a new one. The expected SOAP action is the empty text.
    Value answer = Call(pam::WSTransacional(), "execute", MakeList(std::move(request)), "",
                        "<return><fields><key>mensagem.codigo</key><value>0</value></fields>"
                        "<fields><key>viagem.numero</key><value>99</value></fields></return>");
    // The repeated fields elements under return come back directly as a list, with no object
    // around them. The reference points into answer, which has to outlive it.
    const ValueList& fields = std::get<ValueList>(answer);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(std::get<TOwned<TRemotable>>(fields[1])->Get<String>("value"), "99");

    // A request whose fields were never set writes none.
    TOwned<TRemotable> bare = New(pam::requestTO_Desc);
    // Only context is set. The exact text below shows that unset fields leave no element at all,
    // not even an empty one, and that an empty namespace adds no xmlns attribute.
    bare->Set("context", String("ConsultaCartao"));
    EXPECT_EQ(soap::WriteXml(*bare, "arg0", ""), "<arg0><context>ConsultaCartao</context></arg0>");
}

TEST_F(ServiceClients, TripMonitoringLogIsAProcedure) {
    // The empty last argument makes an answer without a result element, as fits an operation that
    // returns nothing.
    Value none = Call(rx::SiviraFullWebServiceSoap(), "GravarLog",
                      MakeList(String("usuario-teste"), String("senha-teste"),
                               String("Romaneio 4711 enviado"), String("romaneio_4711.xml")),
                      "http://monitoramento-viagem.invalid/sivirafull/Service.asmx/GravarLog", "");
    EXPECT_EQ(none.index(), 0u);  // nothing comes back
    // The HTTP bindings are not of document style: no document client binds to them.
    contracts::TRecordingTransport transport;
    // The refusal comes from the constructor, before any operation is named, so the transport is
    // needed only as an argument.
    EXPECT_THROW(contracts::TDocumentClient(rx::SiviraFullWebServiceHttpGet(), transport),
                 soap::ESOAPDomConvertError);
}

TEST_F(ServiceClients, RoutePlanningAndInvoiceDownloadActionsHaveNoInterfaceName) {
    Value routes =
        Call(contracts::visilog::VisiLog_Rotas_PRO_WSSoap(), "getRotasPer",
             MakeList(String("chave-teste"), String("L-2026-12"), String("A"), String("R07"),
                      String("2026-12-01"), String("2026-12-18")),
             "http://tempuri.org/getRotasPer", "<getRotasPerResult>&lt;rotas/&gt;</getRotasPerResult>");
    // The service sends markup as escaped text. It is unescaped once, from &lt;rotas/&gt; to
    // <rotas/>, and handed back as a string, not parsed into elements.
    EXPECT_EQ(std::get<soap::TText>(routes), "<rotas/>");
    Value nfe =
        Call(contracts::invoicecare::InvoiceCareServicesSoap(), "ObterDadosNFe",
             MakeList(String("usuario-teste"), String("senha-teste"),
                      String("43261212345678000190550010000047111000047110")),
             "http://tempuri.org/ObterDadosNFe", "<ObterDadosNFeResult>autorizada</ObterDadosNFeResult>");
    EXPECT_EQ(std::get<soap::TText>(nfe), "autorizada");
}

TEST(ServiceTraces, CredentialsAreRedactedFromEveryShownRequest) {
    // Finds an operation by name and returns a reference into the table. A missing name throws,
    // since there would be nothing to refer to. Comparing through string_view compares the
    // characters, not the pointers.
    auto op = [](const soap::InterfaceTable& t, std::string_view name) -> const soap::OperationDesc& {
        for (std::uint32_t i = 0; i < t.OperationCount; ++i)
            if (name == t.Operations[i].Name) return t.Operations[i];
        throw std::runtime_error("no operation");
    };
    // Document style: the credentials' text goes, the rest stays.
    std::string log = contracts::RedactSecrets(op(rx::SiviraFullWebServiceSoap(), "GravarLog"),
                                               Golden("envelopes/GravarLog.xml"));
    // The expected text is one unbroken run, which checks that Login and Senha are replaced, that
    // Texto keeps its value, and that tags and order stay as they were.
    EXPECT_NE(
        log.find(
            "<n1:Login>***</n1:Login><n1:Senha>***</n1:Senha><n1:Texto>Romaneio 4711 enviado</n1:Texto>"),
        std::string::npos)
        << log;
    // Looks through the whole text, so a copy of the password outside its own element would be
    // noticed too.
    EXPECT_EQ(log.find("senha-teste"), std::string::npos);
    // The token is an Integer, 918273 in the call above: a number is replaced by the same three
    // asterisks as a text.
    std::string token =
        contracts::RedactSecrets(op(prod::ISMP(), "BuscaListaSMP"), Golden("envelopes/BuscaListaSMP.xml"));
    EXPECT_NE(token.find("<n1:token>***</n1:token>"), std::string::npos) << token;
    // RPC/encoded: typed elements, the same.
    std::string atm = contracts::RedactSecrets(op(contracts::averbacaoatm::ATMWebSvrPortType(), "averbaATM"),
                                               Golden("envelopes/averbaATM.xml"));
    // Only the content of the element changes; its xsi:type attribute remains. The neighbouring
    // Serie, whose value is its own name, shows where the replacement ends.
    EXPECT_NE(
        atm.find("<usuario xsi:type=\"xsd:string\">***</usuario><senha xsi:type=\"xsd:string\">***</senha>"
                 "<codatm xsi:type=\"xsd:string\">***</codatm><Serie xsi:type=\"xsd:string\">Serie</Serie>"),
        std::string::npos);
    // A nil or empty credential stays as it is; a parameter that is no credential is untouched.
    const auto& xml = op(contracts::safetrace::LeitorCarnesWS(), "xml");
    // Input and expected output are the same text. There is no content to hide in an empty or nil
    // element, and writing asterisks there would make the trace show a value that was not sent.
    EXPECT_EQ(
        contracts::RedactSecrets(xml, "<a:xml>&lt;x/&gt;</a:xml><a:codigoEmpresa/><a:senha i:nil=\"true\"/>"),
        "<a:xml>&lt;x/&gt;</a:xml><a:codigoEmpresa/><a:senha i:nil=\"true\"/>");
}

// ---- RPC with SOAP encoding ----------------------------------------------------------------------

std::string RpcAnswer(const std::string& operation, const std::string& ns, const std::string& parts,
                      const std::string& encoding = "utf-8") {
    // The encoding is only declared here, nothing is converted: the caller must pass parts already
    // in the bytes of that encoding. The body element is the operation name with "Response" added,
    // in the given namespace.
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body><NS1:" +
           operation + "Response xmlns:NS1=\"" + ns + "\">" + parts + "</NS1:" + operation +
           "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(ServiceRpc, CargoInsuranceTravelsInIso88591) {
    const soap::InterfaceTable& atm = contracts::averbacaoatm::ATMWebSvrPortType();
    // Stays null if the table has no such operation, which the check after the loop catches before
    // the pointer is used.
    const soap::OperationDesc* op = nullptr;
    for (std::uint32_t i = 0; i < atm.OperationCount; ++i)
        if (std::string(atm.Operations[i].Name) == "averbaATM") op = &atm.Operations[i];
    ASSERT_TRUE(op);
    ASSERT_EQ(op->ParamCount, 49u);
    // Every parameter a text: the credentials fake, the others named after themselves, with the
    // notes in Portuguese (characters of ISO-8859-1 beyond ASCII).
    auto args = [&](const std::string& notes) {
        // Builds the full list of 49 values in the order of the table. Apart from the two
        // credentials and the notes, each value is its parameter's name, so a value written under
        // the wrong element stands out in the golden file.
        ValueList a;
        for (std::uint32_t i = 0; i < op->ParamCount; ++i) {
            std::string name = op->Params[i].Name;
            a.push_back(String(name == "usuario"       ? "usuario-teste"
                               : name == "senha"       ? "senha-teste"
                               : name == "Observacoes" ? notes
                                                       : name));
        }
        return a;
    };
    contracts::TRecordingTransport transport;
    // The answer in ISO-8859-1 too: "Averbação" as Latin-1 bytes.
    transport.Answer =
        RpcAnswer("averbaATM", "urn:ATMWebSvr",
                  "<return xsi:type=\"xsd:string\">Averba\xE7\xE3o 0042</return>", "ISO-8859-1");
    Value answer = soap::InvokeRpc(transport, atm, "averbaATM", args("Carga refrigerada, não empilhar"));
    // The bytes E7 and E3 of the answer are read by the encoding it declares and come back as the
    // same text that this source writes for them.
    EXPECT_EQ(std::get<soap::TText>(answer), "Averbação 0042");
    // In this RPC contract the action joins namespace and operation with a number sign, unlike the
    // slashes of the document contracts.
    EXPECT_EQ(transport.Actions.at(0), "urn:ATMWebSvr#averbaATM");
    EXPECT_EQ(transport.Requests.at(0), Golden("envelopes/averbaATM.xml"));  // Latin-1 bytes

    // A character that ISO-8859-1 has not is refused, naming the parameter, and nothing is sent.
    transport.Requests.clear();
    // A try block and not EXPECT_THROW, because the message of the exception is examined as well.
    // The failure line is reached only if the call returns.
    try {
        // The sign ≤ is the one that cannot be written: the degree sign does exist in ISO-8859-1,
        // as B0.
        soap::InvokeRpc(transport, atm, "averbaATM", args("Temperatura ≤ 4 °C"));
        ADD_FAILURE() << "sent";
    } catch (const soap::ESOAPDomConvertError& e) {
        EXPECT_NE(e.Message.find("Observacoes"), std::string::npos) << e.Message;
    }
    // Says something about the second call only because the first call's request was cleared
    // above.
    EXPECT_TRUE(transport.Requests.empty());
}

TEST(ServiceRpc, DataProviderCallsGiveTheirInOutAndOutValuesBack) {
    const soap::InterfaceTable& vtq = contracts::ws_mde::IVTQ();
    contracts::TRecordingTransport transport;
    transport.Answer = RpcAnswer("AS_GetRecords", "urn:U_VTQ-IVTQ",
                                 "<return xsi:type=\"xsd:string\">pacote</return>"
                                 "<Params xsi:type=\"xsd:int\">3</Params>"
                                 "<OwnerData xsi:nil=\"true\"/>"
                                 "<RecsOut xsi:type=\"xsd:int\">25</RecsOut>");
    // Receives the in-out and out values, while the return value comes back from InvokeRpc itself.
    ValueList outs;
    // ProviderName, Count, Options, CommandText (empty: nothing here builds a command), Params,
    // OwnerData.
    Value result = soap::InvokeRpc(transport, vtq, "AS_GetRecords",
                                   MakeList(String("dspNotas"), Integer(25), Integer(0), String(),
                                            Variant(VariantNull{}), Variant(String("pagina 2"))),
                                   &outs);
    EXPECT_EQ(transport.Actions.at(0), "urn:U_VTQ-IVTQ#AS_GetRecords");
    EXPECT_EQ(transport.Requests.at(0), Golden("envelopes/AS_GetRecords.xml"));
    EXPECT_EQ(std::get<Variant>(result), Variant(String("pacote")));
    // Ends the test on a wrong count, since the three positions are read next. They follow the
    // order of the parameters, whatever their kind.
    ASSERT_EQ(outs.size(), 3u);  // Params, OwnerData, RecsOut
    EXPECT_EQ(std::get<Variant>(outs[0]), Variant(3));
    // A nil element becomes a null Variant and still takes its place in the list, so RecsOut stays
    // at index 2.
    EXPECT_TRUE(std::get<Variant>(outs[1]).IsNull());
    // RecsOut is read as a plain Integer, whereas Params and OwnerData arrive as Variants.
    EXPECT_EQ(std::get<Integer>(outs[2]), 25);

    // A procedure answers with its out values alone.
    transport.Answer = RpcAnswer("AS_Execute", "urn:U_VTQ-IVTQ",
                                 "<Params xsi:type=\"xsd:int\">1</Params><OwnerData xsi:nil=\"true\"/>");
    // The same outs is passed again. Reading 1 at index 0 afterwards, not the 3 of the first call,
    // shows that old values are replaced and not added to.
    Value none = soap::InvokeRpc(transport, vtq, "AS_Execute",
                                 MakeList(String("dspNotas"), String(), Variant(), Variant()), &outs);
    EXPECT_EQ(none.index(), 0u);
    EXPECT_EQ(std::get<Variant>(outs[0]), Variant(1));

    // The invoices addressed to a tax number: an encoded array of NFeStruct, no item name registered.
    transport.Answer = RpcAnswer(
        "ConsultaNotasDestinadas", "urn:U_VTQ-IVTQ",
        "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[1]\" xmlns:NS2=\"urn:U_VTQ\">"
        "<item href=\"#1\"/></return><NS2:NFeStruct id=\"1\" xsi:type=\"NS2:NFeStruct\" "
        "xmlns:NS2=\"urn:U_VTQ\">"
        "<chave xsi:type=\"xsd:string\">43261212345678000190550010000047111000047110</chave>"
        "<nnf xsi:type=\"xsd:int\">4711</nnf><eventos xsi:type=\"xsd:int\">2</eventos></NS2:NFeStruct>");
    // The array item holds no data, only href="#1". The values are in the sibling element with
    // id="1", so the reader has to follow the reference to fill the object.
    Value notes =
        soap::InvokeRpc(transport, vtq, "ConsultaNotasDestinadas",
                        MakeList(String("grupo-teste"), String("12345678000190"), String("01/12/2026"),
                                 String("18/12/2026"), Integer(50), String()));
    const ValueList& list = std::get<ValueList>(notes);
    // Guards the access to the first item; the arrayType in the answer announces one element as
    // well.
    ASSERT_EQ(list.size(), 1u);
    const auto& nfe = std::get<TOwned<TRemotable>>(list[0]);
    EXPECT_EQ(nfe->Get<Integer>("nnf"), 4711);
    EXPECT_EQ(nfe->Get<Integer>("codnf"), 0);  // required, absent: its zero
}

// ---- messages of the types ------------------------------------------------------------------------

TEST(ServiceTypes, MessagesMatchTheirGoldenFiles) {
    // This test has no fixture, so it registers the two units whose messages it writes and
    // withdraws them itself at the end.
    rx::Register();
    prod::Register();
    // Pairs a golden file with the function that builds and writes its message; the loop below
    // runs them, so each comparison can name its file.
    struct Case {
        const char* golden;
        std::function<String()> write;
    };
    const Case cases[] = {
        // Entregas never set: no element; the required members always, zero where never assigned;
        // the nillable ones (no flag of their own) as an explicit nil when they hold nothing.
        {"Viagem",
         [] {
             // Sets five of the members and leaves the others alone on purpose: the golden file
             // covers how unset members are written.
             TOwned<TRemotable> v = New(rx::Viagem_Desc);
             v->Set("Identificador", String("4711"));
             v->Set("EstimativaInicio", soap::TXSDateTime("2026-12-18T06:00:00"));
             v->Set("IdTransportadora", Integer(12));
             // Given as text, so the decimal does not pass through a binary floating-point number.
             v->Set("Peso", soap::TXSDecimal("15230.5"));
             v->Set("Placa", String("ABC1D23"));
             return soap::WriteXml(*v);
         }},
        // The planned stops under their registered item element.
        {"ViagemPlanejada",
         [] {
             TOwned<TRemotable> v = New(rx::ViagemPlanejada_Desc);
             v->Set("Id", Integer(31));
             // Set by hand to match the two stops below; nothing in this test derives it from the
             // list.
             v->Set("QtdEntregas", Integer(2));
             auto stop = [](Integer id, Integer seq) {
                 TOwned<TRemotable> e = New(rx::EntregaPlanejada_Desc);
                 e->Set("Id", id);
                 // Gives each stop its own client code, "C501" for id 501 and "C502" for 502, so
                 // that swapped stops would show.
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
             // An empty list that was set, in contrast to the Viagem case, where Entregas is never
             // set at all.
             r->SetList("MensagensErro", ValueList{});
             return soap::WriteXml(*r);
         }},
    };
    // A mismatch does not stop the loop, so one run reports every message that differs.
    for (const Case& c : cases)
        EXPECT_EQ(c.write(), Golden(std::string("types/") + c.golden + ".xml")) << c.golden;
    // An NFeStruct in its RPC/encoded form: every member required, each with its type.
    TOwned<TRemotable> nfe = New(contracts::ws_mde::NFeStruct_Desc);
    nfe->Set("chave", String("43261212345678000190550010000047111000047110"));
    nfe->Set("situacao", String("A"));
    nfe->Set("nnf", Integer(4711));
    nfe->Set("eventos", Integer(2));
    // The message is put together without a transport, to look at the encoded struct alone. The
    // fields are the element name, its namespace, the arguments, still empty here, and the
    // encoding.
    soap::TRpcCall call{"ConsultaNotasDestinadasResponse", "urn:U_VTQ-IVTQ", {}, "utf-8"};
    call.Arguments.push_back(soap::EncodeObject("NFeStruct", *nfe));
    EXPECT_EQ(soap::BuildRpcRequest(call), Golden("types/NFeStruct.xml"));
    // Comes after the last message is written. The checks above do not end the test early, so a
    // mismatch still leads through this clean-up.
    soap::WithdrawUnit(rx::kUnitName);
    soap::WithdrawUnit(prod::kUnitName);
    rx::Close();
    prod::Close();
}

}  // namespace
