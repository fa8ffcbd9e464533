// One user on one order, through the detail and its item form as Ana types them: every check of an
// item reads the item as it stands after the form's own last save, a quantity something else hangs
// on is not lowered below it, the item form shows the value the save stores (and the grid, the list
// and the limits read), and the commission right holds on every item saved.
#include "framework/RegistroBiblioteca.h"
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/LimitesCredito.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

namespace {

constexpr const char* Distribuida =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por favor verifique.";
constexpr const char* CorteMaior =
    "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item do pedido!";

// Order 1003 (customer 102, table 2): one item (5), 50 kg of product 1003 at 54,00.
class ValorItem : public PedidoAberto {
  protected:
    Variant Item(const char* coluna, int item = 5) {
        return Value(String("SELECT ") + coluna +
                     " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(item));
    }
    // A control of the item form by its name.
    template <class T = TWinControl>
    static T* No(TCustomForm& f, const char* nome) {
        T* c = dynamic_cast<T*>(f.FindComponent(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // The item form on the detail's current item, as Ana opens it with "Alterar": the quantity typed
    // and saved with the form's Grava. Refusal: the message the save shows (the form then stays open
    // and Ana leaves it without saving).
    void AlteraQuantidade(const char* quantidade, const char* recusa = nullptr) {
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            ui.Focus(No(f, "DBEdit2"));
            ui.Type(No(f, "DBEdit2"),
                    String(No<TCustomEdit>(f, "DBEdit2")->Text().size(), '\b') + quantidade);
            ui.Focus(No(f, "DBEdit3"));
            if (recusa != nullptr) ui.ExpectMessage(recusa);
            ui.Click(No<TControl>(f, "B_Grava"));
            EXPECT_TRUE(ui.AllMessagesShown());
            if (f.TakesInput()) {
                EXPECT_NE(recusa, nullptr) << "the item form stayed open";
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                ui.Click(No<TControl>(f, "B_Sair"));
            }
        });
        ui.Click(Ui(*D).B_Altera);
    }
    // A new item as Ana types it through the detail's "Adicionar": product, unit type (when given),
    // quantity and price; leaving the price saves it and starts the next item, which Ana leaves.
    // Recusa: the message the save shows (the item then stays unsaved). Total: what the form shows
    // as the item's total once the price is typed; Media: what its average label shows then.
    double AdicionaItem(const char* produto, const char* unidade, const char* quantidade, const char* preco,
                        const char* recusa = nullptr, String* media = nullptr) {
        double total = -1;
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            ui.Type(No(f, "Codigo_Produto"), produto);
            ui.Focus(No(f, "DBEdit2"));
            if (unidade != nullptr) {
                ui.Pick(No<TCustomRadioGroup>(f, "dbRgTipoUnidadeMedida"), unidade);
                ui.Focus(No(f, "DBEdit2"));
            }
            ui.Type(No(f, "DBEdit2"), quantidade);
            ui.Focus(No(f, "DBEdit3"));
            ui.Type(No(f, "DBEdit3"), String(No<TCustomEdit>(f, "DBEdit3")->Text().size(), '\b') + preco);
            TDataSet* item = Ui(*D).Q_Item_Pedido;
            item->FieldByName("VALOR_TOTAL")->OnChange = [&](TField* c) { total = c->AsFloat(); };
            if (media != nullptr) *media = No<TLabel>(f, "lbMedia")->Caption();
            if (recusa != nullptr) ui.ExpectMessage(recusa);
            ui.Focus(No(f, "DBEdit2"));
            item->FieldByName("VALOR_TOTAL")->OnChange = nullptr;
            EXPECT_TRUE(ui.AllMessagesShown());
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(No<TControl>(f, "B_Sair"));
        });
        ui.Click(Ui(*D).B_Adiciona);
        return total;
    }
    // What the order list and the credit panel count for an item: the server's total of the stored row.
    double TotalGravado(int item) {
        return Value(
                   "SELECT TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, "
                   "I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, "
                   "PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, 0, 0, 0, 2) "
                   "FROM TORVA_VEN.ITEM_PEDIDO I JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
                   "I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_ITEM_PEDIDO = " +
                   std::to_string(item))
            .AsFloat();
    }
    // The stored item of product Produto in order 1003 other than item 5 (0 without one).
    int NovoItem(int produto) {
        return Value(
                   "SELECT NVL(MAX(SEQUENCIAL_ITEM_PEDIDO), 0) FROM TORVA_VEN.ITEM_PEDIDO WHERE "
                   "SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_ITEM_PEDIDO <> 5 AND SEQUENCIAL_PRODUTO = " +
                   std::to_string(produto))
            .AsInteger();
    }
    // The cut dialog on the current item: q typed with a justification; refusal: its message, after
    // which Ana closes the dialog.
    void Corta(const char* q, const char* recusa = nullptr) {
        ui.OnModal<TF_DigitacaoPedidoCorteProduto>([&](TF_DigitacaoPedidoCorteProduto& c) {
            ui.Type(Ui(c).nedtQtdeCortar, q);
            ui.Type(Ui(c).mmJustificativa, "Sem estoque");
            if (recusa != nullptr) ui.ExpectMessage(recusa);
            ui.Click(Ui(c).btnCortarProduto);
            EXPECT_TRUE(ui.AllMessagesShown());
            if (c.TakesInput()) ui.CloseBox(&c);
        });
        ui.Click(Ui(*D).btnCortarProdutoPedido);
    }
};

// Ana lowers item 5 from 50 to 10 kg with the item form's save, then cuts it in the same detail: a
// cut of 40 kg is refused (the item holds 10), a cut of 10 leaves it at 0 with 10 kg cut.
TEST_F(ValorItem, ACutAfterTheFormLoweredTheItemIsCheckedOnWhatTheItemHolds) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Altera([&] {
        AlteraQuantidade("10");
        SemErros();
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 10);
        Corta("40", CorteMaior);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 10);
        EXPECT_DOUBLE_EQ(Item("NVL(QUANTIDADE_CORTE, 0)").AsFloat(), 0);
        Corta("10");
        SemErros();
    });
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE_CORTE").AsFloat(), 10);
}

