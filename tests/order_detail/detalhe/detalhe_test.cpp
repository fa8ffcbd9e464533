// The order detail on the demo database, opened from the order list and acted on as the user:
// showing an order, closing and reopening it, the minimum order value, the status and what each
// state of the order enables.
#include <fstream>
#include <sstream>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "hostsim/SqlScript.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/PesquisaClienteDoPedido.h"
#include "order_detail/detalhe/SituacaoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/TotalItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "tests/order_detail/CamposGravados.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/cxDBEdits.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

namespace {

// The February orders of hostsim/demo/detalhe.sql: 1006 transfer-generated, 1007 network parent
// (cancelled) of the child 1008, 1009 below its agent's minimum, 1010 of a customer the taxpayer
// registry could not consult.
void CarregaPedidosDetalhe(ora::Session& s) {
    // The path starts at the source directory macro, not at the current directory, so finding the
    // script does not depend on where the test program is started.
    std::ifstream f(String(TORVA_SOURCE_DIR) + "/hostsim/demo/detalhe.sql");
    std::stringstream texto;
    texto << f.rdbuf();
    hostsim::RunScript(s, "demo/detalhe.sql", texto.str());
}

// Fixture for the detail's tests. GoogleTest builds a new one for every test, so the demo script
// runs again before each. The helpers take the order number, while the SQL in the tests mostly
// uses the sequence key, and the two differ by no fixed amount: 1002 is key 2 and 1003 is key 3,
// but 1007, 1008 and 1009 are keys 8, 9 and 10.
class Detalhe : public FormsTest {
  protected:
    Detalhe() {
        Permissoes(0, 0, 0);
        CarregaPedidosDetalhe(session());
    }
    // The detail goes before the list because it edits the list's MainTable. The library's
    // database handle then returns to the fixture's own session: outra_ is destroyed only after
    // this body ends, and without the reset Database1 would be left pointing at a session that no
    // longer exists. Both references are tested first, since a test may have freed its forms
    // already.
    ~Detalhe() override {
        if (D) D->Free();
        if (Lista) Lista->Free();
        if (outra_) DataModule_Library->Database1->SetHandle(&session());
    }
    // Works as another demo user from here on.
    void ComoUsuario(const String& usuario) {
        // Opens a second session and keeps it in outra_, since Database1 receives just a raw
        // pointer. The company is selected on the new session before the library starts using it.
        // Tests call this before the list is opened, so that the list and the detail both work as
        // that user.
        outra_ = host().Connect(usuario);
        outra_->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
        DataModule_Library->Database1->SetHandle(outra_.get());
    }
    // ... with the rights the host reads for the order screen (CARLA's: read only).
    void ComoUsuarioNaTela(const String& usuario) {
        // ComoUsuario must run first, because it creates the session on which the program name is
        // set here.
        ComoUsuario(usuario);
        outra_->Execute("BEGIN TORVA.PKG_TORVA.SET_PROGRAMA('DIGITACAO_PEDIDO'); END;");
    }
    // The list as the host opens it, searched for the order's month.
    void AbreLista() {
        // The global F_DigitacaoPedido is set to this list before it is shown, and the search then
        // fills MainTable, which Localiza and Cria depend on. An error raised while opening or
        // searching is caught here rather than in the test's own steps.
        Lista = New<TF_DigitacaoPedido>(nullptr);
        F_DigitacaoPedido = Lista.Get();
        Lista->Show();
        Busca("Este Mês");
        SemErros();
    }
    void Busca(const char* periodo) {
        // Besides choosing the month, a new search is how a test makes the list see what it has
        // just changed by direct SQL. Without it the list's row keeps the values of the previous
        // search, and some tests use exactly that.
        ui.Pick(Ui(*Lista).ComboPeriodo, periodo);
        ui.Click(Lista->B_Localiza);
    }
    void Localiza(Int64 Numero) {
        // Looks in the rows already loaded and falls back to the previous month once. It does not
        // return to the current month by itself: after a fallback, a test that wants an order of
        // this month calls Busca("Este Mês") first. The assertion ends just this helper, not the
        // test that called it.
        if (!Lista) AbreLista();
        if (!Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) Busca("Mês Passado");
        ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", Numero)) << Numero;
    }
    // The detail as the list creates it, through the registry.
    void Cria() {
        // A detail left from an earlier opening is freed first, so a test may open several orders
        // one after another. The form comes back as a plain TForm, and the cast checks that it is
        // the class the helpers work with.
        if (D) D->Free();
        TForm* f = CriaDetalhePedido(Lista.Get()).Editor;
        D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(f);
        ASSERT_NE(D.Get(), nullptr);
    }
    // Opens the order for Alter; Acoes runs while the detail is shown.
    void Altera(Int64 Numero, const std::function<void()>& Acoes) {
        // The modal handler has to be in place before AlteraRegistro, which shows the form and
        // comes back once it is closed. Acoes must therefore end by leaving, saving or closing the
        // order. The form object outlives the call, so a test can still check D->Visible()
        // afterwards.
        Localiza(Numero);
        Cria();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) { Acoes(); });
        D->AlteraRegistro(Lista->MainTable);
    }
    void Novo(const std::function<void()>& Acoes) {
        // Like Altera, but without locating an order: the new row is inserted into the list's
        // table, so the list has to be open even though none of its orders is chosen.
        if (!Lista) AbreLista();
        Cria();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm&) { Acoes(); });
        D->NovoRegistro(Lista->MainTable);
    }
    Variant Pedido(Int64 Numero, const char* Coluna) {
        // Coluna is pasted into the statement, so an expression works as well as a column name,
        // such as FECHADO || '/' || REVALIDAR_PEDIDO. The value is the stored one; compare Campo,
        // which reads the row on the screen.
        return Value(String("SELECT ") + Coluna +
                     " FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = " + std::to_string(Numero));
    }
    // Reads the row being edited, with its unsaved changes and the status fields the detail writes
    // into it. Pedido reads what the database holds, and tests use the pair to tell the two apart.
    String Campo(const char* nome) { return D->MainTable->FieldByName(nome)->AsString(); }
    // Every stored order and item, one text a row, to see that an action changed none of them.
    String Pedidos() {
        // Both queries are ordered by key, so two snapshots are equal when nothing was changed,
        // whatever order the rows would otherwise come back in.
        String texto;
        for (const char* sql : {"SELECT * FROM TORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_PEDIDO",
                                "SELECT * FROM TORVA_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO"})
            for (const auto& linha : Exec(sql).Rows) {
                // The bar after each value keeps the column borders in the text: "a" and "bc" give
                // "a|bc|", while "ab" and "c" give "ab|c|". A value that moved between columns
                // therefore shows up as a difference.
                for (const Variant& v : linha) texto += VarToStr(v) + "|";
                texto += "\n";
            }
        return texto;
    }
    // Leaves the form; an order left with changes answers No to the changed-data question.
    void Sai(bool alterado = false) {
        // The answer has to be queued before the click, because the question is raised while the
        // click is still being handled. Answering No discards what is still unsaved on the row;
        // anything the test had already stored remains.
        if (alterado) ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
        ui.Click(D->B_Sair);
    }

    // Several tests free the forms themselves and then rely on these references testing as empty,
    // so that Localiza opens a new list and Cria does not free a detail twice.
    TComponentRef<TF_DigitacaoPedido> Lista;
    TComponentRef<TF_DigitacaoPedidoDetalhe> D;

  private:
    // Owner of the second session. It stays null while the test works on the fixture's own
    // session, and that is how the destructor knows whether the handle has to be put back.
    std::unique_ptr<ora::Session> outra_;
};

const char* const AbertoIncompleto = "Incompleto";

// Checks the three ways other code reaches the detail: the global reference, the component name
// and the TDetalhePedido interface, which must all lead to the same object. After Free the global
// must be null, so that nobody reaches a destroyed form through it.
TEST_F(Detalhe, TheListFindsTheDetailByNameAndPublishesIt) {
    AbreLista();
    Cria();
    EXPECT_EQ(F_DigitacaoPedidoDetalhe.Get(), D.Get());
    EXPECT_EQ(D->Caption(), "Detalhe Pedido");
    EXPECT_EQ(D->Name(), "F_DigitacaoPedidoDetalhe");
    EXPECT_EQ(DetalhePedido(F_DigitacaoPedidoDetalhe.Get()), static_cast<TDetalhePedido*>(D.Get()));
    int queries = 0, updates = 0, procs = 0;
    // Each comparison adds 0 or 1, so the loop counts components by exact class name. Adding or
    // removing a query, update or procedure component on the form means changing the numbers
    // below.
    for (TComponent* c : D->ComponentList()) {
        const String classe = c->ClassName();
        queries += classe == "TQuery";
        updates += classe == "TUpdateSQL";
        procs += classe == "TStoredProc";
    }
    EXPECT_EQ(queries, 40);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(procs, 3);
    const char* entradas[] = {"Adiciona2",
                              "Modifica2",
                              "Exclui2",
                              "N2",
                              "ListadeCortesdeProdutos1",
                              "CortarProduto1",
                              "N3",
                              "IncluirProdutodoBoletimOcorrncia1",
                              "IncluirProdutoComposio1"};
    // The names are compared by position, so an entry inserted among the first nine, or a changed
    // order, fails here even if every entry still exists.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Ui(*D).PopupMenu5->Items()->Items(i)->Name(), entradas[i]);
    D->Free();
    EXPECT_EQ(F_DigitacaoPedidoDetalhe.Get(), nullptr);
}

// Every field an editor of the detail writes on the order row, its observations or its items is
// written by the statement that saves that row: a column missing from the statement drops what the
// user typed while the save reports success.
TEST_F(Detalhe, EveryFieldTheDetailsEditorsWriteIsSaved) {
    Altera(1003, [&] {
        // the header's codes, each looked up to the key the order stores
        const std::map<String, String> chaves = {
            {"CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE"},
            {"CODIGO_ENTIDADE_CLIENTE", "CODIGO_CLIENTE"},
            {"NUMERO_TABELA", "SEQUENCIAL_TABELA_PRECO"},
            {"CODIGO_CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO"},
            {"CODIGO_EQUIPE_VENDA", "ID_EQUIPE_VENDA"}};
        int editores = 0;
        // Each dataset is paired with the columns its saving statement writes. The order row also
        // gets the map above, because its editors hold codes that are not stored themselves:
        // CODIGO_ENTIDADE_CLIENTE, for example, counts as saved when CODIGO_CLIENTE is among the
        // columns.
        const std::vector<String> faltam = CamposNaoGravados(*D,
                                                             {{Lista->MainTable, pedido::Colunas, chaves},
                                                              {Ui(*Lista).Q_Observacoes, pedido::Observacoes},
                                                              {Ui(*D).Q_Item_Pedido, item_pedido::Colunas}},
                                                             editores);
        EXPECT_EQ(faltam, std::vector<String>{});
        // Guards the check above against passing for nothing: if no editors were found on the
        // form, the list of missing fields would be empty too.
        EXPECT_GT(editores, 20);
        Sai();
    });
}

