// The service contract units (risk management twice, trip monitoring, invoice download, received
// invoices, route planning, freight payment, cargo insurance, meat traceability): what each
// registration routine puts in the two registries, the look-ups that two copies of one contract and
// repeated XML names make tricky, what an instance owns, and every class written and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "contracts/services/ApisulLog.h"
#include "contracts/services/ApisulLogProd.h"
#include "contracts/services/InvoiceCareServices1.h"
#include "contracts/services/U_AverbacaoSeguroATM.h"
#include "contracts/services/U_RoterizacaoVisilogWS.h"
#include "contracts/services/WSIntegracaoRavex.h"
#include "contracts/services/WSIntegracaoSafeTrace.h"
#include "contracts/services/WS_MDE.h"
#include "contracts/services/WS_PamCard.h"
#include "soap/Envelope.h"
#include "soap/Registry.h"
#include "soap/Xml.h"
#include "soap/XmlCodec.h"
#include "tests/contracts/Census.h"
#include "tests/support/xml/XmlLint.h"

namespace {

namespace prod = contracts::apisullogprod;
namespace apl = contracts::apisullog;
namespace rx = contracts::ravex;
using contracts_test::Census;
using contracts_test::Take;
using soap::MakeList;
using soap::TRemotable;
using soap::Value;

// Look-ups compare whole namespaces, so the tests below append a dotted name such as
// ApisulLog.Integracao.Modelo to this base to get the full URI.
const std::string DC = soap::kDataContractBase;
// Serves both as the namespace of the three trip monitoring interfaces and their classes and as
// the stem of the SOAP action, which is this address plus a slash and the operation name.
const std::string kTrip = "http://monitoramento-viagem.invalid/sivirafull/Service.asmx";

// One row per contract unit: the routines that put it into the registries and close it again, its
// registration counter, and the census expected once it is registered. A new unit needs a row
// here, in its registration place, and its interfaces in the list of operation counts further
// down.
struct Unit {
    const char* name;
    void (*registra)();
    void (*encerra)();
    std::int32_t (*conta)();
    Census census;  // interfaces, methods, parameters, classes, arrays, enumerations, item names
};

// In the order the library registers them.
const Unit kUnits[] = {
    {rx::kUnitName, rx::Register, rx::Close, rx::StartCount, {3, 0, 0, 35, 16, 0, 6}},
    {contracts::safetrace::kUnitName,
     contracts::safetrace::Register,
     contracts::safetrace::Close,
     contracts::safetrace::StartCount,
     {1, 0, 0, 0, 0, 0, 0}},
    {contracts::invoicecare::kUnitName,
     contracts::invoicecare::Register,
     contracts::invoicecare::Close,
     contracts::invoicecare::StartCount,
     {1, 0, 0, 0, 0, 0, 0}},
    {contracts::ws_mde::kUnitName,
     contracts::ws_mde::Register,
     contracts::ws_mde::Close,
     contracts::ws_mde::StartCount,
     {1, 0, 0, 1, 1, 0, 0}},
    {contracts::visilog::kUnitName,
     contracts::visilog::Register,
     contracts::visilog::Close,
     contracts::visilog::StartCount,
     {1, 0, 0, 0, 0, 0, 0}},
    {prod::kUnitName, prod::Register, prod::Close, prod::StartCount, {1, 12, 23, 88, 19, 0, 29}},
    {contracts::pamcard::kUnitName,
     contracts::pamcard::Register,
     contracts::pamcard::Close,
     contracts::pamcard::StartCount,
     {1, 1, 2, 2, 1, 0, 1}},
    {contracts::averbacaoatm::kUnitName,
     contracts::averbacaoatm::Register,
     contracts::averbacaoatm::Close,
     contracts::averbacaoatm::StartCount,
     {1, 0, 0, 0, 0, 0, 0}},
    {apl::kUnitName, apl::Register, apl::Close, apl::StartCount, {1, 12, 23, 88, 19, 0, 29}},
};

// The units whose census above counts at least one class; the other four have no class to check or
// to write. The order matters to the class total at the end, which is summed as 35 + 1 + 88 + 2 +
// 88.
const soap::UnitDesc* const kTables[] = {&rx::Unit(), &contracts::ws_mde::Unit(), &prod::Unit(),
                                         &contracts::pamcard::Unit(), &apl::Unit()};

// Registers the nine units once for the whole suite, because the registries are global and the
// tests only read them. A test that registers again must close again, or the counters no longer
// match the teardown.
class ServiceUnits : public ::testing::Test {
  protected:
    // Walks the array from the top, so ApisulLogProd enters the registries before ApisulLog. The
    // tests on the two copies depend on that: a look-up by GUID or XML name answers with the copy
    // registered first.
    static void SetUpTestSuite() {
        for (const Unit& u : kUnits) u.registra();
    }
    // Withdraws the entries by unit name and then closes the unit, which pairs with the one
    // Register of the suite setup. The class round trip at the end registers the same units again
    // and needs to start from this clean state.
    static void TearDownTestSuite() {
        for (const Unit& u : kUnits) {
            soap::WithdrawUnit(u.name);
            u.encerra();
        }
    }
};

// Takes the census, registers the unit a second time and takes it again: the same figures must
// come out, so a repeated Register may not duplicate entries.
TEST_F(ServiceUnits, CensusPerUnitAndASecondRunThatAddsNothing) {
    for (const Unit& u : kUnits) {
        SCOPED_TRACE(u.name);
        EXPECT_EQ(Take(u.name), u.census);
        // One Register, the one of the suite setup, leaves the counter at -1. Registering outside
        // the fixture without a matching Close would shift this figure.
        EXPECT_EQ(u.conta(), -1);
        u.registra();
        EXPECT_EQ(Take(u.name), u.census);
        // Undoes only the second Register. The entries must stay, since the interface list below
        // and the remaining tests still read them.
        u.encerra();
    }
    // The interfaces keep how many operations they declare, registered or not.
    std::vector<std::pair<std::string, std::uint32_t>> ops;
    // Entries come out in registration order, so the list can be compared as a sequence. The exact
    // comparison also fails if a unit from elsewhere has left an interface in the registry.
    for (const auto& i : soap::InvRegistry().Entries()) ops.emplace_back(i.Name, i.OperationCount);
    // The declared count is independent of the registered methods: IVTQ declares 9 operations
    // although its census has 0 methods. ISMP stands twice, eighth and eleventh, once for each
    // copy of the risk management contract.
    const std::vector<std::pair<std::string, std::uint32_t>> want{{"SiviraFullWebServiceSoap", 27},
                                                                  {"SiviraFullWebServiceHttpGet", 11},
                                                                  {"SiviraFullWebServiceHttpPost", 11},
                                                                  {"LeitorCarnesWS", 1},
                                                                  {"InvoiceCareServicesSoap", 2},
                                                                  {"IVTQ", 9},
                                                                  {"VisiLog_Rotas_PRO_WSSoap", 3},
                                                                  {"ISMP", 12},
                                                                  {"WSTransacional", 1},
                                                                  {"ATMWebSvrPortType", 7},
                                                                  {"ISMP", 12}};
    EXPECT_EQ(ops, want);
}

// CheckUnit returns its complaints as texts, so comparing with an empty list prints the complaints
// themselves when a table breaks a rule.
TEST_F(ServiceUnits, TablesAreSound) {
    for (const soap::UnitDesc* t : kTables)
        EXPECT_EQ(soap::CheckUnit(*t), std::vector<std::string>{}) << t->Name;
}

// Both copies carry the same interface GUID and the same XML identities. The test fixes which copy
// answers a shared key, and that each copy can still be reached by its own class descriptors.
TEST_F(ServiceUnits, TwoCopiesOfTheRiskManagementContract) {
    const char* guid = "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}";
    std::vector<std::string> owners;
    for (const auto& i : soap::InvRegistry().Entries())
        if (i.Guid == guid) owners.push_back(i.Unit);
    // The registry keeps both entries under the one GUID, in registration order. GetInterface
    // returns the first, so ApisulLogProd answers and swapping the two rows of kUnits would change
    // the result.
    EXPECT_EQ(owners, (std::vector<std::string>{"ApisulLogProd", "ApisulLog"}));
    auto first = soap::InvRegistry().GetInterface(guid);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Unit, "ApisulLogProd");
    EXPECT_EQ(first->SOAPAction("CancelaSMP"), "http://tempuri.org/ISMP/CancelaSMP");

