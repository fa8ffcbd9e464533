// The order item form on the demo database: ANA opens order 1003 from the list, the detail opens the
// item form on its item dataset as its add and alter buttons do, and the tests act on it as the user.
#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoPreco.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheReserva.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/CamposGravados.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/cxDBEdits.h"

namespace {

class ItemForm : public FormsTest {
  protected:
    ItemForm() { Permissoes(0, 0, 0); }
    ~ItemForm() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
    }
    void AbreLista() {
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        ui.Pick(Ui(*Lista).ComboPeriodo, "Este Mês");
        ui.Click(Lista->B_Localiza);
        SemErros();
    }
    void Localiza(Int64 Numero) {
        if (!Lista) AbreLista();
        if (!Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) {
            ui.Pick(Ui(*Lista).ComboPeriodo, "Mês Passado");
            ui.Click(Lista->B_Localiza);
        }
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
    }
    // The item form as the detail creates it, owned by the detail, through the registry.
    TF_DigitacaoPedidoDetalheProduto* CriaItem() {
        const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedidoDetalheProduto");
        TForm* f = classe.Cria(D.Get());
        classe.Publica(f);
        return dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(f);
    }
    // Opens order Numero in the detail; inside it, the item form on a new item (Novo) or on the first
    // item; Acoes runs while the item form is shown.
    void NoItem(Int64 Numero, bool Novo,
                const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Acoes) {
        NoDetalhe(Numero, [&] {
            TComponentRef<TF_DigitacaoPedidoDetalheProduto> item = CriaItem();
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm&) { Acoes(*item); });
            if (Novo)
                item->NovoRegistro(Ui(*D).Q_Item_Pedido);
            else
                item->AlteraRegistro(Ui(*D).Q_Item_Pedido);
            if (item) item->Free();
        });
    }
    // Opens order Numero in the detail; Acoes runs while the detail is shown, which is then left
    // unsaved (an item written raises the order's value).
    void NoDetalhe(Int64 Numero, const std::function<void()>& Acoes) {
        Localiza(Numero);
        if (D) D->Free();
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
            Acoes();
            if (RegistroAlterado(D->MainTable))
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(D->B_Sair);
        });
        D->AlteraRegistro(Lista->MainTable);
    }
    // Leaves the item form answering No to the changed-data question, which a new item (it has its
    // defaults) and an existing item the test Alterou ask; an existing item as it was opened asks
    // nothing, nor does any item where the form's save is not available (a closed or child order).
    void Sai(TF_DigitacaoPedidoDetalheProduto& f, bool Alterou = false) {
        if (f.B_Grava->Enabled() && (Alterou || f.MainTable->State() == dsInsert))
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(f.B_Sair);
    }
    Variant Item(int Sequencial, const char* Coluna) {
        return Value(
            String("SELECT ") + Coluna +
            " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(Sequencial));
    }

    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;
};

TEST_F(ItemForm, TheDetailFindsTheFormByNameBoundToItsItems) {
    bool visto = false;
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        visto = true;
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), &f);
        EXPECT_EQ(f.Caption(), "Detalhe Itens");
        EXPECT_EQ(f.MainTable, Ui(*D).Q_Item_Pedido);
        EXPECT_EQ(Ui(f).Codigo_Produto->DataSource(), Ui(*D).DSQ_Item_Pedido);
        const char* abas[] = {"Geral", "Critério Expedição", "Critério Faturamento", "Observação",
                              "Exportação"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Ui(f).PageControl1->Pages(i)->Caption(), abas[i]);
        EXPECT_EQ(Ui(f).PageControl1->ActivePage(), Ui(f).TabSheet1);
        // An existing kilo item: the unit type is edited as "P", the quantity has the focus.
        EXPECT_EQ(f.MainTable->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "P");
        EXPECT_EQ(f.QuantidadeInicial(), 50);
        EXPECT_FALSE(Ui(f).Codigo_Produto->Enabled());
        EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit2);
        EXPECT_FALSE(f.ItemGravado());
        Sai(f);
    });
    EXPECT_TRUE(visto);
    EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), nullptr);
    SemErros();
}

// Every field an editor of the item form writes is written by the item's UPDATE: a column missing
// from it drops what the user typed while the save reports success.
TEST_F(ItemForm, EveryFieldItsEditorsWriteIsSaved) {
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        int editores = 0;
        // the product codes, each looked up to the product it stores; the campaign, kept once stored
        const std::vector<String> faltam =
            CamposNaoGravados(f,
                              {{Ui(*D).Q_Item_Pedido,
                                item_pedido::Colunas,
                                {{"CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO"},
                                 {"CODIGO_PRODUTO_FATURAMENTO", "SEQUENCIAL_PRODUTO_FATURAMENTO"}},
                                {"ID_CAMPANHA_FIFO"}}},
                              editores);
        EXPECT_EQ(faltam, std::vector<String>{});
        EXPECT_GT(editores, 10);
        Sai(f);
    });
}

struct CasoSituacao {
    const char* Nome;
    const char* Preparo;
    bool Quantidade;
    bool Preco;
    bool PainelRefaturamento;
    bool BotoesExportacao;
};

TEST_F(ItemForm, WhatTheItemMayChangeByTheOrdersState) {
    const CasoSituacao casos[] = {
        {"aberto", "", true, true, false, true},
        {"fechado", "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3", false, false,
         false, false},
        {"filho", "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1 WHERE SEQUENCIAL_PEDIDO = 3",
         false, false, false, false},
        {"refaturado, trava 1",
         "UPDATE TORVA_VEN.ITEM_PEDIDO SET TRAVA_QTDE_ITEM_REFATURADO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
         false, true, true, true},
        {"refaturado, trava 0", "", true, true, true, true},
    };
    for (const CasoSituacao& c : casos) {
        SCOPED_TRACE(c.Nome);
        const String nome = c.Nome;
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SEQUENCIAL_PEDIDO_ORIGEM = NULL WHERE "
            "SEQUENCIAL_PEDIDO = 3");
        if (nome.rfind("refaturado", 0) == 0) {
            Exec("DELETE FROM TORVA_VEN.DEVOLUCAO_PEDIDO_REFATURADO");
            Exec("DELETE FROM TORVA_VEN.DEVOLUCAO_PEDIDO");
            Exec(
                "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, "
                "1)");
            Exec(
                "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) "
                "VALUES (1, 3)");
            Exec(
                "UPDATE TORVA_VEN.ITEM_PEDIDO SET TRAVA_QTDE_ITEM_REFATURADO = 0 WHERE "
                "SEQUENCIAL_ITEM_PEDIDO = 5");
        }
        if (*c.Preparo) Exec(c.Preparo);
        if (Lista) {
            Lista->Free();
            if (D) D->Free();
        }
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            EXPECT_FALSE(Ui(f).Codigo_Produto->Enabled());
            EXPECT_FALSE(Ui(f).dbRgTipoUnidadeMedida->Enabled());
            EXPECT_FALSE(Ui(f).AdrockDBRadioGroup2->Enabled());
            EXPECT_EQ(Ui(f).DBEdit2->Enabled(), c.Quantidade);
            EXPECT_EQ(Ui(f).DBEdit3->Enabled(), c.Preco);
            EXPECT_EQ(Ui(f).pnlRefaturamento->Visible(), c.PainelRefaturamento);
            EXPECT_EQ(Ui(f).Panel5expindireta->Enabled(), c.BotoesExportacao);
            Sai(f);
        });
    }
    SemErros();
}

TEST_F(ItemForm, TheShippingModeIsTheListedUsersWhenTheCompanyLocksIt) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET BLOQUEIA_FORMA_EXPEDICAO = 1 WHERE CODIGO_EMPRESA = 1");
    for (bool listado : {false, true}) {
        SCOPED_TRACE(listado);
        if (listado)
            Exec("INSERT INTO TORVA_VEN.USUARIO_FORMA_EXPEDICAO (USUARIO, CODIGO_EMPRESA) VALUES ('ana', 1)");
        if (Lista) {
            Lista->Free();
            if (D) D->Free();
        }
        NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            EXPECT_TRUE(Ui(f).Codigo_Produto->Enabled());
            EXPECT_EQ(Ui(f).AdrockDBRadioGroup2->Enabled(), listado);
            Sai(f);
        });
    }
    SemErros();
}

TEST_F(ItemForm, SavingWithoutAProductIsRefusedWithTheFocusOnProductOrQuantity) {
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.ExpectMessage("Informe os dados antes de gravar !");
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), Ui(f).Codigo_Produto);
        EXPECT_EQ(f.MainTable->State(), dsInsert);
        EXPECT_FALSE(f.ItemGravado());
        Sai(f);
    });
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();
        ui.ExpectMessage("Informe os dados antes de gravar !");
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit2);
        Sai(f, true);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
}

TEST_F(ItemForm, EnterInAnEmptyProductLeavesWithoutSaving) {
    bool fechou = false;
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Focus(Ui(f).Codigo_Produto);
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);  // the new item's defaults
        ui.Key(VK_RETURN);
        fechou = f.ModalResult() != mrNone;
        EXPECT_FALSE(f.KeyPreview());
    });
    EXPECT_TRUE(fechou);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
    SemErros();
}

TEST_F(ItemForm, ASaveReenteredDoesNothingAndAFailedSaveLetsTheNextOneRun) {
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.DefineItemGravado(true);  // a save is running
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_TRUE(ui.Messages().empty());
        f.DefineItemGravado(false);
        // The item's validation refuses the first post.
        int posts = 0;
        auto validacao = Ui(*D).Q_Item_Pedido->BeforePost;
        Ui(*D).Q_Item_Pedido->BeforePost = [&](TDataSet*) {
            if (++posts == 1) throw Exception("recusado");
        };
        f.MainTable->FieldByName("VALOR_UNITARIO")->SetAsFloat(55);
        ui.Click(f.B_Grava);
        EXPECT_EQ(ui.Errors().size(), 1u);
        EXPECT_FALSE(f.ItemGravado());
        EXPECT_EQ(f.ModalResult(), mrNone);
        Application->ClearErrorLog();
        ui.Click(f.B_Grava);
        EXPECT_EQ(posts, 2);
        EXPECT_NE(f.ModalResult(), mrNone);
        Ui(*D).Q_Item_Pedido->BeforePost = validacao;
    });
}

TEST_F(ItemForm, TheShippedQuantityIsTheFloor) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_PESO = 49.5 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(49.5);
        EXPECT_NO_THROW(f.VerificaExpedicao());
        f.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(49.499);
        try {
            f.VerificaExpedicao();
            ADD_FAILURE() << "a quantity below the shipped one passed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                                     FormatFloat("###,###,##0.000", 49.5) + ") serão aceitas.");
            EXPECT_NE(e.Message.find("49,500"), String::npos) << e.Message;
        }
        f.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(50);  // leaving runs the quantity's exit
        Sai(f);
    });
}

// ---- pricing ----------------------------------------------------------------------------------------

