// The contract units as the host gets them: registered when libtorva_vendas.so is loaded, before any
// entry point is called; withdrawn when the image goes, and registered again, alike, by a new load.
// The registries live in the shared SOAP layer, which this process shares with the library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "soap/Registry.h"
#include "tests/contracts/Census.h"

namespace {

using contracts_test::Census;
using contracts_test::Take;

bool Mapped() {
    void* h = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

TEST(ContractsAtLoad, RegisteredByTheLoadWithdrawnByTheUnloadAndRegisteredAgain) {
    const Census whole{1, 101, 187, 468, 89, 91, 117};
    EXPECT_EQ(Take("WSCargas"), Census{});

    void* lib = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_EQ(Take("WSCargas"), whole);  // no entry point called
    // The invoice, transport-document and manifest units follow, in that order.
    EXPECT_EQ(Take("WSNFe"), (Census{1, 34, 82, 174, 30, 50, 32}));
    EXPECT_EQ(Take("WSCTe"), (Census{1, 42, 110, 238, 49, 62, 53}));
    EXPECT_EQ(Take("WSMDFe"), (Census{1, 11, 28, 94, 17, 32, 21}));
    const std::set<std::string> freight{"WSCargas", "WSNFe", "WSCTe", "WSMDFe"};
    std::vector<std::string> order;  // the freight units' entries, one unit after the other
    for (const auto& e : soap::RemClassRegistry().Entries())
        if (freight.count(e.Unit) && (order.empty() || order.back() != e.Unit)) order.push_back(e.Unit);
    EXPECT_EQ(order, (std::vector<std::string>{"WSCargas", "WSNFe", "WSCTe", "WSMDFe"}));
    auto intf = soap::InvRegistry().GetInterfaceByName("ICargas");
    ASSERT_TRUE(intf);
    EXPECT_EQ(intf->Unit, "WSCargas");
    EXPECT_EQ(intf->SOAPAction("FecharCarga"), "http://tempuri.org/ICargas/FecharCarga");

    ASSERT_EQ(dlclose(lib), 0);
    ASSERT_FALSE(Mapped()) << "the library stays mapped after dlclose";
    EXPECT_EQ(Take("WSCargas"), Census{});
    EXPECT_TRUE(soap::RemClassRegistry().Entries().empty());

    lib = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_EQ(Take("WSCargas"), whole);
    auto again = soap::RemClassRegistry().URIToEntry(
        std::string(soap::kDataContractBase) + "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Name, "Veiculo4");
    EXPECT_EQ(again->Class->Name, std::string("Veiculo4"));  // points into the image now mapped
    ASSERT_EQ(dlclose(lib), 0);
    EXPECT_EQ(Take("WSCargas"), Census{});
    EXPECT_EQ(Take("WSMDFe"), Census{});
    EXPECT_TRUE(soap::InvRegistry().Entries().empty());
}

}  // namespace