    // By XML identity: the first copy's member-carrying class; by class: each copy's own entry.
    const auto& reg = soap::RemClassRegistry();
    EXPECT_EQ(reg.URIToClass(DC + "ApisulLog.Integracao.Modelo", "SMPModeloIntegracao"),
              &prod::SMPModeloIntegracao2_Desc);
    // The descriptor's address is the key here, so the second copy finds its own entry although
    // the XML name leads to the first copy.
    EXPECT_EQ(reg.ClassEntry(apl::SMPModeloIntegracao2_Desc)->Unit, "ApisulLog");
    // ExtName is filled only where the class name differs from the XML name: SMPModeloIntegracao
    // bears its XML name and has an empty one, while SMPModeloIntegracao2 has to state
    // SMPModeloIntegracao.
    EXPECT_EQ(reg.ClassEntry(apl::SMPModeloIntegracao_Desc)->ExtName, "");
    EXPECT_EQ(reg.ClassEntry(prod::SMPModeloIntegracao2_Desc)->ExtName, "SMPModeloIntegracao");
    EXPECT_EQ(reg.URIToClass(DC + "ApisulLog.Negocio.Integracao.Modelo.Retorno", "RetornoInserePreSMP"),
              &prod::RetornoInserePreSMP2_Desc);
    // The item name is asked for by class and member, and the second copy answers from its own
    // registration: the items of MensagensSucesso are called RetornoMensagem, without the digit of
    // the class.
    EXPECT_EQ(reg.ArrayItemName(apl::RetornoMensagemModelo2_Desc, "MensagensSucesso"), "RetornoMensagem");

