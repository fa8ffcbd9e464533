// The registration routine of the unit WSCargas: what it puts in the two process-wide registries,
// that only its first run registers, the look-ups that repeated XML names make tricky, and the
// parameter information of the interface's operations, exceptions included.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "contracts/freight/WSCargas.h"
#include "contracts/freight/WSCargasUnit.h"
#include "soap/Registry.h"
#include "tests/contracts/Census.h"

namespace {

namespace ws = contracts::wscargas;

// Intf() finds the interface by this GUID, so the name, namespace and encoding checked later are
// results of the look-up and not its key.
constexpr const char* kGuid = "{84AE44A1-D31A-3469-0250-07F89224BC94}";
// The registries are asked with full namespace URIs. The tables below write just the part that
// differs and put this base in front of it, as in DC + "Dominio.Enumeradores".
const std::string DC = soap::kDataContractBase;

using contracts_test::Census;
using contracts_test::Take;

// Registers the unit once for the whole suite; withdraws it and gives the count back at the end.
class WSCargasRegistration : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so the tests share one registration. A test
    // that registers again must close again before it ends.
    static void SetUpTestSuite() { ws::Register(); }
    // The entries and the start count are given back separately: WithdrawUnit empties the
    // registries of the unit, Close settles the count that Register changed. The plain test at the
    // end expects to find both as they were.
    static void TearDownTestSuite() {
        soap::WithdrawUnit(ws::kUnitName);
        ws::Close();
    }
    // The entry is copied at the first call and kept from then on, so the unit has to be
    // registered by that time: the look-up result is dereferenced directly.
    static const soap::TInterfaceEntry& Intf() {
        static const soap::TInterfaceEntry entry = *soap::InvRegistry().GetInterface(kGuid);
        return entry;
    }
};

// The second figure, 101, is the number of operations of the interface. The last four are classes,
// arrays, enumerations and array items, and equal the sums of the seven batches below: 468, 89, 91
// and 117.
const Census kWhole{1, 101, 187, 468, 89, 91, 117};

TEST_F(WSCargasRegistration, CensusAndASecondRunThatAddsNothing) {
    EXPECT_EQ(Take(ws::kUnitName), kWhole);
    // The count runs downwards: -1 stands for one Register not yet closed, 0 for none.
    EXPECT_EQ(ws::StartCount(), -1);
    ws::Register();
    EXPECT_EQ(Take(ws::kUnitName), kWhole);
    // Pairs the second Register. Without it the single Close in TearDownTestSuite would not bring
    // the count back to 0.
    ws::Close();
    EXPECT_EQ(ws::StartCount(), -1);
}

TEST_F(WSCargasRegistration, BatchesHoldTheirFiguresInTheRegistrysOrder) {
    // The registry keeps the unit's entries in the order of the registration table.
    std::vector<soap::TRemRegEntry> entries;
    // The registry serves the whole process, so entries of other units are filtered out before
    // positions are compared.
    for (auto& e : soap::RemClassRegistry().Entries())
        if (e.Unit == ws::kUnitName) entries.push_back(e);
    auto regs = ws::TypeRegistrations();
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(entries.size(), regs.size());
    struct Fig {
        int classes = 0, arrays = 0, enums = 0, items = 0;
        bool operator==(const Fig&) const = default;
    };
    // Batches are numbered from 1, so batch b is tallied at index b - 1; the empty braces start
    // every figure at zero.
    std::array<Fig, 7> got{};
    for (std::size_t i = 0; i < regs.size(); ++i) {
        const auto& r = regs[i];
        ASSERT_TRUE(r.Batch >= 1 && r.Batch <= 7);
        Fig& f = got[r.Batch - 1];
        // The descriptors are compared by address, not by name: entry i must refer to the very
        // objects of row i, which checks order and identity together.
        EXPECT_TRUE(entries[i].Class == r.Class && entries[i].Array == r.Array && entries[i].Enum == r.Enum)
            << i;
        if (r.Class) {
            ++f.classes;
            // A class that has an ElementClass still counts as a class, but its members add
            // nothing to the array items.
            if (!r.Class->ElementClass)
                for (std::uint32_t m = 0; m < r.Class->MemberCount; ++m)
                    f.items += r.Class->Members[m].Type.Word == soap::TypeWord::Array;
        }
        f.arrays += r.Array != nullptr;
        f.enums += r.Enum != nullptr;
    }
    // The classes, arrays and enumerations of each of the first six batches add up to 100, as in
    // 10 + 42 + 48, and those of the seventh to 48. A type added to the table changes these
    // figures and kWhole too.
    const std::array<Fig, 7> want{Fig{10, 42, 48, 0}, {97, 3, 0, 16},  {100, 0, 0, 22}, {56, 2, 42, 9},
                                  {74, 25, 1, 30},    {88, 12, 0, 33}, {43, 5, 0, 7}};
    for (std::size_t b = 0; b < 7; ++b) EXPECT_EQ(got[b], want[b]) << "batch " << b + 1;
}

