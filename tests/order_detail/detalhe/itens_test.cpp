// The order's items on the detail form, acted on as the user on the demo database: the pricing
// helpers, the validation of an item before it is posted (driven by posting the item dataset, as
// the item form does when it confirms), the order's value and weight that follow, and deleting an
// item with its export and distribution rows.
#include <map>

#include "framework/RegistroBiblioteca.h"
#include "order_detail/detalhe/CortesDoDetalhe.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/TotalItem.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/SysUtils.h"
#include "tests/order_detail/PedidoAberto.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

namespace {

// Order 1003 (ANA, agent 10, table 2): one item, 50 kg of product 1003 at 54.00 (minimum 50.00,
// maximum 58.00).
constexpr Int64 Pedido1003 = 1003;
// This is the row's SEQUENCIAL_ITEM_PEDIDO. The SQL below also writes the keys out: item 5 belongs
// to the order with SEQUENCIAL_PEDIDO 3 and holds the product with SEQUENCIAL_PRODUTO 3, while
// 1003 is the number the user sees for both.
constexpr int Item1003 = 5;

// Fixture for the item tests. Posta drives the item dataset as the user would, LinhaPreco decides
// what the price lookup answers, and Armazenado reads back what reached the table, so a test can
// tell the form's values from the stored ones.
class Itens : public PedidoAberto {
  protected:
    // Reads the dataset's current record, so the result depends on which item the cursor is on
    // when the field is used.
    TField* Item(const char* nome) { return Ui(*D).Q_Item_Pedido->FieldByName(nome); }
    // Posts the current item with the values given. Esperado: "" when it must be posted, the text
    // of the message that refuses it, or "erro: " and the text of an error raised.
    void Posta(std::initializer_list<std::pair<const char*, Variant>> Valores, const String& Esperado = "") {
        // Leaves the dataset in browse whatever the outcome, so calls can follow one another.
        TDataSet* it = Ui(*D).Q_Item_Pedido;
        // After an Append the dataset is already inserting and is left so; the same helper
        // therefore posts new items as well as changes to the current one.
        if (it->State() == dsBrowse) it->Edit();
        for (const auto& [nome, valor] : Valores) it->FieldByName(nome)->SetValue(valor);
        // True only when the text starts with the prefix. Such a case expects an exception with
        // its own text and no dialog, so no message is announced for it.
        const bool erro = Esperado.rfind("erro: ", 0) == 0;
        if (!Esperado.empty() && !erro) ui.ExpectMessage(Esperado);
        String obtido;
        try {
            // The expected message has to be announced before this call, because the validation
            // shows it while the post is running.
            it->Post();
        } catch (const EAbort&) {
            // EAbort is itself an Exception, so it must be caught first; otherwise a refusal would
            // be taken for an error raised.
            obtido = "(abortado)";
        } catch (const Exception& e) {
            obtido = "erro: " + e.Message;
        }
        // A refused post leaves the record in edit or insert. Cancelling drops the refused values,
        // and the whole row if it was new, so the next call starts from the last accepted state.
        if (it->State() != dsBrowse) it->Cancel();
        if (Esperado.empty())
            EXPECT_EQ(obtido, "");
        else if (erro)
            EXPECT_EQ(obtido, Esperado);
        else
            EXPECT_EQ(obtido, "(abortado)") << Esperado;
        // An abort alone does not prove the right check refused the item; this also requires the
        // announced message to have appeared.
        EXPECT_TRUE(ui.AllMessagesShown()) << Esperado;
    }
    // The server's price row replaced by one row of these values (the rest Null, sale released).
    void LinhaPreco(std::map<String, Variant> Valores) {
        std::vector<ora::ColumnInfo> cols;
        // The order matters: a row is read by position, and the failure test in Mix fills
        // positions 0 (VENDA_LIBERADA) and 7 (PRECO_MINIMO) of this same list.
        std::vector<String> nomes = {"VENDA_LIBERADA",
                                     "PRECO_FIFO",
                                     "PRECO_TABELA",
                                     "PRECO_LIBERADO",
                                     "PRECO_ACORDO",
                                     "PRECO_BASE",
                                     "PRECO_PROMOCAO",
                                     "PRECO_MINIMO",
                                     "PRECO_MINIMO_TABELA",
                                     "PRECO_MAXIMO",
                                     "PESO_MINIMO_NEGOCIADO",
                                     "TABELA_PRECO_BASE",
                                     "SEQUENCIAL_PRODUTO_BASE",
                                     "NUMERO_TABELA_BASE"};
        // Only a missing entry gets the default; a case that passes 0 keeps it and so tests a
        // product whose sale is not released.
        if (!Valores.count("VENDA_LIBERADA")) Valores["VENDA_LIBERADA"] = 1;
        ora::Row linha;
        for (const String& n : nomes) {
            ora::ColumnInfo c;
            c.Name = n;
            c.Kind = ora::DataKind::Number;
            c.Scale = -1;
            cols.push_back(c);
            // Values are pushed in step with the columns. A name in Valores that is not in the
            // list above is dropped without notice, and its price would then be missing from the
            // row.
            linha.push_back(Valores.count(n) ? Valores[n] : Variant(Null));
        }
        // The row is captured by value because the function is called long after this method
        // returns. It answers with the same row whatever the arguments are, so every lookup of a
        // test sees one price policy.
        host().db().RegisterTableFunction("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", cols,
                                          [this, linha](ora::Session&, std::span<const Variant> a) {
                                              // Each lookup overwrites the arguments of the one
                                              // before, so they have to be checked right after the
                                              // call of interest.
                                              argumentos_.assign(a.begin(), a.end());
                                              return std::vector<ora::Row>{linha};
                                          });
    }
    // Queries the table rather than the dataset, so unsaved edits do not show. Once the item is
    // deleted the result is Null, which the deletion test relies on.
    Variant Armazenado(const char* coluna) {
        return Value(
            String("SELECT ") + coluna +
            " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(Item1003));
    }

    std::vector<Variant> argumentos_;
};

// Both helpers get the same value so that their difference shows: 0.375 rounds to 0.38 but is cut
// to 0.37. 0.125 and 0.375 are exact in binary and so are real ties, while 1.005 and 2.675 are
// not.
TEST_F(Itens, RoundingAndTruncation) {
    Altera(Pedido1003, [&] {
        struct Caso {
            int casas;
            double valor, arredondado, truncado;
        };
        const Caso casos[] = {
            {2, 0.125, 0.12, 0.12},  // tie to even, down
            {2, 0.375, 0.38, 0.37},  // tie to even, up
            {2, 1.005, 1.00, 1.00},  // held just below 1.005
            {2, 2.675, 2.67, 2.67},  // likewise
            {4, 10.00005, 10.0000, 10.0000}, {4, 10.00009, 10.0001, 10.0000},
            {4, 10.00004, 10.0000, 10.0000}, {4, -1.23456, -1.2346, -1.2345},  // truncation toward zero
        };
        for (const Caso& c : casos) {
            EXPECT_DOUBLE_EQ(regras::ArredondarCasas(c.casas, c.valor), c.arredondado) << c.valor;
            EXPECT_DOUBLE_EQ(regras::TruncarCasas(c.casas, c.valor), c.truncado) << c.valor;
        }
    });
}

TEST_F(Itens, MaximumPriceNamesItsCeiling) {
    // Without approval in play, a price over the ceiling is refused; the end of the test turns
    // approval on and expects only a warning.
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'N'");
    Altera(Pedido1003, [&] {
        struct Caso {
            const char* nome;
            double unitario, liberado, maximo;
            int fifo;
            const char* mensagem;  // "" accepted
        };
        // A release of 0 counts as none. A release of 10.2 lifts the ceiling from 10.0 to 10.2, so
        // 10.2 passes and 10.5 is refused with 10,2000 in the text. An item in a FIFO campaign has
        // no ceiling here: 99 passes against 10.0.
        const Caso casos[] = {
            {"rounded equal", 10.0000, 0, 10.0000, 0, ""},
            {"zero price", 0, 0, 5, 0, ""},
            {"above, no release", 10.5, 0, 10.0, 0, "O valor máximo permitido é de R$ 10,0000"},
            {"above the release too", 10.5, 10.2, 10.0, 0, "O valor máximo permitido é de R$ 10,2000"},
            {"within the release", 10.2, 10.2, 10.0, 0, ""},
            {"FIFO campaign", 99, 0, 10.0, 7, ""},
        };
        for (const Caso& c : casos) {
            // The campaign is not an argument of the check but is set on the current item, which
            // must be in edit to take it; the Cancel after the check removes it before the next
            // case.
            Ui(*D).Q_Item_Pedido->Edit();
            Item("ID_CAMPANHA_FIFO")->SetAsInteger(c.fifo);
            // The count lets an accepted case prove that no message at all was shown, and a
            // refused one that its message is new rather than left from an earlier case.
            const size_t antes = ui.Messages().size();
            if (*c.mensagem) ui.ExpectMessage(c.mensagem);
            bool abortou = false;
            try {
                Partes(*D).Itens.ValidaPrecoMaximo(c.unitario, 0, c.liberado, c.maximo);
            } catch (const EAbort&) {
                abortou = true;
            }
            Ui(*D).Q_Item_Pedido->Cancel();
            EXPECT_EQ(abortou, *c.mensagem != 0) << c.nome;
            if (*c.mensagem) {
                ASSERT_GT(ui.Messages().size(), antes) << c.nome;
                EXPECT_EQ(ui.Messages().back().Text, c.mensagem) << c.nome;
            } else {
                EXPECT_EQ(ui.Messages().size(), antes) << c.nome;
            }
        }
        // 10.00004 against 10.0000: the item validation rounds both before they are compared
        EXPECT_NO_THROW(
            Partes(*D).Itens.ValidaPrecoMaximo(regras::ArredondarCasas(4, 10.00004), 0, 0, 10.0000));
        // a category needing approval under METODO_O warns and lets the post go on
        Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'S'");
        // Both settings change while the order is already open and still alter the outcome, so the
        // check must not work from values kept since the opening.
        Exec("UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_O'");
        ui.ExpectMessage("O valor máximo permitido é de R$ 10,0000. O Pedido será enviado para Aprovação!");
        EXPECT_NO_THROW(Partes(*D).Itens.ValidaPrecoMaximo(10.5, 0, 0, 10.0));
        // Letting the price through is only half of the result: the detail's state must also
        // record that the order now needs approval.
        EXPECT_TRUE(D->Estado().NecessitaAprovacao);
        EXPECT_EQ(ui.Messages().back().Text,
                  "O valor máximo permitido é de R$ 10,0000. O Pedido será enviado para Aprovação!");
    });
}

TEST_F(Itens, ThePriceRowTakesTheDateSixth) {
    LinhaPreco({{"PRECO_TABELA", 54.0}});
    Altera(Pedido1003, [&] {
        // The date is the last argument here but the sixth sent to the server, which moves the
        // ones from the line onwards up by one: the line goes from position 5 to 6, the quantity
        // 50 from 11 to 12, the item 5 from 12 to 13 and the campaign from 13 to 14, counting from
        // 0.
        D->AbrePrecoTabela(2, 3, 1, 102, 2, 1, 2, 10, 2, 0, 0, 50, 5, 0, EncodeDate(2024, 3, 15));
        // Stops the test here if the count is wrong, since the checks below index up to position
        // 14.
        ASSERT_EQ(argumentos_.size(), 15u);
        EXPECT_EQ(argumentos_[5].AsDateTime(), EncodeDate(2024, 3, 15));
        EXPECT_DOUBLE_EQ(argumentos_[6].AsFloat(), 1);    // the line
        EXPECT_DOUBLE_EQ(argumentos_[12].AsFloat(), 50);  // the quantity
        EXPECT_DOUBLE_EQ(argumentos_[14].AsFloat(), 0);   // the FIFO campaign
        EXPECT_DOUBLE_EQ(Ui(*D).Q_PPL_TABELA_PRECO->FieldByName("PRECO_TABELA")->AsFloat(), 54);
    });
}

// The price policy, one price row per case.
TEST_F(Itens, PricePolicyFloors) {
    struct Caso {
        const char* nome;
        int acordo;  // the order's CONDICAO_DESCONTO_ACRESCER
        int abaixo;  // item_pedido_abaixo_tabela
        // Columns a case leaves out reach the validation as Null. TABELA_PRECO_BASE selects the
        // rule under test: 0 for the cases on the minimum price, 9 for those on the base table.
        std::map<String, Variant> linha;
        double unitario;
        const char* mensagem;
    };
    // Prices are cut, not rounded, to four places before the floor is applied. 10.00009 becomes
    // 10.0000 and fails against 10.0001, though rounding would have let it pass; 10.00019 becomes
    // 10.0001 and just reaches it. Under an agreement the released price is the floor, and the
    // agreement price takes over when there is no release.
    const Caso casos[] = {
        {"agreement truncates the price",
         1,
         0,
         {{"PRECO_LIBERADO", 10.0001}, {"PRECO_MAXIMO", 20.0}},
         10.00009,
         "Valor unitário não pode ser menor que 10,0001 !"},
        {"agreement without release uses the agreement price",
         1,
         0,
         {{"PRECO_ACORDO", 11.0}, {"PRECO_MAXIMO", 20.0}},
         10.5,
         "Valor unitário não pode ser menor que 11,0000 !"},
        // the price the item stores, cut to 10,0000, is what the minimum is compared with
        {"minimum price compares the price as stored",
         0,
         0,
         {{"TABELA_PRECO_BASE", 0}, {"PRECO_MINIMO", 10.0001}, {"PRECO_MAXIMO", 20.0}},
         10.00009,
         "Valor unitário não pode ser menor que 10,0001 !"},
        {"minimum price reached as stored",
         0,
         0,
         {{"TABELA_PRECO_BASE", 0}, {"PRECO_MINIMO", 10.0001}, {"PRECO_MAXIMO", 20.0}},
         10.00019,
         ""},
        {"below the minimum",
         0,
         0,
         {{"TABELA_PRECO_BASE", 0}, {"PRECO_MINIMO", 10.5}, {"PRECO_MAXIMO", 20.0}},
         10.4,
         "Valor unitário não pode ser menor que 10,5000 !"},
        {"above the maximum",
         0,
         0,
         {{"TABELA_PRECO_BASE", 0}, {"PRECO_MINIMO", 10.0}, {"PRECO_MAXIMO", 20.0}},
         20.5,
         "O valor máximo permitido é de R$ 20,0000"},
        {"below the table is allowed: no floor, no maximum",
         0,
         1,
         {{"PRECO_MINIMO", 50.0}, {"PRECO_MAXIMO", 58.0}, {"PRECO_MINIMO_TABELA", 54.0}},
         70,
         ""},
        {"product missing from the base table",
         0,
         0,
         {{"TABELA_PRECO_BASE", 9}, {"NUMERO_TABELA_BASE", 7}, {"PRECO_BASE", 1.0}},
         54,
         "O Produto 1003 não está informado na Tabela Base 7 .Verifique!"},
        {"base table: below the table price",
         0,
         0,
         {{"TABELA_PRECO_BASE", 9},
          {"SEQUENCIAL_PRODUTO_BASE", 3},
          {"PRECO_BASE", 54.0},
          {"PRECO_TABELA", 54.0},
          {"PRECO_MAXIMO", 58.0}},
         53.5,
         "Valor unitário não pode ser menor que 54,0000 !"},
        {"base table: a release below the base lets it through",
         0,
         0,
         {{"TABELA_PRECO_BASE", 9},
          {"SEQUENCIAL_PRODUTO_BASE", 3},
          {"PRECO_BASE", 54.0},
          {"PRECO_TABELA", 54.0},
          {"PRECO_LIBERADO", 53.0},
          {"PRECO_MAXIMO", 58.0}},
         53.5,
         ""},
        {"sale not released",
         0,
         0,
         {{"VENDA_LIBERADA", 0}},
         54,
         "Este produto não está liberado na tabela de preço ! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Written before the order opens, so that the form works with this case's setting.
        Exec("UPDATE TORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = :1", {{"1", c.abaixo}});
        LinhaPreco(c.linha);
        // There may be no list yet on the first pass. Once it exists it outlives the case and
        // holds the parameters it loaded, so the query is reopened to pick up the value just
        // written.
        if (Lista) {
            Ui(*Lista).Q_Parametros->Close();
            Ui(*Lista).Q_Parametros->Open();
        }
        Altera(Pedido1003, [&] {
            D->MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER")->SetAsInteger(c.acordo);
            // The total is kept consistent with the item's 50 kg, leaving the unit price as the
            // only thing a case can be refused for.
            Posta({{"VALOR_UNITARIO", c.unitario}, {"VALOR_TOTAL", c.unitario * 50}}, c.mensagem);
        });
        // a refusal writes nothing
        if (*c.mensagem) {
            EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 54);
        }
        // An accepted case stores its price, 70 for instance. Putting 54 back gives every case the
        // same starting item.
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 54 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    }
}

// Each step spoils one condition, posts, and restores it before the next, so that a refusal can
// come only from the check being tested. Most changes go straight to the tables while the order is
// open, so the checks have to see current data.
TEST_F(Itens, ItemChecksInTheirOrder) {
    Altera(Pedido1003, [&] {
        Posta({{"QUANTIDADE", 0}}, "Valor inválido para o campo quantidade.\rValor informado: 0");
        // shipping mode of an item with picked batches: an error, not a warning
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
            "ID_LOTE_ENTRADA, "
            "QUANTIDADE) VALUES (900, 5, 1, 10)");
        Posta(
            {{"MODO_EMBARQUE", "B"}},
            "erro: Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de Expedição\"!");
        Exec(
            "DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_LOTE_ENTRADA = 1 AND ID_ITEM_PEDIDO_LOTE = 900");
        // a line not released to the agent
        Exec(
            "DELETE FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10 AND SEQUENCIAL_LINHA "
            "= 1");
        Posta(
            {{"QUANTIDADE", 60}},
            "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.");
        Exec(
            "INSERT INTO TORVA_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA, CODIGO_REPRESENTANTE) VALUES (1, "
            "10)");
        // no net weight
        Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 3");
        Posta({{"QUANTIDADE", 60}}, "Produto sem Peso Líquido Cadastrado!");
        // The net weight is still 0 at this point; only the material's type changes, which shows
        // that a service is exempt from the weight check.
        Exec("UPDATE TORVA_MAT.MATERIAL SET TIPO_MATERIAL = 'S' WHERE CODIGO_MATERIAL = 3");  // a service
        Posta({{"QUANTIDADE", 60}});  // passes the weight check (and the rest)
        Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 5 WHERE SEQUENCIAL_PRODUTO = 3");
        // a billing unit the material does not convert to
        Posta(
            {{"UNIDADE_MEDIDA_FATURAMENTO", "UN"}},
            "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.");
        // The same field with a unit the material does convert to is accepted, so the refusal
        // above comes from the missing conversion and not from changing the unit.
        Posta({{"UNIDADE_MEDIDA_FATURAMENTO", "CX"}}, "");
        // an invoiced order
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 3");
        // The quantity is 61 because an earlier step already stored 60; the post has to carry a
        // real change.
        Posta({{"QUANTIDADE", 61}}, "Alteração não permitida! O Pedido já foi faturado!");
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 3");
    });
}

// A weight item whose average weight is stored as 0 and whose product has no net weight opens as one
// unit, as one without either weight does (the division by the weight raised ORA-01476 and the order
// did not open).
TEST_F(Itens, AWeightItemWithAZeroWeightOpensAsOneUnit) {
    // A stored zero and a missing average weight must lead to the same result, so both go through
    // the same steps.
    for (const char* medio : {"0", "NULL"}) {
        SCOPED_TRACE(medio);
        Exec(String("UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', PESO_MEDIO_ESTOQUE = ") +
             medio + " WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(Item1003));
        Exec(
            "UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = NULL WHERE SEQUENCIAL_PRODUTO = (SELECT "
            "SEQUENCIAL_PRODUTO FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " +
            std::to_string(Item1003) + ")");
        Variant unidades;
        // The value is copied out while the order is open, as the field belongs to the open form's
        // dataset.
        Altera(Pedido1003, [&] { unidades = Item("QUANTIDADE_ITEM")->Value(); });
        EXPECT_EQ(unidades.AsInteger(), 1);
    }
}

TEST_F(Itens, ALimitOfThreeRefusesAFourthItem) {
    Exec("UPDATE TORVA.CONFIG_TORVA SET LIMITE_ITENS_PEDIDO = 3");
    // Inserted directly in the table, before the order opens, to make the second of the three
    // items allowed.
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, MODO_EMBARQUE) VALUES (901, 3, 3, 10, 'P', 54, "
        "'C')");
    Altera(Pedido1003, [&] {
        auto novo = [&](const String& esperado) {
            // Puts the dataset in insert, so Posta fills this new row; when the post is refused,
            // its Cancel removes the row again.
            Ui(*D).Q_Item_Pedido->Append();
            Posta({{"CODIGO_PRODUTO", "1001"},
                   {"TIPO_UNIDADE_MEDIDA", "P"},
                   {"QUANTIDADE", 10},
                   {"VALOR_UNITARIO", 64},
                   {"VALOR_TOTAL", 640}},
                  esperado);
        };
        novo("");  // the third
        novo("Quantidade de itens maior que a quantidade permitida.");
        Posta({{"QUANTIDADE", 55}, {"VALOR_TOTAL", 2970}}, "");  // editing is never counted
    });
    // The original item, the one inserted by SQL and the one accepted: the refused fourth must not
    // have reached the table.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 3);
}

TEST_F(Itens, ARefusedItemLeavesTheOrdersValueTheCorrectedOneChangesItOnce) {
    Altera(Pedido1003, [&] {
        TField* total = D->MainTable->FieldByName("VALOR_TOTAL");
        const double antes = total->AsFloat();
        // 40.00 is under the table's minimum of 50.00. The total sent with it would lower the
        // order by 700 if the refusal did not leave the order's value alone.
        Posta({{"VALOR_UNITARIO", 40.0}, {"VALOR_TOTAL", 2000.0}},
              "Valor unitário não pode ser menor que 50,0000 !");
        EXPECT_DOUBLE_EQ(total->AsFloat(), antes);
        Posta({{"VALOR_UNITARIO", 55.0}, {"VALOR_TOTAL", 2750.0}}, "");
        // Only the accepted difference counts: 2750 - 2700 = 50. Had the refused attempt been
        // applied as well, the order would end at 2050 instead of 2750.
        EXPECT_DOUBLE_EQ(total->AsFloat(), antes + 50);
    });
}

// A host whose configuration has no UTILIZA_TABELA_PRECO does not price by tables: the item below
// the table's minimum is stored (the configuration's read failed the post).
TEST_F(Itens, AHostWithoutThePriceTableSettingAppliesNoTableFloor) {
    // Done before the order opens, so that the form meets a configuration without the column from
    // the start.
    host().Admin()->Execute("ALTER TABLE TORVA.CONFIG_TORVA DROP COLUMN UTILIZA_TABELA_PRECO");
    // The same price is refused with a floor of 50,0000 in the previous test; here the post must
    // go through without a message.
    Altera(Pedido1003, [&] { Posta({{"VALOR_UNITARIO", 40.0}, {"VALOR_TOTAL", 2000.0}}, ""); });
    EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 40);
}