    // Each copy in its own order, under the same rules: the first entries differ.
    auto firstOf = [&](const char* unit) {
        for (const auto& e : reg.Entries())
            if (e.Unit == unit) return e.Name;
        return String();
    };
    EXPECT_EQ(firstOf("ApisulLogProd"), "ArrayOfPreSMPVeiculoModeloIntegracao");
    EXPECT_EQ(firstOf("ApisulLog"), "ArrayOfPreSMPPontoModeloIntegracao");
    for (const char* unit : {"ApisulLogProd", "ApisulLog"}) {
        SCOPED_TRACE(unit);
        // Starts empty for each copy, so a class whose base or array type belongs to the other
        // copy fails as well: that descriptor would never be in this list.
        std::vector<const void*> seen;
        auto before = [&](const void* p) { return std::find(seen.begin(), seen.end(), p) != seen.end(); };
        for (const auto& e : reg.Entries()) {
            if (e.Unit != unit) continue;
            // An element class after its member-carrying class, a class after the one it extends
            // and after the array types of its members.
            if (e.Class && e.Class->Base) {
                EXPECT_TRUE(before(e.Class->Base)) << e.Name;
            }
            for (std::uint32_t m = 0; e.Class && m < e.Class->MemberCount; ++m) {
                // Only array types are held to this order. A member that is a single object has no
                // array descriptor and is passed over.
                if (e.Class->Members[m].Type.Array) {
                    EXPECT_TRUE(before(e.Class->Members[m].Type.Array)) << e.Name;
                }
            }
            // Added after the checks, so an entry cannot count as its own predecessor. Classes and
            // arrays share one list of addresses, and the cast gives both arms of the conditional
            // one pointer type.
            seen.push_back(e.Class ? static_cast<const void*>(e.Class) : e.Array);
        }
    }

    // Operations: return names and namespaces, the parameters with information, none for token.
    const soap::TMethodEntry* m = first->Method("InserePontoSMP");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ReturnName(), "InserePontoSMPResult");
    // The flags of a method entry describe its return element: it may be absent and it may be nil.
    EXPECT_EQ(m->Flags, soap::mfOptional | soap::mfNillable);
    // Param returns null for a parameter registered without extra information, as with token and
    // idSMP. That is an expected answer and not a failed look-up, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(m->Param("token"), nullptr);
    EXPECT_EQ(m->Param("idSMP"), nullptr);
    ASSERT_TRUE(m->Param("listPontoSMP"));
    EXPECT_EQ(m->Param("listPontoSMP")->Namespace(), DC + "ApisulLog.Integracao.Modelo");
    EXPECT_EQ(m->Param("listPontoSMP")->ArrayItemName(), "SMPPontoModeloIntegracao");
    EXPECT_EQ(m->Param("listPontoSMP")->Flags, soap::mfNillable);
    // The result element is registered as a parameter too, under its return name, which is how it
    // gets a namespace different from that of the parameter preSMP.
    EXPECT_EQ(first->Method("InserePreSMP")->Param("InserePreSMPResult")->Namespace(),
              DC + "ApisulLog.Negocio.Integracao.Modelo.Retorno");
    EXPECT_EQ(first->Method("InserePreSMP")->Param("preSMP")->Namespace(),
              DC + "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
    EXPECT_EQ(first->Method("BuscaSMPPlanoViagem")->Param("buscaSMPPlanoViagem")->Namespace(),
              DC + "ApisulLog.Integracao.Modelo.Chamada");
    EXPECT_EQ(first->Method("BuscaListaSMP")->Params.size(), 1u);  // its result alone
}

