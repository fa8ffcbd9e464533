// The load-and-order contract unit WSCargas as built: its tables hold the contract's figures, keep
// the tables' member order (never sorted), and every reference stays inside the unit.
#include "contracts/freight/WSCargas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "soap/Remotable.h"

namespace {

namespace ws = contracts::wscargas;
using W = soap::TypeWord;

// Lists the names from the descriptor's own table, in table order and without looking at a base.
// For an element class, pass its member-carrying class instead.
std::vector<std::string> MemberNames(const soap::ClassDesc& c) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < c.MemberCount; ++i) names.push_back(c.Members[i].Name);
    return names;
}

// Searches linearly and compares letter case, returning null when no member has that name. Several
// tests dereference the result directly, so they rely on the member being in the table.
const soap::MemberDesc* FindMember(const soap::ClassDesc& c, const char* name) {
    for (std::uint32_t i = 0; i < c.MemberCount; ++i)
        if (std::strcmp(c.Members[i].Name, name) == 0) return &c.Members[i];
    return nullptr;
}

// Walks the unit once and sorts its classes into two kinds: member-carrying classes, which hold
// the members, and element classes, which extend the one listed just before them. The totals then
// pin the size of the contract.
TEST(WSCargas, TablesHoldTheContractsFigures) {
    const soap::UnitDesc& unit = ws::Unit();
    EXPECT_STREQ(unit.Name, "WSCargas");
    EXPECT_EQ(soap::CheckUnit(unit), std::vector<std::string>{});
    // Fatal on a mismatch, as the remaining figures would only repeat it: 468 classes are 234
    // member-carrying ones and as many element classes.
    ASSERT_EQ(unit.ClassCount, 468u);
    EXPECT_EQ(unit.ArrayCount, 89u);
    ASSERT_EQ(unit.EnumCount, 91u);

    int member_classes = 0, form_b = 0, members = 0, lists = 0;
    std::set<std::pair<std::string, std::string>> identities;
    for (std::uint32_t i = 0; i < unit.ClassCount; ++i) {
        const soap::ClassDesc* c = unit.Classes[i];
        if (c->ElementClass) {
            // Each element class follows its member-carrying class and shares its XML identity.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(c->Base, unit.Classes[i - 1]) << c->Name;
            EXPECT_STREQ(c->TypeName(), c->Base->TypeName()) << c->Name;
            EXPECT_STREQ(c->Namespace, c->Base->Namespace) << c->Name;
            // Counts element classes that could not have their plain XML name, such as Veiculo2,
            // whose XML name is Veiculo.
            if (std::strcmp(c->Name, c->TypeName()) != 0) ++form_b;
            continue;
        }
        ++member_classes;
        EXPECT_EQ(c->Base, nullptr) << c->Name;
        // A member-carrying class bears a digit, as CargaCancelamento4 does, and so never has the
        // same name in the code as in the XML.
        EXPECT_STRNE(c->Name, c->TypeName()) << c->Name;
        // The set refuses a pair of namespace and name it already holds, so two member-carrying
        // classes with one XML identity fail here. Element classes share their base's identity on
        // purpose and have left the loop body before this point.
        EXPECT_TRUE(identities.emplace(c->Namespace, c->TypeName()).second) << c->Name;
        members += static_cast<int>(c->MemberCount);
        for (std::uint32_t m = 0; m < c->MemberCount; ++m)
            if (c->Members[m].Type.Word == W::Array) ++lists;
    }
    EXPECT_EQ(member_classes, 234);
    EXPECT_EQ(form_b, 19);
    EXPECT_EQ(members, 2203);
    EXPECT_EQ(lists, 117);

    int values = 0;
    // Adds up the values of the 91 enumerations, so a value dropped from one of them changes the
    // sum even where no test looks at that enumeration.
    for (std::uint32_t i = 0; i < unit.EnumCount; ++i) values += static_cast<int>(unit.Enums[i]->ValueCount);
    EXPECT_EQ(values, 676);
}