// ANA changes the quantity of order 1003's item from 50 to 60: the stored item, the order's value
// and its weight follow; deleting the item lowers the value by the item's and takes its export and
// distribution rows with it.
TEST_F(Itens, AnaChangesAndDeletesTheItemOfOrder1003) {
    // These two rows hang on item 5 and exist only so that the deletion at the end has something
    // to remove.
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO) "
        "VALUES (1, 5)");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO) "
        "VALUES (900, 5)");
    Altera(Pedido1003, [&] {
        TField* total = D->MainTable->FieldByName("VALOR_TOTAL");
        const double antes = total->AsFloat();
        EXPECT_DOUBLE_EQ(antes, 2700);
        // 60 kg at 54.00 make 3240, so the order's value must rise by 540 from 2700.
        Posta({{"QUANTIDADE", 60}, {"VALOR_TOTAL", 3240.0}}, "");
        EXPECT_DOUBLE_EQ(total->AsFloat(), 3240);
        EXPECT_DOUBLE_EQ(Ui(*D).Q_Peso->FieldByName("PESO_BRUTO")->AsFloat(), 60);
        EXPECT_EQ(Item("TIPO_UNIDADE_MEDIDA")->AsString(), "P");
        // Saving asks this question in a dialog, so the answer has to be queued before the click.
        // Answering no lets the test go on with the order and delete its item.
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
        SemErros();
        EXPECT_DOUBLE_EQ(Armazenado("QUANTIDADE").AsFloat(), 60);
        EXPECT_EQ(Armazenado("TIPO_UNIDADE_MEDIDA").AsString(), "P");
        EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 54);

        Ui(*D).Q_Item_Pedido->Delete();
        SemErros();
        EXPECT_DOUBLE_EQ(total->AsFloat(), 0);
        EXPECT_TRUE(Armazenado("QUANTIDADE").IsNull());
        // Counts the whole table, not just item 5, so it also requires that no other item has
        // export rows.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO").AsInteger(), 0);
        EXPECT_EQ(
            Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                .AsInteger(),
            0);
    });
}