struct CasoPreco {
    TPrecosTabela Precos;
    double Preco;
    const char* Descricao;
};

TEST(ItemFormPreco, ReleasedOverAgreementOverPromotionalOverTable) {
    const CasoPreco casos[] = {
        {{0, 9, 12.5, 11, 10}, 12.5, "(*Preço Liberado*) - Valor Tabela: 9,0000"},
        {{0, 9, 0, 11, 10}, 10, "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 9,0000"},
        {{0, 9, 0, 11, 0}, 11, "(*Preço Promocional*) - Valor Tabela: 9,0000"},
        {{0, 9.87654, 0, 0, 0}, 9.8765, ""},
        {{8.5, 9, 0, 0, 0}, 8.5, ""},  // a minimum price stands for the table price
        {{0, 0, 0, 0, 0}, 0, ""},
        {{0, 1234.5, 0.00004, 0, 0}, 1234.5, ""},  // a released price that rounds to 0 is none
    };
    for (const CasoPreco& c : casos) {
        const TPropostaPreco p = PropostaPreco(c.Precos);
        EXPECT_DOUBLE_EQ(p.Preco, c.Preco) << c.Descricao;
        EXPECT_EQ(p.Descricao, String(c.Descricao));
    }
    EXPECT_EQ(PropostaPreco({0, 1234.5, 2, 0, 0}).Descricao, "(*Preço Liberado*) - Valor Tabela: 1.234,5000");
}

TEST(ItemFormPreco, RoundingGoesToTheEvenNeighbourAndTheTotalToTheCent) {
    using F = TPrecoDoItem;
    EXPECT_DOUBLE_EQ(F::ArredondarCasasItem(4, 9.87654), 9.8765);
    EXPECT_DOUBLE_EQ(F::ArredondarCasasItem(4, 9.87656), 9.8766);
    EXPECT_DOUBLE_EQ(F::ArredondarCasasItem(2, 0.125), 0.12);  // exact tie: the even neighbour
    EXPECT_DOUBLE_EQ(F::ArredondarCasasItem(2, 0.375), 0.38);
    // 10 units of a product sold by the kilo at 20.00 a kilo, 12.345 kg each.
    EXPECT_DOUBLE_EQ(TotalItem(10, 20, 0, true, 12.345, false), 2469.00);
    EXPECT_DOUBLE_EQ(TotalItem(10, 20, 10, true, 12.345, false), 2222.10);
    EXPECT_DOUBLE_EQ(TotalItem(10, 20, 0, false, 12.345, false), 200);
    EXPECT_DOUBLE_EQ(TotalItem(10, 20, 0, true, 12.34567, false), 2469.13);
    EXPECT_DOUBLE_EQ(TotalItem(10, 20, 0, true, 12.34567, true), 10 * 20 * 12.34567);
}

TEST_F(ItemForm, TheItemTotalOfUnitsOfAKiloProduct) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 12.345 WHERE SEQUENCIAL_PRODUTO = 3");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        TQuery* item = f.MainTable;
        item->FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
        item->FieldByName("QUANTIDADE")->SetAsFloat(10);
        item->FieldByName("VALOR_UNITARIO")->SetAsFloat(20);
        item->FieldByName("DESCONTO")->SetAsFloat(0);
        f.Valor_Total();
        EXPECT_DOUBLE_EQ(f.PesoMedio(), 12.345);
        EXPECT_EQ(Ui(f).lbDescMedia->Caption(), "Peso Médio :");
        EXPECT_EQ(Ui(f).lbMedia->Caption(), "12,345");
        EXPECT_DOUBLE_EQ(item->FieldByName("VALOR_TOTAL")->AsFloat(), 2469.00);
        // the item's discount is not among what its stored total reads: the form shows that total
        item->FieldByName("DESCONTO")->SetAsFloat(10);
        f.Valor_Total();
        EXPECT_DOUBLE_EQ(item->FieldByName("VALOR_TOTAL")->AsFloat(), 2469.00);
        // A kilo item: 50 kg of 12.345 kg units are about 4 units.
        item->FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("P");
        item->FieldByName("QUANTIDADE")->SetAsFloat(50);
        Preco(f).CalculaPesoMedio();
        EXPECT_EQ(Ui(f).lbDescMedia->Caption(), "Unidade Média :");
        EXPECT_EQ(f.UnidadesDaMedia(), 4);
        Sai(f, true);
    });
    SemErros();
}

}  // namespace

namespace {

// Saving a changed weight item: the price row is asked for the units the form shows as the item's
// average ("1.234" units of 0.01 kg in 12.34 kg, the dot a thousands separator), and the item counts
// them as its pieces (the price row was asked for 0 units and the count was 0).
TEST_F(ItemForm, AWeightItemIsPricedAndCountedByTheUnitsTheFormShows) {
    std::vector<double> pedidas;
    std::vector<ora::ColumnInfo> colunas;
    for (const char* nome :
         {"VENDA_LIBERADA", "PRECO_MAXIMO", "PRECO_FIFO", "PRECO_TABELA", "PRECO_LIBERADO", "PRECO_ACORDO",
          "PRECO_BASE", "PRECO_PROMOCAO", "PRECO_MINIMO", "PRECO_MINIMO_TABELA", "PESO_MINIMO_NEGOCIADO",
          "TABELA_PRECO_BASE", "SEQUENCIAL_PRODUTO_BASE", "NUMERO_TABELA_BASE"}) {
        ora::ColumnInfo c;
        c.Name = nome;
        c.Kind = ora::DataKind::Number;
        c.Scale = -1;
        colunas.push_back(c);
    }
    host().db().RegisterTableFunction(
        "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", colunas,
        [&pedidas, n = colunas.size()](ora::Session&, std::span<const Variant> a) {
            pedidas.push_back(a[12].AsFloat());
            ora::Row linha(n, Variant(0));
            linha[0] = Variant(1);     // released
            linha[1] = Variant(1000);  // the ceiling
            return std::vector<ora::Row>{linha};
        });
    Exec("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0.01 WHERE SEQUENCIAL_PRODUTO = 3");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(12.34);
        pedidas.clear();
        ui.Click(f.B_Grava);
        EXPECT_EQ(Ui(f).lbMedia->Caption(), "1.234");
        EXPECT_EQ(f.MainTable->FieldByName("QUANTIDADE_ITEM")->AsInteger(), 1234);
        // the item validation's ask comes first
        ASSERT_FALSE(pedidas.empty());
        EXPECT_DOUBLE_EQ(pedidas.front(), 1234);
    });
    SemErros();
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), 12.34);
}

// The billing criterion may not bill a kilo item by the kilo: saving is refused (the save validation
// did not ask the item form and let it through).
TEST_F(ItemForm, TheBillingCriterionNeedsAnotherUnitThanTheItems) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec(
        "INSERT INTO TORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR) VALUES "
        "(3, "
        "'KG', 1)");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        EXPECT_EQ(f.UnidadeMedida(), "KG");
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet3);
        ui.Type(Ui(f).DBEdit6, "kg");
        ui.Focus(Ui(f).DBEdit7);
        ui.ExpectMessage(
            "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada no folder geral opção \"Tipo de Medida\".");
        ui.Click(f.B_Grava);
        EXPECT_TRUE(RegistroAlterado(f.MainTable));
        ui.Type(Ui(f).DBEdit6, "\b\bCX");
        ui.Focus(Ui(f).DBEdit7);
        ui.Click(f.B_Grava);
    });
    SemErros();
    EXPECT_EQ(Item(5, "UNIDADE_MEDIDA_FATURAMENTO").AsString(), "CX");
}

// The billing criterion's quantity and unit value are not negative: each refused on saving the item,
// nothing stored; 0 is taken.
TEST_F(ItemForm, TheBillingCriterionsQuantityAndUnitValueAreNotNegative) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet3);
        struct Caso {
            TDBEdit* edit;
            const char* valor;
            const char* mensagem;
        } casos[] = {
            {Ui(f).DBEdit7, "-10",
             "A quantidade do critério de faturamento não pode ser negativa. Por favor verifique."},
            {Ui(f).DBEdit8, "-0,5",
             "O valor unitário do critério de faturamento não pode ser negativo. Por favor verifique."},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.valor);
            ui.Type(c.edit, c.valor);
            ui.Focus(Ui(f).DBEdit6);
            ui.ExpectMessage(c.mensagem);
            ui.Click(f.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            ui.Type(c.edit, String(c.edit->Text().size(), '\b') + "0");
        }
        ui.Focus(Ui(f).DBEdit6);
        ui.Click(f.B_Grava);
    });
    SemErros();
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE_FATURAMENTO").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Item(5, "VALOR_UNITARIO_FATURAMENTO").AsFloat(), 0);
}

TEST_F(ItemForm, AnaAddsProduct1001ToOrder1003AndANextItemStarts) {
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.MainTable->FieldByName("NOME")->AsString(), "PICANHA BOVINA RESFRIADA");
        ui.Type(Ui(f).DBEdit2, "10");
        ui.Focus(Ui(f).DBEdit3);
        ui.Type(Ui(f).DBEdit3, "64,00");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.MainTable->State(), dsInsert);
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_PRODUTO")->AsString(), "");
        EXPECT_EQ(f.ModalResult(), mrNone);
        Sai(f);
    });
    SemErros();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND "
                    "SEQUENCIAL_PRODUTO = 1 "
                    "AND QUANTIDADE = 10 AND VALOR_UNITARIO = 64")
                  .AsInteger(),
              1);
    // The detail's grid shows it.
    EXPECT_TRUE(Ui(*D).Q_Item_Pedido->Locate("CODIGO_PRODUTO", "1001"));
}

struct CasoProduto {
    const char* Nome;
    const char* Preparo;
    const char* Codigo;
    const char* Mensagem;
    const char* Restante;  // the product code the item keeps
};

TEST_F(ItemForm, TheProductExitRefusesWhatTheOrderCannotSell) {
    const CasoProduto casos[] = {
        {"fora da tabela", "", "1002", "Este produto não pertence à tabela de preço selecionada ! ", ""},
        {"material bloqueado",
         "INSERT INTO TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (CODIGO_MATERIAL, DATA, TIPO) VALUES (1, "
         "SYSDATE, 'B')",
         "1001", "Não é possível realizar esta operação com um material bloqueado", "1001"},
        {"fora das linhas do agente",
         "DELETE FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10", "1001",
         "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.",
         ""},
        // An order re-selling a return sells only the materials of the return note's entry items.
        {"fora da nota de devolução",
         "BEGIN INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
         "CODIGO_MATERIAL, "
         "QUANTIDADE) VALUES (1, 1, 2, 10); UPDATE TORVA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 1 WHERE "
         "NUMERO_PEDIDO "
         "= 1003; END;",
         "1001", "Este produto não pertence à tabela de preço selecionada ! ", ""},
    };
    for (const CasoProduto& c : casos) {
        SCOPED_TRACE(c.Nome);
        if (*c.Preparo) Exec(c.Preparo);
        if (Lista) {
            Lista->Free();
            if (D) D->Free();
        }
        NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            ui.Type(Ui(f).Codigo_Produto, c.Codigo);
            ui.ExpectMessage(c.Mensagem);
            ui.Focus(Ui(f).DBEdit2);
            EXPECT_EQ(f.MainTable->FieldByName("CODIGO_PRODUTO")->AsString(), c.Restante);
            EXPECT_EQ(f.ActiveControl(), Ui(f).Codigo_Produto);
            f.MainTable->FieldByName("CODIGO_PRODUTO")->Clear();  // leaving runs the product's exit again
            Sai(f);
        });
        EXPECT_TRUE(ui.AllMessagesShown());
    }
    SemErros();
}