// ---- closing and reopening -----------------------------------------------------------------------

TEST_F(Detalhe, AnaClosesOrder1003AndReopensIt) {
    // Follows one order through both directions of the same button. Closing stores FECHADO 1,
    // REVALIDAR_PEDIDO 0 and SITUACAO_PRODUCAO "ES" and hides the form, so this block needs no
    // Sai. Reopening stores 0, 1 and null and keeps the form open for editing.
    Altera(1003, [&] {
        SemErros();
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Caption(), AbertoIncompleto);
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Font()->Color(), clRed);
        ui.Click(Ui(*D).B_FecharPedido);  // closes the order and the form
    });
    SemErros();
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);
    EXPECT_EQ(Pedido(1003, "REVALIDAR_PEDIDO").AsInteger(), 0);
    EXPECT_EQ(Pedido(1003, "SITUACAO_PRODUCAO").AsString(), "ES");
    EXPECT_TRUE(ui.Messages().empty());

    Busca("Este Mês");  // the list reads its rows again
    Altera(1003, [&] {
        SemErros();
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Caption(), "Pendente");
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Font()->Color(), TColor(0xFF901E));
        ui.Click(Ui(*D).B_FecharPedido);
        SemErros();
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
        EXPECT_EQ(Campo("SITUACAO_PED"), "Incompleto");
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Font()->Color(), clRed);
        EXPECT_TRUE(Ui(*D).DBEdit3->Enabled());
        // The reopened order is in edit with changes, so leaving asks and gets No. The reopening
        // is still found in the database below, which shows that it was stored by the button and
        // not by leaving.
        Sai(true);
    });
    SemErros();
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
    EXPECT_EQ(Pedido(1003, "REVALIDAR_PEDIDO").AsInteger(), 1);
    EXPECT_TRUE(Pedido(1003, "SITUACAO_PRODUCAO").IsNull());
}

// The host may open the order list more than once (modeless): each list's Alter opens a detail on its
// own row, whichever list was opened last.
TEST_F(Detalhe, WithTwoListsOpenEachDetailEditsItsOwnListsOrder) {
    AbreLista();
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
    TComponentRef<TF_DigitacaoPedido> outra = New<TF_DigitacaoPedido>(nullptr);
    // From here the global names the second list while the first is still open. A detail that took
    // its row from the global instead of from the list that created it would show 2001 when the
    // first list's button is clicked.
    F_DigitacaoPedido = outra.Get();  // the latest list opened
    outra->Show();
    ui.Pick(Ui(*outra).ComboEmpresa, "(02) Frigorífico Serra Azul Ltda - Filial Cuiabá");
    ui.Pick(Ui(*outra).ComboPeriodo, "Este Mês");
    ui.Click(outra->B_Localiza);
    SemErros();
    ASSERT_TRUE(outra->MainTable->Locate("NUMERO_PEDIDO", 2001));
    // The state of 2001 is remembered rather than assumed: what matters is that closing 1003 from
    // the other list leaves it as it was.
    const String fechado2001 = Pedido(2001, "FECHADO").AsString();

    String mostrado;
    // The details in this test are created by the lists' own buttons, not by Cria, so D is not
    // set. The handler works on the form it is given and copies the number shown into a local for
    // the checks made after the form is gone.
    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoDetalhe&>(f);
        mostrado = Ui(d).DBText_NumeroPedido->Caption();
        ui.Click(Ui(d).B_FecharPedido);  // closes the order shown, and the form
    });
    ui.Click(Lista->B_Altera);
    SemErros();
    EXPECT_EQ(mostrado, "1003");
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);
    EXPECT_EQ(Pedido(2001, "FECHADO").AsString(), fechado2001);

    ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoDetalhe&>(f);
        mostrado = Ui(d).DBText_NumeroPedido->Caption();
        ui.Click(d.B_Sair);
    });
    ui.Click(outra->B_Altera);
    SemErros();
    EXPECT_EQ(mostrado, "2001");
    // This list is held by a local reference that the fixture's destructor knows nothing about, so
    // the test frees it itself.
    outra->Free();
}

TEST_F(Detalhe, BrunoMayNotReopenOrder1002) {
    ComoUsuario("BRUNO");
    // Three columns are joined into one text so that a single comparison covers them. An order
    // closed the way 1003 is above would read "1/0/ES"; a refused reopening must leave the text
    // exactly as it was.
    const Variant antes = Pedido(1002, "FECHADO || '/' || REVALIDAR_PEDIDO || '/' || SITUACAO_PRODUCAO");
    Altera(1002, [&] {
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
        ui.ExpectMessage("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!");
        ui.Click(Ui(*D).B_FecharPedido);
        EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
        Sai();
    });
    SemErros();
    EXPECT_EQ(Pedido(1002, "FECHADO || '/' || REVALIDAR_PEDIDO || '/' || SITUACAO_PRODUCAO").AsString(),
              antes.AsString());
}

TEST_F(Detalhe, AnOrderOfASealedLoadListIsNotReopened) {
    // The refusal comes before the row is touched: Sai is called without an expected question, so
    // the order must be left unchanged on the screen as well as in the database. This refusal is
    // an error, while the missing permission above is a warning.
    Altera(1001, [&] {
        ui.ExpectMessage(
            "Operação não permitida! O Pedido 1001 já teve seu romaneio encerrado ao receber o lacre.");
        ui.Click(Ui(*D).B_FecharPedido);
        EXPECT_EQ(ui.Messages().back().Kind, mtError);
        Sai();
    });
    SemErros();
    EXPECT_EQ(Pedido(1001, "FECHADO").AsInteger(), 1);
}

// The refusals in their order, each alone on the closed network parent 1007 (child 1008); then a
// child on a load list together with a missing permission: the load list is reported.
TEST_F(Detalhe, ReopenRefusalsInTheirOrder) {
    // One reason for refusal. preparo creates it and desfaz takes it back, so that the next case
    // meets its own reason alone. Keys 8 and 9 in the statements are the parent 1007 and its child
    // 1008, so the first two cases block the reopening through the child.
    struct Caso {
        const char* preparo;
        const char* desfaz;
        const char* mensagem;
        TMsgDlgType tipo;
    };
    const Caso casos[] = {
        {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 9",
         "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 9",
         "Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"1008\" está adicionado ao romaneio 1. Remova o pedido filho da carga para que seja possível reabrir o pedido principal.",
         mtWarning},
        {"UPDATE TORVA_VEN.PEDIDO SET CODIGO_EMPRESA_MOVIDO = 2 WHERE SEQUENCIAL_PEDIDO = 9",
         "UPDATE TORVA_VEN.PEDIDO SET CODIGO_EMPRESA_MOVIDO = NULL WHERE SEQUENCIAL_PEDIDO = 9",
         "Atenção! Este pedido possui Distribuição de Rede e o pedido filho \"1008\" foi movido da Empresa 2 para a empresa 1. Desfaça a movimentação inicial para que seja possível reabri-lo.",
         mtWarning},
        {"UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 0 WHERE USERNAME = 'ANA'",
         "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1 WHERE USERNAME = 'ANA'",
         "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", mtWarning},
        {"UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2, CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO "
         "= 8",
         "UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1, CARTAO_SITUACAO = NULL WHERE "
         "SEQUENCIAL_PEDIDO = 8",
         "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!",
         mtError},
        {"UPDATE TORVA_PCP.ORDEM_TRANSFERENCIA SET TRANSF_SEQUENCIAL_PEDIDO = 8",
         "UPDATE TORVA_PCP.ORDEM_TRANSFERENCIA SET TRANSF_SEQUENCIAL_PEDIDO = 7",
         "Operação não permitida! O Pedido 1007 é proveniente de uma transferência e não pode ser alterado nesta tela.",
         mtError},
        {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 8",
         "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 8",
         "Operação não permitida! O Pedido 1007 já teve seu romaneio encerrado ao receber o lacre.", mtError},
    };
    // Runs one refused reopening of 1007. The search comes first so that the list reads what the
    // preparation changed. The view-only message is queued before Altera because it appears while
    // the order opens, before the actions run. Afterwards the order must still be closed and
    // cancelled, since reopening would have changed both.
    auto reabre = [&](const char* mensagem, TMsgDlgType tipo, bool transferencia) {
        Busca("Mês Passado");
        if (transferencia)
            ui.ExpectMessage(
                "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os dados");
        Altera(1007, [&] {
            EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
            Ui(*D).B_FecharPedido->SetEnabled(true);  // the transfer order leaves it disabled
            ui.ExpectMessage(mensagem);
            ui.Click(Ui(*D).B_FecharPedido);
            EXPECT_EQ(ui.Messages().back().Kind, tipo);
            EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
            Sai();
        });
        SemErros();
        EXPECT_EQ(Pedido(1007, "FECHADO").AsInteger(), 1);
        EXPECT_EQ(Pedido(1007, "SITUACAO").AsString(), "C");
    };
    AbreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preparo);
        Exec(c.preparo);
        // The preparation's own text tells whether this is the transfer case. Just the fifth
        // statement names ORDEM_TRANSFERENCIA, so the view-only message on opening is expected in
        // that case alone.
        reabre(c.mensagem, c.tipo, String(c.preparo).find("ORDEM_TRANSFERENCIA") != String::npos);
        Exec(c.desfaz);
    }
    // Both reasons are now in force together and nothing is undone in between. Getting the first
    // message shows that the child's load list is checked before the user's permission. The cases
    // are taken by position, so inserting or moving entries in the table changes what is combined
    // here.
    Exec(casos[0].preparo);
    Exec(casos[2].preparo);
    reabre(casos[0].mensagem, mtWarning, false);
}

TEST_F(Detalhe, ReopeningANetworkParentUndoesItsDistribution) {
    Altera(1007, [&] {
        ui.Click(Ui(*D).B_FecharPedido);
        SemErros();
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
        // The changes on the screen are declined on leaving, yet the checks below find the parent
        // open, back in status "A" and without its cancellation date. Reopening stores all of this
        // by itself.
        Sai(true);
    });
    SemErros();
    EXPECT_EQ(Pedido(1007, "FECHADO").AsInteger(), 0);
    EXPECT_EQ(Pedido(1007, "SITUACAO").AsString(), "A");
    EXPECT_TRUE(Pedido(1007, "DATA_CANCELAMENTO").IsNull());
    // Key 8 is order 1007. The count shows that no order names it as its origin any more, which is
    // the part of the distribution that must be gone before the parent can be distributed again.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 8").AsInteger(),
              0);
}

