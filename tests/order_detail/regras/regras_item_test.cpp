// The item validation as a rule on the demo database, without forms: order 1003's item (50 kg of
// product 1003 at 54.00 on table 2) changed one way per case, and what the rule answers: its refusal
// (message, kind, field), the columns it completes, the notices and the credit check it hands out.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "db/DB.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "rtl/SysUtils.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using regras::TContextoItem;
using regras::TItemCalculado;
using regras::TItemPedido;
using regras::TPedidoDoItem;

// Order 1003 (sequence 3) and its item 5 as the detail reads them.
TItemPedido Item5() {
    TItemPedido i;
    i.Sequencial = 5;
    i.TabelaPreco = 2;
    i.Produto = i.ProdutoOriginal = 3;
    i.CodigoProduto = "1003";
    i.TipoUnidade = "P";
    i.ModoEmbarque = "C";
    i.Quantidade = 50;
    i.QuantidadeTexto = "50";
    i.ValorUnitario = 54;
    i.ValorTotal = i.ValorTotalOriginal = 2700;
    i.ProdutoFaturamentoOriginal = std::nullopt;
    return i;
}

TPedidoDoItem Pedido1003() {
    TPedidoDoItem p;
    p.Sequencial = 3;
    p.TabelaPreco = 2;
    p.Cliente = 102;
    p.Representante = 10;
    p.CondicaoPagamento = 2;
    p.RegiaoVenda = 2;
    p.EspecieCobranca = 2;
    p.SecaoComercial = 3;
    p.DataEmissao = EncodeDate(2024, 3, 15);
    return p;
}

struct Caso {
    const char* nome;
    std::function<void(TItemPedido&, TPedidoDoItem&, TContextoItem&)> muda;
    const char* sql;       // what the database holds beside the demo ("" nothing)
    const char* mensagem;  // "" accepted
    const char* campo = "";
    TMsgDlgType tipo = mtWarning;
    bool focoNoItem = false;  // the focus goes back where the item form types the item
};

class ValidacaoItem : public testdb::SharedDatabaseTest, public ::testing::WithParamInterface<Caso> {
  protected:
    // The rule on the item, the order and the context as the case leaves them.
    TVeredito Valida(const Caso& c) {
        TItemPedido item = Item5();
        TPedidoDoItem pedido = Pedido1003();
        contexto_.Avisa = [this](const TRecusa& r) { avisos_.push_back(r.Mensagem); };
        contexto_.LimitesCredito = [this](double pendente) { credito_.push_back(pendente); };
        contexto_.NecessitaAprovacao = [] { return false; };
        if (c.muda) c.muda(item, pedido, contexto_);
        if (*c.sql) Exec(c.sql);
        return regras::ValidaItem(item, pedido, contexto_, calculado_);
    }
    // The last value the rule wrote to Coluna, Unassigned when it wrote none.
    Variant Escrito(const char* Coluna) const {
        Variant v;
        for (const auto& [c, valor] : calculado_.Colunas)
            if (c == Coluna) v = valor;
        return v;
    }

    TContextoItem contexto_;
    TItemCalculado calculado_;
    std::vector<String> avisos_;
    std::vector<double> credito_;
};

TEST_P(ValidacaoItem, AnswersItsRefusal) {
    const Caso& c = GetParam();
    const TVeredito v = Valida(c);
    if (!*c.mensagem) {
        EXPECT_FALSE(v) << v->Mensagem;
        return;
    }
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Mensagem, c.mensagem);
    EXPECT_EQ(v->Campo, c.campo);
    EXPECT_EQ(v->Tipo, c.tipo);
    EXPECT_EQ(calculado_.FocoNoItem, c.focoNoItem);
}

// Order 1003 made by the grouping of orders, with the platform orders in use.
const char* const Agrupado =
    "BEGIN UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1; "
    "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO, "
    "SEQUENCIAL_PEDIDO_ORIGEM, "
    "CODIGO_CLIENTE) VALUES (900, 3, 1, 102); END;";