// Order 1003 on a table that negotiates the quantity per order: its one item makes
// 50 kg / 5 kg × the table's factor.
class Mix : public Itens {
  protected:
    // Runs after the base fixture is built and before any test opens the order, so the form loads
    // the negotiated quantity type and the planned 2000 from the start.
    Mix() {
        Exec(
            "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1 "
            "WHERE SEQUENCIAL_TABELA_PRECO = 2");
        Exec("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 2000 WHERE SEQUENCIAL_PEDIDO = 3");
    }
    // Sets how much the item counts towards the planned quantity: its 50 kg / 5 kg give 10, so a
    // factor of 123.45 makes 1234.5 before rounding.
    void Fator(double f) {
        Exec("UPDATE TORVA_VEN.ITEM_PRECO SET FATOR = :1 WHERE SEQUENCIAL_ITEM_PRECO = 8", {{"1", f}});
    }
    static constexpr const char* Pergunta =
        "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).";
};

TEST_F(Mix, RecalculatingRaisesThePlannedQuantityHalfToEvenAndSetsTheMinimumPrice) {
    LinhaPreco({{"PRECO_MINIMO", 51.2345}, {"PRECO_MINIMO_TABELA", 53.0}, {"PESO_MINIMO_NEGOCIADO", 7.0}});
    // Both factors give an exact half: 1234.5 goes to 1234 and 1235.5 to 1236, the even neighbour
    // each time. Rounding halves up would give 1235 for the first, so the pair tells the two rules
    // apart.
    for (const auto& [fator, prevista] : {std::pair{123.45, 1234.0}, std::pair{123.55, 1236.0}}) {
        SCOPED_TRACE(fator);
        Fator(fator);
        // The previous pass stored a new price and planned quantity; both are put back so that
        // each factor starts from 54 and 2000.
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 54 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        Exec("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 2000 WHERE SEQUENCIAL_PEDIDO = 3");
        if (Lista) Lista->Free();  // the list reads the order again
        Altera(Pedido1003, [&] {
            ASSERT_TRUE(Lista->QtdeNegociadaMix());
            // What the items still lack to reach the planned 2000: 766 in the first pass and 764
            // in the second.
            EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), 2000 - prevista);
            EXPECT_DOUBLE_EQ(Partes(*D).Mix.PrecoMinimoItem(5), 51.2345);
            ASSERT_TRUE(Ui(*D).btnCalcular->Enabled());
            EXPECT_EQ(Ui(*D).btnCalcular->Caption(), "&Calcular");
            EXPECT_EQ(Ui(*D).btnCalcular->Hint(), "Calcula Preço Mínimo para os itens do pedido");
            // The question comes up because the items make less than the planned 2000. Only the
            // yes lets the recalculation continue.
            ui.ExpectMessage(Pergunta, mrYes);
            ui.Click(Ui(*D).btnCalcular);
            SemErros();
            // The planned quantity is brought to what the items really make, here down from 2000,
            // which leaves nothing remaining in the check below.
            EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat(), prevista);
            EXPECT_DOUBLE_EQ(D->MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), 0);
            EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO")->AsFloat(), 51.2345);
        });
        // The row's prices end in separate columns: PRECO_MINIMO becomes both the unit price and
        // its minimum, PRECO_MINIMO_TABELA the table price, and the negotiated weight is kept with
        // them.
        EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 51.2345);
        EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO_MINIMO").AsFloat(), 51.2345);
        EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO_TABELA").AsFloat(), 53);
        EXPECT_DOUBLE_EQ(Armazenado("PESO_MINIMO_NEGOCIADO").AsFloat(), 7);
    }
}