// Covers the three interfaces of the unit, which differ in binding but share one namespace, and
// then the XML names that more than one of its classes claims.
TEST_F(ServiceUnits, TripMonitoringInterfacesAndTheNamesItsClassesShare) {
    struct Itf {
        const char* guid;
        std::uint32_t options;
        std::string action;
    };
    // Only the SOAP interface is document style and builds an action. The other two keep the
    // default options and answer an empty action for the same operation, GravarLog.
    for (const Itf& c :
         {Itf{"{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", soap::ioDocument, kTrip + "/GravarLog"},
          Itf{"{B967EE7D-5068-8102-A688-E873E4CF59D9}", soap::ioDefault, ""},
          Itf{"{6C49A10C-1583-6431-6EDC-3E776CC236E0}", soap::ioDefault, ""}}) {
        // Looked up by GUID, since the namespace is the same for all three and could not tell them
        // apart.
        auto i = soap::InvRegistry().GetInterface(c.guid);
        ASSERT_TRUE(i) << c.guid;
        EXPECT_EQ(i->Namespace, kTrip);
        EXPECT_EQ(i->Encoding, "utf-8");
        EXPECT_EQ(i->InvokeOptions, c.options);
        EXPECT_EQ(i->SOAPAction("GravarLog"), c.action);
        EXPECT_TRUE(i->Methods.empty());
    }
    // An XML name and the name of the entry the look-up must choose for it.
    struct Case {
        const char* xml;
        const char* found;
    };
    // The choice cannot be read off the digit: Retorno leads to Retorno2, while ReturnDataset
    // leads to the class without a digit although ReturnDataset2 exists as well. Changing the
    // registration order of the unit can change these answers and with them the class a reader
    // creates.
    for (const Case& c : {Case{"Retorno", "Retorno2"}, Case{"StatusVeiculo", "StatusVeiculo2"},
                          Case{"sgrCancelaProgramacaoResult", "sgrCancelaProgramacaoResult2"},
                          Case{"sgrRetornaReservasClienteResult", "sgrRetornaReservasClienteResult2"},
                          Case{"ReturnDataset", "ReturnDataset"}, Case{"ArrayOfAnomalia", "ArrayOfAnomalia2"},
                          Case{"ArrayOfNotaEntregue", "ArrayOfNotaEntregue2"}, Case{"Viagem", "Viagem"}}) {
        auto e = soap::RemClassRegistry().URIToEntry(kTrip, c.xml);
        ASSERT_TRUE(e) << c.xml;
        EXPECT_EQ(e->Name, c.found) << c.xml;
    }
    // Reached through its descriptor, ReturnDataset2 states the XML name ReturnDataset, the very
    // name that the look-up above resolves to the other class.
    EXPECT_EQ(soap::RemClassRegistry().ClassEntry(rx::ReturnDataset2_Desc)->ExtName, "ReturnDataset");
    // Item names: registered for six members, not for a trip's stops, a stop's invoices, an
    // invoice's lines (their items still travel under the item type's name).
    const auto& reg = soap::RemClassRegistry();
    EXPECT_EQ(reg.ArrayItemName(rx::ViagemPlanejada_Desc, "Entregas"), "EntregaPlanejada");
    // An empty string means that no item name was registered. The member has the same name as the
    // one of ViagemPlanejada above, so the answer depends on the class and not on the member name
    // alone.
    EXPECT_EQ(reg.ArrayItemName(rx::Viagem_Desc, "Entregas"), "");
    EXPECT_EQ(reg.ArrayItemName(rx::NotaFiscal_Desc, "Itens"), "");
}

TEST_F(ServiceUnits, TheSmallerContractsRegistration) {
    // Returns a copy of the entry. The result of the look-up is dereferenced at once, so the name
    // passed in must be a registered one.
    auto itf = [](const char* name) { return *soap::InvRegistry().GetInterfaceByName(name); };
    struct Case {
        // Expected registration of one interface; the operation is the one whose action is asked
        // for.
        const char* name;
        std::string ns, encoding, action;  // action for the operation named last
        std::uint32_t options;
        const char* operation;
    };
    // Actions come in three shapes: namespace and operation joined by a slash, joined by a hash
    // sign as in urn:U_VTQ-IVTQ#XmlArmazenado, or empty. The encoding is compared as registered,
    // letter case included, so utf-8 and UTF-8 are different values here.
    const Case cases[] = {
        {"InvoiceCareServicesSoap", "http://tempuri.org/", "utf-8", "http://tempuri.org/ObterDadosNFe",
         soap::ioDocument, "ObterDadosNFe"},
        {"IVTQ", "urn:U_VTQ-IVTQ", "utf-8", "urn:U_VTQ-IVTQ#XmlArmazenado", soap::ioDefault, "XmlArmazenado"},
        {"WSTransacional", "http://pagamento-frete.invalid", "", "", soap::ioDocument, "execute"},
        {"ATMWebSvrPortType", "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#averbaATM", soap::ioDefault,
         "averbaATM"},
        {"VisiLog_Rotas_PRO_WSSoap", "http://tempuri.org/", "utf-8", "http://tempuri.org/getRotasPer",
         soap::ioDocument, "getRotasPer"},
        {"LeitorCarnesWS", "http://rastreabilidade-carnes.invalid/", "UTF-8", "", soap::ioDocument, "xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soap::TInterfaceEntry i = itf(c.name);
        EXPECT_EQ(i.Namespace, c.ns);
        EXPECT_EQ(i.Encoding, c.encoding);
        EXPECT_EQ(i.InvokeOptions, c.options);
        EXPECT_EQ(i.SOAPAction(c.operation), c.action);
    }
    // The named string types of invoice download, the received invoices' struct and its array.
    for (const char* name : {"ObterDadosNFeResult", "ObterListagemNFeResult"}) {
        // These entries are neither classes nor arrays: they carry a simple type description, and
        // its word has to be string. The assertion covers the entry and the description because
        // the next line reads through both.
        auto e = soap::RemClassRegistry().URIToEntry("http://tempuri.org/", name);
        ASSERT_TRUE(e && e->Simple) << name;
        EXPECT_EQ(e->Simple->Word, soap::TypeWord::String);
    }
    EXPECT_EQ(soap::RemClassRegistry().URIToClass("urn:U_VTQ", "NFeStruct"),
              &contracts::ws_mde::NFeStruct_Desc);
    EXPECT_TRUE(soap::RemClassRegistry().URIToEntry("urn:U_VTQ", "NFeStructArray")->Array);
    // Freight payment: the one operation with its return element and its unqualified parts.
    soap::TInterfaceEntry pam = itf("WSTransacional");
    // Stops the test if the count is off, since the lines below index the first method.
    ASSERT_EQ(pam.Methods.size(), 1u);
    EXPECT_EQ(pam.Methods[0].ReturnName(), "return");
    EXPECT_EQ(pam.Methods[0].Flags, soap::mfOptional | soap::mfUnqualified);
    EXPECT_EQ(pam.Methods[0].Param("arg0")->Flags, soap::mfUnqualified);
    // The returned list and the member of the request class both repeat an element called fields,
    // so the item name is registered once for the operation's return and once for the class.
    EXPECT_EQ(pam.Methods[0].Param("return")->ArrayItemName(), "fields");
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(contracts::pamcard::requestTO_Desc, "fields"), "fields");
}