// Counts the members of the contract's large load record by kind: lists of objects, single objects
// and decimals. The totals catch a member whose type has changed while its name and place stayed
// the same.
TEST(WSCargas, LoadIntegrationRecordOwnsWhatTheContractSays) {
    const soap::ClassDesc& record = ws::CargaIntegracao2_Desc;
    ASSERT_EQ(record.MemberCount, 269u);
    int object_lists = 0, objects = 0, decimals = 0;
    for (std::uint32_t i = 0; i < record.MemberCount; ++i) {
        const soap::MemberDesc& m = record.Members[i];
        EXPECT_TRUE(m.Optional()) << m.Name;
        // The word is tested first, because the array descriptor may be followed only when the
        // member really is a list.
        if (m.Type.Word == W::Array && m.Type.Array->Item.Word == W::Class) ++object_lists;
        if (m.Type.Word == W::Class) ++objects;
        if (m.Type.Word == W::Decimal) ++decimals;
    }
    EXPECT_EQ(object_lists, 7);
    EXPECT_EQ(objects, 61);
    EXPECT_EQ(decimals, 24);
    EXPECT_STREQ(record.Members[0].Name, "AcondicionamentoCarga");
    // Index 268 is the last of the 269 members. Together with the first name it shows that the
    // table was not shifted or cut at either end.
    EXPECT_STREQ(record.Members[268].Name, "ZonaTransporte");
    EXPECT_EQ(FindMember(record, "ProtocoloCotacao")->Type.Word, W::Int64);
    // Dates of the record are texts; the only list of an enumeration is the days of the week.
    EXPECT_EQ(FindMember(record, "DataAgendamento")->Type.Word, W::String);
    const soap::MemberDesc* days = FindMember(record, "DiasRestricaoEntrega");
    // Fatal if the member is no list, since the checks after it read its array type.
    ASSERT_EQ(days->Type.Word, W::Array);
    EXPECT_EQ(days->Type.Array, &ws::ArrayOfDiaSemana_Array);
    EXPECT_EQ(ws::ArrayOfDiaSemana_Array.Item.Enum, &ws::DiaSemana_Enum);
    EXPECT_STREQ(days->ItemName, "DiaSemana");
    EXPECT_STREQ(ws::ArrayOfDiaSemana_Array.Namespace,
                 TORVA_SOAP_DC_NS "Dominio.ObjetosDeValor.Embarcador.Enumeradores");
}

TEST(WSCargas, MembersKeepTheTablesOrder) {
    // The tables are binding even where they break the ordinal rule of the names.
    EXPECT_EQ(
        MemberNames(ws::CargaCancelamento4_Desc),
        (std::vector<std::string>{"DataCancelamento", "MotivoCancelamento", "MotivoRejeicaoCancelamento",
                                  "SituacaoCancelamento", "UsuarioERP", "UsuarioDudozedevared"}));
    // Upper-case letters before lower-case ones.
    EXPECT_EQ(
        MemberNames(ws::Protocolos4_Desc),
        (std::vector<std::string>{"Destinatario", "ParametroIdentificacaoCliente", "RastreamentoPedido",
                                  "Remetente", "protocoloIntegracaoCarga", "protocoloIntegracaoPedido"}));
    // A booking type keeps its own order and its spellings; its members are required.
    const soap::ClassDesc& routing = ws::BookingPortageRoutingInformation2_Desc;
    EXPECT_EQ(MemberNames(routing),
              (std::vector<std::string>{"RoutingCode", "VoyageNo", "VesselName", "PortOfoadingLocation",
                                        "PortOfLoading", "PortOfDischargLocation", "PortOfDischarge"}));
    // Two kinds of required member: RoutingCode must be present with a value, while VesselName,
    // nillable but not optional, must be present and may be nil.
    EXPECT_EQ(routing.Members[0].Flags, soap::mfRequired);
    EXPECT_EQ(routing.Members[2].Flags, soap::mfNillable);
    // Index 4 is PortOfLoading, which is a date-time in the table although its name suggests a
    // place. The name is no guide to the type in this contract.
    EXPECT_EQ(routing.Members[4].Type.Word, W::DateTime);
    EXPECT_EQ(FindMember(ws::BookingPortageFreight2_Desc, "VoyageNo")->Type.Word, W::String);
}