TEST_F(Mix, AnOrderThatMayNotChangeOrAFailureLeavesEveryPrice) {
    Fator(123.45);
    // The first item alone makes more than 1000, so the clicks below run without the question
    // about the planned quantity.
    Exec("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 1000 WHERE SEQUENCIAL_PEDIDO = 3");  // reached
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, MODO_EMBARQUE) VALUES (901, 3, 1, 10, 'P', 64, "
        "'C')");
    // A minimum well away from 54 and 64, so that any repricing that slipped through would be
    // visible in the stored prices.
    LinhaPreco({{"PRECO_MINIMO", 40.0}});
    Altera(Pedido1003, [&] {
        // sealed by a load list meanwhile: no repricing
        D->MainTable->FieldByName("NUMERO_LACRE")->SetAsString("L-1");
        ui.Click(Ui(*D).btnCalcular);
        SemErros();
    });
    EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 54);
    // the second item's lookup fails: the first item's new price goes back too
    const ora::Routine* original = host().db().FindRoutine("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO");
    // Taken before the name is registered again, so the replacement keeps the column layout that
    // LinhaPreco set up.
    auto columns = original->Columns;
    host().db().RegisterTableFunction("TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", columns,
                                      [columns](ora::Session&, std::span<const Variant> a) {
                                          // the repricing's lookup (product line 0) of the second item
                                          if (a[13].AsFloat() == 901 && a[6].AsFloat() == 0)
                                              throw Exception("falha na consulta de preço");
                                          // All columns start Null; position 0 releases the sale
                                          // and position 7 is the minimum price, as in
                                          // LinhaPreco's list. The lookups that do not fail
                                          // therefore offer 40.
                                          ora::Row r(columns.size(), Variant(Null));
                                          r[0] = 1;
                                          r[7] = 40.0;
                                          return std::vector<ora::Row>{r};
                                      });
    Altera(Pedido1003, [&] {
        ui.Click(Ui(*D).btnCalcular);
        // Must hold before the first error is indexed below.
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_NE(ui.Errors()[0].find("falha na consulta de preço"), String::npos);
        // The open form has to show the old price too, not just the table: 40 was already
        // available for this item when the other one's lookup failed.
        EXPECT_DOUBLE_EQ(Item("VALOR_UNITARIO")->AsFloat(), 54);
    });
    EXPECT_DOUBLE_EQ(Armazenado("VALOR_UNITARIO").AsFloat(), 54);
    EXPECT_DOUBLE_EQ(
        Value("SELECT VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 901")
            .AsFloat(),
        64);
}