// ---- ownership ------------------------------------------------------------------------------------

int g_freed = 0;
// Called by the runtime for each instance it destroys. The instance itself is ignored: the tests
// compare only how many were destroyed with how many they made.
void CountFreed(const TRemotable&) {
    ++g_freed;
}

// Counts destroyed instances during one test. The hook is global to TRemotable, so it is set for
// each test and cleared afterwards; left in place, it would go on counting in the tests that
// follow.
class Freed : public ::testing::Test {
  protected:
    void SetUp() override {
        g_freed = 0;
        TRemotable::SetDestroyHook(&CountFreed);
    }
    void TearDown() override { TRemotable::SetDestroyHook(nullptr); }
};

TOwned<TRemotable> New(const soap::ClassDesc& cls) {
    return TRemotable::Create(cls);
}

// Builds a search result with nested objects and lists, destroys the outermost object alone and
// expects the number freed to equal the number made. A smaller number would be a leak, a larger
// one a double destruction.
TEST_F(Freed, DestroyingASearchResultFreesTheWholeSMP) {
    int made = 0;
    // Counts at creation, so the expected figure follows from the objects really built and not
    // from a constant kept by hand.
    auto make = [&](const soap::ClassDesc& cls) {
        ++made;
        return New(cls);
    };
    // One stop makes seven instances: the stop, one load, two coordinates and three documents
    // nested in each other.
    auto point = [&] {
        TOwned<TRemotable> p = make(prod::SMPPontoModeloIntegracao2_Desc);
        p->SetList("Cargas", MakeList(make(prod::SMPPontoCargaModeloIntegracao2_Desc)));
        p->SetList("Coordenadas", MakeList(make(prod::Coordenada2_Desc), make(prod::Coordenada2_Desc)));
        TOwned<TRemotable> doc = make(prod::SMPPontoDocumentoSMPModeloIntegracao2_Desc);
        // The document class holds a list of its own kind. Three levels show that destruction
        // follows the nesting down and does not end at the first list.
        TOwned<TRemotable> nested = make(prod::SMPPontoDocumentoSMPModeloIntegracao2_Desc);
        nested->SetList("ListDocumentoSMP", MakeList(make(prod::SMPPontoDocumentoSMPModeloIntegracao2_Desc)));
        doc->SetList("ListDocumentoSMP", MakeList(std::move(nested)));
        p->SetList("Documentos", MakeList(std::move(doc)));
        // A date-time is a value in its member and not an instance made here. It adds nothing to
        // the count, so the totals agree only if the hook stays silent about it.
        p->Set("PrevisaoChegada", soap::TXSDateTime("2026-12-18T08:00:00"));
        return p;
    };
    TOwned<TRemotable> smp = make(prod::SMPModeloIntegracao2_Desc);
    smp->SetList("Pontos", MakeList(point(), point()));
    TOwned<TRemotable> vehicle = make(prod::VeiculoModeloIntegracao2_Desc);
    vehicle->SetList("Rastreadores", MakeList(make(prod::RastreadorModeloIntegracao2_Desc)));
    smp->SetList("Veiculos", MakeList(std::move(vehicle)));
    smp->SetList("Motoristas", MakeList(make(prod::MotoristaModeloIntegracao2_Desc)));
    smp->SetList("Rastreadores", MakeList(make(prod::RastreadorModeloIntegracao2_Desc)));
    TOwned<TRemotable> result = make(prod::RetornoBuscaSMP2_Desc);
    // Ownership passes to the result with the move; from here on smp is empty and only the result
    // can free the tree.
    result->SetObject("SMP", std::move(smp));
    result->SetList("MensagensErro", MakeList(make(prod::RetornoMensagem2_Desc)));  // the base's part
    // Two stops of 7 give 14, the SMP itself 15, the vehicle with its tracker 17, the driver 18,
    // the SMP's own tracker 19, the result 20 and its error message 21.
    ASSERT_EQ(made, 21);
    result.reset();
    EXPECT_EQ(g_freed, made);

    // A result that extends the message model frees the three message lists of its bases.
    TOwned<TRemotable> pre = New(prod::RetornoInserePreSMP2_Desc);
    pre->SetList("MensagensErro", MakeList(New(prod::RetornoMensagem2_Desc)));
    pre->SetList("MensagensAviso", MakeList(New(prod::RetornoMensagem2_Desc)));
    pre->SetList("MensagensSucesso",
                 MakeList(New(prod::RetornoMensagem2_Desc), New(prod::RetornoMensagem2_Desc)));
    // The counter still holds the 21 of the first tree. Cleared here, it counts just the result
    // and its 1 + 1 + 2 messages, which makes 5.
    g_freed = 0;
    pre.reset();
    EXPECT_EQ(g_freed, 5);
}

