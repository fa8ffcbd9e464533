// The invoice, transport-document and manifest units as the library registers them, after the
// load-and-order unit: what each puts in the two registries, the invoice unit's batches, the
// look-ups that repeated XML names make tricky (the first registration answers a look-up by name,
// each class keeps its own entry), and the parameter information of their operations.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "contracts/freight/WSCTe.h"
#include "contracts/freight/WSCTeUnit.h"
#include "contracts/freight/WSCargasUnit.h"
#include "contracts/freight/WSMDFe.h"
#include "contracts/freight/WSMDFeUnit.h"
#include "contracts/freight/WSNFe.h"
#include "contracts/freight/WSNFeUnit.h"
#include "soap/Registry.h"
#include "tests/contracts/Census.h"

namespace {

namespace nfe = contracts::wsnfe;
namespace cte = contracts::wscte;
namespace mdfe = contracts::wsmdfe;
using contracts_test::Census;
using contracts_test::Take;

// The tables below give only the tail of a data-contract namespace. DC + tail is the full URI, the
// form the registries hold and are asked for.
const std::string DC = soap::kDataContractBase;

// One row per unit, so that set-up, teardown and the second-run check can go through the same
// routines in a loop instead of naming each unit.
struct UnitRoutines {
    const char* name;
    void (*reg)();
    void (*close)();
    std::int32_t (*count)();
};
// The order of the rows matters. Set-up registers from top to bottom, and the first registration
// answers a look-up by name, so moving WSCargas down would change the units expected in
// LookUpsByNameFindTheFirstRegistration. The second-run check also counts on WSCargas being at
// index 0.
const UnitRoutines kUnits[] = {
    {contracts::wscargas::kUnitName, contracts::wscargas::Register, contracts::wscargas::Close,
     contracts::wscargas::StartCount},
    {nfe::kUnitName, nfe::Register, nfe::Close, nfe::StartCount},
    {cte::kUnitName, cte::Register, cte::Close, cte::StartCount},
    {mdfe::kUnitName, mdfe::Register, mdfe::Close, mdfe::StartCount},
};

// Some of these figures are tied to others in this file and must change with them. The second one
// (34, 42, 11) is the operation count checked in InterfacesIdentityAndOperations. For the invoice
// unit, 174, 30 + 50 and 32 are the sums of the three batches in
// InvoiceBatchesHoldTheirFiguresInTheRegistrysOrder.
const Census kNFe{1, 34, 82, 174, 30, 50, 32};
const Census kCTe{1, 42, 110, 238, 49, 62, 53};
const Census kMDFe{1, 11, 28, 94, 17, 32, 21};

// The four freight units registered in the library's order for the whole suite, withdrawn at the end.
class FreightUnits : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the tests share one registry state. A test
    // that registers anything more has to undo it itself.
    static void SetUpTestSuite() {
        for (const auto& u : kUnits) u.reg();
    }
    // Undoes the set-up from the last unit to the first, taking each unit's entries out of the
    // registry before calling its Close.
    static void TearDownTestSuite() {
        for (auto it = std::rbegin(kUnits); it != std::rend(kUnits); ++it) {
            soap::WithdrawUnit(it->name);
            it->close();
        }
    }
    // Returns a copy of the entry. An unknown name is a non-fatal failure and gives an empty
    // entry, so callers must check sizes and pointers with ASSERT before they go into the methods.
    static soap::TInterfaceEntry Intf(const char* name) {
        auto e = soap::InvRegistry().GetInterfaceByName(name);
        EXPECT_TRUE(e) << name;
        return e ? *e : soap::TInterfaceEntry{};
    }
};