// One reason why closing is refused: the name printed when the case fails, the statement that
// brings the reason about, and the message with its kind. The undoing is kept apart in the test,
// because the first case needs a copy of the items rather than a plain update.
struct CasoFechamento {
    const char* nome;
    const char* preparo;
    const char* mensagem;
    TMsgDlgType tipo;
};

TEST_F(Detalhe, CloseRefusalsLeaveTheOrderOpen) {
    const CasoFechamento casos[] = {
        {"no items, also after reloading", "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3",
         "Atenção! É Necessário informar os itens do pedido.", mtWarning},
        {"remittance customer", "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 1",
         "Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.",
         mtWarning},
        {"planned quantity",
         "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1 "
         "WHERE SEQUENCIAL_TABELA_PRECO = 2",
         "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para realizar o Fechamento do Pedido!",
         mtError},
    };
    const char* const desfaz[] = {
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 0",
        "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = NULL, VARIACAO_UNIDADE_VENDIDA = 0 "
        "WHERE SEQUENCIAL_TABELA_PRECO = 2",
    };
    // The first case deletes the items of order 3, so they are copied beforehand and inserted back
    // from this table once the case is done.
    Exec("CREATE TABLE ITENS_1003 AS SELECT * FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
    // The planned quantity stays at 99999 for the whole test. It blocks the close just in the
    // third case, where the price table is set to 'P' with a variation of 1; the last close below
    // succeeds with the same quantity after that setting is undone.
    Exec("UPDATE TORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = 99999 WHERE SEQUENCIAL_PEDIDO = 3");
    AbreLista();
    for (const CasoFechamento& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(c.preparo);
        Busca("Este Mês");
        Altera(1003, [&] {
            ui.ExpectMessage(c.mensagem);
            ui.Click(Ui(*D).B_FecharPedido);
            EXPECT_EQ(ui.Messages().back().Kind, c.tipo);
            EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
            EXPECT_TRUE(D->Visible());
            ui.Click(D->B_Sair);
        });
        SemErros();
        EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
        // Comparing addresses tells the first case from the others, which works because the loop
        // variable is a reference into the array. The undo statements start with the second case,
        // so casos[1] uses desfaz[0] and casos[2] uses desfaz[1].
        if (&c == &casos[0])
            Exec("INSERT INTO TORVA_VEN.ITEM_PEDIDO SELECT * FROM ITENS_1003");
        else
            Exec(desfaz[&c - &casos[1]]);
    }
    // the items on the screen were gone but are stored: the close reloads them and goes through
    Busca("Este Mês");
    Altera(1003, [&] {
        Ui(*D).Q_Item_Pedido->Close();
        ui.Click(Ui(*D).B_FecharPedido);
    });
    SemErros();
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);
}

TEST_F(Detalhe, TheServersRefusalReachesTheErrorHandlerAndChangesNothing) {
    // The items still exist, so the form's own check for an order without items does not stop the
    // close; it is the server that finds none of them active. That makes this a test of a failure
    // raised during the close itself.
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET ROTULO = 'CANCELADO' WHERE SEQUENCIAL_PEDIDO = 3");
    Altera(1003, [&] {
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), 1u);
        // Just a part of the text is looked for, since the error that arrives may carry more than
        // the server's own sentence. It is expected among the errors and not among the messages,
        // so this test does not call SemErros.
        EXPECT_NE(ui.Errors()[0].find("Pedido sem itens ativos."), String::npos);
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
        EXPECT_EQ(Campo("FECHADO"), "0");
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
    EXPECT_TRUE(Pedido(1003, "SITUACAO_PRODUCAO").IsNull());
}

// A card order: the link is created before the close; a failure leaves the order open and saved,
// and a retry updates the link the order holds instead of creating a second one.
TEST_F(Detalhe, CardOrdersGetOneLinkBeforeClosing) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 3");
    // Records the calls in the order they are made. Together with resposta, which both functions
    // read by reference, it lets the test change the service's answer between two clicks without
    // replacing the functions.
    std::vector<String> chamadas;
    String resposta = "Pedido sem data de entrega";
    TLinkPagamentoPedido link;
    link.Criar = [&](const String& pedido) {
        chamadas.push_back("Criar " + pedido);
        // A successful creation also stores the link's identifier on the order, as the close
        // expects to find it. That stored value is what makes the next attempt call Atualizar
        // instead of Criar.
        if (resposta == "OK") Exec("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-1' WHERE SEQUENCIAL_PEDIDO = 3");
        return TRespostaLinkPagamento{resposta};
    };
    link.Atualizar = [&](const String& pedido) {
        chamadas.push_back("Atualizar " + pedido);
        return TRespostaLinkPagamento{resposta};
    };
    Altera(1003, [&] {
        // The functions belong to one detail object. Altera creates a new detail at each opening,
        // so they have to be assigned again inside every block that closes a card order.
        D->LinkPagamento = link;
        ui.Act(Ui(*D).B_FecharPedido, [&] {
            D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-77");  // saved by the attempt
        });
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_EQ(ui.Errors()[0], "Erro ao comunicar com a Cielo \rPedido sem data de entrega");
        EXPECT_TRUE(D->Visible());
        // The link failed and the order is still open, but the typed purchase order is already
        // stored. The order is therefore saved before the link is asked for, so the service works
        // on current data.
        EXPECT_EQ(Pedido(1003, "PEDIDO_CLIENTE").AsString(), "OC-77");
        EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);

        resposta = "OK";  // the link is created; the server then refuses the close
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET ROTULO = 'CANCELADO' WHERE SEQUENCIAL_PEDIDO = 3");
        ui.Click(Ui(*D).B_FecharPedido);
        Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET ROTULO = NULL WHERE SEQUENCIAL_PEDIDO = 3");
        ui.Click(Ui(*D).B_FecharPedido);  // the retry updates that link, and closes
    });
    // Three clicks, three calls. The first creation fails. The second succeeds and stores the
    // link, but the server then refuses the close because the items are cancelled. The third finds
    // the stored link, updates it and closes. The argument "3" is the order's sequence key, not
    // its number 1003.
    EXPECT_EQ(chamadas, (std::vector<String>{"Criar 3", "Criar 3", "Atualizar 3"}));
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);

    // a raised failure is reported alike
    link.Criar = [](const String&) -> TRespostaLinkPagamento { throw Exception("Conexão recusada"); };
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, ID_LINK = NULL, CARTAO_SITUACAO = NULL WHERE "
        "SEQUENCIAL_PEDIDO = 3");  // no link, and no close waiting for one
    Busca("Este Mês");
    Altera(1003, [&] {
        D->LinkPagamento = link;
        // The list of errors still holds those of the first part of the test, so the new one is
        // recognised by the count growing by exactly one.
        const size_t antes = ui.Errors().size();
        ui.Click(Ui(*D).B_FecharPedido);
        ASSERT_EQ(ui.Errors().size(), antes + 1);
        EXPECT_EQ(ui.Errors().back(), "Erro ao comunicar com a Cielo \rConexão recusada");
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
}

TEST_F(Detalhe, SavingAnOpenOrderOnALoadListClosesItWithoutAsking) {
    AbreLista();
    // The load list is assigned after the list has read its rows, and Altera finds 1003 without
    // searching again. The row on the screen therefore knows nothing of it, and the save can only
    // close the order if it looks at the stored value.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = 3");  // after the
                                                                                              // search
    Altera(1003, [&] { ui.Click(D->B_Grava); });
    SemErros();
    EXPECT_TRUE(ui.Messages().empty());  // no "Fechar o pedido?"
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);
}

TEST_F(Detalhe, SavingAnOpenOrderOnNoLoadListOffersToCloseIt) {
    Altera(1003, [&] {
        // The counterpart of the test above: without a load list the user decides. Answering No
        // still saves and leaves the form, with the order open.
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Grava);
    });
    SemErros();
    EXPECT_EQ(ui.Messages().back().Kind, mtConfirmation);
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
}