// Order 1003 distributed to two stores, 30 and 20 kg of its 50 kg item: the item form's save does
// not lower the item below the 50 kg the stores take, nor does a cut; 60 kg is stored, and a cut
// of 10 kg then leaves the stores their 50.
TEST_F(ValorItem, AQuantityTheStoresTakeIsNotLoweredBelowWhatTheyTake) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2) VALUES (50, 5, 100, 30, 101, 20)");
    Altera([&] {
        AlteraQuantidade("10", Distribuida);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 50);
        Corta("5", Distribuida);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 50);
        AlteraQuantidade("60");
        SemErros();
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 60);
        Corta("10");
        SemErros();
    });
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 50);
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE_CORTE").AsFloat(), 10);
}

// Order 1003 distributed 30 + 20 kg to two stores over its 50 kg item, and the item lowered to 10 kg
// by another writer after Ana opened the order: her close is refused with the distribution's message
// and makes no store orders; the order stays open. Once the item holds the stores' 50 kg again, the
// close makes them.
TEST_F(ValorItem, TheCloseChecksTheDistributionOnTheItemsAsStored) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, SITUACAO = 'A', ID_ESPECIE_COBRANCA = 1 "
        "WHERE SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, QUANTIDADE_2) VALUES (50, 5, 100, 30, 101, 20)");
    const auto pedidos = [&] { return Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").AsInteger(); };
    const Int64 antes = pedidos();
    for (const double quantidade : {10.0, 50.0}) {
        SCOPED_TRACE(quantidade);
        Altera([&] {
            Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = :1 WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
                 {{"1", quantidade}});
            if (D->MainTable->State() == dsBrowse) D->MainTable->Edit();
            ui.ExpectMessage(
                quantidade < 50
                    ? Distribuida
                    : "Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.");
            ui.Click(Ui(*D).B_FecharPedido);
            EXPECT_TRUE(ui.AllMessagesShown());
            SemErros();
        });
        if (quantidade < 50) {
            EXPECT_EQ(pedidos(), antes);
            EXPECT_EQ(
                Value("SELECT NVL(FECHADO, 0) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
                0);
        } else {
            EXPECT_EQ(pedidos(), antes + 2);
        }
    }
}

// Three boxes reserved for item 5: Ana cannot lower it below the three units the reservation tab
// counts, with the save or with a cut; three are accepted.
TEST_F(ValorItem, AQuantityIsNotLoweredBelowItsReservations) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    for (int lote = 1; lote <= 3; ++lote)
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (ID_ITEM_RESERVA_CAIXA, SEQUENCIAL_ITEM_PEDIDO, "
            "ID_LOTE_ENTRADA) VALUES (:1, 5, :1)",
            {{"1", lote}});
    const char* const reservada =
        "Operação não permitida! A quantidade do item não pode ser menor que a quantidade reservada (3). Por "
        "favor verifique.";
    Altera([&] {
        AlteraQuantidade("2", reservada);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 50);
        Corta("48", reservada);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 50);
        AlteraQuantidade("3");
        SemErros();
    });
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 3);
}

