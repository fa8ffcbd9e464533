// The order list's New and Alter through the order detail (its stand-in, saving through the record
// editor's real protocol), the buttons that follow the focused order, and the actions on the focused
// or ticked orders: cancel, move, print, the print marks and the grid they work on.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "Fixture.h"
#include "SheetReader.h"
#include "framework/RegistroBiblioteca.h"
#include "orders/comum/CancelamentoPedido.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/DateUtils.h"
#include "tests/support/orders/DetalheSubstituto.h"
#include "ui/Buttons.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

namespace {

namespace fs = std::filesystem;

class Acoes : public FormsTest {
  protected:
    Acoes() { Permissoes(0, 0, 0); }
    ~Acoes() override {
        // the library's own dialogs come back for the next tests (the last stand-in put in place
        // first, so that a dialog replaced twice gets its own opener back, not the first stand-in)
        for (auto devolve = devolucoes.rbegin(); devolve != devolucoes.rend(); ++devolve) (*devolve)();
        if (F) F->Free();
    }
    void AbreMes() {
        F = New<TF_DigitacaoPedido>(nullptr);
        F->Show();
        ui.Pick(Ui(*F).ComboPeriodo, "Este Mês");
        ui.Click(F->B_Localiza);
        SemErros();
    }
    void VaiPara(Int64 numero) { ASSERT_TRUE(F->MainTable->Locate("NUMERO_PEDIDO", numero)) << numero; }
    // Puts a dialog in place that records what it was opened with (its argument after the list).
    template <class... A>
    void Dialogo(TAberturaDialogo<TComponent*, A...>& dialogo, const char* nome,
                 std::function<void(const Variant&)> acao = {}) {
        auto anterior = dialogo.Registra([this, nome, acao](TComponent*, A... a) {
            const Variant argumento = Argumento(a...);
            abertos.push_back(String(nome) + " " + VarToStr(argumento));
            if (acao) acao(argumento);
        });
        devolucoes.push_back([&dialogo, anterior] { dialogo.Registra(anterior); });
    }
    template <class L, class T>
    static Variant Argumento(L&, const T& a) {
        return Variant(a);
    }
    static Variant Argumento(dados::Chave a) { return Variant(a); }
    template <class L>
    static Variant Argumento(L&) {
        return Variant();
    }
    int Pedidos() { return Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO").AsInteger(); }
    std::vector<Int64> ChaveDois() {
        std::vector<Int64> v;
        // the session's own lists: the library's connection
        auto r = Exec("SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO");
        for (const auto& linha : r.Rows) v.push_back(linha[0].AsInt64());
        return v;
    }

    std::vector<std::function<void()>> devolucoes;
    TComponentRef<TF_DigitacaoPedido> F;
    std::vector<String> abertos;
};

// ---- New and Alter -------------------------------------------------------------------------------

TEST_F(Acoes, NewAndAlterNameTheMissingDetail) {
    AbreMes();
    EXPECT_FALSE(ui.Click(F->B_Novo));
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0], "Formulário TF_DigitacaoPedidoDetalhe não disponível nesta biblioteca.");
    EXPECT_EQ(F->MainTable->State(), dsBrowse);
}

class NovoAltera : public Acoes {
  protected:
    TRegistroDetalheSubstituto registro;
};

