// The billing-field map, as the library's start-up builds it and its end frees it.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/UDeDadosParaJSON.h"

TEST(DeDadosParaJSON, TheFiveListsAsBuiltAtLoad) {
    InicializaDeDadosParaJSON();
    ASSERT_NE(ListaTituloSacado, nullptr);
    const TListaDeDadosParaJSON& titulo = *ListaTituloSacado;
    ASSERT_EQ(titulo.size(), 59u);
    EXPECT_EQ(std::count_if(titulo.begin(), titulo.end(), [](const auto& e) { return !e.first.empty(); }),
              33);
    EXPECT_EQ(std::count_if(titulo.begin(), titulo.end(), [](const auto& e) { return e.first.empty(); }), 26);
    for (const auto& [chave, e] : titulo) {
        EXPECT_EQ(chave, e->NomeColunaDataSet());
        const bool money = e->NomeColunaAPI() == "TituloValor", boolean = e->NomeColunaAPI() == "hibrido";
        EXPECT_EQ(e->TipoDoCampoJSON() == tpMoney, money) << e->NomeColunaAPI();
        EXPECT_EQ(e->TipoDoCampoJSON() == tpBoolean, boolean) << e->NomeColunaAPI();
    }
    EXPECT_EQ(titulo.front().second->NomeColunaAPI(), "TituloLocalPagamento");
    auto protesto = std::find_if(titulo.begin(), titulo.end(),
                                 [](const auto& e) { return e.first == "CODIGO_PROTESTO"; });
    ASSERT_NE(protesto, titulo.end());
    EXPECT_EQ(protesto->second->NomeColunaAPI(), "titulocodprotesto");

    ASSERT_EQ(ListaTipoImpressao->size(), 1u);
    EXPECT_EQ(ListaTipoImpressao->front().second->NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(ListaTipoImpressao->front().second->TipoDoCampoJSON(), tpInteger);
    EXPECT_EQ(ListaCedente->size(), 11u);
    EXPECT_EQ(ListaConta->size(), 10u);
    EXPECT_EQ(ListaConvenio->size(), 15u);
    EXPECT_EQ(ListaConta->back().first, "ContaImpressaoAtualizada");
    EXPECT_EQ(ListaConta->back().second->TipoDoCampoJSON(), tpBoolean);
    EXPECT_EQ(ListaConta->back().second->NomeColunaAPI(), "");
    EXPECT_EQ((*ListaConvenio)[8].first, "Conta");
    EXPECT_EQ((*ListaConvenio)[8].second->TipoDoCampoJSON(), tpInteger);

    // building again replaces the lists; the end frees them
    InicializaDeDadosParaJSON();
    EXPECT_EQ(ListaTituloSacado->size(), 59u);
    FinalizaDeDadosParaJSON();
    EXPECT_EQ(ListaTituloSacado, nullptr);
    EXPECT_EQ(ListaConvenio, nullptr);
}