// A customer that demands its purchase-order number: each save of an order holding "S/N" is refused
// with the message, whatever has the focus when the save is clicked, and saves nothing; once the
// number is typed the save goes through.
TEST_F(Detalhe, EverySaveWithoutThePurchaseOrderIsRefusedWhereverTheFocusIs) {
    const String recusa =
        "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!";
    Exec(
        "UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = (SELECT "
        "CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3)");
    // Changes the page the way a user does, within ui.Act, so that whatever follows a tab change
    // takes place. It serves both as one of the focus cases and as the way to reach the purchase
    // order's edit.
    auto abaEntrega = [&] {
        ui.Act(Ui(*D).PageControl1, [&] { Ui(*D).PageControl1->SelectTab(Ui(*D).Tab_LocalEntrega); });
    };
    // A starting position of the focus. The functions refer to D, so they must run while the
    // detail is shown, which is why each is called inside Altera.
    struct Caso {
        const char* nome;
        std::function<void()> foco;
    } casos[] = {
        {"the order's memo", [&] { ui.Focus(Ui(*D).DBMemo5); }},
        {"the purchase order's edit",
         [&] {
             abaEntrega();
             ui.Focus(Ui(*D).DBEdit12);
         }},
        {"the delivery date", [&] { ui.Focus(Ui(*D).AdrockDBDateTimeEdit1); }},
        {"no control", [&] { D->SetActiveControl(nullptr); }},
        {"the pages, after a tab switch", abaEntrega},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'S/N' WHERE SEQUENCIAL_PEDIDO = 3");
        const String antes = Pedidos();
        Altera(1003, [&] {
            caso.foco();
            // The save is tried three times from each position, fifteen refusals in all. A second
            // or third attempt would slip through if the first one left a flag set or a value
            // marked as already checked.
            for (int vez = 1; vez <= 3; ++vez) {
                SCOPED_TRACE(vez);
                const size_t mostradas = ui.Messages().size();
                ui.ExpectMessage(recusa);
                ui.Click(D->B_Grava);
                EXPECT_TRUE(ui.AllMessagesShown());
                // Exactly one more message than before: the refusal has to come before the
                // question about closing. Together with the unchanged snapshot below, this shows
                // that the save stops before it writes.
                ASSERT_EQ(ui.Messages().size(), mostradas + 1);  // no "Fechar o pedido?"
                EXPECT_EQ(ui.Messages().back().Kind, mtError);
                EXPECT_TRUE(D->Visible());
                EXPECT_FALSE(D->GravandoPedido);
            }
            EXPECT_EQ(Pedidos(), antes);
            // with the number typed the save goes through
            abaEntrega();
            ui.Type(Ui(*D).DBEdit12, "OC-4471");
            ui.ExpectMessage("Fechar o pedido?", mrNo);
            ui.Click(D->B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
        });
        EXPECT_FALSE(D->Visible());
        EXPECT_EQ(Pedido(1003, "PEDIDO_CLIENTE").AsString(), "OC-4471");
        // the next case opens the order afresh, "S/N" again
        D->Free();
        Lista->Free();
    }
    SemErros();
}

// The demo's order in registry status 'N' shows it and offers its release.
TEST_F(Detalhe, TheDemoOrderOfAnUnconsultedCustomerOffersItsRelease) {
    EXPECT_EQ(Pedido(1010, "SITUACAO_SINTEGRA").AsString(), "N");
    Altera(1010, [&] {
        EXPECT_EQ(Campo("SITUACAO_SINTEGRA"), "N");
        EXPECT_TRUE(Ui(*D).btnHabilitaPedido->Enabled());
        // Whether leaving asks depends on whether opening this order already modified its row, so
        // the expectation is taken from the table and not fixed.
        Sai(D->MainTable->Modified());
    });
    SemErros();
}

// ---- the minimum order value -------------------------------------------------------------------

const char* const AbaixoDoMinimo =
    "O Valor do pedido está abaixo do valor mínimo ( 500,00 ) para a Espécie Pagamento ( 1 )!";

TEST_F(Detalhe, SavingBelowTheMinimumIsRefused) {
    // A refused save must leave nothing behind: the form stays, closing is permitted again and
    // GravandoPedido is off. Order 1009 is below the minimum from the start, so leaving it raises
    // the same text with a question added, and Cancel is the answer that lets the form go.
    Altera(1009, [&] {
        EXPECT_EQ(D->especie_pagamento_cliente, 0);
        ui.ExpectMessage(AbaixoDoMinimo);
        ui.Click(D->B_Grava);
        EXPECT_EQ(ui.Messages().back().Kind, mtError);
        EXPECT_TRUE(D->Visible());
        EXPECT_TRUE(D->Estado().PermiteFechar);  // the refused save's state went with it
        EXPECT_FALSE(D->GravandoPedido);
        ui.ExpectMessage(String(AbaixoDoMinimo) + "\rDeseja continuar digitando o pedido?", mrCancel);
        ui.Click(D->B_Sair);
    });
    SemErros();
}

TEST_F(Detalhe, LeavingBelowTheMinimumAsksOkStaysCancelLeavesKeepingTheItems) {
    Altera(1009, [&] {
        ui.ExpectMessage(String(AbaixoDoMinimo) + "\rDeseja continuar digitando o pedido?", mrOk);
        ui.Click(D->B_Sair);
        EXPECT_TRUE(D->Visible());
        EXPECT_EQ(ui.Messages().back().Buttons, (std::vector<TModalResult>{mrOk, mrCancel}));
        // OK means that the user goes on typing, so the leaving already begun must be taken back.
        // The second click then has to ask again, which the next expected message checks.
        EXPECT_FALSE(D->Estado().Saindo);
        ui.ExpectMessage(String(AbaixoDoMinimo) + "\rDeseja continuar digitando o pedido?", mrCancel);
        ui.Click(D->B_Sair);
    });
    SemErros();
    EXPECT_FALSE(D->Visible());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 10").AsInteger(),
              1);
    // and it still cannot be closed
    Busca("Mês Passado");
    // Opened a second time, the order still has its item but remains incomplete. Closing gives the
    // plain refusal without the question; just leaving offers the choice to continue.
    Altera(1009, [&] {
        EXPECT_EQ(Campo("SITUACAO_PED"), "Incompleto");
        ui.ExpectMessage(AbaixoDoMinimo);
        ui.Click(Ui(*D).B_FecharPedido);
        ui.ExpectMessage(String(AbaixoDoMinimo) + "\rDeseja continuar digitando o pedido?", mrCancel);
        ui.Click(D->B_Sair);
    });
    EXPECT_EQ(Pedido(1009, "FECHADO").AsInteger(), 0);
}

// ---- status and state-driven enabling ------------------------------------------------------------

TEST_F(Detalhe, StatusOfAnOrderByItsState) {
    // preparo is merely the SET part of an update; the table and the key are added in the loop.
    // situacao is the status shown to the user and condicao the second value, which follows rules
    // of its own: "Aprovado" with a load list stays "Aprovado" but becomes "EXPEDIDO".
    struct Caso {
        const char* preparo;
        const char* situacao;
        const char* condicao;
    };
    const Caso casos[] = {
        {"SET FECHADO = 0", "Incompleto", "ABERTO"},
        {"SET FECHADO = 1", "Pendente", "ABERTO"},
        {"SET FECHADO = 1, SITUACAO_SINTEGRA = 'N'", "Pendente", "ABERTO"},
        {"SET FECHADO = 0, SITUACAO = 'A'", "Incompleto", "ABERTO"},
        {"SET FECHADO = 1, SITUACAO = 'A'", "Aprovado", "ABERTO"},
        {"SET FECHADO = 1, SITUACAO = 'A', SEQUENCIAL_ROMANEIO = 2", "Aprovado", "EXPEDIDO"},
        {"SET FECHADO = 1, SITUACAO = 'C'", "Cancelado", "CANCELADO"},
        {"SET FECHADO = 1, SITUACAO = 'F'", "Faturado", "ABERTO"},
        {"SET FECHADO = 1, SITUACAO = 'F', DESCONTO_ESPECIAL = 100", "Faturado", "FATURADO"},
        {"SET FECHADO = 1, SITUACAO = 'R'", "Reprovado", "ABERTO"},
        {"SET FECHADO = 1, SITUACAO = 'X'", "", "ABERTO"},  // no rule holds
    };
    AbreLista();
    Cria();
    // The detail is used here without being shown. AlteraRegistro, which is given the list's table
    // in the other tests, is not called, so the table is assigned by hand.
    D->MainTable = Lista->MainTable;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preparo);
        Exec(String("UPDATE TORVA_VEN.PEDIDO ") + c.preparo + " WHERE SEQUENCIAL_PEDIDO = 3");
        // An open query keeps the rows it has read, so it has to be closed and opened again to see
        // the update. The parameter stays set between openings, which is why the later checks do
        // not set it again.
        Ui(*D).Q_BuscaSituacao->Close();
        Ui(*D).Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(3);
        Ui(*D).Q_BuscaSituacao->Open();
        EXPECT_EQ(Ui(*D).Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString(), c.situacao);
        EXPECT_EQ(Ui(*D).Q_BuscaSituacao->FieldByName("CONDICAO_PEDIDO")->AsString(), c.condicao);
        // Puts the order back to open with SITUACAO 'E' so that the cases do not build on each
        // other. "SET FECHADO = 1" therefore runs over that 'E' and gives "Pendente", while adding
        // SITUACAO 'A' gives "Aprovado".
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, SITUACAO = 'E', SITUACAO_SINTEGRA = NULL, "
            "SEQUENCIAL_ROMANEIO = NULL, DESCONTO_ESPECIAL = 0 WHERE SEQUENCIAL_PEDIDO = 3");
    }
    // expedited items: all picked, some quantity shipped
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 3");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Ui(*D).Q_BuscaSituacao->Close();
    Ui(*D).Q_BuscaSituacao->Open();
    EXPECT_EQ(Ui(*D).Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString(), "Expedido");
    Exec("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = QUANTIDADE WHERE SEQUENCIAL_PEDIDO = 3");
    Ui(*D).Q_BuscaSituacao->Close();
    Ui(*D).Q_BuscaSituacao->Open();
    EXPECT_EQ(Ui(*D).Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString(), "Em Expedição");
    // no items at all
    Exec("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 3");
    // The order is still closed and approved from the step above, so "Incompleto" here shows that
    // missing items outweigh both values.
    Ui(*D).Q_BuscaSituacao->Close();
    Ui(*D).Q_BuscaSituacao->Open();
    EXPECT_EQ(Ui(*D).Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString(), "Incompleto");
}

// The status query finds no row (for an order without its price table): the row's status is emptied.
TEST_F(Detalhe, AnOrderWithoutAStatusRowWritesEmptyValues) {
    Altera(1003, [&] {
        // The key is changed just on the row in edit, so the status query searches for an order
        // that does not exist while the stored 1003 is untouched. Sai(true) at the end discards
        // the altered key.
        D->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->SetAsInteger(999);  // no stored order
        const TColor antes = Ui(*D).txtSituacaoPedido->Font()->Color();
        ui.Act(D, [&] { Partes(*D).Situacao.atualizaSituacao(); });
        EXPECT_TRUE(Ui(*D).Q_BuscaSituacao->IsEmpty());
        EXPECT_EQ(Campo("SITUACAO_PED"), "");
        EXPECT_EQ(Campo("CONDICAO_PEDIDO"), "");
        EXPECT_EQ(Ui(*D).txtSituacaoPedido->Font()->Color(), antes);
        Sai(true);
    });
}

TEST_F(Detalhe, WhetherTheOrderMayStillBeChanged) {
    // One changed field on an otherwise open order. The first case has an empty field name and
    // leaves the row alone, giving the starting point: the order may be changed.
    struct Caso {
        const char* campo;
        Variant valor;
        bool altera;
    };
    const Caso casos[] = {
        {"", Variant(), true},
        {"SEQUENCIAL_PEDIDO_ORIGEM", Variant(8), false},
        {"FECHADO", Variant(1), false},
        {"SITUACAO_PED", Variant("Faturado"), false},
        {"PEDIDO_REFATURADO", Variant(1), false},
        {"CONDICAO_PEDIDO", Variant("FATURADO"), false},
        {"CONDICAO_PEDIDO", Variant("CANCELADO"), false},
        {"CONDICAO_PEDIDO", Variant("EXPEDIDO"), true},
        {"NUMERO_LACRE", Variant("LC-1"), false},
    };
    AbreLista();
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
    Cria();
    D->MainTable = Lista->MainTable;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // Each value is written to the row in edit and taken back by Cancel, so the cases stay
        // independent and nothing is stored. alterarPedido must therefore judge by the values on
        // the row.
        Lista->MainTable->Edit();
        if (*c.campo) Lista->MainTable->FieldByName(c.campo)->SetValue(c.valor);
        EXPECT_EQ(D->alterarPedido(), c.altera);
        Lista->MainTable->Cancel();
    }
    // a cancelled network parent with children may still be changed
    Busca("Mês Passado");
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1007));
    Lista->MainTable->Edit();
    // The parent is closed, which alone would forbid the change, so it is opened on the row to
    // leave the cancellation as the one thing in question. An ordinary order with "CANCELADO" was
    // refused in the table above.
    Lista->MainTable->FieldByName("FECHADO")->SetAsInteger(0);
    EXPECT_EQ(Lista->MainTable->FieldByName("CONDICAO_PEDIDO")->AsString(), "CANCELADO");
    EXPECT_TRUE(D->alterarPedido());
    // Cutting the child's link by SQL changes the answer at once, without the list being read
    // again. The children are thus looked up in the database at each call, unlike the other
    // conditions, which come from the row.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = NULL WHERE SEQUENCIAL_PEDIDO = 9");
    EXPECT_FALSE(D->alterarPedido());
    Lista->MainTable->Cancel();
}