TEST_F(NovoAltera, ANewOrderSavedThroughTheDetailIsListedAndFocused) {
    AbreMes();
    const int antes = Pedidos();
    ui.OnModal<TF_DetalhePedidoSubstituto>([&](TF_DetalhePedidoSubstituto& d) {
        EXPECT_EQ(F_DetalhePedidoSubstituto.Get(), &d);
        EXPECT_EQ(F->novo, 1);
        EXPECT_EQ(F->MainTable->State(), dsInsert);
        EXPECT_EQ(d.IndiceDolar, 0);  // the list set the detail's dollar index back
        EXPECT_FALSE(d.btnHabilitaPedido->Enabled());
        TQuery* t = F->MainTable;
        t->FieldByName("CODIGO_CLIENTE")->SetAsInteger(100);
        t->FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetAsInteger(100);
        t->FieldByName("CODIGO_REPRESENTANTE")->SetAsInteger(10);
        t->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->SetAsInteger(10);
        t->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsInteger(1);
        t->FieldByName("NUMERO_TABELA")->SetAsInteger(1);
        t->FieldByName("CODIGO_CONDICAO_PAGAMENTO")->SetAsInteger(28);
        t->FieldByName("ID_ESPECIE_COBRANCA")->SetAsInteger(1);
        t->FieldByName("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 22));
        ui.Click(d.B_Grava);
    });
    ui.Click(F->B_Novo);
    SemErros();
    EXPECT_EQ(Pedidos(), antes + 1);
    EXPECT_FALSE(F_DetalhePedidoSubstituto);  // released
    EXPECT_EQ(F->ChamadaTelaDetalhe, 0);
    // the list searched again and stands on the new order, with the values the chain wrote
    EXPECT_EQ(F->MainTable->State(), dsBrowse);
    EXPECT_EQ(F->MainTable->FieldByName("CODIGO_CLIENTE")->AsInteger(), 100);
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 1);  // the customer's
    EXPECT_EQ(F->MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->AsInteger(), 2);
    EXPECT_EQ(F->MainTable->FieldByName("SITUACAO_PED")->AsString(), "Incompleto");
}

TEST_F(NovoAltera, ABlockedCustomerIsRefusedAndNothingIsSaved) {
    AbreMes();
    const int antes = Pedidos();
    ui.OnModal<TF_DetalhePedidoSubstituto>([&](TF_DetalhePedidoSubstituto& d) {
        TQuery* t = F->MainTable;
        t->FieldByName("CODIGO_CLIENTE")->SetAsInteger(104);
        t->FieldByName("CODIGO_REPRESENTANTE")->SetAsInteger(10);
        t->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsInteger(1);
        ui.ExpectMessage("Não é possível realizar esta operação com um Cliente Bloqueado!", mrOk);
        ui.Click(d.B_Grava);
        EXPECT_TRUE(d.Visible());  // the detail stays, the row in insert state
        EXPECT_EQ(t->State(), dsInsert);
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(d.B_Sair);
    });
    ui.Click(F->B_Novo);
    SemErros();
    EXPECT_EQ(ui.Messages()[ui.Messages().size() - 2].Kind, mtError);
    EXPECT_EQ(Pedidos(), antes);
    EXPECT_FALSE(F->MainTable->UpdatesPending());
}

TEST_F(NovoAltera, ALateRefusalUndoesTheReservationAndTheDistributionDeletion) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO) "
        "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO WHERE "
        "SEQUENCIAL_PEDIDO = 2");
    const int distribuicao = Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger();
    AbreMes();
    VaiPara(1002);
    ui.OnModal<TF_DetalhePedidoSubstituto>([&](TF_DetalhePedidoSubstituto& d) {
        d.pnlNumeroReservado->SetVisible(true);
        TQuery* t = F->MainTable;
        t->FieldByName("NUMERO_RESERVADO_NOTA")->SetAsInteger(15);  // check 8 reserves it
        t->FieldByName("SERIE_RESERVADO_NOTA")->SetAsString("1");
        t->FieldByName("DISTRIBUICAO_REDE")->SetAsInteger(0);  // check 42 deletes the distribution
        t->FieldByName("CODIGO_MODALIDADE_FRETE")->SetAsInteger(1);
        t->FieldByName("COBRAR_FRETE_VENDA")->SetAsInteger(1);  // check 46 refuses
        ui.ExpectMessage(
            "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ", mrOk);
        ui.Click(d.B_Grava);
        EXPECT_EQ(
            Value("SELECT COUNT(*) FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 2").AsInteger(),
            0);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), distribuicao);
        // with the freight put right the same save goes through
        t->FieldByName("COBRAR_FRETE_VENDA")->SetAsInteger(0);
        ui.Click(d.B_Grava);
    });
    ui.Click(F->B_Altera);
    SemErros();
    EXPECT_EQ(Value("SELECT NUMERO_INICIAL FROM TORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 2")
                  .AsInteger(),
              15);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 0);
    EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1002);  // back on the order
}