// An XML name alone does not identify a type in this unit. The test takes names that several types
// share and checks that the namespace tells them apart, and that each member points to the
// intended one.
TEST(WSCargas, NamesThatRepeatAreToldApartByNamespace) {
    // One XML name, two types: an enumeration and a class.
    EXPECT_STREQ(ws::UnidadeMedida2_Enum.TypeName(), "UnidadeMedida");
    EXPECT_STREQ(ws::UnidadeMedida2_Enum.Namespace, TORVA_SOAP_DC_NS "Dominio.Enumeradores");
    EXPECT_STREQ(ws::UnidadeMedida3_Desc.TypeName(), "UnidadeMedida");
    EXPECT_STREQ(ws::UnidadeMedida3_Desc.Namespace, TORVA_SOAP_DC_NS "Dominio.ObjetosDeValor.Embarcador.CTe");
    // Form B: the element class carries a digit and is registered under the XML name.
    EXPECT_EQ(ws::Veiculo2_Desc.MemberClass(), &ws::Veiculo4_Desc);
    EXPECT_STREQ(ws::Veiculo2_Desc.TypeName(), "Veiculo");
    EXPECT_EQ(ws::Pedido2_Desc.MemberClass(), &ws::Pedido6_Desc);
    // Four list types named ArrayOfPedido, each in its element's namespace.
    const soap::MemberDesc* pedidos = FindMember(ws::Carga4_Desc, "Pedidos");
    ASSERT_NE(pedidos, nullptr);
    EXPECT_STREQ(pedidos->Type.Array->Name, "ArrayOfPedido");
    EXPECT_EQ(pedidos->Type.Array->Item.Class, &ws::Pedido7_Desc);
    EXPECT_STREQ(pedidos->Type.Array->Namespace, TORVA_SOAP_DC_NS "Dominio.ObjetosDeValor.WebService.Carga");
    // The three further lists share the XML name with the first but not its namespace. Pointing
    // the member Pedidos at one of them would keep the name on the wire and change the item type.
    for (const soap::ArrayDesc* a :
         {&ws::ArrayOfPedido2_Array, &ws::ArrayOfPedido3_Array, &ws::ArrayOfPedido4_Array}) {
        EXPECT_STREQ(a->TypeName(), "ArrayOfPedido") << a->Name;
        EXPECT_STRNE(a->Namespace, pedidos->Type.Array->Namespace) << a->Name;
    }
    EXPECT_EQ(ws::ArrayOfPedido3_Array.Item.Class, &ws::Pedido6_Desc);
    // Lists of plain values lie in the serialization-arrays namespace.
    const soap::MemberDesc* protocolos = FindMember(ws::CTe4_Desc, "ProtocolosDePedidos");
    ASSERT_NE(protocolos, nullptr);
    // For a list of plain values the item name is that of the XML type: an integer list repeats
    // int, and the variant list below repeats anyType.
    EXPECT_EQ(protocolos->Type.Array->Item.Word, W::Integer);
    EXPECT_STREQ(protocolos->Type.Array->Namespace, TORVA_SOAP_ARRAYS_NS);
    EXPECT_STREQ(protocolos->ItemName, "int");
    const soap::MemberDesc* cidades = FindMember(ws::Cliente2_Desc, "Cidades");
    ASSERT_NE(cidades, nullptr);
    EXPECT_EQ(cidades->Type.Array->Item.Word, W::Variant);
    EXPECT_STREQ(cidades->ItemName, "anyType");
}

