#include "soap/Remotable.h"

#include <gtest/gtest.h>

#include "ExampleUnit.h"

namespace {

using soap::TRemotable;
using soap::Value;
using soap::ValueList;

// Records each instance freed, as "Class" or "Class:Nome" where the instance has a Nome.
std::vector<std::string> freed;
void Record(const TRemotable& r) {
    std::string entry = r.ClassName();
    int nome = r.IndexOf("Nome");
    if (nome >= 0) entry += ":" + std::get<soap::TText>(r.At(nome)).Str();
    freed.push_back(entry);
}

struct DestroyLog : ::testing::Test {
    void SetUp() override {
        freed.clear();
        TRemotable::SetDestroyHook(&Record);
    }
    void TearDown() override { TRemotable::SetDestroyHook(nullptr); }
};

TOwned<TRemotable> Named(const soap::ClassDesc& cls, const char* nome) {
    auto r = TRemotable::Create(cls);
    r->Set("Nome", String(nome));
    return r;
}

TEST(Remotable, NewInstanceHoldsZeroesAndNoFlags) {
    auto v = TRemotable::Create(exemplo::Veiculo2);  // the element class: the same members
    EXPECT_EQ(v->ClassName(), "Veiculo2");
    EXPECT_TRUE(v->InheritsFrom("Veiculo4"));
    EXPECT_TRUE(v->InheritsFrom("TRemotable"));
    EXPECT_EQ(v->MemberCount(), exemplo::Veiculo4.MemberCount);
    for (std::size_t i = 0; i < v->MemberCount(); ++i) EXPECT_FALSE(v->IsSpecified(i)) << v->Member(i).Name;
    EXPECT_EQ(v->Get<Integer>("AnoFabricacao"), 0);
    EXPECT_TRUE(v->Get<soap::TXSDecimal>("CapacidadeMaxima").IsNil());
    EXPECT_TRUE(v->List("Reboques").empty());
}

TEST(Remotable, RequiredMembersCountAsSpecifiedAlways) {
    auto r = TRemotable::Create(exemplo::Reserva2);
    EXPECT_TRUE(r->IsSpecified("Numero"));
    EXPECT_TRUE(r->IsSpecified("Cliente"));
    EXPECT_FALSE(r->IsSpecified("Observacao"));
}

TEST(Remotable, SettingAnyValueSetsTheFlag) {
    // Zero, false, empty text, nil object, empty list and nil decimal all count as set.
    auto v = TRemotable::Create(exemplo::Veiculo4);
    v->Set("AnoFabricacao", Integer{0});
    v->Set("Ativo", false);
    v->Set("Placa", String());
    v->SetList("Anexos", {});
    v->Set("CapacidadeMaxima", soap::TXSDecimal());
    for (const char* name : {"AnoFabricacao", "Ativo", "Placa", "Anexos", "CapacidadeMaxima"})
        EXPECT_TRUE(v->IsSpecified(name)) << name;
    EXPECT_FALSE(v->IsSpecified("Peso"));
    auto carga = TRemotable::Create(exemplo::Carga2);
    carga->SetObject("Veiculo", nullptr);
    EXPECT_TRUE(carga->IsSpecified("Veiculo"));
}

TEST(Remotable, ExtendedClassHasBaseMembersFirst) {
    auto m = TRemotable::Create(exemplo::Motorista3);
    ASSERT_EQ(m->MemberCount(), 7u);
    EXPECT_STREQ(m->Member(0).Name, "CPF");
    EXPECT_STREQ(m->Member(5).Name, "CNH");
    EXPECT_EQ(m->Layout().DeclaredBy[0], &exemplo::Pessoa2);
    EXPECT_EQ(m->Layout().DeclaredBy[5], &exemplo::Motorista3);
    EXPECT_TRUE(m->IsA(exemplo::Pessoa2));
    // A driver fits where a person is asked for; a vehicle does not.
    auto carga = TRemotable::Create(exemplo::Carga2);
    carga->SetObject("Remetente", std::move(m));
    EXPECT_THROW(carga->SetObject("Destinatario", TRemotable::Create(exemplo::Veiculo4)),
                 soap::ESOAPDomConvertError);
}

TEST(Remotable, WrongUseIsRefused) {
    auto v = TRemotable::Create(exemplo::Veiculo4);
    EXPECT_THROW(v->Set("Nenhum", Integer{1}), soap::ESOAPDomConvertError);
    EXPECT_THROW(v->Set("AnoFabricacao", String("1")), soap::ESOAPDomConvertError);
    EXPECT_THROW(v->Set("Situacao", soap::TEnumValue{2}), soap::ESOAPDomConvertError);  // two values
    EXPECT_THROW(v->SetList("Codigos", soap::MakeList(String("1"))), soap::ESOAPDomConvertError);
    EXPECT_THROW(v->Get<String>("AnoFabricacao"), soap::ESOAPDomConvertError);
    EXPECT_FALSE(v->IsSpecified("AnoFabricacao"));
}

TEST(Remotable, DecimalAndDateTimeKeepTheirText) {
    EXPECT_EQ(soap::TXSDecimal(" 1.50 ").DecimalString(), "1.50");
    EXPECT_EQ(soap::TXSDecimal("-0.000000000000000000001").DecimalString(), "-0.000000000000000000001");
    EXPECT_EQ(soap::TXSDateTime("2024-03-05T10:20:30.125-03:00").NativeToXS(),
              "2024-03-05T10:20:30.125-03:00");
    for (const char* bad : {"", "1e5", "1.2.3", "+", ".", "1,5", "NaN"})
        EXPECT_FALSE(soap::TXSDecimal::IsValid(bad)) << bad;
    for (const char* bad : {"2024-03-05", "2024-13-01T00:00:00", "24-03-05T00:00:00", "2024-03-05T10:20",
                            "2024-03-05T10:20:30+3", "2024-03-05 10:20:30"})
        EXPECT_FALSE(soap::TXSDateTime::IsValid(bad)) << bad;
    EXPECT_TRUE(soap::TXSDateTime::IsValid("0001-01-01T00:00:00"));
    EXPECT_TRUE(soap::TXSDateTime::IsValid("2024-03-05T10:20:30Z"));
}

// A date and time of the calendar only: month lengths, leap years, the end of a day, no second 60
// (xsd:dateTime has no leap second), a zone within 14 hours; refused as its text is read or made.
TEST(Remotable, ADateTimeIsOneOfTheCalendar) {
    for (const char* bad : {"2024-02-30T00:00:00",       "2023-02-29T00:00:00",      "1900-02-29T12:00:00",
                            "2024-04-31T00:00:00",       "2024-06-31T00:00:00",      "2024-09-31T00:00:00",
                            "2024-11-31T00:00:00",       "2024-01-32T00:00:00",      "2024-03-05T24:30:00",
                            "2024-03-05T24:00:01",       "2024-03-05T24:00:00.5",    "2024-03-05T25:00:00",
                            "2024-03-05T10:20:60",       "2024-03-05T10:20:60.5",    "2024-03-05T23:59:60Z",
                            "2024-03-05T10:60:00",       "0000-01-01T00:00:00",      "02024-01-01T00:00:00",
                            "2024-03-05T10:20:30+14:30", "2024-03-05T10:20:30+15:00"}) {
        EXPECT_FALSE(soap::TXSDateTime::IsValid(bad)) << bad;
        EXPECT_THROW(soap::TXSDateTime{bad}, soap::ESOAPDomConvertError) << bad;
    }
    for (const char* good : {"2024-02-29T00:00:00", "2000-02-29T23:59:59.999", "1600-02-29T00:00:00",
                             "2024-03-05T24:00:00", "2024-03-05T24:00:00.000Z", "2023-12-31T23:59:59+14:00",
                             "12024-04-30T00:00:00", "-0001-02-29T00:00:00", "2024-03-05T10:20:30-12:59"})
        EXPECT_TRUE(soap::TXSDateTime::IsValid(good)) << good;
}

TEST_F(DestroyLog, FreeingFollowsListsThenObjectsInDeclaredOrder) {
    // Two drivers, two persons (one holding bank data) and a decimal.
    auto carga = TRemotable::Create(exemplo::Carga2);
    ValueList drivers;
    drivers.emplace_back(Named(exemplo::Motorista3, "M1"));
    drivers.emplace_back(Named(exemplo::Motorista3, "M2"));
    carga->SetList("Motoristas", std::move(drivers));
    auto remetente = Named(exemplo::Pessoa2, "P1");
    remetente->SetObject("DadosBancarios", TRemotable::Create(exemplo::DadosBancarios2));
    carga->SetObject("Remetente", std::move(remetente));
    carga->SetObject("Destinatario", Named(exemplo::Pessoa2, "P2"));
    carga->Set("PesoBruto", soap::TXSDecimal("10.5"));
    carga->SetList("Lacres", soap::MakeList(String("L1"), String("L2"), String("L3")));
    carga.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"Carga2", "Motorista3:M1", "Motorista3:M2", "Pessoa2:P2",
                                               "Pessoa2:P1", "DadosBancarios2"}));
}