const Caso Casos[] = {
    {"the stored item as it is", nullptr, "", ""},
    {"no quantity", [](auto& i, auto&, auto&) { i.Quantidade = 0, i.QuantidadeTexto = "0"; }, "",
     "Valor inválido para o campo quantidade.\rValor informado: 0", "QUANTIDADE", mtWarning, true},
    {"a new item past the order's limit", [](auto& i, auto&, auto& c) { i.Novo = true, c.LimiteItens = 1; },
     "", "Quantidade de itens maior que a quantidade permitida.", "", mtWarning, true},
    {"an edited item is never counted", [](auto&, auto&, auto& c) { c.LimiteItens = 1; }, "", ""},
    {"a line not released to the agent", nullptr,
     "DELETE FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10 AND SEQUENCIAL_LINHA = 1",
     "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
     "CODIGO_PRODUTO", mtWarning, true},
    {"a product without net weight", nullptr,
     "UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 3",
     "Produto sem Peso Líquido Cadastrado!", "CODIGO_PRODUTO", mtWarning, true},
    {"below the table's floor", [](auto& i, auto&, auto&) { i.ValorUnitario = 40, i.ValorTotal = 2000; }, "",
     "Valor unitário não pode ser menor que 50,0000 !", "VALOR_UNITARIO"},
    {"the agreement price of the order",
     [](auto& i, auto& p, auto&) { i.ValorUnitario = 40, p.CondicaoDescontoAcrescer = true; }, "", ""},
    {"below the table allowed", [](auto& i, auto&, auto& c) { i.ValorUnitario = 1, c.AbaixoTabela = true; },
     "", ""},
    {"a product out of the table", nullptr,
     "DELETE FROM TORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_PRODUTO = 3 AND SEQUENCIAL_TABELA_PRECO = 2",
     "Este produto não está liberado na tabela de preço ! ", "CODIGO_PRODUTO", mtWarning, true},
    {"a billing unit the material does not convert to",
     [](auto& i, auto&, auto&) { i.UnidadeFaturamento = "UN"; }, "",
     "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.",
     "UNIDADE_MEDIDA_FATURAMENTO", mtWarning, true},
    {"a billing unit it converts to", [](auto& i, auto&, auto&) { i.UnidadeFaturamento = "CX"; }, "", ""},
    {"an invoiced order", nullptr, "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 3",
     "Alteração não permitida! O Pedido já foi faturado!", "", mtError},
    {"a grouped order's changed quantity",
     [](auto& i, auto&, auto&) { i.Quantidade = 60, i.QuantidadeAlterada = true; }, Agrupado,
     "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o Agrupamento para efetuar a alteração!",
     "", mtError},
    {"a grouped order's item as it was", nullptr, Agrupado, ""},
    {"a new item past the items per invoice",
     [](auto& i, auto&, auto& c) {
         i.Novo = true, i.Sequencial = 77, c.CodigoPaisEmpresa = 5860, c.TotalItensNota = 1;
     },
     "", "Este pedido excedeu o total de 1 itens! Por favor, gere um novo pedido! ", "", mtError, true},
    {"the customer's item code required", [](auto&, auto&, auto& c) { c.ExigePedidoCompraXML = true; }, "",
     "ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!",
     "CODIGO_ITEM_PEDIDO_CLIENTE"},
    {"the customer's product code required",
     [](auto& i, auto&, auto& c) { c.ExigePedidoCompraXML = true, i.CodigoItemPedidoCliente = 4; }, "",
     "ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!",
     "CODIGO_PRODUTO_CLIENTE"},
    {"a billing criterion in the item's own unit",
     [](auto& i, auto&, auto& c) {
         i.UnidadeFaturamento = "KG", c.CriterioFaturamento = true, c.UnidadeMedida = "KG";
     },
     "INSERT INTO TORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (3, "
     "'KG', 1)",
     "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada no folder geral opção \"Tipo de Medida\".",
     "UNIDADE_MEDIDA_FATURAMENTO", mtError},
    {"a billing criterion in another unit",
     [](auto& i, auto&, auto& c) {
         i.UnidadeFaturamento = "CX", c.CriterioFaturamento = true, c.UnidadeMedida = "KG";
     },
     "", ""},
    {"a billing unit where the form hides the criterion",
     [](auto& i, auto&, auto& c) { i.UnidadeFaturamento = "KG", c.UnidadeMedida = "KG"; },
     "INSERT INTO TORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES (3, "
     "'KG', 1)",
     ""},
    {"a counter sale's auxiliary quantity required",
     [](auto& i, auto&, auto& c) { c.ExigeQtdeAuxiliar = true, i.ModoEmbarque = "B"; }, "",
     "ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", "QUANTIDADE_AUXILIAR"},
};