TEST(WSCargas, EnumerationsKeepTheirWireNames) {
    // The literal is cut in two because a hexadecimal escape takes in as many hex digits as follow
    // it: without the break, the letter a after \xa7 would become part of the escape. The two
    // bytes are the UTF-8 form of the c with cedilla.
    EXPECT_STREQ(ws::TipoContaBanco_Enum.Values[2],
                 "Poupan\xc3\xa7"
                 "a");
    // Fatal on a mismatch, because the next check reads the value at index 50.
    ASSERT_EQ(ws::TipoEmbarcacao_Enum.ValueCount, 56u);
    EXPECT_STREQ(ws::TipoEmbarcacao_Enum.Values[50],
                 "Lan\xc3\xa7"
                 "amentoDeLinhas");
    EXPECT_EQ(ws::TipoIntegracao_Enum.ValueCount, 117u);
    EXPECT_STREQ(ws::TipoComponenteFrete_Enum.Values[0], "TODOS");
    EXPECT_STREQ(ws::ParametroRateioFormula_Enum.Values[0], "todos");
    EXPECT_STREQ(ws::TipoCalculoCargaFracionada_Enum.Values[2], "MetroCubito");
}

// Collects the addresses of the unit's own descriptors and then follows each array item and class
// member, so a table that points to a descriptor of some other contract is caught.
TEST(WSCargas, EveryReferenceStaysInTheUnit) {
    const soap::UnitDesc& unit = ws::Unit();
    std::set<const void*> own;
    for (std::uint32_t i = 0; i < unit.ClassCount; ++i) own.insert(unit.Classes[i]);
    for (std::uint32_t i = 0; i < unit.ArrayCount; ++i) own.insert(unit.Arrays[i]);
    for (std::uint32_t i = 0; i < unit.EnumCount; ++i) own.insert(unit.Enums[i]);
    // A type reference has three descriptor pointers, and those it does not use are null and pass.
    // A plain type such as a string therefore has nothing to check; the text where names the place
    // in a failure.
    auto check = [&](const soap::TypeRef& t, const std::string& where) {
        for (const void* ref : {static_cast<const void*>(t.Class), static_cast<const void*>(t.Enum),
                                static_cast<const void*>(t.Array)})
            EXPECT_TRUE(!ref || own.count(ref)) << where;
    };
    for (std::uint32_t i = 0; i < unit.ArrayCount; ++i) check(unit.Arrays[i]->Item, unit.Arrays[i]->Name);
    for (std::uint32_t i = 0; i < unit.ClassCount; ++i) {
        const soap::ClassDesc* c = unit.Classes[i];
        for (std::uint32_t m = 0; m < c->MemberCount; ++m)
            check(c->Members[m].Type, std::string(c->Name) + "." + c->Members[m].Name);
    }
}

// Creates each class, element classes included, and frees it at the end of its round, which runs
// creation and destruction over all 468 descriptors.
TEST(WSCargas, EveryClassCanBeCreatedEmptyAndFreed) {
    const soap::UnitDesc& unit = ws::Unit();
    for (std::uint32_t i = 0; i < unit.ClassCount; ++i) {
        const soap::ClassDesc& cls = *unit.Classes[i];
        TOwned<soap::TRemotable> r = soap::TRemotable::Create(cls);
        EXPECT_EQ(r->ClassName(), cls.Name);
        // An element class has its members in the class it extends, so the instance is compared
        // with the member-carrying class, while the name checked above remains the element class's
        // own.
        const soap::ClassDesc& members = *cls.MemberClass();
        // Fatal on a mismatch, because the loop uses one index for the instance and for the
        // descriptor's table.
        ASSERT_EQ(r->MemberCount(), members.MemberCount) << cls.Name;
        for (std::size_t m = 0; m < r->MemberCount(); ++m) {
            // Every member holds the zero of its type; only required members count as present.
            EXPECT_EQ(r->At(m).Word(), members.Members[m].Type.Word)
                << cls.Name << "." << members.Members[m].Name;
            EXPECT_EQ(r->IsSpecified(m), !members.Members[m].Optional())
                << cls.Name << "." << members.Members[m].Name;
        }
    }
}

}  // namespace