TEST_F(DestroyLog, DerivedPartIsFreedBeforeTheBasePart) {
    auto m = TRemotable::Create(exemplo::Motorista3);
    m->SetObject("DadosBancarios", TRemotable::Create(exemplo::DadosBancarios2));  // base part
    m.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"Motorista3:", "DadosBancarios2"}));
}

TEST_F(DestroyLog, ASetterHandsTheReplacedObjectBack) {
    auto carga = TRemotable::Create(exemplo::Carga2);
    EXPECT_EQ(carga->SetObject("Remetente", Named(exemplo::Pessoa2, "first")), nullptr);
    TOwned<TRemotable> first = carga->SetObject("Remetente", Named(exemplo::Pessoa2, "second"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Get<String>("Nome"), "first");
    carga.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"Carga2", "Pessoa2:second"}));
    first.reset();
    EXPECT_EQ(freed.back(), "Pessoa2:first");
    // A replaced list comes back with its objects.
    auto c2 = TRemotable::Create(exemplo::Carga2);
    ValueList one;
    one.emplace_back(Named(exemplo::Motorista3, "M1"));
    c2->SetList("Motoristas", std::move(one));
    ValueList back = c2->SetList("Motoristas", {});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(std::get<TOwned<TRemotable>>(back[0])->Get<String>("Nome"), "M1");
    freed.clear();
    c2.reset();
    EXPECT_EQ(freed, (std::vector<std::string>{"Carga2"}));
}

}  // namespace