// Compares each unit with its fixed figures first, then registers it once more and expects the
// same figures, so a repeated start must neither add nor duplicate entries.
TEST_F(FreightUnits, CensusOfEachUnitAndASecondRunThatAddsNothing) {
    EXPECT_EQ(Take(nfe::kUnitName), kNFe);
    EXPECT_EQ(Take(cte::kUnitName), kCTe);
    EXPECT_EQ(Take(mdfe::kUnitName), kMDFe);
    // Leaves out index 0, the load-and-order unit, which has no expected figures in this file.
    for (const auto& u : std::span(kUnits).subspan(1)) {
        EXPECT_EQ(u.count(), -1) << u.name;
        const Census before = Take(u.name);
        // This extra Register is paired with the Close below. The pair brings the start count back
        // to -1, the value it had before, and leaves the suite's own registration for the teardown
        // to close.
        u.reg();
        EXPECT_EQ(Take(u.name), before) << u.name;
        u.close();
        EXPECT_EQ(u.count(), -1) << u.name;
    }
    // The registry keeps the units' entries in the order they registered.
    std::vector<std::string> order;
    // Adds a name only when it differs from the previous one, so each run of entries shrinks to
    // one name. Entries in the order A, A, B, A would give A, B, A: a unit whose entries were
    // mixed with another's would appear twice and fail the comparison.
    for (const auto& e : soap::RemClassRegistry().Entries())
        if (order.empty() || order.back() != e.Unit) order.push_back(e.Unit);
    EXPECT_EQ(order, (std::vector<std::string>{"WSCargas", "WSNFe", "WSCTe", "WSMDFe"}));
}

// Walks the unit's entries in the registry and its own registration list side by side, index by
// index, so both the content and the order have to agree. The figures are then summed by batch.
TEST_F(FreightUnits, InvoiceBatchesHoldTheirFiguresInTheRegistrysOrder) {
    std::vector<soap::TRemRegEntry> entries;
    // Filtering keeps the registry's order, which the comparison by index below depends on.
    for (auto& e : soap::RemClassRegistry().Entries())
        if (e.Unit == nfe::kUnitName) entries.push_back(e);
    auto regs = nfe::TypeRegistrations();
    // Has to be fatal, because the loop runs over regs and uses the same index in entries.
    ASSERT_EQ(entries.size(), regs.size());
    struct Fig {
        // Here simple counts arrays and enumerations together, and items counts the array-typed
        // members of the classes.
        int classes = 0, simple = 0, items = 0;
        bool operator==(const Fig&) const = default;
    };
    std::array<Fig, 3> got{};
    for (std::size_t i = 0; i < regs.size(); ++i) {
        const auto& r = regs[i];
        // Batches are numbered from 1 and used as r.Batch - 1 in an array of three, so any other
        // number must stop the test before it indexes out of bounds.
        ASSERT_TRUE(r.Batch >= 1 && r.Batch <= 3);
        // Compares the descriptors by address. Many types share an XML name, so equal names would
        // not prove that the entry belongs to the same type.
        EXPECT_TRUE(entries[i].Class == r.Class && entries[i].Array == r.Array && entries[i].Enum == r.Enum)
            << i;
        Fig& f = got[r.Batch - 1];
        if (r.Class) {
            ++f.classes;
            // A class with an ElementClass still counts as a class, but its members are not looked
            // at for items.
            if (!r.Class->ElementClass)
                for (std::uint32_t m = 0; m < r.Class->MemberCount; ++m)
                    f.items += r.Class->Members[m].Type.Word == soap::TypeWord::Array;
        }
        // The whole condition is one bool, so a registration adds at most 1.
        f.simple += r.Array != nullptr || r.Enum != nullptr;
    }
    // The batches add up to the unit's census: 61 + 67 + 46 = 174 classes, 39 + 33 + 8 = 80 arrays
    // and enumerations (30 + 50), and 7 + 6 + 19 = 32 items. Moving a type between batches changes
    // two rows here but leaves kNFe as it is.
    EXPECT_EQ(got[0], (Fig{61, 39, 7}));
    EXPECT_EQ(got[1], (Fig{67, 33, 6}));
    EXPECT_EQ(got[2], (Fig{46, 8, 19}));
    // The transport-document and manifest units register in one sequence.
    for (const auto& r : cte::TypeRegistrations()) EXPECT_EQ(r.Batch, 1);
    for (const auto& r : mdfe::TypeRegistrations()) EXPECT_EQ(r.Batch, 1);
}