// A customer that wants its own product codes on the invoice gets, for a product it bought before,
// the code its latest earlier order gave; this order's own items and other customers' do not count.
TEST_F(ItemForm, TheCustomersEarlierProductCodeIsProposed) {
    Exec("UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 102");
    Exec(
        "BEGIN "
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, CODIGO_PRODUTO_CLIENTE) VALUES (901, 11, 1, 5, "
        "'P', 60, "
        "'PLN-OLD'); "
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, CODIGO_PRODUTO_CLIENTE) VALUES (902, 11, 1, 5, "
        "'P', 60, "
        "'PLN-77'); "
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, CODIGO_PRODUTO_CLIENTE) VALUES (903, 1, 1, 5, 'P', "
        "60, "
        "'BOM-1'); "
        "END;");
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        EXPECT_TRUE(Ui(f).pnlProdutoCliente->Visible());
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.MainTable->FieldByName("CODIGO_PRODUTO_CLIENTE")->AsString(), "PLN-77");
        EXPECT_EQ(Ui(f).edtCodigoProdutoCliente->Text(), "PLN-77");
        // the product's line reaches the detail's price lookups
        EXPECT_EQ(
            D->LinhaDoProduto(),
            Value("SELECT SEQUENCIAL_LINHA FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = '1001'").AsFloat());
        Sai(f);
    });
    SemErros();
}

TEST_F(ItemForm, AServiceMaterialShipsManuallyWithTheRadioLocked) {
    Exec("UPDATE TORVA_MAT.MATERIAL SET TIPO_MATERIAL = 'S' WHERE CODIGO_MATERIAL = 1");
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.MainTable->FieldByName("MODO_EMBARQUE")->AsString(), "B");
        EXPECT_FALSE(Ui(f).AdrockDBRadioGroup2->Enabled());
        Sai(f);
    });
    SemErros();
}

// A refusal of the item's save validation puts the focus back where the item is typed: the product
// of a new item, the quantity of an edited one; a price under the floor goes to the price.
TEST_F(ItemForm, AnItemRefusedOnSaveHasTheFocusOnProductOrQuantity) {
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Type(Ui(f).DBEdit2, "0");
        ui.Focus(Ui(f).DBEdit3);
        ui.ExpectMessage("Valor inválido para o campo quantidade.\rValor informado: 0");
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), Ui(f).Codigo_Produto);
        Sai(f);
    });
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).DBEdit3, "40");
        ui.ExpectMessage("Valor unitário não pode ser menor que 50,0000 !");
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit3);
        Exec(
            "DELETE FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 10 AND SEQUENCIAL_LINHA = "
            "1");
        ui.Type(Ui(f).DBEdit3, "55");
        ui.ExpectMessage(
            "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do agente.");
        ui.Click(f.B_Grava);
        EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit2);
        Sai(f, true);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_DOUBLE_EQ(Item(5, "VALOR_UNITARIO").AsFloat(), 54);
}

// A refusal of the item's save is told once: after "Valor unitário não pode ser menor que" on Grava
// (the focus back on the price), Sair only asks whether to save, and No leaves the item form; the
// price's exit, which saves the item when the user leaves the price, saves nothing while the close
// completes the entry. Likewise for a quantity stored as 0. Nothing refused is stored.
TEST_F(ItemForm, ARefusalOfTheSaveIsToldOnceAndTheItemFormIsLeft) {
    struct Caso {
        bool novo;
        const char* quantidade;
        const char* preco;
        const char* recusa;
    } casos[] = {
        {false, nullptr, "40", "Valor unitário não pode ser menor que 50,0000 !"},
        {true, "5", "40", "Valor unitário não pode ser menor que 60,0000 !"},
        {false, "0,0004", nullptr, "Valor inválido para o campo quantidade.\rValor informado: 0,0004"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.recusa);
        bool saiu = false;
        NoItem(1003, c.novo, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            if (c.novo) ui.Type(Ui(f).Codigo_Produto, "1001");
            if (c.quantidade != nullptr) ui.Type(Ui(f).DBEdit2, c.quantidade);
            if (c.preco != nullptr) ui.Type(Ui(f).DBEdit3, c.preco);
            ui.ExpectMessage(c.recusa);
            ui.Click(f.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(f.B_Sair);
            saiu = !f.TakesInput();
        });
        EXPECT_TRUE(saiu);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Value("SELECT COUNT(*) || ' ' || SUM(QUANTIDADE) || ' ' || SUM(VALOR_UNITARIO) FROM "
                        "TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3")
                      .AsString(),
                  "1 50 54");
    }
    SemErros();
}

// The quantity check reads the quantity as ITEM_PEDIDO keeps it (3 decimals): 0,0004 kg would be
// stored as 0 and is refused as 0 and a negative are; 0,0005 is stored as 0,001.
TEST_F(ItemForm, AQuantityStoredAsZeroIsRefused) {
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        for (const char* quantidade : {"0,0004", "-0,0004", "-5", "0"}) {
            SCOPED_TRACE(quantidade);
            ui.Type(Ui(f).DBEdit2, String(Ui(f).DBEdit2->Text().size(), '\b') + quantidade);
            ui.Focus(Ui(f).DBEdit3);
            ui.ExpectMessage("Valor inválido para o campo quantidade.\rValor informado: " +
                             f.MainTable->FieldByName("QUANTIDADE")->AsString());
            ui.Click(f.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), 50);
        }
        ui.Type(Ui(f).DBEdit2, String(Ui(f).DBEdit2->Text().size(), '\b') + "0,0005");
        ui.Focus(Ui(f).DBEdit3);
        ui.Click(f.B_Grava);
    });
    SemErros();
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), 0.001);
}

// A release stored at or below zero (by a road other than the release editor) is no floor: the item
// of order 1003 at -1 is refused by its table's minimum, not saved at the release's -5.
TEST_F(ItemForm, AReleaseAtOrBelowZeroLowersNoFloor) {
    for (const char* liberado : {"-5", "0"}) {
        SCOPED_TRACE(liberado);
        Exec("DELETE FROM TORVA_VEN.LIBERACAO_PRECO");
        Exec(String(
                 "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, "
                 "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, "
                 "PRECO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 102, 1, 10, 2, 3, 54, ") +
             liberado + ", TO_DATE('01/01/2000', 'DD/MM/YYYY'))");
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            ui.Type(Ui(f).DBEdit3, "-1");
            ui.ExpectMessage("Valor unitário não pode ser menor que 50,0000 !");
            ui.Click(f.B_Grava);
            Sai(f, true);
        });
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_DOUBLE_EQ(Item(5, "VALOR_UNITARIO").AsFloat(), 54);
    }
}

// Leaving the campaign code checks the campaign typed: one over before the order's emission is refused
// naming its code, with the focus kept on the code; the one in force is taken with its description.
TEST_F(ItemForm, ACampaignOutOfForceIsRefusedOnLeavingItsCode) {
    Exec(
        "BEGIN INSERT INTO TORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA, "
        "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (4, 'QUEIMA MARÇO', 1, DATE '2024-03-01', "
        "DATE '2024-03-31'); "
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, DESCRICAO, CODIGO_EMPRESA, "
        "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (5, 'QUEIMA ABRIL', 1, DATE '2024-04-01', "
        "DATE '2024-04-30'); "
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO) VALUES (4, 3); "
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO) VALUES (5, 3); "
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) "
        "VALUES (4, 10); "
        "INSERT INTO TORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO, NUMERO_TABELA) "
        "SELECT 4, NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 2; END;");
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1003");
        ui.Focus(Ui(f).DBEdit2);
        ASSERT_TRUE(Ui(f).PnlItemPedidoCampanhaFIFO->Visible());
        ui.Type(Ui(f).edtI_CamanhaFIFO, "5");
        ui.ExpectMessage("Data de vigência da campanha 5 está fora da data de emissão deste pedido!");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.ActiveControl(), Ui(f).edtI_CamanhaFIFO);
        ui.Type(Ui(f).edtI_CamanhaFIFO, "4");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(Ui(f).lblDescricaoCampanha->Caption(), "QUEIMA MARÇO");
        Sai(f);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
}

struct CasoComissao {
    int Modo;
    double Valor;
    const char* Mensagem;
};

TEST_F(ItemForm, TheCommissionRightByTheUsersMode) {
    const CasoComissao casos[] = {
        {0, 3, nullptr}, {0, 2.9, "Usuário não possui permissão para reduzir o percentual de comissão!"},
        {0, 4, nullptr}, {1, 3.1, "Usuário não possui permissão para aumentar o percentual de comissão!"},
        {1, 2, nullptr}, {2, 9, nullptr},
    };
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.DefineComissaoInicial(3);
        for (const CasoComissao& c : casos) {
            SCOPED_TRACE(c.Valor);
            Exec(
                "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = "
                ":1 "
                "WHERE USERNAME = 'ANA'",
                {{"1", c.Modo}});
            if (c.Mensagem != nullptr) ui.ExpectMessage(c.Mensagem);
            EXPECT_EQ(f.ValidaPermissaoUsuario(c.Valor), c.Mensagem == nullptr);
        }
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 0 WHERE USERNAME = 'ANA'");
        EXPECT_TRUE(f.ValidaPermissaoUsuario(0));
        Sai(f);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
}

}  // namespace

namespace {

TEST_F(ItemForm, AlteringAnItemAndLeavingStoresNothing) {
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).DBEdit2, "60");
        Sai(f, true);
    });
    SemErros();
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), 50);
    EXPECT_EQ(Item(5, "TIPO_UNIDADE_MEDIDA").AsString(), "P");
}