// The host prices by price tables only where its configuration says 1; a configuration that cannot
// be read (a host whose table lacks the column) answers no, and the table's floor does not apply.
TEST_F(ValidacaoItem, PriceTablesOnlyWhereTheConfigurationSaysSo) {
    Exec("UPDATE TORVA.CONFIG_TORVA SET UTILIZA_TABELA_PRECO = NULL");
    EXPECT_FALSE(regras::ValidaTabelaPreco());
    Exec("UPDATE TORVA.CONFIG_TORVA SET UTILIZA_TABELA_PRECO = 1");
    EXPECT_TRUE(regras::ValidaTabelaPreco());
    host().Admin()->Execute("ALTER TABLE TORVA.CONFIG_TORVA DROP COLUMN UTILIZA_TABELA_PRECO");
    EXPECT_FALSE(regras::ValidaTabelaPreco());
    const TVeredito v =
        Valida({"below the floor", [](auto& i, auto&, auto&) { i.ValorUnitario = 40, i.ValorTotal = 2000; },
                "", ""});
    EXPECT_FALSE(v) << v->Mensagem;
}

INSTANTIATE_TEST_SUITE_P(Casos, ValidacaoItem, ::testing::ValuesIn(Casos), [](const auto& info) {
    String n;
    for (char ch : String(info.param.nome)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// What an accepted item is completed with: its own table cleared (it is the order's), the product,
// the truncated unit price, the stored expedition figures, the weight and the value it adds; the
// credit limits see that value.
TEST_F(ValidacaoItem, AnAcceptedItemIsCompleted) {
    const TVeredito v = Valida({"raised",
                                [](auto& i, auto&, auto&) {
                                    i.Quantidade = 60, i.QuantidadeAlterada = true,
                                    i.ValorUnitario = 54.123456;
                                    i.ValorTotal = 3247.41;
                                },
                                "", ""});
    ASSERT_FALSE(v) << v->Mensagem;
    EXPECT_TRUE(Escrito("SEQUENCIAL_TABELA_PRECO").IsNull());
    EXPECT_EQ(Escrito("SEQUENCIAL_PRODUTO").AsInt64(), 3);
    EXPECT_DOUBLE_EQ(Escrito("VALOR_UNITARIO").AsFloat(), 54.1234);
    EXPECT_DOUBLE_EQ(Escrito("PESO_ITEM").AsFloat(), 60);
    EXPECT_DOUBLE_EQ(Escrito("QUANTIDADE_ITEM").AsFloat(), 0);
    EXPECT_EQ(Escrito("EXPEDIDO_ITEM").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(calculado_.Pendente, 547.41);
    EXPECT_EQ(credito_, std::vector<double>{547.41});
    // a counter sale is shipped as it is sold
    calculado_ = {};
    ASSERT_FALSE(Valida({"counter", [](auto& i, auto&, auto&) { i.ModoEmbarque = "B"; }, "", ""}));
    EXPECT_EQ(Escrito("EXPEDIDO_ITEM").AsInteger(), 1);
    // a lowered value asks nothing of the credit
    EXPECT_EQ(credito_.size(), 1u);
}

// A FIFO campaign's floor empties the quantity and the price it refuses.
TEST_F(ValidacaoItem, TheFifoFloorEmptiesTheQuantityAndPrice) {
    host().db().RegisterTableFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO",
        [] {
            std::vector<ora::ColumnInfo> cols;
            for (const char* n : {"VENDA_LIBERADA", "PRECO_FIFO"}) {
                ora::ColumnInfo c;
                c.Name = n;
                c.Kind = ora::DataKind::Number;
                c.Scale = -1;
                cols.push_back(c);
            }
            return cols;
        }(),
        [](ora::Session&, std::span<const Variant>) {
            return std::vector<ora::Row>{{Variant(1), Variant(60.5)}};
        });
    const TVeredito v = Valida({"fifo", [](auto& i, auto&, auto&) { i.CampanhaFifo = 4; }, "", ""});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Mensagem,
              "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 60,5000 ) !");
    EXPECT_TRUE(Escrito("QUANTIDADE").IsNull());
    EXPECT_TRUE(Escrito("VALOR_UNITARIO").IsNull());
}

// The price row of a new or changed weight item is asked for the units its quantity makes at the
// average weight (the number the item form shows), in the table's unit; a unit item's for its
// quantity. A weight item asked for 0 units before: its price bands never applied.
TEST_F(ValidacaoItem, AWeightItemsPriceRowIsAskedForItsAverageUnits) {
    std::vector<double> pedidas;
    host().db().RegisterTableFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO",
        [] {
            ora::ColumnInfo c;
            c.Name = "VENDA_LIBERADA";
            c.Kind = ora::DataKind::Number;
            c.Scale = -1;
            return std::vector<ora::ColumnInfo>{c};
        }(),
        [&pedidas](ora::Session&, std::span<const Variant> a) {
            pedidas.push_back(a[12].AsFloat());
            return std::vector<ora::Row>{{Variant(0)}};  // not released: the rule stops there
        });
    Exec(
        "UPDATE TORVA_VEN.ITEM_PRECO SET FATOR = 2 WHERE SEQUENCIAL_PRODUTO = 3 AND SEQUENCIAL_TABELA_PRECO "
        "= 2");
    const struct {
        const char* tipo;
        double quantidade, media;
        double pedida;
    } casos[] = {{"P", 50, 7, 14}, {"KG", 50, 7, 14}, {"U", 50, 0, 100}, {"U", 50, 7, 100}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        pedidas.clear();
        calculado_ = {};
        Valida({"",
                [&](auto& i, auto&, auto& ctx) {
                    i.TipoUnidade = c.tipo, i.Quantidade = c.quantidade, i.QuantidadeAlterada = true;
                    ctx.MediaExibida = c.media;
                },
                "", ""});
        ASSERT_FALSE(pedidas.empty());
        EXPECT_DOUBLE_EQ(pedidas.front(), c.pedida);
    }
}

// The item form's averages: a weight item stores the units, a unit item the weight it shows.
TEST_F(ValidacaoItem, TheItemFormsAveragesAreStored) {
    ASSERT_FALSE(
        Valida({"weight", [](auto&, auto&, auto& c) { c.MediaQuantidade = 4, c.MediaPeso = 50; }, "", ""}));
    EXPECT_DOUBLE_EQ(Escrito("QUANTIDADE_ITEM").AsFloat(), 4);
    EXPECT_DOUBLE_EQ(Escrito("PESO_ITEM").AsFloat(), 50);
    calculado_ = {};
    ASSERT_FALSE(Valida({"unit",
                         [](auto& i, auto&, auto& c) {
                             i.TipoUnidade = "U", i.Quantidade = 3, i.ValorTotal = 162;
                             c.MediaPeso = 12.5;
                         },
                         "", ""}));
    EXPECT_DOUBLE_EQ(Escrito("QUANTIDADE_ITEM").AsFloat(), 3);
    EXPECT_DOUBLE_EQ(Escrito("PESO_ITEM").AsFloat(), 12.5);
}

// The item form's state while it edits the item: its checks run (of the table the item keeps of its
// own only), an item shipped keeps its flag unless its quantity rose above the one the form opened
// with, and a weight item stores the form's weight per unit.
TEST_F(ValidacaoItem, TheItemFormsStateAndChecks) {
    Exec(
        "BEGIN UPDATE TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 5; "
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "ID_LOTE_ENTRADA, "
        "QUANTIDADE) VALUES (900, 5, 1, 10); END;");
    std::vector<String> chamadas;
    auto formulario = [&](double quantidade) {
        return Caso{"form",
                    [&, quantidade](auto& i, auto&, auto& c) {
                        i.Quantidade = quantidade, i.QuantidadeAlterada = quantidade != 50;
                        c.QuantidadeInicial = 50, c.PesoMedio = 5.25;
                        c.TabelaDoItem = [&] { chamadas.push_back("tabela"); };
                        c.VerificacoesFormulario = [&] { chamadas.push_back("verificacoes"); };
                    },
                    "", ""};
    };
    ASSERT_FALSE(Valida(formulario(50)));
    EXPECT_EQ(Escrito("EXPEDIDO_ITEM").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(Escrito("PESO_MEDIO_ESTOQUE").AsFloat(), 5.25);
    EXPECT_EQ(chamadas, std::vector<String>{"verificacoes"});  // the item follows the order's table
    calculado_ = {};
    chamadas.clear();
    ASSERT_FALSE(Valida(formulario(60)));
    EXPECT_EQ(Escrito("EXPEDIDO_ITEM").AsInteger(), 0);
    // without the form nothing is stored of it
    calculado_ = {};
    contexto_ = {};
    ASSERT_FALSE(Valida({"no form", nullptr, "", ""}));
    EXPECT_TRUE(Escrito("PESO_MEDIO_ESTOQUE").IsEmpty());
    // a table of the item's own is the form's to check
    calculado_ = {};
    chamadas.clear();
    Valida({"own table",
            [&](auto& i, auto&, auto& c) {
                i.TabelaPreco = 1;
                c.TabelaDoItem = [&] { chamadas.push_back("tabela"); };
            },
            "", ""});
    EXPECT_EQ(chamadas, std::vector<String>{"tabela"});
}

// Over the maximum: refused, or only noticed when the category sends the order for approval under
// METODO_O; the item goes on then.
TEST_F(ValidacaoItem, OverTheMaximumRefusedOrSentForApproval) {
    const auto caro = [](auto& i, auto&, auto&) { i.ValorUnitario = 70; };
    TVeredito v = Valida({"over", caro, "", ""});
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Mensagem, "O valor máximo permitido é de R$ 58,0000");
    EXPECT_EQ(calculado_.NecessitaAprovacao, std::optional<bool>(false));
    Exec("UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_O'");
    calculado_ = {};
    v = Valida({"approval",
                [&](auto& i, auto& p, auto& c) {
                    caro(i, p, c);
                    c.NecessitaAprovacao = [] { return true; };
                },
                "", ""});
    EXPECT_FALSE(v);
    EXPECT_EQ(avisos_,
              std::vector<String>{
                  "O valor máximo permitido é de R$ 58,0000. O Pedido será enviado para Aprovação!"});
    EXPECT_EQ(calculado_.NecessitaAprovacao, std::optional<bool>(true));
}

// Changing the shipping mode of an item with picked batches is an error, not a refusal.
TEST_F(ValidacaoItem, AShippingModeWithPickedBatchesRaises) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "ID_LOTE_ENTRADA, "
        "QUANTIDADE) VALUES (900, 5, 1, 10)");
    try {
        Valida({"batches", [](auto& i, auto&, auto&) { i.ModoEmbarque = "B", i.ModoEmbarqueAlterado = true; },
                "", ""});
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message,
            "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!");
    }
    // the table's column was cleared before: the form keeps it in the item left in edit
    EXPECT_TRUE(Escrito("SEQUENCIAL_TABELA_PRECO").IsNull());
    EXPECT_FALSE(Escrito("SEQUENCIAL_TABELA_PRECO").IsEmpty());
}

}  // namespace