TEST_F(Detalhe, AClosedOrderEnablesOnlyTheItemGridThePaymentHistoryAndLeave) {
    Altera(1002, [&] {
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Reabrir");
        EXPECT_TRUE(Ui(*D).B_FecharPedido->Enabled());
        EXPECT_TRUE(Ui(*D).cxGridItens->Enabled());
        EXPECT_TRUE(Ui(*D).btnSituacaoPagamento->Enabled());
        EXPECT_TRUE(D->B_Sair->Enabled());
        EXPECT_FALSE(D->B_Grava->Enabled());
        EXPECT_FALSE(D->B_Novo->Enabled());
        EXPECT_FALSE(Ui(*D).B_Adiciona->Enabled());
        EXPECT_TRUE(Ui(*D).DBEdit3->ReadOnly());
        EXPECT_FALSE(Ui(*D).CheckBox1->Enabled());
        // A closed order can be left without the minimum value being raised. The denied invoice in
        // the next test turns this same flag on together with Save.
        EXPECT_FALSE(D->Estado().AvisaPedidoMinimo);
        Sai();
    });
    SemErros();
}

TEST_F(Detalhe, ADeniedInvoiceEnablesTheOrderMemoAndSave) {
    Exec("INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, TIPO_DOCUMENTO, SITUACAO) VALUES (77, 1, 'D')");
    // The two rows belong together: the outgoing note names order key 2, which is 1002, and points
    // through SEQUENCIAL_NOTA 77 to the electronic invoice in status 'D'. Without either of them
    // the order would open as in the test above.
    Exec(
        "INSERT INTO TORVA_MAT.NOTA_SAIDA (ID_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, NR_NF, SERIE, "
        "DATA_EMISSAO, SEQUENCIAL_NOTA) VALUES (77, 1, 2, 9977, '1', SYSDATE, 77)");
    Altera(1002, [&] {
        EXPECT_TRUE(Ui(*D).DBMemo5->Enabled());
        EXPECT_TRUE(D->B_Grava->Enabled());
        EXPECT_TRUE(D->Estado().AvisaPedidoMinimo);
        EXPECT_FALSE(Ui(*D).DBMemo1->Enabled());
        ui.Click(D->B_Sair);
    });
}

TEST_F(Detalhe, AChildOrderCannotBeClosedButKeepsItsDeliveryDate) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, DATA_ENTREGA = TO_DATE('20/02/2024', 'DD/MM/YYYY') "
        "WHERE SEQUENCIAL_PEDIDO = 9");
    Altera(1008, [&] {
        EXPECT_FALSE(Ui(*D).B_FecharPedido->Enabled());
        EXPECT_TRUE(Ui(*D).CheckBox1->Checked());
        EXPECT_TRUE(Ui(*D).pnlDataEntrega->Enabled());
        EXPECT_TRUE(Ui(*D).AdrockDBDateTimeEdit1->Enabled());
        EXPECT_FALSE(Ui(*D).DBEdit3->Enabled());  // a child keeps its category
        EXPECT_FALSE(Ui(*D).btnLiberarPrecoVenda->Enabled());
        EXPECT_TRUE(Ui(*D).DBMemo1->Enabled());  // its parent is a network distribution
        ui.Click(D->B_Sair);
    });
    SemErros();
}

// A new delivery date of a child order (its closing not available) is stored at once and the order
// stays in edit; an ordinary order keeps the change until it is saved.
TEST_F(Detalhe, AChildOrdersDeliveryDateIsSavedAtOnce) {
    // The dates are relative to today, so the test does not depend on the day it runs. The stored
    // date is one day ahead and the typed one three days, so a save cannot be mistaken for the old
    // value.
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, DATA_ENTREGA = TRUNC(SYSDATE) + 1, DATA_EMISSAO = "
        "TRUNC(SYSDATE) WHERE SEQUENCIAL_PEDIDO = 9");
    const String nova = FormatDateTime("dd/mm/yyyy", Date() + 3);
    auto dataDe = [&](Int64 numero) {
        return FormatDateTime("dd/mm/yyyy", Pedido(numero, "DATA_ENTREGA").AsDateTime());
    };
    Altera(1008, [&] {
        ASSERT_FALSE(Ui(*D).B_FecharPedido->Enabled());
        ui.Type(Ui(*D).AdrockDBDateTimeEdit1, nova);
        // Moving the focus away ends the typing and makes the edit hand its value to the field.
        // The check right below reads the database while the form is still open, so the date was
        // stored without Save.
        ui.Focus(Ui(*D).DBMemo1);
        SemErros();
        EXPECT_EQ(dataDe(1008), nova);
        EXPECT_EQ(D->MainTable->State(), dsEdit);
        ui.Click(D->B_Sair);
    });
    const String antes = dataDe(1003);
    // The same typing on an ordinary order. The stored date is compared before leaving and again
    // after answering No, so neither the edit nor the leaving may write it.
    Altera(1003, [&] {
        ui.Type(Ui(*D).AdrockDBDateTimeEdit1, nova);
        ui.Focus(Ui(*D).DBMemo5);
        EXPECT_EQ(dataDe(1003), antes);
        Sai(true);
    });
    EXPECT_EQ(dataDe(1003), antes);
    SemErros();
}

// The invoiced order 1004 (customer 100, whose agreement gives a 2 % bill discount): the tab shows the
// discount read-only and the order keeps its values.
TEST_F(Detalhe, AnInvoicedOrderKeepsItsDiscounts) {
    Altera(1004, [&] {
        EXPECT_TRUE(Ui(*D).TabSheet1->TabVisible());
        EXPECT_TRUE(Ui(*D).DBEdit8->Visible());
        EXPECT_FALSE(Ui(*D).DBEdit8->Enabled());
        // The agreement's discount must not be copied into the row. Doing so would change an
        // invoiced order and also make the plain leave below ask whether to save.
        EXPECT_EQ(D->MainTable->FieldByName("DESCONTO_DUPLICATA")->AsFloat(), 0);
        ui.Click(D->B_Sair);  // nothing changed: leaving asks nothing
    });
    SemErros();
}

// What the header takes is what may be stored: a financial discount outside 0..100 %, a negative
// freight and a negative reserved invoice number are each refused on saving order 1003, the focus
// on the edit that holds it, nothing stored.
TEST_F(Detalhe, HeaderValuesOutOfTheirRangeAreRefusedOnSave) {
    // These settings prepare the freight and the reserved number for typing, alongside the
    // discount; the cases below type into all three edits of the same order.
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = 1 WHERE USERNAME = 'ANA'");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0, COBRAR_FRETE_VENDA = 1 WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    Exec("UPDATE TORVA.CONFIG_TORVA SET CODIGO_PAIS_EMPRESA = 5860");
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET UTILIZA_NUMERACAO_NF_RESERVADA = 1");
    const char* const desconto = "O desconto financeiro deve estar entre 0 e 100%. Por favor verifique.";
    struct Caso {
        const char* valor;
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {"150", "DESCONTO_DUPLICATA", desconto},
        {"-5", "DESCONTO_DUPLICATA", desconto},
        {"100,01", "DESCONTO_DUPLICATA", desconto},
        {"-100", "VALOR_FRETE", "O valor do frete não pode ser negativo. Por favor verifique."},
        {"-5", "NUMERO_RESERVADO_NOTA",
         "O Número da Nota Fiscal Reservada deve ser maior que zero. Por favor verifique."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(String(c.coluna) + " " + c.valor);
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET DESCONTO_DUPLICATA = 0, VALOR_FRETE = 0, NUMERO_RESERVADO_NOTA = "
            "NULL, FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 3");
        // The update above returns the order to a known, valid state before each case. The value
        // is read back afterwards and compared at the end, so a refusal that had stored the typed
        // value would be noticed.
        const Variant antes = Pedido(1003, c.coluna);
        Altera(1003, [&] {
            const String coluna = c.coluna;
            TWinControl* edit = coluna == "DESCONTO_DUPLICATA" ? static_cast<TWinControl*>(Ui(*D).DBEdit8)
                                : coluna == "VALOR_FRETE"      ? Ui(*D).edtValorFrete
                                                               : Ui(*D).DBEdit_NumeroReservado;
            // the page that holds the edit, chosen by the user
            for (TWinControl* p = edit->Parent(); p != nullptr; p = p->Parent())
                if (auto* aba = dynamic_cast<TTabSheet*>(p))
                    ui.Act(Ui(*D).PageControl1, [&] { aba->PageControl()->SetActivePage(aba); });
            ui.Type(edit, c.valor);
            // The series is filled in so that the negative number is what the save finds wrong,
            // not a number without its series.
            if (coluna == "NUMERO_RESERVADO_NOTA") ui.Type(Ui(*D).DBEdit_SerieReservado, "1");
            // Two messages are expected in this order: the question about closing is answered with
            // No, and the save that follows is refused. The form must then still be open with the
            // focus on the faulty edit, so the user sees which value to correct.
            ui.ExpectMessage("Fechar o pedido?", mrNo);
            ui.ExpectMessage(c.mensagem);
            ui.Click(D->B_Grava);
            EXPECT_TRUE(ui.AllMessagesShown());
            ASSERT_TRUE(D->Visible());
            EXPECT_EQ(D->ActiveControl(), edit);
            Sai(true);
        });
        EXPECT_EQ(Pedido(1003, c.coluna), antes);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_MAT.INUTILIZACAO_NFE").AsInteger(), 0);
    }
    SemErros();
}