// Item 5 as 10 units whose shipping criteria cover 8: a cut of 3 would leave 7 and is refused with
// the criteria's own message; a cut of 2 leaves the 8 they cover.
TEST_F(ValorItem, ACutLeavesTheUnitsTheShippingCriteriaCover) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10, QUANTIDADE_ORIGINAL = 10 "
        "WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE) "
        "VALUES (77, 5, 8)");
    Altera([&] {
        Corta("3",
              "Quantidade do critério(8) deve ser menor ou igual a quantidade do Pedido(7)!!\r\rObs: Aqui é "
              "considerado a quantidade da composição do produto.");
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 10);
        Corta("2");
        SemErros();
    });
    EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 8);
}

// Two units of picanha (1001, 1,2 kg net) where the company reserves stock, whose boxes weigh 8,2 kg
// each: the item form's average label shows 8,200, its total weighs the units at that (2 x 64,00 x
// 8,2 = 1.049,60, not 153,60 at the net weight), and the item is stored with that weight per unit,
// so the grid, the list and the order's value read the figure the form showed.
TEST_F(ValorItem, UnitsOfAKiloProductAreValuedAtTheWeightTheFormShows) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ESTOQUE_RESERVADO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET QUANTIDADE = 8.2 WHERE SEQUENCIAL_PRODUTO = 1");
    Altera([&] {
        const double antes = D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
        String media;
        EXPECT_DOUBLE_EQ(AdicionaItem("1001", "Unidade", "2", "64,00", nullptr, &media), 1049.6);
        EXPECT_EQ(media, "8,200");
        SemErros();
        const int item = NovoItem(1);
        ASSERT_NE(item, 0);
        EXPECT_DOUBLE_EQ(Item("PESO_MEDIO_ESTOQUE", item).AsFloat(), 8.2);
        EXPECT_DOUBLE_EQ(TotalGravado(item), 1049.6);
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), antes + 1049.6);
    });
}

// Item 5 shipped with 48,5 kg weighed (a batch picked) of its 50 kg at 54,00: lowered to 49 kg, the
// item form shows the 2.619,00 the stored item is worth (the weighed kilos), and the order's value
// does not move.
TEST_F(ValorItem, AShippedItemIsValuedInTheFormAtWhatWasWeighed) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_PESO = 48.5 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, QUANTIDADE) "
        "VALUES (90, 5, 2, 1)");
    Altera([&] {
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 2619);
        double total = -1;
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            ui.Focus(No(f, "DBEdit2"));
            ui.Type(No(f, "DBEdit2"), String(No<TCustomEdit>(f, "DBEdit2")->Text().size(), '\b') + "49");
            ui.Focus(No(f, "DBEdit3"));
            total = Ui(*D).Q_Item_Pedido->FieldByName("VALOR_TOTAL")->AsFloat();
            ui.Click(No<TControl>(f, "B_Grava"));
        });
        ui.Click(Ui(*D).B_Altera);
        SemErros();
        EXPECT_DOUBLE_EQ(total, 2619);
        EXPECT_DOUBLE_EQ(Item("QUANTIDADE").AsFloat(), 49);
        EXPECT_DOUBLE_EQ(TotalGravado(5), 2619);
        EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), 2619);
    });
}

// Customer 102 limited per day to 4.000,00; another order of the day holds a shipped item of 100 kg
// ordered at 10,00 of which 50 kg were weighed (500,00, as the order list values it). Order 1003
// (2.700,00) takes 10 kg of picanha at 64,00: 2.700,00 + 640,00 + 500,00 fits the day's limit.
TEST_F(ValorItem, ThePerDayLimitCountsAnotherOrdersShippedItemAtWhatWasWeighed) {
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET TIPO_LIMITE_PEDIDO = 'D', LIMITE_PEDIDO = 4000 WHERE CODIGO_CLIENTE = 102");
    ASSERT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO O, TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 3 "
              "AND O.SEQUENCIAL_PEDIDO <> 3 AND O.CODIGO_CLIENTE = 102 AND TRUNC(O.DATA_EMISSAO) = "
              "TRUNC(P.DATA_EMISSAO)")
            .AsInteger(),
        0);
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
        "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, SITUACAO, FECHADO) SELECT 900, 1900, CODIGO_EMPRESA, "
        "DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
        "SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, 'A', 1 "
        "FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, EXPEDIDO, QUANTIDADE_PESO, "
        "MODO_EMBARQUE) VALUES (900, 900, 3, 100, 100, 'P', 10, 1, 50, 'L')");
    ASSERT_DOUBLE_EQ(TotalGravado(900), 500);
    Altera([&] {
        AdicionaItem("1001", "Quilos", "10", "64,00");
        SemErros();
        const int item = NovoItem(1);
        ASSERT_NE(item, 0);
        EXPECT_DOUBLE_EQ(TotalGravado(item), 640);
    });
}