TEST_F(WSCargasRegistration, LookUpsByNamespaceAndXmlName) {
    struct Case {
        std::string ns, xml, found, ext;
    };
    // The same XML name stands for different types in different namespaces: "Pedido" leads to
    // Pedido5, Pedido6, Pedido7 or Pedido8. The last column is the XML name where it differs from
    // the registered one, and is empty where both agree, as for the first ArrayOfPedido.
    const Case cases[] = {
        {"VEV.WebService", "RetornoOfint", "RetornoOfint2", "RetornoOfint"},  // never the element class
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", "Veiculo4", "Veiculo"},
        {"Dominio.ObjetosDeValor.WebService.Rest", "Veiculo", "Veiculo3", "Veiculo"},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Pedido", "Pedido7", "Pedido"},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "Pedido", "Pedido6", "Pedido"},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "Pedido", "Pedido8", "Pedido"},
        {"Dominio.ObjetosDeValor.WebService.Rest.Unilever", "Pedido", "Pedido5", "Pedido"},
        {"Dominio.Enumeradores", "UnidadeMedida", "UnidadeMedida2", "UnidadeMedida"},  // enumeration
        {"Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", "UnidadeMedida3", "UnidadeMedida"},
        {"Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido", "ArrayOfPedido", ""},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "ArrayOfPedido", "ArrayOfPedido3",
         "ArrayOfPedido"},
        {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "ArrayOfPedido", "ArrayOfPedido4",
         "ArrayOfPedido"},
        {"Dominio.ObjetosDeValor.WebService.Rest.Unilever", "ArrayOfPedido", "ArrayOfPedido2",
         "ArrayOfPedido"},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", "Protocolos4", "Protocolos"},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "Protocolos", "Protocolos3", "Protocolos"},
    };
    for (const auto& c : cases) {
        auto e = soap::RemClassRegistry().URIToEntry(DC + c.ns, c.xml);
        // Ends the test on a missing entry, since the next two lines dereference it.
        ASSERT_TRUE(e) << c.ns << " " << c.xml;
        EXPECT_EQ(e->Name, c.found) << c.ns << " " << c.xml;
        EXPECT_EQ(e->ExtName, c.ext) << c.ns << " " << c.xml;
    }
    EXPECT_TRUE(soap::RemClassRegistry().URIToEntry(DC + "Dominio.Enumeradores", "UnidadeMedida")->Enum);
    // The look-up from the descriptor's side: Veiculo2 carries the external name "Veiculo", while
    // Veiculo needs none because its own name is already the XML name.
    EXPECT_EQ(soap::RemClassRegistry().ClassEntry(ws::Veiculo2_Desc)->ExtName, "Veiculo");
    EXPECT_EQ(soap::RemClassRegistry().ClassEntry(ws::Veiculo_Desc)->ExtName, "");
    // Item names belong to a member of a class, so both the descriptor and the member name are
    // needed to ask for one.
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(ws::CTe4_Desc, "ProtocolosDePedidos"), "int");
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(ws::Cliente2_Desc, "Cidades"), "anyType");
    EXPECT_EQ(soap::RemClassRegistry().ArrayItemName(ws::CargaIntegracao2_Desc, "DiasRestricaoEntrega"),
              "DiaSemana");
}

TEST_F(WSCargasRegistration, InterfaceIdentityAndOperationsInDeclarationOrder) {
    const auto& i = Intf();
    EXPECT_EQ(i.Name, "ICargas");
    EXPECT_EQ(i.Namespace, "http://tempuri.org/");
    EXPECT_EQ(i.Encoding, "utf-8");
    EXPECT_EQ(i.InvokeOptions, soap::ioDocument);
    EXPECT_EQ(i.SOAPAction("FecharCarga"), "http://tempuri.org/ICargas/FecharCarga");
    EXPECT_EQ(i.SOAPAction("BuscaTiposDeOperacao"), "http://tempuri.org/ICargas/BuscaTiposDeOperacao");
    // Guards the fixed index 47 below, which is the 48th operation in declaration order.
    ASSERT_EQ(i.Methods.size(), 101u);
    EXPECT_EQ(i.Methods.front().Name, "GerarEncaixeRetira");
    EXPECT_EQ(i.Methods[47].Name, "FecharCarga");
    EXPECT_EQ(i.Methods.back().Name, "AtualizarPrevisaoEntrega");
    for (const auto& m : i.Methods) {
        EXPECT_EQ(m.ReturnName(), m.Name + "Result");
        EXPECT_EQ(m.Flags, soap::mfOptional | soap::mfNillable) << m.Name;
        ASSERT_FALSE(m.Params.empty()) << m.Name;
        const auto& result = m.Params.back();  // the result's registration comes last
        EXPECT_EQ(result.Name, m.Name + "Result");
        EXPECT_EQ(result.Namespace(), DC + "VEV.WebService") << m.Name;
        EXPECT_EQ(result.Flags, soap::mfNillable) << m.Name;
    }
}