// A mix order whose planned quantity shows 0 asks for it when an item is added; one without any is
// refused as the item would be. No item form opens and the order is not saved.
TEST_F(Mix, AddingAnItemWithoutThePlannedQuantity) {
    // The message type is part of the case because the two situations differ in it: a planned
    // quantity of 0 only informs, a missing one is an error.
    struct Caso {
        const char* Prevista;
        const char* Mensagem;
        TMsgDlgType Tipo;
    };
    const Caso casos[] = {
        {"0", "Por favor Informe a Quantidade Prevista, não pode ser 0", mtInformation},
        {"NULL",
         "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido (Mix de Produtos) e não foi informado a Quantidade Prevista!",
         mtError},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Prevista);
        // The value is joined into the statement rather than bound, which is what lets the second
        // case write the keyword NULL.
        Exec(String("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = ") + c.Prevista +
             " WHERE SEQUENCIAL_PEDIDO = 3");
        // Drops the list left by the previous case so that the next opening reads the planned
        // quantity just written.
        if (Lista) Lista->Free();
        Altera(Pedido1003, [&] {
            ASSERT_TRUE(Lista->QtdeNegociadaMix());
            ASSERT_TRUE(Ui(*D).edtQuantidadePrevista->Showing());
            ui.ExpectMessage(c.Mensagem);
            ui.Click(Ui(*D).B_Adiciona);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_EQ(ui.Messages().back().Kind, c.Tipo);
            // Together with the record count below, this shows that the click stopped before the
            // item form was created and left no half-made row in the dataset.
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), nullptr);
            EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 1);
        });
        SemErros();
    }
}

