// The product of one item (TProdutoDoItem) on order 1003's item 5 (product 1003), without the item
// form: the product's lookup and refusal, a new item's defaults from its product, the commission and
// the user's permission to change it, and the FIFO campaign.
#include "order_detail/item/ProdutoDoItem.h"
#include "tests/order_detail/ParteDoItem.h"

namespace {

using ProdutoDoItem = ParteDoItem;

// The lookup offers the agent's products of the item's table; the chosen code goes to the item. A
// product out of the table is emptied and refused.
TEST_F(ProdutoDoItem, TheProductComesFromTheItemsTable) {
    TProdutoDoItem p(Visao());
    EXPECT_FALSE(p.EscolheProduto(2));
    ASSERT_EQ(Pesquisas.size(), 1u);
    EXPECT_NE(Pesquisas[0].find("L.CODIGO_REPRESENTANTE = 10 AND I.SEQUENCIAL_TABELA_PRECO = 2"),
              String::npos);
    Escolha = Variant("1001");
    EXPECT_TRUE(p.EscolheProduto(2));
    EXPECT_EQ(Item->FieldByName("CODIGO_PRODUTO")->AsString(), "1001");
    ui.ExpectMessage("Este produto não pertence à tabela de preço selecionada ! ");
    EXPECT_THROW(p.RecusaForaDaTabela("999999", 2), EAbort);
    EXPECT_TRUE(Item->FieldByName("CODIGO_PRODUTO")->IsNull());
    EXPECT_TRUE(Item->FieldByName("NOME")->IsNull());
    Item->FieldByName("CODIGO_PRODUTO")->SetAsString("1003");
    EXPECT_NO_THROW(p.RecusaForaDaTabela("1003", 2));
    EXPECT_TRUE(ui.AllMessagesShown());
    // Its datasets keep their names on the form that owns them.
    EXPECT_EQ(Dono->FindComponent("Q_Estoque_venda"), p.Q_Estoque_venda);
    EXPECT_EQ(Dono->FindComponent("Q_Comissao"), p.Q_Comissao);
}

// A new item ships as its product's default, by hand for a service or an export item (a service's
// mode locked), and takes the product's units.
TEST_F(ProdutoDoItem, ANewItemTakesItsProductsDefaults) {
    struct Caso {
        const char* Material;
        const char* Padrao;
        bool Exportacao;
        const char* Modo;
        bool Travado;
    };
    const Caso casos[] = {
        {"P", "L", false, "L", false},
        {"P", "B", false, "B", false},
        {"P", "L", true, "B", false},
        {"S", "L", false, "B", true},
    };
    TProdutoDoItem p(Visao());
    for (const Caso& c : casos) {
        SCOPED_TRACE(String(c.Material) + c.Padrao + (c.Exportacao ? " export" : ""));
        auto produto =
            dados::Abre(String("SELECT '") + c.Material + "' TIPO_MATERIAL, '" + c.Padrao +
                        "' FORMA_EXPEDICAO_PADRAO, 1 PERMITE_PRODUCAO_ENCOMENDA, 'CAIXA' "
                        "DESC_UNIDADE_PRODUTO, 'U' TIPO_UNIDADE_EXPEDICAO, 'CX' CODIGO_UNIDADE_MEDIDA, "
                        "1 PERMITE_CARREGAR_PRODUCAO_DIA, 'CCO' TIPO_CLASSIFICACAO, NULL SEQUENCIAL_PRODUTO, "
                        "NULL SEQUENCIAL_LINHA, NULL CODIGO_MATERIAL FROM DUAL");
        Item->Edit();
        EXPECT_EQ(p.PadroesNovoItem(*produto, c.Exportacao), c.Travado);
        EXPECT_EQ(Item->FieldByName("MODO_EMBARQUE")->AsString(), c.Modo);
        EXPECT_EQ(Item->FieldByName("PRODUTO_ENCOMENDA")->AsInteger(), 0);  // no detail: no made-to-order
        EXPECT_EQ(Item->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "U");
        EXPECT_EQ(Item->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString(), "CX");
        EXPECT_EQ(Item->FieldByName("DESC_UNIDADE_PRODUTO")->AsString(), "CAIXA");
        EXPECT_TRUE(p.AplicaClassificacao(*produto));
        EXPECT_EQ(Item->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")->AsInteger(), 1);
    }
}

// The commission is proposed only where the company lets the item's commission change; the user's
// mode then allows only raising (0) or only lowering (1) it from the one the item was shown with.
TEST_F(ProdutoDoItem, TheCommissionChangesOnlyAsTheUsersModeAllows) {
    TProdutoDoItem p(Visao());
    EXPECT_FALSE(p.ComissaoProposta(false));
    EXPECT_FALSE(p.PropoeComissao());
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(p.ComissaoProposta(false));
    p.DefineComissaoInicial(3);
    struct Caso {
        int Modo;
        double Comissao;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {1, 5, "Usuário não possui permissão para aumentar o percentual de comissão!"},
        {1, 2, nullptr},
        {0, 2, "Usuário não possui permissão para reduzir o percentual de comissão!"},
        {0, 5, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.Modo) + " " + std::to_string(c.Comissao));
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET MODO_ALTERACAO_COMISSAO = :1 WHERE USERNAME = 'ANA'",
             {{"1", c.Modo}});
        if (c.Mensagem != nullptr) ui.ExpectMessage(c.Mensagem);
        EXPECT_EQ(p.PermiteComissao(c.Comissao), c.Mensagem == nullptr);
        EXPECT_TRUE(ui.AllMessagesShown());
    }
    // A new item takes the proposal.
    Item->Insert();
    Item->FieldByName("CODIGO_PRODUTO")->SetAsString("1003");
    EXPECT_TRUE(p.PropoeComissao());
    EXPECT_EQ(Item->FieldByName("COMISSAO")->AsFloat(), p.ComissaoInicial());
}