TEST_F(NovoAltera, AlteringAnExpeditedOrderNeedsTheRight) {
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'ANA'");
    AbreMes();
    VaiPara(1001);  // on a load list: "EXPEDIDO"
    ui.ExpectMessage(
        "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!",
        mrOk);
    ui.Click(F->B_Altera);
    SemErros();
    EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    EXPECT_FALSE(F_DetalhePedidoSubstituto);
    EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1001);  // reloaded, same order
    // a contract order cannot be opened at all
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_CONTRATO = 7 WHERE SEQUENCIAL_PEDIDO = 2");
    ui.Click(F->B_Localiza);
    VaiPara(1002);
    EXPECT_FALSE(F->B_Altera->Enabled());
    VaiPara(1003);
    EXPECT_TRUE(F->B_Altera->Enabled());
}

TEST_F(NovoAltera, AlteringAnApprovedOrderOfACategoryNeedingApprovalNeedsTheRight) {
    // category 2 needs approval ('S'); 1002 approved, nothing expedited
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO "
        "= 2");
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET ALTERA_PEDIDO_APROVADO = 0 WHERE USERNAME = 'ANA'");
    AbreMes();
    VaiPara(1002);
    ASSERT_EQ(F->MainTable->FieldByName("SITUACAO_PED")->AsString(), "Aprovado");
    ASSERT_EQ(F->MainTable->FieldByName("CATG_NECESSITA_APROVACAO")->AsString(), "S");
    ui.ExpectMessage(
        "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!",
        mrOk);
    ui.Click(F->B_Altera);
    SemErros();
    EXPECT_TRUE(ui.AllMessagesShown());
    EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    EXPECT_FALSE(F_DetalhePedidoSubstituto);
    // with the right, or on a category needing no approval, the detail opens
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = 2");
    ui.Click(F->B_Localiza);
    VaiPara(1002);
    ASSERT_EQ(F->MainTable->FieldByName("CATG_NECESSITA_APROVACAO")->AsString(), "N");
    const size_t mensagens = ui.Messages().size();
    bool aberto = false;
    ui.OnModal<TF_DetalhePedidoSubstituto>([&](TF_DetalhePedidoSubstituto& d) {
        aberto = true;
        d.Close();
    });
    ui.Click(F->B_Altera);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(ui.Messages().size(), mensagens);
}

// ---- the buttons that follow the focused order ------------------------------------------------

TEST_F(Acoes, ButtonsFollowTheFocusedOrder) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'R'");
    Exec("UPDATE TORVA.CONFIG_TORVA SET GERAR_ROMANEIO_PEDIDO = 1");
    AbreMes();
    VaiPara(1005);  // cancelled
    EXPECT_FALSE(Ui(*F).B_Cancela->Enabled());
    EXPECT_FALSE(Ui(*F).B_Carregamento->Enabled());
    VaiPara(1001);  // on an expedited load list
    EXPECT_TRUE(Ui(*F).B_Cancela->Enabled());
    EXPECT_FALSE(Ui(*F).B_Carregamento->Enabled());
    VaiPara(1002);
    EXPECT_TRUE(Ui(*F).B_Carregamento->Enabled());
    // the rights are read again at every move
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET CANCELAR_PEDIDO = 0 WHERE USERNAME = 'ANA'");
    VaiPara(1003);
    EXPECT_FALSE(Ui(*F).B_Cancela->Enabled());
}

// ---- cancel ------------------------------------------------------------------------------------