// An existing item of the open order 1003 opened from the detail and left as it was, by Sair or by
// the close box, asks nothing and writes nothing: its unit type, which the items show as KG or UN, is
// edited as the P or U it is stored with, and that is no change of the user's.
TEST_F(ItemForm, AnItemLeftAsItWasAsksNothingAndStoresNothing) {
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_TABELA_PRECO, QUANTIDADE, QUANTIDADE_ORIGINAL, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO, "
        "VALOR_UNITARIO_TABELA, VALOR_UNITARIO_MINIMO, COMISSAO, EXPEDIDO, PESO_BRUTO, MODO_EMBARQUE) VALUES "
        "(601, 3, 5, 2, 8, 8, 'U', 189, 189, 175, 3, 0, 10.6, 'C')");
    auto itens = [this] {
        String texto;
        for (const auto& linha :
             Exec("SELECT * FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 ORDER BY 1").Rows) {
            for (const Variant& v : linha) texto += VarToStr(v) + "|";
            texto += "\n";
        }
        return texto;
    };
    const String gravados = itens();
    struct Caso {
        const char* Produto;  // 1003 a kilo item, 2001 a unit item
        bool CaixaFechar;
    };
    for (const Caso& c : {Caso{"1003", false}, Caso{"1003", true}, Caso{"2001", false}, Caso{"2001", true}}) {
        SCOPED_TRACE(std::string(c.Produto) + (c.CaixaFechar ? " close box" : " Sair"));
        bool saiu = false;
        NoDetalhe(1003, [&] {
            ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("CODIGO_PRODUTO", c.Produto));
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
                auto& f = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
                EXPECT_TRUE(f.B_Grava->Enabled());
                EXPECT_EQ(f.MainTable->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(),
                          c.Produto[0] == '1' ? "P" : "U");
                if (c.CaixaFechar)
                    ui.CloseBox(&f);
                else
                    ui.Click(f.B_Sair);
                saiu = !f.TakesInput();
            });
            ui.Click(Ui(*D).B_Altera);
        });
        EXPECT_TRUE(saiu);
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(itens(), gravados);
    }
    SemErros();
}

}  // namespace

namespace {

// The detail's own item buttons: each creates the item form owned by the detail, publishes it while
// it runs and frees it afterwards; the grid shows what was written.
TEST_F(ItemForm, TheDetailsButtonsAddAlterAndDeleteAnItem) {
    Localiza(1003);
    TForm* detalhe = CriaDetalhePedido(Lista.Get()).Editor;
    D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(detalhe);
    int formularios = 0;
    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) {
        // Add: ANA enters product 1001; leaving the price saves it and a next item starts.
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
            ++formularios;
            auto& f = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), &f);
            EXPECT_EQ(f.Owner(), D.Get());
            EXPECT_EQ(f.MainTable->State(), dsInsert);
            ui.Type(Ui(f).Codigo_Produto, "1001");
            ui.Focus(Ui(f).DBEdit2);
            ui.Type(Ui(f).DBEdit2, "10");
            ui.Focus(Ui(f).DBEdit3);
            ui.Type(Ui(f).DBEdit3, "64,00");
            ui.Focus(Ui(f).DBEdit2);
            Sai(f);
        });
        ui.Click(Ui(*D).B_Adiciona);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), nullptr);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 2);
        // Alter the first item (product 1, the one just added is 1001): the button clicked again while
        // the item form is shown (from code: the user cannot reach it behind the modal form) does
        // nothing.
        ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 5));
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
            ++formularios;
            auto& f = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
            EXPECT_EQ(f.MainTable->State(), dsEdit);
            EXPECT_DOUBLE_EQ(f.MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat(), 5);
            Ui(*D).B_Altera->Click();
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), &f);
            Sai(f);
        });
        ui.Click(Ui(*D).B_Altera);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), nullptr);
        // Delete the item added, answering Yes to the question.
        ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("CODIGO_PRODUTO", "1001"));
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(*D).B_Exclui);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto.Get(), nullptr);
        EXPECT_EQ(Ui(*D).Q_Item_Pedido->RecordCount(), 1);
        if (RegistroAlterado(D->MainTable))
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(D->B_Sair);
    });
    D->AlteraRegistro(Lista->MainTable);
    SemErros();
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(formularios, 2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), 50);
}

}  // namespace

namespace {

// The billing criterion: a product typed gives its name; the unit, typed in lower case, must be a
// conversion unit of the billing product's material (of the item's own product when none is typed);
// the billing total is the plain product of quantity and value. The item saved keeps them.
TEST_F(ItemForm, TheBillingCriterionChecksItsUnitAgainstTheProductsConversions) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        EXPECT_TRUE(Ui(f).TabSheet3->TabVisible());
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet3);
        TQuery* item = f.MainTable;
        // Billed as picanha (material 1, without conversions): CX is refused, the description emptied.
        ui.Type(Ui(f).DBEdit4, "1001");
        ui.Focus(Ui(f).DBEdit6);
        EXPECT_EQ(item->FieldByName("NOME_PRODUTO_FATURAMENTO")->AsString(), "PICANHA BOVINA RESFRIADA");
        ui.Type(Ui(f).DBEdit6, "cx");
        EXPECT_EQ(Ui(f).DBEdit6->Text(), "CX");
        ui.ExpectMessage(
            "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.");
        ui.Focus(Ui(f).DBEdit7);
        EXPECT_EQ(f.ActiveControl(), Ui(f).DBEdit6);
        EXPECT_TRUE(item->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->IsNull());
        // Without a billing product the item's own contra-filé (material 3, counted in CX too) counts.
        ui.Type(Ui(f).DBEdit6, "\b\b");
        ui.Focus(Ui(f).DBEdit4);
        ui.Type(Ui(f).DBEdit4, "\b\b\b\b");
        ui.Focus(Ui(f).DBEdit6);
        EXPECT_TRUE(item->FieldByName("NOME_PRODUTO_FATURAMENTO")->IsNull());
        ui.Type(Ui(f).DBEdit6, "cx");
        ui.Focus(Ui(f).DBEdit7);
        EXPECT_EQ(item->FieldByName("UNIDADE_MEDIDA_FATURAMENTO")->AsString(), "CX");
        EXPECT_EQ(item->FieldByName("DESC_UNIDADE_MEDIDA_FAT")->AsString(), "CAIXA");
        ui.Type(Ui(f).DBEdit7, "3,5");
        ui.Focus(Ui(f).DBEdit8);
        ui.Type(Ui(f).DBEdit8, "12,3457");
        ui.Focus(Ui(f).DBEdit7);
        EXPECT_NEAR(item->FieldByName("VALOR_TOTAL_FATURAMENTO")->AsFloat(), 43.20995, 1e-9);
        ui.Click(f.B_Grava);
    });
    SemErros();
    EXPECT_TRUE(Item(5, "SEQUENCIAL_PRODUTO_FATURAMENTO").IsNull());
    EXPECT_EQ(Item(5, "UNIDADE_MEDIDA_FATURAMENTO").AsString(), "CX");
    EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE_FATURAMENTO").AsFloat(), 3.5);
}

// The criteria tab: the destination of a CCO product must be an active one; the sales order gets its
// description; switching the sales-order validation off empties and locks the order, except on an
// item already shipped.
TEST_F(ItemForm, TheDestinationAndTheSalesOrder) {
    Exec("UPDATE TORVA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 3");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        TQuery* item = f.MainTable;
        EXPECT_TRUE(Ui(f).dbedtDestinoAbate->Visible());
        EXPECT_TRUE(Ui(f).pnlDesativarValidacaoOrdemVenda->Visible());
        ui.Type(Ui(f).dbedtDestinoAbate, "2");
        ui.ExpectMessage("Destino Abate não cadastrado ou inativo!");
        ui.Focus(Ui(f).DBEdit9);
        EXPECT_TRUE(item->FieldByName("ID_DESTINO_ABATE")->IsNull());
        EXPECT_EQ(f.ActiveControl(), Ui(f).dbedtDestinoAbate);
        ui.Type(Ui(f).dbedtDestinoAbate, "1");
        ui.Focus(Ui(f).DBEdit9);
        EXPECT_EQ(item->FieldByName("DESCRICAO_DESTINO_ABATE")->AsString(), "ABATE PRÓPRIO - GOIÂNIA");
        ui.Type(Ui(f).DBEdit9, "1");
        ui.Focus(Ui(f).dbedtDestinoAbate);
        EXPECT_EQ(item->FieldByName("DESC_ORDEM_VENDA")->AsString(), "CONTRATO SUPERMERCADOS 2024");
        // Shipped: the switch changes nothing else.
        item->FieldByName("EXPEDIDO_ITEM")->SetAsInteger(1);
        ui.Tick(Ui(f).DBCheckBox2, true);
        EXPECT_TRUE(Ui(f).DBEdit9->Enabled());
        EXPECT_EQ(item->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 1);
        ui.Tick(Ui(f).DBCheckBox2, false);
        item->FieldByName("EXPEDIDO_ITEM")->SetAsInteger(0);
        ui.Tick(Ui(f).DBCheckBox2, true);
        EXPECT_FALSE(Ui(f).DBEdit9->Enabled());
        EXPECT_FALSE(Ui(f).b_OrdemVenda->Enabled());
        EXPECT_TRUE(item->FieldByName("ID_ORDEM_VENDA")->IsNull());
        EXPECT_TRUE(item->FieldByName("DESC_ORDEM_VENDA")->IsNull());
        ui.Tick(Ui(f).DBCheckBox2, false);
        EXPECT_TRUE(Ui(f).DBEdit9->Enabled());
        Sai(f, true);
    });
    SemErros();
}

// Where the company sells reserved stock the weight per unit is the average of the product's boxes in
// stock, and the net weight when there are none: 50 kg of contra-filé in boxes of 20 and 30 kg make 2
// units, by the net weight of 5 kg 10.
TEST_F(ItemForm, TheReservedStockGivesTheAverageWeight) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_ESTOQUE_RESERVADO = 1 WHERE CODIGO_EMPRESA = 1");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        EXPECT_DOUBLE_EQ(f.PesoMedio(), 5);
        EXPECT_EQ(f.UnidadesDaMedia(), 10);
        EXPECT_DOUBLE_EQ(f.PesoDaMedia(), 5 * 50);
        Exec(
            "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
            "DATA_PRODUCAO, QUANTIDADE, ID_PALLET) VALUES (201, 1, 3, SYSDATE - 2, 20, 10)");
        Exec(
            "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
            "DATA_PRODUCAO, QUANTIDADE, ID_PALLET) VALUES (202, 1, 3, SYSDATE - 2, 30, 10)");
        Preco(f).CalculaPesoMedio();
        EXPECT_DOUBLE_EQ(f.PesoMedio(), 25);
        EXPECT_EQ(f.UnidadesDaMedia(), 2);
        Sai(f);
    });
    SemErros();
}

// The commercial stock panel of an existing item reads the stock of its product by the configured
// version: the boxes in stock (version 1), or those less what open orders take (version 2).
TEST_F(ItemForm, TheCommercialStockFollowsTheConfiguredVersion) {
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
        "DATA_PRODUCAO, "
        "QUANTIDADE, ID_PALLET) VALUES (201, 1, 3, SYSDATE - 2, 120, 10)");
    for (int versao : {1, 2}) {
        Exec("UPDATE TORVA.CONFIG_TORVA SET VERSAO_ESTOQUE_COMERCIAL = :1", {{"1", versao}});
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            ASSERT_TRUE(Ui(f).gbEstoqueVirtual->Visible());
            ASSERT_TRUE(Ui(f).Q_Estoque_venda->Active());
            ASSERT_EQ(Ui(f).Q_Estoque_venda->RecordCount(), 1) << versao;
            if (versao == 1)
                EXPECT_DOUBLE_EQ(Ui(f).Q_Estoque_venda->FieldByName("DISPONIVEL_PESO")->AsFloat(), 120);
            else
                EXPECT_LT(Ui(f).Q_Estoque_venda->FieldByName("DISPONIVEL_PESO")->AsFloat(), 120);
            if (versao == 1) {
                EXPECT_EQ(Ui(f).dbDisponivelPeso->Caption(), "120,000");
            }
            Sai(f);
        });
    }
    SemErros();
}

}  // namespace