TEST_F(FreightUnits, LookUpsByNameFindTheFirstRegistration) {
    // The pair ns and xml is the question; unit, found and ext are the answer. ext is empty where
    // the registered name is already the XML name, as for ArrayOfValePedagio, and holds the XML
    // name where the registered one carries a number, as for TokenNF2.
    struct Case {
        std::string ns, xml, unit, found, ext;
    };
    const Case cases[] = {
        // Only the invoice unit registers TokenNF: its member-carrying class, never the element class.
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "TokenNF", "WSNFe", "TokenNF2", "TokenNF"},
        // The load-and-order unit registered the invoice records first.
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", "WSCargas", "NotaFiscal5", "NotaFiscal"},
        {"Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal", "WSCargas", "NotaFiscal4", "NotaFiscal"},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfNotaFiscal", "WSCargas", "ArrayOfNotaFiscal", ""},
        {"Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfNotaFiscal", "WSCargas", "ArrayOfNotaFiscal2",
         "ArrayOfNotaFiscal"},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CamposCCe", "WSCTe", "CamposCCe2", "CamposCCe"},
        {"Dominio.ObjetosDeValor.WebService.MDFe", "MDFe", "WSMDFe", "MDFe2", "MDFe"},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", "WSCargas", "CTe3", "CTe"},
        {"Dominio.ObjetosDeValor.WebService.CTe", "CTe", "WSCargas", "CTe4", "CTe"},
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", "WSCargas", "UnidadeMedida3",
         "UnidadeMedida"},
        {"Dominio.Enumeradores", "UnidadeMedida", "WSCargas", "UnidadeMedida2", "UnidadeMedida"},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", "WSCargas", "Empresa3", "Empresa"},
        {"Dominio.ObjetosDeValor", "Empresa", "WSCargas", "Empresa4", "Empresa"},
        {"Dominio.ObjetosDeValor.MDFe", "ValePedagio", "WSNFe", "ValePedagio2", "ValePedagio"},
        {"Dominio.ObjetosDeValor.MDFe", "ArrayOfValePedagio", "WSMDFe", "ArrayOfValePedagio", ""},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno", "WSCTe",
         "TipoDocumentoRetorno", ""},
        {"Dominio.Enumeradores", "TipoCompraValePedagio", "WSNFe", "TipoCompraValePedagio", ""},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoModalMDFe", "WSMDFe", "TipoModalMDFe", ""},
    };
    for (const auto& c : cases) {
        auto e = soap::RemClassRegistry().URIToEntry(DC + c.ns, c.xml);
        // Fatal, since the lines after it read through the entry.
        ASSERT_TRUE(e) << c.ns << " " << c.xml;
        EXPECT_EQ(e->Unit, c.unit) << c.ns << " " << c.xml;
        EXPECT_EQ(e->Name, c.found) << c.ns << " " << c.xml;
        EXPECT_EQ(e->ExtName, c.ext) << c.ns << " " << c.xml;
    }
    // This key is the message namespace itself, without the data-contract base. The entry found is
    // an array whose items are bytes, not a record with members.
    auto body = soap::RemClassRegistry().URIToEntry(soap::kMessageNs, "StreamBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Unit, "WSNFe");
    EXPECT_EQ(body->Array->Item.Word, soap::TypeWord::Byte);
}