// The item's campaign must be in force on the order's emission date; a product no campaign of the
// order offers loses the campaign it had.
TEST_F(ProdutoDoItem, TheCampaignIsInForceOnTheEmissionDate) {
    Exec(
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA, DATA_VIGENCIA_INICIAL, "
        "DATA_VIGENCIA_FINAL) VALUES (4, 'QUEIMA MARÇO', 1, TO_DATE('01/03/2024', 'DD/MM/YYYY'), "
        "TO_DATE('31/03/2024', 'DD/MM/YYYY'))");
    Exec("INSERT INTO TORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO) VALUES (4, 3)");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 4 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET DATA_EMISSAO = TO_DATE('15/04/2024', 'DD/MM/YYYY') WHERE NUMERO_PEDIDO = "
        "1003");
    AbreItem();
    TProdutoDoItem p(Visao());
    const TVeredito fora = p.ValidaCampanhaFifoProduto("1003");
    ASSERT_TRUE(fora);
    EXPECT_EQ(fora->Mensagem, "Data de vigência da campanha 4 está fora da data de emissão deste pedido!");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET DATA_EMISSAO = TO_DATE('15/03/2024', 'DD/MM/YYYY') WHERE NUMERO_PEDIDO = "
        "1003");
    AbreItem();
    EXPECT_FALSE(p.ValidaCampanhaFifoProduto("1003"));
    // The lookup offers the product's campaigns of the company in force on that date.
    Escolha = Variant(4);
    EXPECT_TRUE(p.EscolheCampanha(3));
    EXPECT_NE(Pesquisas.back().find("TO_DATE('15/03/2024', 'DD/MM/YYYY')"), String::npos);
    // No campaign of the order's agent and table: the item loses its campaign.
    EXPECT_FALSE(p.OfereceCampanhaFifo("1003"));
    EXPECT_TRUE(Item->FieldByName("ID_CAMPANHA_FIFO")->IsNull());
}

}  // namespace
