// The library as the host sees it: loaded with dlopen, entry points found by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/db/HostDatabase.h"

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using DigitacaoFn = void (*)(void*, bool);
using LibExitFn = void (*)();
using ImpressaoFn = void (*)(TObject**);

const char* const Impressoes[] = {
    "ex_impressao_certificado_sanitario_avulso_harnecorp",
    "ex_impressao_certificado_sanitario_tulmavia",
    "ex_impressao_certificado_sanitario_tulmavianorte",
    "ex_impressao_certificado_sanitario_harnecorp",
    "ex_impressao_certificado_sanitario_cutrello",
    "ex_impressao_certificado_sanitario_ostrevo",
    "ex_impressao_certificado_sanitario_ostrevo_lenhal",
    "ex_impressao_certificado_sanitario_ostrevo_morvel",
    "ex_ImpressaoCertificadoSanitarioOstrevoQuelta",
    "ex_impressao_certificado_sanitario_darvik",
    "ex_impressao_certificado_sanitario_darvik_para",
    "ex_impressao_certificado_sanitario_pellacor",
    "ex_impressao_certificado_sanitario_brisova",
    "ex_impressao_certificado_sanitario_trevalia",
    "ex_impressao_certificado_sanitario_ovenis",
    "ex_impressao_certificado_sanitario_wenlora",
    "ex_impressao_certificado_sanitario_wxrbeef",
    "ex_impressao_certificado_sanitario_tkh_alimentos",
    "ex_impressao_guia_transito_avulso_harnecorp",
    "ex_impressao_guia_transito_tulmavia",
    "ex_impressao_guia_transito_tulmavianorte",
    "ex_impressao_guia_transito_fontel",
    "ex_impressao_guia_transito_harnecorpbeef",
    "ex_ImpressaoGuiaTransitoCutrello",
    "ex_impressao_guia_transito_lorvanta",
    "ex_impressao_guia_transito_ostrevo",
    "ex_impressao_guia_transito_ostrevo_lenhal",
    "ex_ImpressaoGuiaTransitoOstrevoQuelta",
    "ex_impressao_guia_transito_ismerra",
    "ex_impressao_guia_transito_darvik",
    "ex_impressao_guia_transito_darvik_para",
    "ex_ImpressaoGuiaTransitoGalvena",
    "ex_impressao_guia_transito_galvena_parvella",
    "ex_impressao_guia_transito_quelta",
    "ex_impressao_guia_transito_trevalia",
    "ex_impressao_guia_transito_wenlora",
    "ex_impressao_guia_transito_wxrbeef",
    "ex_impressao_guia_transito_tkh_alimentos",
};

template <class F>
F Entrada(void* biblioteca, const char* nome) {
    return reinterpret_cast<F>(dlsym(biblioteca, nome));
}

TEST(CargaBiblioteca, HostLoadsSyncsPrintsAndUnloads) {
    testdb::HostDatabase host("ANA", 1);
    host.Exec("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*USER NAME', 'ANA', 1)");
    host.Exec("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 2)");

    void* biblioteca = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(biblioteca, nullptr) << dlerror();

    // exactly the entry points are exported
    for (const char* nome : {"DBSync", "Ex_F_DigitacaoPedido", "LibExit"})
        EXPECT_NE(dlsym(biblioteca, nome), nullptr) << nome;
    for (const char* nome : Impressoes) EXPECT_NE(dlsym(biblioteca, nome), nullptr) << nome;
    EXPECT_EQ(std::size(Impressoes), 38u);
    // nothing else of the library's own: the platform (form library, engine) is shared with the host
    for (const char* interno : {"_Z15SincronizaBancoPv", "DataModule_Library", "Application"}) {
        void* simbolo = dlsym(biblioteca, interno);
        Dl_info origem{};
        EXPECT_TRUE(simbolo == nullptr || (dladdr(simbolo, &origem) &&
                                           !std::string(origem.dli_fname).ends_with("libtorva_vendas.so")))
            << interno;
    }

    auto dbsync = Entrada<DBSyncFn>(biblioteca, "DBSync");
    dbsync(nullptr, &host.session(), nullptr);
    EXPECT_EQ(host.Value("SELECT COUNT(*) FROM TORVA.TORVA_SESSION WHERE NAME LIKE '*BDE*%'").AsInteger(), 0);

    // the standalone layouts refuse a variable that holds no standalone form, naming the class
    TObject* formulario = nullptr;
    try {
        Entrada<ImpressaoFn>(biblioteca, "ex_impressao_guia_transito_avulso_harnecorp")(&formulario);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("TF_CertificadoInspecaoAvulsa"), std::string::npos) << e.what();
    }
    // a built layout refuses a variable that holds no certificate form, naming the class it needs
    try {
        Entrada<ImpressaoFn>(biblioteca, "ex_impressao_guia_transito_fontel")(&formulario);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("TF_CertificadoInspecao"), std::string::npos) << e.what();
    }

    // the order list registered itself at load: the modeless list opens (on the host's database)
    // and LibExit frees it
    EXPECT_NO_THROW(Entrada<DigitacaoFn>(biblioteca, "Ex_F_DigitacaoPedido")(nullptr, false));

    Entrada<LibExitFn>(biblioteca, "LibExit")();
    EXPECT_EQ(dlclose(biblioteca), 0);
}

TEST(CargaBiblioteca, LibExitWithoutDBSync) {
    void* biblioteca = dlopen(TORVA_VENDAS_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    Entrada<LibExitFn>(biblioteca, "LibExit")();
    EXPECT_EQ(dlclose(biblioteca), 0);
}

}  // namespace