TEST_F(Acoes, CancelRefusalsAndTheDialog) {
    Dialogo(DialogoCancelamento(), "TF_DigitacaoPedidoCancelamento");
    Exec(
        "INSERT INTO TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
        "ID_RETORNO_ROTEIRIZADOR, "
        "SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 44, 3, 1)");
    AbreMes();
    // No to the first question: nothing
    VaiPara(1002);
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrNo);
    ui.Click(Ui(*F).B_Cancela);
    EXPECT_TRUE(abertos.empty());
    // an open order: the dialog opens for it
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
    ui.Click(Ui(*F).B_Cancela);
    EXPECT_EQ(abertos, std::vector<String>{"TF_DigitacaoPedidoCancelamento 2"});
    EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1002);  // reloaded in place
    // held by the route planner: asked again, No stops silently
    VaiPara(1003);
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
    ui.ExpectMessage(
        "O pedido que está tentando cancelar está vinculado ao roteirizador 44, deseja realmente cancelar o pedido?",
        mrNo);
    ui.Click(Ui(*F).B_Cancela);
    EXPECT_EQ(abertos.size(), 1u);
    // invoiced with an invoice in force: the invoice first
    VaiPara(1004);
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
    ui.ExpectMessage("É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", mrOk);
    ui.Click(Ui(*F).B_Cancela);
    // once the invoice is cancelled the user is asked again and may cancel
    Exec("UPDATE TORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 4");
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
    ui.ExpectMessage("Confirma o cancelamento do pedido?", mrYes);
    ui.Click(Ui(*F).B_Cancela);
    EXPECT_EQ(abertos.back(), "TF_DigitacaoPedidoCancelamento 4");
    // a re-invoicing bulletin forbids it whatever the state
    Exec(
        "INSERT INTO TORVA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, SEQUENCIAL_PEDIDO, "
        "ID_BOLETIM_OCORRENCIA_DEV) VALUES (1, 2, 31)");
    VaiPara(1002);
    ui.ExpectMessage("Deseja cancelar o pedido selecionado ?", mrYes);
    ui.ExpectMessage("Não é possivel Cancelar o Pedido 2, ele esta vinculado ao Boletim de Ocorrencia 31",
                     mrOk);
    ui.Click(Ui(*F).B_Cancela);
    EXPECT_EQ(abertos.size(), 2u);
    SemErros();
}

// ---- move --------------------------------------------------------------------------------------

TEST_F(Acoes, MoveRulesAndTheUndoCaption) {
    Dialogo(DialogoMover(), "TF_DigitacaoPedidoMover");
    // order 1002 was moved from company 3 (its copy here) ; order number 1003 went to company 2
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_EMPRESA_MOVIDO = 3 WHERE SEQUENCIAL_PEDIDO = 2");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 1003, CODIGO_EMPRESA_MOVIDO = 1 WHERE SEQUENCIAL_PEDIDO "
        "= 6");
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    AbreMes();
    struct Caso {
        Int64 pedido;
        const char* mensagem;
    };
    const Caso casos[] = {
        {1001,
         "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 1! Por favor verifique."},
        {1005,
         "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
        {1003,
         "Atenção, este pedido foi movido da Empresa 1 para a empresa 2. Desfaça a movimentação inicial para que seja possível movê-lo para outra empresa."},
    };
    for (const Caso& c : casos) {
        VaiPara(c.pedido);
        EXPECT_EQ(Ui(*F).B_MoverPedido->Caption(), "&Mover") << c.pedido;
        ui.ExpectMessage(c.mensagem, mrOk);
        ui.Click(Ui(*F).B_MoverPedido);
        EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
    }
    EXPECT_TRUE(abertos.empty());
    // the copy made by a move offers to undo it
    VaiPara(1002);
    EXPECT_EQ(Ui(*F).B_MoverPedido->Caption(), "Desfazer &Mover");
    ui.Click(Ui(*F).B_MoverPedido);
    EXPECT_EQ(abertos, std::vector<String>{"TF_DigitacaoPedidoMover True"});
    // an open order stays
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2");
    ui.Click(F->B_Localiza);
    VaiPara(1002);
    ui.ExpectMessage(
        "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique.",
        mrOk);
    ui.Click(Ui(*F).B_MoverPedido);
    SemErros();
}

TEST_F(Acoes, AUserDeniedUpdatesCannotMove) {
    Permissoes(0, 1, 0);
    AbreMes();
    EXPECT_FALSE(Ui(*F).B_MoverPedido->Enabled());
}

// ---- the print marks, print and the grid ---------------------------------------------------------

