#include "soap/Registry.h"

#include <gtest/gtest.h>

#include <thread>

#include "ExampleUnit.h"
#include "soap/Remotable.h"

namespace {

// A second unit declaring its own copy of `Pessoa` (same namespace and XML name, classes of its own).
namespace outra {
constinit const soap::MemberDesc Pessoa3_Members[] = {{"Nome", nullptr, {soap::TypeWord::String}, 1}};
constinit const soap::ClassDesc Pessoa3{
    "Pessoa3", "Pessoa", TORVA_SOAP_DC_NS "Exemplo.Pessoas", nullptr, false, Pessoa3_Members, 1};
constinit const soap::ClassDesc Pessoa{"Pessoa", nullptr, TORVA_SOAP_DC_NS "Exemplo.Pessoas", &Pessoa3, true};
}  // namespace outra

constexpr soap::InterfaceDesc ICargas{"ICargas", "{0E6C6B5B-6E1F-4E35-9D7B-5B1B5E9C1A01}"};
const String kPessoas = TORVA_SOAP_DC_NS "Exemplo.Pessoas";

// The two units' registration routines, as a contract unit writes them.
void RegisterExemplo() {
    soap::TRegistrationScope scope("Exemplo");
    auto& inv = soap::InvRegistry();
    inv.RegisterInterface(ICargas, "http://tempuri.org/", "utf-8");
    inv.RegisterDefaultSOAPAction(ICargas.Guid, "http://tempuri.org/ICargas/%operationName%");
    inv.RegisterInvokeOptions(ICargas.Guid, soap::ioDocument);
    inv.RegisterMethodInfo(ICargas.Guid, "BuscarCarga", "", "[ReturnName=\"BuscarCargaResult\"]");
    inv.RegisterParamInfo(ICargas.Guid, "BuscarCarga", "protocolo", "",
                          "[Namespace=\"" TORVA_SOAP_DC_NS "Exemplo.Carga\"]");
    auto& rem = soap::RemClassRegistry();
    rem.RegisterXSInfo(exemplo::TipoConta, TORVA_SOAP_DC_NS "Exemplo.Enumeradores", "TipoConta");
    rem.RegisterXSInfo(exemplo::ArrayOfstring, TORVA_SOAP_ARRAYS_NS, "ArrayOfstring");
    rem.RegisterXSClass(exemplo::Pessoa2, kPessoas, "Pessoa2", "Pessoa");
    rem.RegisterXSClass(exemplo::Pessoa, kPessoas, "Pessoa");
    rem.RegisterXSClass(exemplo::Carga2, TORVA_SOAP_DC_NS "Exemplo.Carga", "Carga2", "Carga");
    rem.RegisterExternalPropName(exemplo::Carga2, "Lacres", "[ArrayItemName=\"string\"]");
}

void RegisterOutra() {
    soap::TRegistrationScope scope("Outra");
    auto& inv = soap::InvRegistry();
    inv.RegisterInterface(ICargas, "urn:outra", "utf-8");
    inv.RegisterInvokeOptions(ICargas.Guid, soap::ioDocument | soap::ioLiteral);
    auto& rem = soap::RemClassRegistry();
    rem.RegisterXSClass(outra::Pessoa3, kPessoas, "Pessoa3", "Pessoa");
    rem.RegisterXSClass(outra::Pessoa, kPessoas, "Pessoa");
}

struct Registries : ::testing::Test {
    void SetUp() override {
        RegisterExemplo();
        RegisterOutra();
    }
    void TearDown() override {
        soap::WithdrawUnit("Exemplo");
        soap::WithdrawUnit("Outra");
    }
};

TEST_F(Registries, FirstUnitWinsByNameEachClassFindsItsOwnEntry) {
    auto& rem = soap::RemClassRegistry();
    EXPECT_EQ(rem.URIToClass(kPessoas, "Pessoa"), &exemplo::Pessoa2);  // member class, first unit
    String uri, name;
    ASSERT_TRUE(rem.ClassToURI(outra::Pessoa3, uri, name));
    EXPECT_EQ(uri, kPessoas);
    EXPECT_EQ(name, "Pessoa");
    EXPECT_EQ(rem.ClassEntry(outra::Pessoa)->Unit, "Outra");
    EXPECT_EQ(rem.ClassEntry(exemplo::Pessoa)->Unit, "Exemplo");
    EXPECT_EQ(rem.ClassEntry(exemplo::Pessoa)->Name, "Pessoa");
    EXPECT_EQ(rem.URIToClass(kPessoas, "Pessoa2"), nullptr);  // the class name is not the XML name
    EXPECT_EQ(rem.URIToEntry(TORVA_SOAP_ARRAYS_NS, "ArrayOfstring")->Array, &exemplo::ArrayOfstring);
    EXPECT_EQ(rem.InfoEntry(exemplo::TipoConta)->XmlName(), "TipoConta");
    EXPECT_EQ(rem.ArrayItemName(exemplo::Carga2, "Lacres"), "string");
    EXPECT_EQ(rem.ArrayItemName(exemplo::Carga2, "Motoristas"), "");
    EXPECT_EQ(rem.Entries().size(), 7u);  // every registration kept

    auto& inv = soap::InvRegistry();
    auto first = inv.GetInterface(ICargas.Guid);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Unit, "Exemplo");
    EXPECT_EQ(first->InvokeOptions, soap::ioDocument);  // the second unit's options went to its own entry
    EXPECT_EQ(first->SOAPAction("BuscarCarga"), "http://tempuri.org/ICargas/BuscarCarga");
    EXPECT_EQ(first->Method("BuscarCarga")->ReturnName(), "BuscarCargaResult");
    EXPECT_EQ(first->Method("BuscarCarga")->Param("protocolo")->Namespace(),
              TORVA_SOAP_DC_NS "Exemplo.Carga");
    EXPECT_EQ(inv.Entries().at(1).InvokeOptions, soap::ioDocument | soap::ioLiteral);
    EXPECT_EQ(inv.Entries().at(1).SOAPAction("BuscarCarga"), "");  // no default action
}

