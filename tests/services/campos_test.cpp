// The billing-field map, as the library's start-up builds it and its end frees it; the services'
// settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "net/Http.h"
#include "services/ConfiguracaoServicos.h"
#include "services/UDeDadosParaJSON.h"

TEST(DeDadosParaJSON, TheFiveListsAsBuiltAtLoad) {
    InicializaDeDadosParaJSON();
    ASSERT_NE(ListaTituloSacado, nullptr);
    // This reference is tied to the list of the first build, so it must not be used after the
    // rebuild further down, which reads through the global pointer again.
    const TListaDeDadosParaJSON& titulo = *ListaTituloSacado;
    ASSERT_EQ(titulo.size(), 59u);
    // The 33 named and 26 unnamed entries make up the 59. The empty key therefore repeats, and the
    // list has to keep duplicates, which a container with unique keys would drop.
    EXPECT_EQ(std::count_if(titulo.begin(), titulo.end(), [](const auto& e) { return !e.first.empty(); }),
              33);
    EXPECT_EQ(std::count_if(titulo.begin(), titulo.end(), [](const auto& e) { return e.first.empty(); }), 26);
    for (const auto& [chave, e] : titulo) {
        EXPECT_EQ(chave, e->NomeColunaDataSet());
        const bool money = e->NomeColunaAPI() == "TituloValor", boolean = e->NomeColunaAPI() == "hibrido";
        // Comparing two booleans checks both directions: TituloValor must be tpMoney, and no other
        // entry may be.
        EXPECT_EQ(e->TipoDoCampoJSON() == tpMoney, money) << e->NomeColunaAPI();
        EXPECT_EQ(e->TipoDoCampoJSON() == tpBoolean, boolean) << e->NomeColunaAPI();
    }
    EXPECT_EQ(titulo.front().second->NomeColunaAPI(), "TituloLocalPagamento");
    auto protesto = std::find_if(titulo.begin(), titulo.end(),
                                 [](const auto& e) { return e.first == "CODIGO_PROTESTO"; });
    ASSERT_NE(protesto, titulo.end());
    // The API name is matched exactly, and its lower case here differs from the style of names
    // such as TituloLocalPagamento.
    EXPECT_EQ(protesto->second->NomeColunaAPI(), "titulocodprotesto");

    ASSERT_EQ(ListaTipoImpressao->size(), 1u);
    EXPECT_EQ(ListaTipoImpressao->front().second->NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(ListaTipoImpressao->front().second->TipoDoCampoJSON(), tpInteger);
    EXPECT_EQ(ListaCedente->size(), 11u);
    EXPECT_EQ(ListaConta->size(), 10u);
    EXPECT_EQ(ListaConvenio->size(), 15u);
    EXPECT_EQ(ListaConta->back().first, "ContaImpressaoAtualizada");
    EXPECT_EQ(ListaConta->back().second->TipoDoCampoJSON(), tpBoolean);
    // An entry may have a data set column and no API name, the reverse of the entries with an
    // empty key.
    EXPECT_EQ(ListaConta->back().second->NomeColunaAPI(), "");
    // Read by position, so inserting or reordering entries before the ninth breaks this check.
    EXPECT_EQ((*ListaConvenio)[8].first, "Conta");
    EXPECT_EQ((*ListaConvenio)[8].second->TipoDoCampoJSON(), tpInteger);

    // building again replaces the lists; the end frees them
    InicializaDeDadosParaJSON();
    // Still 59 and not 118, since a second build does not append to the first.
    EXPECT_EQ(ListaTituloSacado->size(), 59u);
    FinalizaDeDadosParaJSON();
    EXPECT_EQ(ListaTituloSacado, nullptr);
    EXPECT_EQ(ListaConvenio, nullptr);
}

// ---- the services' settings ------------------------------------------------------------------------

TEST(ConfiguracaoServicos, TimeOutsFeedTheHttpDefaultsAndASecretOthersCanReadIsRefused) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path arquivo =
        std::filesystem::temp_directory_path() / ("torva-servicos-" + std::to_string(::getpid()) + ".ini");
    {
        // The inner block closes the stream, so the text is on disk before the settings are
        // loaded.
        std::ofstream f(arquivo);
        f << "[Servicos]\nTempoConexao=1500\nTempoTotal=abc\nAutoridades=/etc/ca.pem\n"
             "[WS_CEP]\nEndereco=https://cep.example/\nHashAut=segredo\n";
    }
    ::chmod(arquivo.c_str(), 0600);
    CarregaConfiguracaoServicos(arquivo.string());
    // Loading also sets the HTTP defaults for the whole process, not just the services' own
    // settings.
    EXPECT_EQ(net::DefaultTimeouts().ConnectMs, 1500);
    EXPECT_EQ(net::DefaultTimeouts().TotalMs, 30000);  // not a number: the default
    EXPECT_EQ(ConfiguracaoServicos().Autoridades, "/etc/ca.pem");
    EXPECT_EQ(ConfiguracaoServicos().EnderecoCep, "https://cep.example/");
    EXPECT_EQ(ConfiguracaoServicos().HashAutCep, "segredo");

    ::chmod(arquivo.c_str(), 0644);
    CarregaConfiguracaoServicos(arquivo.string());
    // Mode 0644 lets group and others read the file. Only the hash is dropped, even though the
    // previous load had accepted it, and the address from the same file still applies.
    EXPECT_EQ(ConfiguracaoServicos().HashAutCep, "");
    EXPECT_EQ(ConfiguracaoServicos().EnderecoCep, "https://cep.example/");

    std::filesystem::remove(arquivo);
    // With the file gone, the connect time goes from 1500 back to 10000, so values from an earlier
    // load do not linger. This also leaves the default time-outs in place for tests that run later
    // in the process.
    CarregaConfiguracaoServicos(arquivo.string());
    EXPECT_EQ(net::DefaultTimeouts().ConnectMs, 10000);
    EXPECT_EQ(net::DefaultTimeouts().TotalMs, 30000);
}