// The freight edit shows what the order stores (two decimals, as the column keeps them): 1,005 is
// shown and stored as 1,01, 2,004 as 2,00.
TEST_F(Detalhe, TheFreightEditShowsTheValueAsItIsStored) {
    Exec("UPDATE TORVA_VEN.PARAMETROS SET UTILIZA_FRETE_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = 1 WHERE USERNAME = 'ANA'");
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0, COBRAR_FRETE_VENDA = 1 WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    // The typed text, the text shown after leaving the edit and the stored number. "-0,004" rounds
    // to zero at two decimals, so it is shown without a sign and saved as 0 rather than refused as
    // a negative freight.
    const struct {
        const char* digitado;
        const char* mostrado;
        double gravado;
    } casos[] = {{"1,005", "1,01", 1.01}, {"2,004", "2,00", 2}, {"-0,004", "0,00", 0}};
    for (const auto& [digitado, mostrado, gravado] : casos) {
        SCOPED_TRACE(digitado);
        Altera(1003, [&] {
            ui.Act(Ui(*D).PageControl1, [&] { Ui(*D).PageControl1->SetActivePage(Ui(*D).TabFretes); });
            // Types one backspace for each character already in the edit, so the new value
            // replaces the old one instead of being added to it.
            ui.Type(Ui(*D).edtValorFrete, String(Ui(*D).edtValorFrete->Text().size(), '\b') + digitado);
            // The rounding is checked before saving: leaving the edit must already turn "1,005"
            // into "1,01", so the user sees the amount that will be stored.
            ui.Focus(Ui(*D).chkCobrarFrete);
            EXPECT_EQ(Ui(*D).edtValorFrete->Text(), mostrado);
            ui.ExpectMessage("Fechar o pedido?", mrNo);
            ui.Click(D->B_Grava);
        });
        EXPECT_DOUBLE_EQ(Pedido(1003, "VALOR_FRETE").AsFloat(), gravado);
    }
    SemErros();
}

// A closed order with modality 0 charging the freight: the charging rule enables neither the box nor
// the value.
TEST_F(Detalhe, AClosedOrderDoesNotReEnableTheFreight) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET CODIGO_MODALIDADE_FRETE = 0, COBRAR_FRETE_VENDA = 1, VALOR_FRETE = 80 "
        "WHERE SEQUENCIAL_PEDIDO = 2");
    Altera(1002, [&] {
        // Locks the box and the value and then calls the event of the freight modality directly,
        // which runs the charging rule. Modality 0 with the charge on is the combination in which
        // that rule would open them on an order still being edited.
        ui.Act(D, [&] {
            Ui(*D).chkCobrarFrete->SetEnabled(false);
            Ui(*D).edtValorFrete->SetReadOnly(true);
            Ui(*D).dblkModalidadeFrete->OnCloseUp(Ui(*D).dblkModalidadeFrete);
        });
        EXPECT_FALSE(Ui(*D).chkCobrarFrete->Enabled());
        EXPECT_TRUE(Ui(*D).edtValorFrete->ReadOnly());
        EXPECT_EQ(D->MainTable->FieldByName("VALOR_FRETE")->AsFloat(), 80);
        ui.Click(D->B_Sair);
    });
    SemErros();
}

// An order delivered again shows its re-delivery history: the return report with its reason and the
// load list that took it again.
TEST_F(Detalhe, TheReDeliveryHistoryOfAnOrder) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
        "CODIGO_CLIENTE, OPERACAO, ID_MOTIVO_DEVOLUCAO_VENDA, OBSERVACAO) VALUES (70, 3, 102, 'R', 1, "
        "'PORTARIA FECHADA')");
    Exec(
        "INSERT INTO TORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
        "CODIGO_CLIENTE, OPERACAO) VALUES (71, 3, 102, 'D')");
    // This row ties report 70 to load list 1. Report 71, with operation 'D', gets no such row, and
    // the history must show one line, so a report of the same order is not enough to appear there.
    Exec(
        "INSERT INTO TORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO, "
        "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO_REENTREGA, USUARIO) VALUES (1, 3, 70, 1, 'ANA')");
    Altera(1003, [&] {
        EXPECT_TRUE(Ui(*D).TbS_HistoricoReentrega->TabVisible());
        ASSERT_EQ(Ui(*D).Q_HistoricoReentrega->RecordCount(), 1);
        EXPECT_EQ(Ui(*D).Q_HistoricoReentrega->FieldByName("MOTIVO_OCORRENCIA")->AsString(),
                  "1 - CLIENTE AUSENTE");
        EXPECT_EQ(Ui(*D).Q_HistoricoReentrega->FieldByName("ROMANEIO")->AsInteger(), 1);
        EXPECT_EQ(Ui(*D).Q_HistoricoReentrega->FieldByName("USUARIO")->AsString(), "ANA");
        Sai();
    });
    SemErros();
}

TEST_F(Detalhe, ATransferGeneratedOrderStaysViewOnly) {
    // Queued before the order is opened, because the message comes up during opening. By the time
    // the actions run it has been shown, so the count below is already 1.
    ui.ExpectMessage(
        "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os dados");
    Altera(1006, [&] {
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].Kind, mtInformation);
        EXPECT_TRUE(D->B_Sair->Enabled());
        EXPECT_FALSE(D->B_Grava->Enabled());
        EXPECT_FALSE(Ui(*D).B_FecharPedido->Enabled());
        EXPECT_FALSE(Ui(*D).B_Adiciona->Enabled());
        EXPECT_TRUE(Ui(*D).DBEdit3->ReadOnly());
        EXPECT_TRUE(Ui(*D).DBEdit6->ReadOnly());
        EXPECT_FALSE(Ui(*D).B_CondicaoPagamento->Enabled());
        EXPECT_FALSE(Ui(*D).B_TabelaPreco->Enabled());
        EXPECT_FALSE(Ui(*D).ckbDistribuicaoRede->Enabled());
        ui.Click(D->B_Sair);
    });
    SemErros();
}

}  // namespace

namespace {

// ---- the show step -----------------------------------------------------------------------------

TEST_F(Detalhe, ANewOrderHasNoDiscountOrRemittanceTabAndKeepsAgentAndCustomerOpen) {
    // The counterpart of an existing order, where the agent and the customer are locked and the
    // discount tab is shown. Sai(true) discards the new order, so the test leaves nothing stored.
    Novo([&] {
        SemErros();
        EXPECT_FALSE(Ui(*D).TabSheet1->TabVisible());
        EXPECT_FALSE(Ui(*D).tabRemessaContaOrdem->TabVisible());
        EXPECT_TRUE(Ui(*D).DBEdit4->Enabled());
        EXPECT_TRUE(Ui(*D).B_Cliente->Enabled());
        EXPECT_TRUE(Ui(*D).DBEdit1->Enabled());
        EXPECT_TRUE(Ui(*D).b_representante->Enabled());
        EXPECT_FALSE(D->RepresentanteDigitando());  // Ana is no agent
        EXPECT_TRUE(Campo("CODIGO_ENTIDADE_REPRESENTANTE").empty());
        EXPECT_EQ(Ui(*D).B_FecharPedido->Caption(), "&Fechar");
        EXPECT_TRUE(Ui(*D).DBEdit9->Enabled());  // the section, only while inserting
        Sai(true);
    });
    SemErros();
}

TEST_F(Detalhe, ANewOrderOfAnAgentUserTakesTheAgent) {
    // The user is changed before Novo opens the list, so both forms work with that user's session.
    // The agent's code, key and short name must be filled in before anything is typed, unlike in
    // the test above, where the code stays empty.
    ComoUsuario("BRUNO");
    Novo([&] {
        SemErros();
        EXPECT_TRUE(D->RepresentanteDigitando());
        EXPECT_EQ(D->TipoRepresentante(), "V");
        EXPECT_EQ(Campo("CODIGO_ENTIDADE_REPRESENTANTE"), "11");  // Bruno, agent 11
        EXPECT_EQ(Campo("CODIGO_REPRESENTANTE"), "11");
        EXPECT_EQ(Campo("NOME_FANTASIA_REPRESENTANTE"), "BRUNO");
        Sai(true);
    });
    SemErros();
}

TEST_F(Detalhe, AnExistingOrderLocksAgentAndCustomerAndSplitsTheMemos) {
    struct Caso {
        int corpo, faturamento, partes;
    };
    // The number of parts is two fixed memos plus one for each enabled parameter: 0 and 0 give 2,
    // 1 and 0 give 3, 1 and 1 give 4. The widths are checked against the panel's width divided by
    // that number, in whole pixels.
    const Caso casos[] = {{0, 0, 2}, {1, 0, 3}, {1, 1, 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.partes);
        Exec(
            "UPDATE TORVA_VEN.PARAMETROS SET PED_EXIBIR_OBS_CORPO = :1, PED_EXIBIR_OBS_FATURAMENTO = :2 "
            "WHERE CODIGO_EMPRESA = 1",
            {{"1", c.corpo}, {"2", c.faturamento}});
        // The parameters are read by a query of the list, so a list opened before the update would
        // still carry the previous case's values.
        if (Lista) Lista->Free();
        AbreLista();
        Altera(1003, [&] {
            EXPECT_FALSE(Ui(*D).DBEdit1->Enabled());
            EXPECT_FALSE(Ui(*D).DBEdit4->Enabled());
            EXPECT_FALSE(Ui(*D).b_representante->Enabled());
            EXPECT_FALSE(Ui(*D).B_Cliente->Enabled());
            EXPECT_EQ(Ui(*D).DBEdit4->Text(), "102");
            EXPECT_EQ(Ui(*D).gbObservacaoCorpoNota->Visible(), c.corpo == 1);
            EXPECT_EQ(Ui(*D).gbObservacaoFaturamento->Visible(), c.faturamento == 1);
            EXPECT_EQ(Ui(*D).gbObservacaoPedido->Width(), Ui(*D).pnObervacao->Width() / c.partes);
            EXPECT_EQ(Ui(*D).gbObservacaoExpedicao->Width(), Ui(*D).pnObervacao->Width() / c.partes);
            EXPECT_TRUE(Ui(*D).TabSheet1->TabVisible());
            EXPECT_EQ(D->especie_pagamento_cliente, 2);  // the count, after the state-driven enabling
            Sai();
        });
        SemErros();
    }
}

// The collection type of an existing order must be one of the customer's: refused at activation,
// and again at the next activation (after any dialog), each time once.
TEST_F(Detalhe, TheActivationCheckRepeatsAfterADialog) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 3 WHERE SEQUENCIAL_PEDIDO = 3");
    ui.ExpectMessage("Essa Espécie Cobrança não é autorizada para este Cliente!");
    Altera(1003, [&] {
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].Kind, mtError);
        EXPECT_TRUE(Ui(*D).DBEdit11->Enabled());
        EXPECT_TRUE(Ui(*D).B_EspeciePagamento->Enabled());
        EXPECT_EQ(D->ActiveControl(), Ui(*D).DBEdit11);
        ui.ExpectMessage("Essa Espécie Cobrança não é autorizada para este Cliente!");
        // Calls the event directly, as happens when the form becomes active again. The message
        // count must go from 1 to 2: the check runs again, but reports once.
        ui.Act(D, [&] { D->OnActivate(D); });  // back from a dialog
        EXPECT_EQ(ui.Messages().size(), 2u);
        Exec("UPDATE TORVA_VEN.PARAMETROS SET BUSCA_ESPECIE_COBRANCA_VENDA = 1 WHERE CODIGO_EMPRESA = 1");
        // The parameters belong to the list and were read when it opened, so the update above has
        // no effect until this query is opened again.
        Ui(*Lista).Q_Parametros->Close();
        Ui(*Lista).Q_Parametros->Open();
        ui.Act(D, [&] { D->OnActivate(D); });  // the parameter at 1: nothing is checked
        EXPECT_EQ(ui.Messages().size(), 2u);
        Sai();
    });
    SemErros();
}

}  // namespace