TEST_F(Acoes, TickingPostsAtOnceOutsideTheValidation) {
    AbreMes();
    auto* view = Ui(*F).view_Pedido;
    const int marca = view->GetColumnByFieldName("SELECIONA")->Index();
    int colunaVisivel = 0;
    while (view->VisibleColumns(colunaVisivel)->Index() != marca) ++colunaVisivel;
    ui.ClickCell(Ui(*F).grd_Pedido, 1, colunaVisivel);  // 1004
    SemErros();
    EXPECT_EQ(F->MainTable->State(), dsBrowse);
    EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1004);
    EXPECT_EQ(F->MainTable->FieldByName("SELECIONA")->AsInteger(), 1);
    EXPECT_FALSE(F->vSelecao);  // cleared after the post
    EXPECT_EQ(F->Marcas().quantidadeSelecionados(), 1);
    // inverting three of five with one ticked ... all five: four ticked
    F->Marcas().inverteSelecao();
    EXPECT_EQ(F->Marcas().quantidadeSelecionados(), 4);
    F->Marcas().marcaSelecao(0);
    EXPECT_EQ(F->Marcas().quantidadeSelecionados(), 0);
    EXPECT_EQ(F->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1004);  // back on the record
    ui.Click(Ui(*F).btnSelecionarTodos);
    EXPECT_EQ(F->Marcas().quantidadeSelecionados(), 5);
    SemErros();
    // the marks live only in the list's rows: none is a change to save
    EXPECT_FALSE(F->MainTable->UpdatesPending());
}

TEST_F(Acoes, UntickingNothingPostsNothing) {
    AbreMes();
    int posts = 0;
    F->MainTable->AfterPost = [&](TDataSet*) { ++posts; };
    ui.Click(Ui(*F).btnDesmarcarTodos);
    EXPECT_EQ(posts, 0);
}

TEST_F(Acoes, PrintHandsOverTheTickedOrdersTheGridShows) {
    std::vector<Int64> chave;
    int linhas = 0;
    Dialogo(DialogoImpressao(), "TF_DigitacaoPedidoParametroRelatorio", [&](const Variant&) {
        chave = ChaveDois();
        linhas = F->MainTable->RecordCount();  // the grid's filter applied to the dataset
    });
    AbreMes();
    // ticked: 1004, 1003 and 1001; the grid's filter hides 1001 (by its state)
    for (Int64 p : {1004, 1003, 1001}) {
        VaiPara(p);
        F->MainTable->Edit();
        F->MainTable->FieldByName("SELECIONA")->SetAsInteger(1);
        F->vSelecao = true;
        F->MainTable->Post();
    }
    auto& filtro = Ui(*F).view_Pedido->DataController().Filter();
    filtro.AddItem(Ui(*F).view_Pedido->GetColumnByFieldName("SITUACAO_PED"), foNotEqual, "Expedido");
    filtro.AddItem(Ui(*F).view_Pedido->GetColumnByFieldName("SITUACAO_PED"), foNotEqual, "Faturado");
    filtro.SetActive(true);
    EXPECT_EQ(Ui(*F).view_Pedido->RowCount(), 3);
    EXPECT_EQ(F->Marcas().quantidadeSelecionados(), 1);  // 1003
    ui.Click(F->B_Print);
    SemErros();
    EXPECT_EQ(chave, std::vector<Int64>{3});
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(abertos.back(),
              "TF_DigitacaoPedidoParametroRelatorio  AND EXISTS (SELECT 1 FROM TORVA.CLAUSULA_IN WHERE CHAVE "
              "= 2 AND "
              "NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) ");
    EXPECT_EQ(F->MainTable->RecordCount(), 5);  // given back
    // nothing ticked among the rows shown: the focused order alone
    filtro.Clear();
    filtro.AddItem(Ui(*F).view_Pedido->GetColumnByFieldName("SITUACAO_PED"), foEqual, "Pendente");
    VaiPara(1002);
    ui.Click(F->B_Print);
    EXPECT_EQ(chave, std::vector<Int64>{2});
    // a missing dialog is named
    Dialogo(DialogoImpressao(), "TF_DigitacaoPedidoParametroRelatorio");
    DialogoImpressao().Registra({});
    EXPECT_FALSE(ui.Click(F->B_Print));
    ASSERT_FALSE(ui.Errors().empty());
    EXPECT_EQ(ui.Errors().back(),
              "Formulário TF_DigitacaoPedidoParametroRelatorio não disponível nesta biblioteca.");
    EXPECT_EQ(F->MainTable->RecordCount(), 5);
}