namespace {

// Shipping criteria of a unit item of 100 units with 60 stored: 41 more are refused naming 101 and
// 100; a final date before the initial one is refused, equal dates pass; altering the 60 to 100
// passes (60 - 60 + 100); an automatic criterion is neither altered nor deleted.
// A criterion's quantity is above zero, for a unit item and a weight item alike: -100 (which would
// leave room for 110 on a 10-unit item), 0, a thousandth stored as 0 and an empty one are refused;
// 110 is then refused by the sum, and 10 is stored.
TEST_F(ItemForm, AShippingCriterionCoversAQuantityAboveZero) {
    const char* const positiva = "A quantidade do critério deve ser maior que zero. Por favor verifique.";
    for (const char* tipo : {"U", "P"}) {
        SCOPED_TRACE(tipo);
        Exec("DELETE FROM TORVA_VEN.CRITERIO_EXPEDICAO");
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = :T, QUANTIDADE = 10 WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = 5",
            {{"T", String(tipo)}});
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
            ui.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TCustomForm& form) {
                auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao&>(form);
                for (const char* quantidade : {"-100", "0", "0,0004", ""}) {
                    SCOPED_TRACE(quantidade);
                    ui.Type(Ui(d).DBEdit4, String(Ui(d).DBEdit4->Text().size(), '\b') + quantidade);
                    ui.ExpectMessage(positiva);
                    ui.Click(d.B_Grava);
                    EXPECT_TRUE(ui.AllMessagesShown());
                }
                if (String(tipo) == "U") {
                    ui.Type(Ui(d).DBEdit4, "110");
                    ui.ExpectMessage(
                        "Quantidade do critério(110) deve ser menor ou igual a quantidade do Pedido(10)!!\r\rObs: Aqui é considerado a quantidade da composição do produto.");
                    ui.Click(d.B_Grava);
                    ui.Type(Ui(d).DBEdit4, "\b\b\b");
                }
                ui.Type(Ui(d).DBEdit4, "10");
                ui.Click(d.B_Grava);
            });
            ui.Click(Ui(f).B_Adiciona);
            ui.Click(f.B_Sair);
        });
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(
            Value("SELECT COUNT(*) || ' ' || SUM(QUANTIDADE) FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsString(),
            "1 10");
    }
}

TEST_F(ItemForm, ShippingCriteriaStayWithinTheItemsUnits) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 100 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
        "DATA_INICIAL, "
        "DATA_FINAL, QUANTIDADE, CRITERIO, AUTOMATICO) VALUES (900, 5, TRUNC(SYSDATE) - 5, TRUNC(SYSDATE), "
        "60, 'P', "
        "0)");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        // The stored kind is production date: both radios locked, dates shown.
        EXPECT_TRUE(Ui(f).RBDataProducao->Checked());
        EXPECT_FALSE(Ui(f).RBDataProducao->Enabled());
        EXPECT_FALSE(Ui(f).RbDataValidade->Enabled());
        EXPECT_TRUE(Ui(f).DBGrid1->Columns()[0]->Visible);
        EXPECT_FALSE(Ui(f).DBGrid1->Columns()[2]->Visible);
        using Dialogo = TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
        ui.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TCustomForm& form) {
            auto& d = dynamic_cast<Dialogo&>(form);
            EXPECT_TRUE(Ui(d).pnlData->Visible());
            EXPECT_EQ(d.MainTable->FieldByName("DATA_INICIAL")->AsDateTime(),
                      d.MainTable->FieldByName("DATA_FINAL")->AsDateTime());
            ui.Type(Ui(d).DBEdit4, "41");
            ui.ExpectMessage(
                "Quantidade do critério(101) deve ser menor ou igual a quantidade do Pedido(100)!!\r\rObs: Aqui é considerado a quantidade da composição do produto.");
            ui.Click(d.B_Grava);
            d.MainTable->FieldByName("DATA_FINAL")->SetAsDateTime(Date() - 1);
            ui.ExpectMessage("Data Inicial Deve Ser Menor Que a Data Final");
            ui.Click(d.B_Grava);
            EXPECT_EQ(d.ActiveControl(), Ui(d).AdrockDBDateTimeEdit1);
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            ui.Click(d.B_Sair);
        });
        ui.Click(Ui(f).B_Adiciona);
        EXPECT_EQ(Criterios(f).QuantidadePedido(), 100);
        EXPECT_EQ(Ui(f).Q_CriterioExpedicao->RecordCount(), 1);
        ui.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TCustomForm& form) {
            auto& d = dynamic_cast<Dialogo&>(form);
            ui.Type(Ui(d).DBEdit4, "\b\b100");
            ui.Click(d.B_Grava);
        });
        ui.Click(Ui(f).B_Altera);
        EXPECT_EQ(Criterios(f).PesoAnterior(), 60);
        Exec("UPDATE TORVA_VEN.CRITERIO_EXPEDICAO SET AUTOMATICO = 1");
        f.AbreCriteriosExpedicao();
        ui.ExpectMessage("Critério de Expedição incluido automaticamente, não será possível Alterar !",
                         mrYes);
        ui.Click(Ui(f).B_Altera);
        ui.ExpectMessage("Critério de Expedição incluido automaticamente, não será possível Excluir !",
                         mrYes);
        ui.Click(Ui(f).B_Exclui);
        // The item was saved before the first criterion dialog opened: leaving asks nothing.
        ui.Click(f.B_Sair);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_DOUBLE_EQ(
        Value("SELECT QUANTIDADE FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = 900")
            .AsFloat(),
        100);
    EXPECT_EQ(Value("SELECT CRITERIO FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsString(), "P");
    EXPECT_EQ(Value("SELECT USUARIO_CRIACAO FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsString(), "ANA");
}

// The item of 100 units is lowered to 50 by another session while Ana types a criterion of 60 (the
// dialog read 100): the criterion is checked on the item as stored and refused; once the item is gone
// altogether, no criterion is stored for it.
TEST_F(ItemForm, ACriterionIsCheckedOnTheItemAsStored) {
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE = 100 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        using Dialogo = TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
        ui.OnModal("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](TCustomForm& form) {
            auto& d = dynamic_cast<Dialogo&>(form);
            ui.Type(Ui(d).DBEdit4, "60");
            Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 50 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
            ui.ExpectMessage(
                "Quantidade do critério(60) deve ser menor ou igual a quantidade do Pedido(50)!!\r\rObs: Aqui é considerado a quantidade da composição do produto.");
            ui.Click(d.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
            const size_t erros = ui.Errors().size();
            ui.Click(d.B_Grava);
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_EQ(ui.Errors().back().rfind("Outro usuário alterou ou excluiu o item do produto 1003", 0),
                      0u)
                << ui.Errors().back();
            d.MainTable->Cancel();
            ui.Click(d.B_Sair);
        });
        ui.Click(Ui(f).B_Adiciona);
        f.MainTable->Cancel();
        ui.Click(f.B_Sair);
    });
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsInteger(), 0);
}

// A criterion deleted whose list then cannot be read again (here its query refuses to open): the
// deletion stays, the failure reaches the user as an error and the form goes on.
TEST_F(ItemForm, ACriterionsListThatCannotBeReadAfterADeletionIsAnErrorShown) {
    Exec(
        "INSERT INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
        "DATA_INICIAL, DATA_FINAL, QUANTIDADE, CRITERIO, AUTOMATICO) VALUES (900, 5, TRUNC(SYSDATE) - 5, "
        "TRUNC(SYSDATE), 60, 'P', 0)");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        TQuery* criterios = Ui(f).Q_CriterioExpedicao;
        ASSERT_EQ(criterios->RecordCount(), 1);
        const TDataSetNotifyEvent antes = criterios->BeforeOpen;
        criterios->BeforeOpen = [](TDataSet*) { throw Exception("a lista de critérios não abriu"); };
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(f).B_Exclui);
        criterios->BeforeOpen = antes;
        const std::vector<String> erros = ui.Errors();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_NE(erros[0].find("a lista de critérios não abriu"), String::npos) << erros[0];
        Sai(f);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.CRITERIO_EXPEDICAO").AsInteger(), 0);
}

}  // namespace

namespace {

// Reservations of the demo's ground beef (a main product) for order 1003's item, made an item of 2001
// in units.
class Reservas : public ItemForm {
  protected:
    void ItemDeCaixas(int Unidades) {
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO = 5, TIPO_UNIDADE_MEDIDA = 'U', QUANTIDADE "
            "= :1 "
            "WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
            {{"1", Unidades}});
    }
    Variant Reservado(const char* Sql) { return Value(Sql); }
};

// Boxes: the item of 7 units shows "07" twice; the dialog offers the five boxes past incubation outside
// the separation chamber; a search binds its text (a quote finds nothing and breaks nothing), and
// selecting all after a search marks only the boxes it shows; reserving writes them at once and the
// labels follow; removing asks and deletes only the current reservation.
TEST_F(Reservas, BoxesFoundBySearchAreReservedAtOnce) {
    ItemDeCaixas(7);
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        EXPECT_EQ(Ui(f).lblTotalDoITemValor->Caption(), "07");
        EXPECT_EQ(Ui(f).lblFaltamValor->Caption(), "07");
        ui.OnModal("F_DigitacaoPedidoDetalheReservaCaixa", [&](TCustomForm& form) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheReservaCaixa&>(form);
            EXPECT_EQ(d.Caption(), "Detalhe - Seleção de Caixas");
            EXPECT_EQ(d.B_Grava->Caption(), "&Reservar");
            EXPECT_EQ(Ui(d).Q_Selecao->RecordCount(), 5);
            ui.Type(Ui(d).Word_Search, "x' OR '1'='1");
            ui.Click(Ui(d).B_Pesquisa);
            EXPECT_TRUE(Ui(d).Q_Selecao->Active());
            EXPECT_EQ(Ui(d).Q_Selecao->RecordCount(), 0);
            ui.Type(Ui(d).Word_Search, "\b\b\b\b\b\b\b\b\b\b\b\b\b0302");
            ui.Click(Ui(d).B_Pesquisa);
            EXPECT_EQ(Ui(d).Q_Selecao->RecordCount(), 2);
            ui.Click(Ui(d).b_SelecionarTodos);
            ui.ExpectMessage("Deseja incluir as Caixas selecionados na reserva?", mrYes);
            ui.Click(d.B_Grava);
        });
        ui.Click(Ui(f).btnReservaCaixa);
        EXPECT_EQ(Ui(f).Q_ReservaCaixa->RecordCount(), 2);
        EXPECT_EQ(Ui(f).lblFaltamValor->Caption(), "05");
        EXPECT_EQ(Ui(f).Q_ReservaCaixa->FieldByName("CAMARA_DESCRICAO")->AsString(), "CÂMARA 01");
        ui.ExpectMessage("Deseja excluir a Caixa da reserva?", mrNo);
        ui.Click(Ui(f).btnExcluiReservaCaixa);
        ui.ExpectMessage("Deseja excluir a Caixa da reserva?", mrYes);
        ui.Click(Ui(f).btnExcluiReservaCaixa);
        EXPECT_EQ(Ui(f).lblFaltamValor->Caption(), "06");
        Sai(f);
    });
    SemErros();
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(Value("SELECT LISTAGG(ID_LOTE_ENTRADA, ',') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM "
                    "TORVA_VEN.ITEM_RESERVA_CAIXA")
                  .AsString(),
              "105");
    EXPECT_EQ(Value("SELECT USUARIO_RESERVA FROM TORVA_VEN.ITEM_RESERVA_CAIXA").AsString(), "ANA");
}