// Each stop makes three instances, the stop, one invoice and one line, so two stops and the trip
// come to 7. The decimal and the date-time of a line are plain values and are not counted.
TEST_F(Freed, ATripFreesItsStopsInvoicesAndLines) {
    auto stop = [] {
        TOwned<TRemotable> line = New(rx::Item_Desc);
        line->Set("Quantidade", soap::TXSDecimal("12.5"));
        line->Set("ValidoAte", soap::TXSDateTime("2027-01-31T00:00:00"));
        TOwned<TRemotable> invoice = New(rx::NotaFiscal_Desc);
        invoice->SetList("Itens", MakeList(std::move(line)));
        TOwned<TRemotable> s = New(rx::Entrega_Desc);
        s->SetList("NotasFiscais", MakeList(std::move(invoice)));
        return s;
    };
    TOwned<TRemotable> trip = New(rx::Viagem_Desc);
    trip->SetList("Entregas", MakeList(stop(), stop()));
    trip.reset();
    EXPECT_EQ(g_freed, 7);
}

// The schema is a shared document: the dataset holds one reference and the test another.
// Destroying the dataset may give up only its own reference.
TEST_F(Freed, ASchemaSharedWithAnotherHolderOutlivesItsDataset) {
    soap::IXMLDocument schema = soap::IXMLDocument::LoadXML(
        "<xs:schema xmlns:xs=\"" + std::string(soap::kXsdNs) + "\" id=\"NewDataSet\"/>");
    // The text is copied before the first destruction, so the comparison in the loop does not rest
    // on the document it is checking.
    const std::string text = schema.XML();
    for (const soap::ClassDesc* cls : {&rx::ReturnDataset_Desc, &rx::ReturnDataset2_Desc}) {
        TOwned<TRemotable> ds = New(*cls);
        ds->Set("schema", schema);
        // Each dataset class has to go into the result that declares it: ReturnDataset into the
        // one for adding, ReturnDataset2 into the one for editing.
        TOwned<TRemotable> result =
            New(cls == &rx::ReturnDataset_Desc ? rx::sgrAdicionarProgramacaoResult_Desc
                                               : rx::sgrEditarProgramacaoResult_Desc);
        result->SetObject("ReturnDataset", std::move(ds));
        result.reset();
        // Read after the result and its dataset are gone. The second round reuses the same
        // document, so it also has to survive the first one.
        EXPECT_EQ(schema.XML(), text) << cls->Name;
    }
    // Two rounds with one dataset and one result each make 4; the schema document is not an
    // instance the hook counts.
    EXPECT_EQ(g_freed, 4);
}

// Reads the same answer twice, plain and with a DOCTYPE in front. Since the plain text is
// accepted, the refusal can only come from the DOCTYPE.
TEST(ServiceAnswers, ADatasetSchemaIsReadWithoutDtdOrEntities) {
    const std::string ns = "http://monitoramento-viagem.invalid/sivirafull/Service.asmx";
    const std::string plain = "<ReturnDataset xmlns=\"" + ns + "\"><xs:schema xmlns:xs=\"" + soap::kXsdNs +
                              "\" id=\"NewDataSet\"/></ReturnDataset>";
    TOwned<TRemotable> ds = soap::ReadXml(rx::ReturnDataset_Desc, plain);
    EXPECT_NE(ds->Get<soap::IXMLDocument>("schema").XML().find("NewDataSet"), std::string::npos);
    // The entity is declared but not referenced in the body, so the declaration alone must be
    // enough for the refusal, before anything could be fetched from the path it names.
    const std::string entity = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + plain;
    EXPECT_THROW(soap::ReadXml(rx::ReturnDataset_Desc, entity), soap::ESOAPDomConvertError);
}