// The company lets an item's commission change and Ana may not raise it: on a new item of picanha
// (the agent's proposal 3 %) a commission above the proposal, by however little, is refused as on an
// edited item, and nothing is stored; one below it is stored.
TEST_F(ValorItem, TheRightToRaiseTheCommissionHoldsOnANewItem) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec(
        "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = 1 "
        "WHERE USERNAME = 'ANA'");
    const struct {
        const char* digitada;
        bool recusada;
    } casos[] = {{"4", true}, {"3,0001", true}, {"100", true}, {"2", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitada);
        Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 1");
        Altera([&] {
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
                ui.Type(No(f, "Codigo_Produto"), "1001");
                ui.Focus(No(f, "DBEdit2"));
                ui.Type(No(f, "DBEdit2"), "10");
                ui.Focus(No(f, "DBEdit3"));
                ui.Type(No(f, "DBEdit3"), String(No<TCustomEdit>(f, "DBEdit3")->Text().size(), '\b') + "64");
                ASSERT_TRUE(No<TControl>(f, "DBEdit1")->Visible());
                EXPECT_EQ(No<TCustomEdit>(f, "DBEdit1")->Text(), "3");
                ui.Focus(No(f, "DBEdit1"));
                ui.Type(No(f, "DBEdit1"),
                        String(No<TCustomEdit>(f, "DBEdit1")->Text().size(), '\b') + c.digitada);
                if (c.recusada)
                    ui.ExpectMessage("Usuário não possui permissão para aumentar o percentual de comissão!");
                ui.Click(No<TControl>(f, "B_Grava"));
                EXPECT_TRUE(ui.AllMessagesShown());
                if (f.TakesInput()) {
                    ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
                    ui.Click(No<TControl>(f, "B_Sair"));
                }
            });
            ui.Click(Ui(*D).B_Adiciona);
        });
        const int item = NovoItem(1);
        if (c.recusada)
            EXPECT_EQ(item, 0);
        else
            EXPECT_DOUBLE_EQ(Item("COMISSAO", item).AsFloat(), 2);
    }
}

// The agent may give promotional and special discounts: Ana types 3,00004 into each on the detail's
// discounts tab; each edit then shows what its column (four decimals) stores, in its own display
// format.
TEST_F(ValorItem, ADiscountTypedShowsAsItIsStored) {
    Exec("UPDATE TORVA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1, DESCONTO_ESPECIAL = 1");
    Exec("UPDATE TORVA_FIN.CLIENTE SET PERMITIR_DESCONTO_ESPECIAL = 1 WHERE CODIGO_CLIENTE = 102");
    Altera([&] {
        if (D->MainTable->State() == dsBrowse) D->MainTable->Edit();
        TTabSheet* aba = Ui(*D).TabSheet1;
        ui.Act(Ui(*D).PageControl1, [&] { aba->PageControl()->SetActivePage(aba); });
        const struct {
            TDBEdit* edit;
            const char* mostra;
        } casos[] = {{Ui(*D).DBEdit2, "3,000000"}, {Ui(*D).DBEdit7, "3,00"}};
        for (const auto& c : casos) {
            SCOPED_TRACE(c.edit->Name());
            ASSERT_TRUE(c.edit->Visible());
            ui.Focus(c.edit);
            ui.Type(c.edit, String(c.edit->Text().size(), '\b') + "3,00004");
            ui.Focus(c.edit == Ui(*D).DBEdit2 ? Ui(*D).DBEdit7 : Ui(*D).DBEdit2);
            EXPECT_EQ(c.edit->Text(), c.mostra);
            EXPECT_DOUBLE_EQ(c.edit->Field()->AsFloat(), 3);
        }
    });
}