// While Ana's selection shows box 104 free and ticked, another session reserves it for another item,
// ships it or cancels it: her reservation is checked by the selection's own conditions on the box as
// stored, refused with which box and what to do, nothing of her selection is reserved and the free
// boxes are read again; the schema keeps a box to one reservation whatever road a second one takes.
TEST_F(Reservas, ABoxAnotherSessionReservedShippedOrCancelledMeanwhileIsNotReserved) {
    const char* const outras[] = {
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (3, 104)",
        "UPDATE TORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = 104",
        "UPDATE TORVA_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = 104"};
    ItemDeCaixas(7);
    for (const char* outra : outras) {
        SCOPED_TRACE(outra);
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
            ui.OnModal("F_DigitacaoPedidoDetalheReservaCaixa", [&](TCustomForm& form) {
                auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheReservaCaixa&>(form);
                const int livres = Ui(d).Q_Selecao->RecordCount();
                ui.Click(Ui(d).b_SelecionarTodos);
                ASSERT_TRUE(Ui(d).Q_Selecao->Locate("ID_LOTE_ENTRADA", 104));
                const String caixa = Ui(d).Q_Selecao->FieldByName("NUMERO_CAIXA")->AsString();
                Exec(outra);
                ui.ExpectMessage("Deseja incluir as Caixas selecionados na reserva?", mrYes);
                ui.ExpectMessage(
                    "A caixa " + caixa +
                    " foi reservada, expedida ou cancelada por outro usuário depois que esta tela "
                    "leu os dados. Nada foi reservado: a seleção foi lida de novo, marque outra "
                    "vez o que deseja reservar.");
                ui.Click(d.B_Grava);
                EXPECT_TRUE(ui.AllMessagesShown());
                EXPECT_TRUE(d.Visible());
                EXPECT_EQ(Ui(d).Q_Selecao->RecordCount(), livres - 1);
                EXPECT_FALSE(Ui(d).Q_Selecao->Locate("ID_LOTE_ENTRADA", 104));
                ui.Click(d.B_Sair);
            });
            ui.Click(Ui(f).btnReservaCaixa);
            Sai(f);
        });
        SemErros();
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                      .AsInteger(),
                  0);
        Exec("DELETE FROM TORVA_VEN.ITEM_RESERVA_CAIXA");
        Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 0, CANCELADO = 0 WHERE ID_LOTE_ENTRADA = 104");
    }
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (3, 104)");
    Exec("INSERT INTO TORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET) VALUES (3, 10)");
    for (
        const char* segunda :
        {"INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, 104)",
         "INSERT INTO TORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET) VALUES (5, 10)"}) {
        try {
            Exec(segunda);
            ADD_FAILURE() << segunda;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode, 1) << e.Message;
        }
    }
}

// While Ana's pallet selection shows pallet 10 with its units, another session ships one of its boxes:
// the pallet no longer holds what the dialog offered, so nothing is reserved, she is told which pallet
// and the pallets are read again with what they now hold.
TEST_F(Reservas, APalletWhoseBoxShippedMeanwhileIsNotReservedForWhatItNoLongerHolds) {
    ItemDeCaixas(100);
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        ui.OnModal("F_DigitacaoPedidoDetalheReservaPallet", [&](TCustomForm& form) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheReservaPallet&>(form);
            ASSERT_TRUE(Ui(d).Q_Selecao->Locate("ID_PALLET", 10));
            const double antes = Ui(d).Q_Selecao->FieldByName("QUANTIDADE")->AsFloat();
            ui.Click(Ui(d).b_SelecionarTodos);
            Exec("UPDATE TORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = 101");
            ui.ExpectMessage("Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            ui.ExpectMessage(
                "O pallet 10 foi reservado, ou uma caixa dele reservada, expedida ou cancelada, por outro "
                "usuário depois que esta tela leu os dados. Nada foi reservado: a seleção foi lida de novo, "
                "marque outra vez o que deseja reservar.");
            ui.Click(d.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            ASSERT_TRUE(Ui(d).Q_Selecao->Locate("ID_PALLET", 10));
            EXPECT_EQ(Ui(d).Q_Selecao->FieldByName("QUANTIDADE")->AsFloat(), antes - 1);
            ui.Click(d.B_Sair);
        });
        ui.Click(Ui(f).btnReservaPallet);
        Sai(f);
    });
    SemErros();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_PALLET").AsInteger(), 0);
}

// Ana's item shows box 104 reserved for it when another session gives that reservation to another
// item: her removal is refused as a stale save and deletes nothing, the other item keeps the box.
TEST_F(Reservas, ARemovalOfAReservationAnotherSessionChangedDeletesNothing) {
    ItemDeCaixas(7);
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, 104)");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        ASSERT_EQ(Ui(f).Q_ReservaCaixa->RecordCount(), 1);
        Exec(
            "UPDATE TORVA_VEN.ITEM_RESERVA_CAIXA SET SEQUENCIAL_ITEM_PEDIDO = 3 WHERE ID_LOTE_ENTRADA = 104");
        const size_t erros = ui.Errors().size();
        ui.ExpectMessage("Deseja excluir a Caixa da reserva?", mrYes);
        ui.Click(Ui(f).btnExcluiReservaCaixa);
        ASSERT_EQ(ui.Errors().size(), erros + 1);
        EXPECT_EQ(
            ui.Errors().back().rfind(
                "Outro usuário alterou ou excluiu a reserva da caixa 104 deste item depois que esta tela", 0),
            0u)
            << ui.Errors().back();
        Application->ClearErrorLog();
        Sai(f);
    });
    EXPECT_EQ(
        Value("SELECT SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE ID_LOTE_ENTRADA = 104")
            .AsInteger(),
        3);
}

// Pallets: 100 units with 30 boxes reserved miss 70; pallets of 40, 50 and 60 units, all selected in
// that order, reserve 40 and 30 and stop; nothing is missing afterwards.
TEST_F(Reservas, PalletsReserveUpToWhatTheItemMisses) {
    ItemDeCaixas(100);
    for (int i = 0; i < 30; ++i)
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (5, "
            ":1)",
            {{"1", 5000 + i}});
    Exec("UPDATE TORVA_VEN.PRODUTO SET FORMA_MOVIMENTACAO = 'L' WHERE SEQUENCIAL_PRODUTO = 5");
    Exec(
        "UPDATE TORVA_PCP.LOTE_ENTRADA SET QUANTIDADE = DECODE(ID_LOTE_ENTRADA, 101, 20, 10) WHERE ID_PALLET "
        "= 10");
    Exec(
        "UPDATE TORVA_PCP.LOTE_ENTRADA SET QUANTIDADE = 25, DATA_PRODUCAO = TO_DATE('05/03/2024', "
        "'DD/MM/YYYY') "
        "WHERE ID_PALLET = 11");
    Exec("INSERT INTO TORVA_PCP.PALLET (ID_PALLET, SITUACAO, ID_ENDERECO_ALMOXARIFADO) VALUES (13, 'C', 1)");
    Exec(
        "INSERT INTO TORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, "
        "DATA_PRODUCAO, "
        "QUANTIDADE, NUMERO_CAIXA, ID_PALLET) VALUES (108, 1, 5, TO_DATE('06/03/2024', 'DD/MM/YYYY'), 60, "
        "'240306108', 13)");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet2);
        EXPECT_EQ(Ui(f).lblFaltamValor->Caption(), "70");
        ui.OnModal("F_DigitacaoPedidoDetalheReservaPallet", [&](TCustomForm& form) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoDetalheReservaPallet&>(form);
            ASSERT_EQ(Ui(d).Q_Selecao->RecordCount(), 3);
            ui.Type(Ui(d).Word_Search, "1");  // the pallet number in its text form: 10, 11 and 13
            ui.Click(Ui(d).B_Pesquisa);
            ASSERT_EQ(Ui(d).Q_Selecao->RecordCount(), 3);
            ui.Click(Ui(d).b_SelecionarTodos);
            ui.ExpectMessage("Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            ui.Click(d.B_Grava);
        });
        ui.Click(Ui(f).btnReservaPallet);
        EXPECT_EQ(Ui(f).lblFaltamValor->Caption(), "0");
        Sai(f);
    });
    SemErros();
    EXPECT_EQ(Value("SELECT LISTAGG(ID_PALLET || ':' || QUANTIDADE_RESERVADA, ',') WITHIN GROUP (ORDER BY "
                    "ID_ITEM_RESERVA_PALLET) FROM TORVA_VEN.ITEM_RESERVA_PALLET")
                  .AsString(),
              "10:40,11:30");
}

}  // namespace