TEST_F(WSCargasRegistration, ParameterInformationByTheRuleAndItsExceptions) {
    struct Case {
        const char* op;
        std::vector<std::string> params;  // registered, in order, the result left out
    };
    // An operation can register fewer parameters than it takes. The two FaixaTemperatura
    // operations show that the rule has exceptions: one lists its texts alone, the other
    // faixaInicial and faixaFinal as well.
    const Case counts[] = {
        {"InformarSeparacaoMercadoria", {}},  // two Integers and a Boolean: nothing
        {"AverbarCarga", {"numeroBooking", "numeroOrgemServico", "forma"}},  // the decimal: nothing
        {"CriarFaixaTemperatura", {"codigoIntegracao", "descricao"}},
        {"AtualizarFaixaTemperatura", {"codigoIntegracao", "descricao", "faixaInicial", "faixaFinal"}},
        {"BuscarCargasPorTransportador", {}},
        {"BuscarCargasPorTransportadorV2", {"naoRetornarCargasComplementares"}},
        {"BuscarCargasPendentesIntegracao", {"codigoIntegracaoTipoOperacao", "codigoIntegracaoFilial"}},
        {"EncerrarCarga", {"ObservacaoEncerramento"}},
    };
    for (const auto& c : counts) {
        const auto* m = Intf().Method(c.op);
        ASSERT_TRUE(m) << c.op;
        std::vector<std::string> names;
        // Stops one short of the end to leave the result out. Writing p + 1 < size() instead of p
        // < size() - 1 keeps an empty list from wrapping around to a huge unsigned bound.
        for (std::size_t p = 0; p + 1 < m->Params.size(); ++p) names.push_back(m->Params[p].Name);
        EXPECT_EQ(names, c.params) << c.op;
    }
    struct Info {
        const char *op, *param;
        std::string ns, item;
        int flags;
    };
    const std::string arrays = soap::kSerializationArraysNs;
    // An empty namespace or item name means that the registration gives none. The enumeration
    // "forma" has flags 0, while the other parameters here are nillable.
    const Info infos[] = {
        {"AverbarCarga", "forma", DC + "Dominio.Enumeradores", "", 0},
        {"AtualizarFaixaTemperatura", "faixaInicial", "", "", soap::mfNillable},
        {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", "", "", soap::mfNillable},
        {"GerarCarregamento", "carregamento", DC + "Dominio.ObjetosDeValor.Embarcador.Carga", "",
         soap::mfNillable},
        {"GerarEncaixeRetira", "carregamentoIntegracao",
         DC + "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", "", soap::mfNillable},
        {"AgruparCargas", "ProtocoloCargas", arrays, "int", soap::mfNillable},
        {"AtualizarPLPeObejtoPostalCorreios", "postagensCorreios",
         DC + "Dominio.ObjetosDeValor.WebService.Carga", "PostagemCorreios", soap::mfNillable},
        {"BuscarDocumentacao", "protocolo", DC + "Dominio.ObjetosDeValor.Embarcador.Documentos", "",
         soap::mfNillable},
        {"ConfirmarFrete", "protocolo", DC + "Dominio.ObjetosDeValor.WebService.Carga", "", soap::mfNillable},
        {"IniciarViagem", "nomeEmpurrador", "", "", soap::mfNillable},
    };
    for (const auto& c : infos) {
        const auto* m = Intf().Method(c.op);
        ASSERT_TRUE(m) << c.op;
        const auto* p = m->Param(c.param);
        ASSERT_TRUE(p) << c.op << "." << c.param;
        EXPECT_EQ(p->Namespace(), c.ns) << c.op << "." << c.param;
        EXPECT_EQ(p->ArrayItemName(), c.item) << c.op << "." << c.param;
        EXPECT_EQ(p->Flags, c.flags) << c.op << "." << c.param;
    }
}

// Uses no fixture, so it makes and undoes its own registrations. The closing check for 0 holds
// only if whatever ran before it in the process also paired each Register with a Close.
TEST(WSCargasUnit, WithdrawnAndRegisteredAgainGivesTheSameCensus) {
    ws::Register();
    const Census first = Take(ws::kUnitName);
    EXPECT_EQ(first, kWhole);
    soap::WithdrawUnit(ws::kUnitName);
    ws::Close();
    EXPECT_EQ(Take(ws::kUnitName), Census{});
    // Registers anew because the count was given back first; a Register on top of an open one adds
    // nothing.
    ws::Register();
    EXPECT_EQ(Take(ws::kUnitName), first);
    soap::WithdrawUnit(ws::kUnitName);
    ws::Close();
    EXPECT_EQ(ws::StartCount(), 0);
}

}  // namespace
