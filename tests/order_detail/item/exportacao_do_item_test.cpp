// The export links of one item (TExportacaoDoItem) on order 1003's item 5, without the item form:
// which export tab the order's category shows, the quantity the entry invoices must add up to, the
// links it writes and refuses, and the entry invoices its lookup offers.
#include "framework/Dados.h"
#include "order_detail/item/ExportacaoDoItem.h"
#include "tests/order_detail/ParteDoItem.h"

namespace {

using TAba = TExportacaoDoItem::TAba;

class ExportacaoDoItem : public ParteDoItem {
  protected:
    // Order 1003's category as an export category, of indirect export when Indireta.
    void Categoria(int Indireta) {
        Exec(
            "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = :1 WHERE "
            "SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TORVA_VEN.PEDIDO WHERE "
            "NUMERO_PEDIDO = 1003)",
            {{"1", Indireta}});
    }
    void Link(int Id, double Quantidade) {
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
            "QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (:1, 5, :2, 'RE-1')",
            {{"1", Id}, {"2", Quantidade}});
    }
};

// The tab follows the category and the configuration; indirect export opens the links and ships the
// item by hand.
TEST_F(ExportacaoDoItem, TheTabFollowsTheCategoryAndTheConfiguration) {
    Link(1, 600);
    TExportacaoDoItem e(Visao());
    EXPECT_EQ(e.Configura(), TAba::Nenhuma);
    Categoria(0);
    EXPECT_EQ(e.Configura(), TAba::Exportacao);
    EXPECT_FALSE(e.Q_ItemPedidoExportacao->Active());
    EXPECT_EQ(Item->State(), dsBrowse);
    Categoria(1);
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    AbreItem();
    EXPECT_EQ(e.Configura(), TAba::Indireta);
    EXPECT_EQ(e.Aba(), TAba::Indireta);
    EXPECT_EQ(e.Q_ItemPedidoExportacao->RecordCount(), 1);
    EXPECT_EQ(Item->State(), dsEdit);
    EXPECT_EQ(Item->FieldByName("MODO_EMBARQUE")->AsString(), "B");
    Exec("UPDATE TORVA.CONFIG_TORVA SET UTILIZA_EXPORTACAO = 1");
    EXPECT_EQ(e.Configura(), TAba::Nenhuma);
    // Its datasets keep their names on the form that owns them.
    EXPECT_EQ(Dono->FindComponent("Q_ItemPedidoExportacao"), e.Q_ItemPedidoExportacao);
    EXPECT_EQ(Dono->FindComponent("DS_ItemPedidoExportacao"), e.DS_ItemPedidoExportacao);
}

// The links add up to the item's kilos, or to its units times their average weight, rounded to three
// decimals; a closed order is not checked.
TEST_F(ExportacaoDoItem, TheLinksMustAddUpToTheItem) {
    Categoria(1);
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1000 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Link(1, 600);
    Link(2, 399);
    TExportacaoDoItem e(Visao());
    e.Configura();
    const TVeredito menor = e.ConfereQuantidade();
    ASSERT_TRUE(menor);
    EXPECT_EQ(
        menor->Mensagem,
        "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade "
        "do item do Pedido! Quantidade exportada:999, Quantidade do pedido:1000.  Por Favor verifique!");
    EXPECT_EQ(menor->Tipo, mtError);
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO_EXPORTACAO SET QUANTIDADE_EXPORTADA = 400.0004 WHERE "
        "ID_ITEM_PEDIDO_EXPORTACAO = 2");
    EXPECT_FALSE(e.ConfereQuantidade());
    // 50 units of 20 kg: 1000 kg.
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 50, PESO_MEDIO_ESTOQUE = 20 "
        "WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO_EXPORTACAO SET QUANTIDADE_EXPORTADA = 401 WHERE "
        "ID_ITEM_PEDIDO_EXPORTACAO = 2");
    AbreItem();
    const TVeredito maior = e.ConfereQuantidade();
    ASSERT_TRUE(maior);
    EXPECT_EQ(
        maior->Mensagem,
        "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade "
        "do item do Pedido! Quantidade exportada:1001, Quantidade do pedido:1000.  Por Favor verifique!");
    EXPECT_EQ(e.QuantidadeNaAba("U").Valor, "1000");
    EXPECT_EQ(e.QuantidadeNaAba("U").Unidade, "Unidade");
    EXPECT_EQ(e.QuantidadeNaAba("P").Valor, "50");
    EXPECT_EQ(e.QuantidadeNaAba("P").Unidade, "Quilos");
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE NUMERO_PEDIDO = 1003");
    AbreItem();
    EXPECT_FALSE(e.ConfereQuantidade());
}

// A new link takes the item and its product's material; one without its R.E. or its quantity is
// refused, the rest is written as typed.
TEST_F(ExportacaoDoItem, ALinkIsWrittenWithItsREAndQuantity) {
    TExportacaoDoItem e(Visao());
    e.CriaEditor();
    e.AbreNotas();
    TQuery* q = e.Q_ItemPedidoExportacao;
    q->Append();
    EXPECT_EQ(q->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsInteger(), 5);
    EXPECT_EQ(q->FieldByName("CODIGO_MATERIAL")->AsInteger(), 3);
    q->FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(10);
    ui.ExpectMessage(
        "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!");
    EXPECT_THROW(q->Post(), EAbort);
    q->FieldByName("NUMERO_RE")->SetAsString("RE-7");
    q->FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(0);
    ui.ExpectMessage("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!");
    EXPECT_THROW(q->Post(), EAbort);
    q->FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(12.5);
    q->Post();
    dados::AplicaAlteracoes(q);  // as the record editor saves
    q->CommitUpdates();
    EXPECT_EQ(Value("SELECT NUMERO_RE || '/' || QUANTIDADE_EXPORTADA || '/' || CODIGO_MATERIAL FROM "
                    "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                  .AsString(),
              "RE-7/12,5/3");  // the session's decimal comma
    EXPECT_TRUE(ui.AllMessagesShown());
}

// The lookup offers the entry invoices of purchase for export holding the item's material, with
// their balance.
TEST_F(ExportacaoDoItem, TheLookupOffersThePurchasesForExportWithABalance) {
    Exec(
        "INSERT INTO TORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (40, 'FRIGORIFICO SERRANO')");
    Exec(
        "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO, ESPECIE, SERIE) VALUES "
        "(9501, 9501, 'A', 'NFE', '1')");
    for (int nota : {501, 502})
        Exec(
            "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
            "DATA_ENTRADA, CODIGO_FORNECEDOR, ID_NOTA_FISCAL) VALUES (:1, 1, :1, '1', SYSDATE, 40, 9501)",
            {{"1", nota}});
    // 501 a purchase for export of 100; 502 an ordinary purchase.
    Exec(
        "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
        "QUANTIDADE, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO) VALUES (501, 501, 3, 100, 'KG', 1501)");
    Exec(
        "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
        "QUANTIDADE, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO) VALUES (502, 502, 3, 100, 'KG', 1102)");
    TExportacaoDoItem e(Visao());
    auto notas = dados::Abre(e.SqlNotasEntrada());
    ASSERT_EQ(notas->RecordCount(), 1);
    EXPECT_EQ(notas->FieldByName("Código")->AsInteger(), 501);
    EXPECT_EQ(notas->FieldByName("Saldo")->AsFloat(), 100);
}

}  // namespace