TEST_F(Itens, AnItemInExpeditionMayNotBeCut) {
    Altera(Pedido1003, [&] {
        // True means the item may be cut. No message is announced here, as the item has no picked
        // batches yet.
        EXPECT_TRUE(Partes(*D).Cortes.ValidaCorteItemExpedido("", Item1003));
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
            "ID_LOTE_ENTRADA, "
            "QUANTIDADE) VALUES (900, 5, 1, 10)");
        ui.ExpectMessage(
            "ATENÇÃO: O produto 1003 - CONTRA-FILÉ BOVINO RESFRIADO encontra-se em expedição! Não será possível realizar o corte de produtos.");
        // The refusal is a message and a false result, not an exception, so a caller has to look
        // at what is returned.
        EXPECT_FALSE(Partes(*D).Cortes.ValidaCorteItemExpedido("", Item1003));
        Exec(
            "DELETE FROM TORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 900");  // its batches removed
        // Removing the batch row is enough to allow the cut again, so the answer follows the table
        // at each call and is not remembered.
        EXPECT_TRUE(Partes(*D).Cortes.ValidaCorteItemExpedido("", Item1003));
    });
}

// A new item of a chain-store distributed order gets its distribution row with the stores of the
// order's other rows and no quantities.
TEST_F(Itens, ANewItemOfADistributedOrderCopiesTheStores) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    // The row to copy from uses slots 1 and 7 and leaves those between empty, so the test can see
    // that a store keeps its slot. Its quantity of 20 must not be copied.
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_7) VALUES (50, 5, 100, 20, 103)");
    Altera(Pedido1003, [&] {
        Ui(*D).Q_Item_Pedido->Append();
        Posta({{"CODIGO_PRODUTO", "1001"},
               {"TIPO_UNIDADE_MEDIDA", "P"},
               {"QUANTIDADE", 10},
               {"VALOR_UNITARIO", 64},
               {"VALOR_TOTAL", 640}});
    });
    // Leaves out item 5, so only the new item's row is read. Stores 100 and 103 must be in slots 1
    // and 7; NVL turns an empty quantity into 0, so the final 0 accepts either a Null or a zero.
    EXPECT_EQ(
        Value(
            "SELECT D.CODIGO_CLIENTE_1 || ' ' || D.CODIGO_CLIENTE_7 || ' ' || NVL(D.QUANTIDADE_1, 0) FROM "
            "TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = "
            "D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = 3 AND I.SEQUENCIAL_ITEM_PEDIDO <> 5"),
        Variant(String("100 103 0")));
}

}  // namespace