TEST_F(Acoes, TheGridsFooterColoursAndItemLevel) {
    Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 5");
    AbreMes();
    auto* view = Ui(*F).view_Pedido;
    const std::vector<String> rodape = view->FooterTexts();
    auto sob = [&](const char* campo) {
        auto* c = view->GetColumnByFieldName(campo);
        for (int i = 0; i < view->VisibleColumnCount(); ++i)
            if (view->VisibleColumns(i) == c) return rodape[static_cast<size_t>(i)];
        return String("?");
    };
    EXPECT_EQ(sob("CODIGO_EMPRESA"), "Quantidade->");
    EXPECT_EQ(sob("NUMERO_PEDIDO"), "5 Pedidos");
    EXPECT_EQ(sob("VALOR_TOTAL_GRID"),
              FormatFloat(",0.00", F->MainTable->FieldByName("VALOR_TOTAL_GERAL")->AsFloat()));
    // an empty list shows no count
    Ui(*F).view_Pedido->DataController().Filter().AddItem(view->GetColumnByFieldName("NUMERO_PEDIDO"),
                                                          foEqual, 1);
    Ui(*F).view_Pedido->DataController().Filter().SetActive(true);
    EXPECT_EQ(view->FooterTexts()[1], "");
    Ui(*F).view_Pedido->DataController().Filter().SetActive(false);

    // the text in the colour of the state's box, odd rows on grey, the focused row white on blue
    VaiPara(1003);
    view->DrawCells();
    const auto& celulas = view->DrawnCells();
    ASSERT_EQ(celulas.size(), 5u);
    EXPECT_EQ(celulas[0][0].FontColor, static_cast<TColor>(0x8C008C));  // 1005 Cancelado
    EXPECT_EQ(celulas[0][0].BrushColor, clWindow);
    EXPECT_EQ(celulas[1][0].FontColor, clGray);  // 1004 Faturado
    EXPECT_EQ(celulas[1][0].BrushColor, static_cast<TColor>(0xF4F4F4));
    EXPECT_EQ(celulas[2][0].BrushColor, static_cast<TColor>(0x6A240A));  // 1003, focused
    EXPECT_EQ(celulas[2][0].FontColor, clWhite);
    EXPECT_EQ(celulas[3][0].FontColor, static_cast<TColor>(0xFF901E));  // 1002 Pendente
    EXPECT_EQ(celulas[4][0].FontColor, clGreen);                        // 1001 Expedido

    // the item level: expand every order with items, collapse them all
    ui.Click(Ui(*F).btnExpandirItens);
    const auto linhas = view->RowRecordIndexes();
    EXPECT_FALSE(view->Expanded(linhas[0]));  // 1005 has no items: no expand button
    EXPECT_FALSE(view->HasChildren(linhas[0]));
    EXPECT_TRUE(view->Expanded(linhas[3]));
    EXPECT_EQ(
        view->ChildRecordIndexes(linhas[3]).size(),
        static_cast<size_t>(
            Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2").AsInteger()));
    ui.Click(Ui(*F).btnRetrairItens);
    EXPECT_FALSE(view->Expanded(linhas[3]));
    SemErros();
}

TEST_F(Acoes, ExportToExcelWritesTheListedOrders) {
    AbreMes();
    const fs::path arquivo =
        fs::temp_directory_path() / ("torva_lista_" + std::to_string(::getpid()) + ".xlsx");
    fs::remove(arquivo);
    ui.OnDialog([&](TCommonDialog& d) {
        dynamic_cast<TSaveDialog&>(d).FileName = arquivo.string();
        return true;
    });
    ui.ExpectMessage("Exportação do grid concluída.");
    ui.Click(Ui(*F).btnExportarExcel);
    SemErros();
    EXPECT_TRUE(ui.AllMessagesShown());
    ASSERT_TRUE(fs::exists(arquivo));
    const Sheet s = ReadXlsx(arquivo.string());
    std::vector<String> numeros;
    for (const auto& [pos, celula] : s.Cells)
        numeros.push_back(celula.Kind == SheetCell::TextCell ? String(celula.Text)
                                                             : FormatFloat("0", celula.Value));
    for (const char* n : {"1001", "1002", "1003", "1004", "1005"})
        EXPECT_NE(std::find(numeros.begin(), numeros.end(), String(n)), numeros.end()) << n;
    fs::remove(arquivo);
}

}  // namespace
