// The criteria tab's fields of one item (TCamposCriterioDoItem) on order 1003's item 5 (product 1003,
// material 3), without the item form: the sales order and the slaughter destination with their
// descriptions, and the billing criterion's product, unit and total.
#include "order_detail/item/CamposCriterioDoItem.h"
#include "tests/order_detail/ParteDoItem.h"

namespace {

using CamposCriterioDoItem = ParteDoItem;

// A destination must be an active one: an inactive one is emptied and refused; an active one is
// described, and so is a chosen sales order. An emptied destination loses its description.
TEST_F(CamposCriterioDoItem, TheDestinationAndTheSalesOrderAreDescribed) {
    TCamposCriterioDoItem c(Visao());
    Item->Edit();
    Item->FieldByName("ID_DESTINO_ABATE")->SetAsInteger(2);
    ui.ExpectMessage("Destino Abate não cadastrado ou inativo!");
    EXPECT_THROW(c.ConfereDestinoAbate(), EAbort);
    EXPECT_TRUE(Item->FieldByName("ID_DESTINO_ABATE")->IsNull());
    Item->FieldByName("ID_DESTINO_ABATE")->SetAsInteger(1);
    c.ConfereDestinoAbate();
    EXPECT_EQ(Item->FieldByName("DESCRICAO_DESTINO_ABATE")->AsString(), "ABATE PRÓPRIO - GOIÂNIA");
    Item->FieldByName("ID_DESTINO_ABATE")->Clear();
    c.ConfereDestinoAbate();
    EXPECT_TRUE(Item->FieldByName("DESCRICAO_DESTINO_ABATE")->IsNull());
    // The sales orders offered hold the item's product; the chosen one is described.
    Escolha = Variant(1);
    c.EscolheOrdemVenda(3);
    ASSERT_EQ(Pesquisas.size(), 1u);
    EXPECT_NE(Pesquisas[0].find("I.SEQUENCIAL_PRODUTO = 3)"), String::npos);
    EXPECT_EQ(Item->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 1);
    EXPECT_EQ(Item->FieldByName("DESC_ORDEM_VENDA")->AsString(), "CONTRATO SUPERMERCADOS 2024");
    // A cancelled lookup changes nothing.
    Escolha = Variant(Null);
    c.EscolheDestinoAbate();
    EXPECT_TRUE(Item->FieldByName("ID_DESTINO_ABATE")->IsNull());
    EXPECT_TRUE(ui.AllMessagesShown());
}

// The billing unit is upper-cased and must be a conversion of the billing product's material (the
// item's own when none is typed); completing the entry leaves the refusal to the save. The billing
// total is the billing quantity times its unit value.
TEST_F(CamposCriterioDoItem, TheBillingUnitIsAConversionOfTheMaterial) {
    Exec(
        "INSERT INTO TORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES "
        "(3, 'KG', 1)");
    TCamposCriterioDoItem c(Visao());
    EXPECT_EQ(c.MaterialFaturamento(), std::optional<dados::Chave>(3));
    Item->Edit();
    Item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->SetAsString("kg");
    c.ConfereUnidadeFaturamento(false);
    EXPECT_EQ(Item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->AsString(), "KG");
    EXPECT_FALSE(Item->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->AsString().empty());
    Item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->SetAsString("LT");
    c.ConfereUnidadeFaturamento(true);  // completing the entry: no message
    EXPECT_TRUE(Item->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->IsNull());
    ui.ExpectMessage(
        "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
        "conversões de unidade do cadastro de produto.");
    EXPECT_THROW(c.ConfereUnidadeFaturamento(false), EAbort);
    // The unit lookup offers the material's conversions.
    Escolha = Variant("KG");
    c.EscolheUnidadeFaturamento();
    EXPECT_NE(Pesquisas.back().find("C.CODIGO_MATERIAL = 3)"), String::npos);
    EXPECT_EQ(Item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->AsString(), "KG");
    // An unknown billing product has no material.
    Item->FieldByName("CODIGO_PRODUTO_FATURAMENTO")->SetAsString("999999");
    c.DescreveProdutoFaturamento();
    EXPECT_TRUE(Item->FieldByName("NOME_PRODUTO_FATURAMENTO")->IsNull());
    EXPECT_FALSE(c.MaterialFaturamento());
    Item->FieldByName("QUANTIDADE_FATURAMENTO")->SetAsFloat(3.5);
    Item->FieldByName("VALOR_UNITARIO_FATURAMENTO")->SetAsFloat(10);
    c.CalculaValorFaturamento();
    EXPECT_DOUBLE_EQ(Item->FieldByName("VALOR_TOTAL_FATURAMENTO")->AsFloat(), 35);
    EXPECT_TRUE(ui.AllMessagesShown());
}

}  // namespace
