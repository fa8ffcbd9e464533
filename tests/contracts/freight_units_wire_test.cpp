// The invoice, transport-document and manifest units on the wire: request envelopes of their
// operations through the in-memory transport (golden files under data/envelopes, checked against
// the contract's rules), enumeration values as they travel, every class written and read back, what
// freeing an instance frees and in which order, and an answer that carries only its status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/common/DocumentClient.h"
#include "contracts/freight/WSCTe.h"
#include "contracts/freight/WSCTeUnit.h"
#include "contracts/freight/WSCargasUnit.h"
#include "contracts/freight/WSMDFe.h"
#include "contracts/freight/WSMDFeUnit.h"
#include "contracts/freight/WSNFe.h"
#include "contracts/freight/WSNFeUnit.h"
#include "soap/Registry.h"
#include "soap/Xml.h"
#include "tests/contracts/Envelopes.h"
#include "tests/soap/Instances.h"
#include "tests/support/xml/XmlLint.h"

namespace {

namespace nfe = contracts::wsnfe;
namespace cte = contracts::wscte;
namespace mdfe = contracts::wsmdfe;
using contractstest::Answer;
using contractstest::Envelope;
using soap::MakeList;
using soap::TRemotable;
using soap::Value;
using soap::ValueList;

// Put before a namespace tail, both for look-ups in the registry and for the xmlns declarations in
// the answers built below.
const std::string DC = soap::kDataContractBase;

// An instance of cls with the members given as name, value, name, value...
void SetAll(TRemotable&) {}
// Takes one name and value off the front, sets that member and calls itself with the rest until
// the overload above ends the recursion. A name without a value matches neither overload, so an
// odd list does not compile.
template <class V, class... More>
void SetAll(TRemotable& o, const char* name, V&& value, More&&... more) {
    o.Set(name, Value(std::forward<V>(value)));
    SetAll(o, std::forward<More>(more)...);
}
// Returns the sole owner of the new instance. Pass it on to SetObject, MakeList or Invoke
// directly, or with std::move when it has a name.
template <class... A>
TOwned<TRemotable> Make(const soap::ClassDesc& cls, A&&... values) {
    TOwned<TRemotable> o = TRemotable::Create(cls);
    SetAll(*o, std::forward<A>(values)...);
    return o;
}

// Registration is shared by the whole suite, while the transport is a plain member: GoogleTest
// builds a new fixture for each test, so recorded requests do not pass from one test to the next.
class FreightWire : public ::testing::Test {
  protected:
    // The load-and-order unit must come first.
    // AnInvoiceTravelsUnderTheIdentityTheLoadAndOrderUnitRegisteredFirst expects that unit to
    // answer the look-up for NotaFiscal.
    static void SetUpTestSuite() {
        contracts::wscargas::Register();
        nfe::Register();
        cte::Register();
        mdfe::Register();
    }
    // Withdraws the units from the registry in the reverse of their registration order, and only
    // then closes them, in that same reverse order.
    static void TearDownTestSuite() {
        for (const char* unit :
             {mdfe::kUnitName, cte::kUnitName, nfe::kUnitName, contracts::wscargas::kUnitName})
            soap::WithdrawUnit(unit);
        mdfe::Close();
        cte::Close();
        nfe::Close();
        contracts::wscargas::Close();
    }
    contracts::TRecordingTransport transport;
};

TEST_F(FreightWire, RequestsMatchTheirGoldenEnvelopes) {
    // args is a function, not a ready list, so that the values, which may own objects, are built
    // when their case runs and handed straight to Invoke.
    struct Case {
        const soap::InterfaceTable& table;
        const char* operation;
        std::function<ValueList()> args;
    };
    const Case cases[] = {
        // Ten parameters: the five strings and the date-time nillable without namespace, the four
        // Integers plain and required.
        {nfe::INFe(), "EnviarImagemCanhoto",
         [] {
             // The arguments go by position and carry no names, so their order here has to be the
             // operation's own.
             return MakeList(String("-23.5505"), String("-46.6333"), Integer(7), Integer(12), String("tk-77"),
                             soap::TXSDateTime("2024-03-05T10:20:30"),
                             String("35240312345678000199550010000012341000012345"), Integer(1234),
                             Integer(1), String("12345678000199"));
         }},
        // The decimal plain; the lists of text as "string" items in the serialization-arrays namespace.
        {nfe::INFe(), "EnvioNFeColeta",
         [] {
             return MakeList(String("OS-9"), String("MSKU1234565"), soap::TXSDecimal("2250.75"),
                             MakeList(String("L-1"), String("L-2")),
                             MakeList(String("35240312345678000199550010000012341000012345")));
         }},
        // A message body: its bytes as Base64 in one element.
        {nfe::INFe(), "EnviarStreamImagemCanhoto",
         [] {
             // The bytes include 0x00 before the end, which would cut the body short if it were
             // handled as a C string, and 0xFF, which tests the sign of a byte. Eight bytes make
             // twelve Base64 characters, the last of them one = of padding.
             ValueList bytes;
             for (int b : {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x00, 0xFF}) bytes.emplace_back(Byte(b));
             return MakeList(std::move(bytes));
         }},
        // The order invoice of WebService.Carga beside the invoice records of Embarcador.NFe.
        {nfe::INFe(), "RemoverNotaFiscal",
         [] {
             return MakeList(Make(nfe::NotaFiscal3_Desc, "Chave",
                                  String("35240312345678000199550010000012341000012345"), "Numero",
                                  Integer(1234), "Serie", String("1")));
         }},
        {nfe::INFe(), "IntegrarDadosNotasFiscais",
         [] {
             // Setting the enumeration to kNilEnumeration is not the same as leaving it out: it
             // puts an explicit nil element in the envelope.
             auto nota =
                 Make(nfe::NotaFiscal4_Desc, "Chave", String("35240312345678000199550010000012341000012345"),
                      "ClassificacaoNFe", soap::kNilEnumeration, "Numero", Integer(1234));
             nota->SetObject("Emitente", Make(nfe::Pessoa2_Desc, "CPFCNPJ", String("12345678000199")));
             // The invoice has a name, so it has to be moved into the list, which then owns it
             // together with its Emitente.
             return MakeList(Make(nfe::Protocolos4_Desc, "protocoloIntegracaoCarga", Integer(901)),
                             MakeList(std::move(nota)));
         }},
        // Decimals without entry, plain and required; the strings nillable.
        {cte::ICTe(), "QuitarTituloCTe",
         [] {
             // The default-built String and decimal are there on purpose: the golden file fixes
             // how a nillable string and a plain decimal travel when they were given no value.
             return MakeList(Integer(55), String("2024-03-10"), String(), soap::TXSDecimal("12.30"),
                             soap::TXSDecimal());
         }},
        {cte::ICTe(), "AnularCTe",
         [] {
             return MakeList(Integer(3301), String("2024-03-01"), soap::TXSDecimal("980.00"),
                             String("12345678000199"), String("Desacordo do tomador"), String());
         }},
        // The enumeration with its namespace entry and no flags; Integers plain.
        {mdfe::IMDFe(), "BuscarMDFes",
         [] { return MakeList(Integer(901), soap::TEnumValue{2}, Integer(0), Integer(50)); }},
        {mdfe::IMDFe(), "AtualizarSituacaoMDFeAquaviario",
         [] {
             return MakeList(String("35240312345678000199580010000000011000000017"), soap::TEnumValue{6},
                             String("135240000012345"), soap::TXSDateTime("2024-03-05T18:00:00"), String(),
                             String("Encerramento no porto"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // A new client for each case, since the interface table changes, but all of them write to
        // the fixture's one transport.
        contracts::TDocumentClient client(c.table, transport);
        // The answer is an empty result element, just enough for Invoke to finish. Its return
        // value is ignored, because only the request is under test.
        transport.Answer = Answer(c.operation, std::string("<") + c.operation + "Result/>");
        client.Invoke(c.operation, c.args());
        // Exactly one request per call. The check is fatal because the lines below read index 0,
        // and it holds for later cases only because both lists are cleared at the end of each
        // pass.
        ASSERT_EQ(transport.Requests.size(), 1u);
        EXPECT_EQ(transport.Actions[0],
                  std::string("http://tempuri.org/") + c.table.Interface.Name + "/" + c.operation);
        EXPECT_EQ(transport.Requests[0], Envelope(c.operation, transport.Requests[0]));
        // Without this the second case would find two requests and compare the first case's
        // envelope.
        transport.Requests.clear();
        transport.Actions.clear();
    }
}

TEST_F(FreightWire, EnumerationValuesTravelByTheirNames) {
    // The second value of ModalidadePagamentoFrete with its underscore; ClassificacaoNFe, optional and
    // nillable, as an explicit nil; SituacaoNFeSefaz never set: left out.
    auto nota = Make(nfe::NotaFiscal4_Desc, "ModalidadeFrete", soap::TEnumValue{1}, "ClassificacaoNFe",
                     soap::kNilEnumeration);
    std::string xml = soap::WriteXml(*nota);
    // The searches begin after the element's prefix and name, so they do not depend on which
    // namespace prefix the writer picked.
    EXPECT_NE(xml.find(">A_Pagar</"), std::string::npos) << xml;
    EXPECT_NE(xml.find("ClassificacaoNFe i:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("SituacaoNFeSefaz"), std::string::npos) << xml;
    auto read = soap::ReadXml(nfe::NotaFiscal4_Desc, xml);
    // An explicit nil comes back as a member that is specified and holds kNilEnumeration, whereas
    // SituacaoNFeSefaz, which was never written, comes back unspecified. Both states have to
    // survive the round trip.
    EXPECT_TRUE(read->IsSpecified("ClassificacaoNFe"));
    EXPECT_EQ(read->Get<soap::TEnumValue>("ClassificacaoNFe"), soap::kNilEnumeration);
    EXPECT_EQ(read->Get<soap::TEnumValue>("ModalidadeFrete"), soap::TEnumValue{1});
    EXPECT_FALSE(read->IsSpecified("SituacaoNFeSefaz"));
    // ModalidadeFrete is optional only: no nil for it, and a value outside the list is refused.
    EXPECT_THROW(nota->Set("ModalidadeFrete", soap::kNilEnumeration), soap::ESOAPDomConvertError);
    // Unset, it is left out even though it holds ordinal 0.
    EXPECT_EQ(soap::WriteXml(*Make(nfe::NotaFiscal4_Desc)).find("ModalidadeFrete"), std::string::npos);

    // ordinal is the zero-based position in the enumeration's value list: 0 is the first name and
    // 12 the thirteenth.
    struct Case {
        const soap::EnumDesc& e;
        Byte ordinal;
        const char* name;
    };
    const Case cases[] = {
        {nfe::SituacaoDigitalizacaoCanhoto_Enum, 2, "AgAprovocao"},
        {nfe::SituacaoFilial_Enum, 0, "SemSitaucao"},
        {cte::IntegradoraAverbacao_Enum, 2, "Quorum"},
        {cte::SeguradoraAverbacao_Enum, 2, "Bradesco"},
        {cte::TipoSeguro_Enum, 4, "Emitente_CTE"},
        {cte::InformacaoManuseio_Enum, 15, "Im99"},
        {cte::TipoCTE_Enum, 1, "Normal"},
        {mdfe::TipoModalMDFe_Enum, 2, "Aquaviario"},
        {mdfe::StatusMDFe_Enum, 12, "EventoInclusaoMotoristaEnviado"},
    };
    // The names are compared letter for letter because they are the text that travels. They keep
    // the contract's spelling, whatever it is.
    for (const auto& c : cases) EXPECT_STREQ(c.e.Values[c.ordinal], c.name) << c.e.Name;
    EXPECT_STREQ(cte::UnidadeMedida2_Enum.TypeName(), "UnidadeMedida");
}

TEST_F(FreightWire, AnInvoiceTravelsUnderTheIdentityTheLoadAndOrderUnitRegisteredFirst) {
    // Written by the invoice unit's class under its own entry; a look-up by that identity gives the
    // load-and-order unit's class, which reads the same text back to the same text.
    int seed = 0;
    // Fills the instance with generated values, so the comparison of texts below covers far more
    // members than a few set by hand would.
    auto nota = soaptest::Populate(nfe::NotaFiscal4_Desc, seed);
    const std::string text = soap::WriteXml(*nota);
    const std::string ns = DC + "Dominio.ObjetosDeValor.Embarcador.NFe";
    // rfind with position 0 can match only at the very start, so this tests for a prefix: the root
    // element must carry the shared XML name NotaFiscal, not the class name NotaFiscal4.
    EXPECT_EQ(text.rfind("<n1:NotaFiscal xmlns:n1=\"" + ns + "\"", 0), 0u) << text.substr(0, 200);
    auto entry = soap::RemClassRegistry().URIToEntry(ns, "NotaFiscal");
    ASSERT_TRUE(entry);
    // Fatal, since the rest of the test has a point only if the entry belongs to the other unit.
    // With its own class the invoice unit would merely be reading back its own text.
    ASSERT_EQ(entry->Unit, "WSCargas");
    auto read = soap::ReadXml(*entry->Class, text);
    EXPECT_EQ(read->ClassName(), "NotaFiscal5");
    // Equal texts mean that the two classes, though separate descriptors, agree on the names,
    // order and format of what was written. A member changed in only one of them can show up here.
    EXPECT_EQ(soap::WriteXml(*read), text);
}

// A plain TEST without the fixture: it registers nothing itself and takes the classes straight
// from the unit descriptors.
TEST(FreightRoundTrip, EveryClassOfTheThreeUnits) {
    for (const soap::UnitDesc* unit : {&nfe::Unit(), &cte::Unit(), &mdfe::Unit()}) {
        // CheckUnit returns a list, and an empty one is the pass. On failure GoogleTest prints the
        // strings in it.
        EXPECT_EQ(soap::CheckUnit(*unit), std::vector<std::string>{}) << unit->Name;
        std::vector<std::string> written;
        for (std::uint32_t c = 0; c < unit->ClassCount; ++c) {
            const soap::ClassDesc& cls = *unit->Classes[c];
            SCOPED_TRACE(std::string(unit->Name) + "." + cls.Name);
            auto empty = TRemotable::Create(cls);
            EXPECT_EQ(empty->ClassName(), cls.Name);
            // Each class is written twice, first with nothing set and then filled, because the two
            // cases break differently: one on members that should have been left out, the other on
            // values that do not survive.
            std::string xml = soap::WriteXml(*empty);
            EXPECT_EQ(xml.find("><"), std::string::npos) << xml;  // every member is optional
            EXPECT_EQ(soap::WriteXml(*soap::ReadXml(cls, xml)), xml);
            // Starts again at 0 for each class, so that a class gets the same values wherever it
            // stands in the unit, and adding another class does not change them.
            int seed = 0;
            auto full = soaptest::Populate(cls, seed);
            std::string text = soap::WriteXml(*full);
            auto read = soap::ReadXml(cls, text);
            // Both comparisons are needed. Difference compares the instances member by member, and
            // the text check makes sure that what was read is written again in exactly the same
            // form.
            EXPECT_EQ(soaptest::Difference(*full, *read), "");
            EXPECT_EQ(soap::WriteXml(*read), text);
            // Both texts are kept so that the lint can run once for the whole unit instead of once
            // for each class.
            written.push_back(xml);
            written.push_back(text);
        }
        EXPECT_EQ(testxml::XmlLint(written), "") << unit->Name;  // as a strict parser reads them
    }
}

// Has to live outside the fixture: the destroy hook is a plain function pointer with no place for
// a context, so Record can reach only a variable at this level.
std::vector<std::string> freed;

// Notes the class name and, after a colon, the first string member in member order that has a
// value, which tells instances of one class apart: Pessoa2:E and Pessoa2:D. With no string set,
// the class name stands alone, as in FreteValor2. It reads the members, so the hook has to run
// while they are still there.
void Record(const TRemotable& r) {
    std::string entry = r.ClassName();
    for (std::size_t i = 0; i < r.MemberCount(); ++i)
        if (r.IsSpecified(i) && r.Member(i).Type.Word == soap::TypeWord::String) {
            // The test of the type word above makes sure that the value holds text; std::get would
            // throw on any other alternative.
            entry += ":" + std::get<soap::TText>(r.At(i)).Str();
            break;
        }
    freed.push_back(entry);
}

// The hook is static and so applies to every instance in the process. It is installed for each
// test here and removed after it, so that later tests do not go on filling the list.
struct FreightFreeing : ::testing::Test {
    void SetUp() override {
        freed.clear();
        TRemotable::SetDestroyHook(&Record);
    }
    void TearDown() override { TRemotable::SetDestroyHook(nullptr); }
};

// The expected list shows a walk in depth: the invoice comes first, then the items of its lists,
// then its single objects, and whatever an item owns follows it at once. Produto2:P1 is therefore
// directly followed by MarcaProduto2:M, ahead of the next list.
TEST_F(FreightFreeing, AnInvoiceFreesItsListsThenItsObjectsInMemberOrder) {
    auto nota = Make(nfe::NotaFiscal4_Desc, "Chave", String("NF"));
    // Set out of member order: the order of freeing is the members', not the setting's.
    nota->SetObject("Veiculo", Make(nfe::Veiculo2_Desc, "Placa", String("ABC1D23")));
    // Tomador, Emitente and Destinatario are all Pessoa2, so each gets a different CPFCNPJ;
    // otherwise the record could not show which of them was freed when.
    nota->SetObject("Tomador", Make(nfe::Pessoa2_Desc, "CPFCNPJ", String("T")));
    nota->SetObject("Canhoto", Make(nfe::Canhoto2_Desc, "ChaveAcesso", String("C")));
    nota->SetObject("Emitente", Make(nfe::Pessoa2_Desc, "CPFCNPJ", String("E")));
    nota->SetObject("Destinatario", Make(nfe::Pessoa2_Desc, "CPFCNPJ", String("D")));
    nota->SetObject("Transportador", Make(nfe::Empresa3_Desc, "CNPJ", String("TR")));
    nota->SetObject("TipoCarga", Make(nfe::TipoCargaEmbarcador2_Desc, "ClasseONU", String("3")));
    nota->SetObject("Contabilizacao",
                    Make(nfe::NotaFiscalContabilizacao2_Desc, "CFOPEntrada", String("1102")));
    // Volumes is set before Containeres and Produtos but is freed after both, since lists follow
    // member order too.
    nota->SetList("Volumes", MakeList(Make(nfe::Volume2_Desc, "Especie", String("V1"))));
    nota->SetList("Containeres", MakeList(Make(nfe::Container2_Desc, "Descricao", String("C1")),
                                          Make(nfe::Container2_Desc, "Descricao", String("C2"))));
    auto produto = Make(nfe::Produto2_Desc, "CSTICMS", String("P1"));
    produto->SetObject("MarcaProduto", Make(nfe::MarcaProduto2_Desc, "CodigoIntegracao", String("M")));
    nota->SetList("Produtos", MakeList(std::move(produto)));
    // A decimal is a plain value of the invoice, so it adds no line to the expected list.
    nota->Set("ValorTotalProdutos", soap::TXSDecimal("10.00"));
    // Frees the whole tree here, while the hook is still installed and before the list is
    // compared.
    nota.reset();
    EXPECT_EQ(freed,
              (std::vector<std::string>{
                  "NotaFiscal4:NF", "Container2:C1", "Container2:C2", "Produto2:P1", "MarcaProduto2:M",
                  "Volume2:V1", "Canhoto2:C", "NotaFiscalContabilizacao2:1102", "Pessoa2:D", "Pessoa2:E",
                  "TipoCargaEmbarcador2:3", "Pessoa2:T", "Empresa3:TR", "Veiculo2:ABC1D23"}));
}

TEST_F(FreightFreeing, AFreightValueFreesItsComponentsThenItsTaxes) {
    // Builds an additional component that owns a Componente2 marked with nome. The outer object
    // has no string set, so it is recorded by its class name alone.
    auto componente = [](const char* nome) {
        auto adicional = TRemotable::Create(cte::ComponenteAdicional2_Desc);
        adicional->SetObject("Componente", Make(cte::Componente2_Desc, "CodigoIntegracao", String(nome)));
        adicional->Set("ValorComponente", soap::TXSDecimal("5.00"));
        return adicional;
    };
    auto frete = TRemotable::Create(cte::FreteValor2_Desc);
    // ISS is set before ICMS and has no members set. It must still be recorded, and after ICMS, as
    // member order asks.
    frete->SetObject("ISS", TRemotable::Create(cte::ISS2_Desc));
    frete->SetObject("ICMS", Make(cte::ICMS2_Desc, "CST", String("00")));
    frete->SetList("ComponentesAdicionais", MakeList(componente("PEDAGIO"), componente("DESCARGA")));
    frete->Set("ValorTotalAReceber", soap::TXSDecimal("110.00"));
    frete.reset();
    EXPECT_EQ(freed,
              (std::vector<std::string>{"FreteValor2", "ComponenteAdicional2", "Componente2:PEDAGIO",
                                        "ComponenteAdicional2", "Componente2:DESCARGA", "ICMS2:00", "ISS2"}));
}

// Covers several lists in one object. They are set as Motoristas, ListaCIOT, ListaValePedagio and
// freed as ListaCIOT, ListaValePedagio, Motoristas, with the vehicle last although it was set
// first.
TEST_F(FreightFreeing, AManualManifestFreesEveryListedItemAndItsVehicle) {
    auto manual = TRemotable::Create(mdfe::MDFeManual2_Desc);
    manual->SetObject("Veiculo", Make(mdfe::Veiculo2_Desc, "Placa", String("V")));
    manual->SetList("Motoristas", MakeList(Make(mdfe::Motorista2_Desc, "CPF", String("M"))));
    manual->SetList("ListaCIOT", MakeList(Make(mdfe::CIOT2_Desc, "CNPJCPFResponsavel", String("C"))));
    manual->SetList("ListaValePedagio",
                    MakeList(Make(mdfe::ValePedagio2_Desc, "CNPJFornecedor", String("VP"))));
    // A list of integers holds no remotable objects, so its two items leave no trace in the
    // expected list.
    manual->SetList("ProtocolosDasCargas", MakeList(Integer(1), Integer(2)));
    manual.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"MDFeManual2", "CIOT2:C", "ValePedagio2:VP", "Motorista2:M",
                                               "Veiculo2:V"}));
}

TEST_F(FreightWire, AnAnswerWithOnlyStatusLeavesEveryOtherMemberUnspecified) {
    // The lambdas capture nothing, so they convert to plain function pointers. As above, each list
    // of arguments is built only when its case runs.
    struct Case {
        const soap::InterfaceTable& table;
        const char* operation;
        ValueList (*args)();
        const char* result;
    };
    const Case cases[] = {
        {nfe::INFe(), "IntegrarNotaFiscal", [] { return MakeList(TOwned<TRemotable>()); }, "RetornoOfint2"},
        {cte::ICTe(), "BuscarCTePorChave", [] { return MakeList(String("K")); }, "RetornoOfCTe_S2VakUsz2"},
        {mdfe::IMDFe(), "ConsultaStatusMDFePorChaveCTe", [] { return MakeList(String("K")); },
         "RetornoOfStatusMDFeCgwIm_SdB2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        contracts::TDocumentClient client(c.table, transport);
        // The answer binds the prefix a to the VEV.WebService namespace and puts a:Status in it,
        // while the result element itself has no prefix. Status is the only child, so anything
        // else found as specified was not in the answer.
        transport.Answer =
            Answer(c.operation, std::string("<") + c.operation + "Result xmlns:a=\"" + DC +
                                    "VEV.WebService\"><a:Status>true</a:Status></" + c.operation + "Result>");
        TOwned<TRemotable> r = client.Invoke(c.operation, c.args());
        // Fatal, because the checks after it read through the result.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ClassName(), c.result);
        EXPECT_TRUE(r->Get<bool>("Status"));
        // The three result classes share these member names, so one list serves all the cases.
        // Unspecified means more than empty: a caller can tell that the answer did not contain the
        // member.
        for (const char* other : {"CodigoMensagem", "DataRetorno", "Mensagem", "Objeto"})
            EXPECT_FALSE(r->IsSpecified(other)) << other;
    }
}

}  // namespace