namespace {

// ---- the customer lookup ---------------------------------------------------------------------------

// The four variants of the lookup's SQL by the entry filter, the agent and the region; each runs on
// the stand-in and finds the customers it should.
TEST_F(Detalhe, TheCustomerLookupsSqlByFilterAgentAndRegion) {
    AbreLista();
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1003));
    Cria();
    D->MainTable = Lista->MainTable;
    // One way of filling the order's row before the lookup. agente and entidadeAgente are separate
    // because the fourth case has just the first of them and still counts as having no agent.
    // trecho is a piece the SQL must contain and clientes the codes it must find.
    struct Caso {
        const char* nome;
        const char* filtro;
        Variant agente, entidadeAgente, regiao;
        const char* trecho;
        std::vector<Int64> clientes;
    };
    // With the link of 104 removed, agent 10 has customers 100, 102 and 106, while lookups without
    // an agent find all seven. Region 2 narrows the agent's three to 102. Region 0 counts as no
    // region: the condition then uses the list kept under key 2 and finds the three again.
    const Caso casos[] = {
        {"not R, no agent", "E", Variant(), Variant(), Variant(), "", {100, 101, 102, 103, 104, 105, 106}},
        {"not R, the agent's active links",
         "E",
         Variant(10.0),
         Variant(10.0),
         Variant(),
         " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = 10",
         {100, 102, 106}},
        {"R without an agent",
         "R",
         Variant(10.0),
         Variant(),
         Variant(),
         "",
         {100, 101, 102, 103, 104, 105, 106}},
        {"R, agent and region",
         "R",
         Variant(10.0),
         Variant(10.0),
         Variant(2.0),
         " AND CR.CODIGO_REPRESENTANTE = 10 AND C.SEQUENCIAL_REGIAO_VENDA IN (2)",
         {102}},
        {"R, agent without region",
         "R",
         Variant(10.0),
         Variant(10.0),
         Variant(0.0),
         " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2)",
         {100, 102, 106}},
    };
    // the link of customer 104 to agent 10 was removed: only the lookups without an agent show it
    Exec(
        "UPDATE TORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = SYSDATE, USUARIO_EXCLUSAO = 'ANA' "
        "WHERE CODIGO_CLIENTE = 104 AND CODIGO_REPRESENTANTE = 10");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        D->DefineFiltroDigitacao(c.filtro);
        Lista->MainTable->Edit();
        Lista->MainTable->FieldByName("CODIGO_REPRESENTANTE")->SetValue(c.agente);
        Lista->MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(c.entidadeAgente);
        Lista->MainTable->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetValue(c.regiao);
        // The SQL has to be taken while the row is still in edit, because it depends on the values
        // just set. Cancel then restores the row for the next case.
        const String sql = Partes(*D).PesquisaCliente.SqlPesquisaCliente();
        Lista->MainTable->Cancel();
        EXPECT_NE(sql.find(c.trecho), String::npos) << sql;
        EXPECT_NE(
            sql.find(
                "E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\""),
            String::npos);
        EXPECT_EQ(sql.substr(sql.size() - 20), " ORDER BY E.FANTASIA");
        // The statement is wrapped and sorted by code, so the comparison does not depend on the
        // customers' names. Its own order by short name was checked just before, as the last 20
        // characters of the text.
        ora::Result r = Exec("SELECT \"Código\" FROM (" + sql + ") ORDER BY 1");
        std::vector<Int64> codigos;
        for (const ora::Row& row : r.Rows) codigos.push_back(row[0].AsInt64());
        EXPECT_EQ(codigos, c.clientes);
    }
    // the agent's regions went into the IN list, key 2
    EXPECT_EQ(Value("SELECT LISTAGG(NUMERO, ',') WITHIN GROUP (ORDER BY NUMERO) FROM TORVA.CLAUSULA_IN "
                    "WHERE CHAVE = 2")
                  .AsString(),
              "1,2");
}

TEST_F(Detalhe, ACancelledCustomerLookupChangesNothing) {
    Altera(1003, [&] {
        std::vector<String> pedidos;
        // Replaces the lookup window. It records what the detail asked for and returns an empty
        // Variant, as when the user cancels.
        D->PesquisaGlobal = [&](const String& sql, int resultado, int campo, int operador) {
            pedidos.push_back(sql + " " + std::to_string(resultado) + std::to_string(campo) +
                              std::to_string(operador));
            return Variant();
        };
        ui.Act(Ui(*D).B_Cliente, [&] { Ui(*D).B_Cliente->Click(); });
        ASSERT_EQ(pedidos.size(), 1u);
        // The three numbers are written one after another behind a blank, so " 123" means 1, 2 and
        // 3 in the order of the parameters.
        EXPECT_EQ(pedidos[0].substr(pedidos[0].size() - 4), " 123");
        EXPECT_EQ(Campo("CODIGO_ENTIDADE_CLIENTE"), "102");
        Sai();
    });
    SemErros();
}

// ---- small services ------------------------------------------------------------------------------

TEST(DetalheServicos, TruncarRoundsHalfUpAfterAddingATenThousandth) {
    // Despite its name the function rounds. 1.005 is stored in binary slightly below its written
    // value and would round to 1.00; with 0.0001 added it is about 1.0051 and gives 1.01. 2.344
    // becomes 2.3441 and stays at 2.34, so the addition does not lift values that are clearly
    // below the half.
    const std::pair<double, double> casos[] = {
        {1.005, 1.01}, {2.344, 2.34}, {2.345, 2.35}, {7.0, 7.0}, {0.994, 0.99}};
    for (auto [valor, esperado] : casos) EXPECT_NEAR(regras::Truncar(valor), esperado, 1e-9) << valor;
}

TEST_F(Detalhe, SmallServicesReadTheDatabase) {
    AbreLista();
    ASSERT_TRUE(Lista->MainTable->Locate("NUMERO_PEDIDO", 1002));  // its customer is consulted
    Cria();
    D->MainTable = Lista->MainTable;
    // The argument is the sequence key, so 3 means order 1003 although the list stands on 1002. A
    // key without an order counts 0 items.
    EXPECT_EQ(D->QuantidadeItensPedido(3), 1);
    // the saved items, not those on the screen
    Ui(*D).Q_Item_Pedido->Close();
    EXPECT_EQ(D->QuantidadeItensPedido(3), 1);
    EXPECT_EQ(D->QuantidadeItensPedido(999), 0);
    // the registry check by the order's company parameter and its category
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CONSULTAR_SEFAZ_PEDIDO = 0 WHERE CODIGO_EMPRESA = 1");
    // The company's parameter decides first. With it at 0 the check is off; at 1, category 0 is
    // checked, and so is category 1 until its own switch is set to 0. A category that does not
    // exist is not checked.
    EXPECT_FALSE(D->ativaConsultaSEFAZ(0));
    Exec("UPDATE TORVA_VEN.PARAMETROS SET CONSULTAR_SEFAZ_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
    EXPECT_TRUE(D->ativaConsultaSEFAZ(0));
    EXPECT_TRUE(D->ativaConsultaSEFAZ(1));  // null counts as 1
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0 WHERE "
        "SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    EXPECT_FALSE(D->ativaConsultaSEFAZ(1));
    EXPECT_FALSE(D->ativaConsultaSEFAZ(999));  // no such category
    EXPECT_FALSE(Partes(*D).Distribuicao.PedidoDistribuicaoRede());
    EXPECT_FALSE(D->PossuiPedidosFilhos());
}

}  // namespace

namespace {

TEST_F(Detalhe, LeavingAnOpenOrderALoadListHoldsClosesIt) {
    AbreLista();
    // As in the save test, the load list is assigned after the search, so the row on the screen
    // does not show it. Here the order is merely left, without Save, and must be closed all the
    // same, with no question asked.
    Exec("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = 3");
    Altera(1003, [&] { ui.Click(D->B_Sair); });
    SemErros();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 1);
    EXPECT_EQ(Pedido(1003, "SITUACAO_PRODUCAO").AsString(), "ES");
}

// With an invoiced order of a load list chosen in the list (998 of February, 1004 of March), a new
// order left at once and discarded changes no stored order: the list's row goes back to the invoiced
// order, which the detail never showed.
TEST_F(Detalhe, ANewOrderDiscardedOnLeavingChangesNoOtherOrder) {
    for (const auto& [numero, periodo] : {std::pair{998, "Mês Passado"}, std::pair{1004, "Este Mês"}}) {
        SCOPED_TRACE(numero);
        if (!Lista) AbreLista();
        Busca(periodo);
        auto* view = dynamic_cast<TcxGridTableView*>(Ui(*Lista).grd_Pedido->ActiveView());
        ASSERT_NE(view, nullptr);
        TcxGridColumn* coluna = view->GetColumnByFieldName("NUMERO_PEDIDO");
        const std::vector<int> linhas = view->RowRecordIndexes();
        int linha = 0;
        // Searches the visible rows, not the records: linha is the position on the screen and
        // linhas[linha] the record behind it, which differ as soon as the grid is sorted. The
        // click below needs the position. If the order is not there, linha ends at the size and
        // the assertion stops the test.
        while (linha < static_cast<int>(linhas.size()) &&
               VarToStr(coluna->Values(linhas[linha])) != IntToStr(numero))
            ++linha;
        ASSERT_LT(linha, static_cast<int>(linhas.size()));
        ui.ClickCell(Ui(*Lista).grd_Pedido, linha);
        ASSERT_EQ(Lista->MainTable->FieldByName("NUMERO_PEDIDO")->AsInteger(), numero);
        const String antes = Pedidos();
        ui.OnModal("F_DigitacaoPedidoDetalhe", [&](TCustomForm& f) {
            // This detail was created by the list's button and not by Cria. It is put into D so
            // that Sai can be used on it, and D is cleared at the end of each round so that the
            // fixture does not treat it as its own.
            D = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            Sai(true);
        });
        ui.Click(Lista->B_Novo);
        SemErros();
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(Pedidos(), antes);
        // The snapshot already covers every column; these two checks name the columns that matter
        // most, so that a failure shows at once that the production status or the delivery date of
        // the invoiced order was touched.
        EXPECT_EQ(Pedido(numero, "SITUACAO_PRODUCAO").AsString(), "");
        EXPECT_FALSE(Pedido(numero, "DATA_ENTREGA").IsNull());
        D = nullptr;
    }
}