TEST(ServiceAnswers, ADatasetSchemaStandsInItsDatasetWithEveryNamespaceItUses) {
    // The schema is the global XML Schema element itself, inside ReturnDataset; its prefixes are
    // declared on the answer's root, so the document read carries the declarations it uses (not
    // the service's own), keeps both of its elements, and travels back unchanged.
    const std::string ns = "http://monitoramento-viagem.invalid/sivirafull/Service.asmx";
    const std::string xsd = soap::kXsdNs, msdata = "urn:schemas-microsoft-com:xml-msdata";
    // Begins in the middle of the start tag, right after the element name, so that the answer and
    // the expected document share it. The answer puts no declarations in between, the expected
    // text puts xs and msdata there.
    const std::string schema_body =
        " id=\"NewDataSet\"><xs:element name=\"NewDataSet\" msdata:IsDataSet=\"true\"><xs:complexType>"
        "<xs:choice maxOccurs=\"unbounded\"><xs:element "
        "ref=\"Table\"/></xs:choice></xs:complexType></xs:element>"
        "<xs:element name=\"Table\" type=\"xs:string\"/></xs:schema>";
    const std::string answer = "<r:sgrAdicionarProgramacaoResult xmlns:r=\"" + ns + "\" xmlns:xs=\"" + xsd +
                               "\" xmlns:msdata=\"" + msdata +
                               "\"><r:ReturnID>7</r:ReturnID><r:ReturnDataset><xs:schema" + schema_body +
                               "</r:ReturnDataset></r:sgrAdicionarProgramacaoResult>";
    // The declarations for xs and msdata have moved onto the schema element because its content
    // uses both prefixes. The prefix r of the answer's root is left out, as nothing inside the
    // schema uses it.
    const std::string expected =
        "<xs:schema xmlns:xs=\"" + xsd + "\" xmlns:msdata=\"" + msdata + "\"" + schema_body;
    const std::string envelope =
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>" + answer +
        "</e:Body></e:Envelope>";
    // The two ways of reading a document have to give the same object, so each assertion below
    // runs for both and each also reads what the other's result was written to.
    const std::vector<std::function<TOwned<TRemotable>(const std::string&)>> readers = {
        [](const std::string& x) { return soap::ReadXml(rx::sgrAdicionarProgramacaoResult_Desc, x); },
        [](const std::string& x) { return soap::ReadXmlTree(rx::sgrAdicionarProgramacaoResult_Desc, x); },
    };
    for (const auto& read : readers) {
        TOwned<TRemotable> result = read(answer);
        const soap::IXMLDocument& schema = result->Object("ReturnDataset")->Get<soap::IXMLDocument>("schema");
        EXPECT_EQ(schema.XML(), expected);
        EXPECT_STRICT_XML(schema.XML());
        const std::string written = soap::WriteXml(*result);
        // The writer gives the service's elements its own prefix n1. The schema must keep its name
        // xs:schema directly inside the dataset; as n1:schema it would have moved into the
        // service's namespace.
        EXPECT_NE(written.find("<n1:ReturnDataset><xs:schema xmlns:xs="), std::string::npos) << written;
        EXPECT_EQ(written.find("<n1:schema"), std::string::npos) << written;
        EXPECT_STRICT_XML(written);
        EXPECT_STRICT_XML(soap::BuildDocumentRequest(*result));
        for (const auto& again : readers)
            EXPECT_EQ(again(written)->Object("ReturnDataset")->Get<soap::IXMLDocument>("schema").XML(),
                      expected);
        // Reading and writing once more must give the same text, so repeated trips neither add
        // declarations nor lose them.
        EXPECT_EQ(soap::WriteXml(*read(written)), written);
    }
    // The same answer inside a SOAP envelope: the response reader has to unwrap the body and still
    // find the declarations, which stand on the answer's root and not on the schema.
    EXPECT_EQ(soap::ReadDocumentResponse(rx::sgrAdicionarProgramacaoResult_Desc, envelope)
                  ->Object("ReturnDataset")
                  ->Get<soap::IXMLDocument>("schema")
                  .XML(),
              expected);
    // A prefix of a name that nothing declares is refused rather than carried on.
    EXPECT_THROW(soap::ReadXml(rx::ReturnDataset_Desc, "<ReturnDataset><q:schema/></ReturnDataset>"),
                 soap::ESOAPDomConvertError);
}

// ---- every class written and read back ------------------------------------------------------------

// Sets every member of an instance: text named after its member, 1 for whole numbers, fixed
// decimals, date-times and documents, one item per list; a class already being filled further up
// is left out, so recursive types end.
void Fill(TRemotable& o, std::vector<const soap::ClassDesc*>& path);