namespace {

// Indirect export: on a category of indirect export the export tab shows the item's entry invoices,
// the item ships by hand, and it is not saved until the invoices' quantities (rounded to three
// decimals) add up exactly to its quantity: in kilos, or its units times their average weight. With
// the configuration's own export module the tab is never shown.
TEST_F(ItemForm, IndirectExportLinksMustAddUpToTheItem) {
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1 WHERE "
        "SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TORVA_VEN.PEDIDO WHERE "
        "NUMERO_PEDIDO = 1003)");
    struct Caso {
        const char* Tipo;
        double Quantidade;
        double PesoMedio;
        std::vector<double> Notas;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {"P", 1000, 0, {600, 400.0004}, nullptr},
        {"P",
         1000,
         0,
         {600, 399},
         "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item do Pedido! Quantidade exportada:999, Quantidade do pedido:1000.  Por Favor verifique!"},
        {"P",
         1000,
         0,
         {600, 401},
         "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade do item do Pedido! Quantidade exportada:1001, Quantidade do pedido:1000.  Por Favor verifique!"},
        {"U", 50, 20, {1000}, nullptr},
        {"U",
         50,
         20,
         {50},
         "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade do item do Pedido! Quantidade exportada:50, Quantidade do pedido:1000.  Por Favor verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem != nullptr ? c.Mensagem : "passes");
        Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO");
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = :1, QUANTIDADE = :2 WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = 5",
            {{"1", c.Tipo}, {"2", c.Quantidade}});
        if (c.PesoMedio > 0)
            Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET PESO_MEDIO_ESTOQUE = :1 WHERE SEQUENCIAL_ITEM_PEDIDO = 5",
                 {{"1", c.PesoMedio}});
        int id = 1;
        for (double q : c.Notas)
            Exec(
                "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
                "SEQUENCIAL_ITEM_PEDIDO, "
                "QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (:1, 5, :2, 'RE-1')",
                {{"1", id++}, {"2", q}});
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            EXPECT_TRUE(Ui(f).TabSheetExport->TabVisible());
            EXPECT_TRUE(Ui(f).GroupBoxExp->Visible());
            EXPECT_EQ(Ui(f).Q_ItemPedidoExportacao->RecordCount(), static_cast<int>(c.Notas.size()));
            EXPECT_EQ(f.MainTable->FieldByName("MODO_EMBARQUE")->AsString(), "B");
            EXPECT_FALSE(Ui(f).AdrockDBRadioGroup2->Enabled());
            // The tab shows the quantity the links must add up to.
            ASSERT_TRUE(Ui(f).PageControl1->SelectTab(Ui(f).TabSheetExport));
            EXPECT_EQ(Ui(f).lblQuantExpt->Caption(), c.Tipo[0] == 'U' ? "1000" : FloatToStr(c.Quantidade));
            EXPECT_EQ(Ui(f).lblpesoexpr->Caption(), c.Tipo[0] == 'U' ? "Unidade" : "Quilos");
            if (c.Mensagem != nullptr) {
                ui.ExpectMessage(c.Mensagem);
                EXPECT_THROW(f.validaQuantidadeExpIndireta(), EAbort);
                // Leaving is refused as well; the item stays for the user to correct.
                Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO");
                Exec(
                    "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
                    "SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA) VALUES (9, 5, :1)",
                    {{"1", c.Tipo[0] == 'U' ? c.Quantidade * c.PesoMedio : c.Quantidade}});
            }
            EXPECT_NO_THROW(f.validaQuantidadeExpIndireta());
            Sai(f, true);  // the links set the shipping mode to manual
        });
        EXPECT_TRUE(ui.AllMessagesShown());
    }
    Exec("UPDATE TORVA.CONFIG_TORVA SET UTILIZA_EXPORTACAO = 1");
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        EXPECT_FALSE(Ui(f).TabSheetExport->TabVisible());
        EXPECT_NO_THROW(f.validaQuantidadeExpIndireta());
        Sai(f);
    });
    SemErros();
}

// The entry invoices of an indirect-export item, through the link editor. Invoice 501 (nature
// 1501.001) is free; 502 (2501) bought 500 of which an issued service invoice exported 300 (a
// service invoice not issued counts nothing); 503 is not a purchase for export; 504 is all taken by
// an open order's item; 505's only link is a cancelled order's, so it is free again.
TEST_F(ItemForm, TheLinkEditorAddsAndDeletesAnInvoiceWithItsBalance) {
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1 WHERE "
        "SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM TORVA_VEN.PEDIDO WHERE "
        "NUMERO_PEDIDO = 1003)");
    Exec(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE = 1000 WHERE "
        "SEQUENCIAL_ITEM_PEDIDO = 5");
    Exec("UPDATE TORVA_VEN.PRODUTO SET CODIGO_MATERIAL = 3 WHERE SEQUENCIAL_PRODUTO = 3");
    Exec(
        "INSERT INTO TORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (40, 'FRIGORIFICO "
        "SERRANO')");
    const std::vector<std::pair<int, double>> notas = {
        {501, 1501.001}, {502, 2501}, {503, 5102}, {504, 1501}, {505, 1501}};
    for (const auto& [nota, natureza] : notas) {
        Exec(
            "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO, ESPECIE, SERIE) "
            "VALUES (:1, :1, 'A', 'NFE', '1')",
            {{"1", nota + 9000}});
        Exec(
            "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
            "SERIE, "
            "DATA_ENTRADA, CODIGO_FORNECEDOR, ID_NOTA_FISCAL) VALUES (:1, 1, :2, '1', SYSDATE, 40, :3)",
            {{"1", nota}, {"2", nota + 7000}, {"3", nota + 9000}});
        Exec(
            "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
            "QUANTIDADE, CODIGO_UNIDADE_MEDIDA, CODIGO_NATUREZA_OPERACAO) VALUES (:1, :1, 3, :2, 'KG', :3)",
            {{"1", nota},
             {"2", nota == 501   ? 800
                   : nota == 502 ? 500
                   : nota == 503 ? 900
                                 : 100},
             {"3", natureza}});
    }
    Exec(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, NR_NF, SERIE, DATA_EMISSAO, "
        "SITUACAO) VALUES (900, 1, 900, '1', SYSDATE, 'I')");
    Exec(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, NR_NF, SERIE, DATA_EMISSAO, "
        "SITUACAO) VALUES (901, 1, 901, '1', SYSDATE, 'G')");
    Exec("INSERT INTO TORVA_MAT.ITEM_NOTA_SERVICO (ID_ITEM_NOTA_SERVICO, ID_NOTA_SAIDA) VALUES (1, 900)");
    Exec("INSERT INTO TORVA_MAT.ITEM_NOTA_SERVICO (ID_ITEM_NOTA_SERVICO, ID_NOTA_SAIDA) VALUES (2, 901)");
    Exec(
        "INSERT INTO TORVA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA_SERVICO, "
        "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (1, 1, 502, 3, 300)");
    Exec(
        "INSERT INTO TORVA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA_SERVICO, "
        "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (2, 2, 502, 3, 100)");
    // Item 1 is an open order's, item 3 a cancelled one's.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 2");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (50, 504, 3, 1, "
        "100, 'RE-A')");
    Exec(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (51, 505, 3, 3, "
        "100, 'RE-B')");
    auto saldos = [&](const String& Sql) {
        std::vector<std::pair<Int64, double>> r;
        for (const auto& linha : session().Execute(Sql).Rows)
            r.emplace_back(linha[0].AsInt64(), linha[8].AsFloat());
        return r;
    };
    String sqlPesquisa;
    using Dialogo = TF_DigitacaoPedidoDetalheProdutoExportacao;
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        f.PesquisaItem = [&](const String&, const String& Sql, int, int, int) {
            sqlPesquisa = Sql;
            return Variant(502);
        };
        ASSERT_TRUE(Ui(f).GroupBoxExp->Visible());
        ASSERT_TRUE(Ui(f).PageControl1->SelectTab(Ui(f).TabSheetExport));
        EXPECT_EQ(Ui(f).lblQuantExpt->Caption(), "1000");
        EXPECT_EQ(Ui(f).lblpesoexpr->Caption(), "Quilos");
        ui.OnModal("F_DigitacaoPedidoDetalheProdutoExportacao", [&](TCustomForm& form) {
            auto& d = dynamic_cast<Dialogo&>(form);
            // An invoice that is no purchase for export is refused at the field's exit.
            ui.Type(Ui(d).DBEditnota, "503");
            ui.ExpectMessage(
                "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor verifique!");
            ui.Focus(Ui(d).DBEditqtd);
            EXPECT_EQ(d.ActiveControl(), Ui(d).DBEditnota);
            ui.Click(Ui(d).btnNE);
            EXPECT_EQ((saldos(sqlPesquisa)),
                      (std::vector<std::pair<Int64, double>>{{501, 800}, {502, 200}, {505, 100}}));
            EXPECT_EQ(d.MainTable->FieldByName("NOTA_ENTRADA")->AsInteger(), 7502);
            EXPECT_EQ(d.MainTable->FieldByName("FORNECEDOR")->AsString(), "40-FRIGORIFICO SERRANO");
            ui.ExpectMessage(
                "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!");
            ui.Click(d.B_Grava);
            EXPECT_EQ(d.ActiveControl(), Ui(d).DBEditRE);
            ui.Type(Ui(d).DBEditRE, "RE-2026");
            ui.ExpectMessage("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!");
            ui.Click(d.B_Grava);
            EXPECT_EQ(d.ActiveControl(), Ui(d).DBEditqtd);
            ui.Type(Ui(d).DBEditqtd, "200");
            ui.Click(d.B_Grava);
        });
        ui.Click(Ui(f).btnincluiNEEXP);
        ASSERT_EQ(Ui(f).Q_ItemPedidoExportacao->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(Ui(f).Q_ItemPedidoExportacao->FieldByName("QUANTIDADE")->AsFloat(), 500);
        // The invoice linked to this item leaves the lookup; what it took leaves the others' balance.
        EXPECT_EQ((saldos(Exportacao(f).SqlNotasEntrada())),
                  (std::vector<std::pair<Int64, double>>{{501, 800}, {505, 100}}));
        EXPECT_DOUBLE_EQ(
            Value("SELECT QUANTIDADE_EXPORTADA FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE "
                  "SEQUENCIAL_ITEM_PEDIDO = 5 AND SEQUENCIAL_NOTA_ENTRADA = 502 AND CODIGO_MATERIAL = 3 AND "
                  "NUMERO_RE = 'RE-2026'")
                .AsFloat(),
            200);
        // 200 of 1000: the item cannot be left yet.
        ui.ExpectMessageContaining(
            "está menor que a quantidade do item do Pedido! Quantidade exportada:200,");
        ui.Click(f.B_Sair);
        EXPECT_EQ(f.ModalResult(), mrNone);
        ui.ExpectMessage("Deseja excluir registro?", mrYes);
        ui.Click(Ui(f).btnexcluiItemExp);
        EXPECT_EQ(Ui(f).Q_ItemPedidoExportacao->RecordCount(), 0);
        EXPECT_EQ(
            Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 5")
                .AsInteger(),
            0);
        Exec(
            "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
            "SEQUENCIAL_ITEM_PEDIDO, "
            "QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES (60, 5, 1000, 'RE-C')");
        ui.Click(f.B_Sair);
    });
    EXPECT_TRUE(ui.AllMessagesShown());
    SemErros();
}

}  // namespace