// The item form's commission edit is "Comissão" (DBEdit1), shown on an edited item where the company
// lets an item's commission change and the user may see commissions; the "Desconto" edit (DBEdit5)
// stays hidden on the form whatever the rights.
TEST_F(ValorItem, TheCommissionEditShowsForAUserWhoMaySeeCommissions) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    for (const int visualiza : {1, 0}) {
        SCOPED_TRACE(visualiza);
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = :1 WHERE USERNAME = 'ANA'",
             {{"1", visualiza}});
        Altera([&] {
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
                EXPECT_EQ(No<TControl>(f, "DBEdit1")->Visible(), visualiza == 1);
                EXPECT_FALSE(No<TControl>(f, "DBEdit5")->Visible());
                ui.Click(No<TControl>(f, "B_Sair"));
            });
            ui.Click(Ui(*D).B_Altera);
        });
    }
}

// Item 5 of order 1003 as each kind of item, at 54,00: the figure the item form shows when Ana saves
// it, the grid's after the items are read again, the order list's order value and the per-order
// limit's (the order's value) all agree with the stored row's total; the per-day limit (the item
// counted in the day of another order of the customer) weighs units of the kilo product at its net
// weight (5 kg), whatever average the item stores.
TEST_F(ValorItem, EveryFigureOfAnItemAgreesWithTheStoredRow) {
    const struct {
        const char* nome;
        const char* item;  // the item's columns
        bool lote;         // a picked batch (shipped)
        double caixa;      // the weight of a box of the product in reserved stock, 0 for none
        double total;
        double dia;  // the per-day limit's figure
    } casos[] = {
        {"kilos", "TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 50", false, 0, 2700, 2700},
        {"units of a kilo product at its net weight", "TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10", false, 0,
         2700, 2700},
        {"units of a kilo product at the stock's average weight",
         "TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10", false, 4.8, 2592, 2700},
        {"units of a kilo product whose stored average the form's weight replaces",
         "TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 10, PESO_MEDIO_ESTOQUE = 4.8", false, 0, 2700, 2700},
        {"shipped, its weighed kilos",
         "TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 50, EXPEDIDO = 1, QUANTIDADE_PESO = 48.5", true, 0, 2619,
         2619},
        {"with a discount", "TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 50, DESCONTO = 10", false, 0, 2700,
         2700},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 0, QUANTIDADE_PESO = NULL, PESO_MEDIO_ESTOQUE = NULL, "
            "DESCONTO = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        Exec(String("UPDATE TORVA_VEN.ITEM_PEDIDO SET ") + c.item + " WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        if (c.lote)
            Exec(
                "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                "ID_LOTE_ENTRADA, QUANTIDADE) VALUES (90, 5, 2, 1)");
        Exec("DELETE FROM TORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 95");
        Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ESTOQUE_RESERVADO = :1 WHERE CODIGO_EMPRESA = 1",
             {{"1", c.caixa > 0 ? 1 : 0}});
        if (c.caixa > 0)
            Exec(
                "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
                "DATA_PRODUCAO, QUANTIDADE) VALUES (95, 1, 3, TO_DATE('01/03/2024', 'DD/MM/YYYY'), :1)",
                {{"1", c.caixa}});
        double formulario = -1, grade = -1, pedido = -1;
        Altera([&] {
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
                ui.Focus(No(f, "DBEdit3"));
                ui.Type(No(f, "DBEdit3"), String(No<TCustomEdit>(f, "DBEdit3")->Text().size(), '\b') + "54");
                TField* total = Ui(*D).Q_Item_Pedido->FieldByName("VALOR_TOTAL");
                total->OnChange = [&](TField* t) { formulario = t->AsFloat(); };
                ui.Click(No<TControl>(f, "B_Grava"));
                total->OnChange = nullptr;
            });
            ui.Click(Ui(*D).B_Altera);
            SemErros();
            pedido = D->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
            TDataSet* itens = Ui(*D).Q_Item_Pedido;
            itens->Close();
            itens->Open();
            grade = itens->FieldByName("VALOR_TOTAL")->AsFloat();
        });
        EXPECT_DOUBLE_EQ(TotalGravado(5), c.total);
        EXPECT_DOUBLE_EQ(formulario, c.total);
        EXPECT_DOUBLE_EQ(grade, c.total);
        EXPECT_DOUBLE_EQ(pedido, c.total);
        ui.Click(Lista->B_Localiza);
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
        EXPECT_DOUBLE_EQ(Lista->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), c.total);
        regras::TPedidoCredito outro;
        outro.Sequencial = 999;
        outro.Cliente = 102;
        outro.DataEmissao =
            Value("SELECT DATA_EMISSAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsDateTime();
        EXPECT_DOUBLE_EQ(regras::TotalPedidosDia(outro, {}), c.dia);
    }
}

}  // namespace