// The reverse of the look-up by name. Here the question is the descriptor, so types that share a
// namespace and XML name can still be told apart.
TEST_F(FreightUnits, EachClassKeepsItsOwnEntry) {
    struct Case {
        const soap::ClassDesc* cls;
        std::string unit, ns, name, ext;
    };
    const std::string pessoas = DC + "Dominio.ObjetosDeValor.Embarcador.Pessoas",
                      root = DC + "Dominio.ObjetosDeValor";
    const Case cases[] = {
        // An invoice written under the identity the load-and-order unit registered first.
        {&nfe::NotaFiscal4_Desc, "WSNFe", DC + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal4",
         "NotaFiscal"},
        {&nfe::NotaFiscal2_Desc, "WSNFe", DC + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal2",
         "NotaFiscal"},
        {&nfe::NotaFiscal3_Desc, "WSNFe", DC + "Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal3",
         "NotaFiscal"},
        {&nfe::Empresa2_Desc, "WSNFe", root, "Empresa2", "Empresa"},
        {&nfe::TokenNF_Desc, "WSNFe", DC + "Dominio.ObjetosDeValor.Embarcador.NFe", "TokenNF", ""},
        // The transport-document unit's two CTe and two UnidadeMedida.
        {&cte::CTe3_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe3", "CTe"},
        {&cte::CTe_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", ""},
        {&cte::CTe4_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.WebService.CTe", "CTe4", "CTe"},
        {&cte::CTe2_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.WebService.CTe", "CTe2", "CTe"},
        {&cte::UnidadeMedida3_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida3",
         "UnidadeMedida"},
        {&cte::CTeComplementar2_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.Embarcador.CTe",
         "CTeComplementar2", "CTeComplementar"},
        {&cte::CamposCCe_Desc, "WSCTe", DC + "Dominio.ObjetosDeValor.WebService.CTe", "CamposCCe", ""},
        // The manifest unit's two Empresa, the other way round from the invoice unit's.
        {&mdfe::Empresa4_Desc, "WSMDFe", pessoas, "Empresa4", "Empresa"},
        {&mdfe::Empresa2_Desc, "WSMDFe", pessoas, "Empresa2", "Empresa"},
        {&mdfe::Empresa3_Desc, "WSMDFe", root, "Empresa3", "Empresa"},
        {&mdfe::Empresa_Desc, "WSMDFe", root, "Empresa", ""},
        {&mdfe::MDFe_Desc, "WSMDFe", DC + "Dominio.ObjetosDeValor.WebService.MDFe", "MDFe", ""},
    };
    for (const auto& c : cases) {
        // NotaFiscal4 and NotaFiscal2 of the invoice unit show why the key is the descriptor: both
        // have the XML name NotaFiscal in the same namespace, where a look-up by name gives the
        // load-and-order unit's NotaFiscal5.
        auto e = soap::RemClassRegistry().ClassEntry(*c.cls);
        ASSERT_TRUE(e) << c.cls->Name;
        EXPECT_EQ(e->Unit, c.unit) << c.cls->Name;
        EXPECT_EQ(e->URI, c.ns) << c.cls->Name;
        EXPECT_EQ(e->Name, c.name) << c.cls->Name;
        EXPECT_EQ(e->ExtName, c.ext) << c.cls->Name;
    }
    // The manifest's issuing carriers hold the Empresa of their own namespace.
    auto member = [](const soap::ClassDesc& c, const char* name) {
        // A linear search by text, giving the class of the member's type. A missing name gives
        // null, so the comparison with a descriptor's address fails without a crash.
        for (std::uint32_t i = 0; i < c.MemberCount; ++i)
            if (std::strcmp(c.Members[i].Name, name) == 0) return c.Members[i].Type.Class;
        // The cast gives both return statements the same pointer type; with a bare nullptr the
        // lambda's return type could not be deduced.
        return static_cast<const soap::ClassDesc*>(nullptr);
    };
    // The same member name leads to different classes. By the table above, Empresa4 of the
    // manifest unit belongs to the Pessoas namespace and Empresa3 to the root one.
    EXPECT_EQ(member(mdfe::MDFe2_Desc, "TransportadoraEmitente"), &mdfe::Empresa4_Desc);
    EXPECT_EQ(member(mdfe::MDFeAquaviario2_Desc, "TransportadoraEmitente"), &mdfe::Empresa3_Desc);
    EXPECT_EQ(member(nfe::Pedido2_Desc, "TransportadoraEmitente"), &nfe::Empresa4_Desc);
    EXPECT_EQ(member(nfe::Pedido2_Desc, "TransportadoraEmitentePedido"), &nfe::Empresa3_Desc);
    auto info = [](const soap::ArrayDesc& a) { return soap::RemClassRegistry().InfoEntry(a); };
    // The numbers in the names are local to each unit. In the invoice unit ArrayOfNotaFiscal2
    // belongs to WebService.Carga and ArrayOfNotaFiscal to Embarcador.NFe; in the load-and-order
    // unit, as the look-ups above show, it is the other way round.
    EXPECT_EQ(info(nfe::ArrayOfNotaFiscal2_Array)->ExtName, "ArrayOfNotaFiscal");
    EXPECT_EQ(info(nfe::ArrayOfNotaFiscal2_Array)->URI, DC + "Dominio.ObjetosDeValor.WebService.Carga");
    EXPECT_EQ(info(nfe::ArrayOfNotaFiscal_Array)->URI, DC + "Dominio.ObjetosDeValor.Embarcador.NFe");
    // Dropping the last character of the name must give the XML name: ArrayOfMotorista2 becomes
    // ArrayOfMotorista. This works for one-digit suffixes only, so an array numbered 10 or more
    // cannot join this list.
    for (const soap::ArrayDesc* a :
         {&cte::ArrayOfMotorista2_Array, &cte::ArrayOfCTe2_Array, &cte::ArrayOfObservacao2_Array})
        EXPECT_EQ(info(*a)->ExtName, std::string(a->Name).substr(0, std::strlen(a->Name) - 1)) << a->Name;
    EXPECT_EQ(soap::RemClassRegistry().InfoEntry(cte::UnidadeMedida2_Enum)->ExtName, "UnidadeMedida");
    // The item name is asked for by class and member, and is the element name of one item in the
    // list: int for a list of integers, the XML name without its number for a list of records.
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(mdfe::MDFeManual2_Desc, "ProtocolosDasCargas"), "int");
    EXPECT_EQ(
        soap::RemClassRegistry().ArrayItemName(cte::RetornoOfArrayOfSituacaoCTepIzbOyUQ2_Desc, "Objeto"),
        "SituacaoCTe");
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(nfe::Produto2_Desc, "Organizacao"), "Organizacao");
}

TEST_F(FreightUnits, InterfacesIdentityAndOperations) {
    // first and last are the operations at the two ends of the method table, so together with the
    // count they pin its order as well as its size.
    struct Case {
        const char *name, *guid, *unit, *first, *last;
        std::size_t operations;
    };
    const Case cases[] = {
        {"INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", "WSNFe", "BuscarNotasFiscaisVinculadas",
         "VincularNotaFiscal", 34},
        {"ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", "WSCTe", "BuscarAverbacaoCTes", "EnviarCTe", 42},
        {"IMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", "WSMDFe", "BuscarMDFes",
         "AtualizarSituacaoMDFeAquaviario", 11},
    };
    for (const auto& c : cases) {
        const auto i = Intf(c.name);
        EXPECT_EQ(i.Guid, c.guid);
        EXPECT_EQ(i.Unit, c.unit);
        EXPECT_EQ(i.Namespace, "http://tempuri.org/");
        EXPECT_EQ(i.Encoding, "utf-8");
        EXPECT_EQ(i.InvokeOptions, soap::ioDocument);
        EXPECT_EQ(i.SOAPAction(c.last), std::string("http://tempuri.org/") + c.name + "/" + c.last);
        // Fatal, because front and back below need a method table that is not empty.
        ASSERT_EQ(i.Methods.size(), c.operations);
        EXPECT_EQ(i.Methods.front().Name, c.first);
        EXPECT_EQ(i.Methods.back().Name, c.last);
        // Every operation follows the same rule: its result is registered as the last parameter,
        // under the operation's name plus Result, in the VEV.WebService namespace and nillable.
        for (const auto& m : i.Methods) {
            EXPECT_EQ(m.ReturnName(), m.Name + "Result");
            EXPECT_EQ(m.Flags, soap::mfOptional | soap::mfNillable) << m.Name;
            ASSERT_FALSE(m.Params.empty()) << m.Name;
            EXPECT_EQ(m.Params.back().Name, m.Name + "Result");
            EXPECT_EQ(m.Params.back().Namespace(), DC + "VEV.WebService") << m.Name;
            EXPECT_EQ(m.Params.back().Flags, soap::mfNillable) << m.Name;
        }
    }
}

TEST_F(FreightUnits, ParameterInformationByEachInterfacesConvention) {
    struct Entries {
        const char *intf, *op;
        // Only parameters with something to record have an entry, so these lists can be shorter
        // than the operation's arguments. EnviarImagemCanhoto takes ten arguments but has six
        // entries, for its five strings and its date-time; its four integers have none.
        std::vector<std::string> params;  // registered, in order, the result left out
    };
    const Entries entries[] = {
        {"INFe",
         "EnviarImagemCanhoto",
         {"latitude", "longitude", "tokenImagem", "dataEntregaNotaCliente", "chaveNFe", "cnpjCpfEmissor"}},
        {"INFe", "EnvioNFeColeta", {"numeroOS", "numeroContainer", "listaLacres", "listaChaves"}},
        {"INFe", "InformarCancelamentoNotaFiscal", {}},
        {"INFe", "BuscarCanhotosAvulsos", {}},
        {"INFe", "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais", {}},
        {"ICTe", "QuitarTituloCTe", {"dataPagamento", "observacao"}},
        {"ICTe",
         "AnularCTe",
         {"dataEventoDesacordo", "cnpjTomador", "observacaoCTeAnulacao", "observacaoCTeSustituicao"}},
        {"ICTe", "ConfirmarIntegracaoCTeComplementar", {}},
        {"ICTe", "ReemitirCTesRejeitados", {}},
        {"IMDFe", "BuscarMDFes", {"tipoDocumentoRetorno"}},
        {"IMDFe", "BuscarMDFesPorCarga", {"tipoDocumentoRetorno"}},
        {"IMDFe",
         "AtualizarSituacaoMDFeAquaviario",
         {"chaveMDFe", "statusMDFe", "protocolo", "mensagemRetornoSefaz", "motivo"}},
    };
    for (const auto& c : entries) {
        // The copy stays in a named variable because m is a pointer obtained from it and is used
        // until the end of the pass.
        const auto i = Intf(c.intf);
        const auto* m = i.Method(c.op);
        ASSERT_TRUE(m) << c.op;
        std::vector<std::string> names;
        // Stops before the last entry, which is the result. Writing p + 1 < size rather than p <
        // size - 1 also keeps an empty list from wrapping round to a huge unsigned bound.
        for (std::size_t p = 0; p + 1 < m->Params.size(); ++p) names.push_back(m->Params[p].Name);
        EXPECT_EQ(names, c.params) << c.op;
    }
    // An empty ns or item means that the parameter has no namespace or no item name of its own,
    // and flags of 0 that it has an entry but is not nillable. The enumerations and the message
    // bodies in the table below are of that last kind.
    struct Info {
        const char *intf, *op, *param;
        std::string ns, item;
        int flags;
    };
    const std::string arrays = soap::kSerializationArraysNs, message = soap::kMessageNs,
                      enums = DC + "Dominio.ObjetosDeValor.Embarcador.Enumeradores";
    const Info infos[] = {
        {"INFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", "", "", soap::mfNillable},
        {"INFe", "EnviarImagemCanhoto", "latitude", "", "", soap::mfNillable},
        {"INFe", "EnvioNFeColeta", "listaLacres", arrays, "string", soap::mfNillable},
        {"INFe", "EnviarStreamImagemCanhoto", "imagem", message, "", 0},
        {"INFe", "EnviarArquivoXMLNFe", "arquivo", message, "", 0},
        {"INFe", "RemoverNotaFiscal", "notaFiscal", DC + "Dominio.ObjetosDeValor.WebService.Carga", "",
         soap::mfNillable},
        {"INFe", "IntegrarDadosNotasFiscais", "notasFiscais", DC + "Dominio.ObjetosDeValor.Embarcador.NFe",
         "NotaFiscal", soap::mfNillable},
        {"INFe", "VincularNotaFiscal", "listaNotasFiscaisChaves",
         DC + "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscalChave", soap::mfNillable},
        {"INFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", "ValePedagio",
         DC + "Dominio.ObjetosDeValor.MDFe", "", soap::mfNillable},
        {"ICTe", "BuscarCTes", "tipoDocumentoRetorno", enums, "", 0},
        {"ICTe", "EnviarArquivoXMLCTe", "arquivo", message, "", 0},
        {"ICTe", "IntegrarDadosCTesAnteriores", "Ctes", DC + "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe",
         soap::mfNillable},
        {"ICTe", "IntegrarCTesAnteriores", "TokensXMLCtes", DC + "Dominio.ObjetosDeValor.Embarcador.CTe",
         "TokenCte", soap::mfNillable},
        {"ICTe", "VerificarSituacaoCTe", "chavesCTe", arrays, "string", soap::mfNillable},
        {"ICTe", "GerarCCe", "camposCCe", DC + "Dominio.ObjetosDeValor.WebService.CTe", "", soap::mfNillable},
        {"IMDFe", "BuscarMDFePorProtocolo", "tipoDocumentoRetorno", enums, "", 0},
        {"IMDFe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe", DC + "Dominio.Enumeradores", "", 0},
        {"IMDFe", "EnviarArquivoXMLMDFe", "arquivo", message, "", 0},
        {"IMDFe", "SolicitarEmissaoMDFe", "mdfeManual", DC + "Dominio.ObjetosDeValor.WebService.MDFe", "",
         soap::mfNillable},
    };
    for (const auto& c : infos) {
        const auto i = Intf(c.intf);
        const auto* m = i.Method(c.op);
        ASSERT_TRUE(m) << c.op;
        const auto* p = m->Param(c.param);
        // Fatal, because a parameter without an entry gives null here and the checks below read
        // through p.
        ASSERT_TRUE(p) << c.op << "." << c.param;
        EXPECT_EQ(p->Namespace(), c.ns) << c.op << "." << c.param;
        EXPECT_EQ(p->ArrayItemName(), c.item) << c.op << "." << c.param;
        EXPECT_EQ(p->Flags, c.flags) << c.op << "." << c.param;
    }
}

}  // namespace