TEST_F(Detalhe, SaveAndNewSavesTheOrderAndShowsANewOne) {
    Altera(1003, [&] {
        ui.Act(D, [&] { D->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-9"); });
        ui.ExpectMessage("Fechar o pedido?", mrNo);
        ui.Click(D->B_Novo);
        SemErros();
        // The form stays open and moves on to an inserted row, so one handler covers both orders.
        // The list's novo and altera must change over as well, since the form was opened to alter
        // and now holds a new order.
        EXPECT_EQ(D->MainTable->State(), dsInsert);
        EXPECT_FALSE(Ui(*D).TabSheet1->TabVisible());  // the show step ran again, for the new order
        EXPECT_TRUE(Ui(*D).DBEdit4->Enabled());
        EXPECT_EQ(Lista->novo, 1);
        EXPECT_EQ(Lista->altera, 0);
        EXPECT_FALSE(D->GravandoPedido);
        // Discards the new order only. The checks below find the purchase order typed on 1003, so
        // that save was complete before the insertion began.
        Sai(true);
    });
    SemErros();
    EXPECT_EQ(Pedido(1003, "PEDIDO_CLIENTE").AsString(), "OC-9");
    EXPECT_EQ(Pedido(1003, "FECHADO").AsInteger(), 0);
}

}  // namespace

// The list's refusals point the user through the detail's seam, by the order's column: the export port
// on the export page (shown first), the category and the collection type in the header.
TEST_F(Detalhe, TheSeamFocusesTheControlOfTheColumnTheListNames) {
    Altera(1002, [&] {
        TDetalhePedido* seam = DetalhePedido(F_DigitacaoPedidoDetalhe.Get());
        ASSERT_NE(seam, nullptr);
        // The export page is made visible by hand so that it can be chosen. FocaCampo then has to
        // bring it to the front itself, because a control on a hidden page cannot take the focus.
        ui.Act(D, [&] { Ui(*D).Tab_Exp->SetTabVisible(true); });
        const struct {
            const char* campo;
            TWinControl* controle;
        } casos[] = {
            {"SEQUENCIAL_PORTO", Ui(*D).DBEdit14},
            {"SEQUENCIAL_CATEGORIA_PEDIDO", Ui(*D).DBEdit3},
            {"ID_ESPECIE_COBRANCA", Ui(*D).DBEdit11},
        };
        for (const auto& c : casos) {
            // The collection type is opened through the seam before it is asked to take the focus;
            // the other two columns are asked for directly, even though order 1002 is closed.
            if (SameText(c.campo, "ID_ESPECIE_COBRANCA")) seam->AbreEspecieCobranca();
            EXPECT_TRUE(seam->FocaCampo(c.campo)) << c.campo;
            EXPECT_EQ(D->ActiveControl(), c.controle) << c.campo;
            if (SameText(c.campo, "SEQUENCIAL_PORTO")) {
                EXPECT_EQ(Ui(*D).PageControl1->ActivePage(), Ui(*D).Tab_Exp);
            }
        }
        // An unknown column must be answered with false, which lets the caller know that no
        // control was found for it.
        EXPECT_FALSE(seam->FocaCampo("COLUNA_QUE_NAO_EXISTE"));
        ui.Click(D->B_Sair);
    });
    SemErros();
}

// A closed order (1002), the view-only transfer order (1006) and a chain child (1008): the item
// grid's popup entries "Adiciona" and "&Exclui" and the shortcut of "Grava" do nothing while their
// buttons are disabled (no item form, no question, no save); no order or item changes.
TEST_F(Detalhe, PopupEntriesAndShortcutsOfDisabledButtonsDoNothing) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 9");  // the child, open
    for (Int64 numero : {1002, 1006, 1008}) {
        SCOPED_TRACE(numero);
        const String antes = Pedidos();
        if (numero == 1006)
            ui.ExpectMessage(
                "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é "
                "permitido visualizar os dados");
        Altera(numero, [&] {
            SemErros();
            EXPECT_FALSE(Ui(*D).B_Exclui->Enabled());
            EXPECT_FALSE(Ui(*D).B_Adiciona->Enabled());
            // Opening the popup comes first, since that is the moment a menu can adjust its
            // entries. The entry is then clicked whether or not it is enabled, so the handler
            // itself is tested too.
            for (TMenuItem* m : {Ui(*D).Exclui2, Ui(*D).Adiciona2})
                ui.Act(Ui(*D).cxGridItens, [&] {
                    Ui(*D).PopupMenu5->Popup(0, 0);
                    m->Click();
                });
            // The shortcut is sent just when Save is disabled, which is the case under test. On an
            // order whose Save is available it would save as usual and the snapshot comparison
            // would mean nothing.
            if (!D->B_Grava->Enabled()) ui.Keys("Ctrl+S");
            // Opening an order may itself change its row, so the question on leaving is expected
            // when the row is in edit and really differs from what was read.
            Sai(D->MainTable->State() == dsEdit && RegistroAlterado(D->MainTable));
        });
        EXPECT_EQ(Pedidos(), antes);
    }
}

// Ctrl+S in the item form of closed order 1002 (its Grava disabled) saves nothing: the item keeps
// its price and weights, the form stays open, and leaving it neither asks nor saves.
TEST_F(Detalhe, CtrlSInTheItemFormOfAClosedOrderSavesNothing) {
    const String antes = Pedidos();
    Altera(1002, [&] {
        // The checks on the item form run inside a handler. If the double click opened nothing
        // they would be skipped without a word, so the flag records that the form did appear.
        bool mostrado = false;
        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            mostrado = true;
            auto* grava = dynamic_cast<TControl*>(f.FindComponent("B_Grava"));
            ASSERT_NE(grava, nullptr);
            EXPECT_FALSE(grava->Enabled());
            ui.Keys("Ctrl+S");
            EXPECT_TRUE(f.TakesInput());
            ui.CloseBox(&f);  // its save not available, leaving asks nothing and saves nothing
        });
        ui.DblClickCell(Ui(*D).cxGridItens, 0, 0);
        EXPECT_TRUE(mostrado);
        Sai();
    });
    SemErros();
    EXPECT_EQ(Pedidos(), antes);
}

// Read-only CARLA (Grava disabled on her detail) types a store quantity in the chain distribution
// grid of order 1003: the grid takes no typing and nothing is written.
TEST_F(Detalhe, AReadOnlyUsersDistributionGridTakesNoTyping) {
    Exec("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO, "
        "CODIGO_CLIENTE_1) VALUES (50, 5, 100)");
    // Must come before Altera: the list and the detail take their rights from the session in use
    // when they open.
    ComoUsuarioNaTela("CARLA");
    Altera(1003, [&] {
        EXPECT_TRUE(D->NO_Update);
        EXPECT_FALSE(D->B_Grava->Enabled());
        ui.Act(Ui(*D).PageControl1, [&] {
            Ui(*D).PageControl1->SetActivePage(Ui(*D).tabDistribuicaoRede);
            // In the VCL, setting ActivePage from code does not raise OnChange, as a click on the
            // tab would. The event is called here so that the distribution page is prepared as it
            // is for the user.
            if (Ui(*D).PageControl1->OnChange) Ui(*D).PageControl1->OnChange(Ui(*D).PageControl1);
        });
        ui.ClickCell(Ui(*D).cxGridDistribuicaoRede, 0, 6);  // store 100
        // The carriage return ends the entry in the cell, so a grid that did accept typing would
        // try to write the 3. QUANTIDADE_1 was not given a value by the insert above, so null at
        // the end means nothing was written.
        ui.Type(Ui(*D).cxGridDistribuicaoRede, "3\r");
        const String nota = Ui(*D).DBMemo5->Text();
        ui.Type(Ui(*D).DBMemo5, "nota de quem só consulta");
        EXPECT_EQ(Ui(*D).DBMemo5->Text(), nota);
        Sai();
    });
    SemErros();
    EXPECT_TRUE(
        Value(
            "SELECT QUANTIDADE_1 FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE ID_PEDIDO_DISTRIBUICAO_REDE = 50")
            .IsNull());
}

// The edits and memos of the order and of its item take at most their columns' sizes: 2 500
// characters typed in "Observações do Pedido" leave the 2 000 the column holds, shown as written.
TEST_F(Detalhe, EditsAndMemosTakeAtMostTheirColumnsSize) {
    Altera(1003, [&] {
        const struct {
            const char* nome;
            int tamanho;
        } detalhe[] = {{"DBMemo5", 2000}, {"DBEdit_FilialCliente", 2000}, {"DBMemo6", 2000}};
        for (const auto& c : detalhe) {
            // The controls are found by name so that the table can hold them as text and a failure
            // can say which one is wrong. The cast also fails, with that name, if a control is
            // replaced by something that is not an edit.
            auto* e = dynamic_cast<TCustomEdit*>(D->FindComponent(c.nome));
            ASSERT_NE(e, nullptr) << c.nome;
            EXPECT_EQ(e->MaxLength(), c.tamanho) << c.nome;
        }
        // Emptied first so that the whole limit is available: of the 2 500 characters typed, the
        // first 2 000 remain and the last 500 are refused.
        ui.Act(Ui(*D).DBMemo5, [&] { Ui(*D).DBMemo5->SetText(""); });
        ui.Type(Ui(*D).DBMemo5, String(2500, 'x'));
        EXPECT_EQ(Ui(*D).DBMemo5->Text().size(), 2000u);
        ui.Act(D, [&] { D->SetActiveControl(nullptr); });  // leaving the memo writes its text
        EXPECT_EQ(Ui(*D).DBMemo5->DataLink().Field()->AsString(), String(2000, 'x'));

        ui.OnModal("F_DigitacaoPedidoDetalheProduto", [&](TCustomForm& f) {
            const struct {
                const char* nome;
                int tamanho;
            } item[] = {{"DBMemo1", 2000}, {"DBEditdrAWN", 30}, {"edtCodigoProdutoCliente", 30}};
            for (const auto& c : item) {
                auto* e = dynamic_cast<TCustomEdit*>(f.FindComponent(c.nome));
                ASSERT_NE(e, nullptr) << c.nome;
                EXPECT_EQ(e->MaxLength(), c.tamanho) << c.nome;
            }
            ui.CloseBox(&f);  // the item as it was opened: leaving asks nothing
        });
        ui.DblClickCell(Ui(*D).cxGridItens, 0, 0);  // saves the order first
        // No question is expected although the memo was changed, because opening the item has
        // already saved the order. The same save explains why the text is found in the database
        // below without Save being clicked.
        Sai();
    });
    EXPECT_EQ(Pedido(1003, "OBSERVACAO_PEDIDO").AsString(), String(2000, 'x'));
}