// Makes one value for a type and returns false when there is nothing to set. It works in mutual
// recursion with Fill: a class is created here and filled there, and path carries the classes
// still open between the two.
bool Sample(const soap::TypeRef& t, const std::string& name, std::vector<const soap::ClassDesc*>& path,
            Value& out) {
    switch (t.Word) {
        case soap::TypeWord::String:
            // The added characters must be escaped in XML, so each text member also exercises
            // escaping on the way out and unescaping on the way in.
            out = String(name + " <&>");
            return true;
        case soap::TypeWord::Boolean:
            out = true;
            return true;
        case soap::TypeWord::Integer:
            out = Integer(-7);
            return true;
        case soap::TypeWord::Int64:
            // Beyond the 32-bit range, which ends at 2147483647, so a member narrowed on the way
            // would come back changed.
            out = Int64(5000000000LL);
            return true;
        case soap::TypeWord::SmallInt:
            out = std::int16_t(2026);
            return true;
        case soap::TypeWord::Byte:
            // Above 127, so treating the byte as signed would turn it negative.
            out = Byte(200);
            return true;
        case soap::TypeWord::Double:
            out = -30.0331;
            return true;
        case soap::TypeWord::Decimal:
            out = soap::TXSDecimal("1234.50");
            return true;
        case soap::TypeWord::DateTime:
            out = soap::TXSDateTime("2026-12-18T10:20:30");
            return true;
        case soap::TypeWord::Variant:
            out = Variant(String(name));
            return true;
        case soap::TypeWord::XmlDocument:
            // The root element takes the member's name, while the attribute and the child give the
            // document some content that could be lost.
            out = soap::IXMLDocument::LoadXML("<" + name + " a=\"1\"><b/></" + name + ">");
            return true;
        case soap::TypeWord::Enumeration:
            out = soap::TEnumValue{0};
            return true;
        case soap::TypeWord::Class: {
            // Compares member-carrying classes, which is also what Fill pushes. An element class
            // and its base therefore count as the same class, and the recursion cannot slip past
            // by alternating between them.
            for (const soap::ClassDesc* c : path)
                if (c == t.Class->MemberClass()) return false;
            TOwned<TRemotable> o = New(*t.Class);
            Fill(*o, path);
            out = std::move(o);
            return true;
        }
        case soap::TypeWord::Array: {
            Value item;
            soap::ValueList list;
            // If the item's class is already open, the list stays empty but is still assigned. A
            // document inside a document's ListDocumentoSMP is such a case: the recursion ends
            // there with an empty list.
            if (Sample(t.Array->Item, name, path, item)) list.push_back(std::move(item));
            out = std::move(list);
            return true;
        }
    }
    return false;
}

// Opens the class on path, samples each member and closes it again. A member for which Sample
// returns false keeps the state it was created with.
void Fill(TRemotable& o, std::vector<const soap::ClassDesc*>& path) {
    path.push_back(o.Desc().MemberClass());
    for (std::size_t i = 0; i < o.MemberCount(); ++i) {
        Value v;
        if (Sample(o.Member(i).Type, o.Member(i).Name, path, v)) o.Assign(i, std::move(v));
    }
    // Only classes further up may block a member. Without the pop, a second member of the same
    // class beside the first would be left out and its round trip never tested.
    path.pop_back();
}

// Writes each class filled and empty, reads it back and writes it again. Texts are compared, not
// members, so a value lost in reading shows up as a difference in the second text. Outside the
// fixture, the test has to register and withdraw the units itself.
TEST(ServiceClasses, EveryClassGoesToXmlAndBackUnchanged) {
    // Registered, so that a member's extending class is found by its xsi:type.
    for (const Unit& u : kUnits) u.registra();
    int classes = 0;
    std::vector<std::string> written;
    for (const soap::UnitDesc* t : kTables)
        for (std::uint32_t i = 0; i < t->ClassCount; ++i) {
            const soap::ClassDesc& cls = *t->Classes[i];
            SCOPED_TRACE(std::string(t->Name) + " " + cls.Name);
            // A fresh path for each class, so that what was open while filling one class cannot
            // suppress members of the next.
            std::vector<const soap::ClassDesc*> path;
            TOwned<TRemotable> full = New(cls);
            Fill(*full, path);
            const String xml = soap::WriteXml(*full);
            TOwned<TRemotable> back = soap::ReadXml(cls, xml);
            EXPECT_EQ(soap::WriteXml(*back), xml);
            // Empty: only what is required travels, and it reads back as such.
            TOwned<TRemotable> empty = New(cls);
            const String bare = soap::WriteXml(*empty);
            // An optional member that turned up as present after reading would appear in the
            // second text and break the equality.
            EXPECT_EQ(soap::WriteXml(*soap::ReadXml(cls, bare)), bare);
            written.push_back(xml);
            written.push_back(bare);
            ++classes;
        }
    // Both texts of each class are collected and linted in one call at the end; 214 classes give
    // 428 documents.
    EXPECT_EQ(testxml::XmlLint(written), "");  // every one as a strict parser reads it
    // The terms follow kTables and equal the class figures in the census. The sum guards against
    // the loop passing because a table came out empty.
    EXPECT_EQ(classes, 35 + 1 + 88 + 2 + 88);
    for (const Unit& u : kUnits) {
        // The same two steps as the suite teardown, so the registries and counters end as they
        // were before this test.
        soap::WithdrawUnit(u.name);
        u.encerra();
    }
}

}  // namespace
