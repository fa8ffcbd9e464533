#include "soap/Descriptors.h"

#include <gtest/gtest.h>

#include "ExampleUnit.h"

namespace {

using W = soap::TypeWord;

TEST(Descriptors, ExampleUnitIsSoundAndKeepsDeclaredOrder) {
    EXPECT_EQ(soap::CheckUnit(exemplo::Unit), std::vector<std::string>{});
    // Element classes point at their member-carrying class and answer its XML identity.
    EXPECT_EQ(exemplo::Veiculo2.MemberClass(), &exemplo::Veiculo4);
    EXPECT_STREQ(exemplo::Veiculo2.TypeName(), "Veiculo");
    EXPECT_STREQ(exemplo::Veiculo4.TypeName(), "Veiculo");
    // The booking-like type keeps its own order, not the sorted one.
    EXPECT_STREQ(exemplo::Reserva2.Members[0].Name, "Numero");
    EXPECT_STREQ(exemplo::Reserva2.Members[1].Name, "Data");
    EXPECT_STREQ(exemplo::TipoConta.Values[1], "Poupança");
    EXPECT_STREQ(exemplo::Resposta2.Members[1].ElementName(), "Veiculo");
}

TEST(Descriptors, CheckUnitNamesEachFault) {
    static const soap::MemberDesc bad_members[] = {
        {"Objeto", nullptr, {W::Class}, soap::mfOptional},                          // no class
        {"Lista", nullptr, {W::Array, nullptr, nullptr, &exemplo::ArrayOfint}, 1},  // no item element
        {"Texto", nullptr, {W::String}, soap::mfUnbounded},                         // unbounded text
        {"Bits", nullptr, {W::Integer}, 16},                                        // unknown flag
        {"Elemento", nullptr, {W::Class, &exemplo::Pessoa}, 1},                     // element class
        {"Enum", nullptr, {W::Enumeration}, 1},                                     // no enumeration
    };
    static const soap::ClassDesc bad{"Ruim2", "Ruim", "ns", nullptr, false, bad_members, 6};
    static const soap::ClassDesc orphan{"Ruim", nullptr, "ns", nullptr, true};
    static const soap::ArrayDesc nested{
        "ArrayOfArray", nullptr, "ns", {W::Array, nullptr, nullptr, &exemplo::ArrayOfint}, "x"};
    static const soap::EnumDesc empty{"Vazio", nullptr, "ns", nullptr, 0};
    static const soap::ClassDesc* classes[] = {&bad, &orphan};
    static const soap::ArrayDesc* arrays[] = {&nested};
    static const soap::EnumDesc* enums[] = {&empty};
    soap::UnitDesc unit{"Ruim", classes, 2, arrays, 1, enums, 1};
    EXPECT_EQ(soap::CheckUnit(unit), (std::vector<std::string>{
                                         "Vazio: no values",
                                         "ArrayOfArray: an array of arrays",
                                         "Ruim2.Objeto: complex type without its class",
                                         "Ruim2.Lista: array member without item element",
                                         "Ruim2.Texto: unbounded but not an array",
                                         "Ruim2.Bits: unknown flag bits",
                                         "Ruim2.Elemento: refers to the element class Pessoa",
                                         "Ruim2.Enum: enumeration without its descriptor",
                                         "Ruim: element class without its member-carrying class",
                                     }));
}

}  // namespace