TEST_F(Registries, WithdrawingAUnitLeavesTheOther) {
    soap::WithdrawUnit("Exemplo");
    auto& rem = soap::RemClassRegistry();
    EXPECT_EQ(rem.URIToClass(kPessoas, "Pessoa"), &outra::Pessoa3);
    EXPECT_FALSE(rem.ClassEntry(exemplo::Pessoa2));
    EXPECT_EQ(rem.ArrayItemName(exemplo::Carga2, "Lacres"), "");
    EXPECT_EQ(soap::InvRegistry().GetInterface(ICargas.Guid)->Unit, "Outra");
    EXPECT_EQ(rem.Withdraw("Exemplo"), 0u);
}

TEST_F(Registries, OptionsForAnUnknownInterfaceAreRefused) {
    EXPECT_THROW(soap::InvRegistry().RegisterInvokeOptions("{nada}", soap::ioDocument),
                 soap::ESOAPDomConvertError);
}

TEST_F(Registries, InvokeOptionsAreAddedToThoseTheInterfaceHas) {
    {
        soap::TRegistrationScope scope("Exemplo");
        soap::InvRegistry().RegisterInvokeOptions(ICargas.Guid, soap::ioSOAP12);
    }
    const auto intf = soap::InvRegistry().GetInterface(ICargas.Guid);
    EXPECT_EQ(intf->InvokeOptions, soap::ioDocument | soap::ioSOAP12);
}

TEST_F(Registries, RegistriesLockThemselves) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            String unit = "Fio" + std::to_string(t);
            for (int i = 0; i < 200; ++i) {
                {
                    soap::TRegistrationScope scope(unit);
                    soap::RemClassRegistry().RegisterXSClass(exemplo::Anexo2, "urn:t", "Anexo2", "Anexo");
                }
                EXPECT_EQ(soap::RemClassRegistry().URIToClass(kPessoas, "Pessoa"), &exemplo::Pessoa2);
            }
            EXPECT_EQ(soap::RemClassRegistry().Withdraw(unit), 200u);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(soap::RemClassRegistry().Entries().size(), 7u);
}

TEST(AttributeTexts, ValuesByName) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"[ArrayItemName=\"Veiculo\"]", "ArrayItemName", "Veiculo"},
        {"[ReturnName=\"R\", Namespace=\"urn:x\"]", "Namespace", "urn:x"},
        {"[XArrayItemName=\"no\"]", "ArrayItemName", ""},
        {"[ArrayItemName=Veiculo]", "ArrayItemName", ""},
        {"", "ReturnName", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(soap::AttributeValue(c.text, c.name), c.value) << c.text;
}

}  // namespace