namespace {

// Ten kilos of picanha at a price under the table's floor: the refused save keeps the item as typed,
// by the kilo ("Unidade Média :"), and once the price is corrected the same save stores 10 kg and
// closes the form (the product's defaults, by the unit, were taken again by the save and the kilos
// became units).
TEST_F(ItemForm, ARefusedSaveKeepsTheKiloItemAsTyped) {
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Focus(Ui(f).DBEdit2);
        ui.Pick(Ui(f).dbRgTipoUnidadeMedida, "Quilos");
        ui.Focus(Ui(f).DBEdit2);
        ui.Type(Ui(f).DBEdit2, "10");
        ui.Focus(Ui(f).DBEdit3);
        ui.Type(Ui(f).DBEdit3, "1,00");
        ui.ExpectMessageContaining("Valor unitário não pode ser menor que ");
        ui.Click(f.B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(f.ModalResult(), mrNone);
        TDataSet* item = f.MainTable;
        EXPECT_EQ(item->State(), dsInsert);
        EXPECT_EQ(item->FieldByName("CODIGO_PRODUTO")->AsString(), "1001");
        EXPECT_EQ(item->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString(), "P");
        EXPECT_EQ(Ui(f).dbRgTipoUnidadeMedida->ItemIndex(), 1);
        EXPECT_EQ(Ui(f).lbDescMedia->Caption(), "Unidade Média :");
        EXPECT_DOUBLE_EQ(item->FieldByName("QUANTIDADE")->AsFloat(), 10);
        EXPECT_DOUBLE_EQ(item->FieldByName("VALOR_UNITARIO")->AsFloat(), 1);

        ui.Type(Ui(f).DBEdit3, "64,00");
        ui.Click(f.B_Grava);
        EXPECT_NE(f.ModalResult(), mrNone);
    });
    SemErros();
    const ora::Result r = Exec(
        "SELECT QUANTIDADE, TIPO_UNIDADE_MEDIDA, VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO "
        "WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 1");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.Rows[0][0].AsFloat(), 10);
    EXPECT_EQ(r.Rows[0][1].AsString(), "P");
    EXPECT_DOUBLE_EQ(r.Rows[0][2].AsFloat(), 64);
}

}  // namespace

namespace {

// The company lets an item's commission change: ANA (who may not raise it) and a user who may not
// lower it change the 3 % of order 1003's item, the agent's proposal, and save. A change the user's
// mode forbids is refused with its message and the item keeps 3 %; the other way is stored.
TEST_F(ItemForm, TheItemsCommissionChangesOnlyAsTheUsersModeAllows) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        int Modo;
        const char* Digitada;
        const char* Mensagem;
        double Armazenada;
    };
    const Caso casos[] = {
        {1, "5", "Usuário não possui permissão para aumentar o percentual de comissão!", 3},
        {1, "2", nullptr, 2},
        {0, "2", "Usuário não possui permissão para reduzir o percentual de comissão!", 3},
        {0, "5", nullptr, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.Modo) + " " + c.Digitada);
        Exec("UPDATE TORVA_RH.FUNCIONARIO SET MODO_ALTERACAO_COMISSAO = :1 WHERE USERNAME = 'ANA'",
             {{"1", c.Modo}});
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET COMISSAO = 3 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            ASSERT_TRUE(Ui(f).DBEdit1->Visible());
            ui.Type(Ui(f).DBEdit1, c.Digitada);
            if (c.Mensagem != nullptr) ui.ExpectMessage(c.Mensagem);
            ui.Click(f.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            if (c.Mensagem != nullptr) {
                EXPECT_EQ(f.ModalResult(), mrNone);
                Sai(f, true);
            }
        });
        SemErros();
        EXPECT_DOUBLE_EQ(Item(5, "COMISSAO").AsFloat(), c.Armazenada);
    }
}

}  // namespace

namespace {

// The company cuts automatically: a scanned item for more than the commercial stock is told that the
// rest goes to the cut of orders, and is stored as typed. Order 1003 has no stock of picanha (1001)
// nor of product 1003; its item of 50 kg counts its own 50 kg as available when it is altered.
TEST_F(ItemForm, AScannedItemOverTheStockIsToldOfTheAutomaticCut) {
    const char* const aviso =
        "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!";
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
    NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        ui.Type(Ui(f).Codigo_Produto, "1001");
        ui.Focus(Ui(f).DBEdit2);
        EXPECT_EQ(f.MainTable->FieldByName("MODO_EMBARQUE")->AsString(), "L");
        ui.Pick(Ui(f).dbRgTipoUnidadeMedida, "Quilos");
        ui.Focus(Ui(f).DBEdit2);
        ui.Type(Ui(f).DBEdit2, "900");
        ui.Focus(Ui(f).DBEdit3);
        ui.Type(Ui(f).DBEdit3, "64,00");
        ui.ExpectMessage(aviso);
        ui.Click(f.B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
    });
    SemErros();
    EXPECT_DOUBLE_EQ(Value("SELECT QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND "
                           "SEQUENCIAL_PRODUTO = 1")
                         .AsFloat(),
                     900);
    for (const auto& [quantidade, avisa] :
         {std::pair{"40", false}, std::pair{"50", false}, std::pair{"60", true}}) {
        SCOPED_TRACE(quantidade);
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 50 WHERE SEQUENCIAL_ITEM_PEDIDO = 5");
        const size_t antes = ui.Messages().size();
        // altered from the detail's button, as the user does
        NoDetalhe(1003, [&] {
            ASSERT_TRUE(Ui(*D).Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 5));
            ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& form) {
                auto& f = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(form);
                ui.Type(Ui(f).DBEdit2, quantidade);
                if (avisa) ui.ExpectMessage(aviso);
                ui.Click(f.B_Grava);
                EXPECT_TRUE(ui.AllMessagesShown());
            });
            ui.Click(Ui(*D).B_Altera);
        });
        SemErros();
        std::vector<String> vistas;
        for (size_t i = antes; i < ui.Messages().size(); ++i) vistas.push_back(ui.Messages()[i].Text);
        EXPECT_EQ(std::count(vistas.begin(), vistas.end(), String(aviso)), avisa ? 1 : 0);
        EXPECT_DOUBLE_EQ(Item(5, "QUANTIDADE").AsFloat(), std::stod(quantidade));
    }
}

}  // namespace

namespace {

// A new item of picanha (1001) on order 1003 (table 2: minimum 60,0000, maximum 72,0000), typed as
// the user types it and saved with B_Grava; Comissao types the commission too when it is not null.
struct CasoDigitado {
    const char* Nome;
    const char* Produto;
    const char* Preco;
    const char* Comissao;  // null: the proposal is left as it is
    const char* Mensagem;  // the refusal told once; null: the item is stored
    double PrecoGravado;   // the item's stored VALOR_UNITARIO when stored
    double ComissaoGravada;
};

TEST_F(ItemForm, WhatIsTypedIsWhatTheChecksSeeAndWhatIsStored) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec(
        "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = 1, MODO_ALTERACAO_COMISSAO = 1 "
        "WHERE USERNAME = 'ANA'");
    const double proposta =
        Value(
            "SELECT R.COMISSAO FROM TORVA_VEN.PEDIDO P JOIN TORVA_FIN.REPRESENTANTE R "
            "ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE WHERE P.NUMERO_PEDIDO = 1003")
            .AsFloat();
    ASSERT_GT(proposta, 1);
    const char* const faixa = "O percentual de comissão deve estar entre 0 e 100. Por favor verifique.";
    const CasoDigitado casos[] = {
        {"a hair under the floor, rounded up to it", "1001", "59,999951", nullptr,
         "Valor unitário não pode ser menor que 60,0000 !", 0, 0},
        {"under the floor", "1001", "59,9999", nullptr, "Valor unitário não pode ser menor que 60,0000 !", 0,
         0},
        {"at the floor", "1001", "60", nullptr, nullptr, 60, proposta},
        {"a hair over the floor", "1001", "60,00009", nullptr, nullptr, 60, proposta},
        {"a hair over the ceiling, stored at it", "1001", "72,00009", nullptr, nullptr, 72, proposta},
        {"over the ceiling", "1001", "72,0001", nullptr, "O valor máximo permitido é de R$ 72,0000", 0, 0},
        {"a lower commission typed", "1001", "64", "1", nullptr, 64, 1},
        {"a negative commission", "1001", "64", "-5", faixa, 0, 0},
        {"a commission a hair under zero", "1001", "64", "-0,0001", faixa, 0, 0},
        {"a commission rounded to zero", "1001", "64", "-0,00004", nullptr, 64, 0},
        {"a padded product code", " 1001 ", "64", nullptr, nullptr, 64, proposta},
    };
    for (const CasoDigitado& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 1");
        NoItem(1003, true, [&](TF_DigitacaoPedidoDetalheProduto& f) {
            const size_t antes = ui.Messages().size();
            ui.Type(Ui(f).Codigo_Produto, c.Produto);
            ui.Focus(Ui(f).DBEdit2);
            ui.Type(Ui(f).DBEdit2, "10");
            ui.Focus(Ui(f).DBEdit3);
            ui.Type(Ui(f).DBEdit3, String(Ui(f).DBEdit3->Text().size(), '\b') + c.Preco);
            ASSERT_TRUE(Ui(f).DBEdit1->Visible());
            if (c.Comissao != nullptr) {
                ui.Focus(Ui(f).DBEdit1);
                ui.Type(Ui(f).DBEdit1, String(Ui(f).DBEdit1->Text().size(), '\b') + c.Comissao);
            }
            if (c.Mensagem != nullptr) ui.ExpectMessage(c.Mensagem);
            ui.Click(f.B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            EXPECT_EQ(ui.Messages().size() - antes, c.Mensagem != nullptr ? 1u : 0u);
            if (c.Mensagem != nullptr) Sai(f);
        });
        SemErros();
        const String item =
            " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3 AND SEQUENCIAL_PRODUTO = 1";
        ASSERT_EQ(Value("SELECT COUNT(*)" + item).AsInteger(), c.Mensagem != nullptr ? 0 : 1);
        if (c.Mensagem != nullptr) continue;
        EXPECT_DOUBLE_EQ(Value("SELECT VALOR_UNITARIO" + item).AsFloat(), c.PrecoGravado);
        EXPECT_DOUBLE_EQ(Value("SELECT COMISSAO" + item).AsFloat(), c.ComissaoGravada);
    }
}

}  // namespace

namespace {

// A refused billing unit is told once for each thing the user does, and the item form can be left:
// Enter tells it, the save tells it; leaving through B_Sair asks whether to save, and No leaves with
// nothing stored.
TEST_F(ItemForm, ARefusedBillingUnitIsToldOnceAndTheFormIsLeft) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1");
    const char* const unidade =
        "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade do cadastro de produto.";
    NoItem(1003, false, [&](TF_DigitacaoPedidoDetalheProduto& f) {
        Ui(f).PageControl1->SetActivePage(Ui(f).TabSheet3);
        ui.Type(Ui(f).DBEdit4, "1001");
        ui.Focus(Ui(f).DBEdit6);
        ui.Type(Ui(f).DBEdit6, "cx");
        ui.ExpectMessage(unidade);
        ui.Keys("Enter");
        EXPECT_TRUE(ui.AllMessagesShown());
        ui.ExpectMessage(unidade);
        ui.Click(f.B_Grava);
        EXPECT_TRUE(ui.AllMessagesShown());
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(f.B_Sair);
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_FALSE(f.TakesInput());
    });
    SemErros();
    EXPECT_TRUE(Item(5, "UNIDADE_MEDIDA_FATURAMENTO").IsNull());
}

}  // namespace
