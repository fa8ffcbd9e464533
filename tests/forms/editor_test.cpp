// The record editor base (TF_DetailGrid5) over TORVA_FIN.SETOR_VENDA: the caller's cached-updates
// query is edited in place by an editor form derived from the base.
#include "Fixture.h"
#include "framework/C_DetailGrid5.h"
#include "framework/Rotinas_BD.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"

namespace {

// An editor as the system's forms derive them: data-aware edits on the caller's data source, a grid,
// a descendant button class that the read-only mode does not touch.
class TF_EditorSetor : public TF_DetailGrid5 {
    TORVA_CLASS(TF_EditorSetor, TF_DetailGrid5)
  public:
    // The form owns its controls and frees them with itself, but Fonte belongs to the caller and
    // has to outlive the form. Both edits and the grid share that one source, so they follow the
    // same current record.
    TF_EditorSetor(TComponent* AOwner, TDataSource* Fonte) : TF_DetailGrid5(AOwner) {
        SetName("F_EditorSetor");
        SetCaption("Setor de Venda");
        E_Codigo = New<TDBEdit>(this);
        E_Codigo->SetName("E_Codigo");
        E_Codigo->SetParent(this);
        E_Codigo->SetDataSource(Fonte);
        E_Codigo->SetDataField("SEQUENCIAL_SETOR_VENDA");
        E_Descricao = New<TDBEdit>(this);
        E_Descricao->SetName("E_Descricao");
        E_Descricao->SetParent(this);
        E_Descricao->SetDataSource(Fonte);
        E_Descricao->SetDataField("DESCRICAO");
        Grade = New<TDBGrid>(this);
        Grade->SetName("Grade");
        Grade->SetParent(this);
        Grade->SetDataSource(Fonte);
        B_Extra = New<TBitBtn>(this);
        B_Extra->SetName("B_Extra");
        B_Extra->SetParent(this);
    }
    // E_Descricao is read here, so this must run after the constructor has created the edits.
    void FormCreate(TObject* Sender) override {
        TF_DetailGrid5::FormCreate(Sender);
        FirstTabField = E_Descricao;
    }
    // Counting the runs lets the tests tell whether the show handler ran, including the extra run
    // when Novo starts another record.
    void FormShow(TObject* Sender) override {
        TF_DetailGrid5::FormShow(Sender);
        ++Mostrado;
    }

    TDBEdit* E_Codigo;
    TDBEdit* E_Descricao;
    TDBGrid* Grade;
    TBitBtn* B_Extra;
    int Mostrado = 0;
};

class EditorTest : public FormsTest {
  protected:
    // Row 50 is inserted before the query opens, so it is part of the result the tests move
    // through. The query, its update object and its data source belong to Dono, while the form has
    // no owner.
    EditorTest() {
        Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (50, 'NORTE')");
        Upd = New<TUpdateSQL>(Dono.get());
        Upd->InsertSQL().SetText(
            "INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) "
            "VALUES (:SEQUENCIAL_SETOR_VENDA, :DESCRICAO)");
        // The row is found by the key's old value, because the key itself may be edited: changing
        // 50 to 51 must still look for 50.
        Upd->ModifySQL().SetText(
            "UPDATE TORVA_FIN.SETOR_VENDA SET SEQUENCIAL_SETOR_VENDA = :SEQUENCIAL_SETOR_VENDA, DESCRICAO = "
            ":DESCRICAO "
            "WHERE SEQUENCIAL_SETOR_VENDA = :OLD_SEQUENCIAL_SETOR_VENDA");
        Upd->DeleteSQL().SetText(
            "DELETE FROM TORVA_FIN.SETOR_VENDA WHERE SEQUENCIAL_SETOR_VENDA = :OLD_SEQUENCIAL_SETOR_VENDA");
        Q = New<TQuery>(Dono.get());
        Q->SetDatabaseName("Data_Base");
        // The marker comments stand on lines of their own because the title click rewrites the
        // line after the ORDER BY marker.
        Q->SQL().SetText(
            "SELECT SEQUENCIAL_SETOR_VENDA, DESCRICAO FROM TORVA_FIN.SETOR_VENDA\r\n/* Clausula WHERE */\r\n"
            "/* Clausula ORDER BY */\r\nORDER BY SEQUENCIAL_SETOR_VENDA");
        // Edits stay in the dataset until they are applied through Upd, which is what allows a
        // failed save to be rolled back and tried again.
        Q->SetCachedUpdates(true);
        Q->SetUpdateObject(Upd);
        Ds = New<TDataSource>(Dono.get());
        Ds->SetDataSet(Q);
        Q->Open();
        F = New<TF_EditorSetor>(nullptr, Ds);
        // A second session cannot see the first one's uncommitted work, so reading through it
        // proves that a commit took place.
        outra_ = host().Connect("BRUNO");
    }
    // Nothing else owns F. The destructor body runs before the members are destroyed, so the form
    // goes while the data source it is bound to still exists.
    ~EditorTest() override { F->Free(); }

    // The description as another connection sees it (committed data only).
    String DescricaoGravada(int setor) {
        ora::Result r = outra_->Execute(
            "SELECT DESCRICAO FROM TORVA_FIN.SETOR_VENDA WHERE SEQUENCIAL_SETOR_VENDA = :1", {{"1", setor}});
        // A missing row gets a marker text, so a deleted record cannot be mistaken for one with an
        // empty description.
        return r.Rows.empty() ? String("<nenhum>") : r.Rows[0][0].AsString();
    }
    // ASSERT needs a function returning void. A failed Locate ends this helper only, and the
    // calling test goes on.
    void VaiPara(int setor) { ASSERT_TRUE(Q->Locate("SEQUENCIAL_SETOR_VENDA", setor)); }

    TOwned<TComponent> Dono = NewOwned<TComponent>(nullptr);
    TUpdateSQL* Upd;
    TQuery* Q;
    TDataSource* Ds;
    TF_EditorSetor* F;
    std::unique_ptr<ora::Session> outra_;
};

TEST_F(EditorTest, NewRecordIsSavedAndCommitted) {
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        EXPECT_EQ(Q->State(), dsInsert);
        EXPECT_EQ(f.ActiveControl(), f.E_Descricao);  // FirstTabField
        ui.Type(f.E_Codigo, "60");
        ui.Type(f.E_Descricao, "SUDESTE");
        // A successful save also closes the form, so the script needs no further click to end the
        // modal run.
        ui.Click(f.B_Grava);
    });
    F->NovoRegistro(Q);
    SemErros();
    EXPECT_EQ(DescricaoGravada(60), "SUDESTE");
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
}

TEST_F(EditorTest, SavingCommitsTheTransactionTheCallerOpened) {
    VaiPara(50);
    TDatabase* db = DataModule_Library->Database1;
    db->StartTransaction();
    // Row 70 is written inside the caller's open transaction and stays invisible to the other
    // session until the editor's save commits it.
    Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (70, 'DO CHAMADOR')");
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        ui.Type(f.E_Descricao, "NORTE NOVO");
        ui.Keys("Ctrl+S");  // Grava1 clicks B_Grava
    });
    F->AlteraRegistro(Q);
    SemErros();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(DescricaoGravada(50), "NORTE NOVO");
    EXPECT_EQ(DescricaoGravada(70), "DO CHAMADOR");  // the caller's own statement went with it
}

TEST_F(EditorTest, AnErrorInOnCommitRollsBackAndALaterSaveSucceeds) {
    VaiPara(50);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        int chamadas = 0;
        // The handler runs between applying the changes and committing them, so throwing here can
        // still undo the save. It receives 0 for a save and 1 for a deletion.
        f.OnCommit = [&](int operacao) {
            EXPECT_EQ(operacao, 0);
            EXPECT_TRUE(DataModule_Library->Database1->InTransaction());  // applied, not yet committed
            // This reads on the host's own connection, which sees the applied change before the
            // commit.
            EXPECT_EQ(Value("SELECT DESCRICAO FROM TORVA_FIN.SETOR_VENDA WHERE SEQUENCIAL_SETOR_VENDA = 50")
                          .AsString(),
                      "NORTE ALTERADO");
            // Only the first call throws, so the second click on B_Grava can go through with the
            // same typed text.
            if (++chamadas == 1) throw Exception("comissão não confere");
        };
        ui.Type(f.E_Descricao, "NORTE ALTERADO");
        EXPECT_FALSE(ui.Click(f.B_Grava));
        ASSERT_EQ(ui.Errors().size(), 1u);
        EXPECT_NE(ui.Errors()[0].find("comissão não confere"), String::npos);
        EXPECT_TRUE(f.Visible());
        // After the rollback the record is back in edit with its change still pending; without
        // that the user would have to type it again.
        EXPECT_EQ(Q->State(), dsEdit);
        EXPECT_TRUE(Q->UpdatesPending());
        EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "NORTE ALTERADO");
        EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
        EXPECT_EQ(
            Value("SELECT DESCRICAO FROM TORVA_FIN.SETOR_VENDA WHERE SEQUENCIAL_SETOR_VENDA = 50").AsString(),
            "NORTE");  // rolled back on the host's connection too
        ui.Click(f.B_Grava);
        EXPECT_EQ(chamadas, 2);
    });
    F->AlteraRegistro(Q);
    EXPECT_EQ(DescricaoGravada(50), "NORTE ALTERADO");
    EXPECT_FALSE(Q->UpdatesPending());
}

TEST_F(EditorTest, ExcluiRegistroWithAndWithoutTheQuestion) {
    // One combination of arguments to ExcluiRegistro. With the question, the box's answer decides
    // and retorno is ignored: retorno mrNo with Yes in the box deletes. Without it, retorno stands
    // in for the answer, and of the values tried only mrYes deletes, mrOk does not.
    struct Caso {
        bool pergunta;
        TModalResult retorno;
        TModalResult resposta;  // mrNone: no box expected
        bool exclui;
    };
    const Caso casos[] = {
        {true, mrNo, mrYes, true},    {true, mrYes, mrNo, false},   {false, mrYes, mrNone, true},
        {false, mrNo, mrNone, false}, {false, mrOk, mrNone, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "pergunta " << c.pergunta << " retorno " << c.retorno);
        // An earlier case may have deleted row 50, so it is recreated and the query reopened to
        // give each case the same start.
        Exec("DELETE FROM TORVA_FIN.SETOR_VENDA WHERE SEQUENCIAL_SETOR_VENDA = 50");
        Exec("INSERT INTO TORVA_FIN.SETOR_VENDA (SEQUENCIAL_SETOR_VENDA, DESCRICAO) VALUES (50, 'NORTE')");
        Q->Close();
        Q->Open();
        VaiPara(50);
        int commits = 0;
        F->OnCommit = [&](int operacao) {
            EXPECT_EQ(operacao, 1);
            ++commits;
        };
        // Boxes accumulate over the cases, so the count is compared with its value before the
        // call: the first two cases raise it to 2 and the other three leave it there.
        const size_t caixas = ui.Messages().size();
        if (c.resposta != mrNone) ui.ExpectMessage("Deseja excluir registro?", c.resposta);
        F->ExcluiRegistro(Q, c.pergunta, c.retorno);
        EXPECT_EQ(ui.Messages().size(), caixas + (c.resposta != mrNone ? 1 : 0));
        EXPECT_EQ(DescricaoGravada(50), c.exclui ? "<nenhum>" : "NORTE");
        EXPECT_EQ(commits, c.exclui ? 1 : 0);
        EXPECT_FALSE(Q->UpdatesPending());
        EXPECT_FALSE(F->Visible());
    }
}

TEST_F(EditorTest, AFailingDeleteRollsBackAndDiscardsTheDeletion) {
    VaiPara(1);  // sales regions refer to it
    // The error still reaches the caller, but only after the transaction and the pending deletion
    // have been cleaned up, as the checks below show.
    EXPECT_THROW(F->ExcluiRegistro(Q, false, mrYes), EDatabaseError);
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_TRUE(Q->Locate("SEQUENCIAL_SETOR_VENDA", 1));
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    EXPECT_EQ(DescricaoGravada(1), "CENTRO-OESTE");
}

TEST_F(EditorTest, CloseQuestionYesNoAndCancel) {
    struct Caso {
        TModalResult resposta;
        String digitado;
        String gravado;
    };
    // The order matters: the Yes case stores "NORTE SIM", and the No case must then drop "NORTE
    // NAO" and find "NORTE SIM" still stored.
    for (const Caso& c : {Caso{mrYes, "NORTE SIM", "NORTE SIM"}, Caso{mrNo, "NORTE NAO", "NORTE SIM"}}) {
        SCOPED_TRACE(ModalResultName(c.resposta));
        VaiPara(50);
        ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
            ui.Type(f.E_Descricao, c.digitado);
            ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", c.resposta);
            ui.Click(f.B_Sair);
        });
        F->AlteraRegistro(Q);
        EXPECT_FALSE(F->Visible());
        EXPECT_EQ(ui.Messages().back().Kind, mtConfirmation);
        EXPECT_EQ(ui.Messages().back().Buttons, (std::vector<TModalResult>{mrYes, mrNo, mrCancel}));
        EXPECT_EQ(DescricaoGravada(50), c.gravado);
        // The dataset must agree with the table as well, so answering No has to take the typed
        // text back out of the record.
        EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), c.gravado);
        EXPECT_FALSE(Q->UpdatesPending());
        EXPECT_EQ(Q->State(), dsBrowse);
    }
    // Cancel keeps the form open with the change; once the text is back to what is stored,
    // closing asks nothing
    VaiPara(50);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        ui.Type(f.E_Descricao, "NORTE TALVEZ");
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrCancel);
        ui.Keys("Esc");
        EXPECT_TRUE(f.Visible());
        // Any other value would end the modal loop, so a cancelled close has to put the result
        // back to mrNone.
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "NORTE TALVEZ");
        // The text typed is the one the Yes case stored, so the values match again; the question
        // depends on comparing values, not on whether something was typed.
        ui.Type(f.E_Descricao, "NORTE SIM");
        ui.Click(f.B_Sair);
    });
    F->AlteraRegistro(Q);
    EXPECT_FALSE(F->Visible());
    EXPECT_EQ(DescricaoGravada(50), "NORTE SIM");
    SemErros();
}

// A value the editor writes back in the form the database stores it (the query reads it decoded, here
// in lower case) is no change: leaving asks nothing; a value the user types there still asks.
TEST_F(EditorTest, AValueRewrittenAsStoredIsNoChangeButTypingOverItIs) {
    Q->Close();
    // LOWER makes the field read "norte" while the table holds "NORTE". The alias keeps the field
    // name that the edit and the update statements use.
    Q->SQL().SetText("SELECT SEQUENCIAL_SETOR_VENDA, LOWER(DESCRICAO) DESCRICAO FROM TORVA_FIN.SETOR_VENDA");
    Q->Open();
    // The empty text stands for a user who types nothing, so only the editor's own rewrite is
    // tested.
    for (const char* digitado : {"", "NORTE LESTE"}) {
        SCOPED_TRACE(digitado);
        VaiPara(50);
        ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
            ASSERT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "norte");
            f.ReescreveValorLido(Q->FieldByName("DESCRICAO"), "NORTE");
            if (*digitado) {
                ui.Type(f.E_Descricao, digitado);
                ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
            }
            ui.Click(f.B_Sair);
        });
        F->AlteraRegistro(Q);
        EXPECT_FALSE(F->Visible());
        EXPECT_TRUE(ui.AllMessagesShown());
        // The first pass must leave no box at all and the second adds exactly one.
        EXPECT_EQ(ui.Messages().size(), *digitado ? 1u : 0u);
        EXPECT_EQ(DescricaoGravada(50), "NORTE");
    }
    SemErros();
}

TEST_F(EditorTest, AFailingSaveFromTheCloseQuestionKeepsTheFormOpen) {
    VaiPara(50);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        // Every save fails until the handler is replaced further down, so the first Yes ends in an
        // error and the second succeeds.
        f.OnCommit = [](int) { throw Exception("limite excedido"); };
        ui.Type(f.E_Descricao, "NORTE FALHO");
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrYes);
        ui.Click(f.B_Sair);  // the close runs after the click: its error goes to the handler
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_EQ(Q->State(), dsEdit);
        EXPECT_TRUE(Q->UpdatesPending());
        f.OnCommit = [](int) {};
        // The failed save left the change pending, so leaving again must ask the question again.
        ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrYes);
        ui.Click(f.B_Sair);
    });
    F->AlteraRegistro(Q);
    EXPECT_FALSE(F->Visible());
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("limite excedido"), String::npos);
    EXPECT_EQ(DescricaoGravada(50), "NORTE FALHO");
}

TEST_F(EditorTest, ReadOnlyModeDisablesSavingAndIsUndoneForANewRecord) {
    Permissoes(0, 1, 0);
    VaiPara(50);
    // It calls Grava directly, going around the disabled B_Grava, to show that Grava itself
    // refuses in read-only mode.
    F->B_Extra->OnClick = [&](TObject*) { F->Grava(); };  // a descendant's own save button
    // The grid starts writable, so finding it writable again later proves that the read-only mode
    // was undone.
    F->Grade->SetReadOnly(false);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        EXPECT_TRUE(f.NO_Update);
        EXPECT_TRUE(f.SomenteLeitura());
        for (TSpeedButton* b : {f.B_Novo, f.B_Grava}) EXPECT_FALSE(b->Enabled()) << b->Name();
        for (TMenuItem* m : {f.Novo1, f.Grava1, f.N1, f.Adiciona1, f.Modifica1, f.Exclui1})
            EXPECT_FALSE(m->Enabled()) << m->Name();
        EXPECT_TRUE(f.B_Sair->Enabled());
        EXPECT_TRUE(f.Sair1->Enabled());
        EXPECT_TRUE(f.Grade->ReadOnly());
        EXPECT_TRUE(f.B_Extra->Enabled());  // other button classes are not touched...
        EXPECT_EQ(f.Mostrado, 1);

        const String descricao = f.E_Descricao->Text();
        ui.Type(f.E_Descricao, "NORTE PROIBIDO");  // ...data-aware edits take no typing,
        EXPECT_EQ(f.E_Descricao->Text(), descricao);
        ui.Keys("Ctrl+S");  // Grava1 is disabled: nothing happens
        EXPECT_TRUE(ui.Messages().empty());
        ui.ExpectMessage("Usuário sem permissão para alterar o registro!");
        ui.Click(f.B_Extra);  // ...but nothing can be saved
        EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
        // The record was put in edit even though it may not be changed, so leaving the form has to
        // cancel that edit.
        EXPECT_EQ(Q->State(), dsEdit);
        ui.Click(f.B_Sair);  // no close question
    });
    F->AlteraRegistro(Q);
    SemErros();
    // The single box is the permission warning, so neither Ctrl+S nor leaving the form showed one.
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(Q->State(), dsBrowse);  // the change was cancelled
    EXPECT_FALSE(Q->UpdatesPending());
    EXPECT_EQ(DescricaoGravada(50), "NORTE");

    // a second read-only use, then a new record with the permissions back: everything is as before
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        EXPECT_FALSE(f.B_Grava->Enabled());
        EXPECT_TRUE(f.Grade->ReadOnly());
        ui.Keys("Esc");
    });
    F->AlteraRegistro(Q);
    Permissoes(0, 0, 0);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        EXPECT_FALSE(f.SomenteLeitura());
        for (TSpeedButton* b : {f.B_Novo, f.B_Grava, f.B_Sair}) EXPECT_TRUE(b->Enabled()) << b->Name();
        for (TMenuItem* m : {f.Novo1, f.Grava1, f.Sair1, f.Adiciona1, f.Exclui1})
            EXPECT_TRUE(m->Enabled()) << m->Name();
        EXPECT_FALSE(f.Grade->ReadOnly());
        // The two read-only uses and this new record make one run each: 1, 2, 3.
        EXPECT_EQ(f.Mostrado, 3);  // the show handler is back
        ui.Type(f.E_Codigo, "61");
        ui.Type(f.E_Descricao, "NOVO COM PERMISSAO");
        ui.Click(f.B_Grava);
    });
    F->NovoRegistro(Q);
    EXPECT_EQ(DescricaoGravada(61), "NOVO COM PERMISSAO");
}

TEST_F(EditorTest, ConsultaShowsTheRecordWithoutSaving) {
    VaiPara(50);
    // One button is disabled beforehand to check that each control's earlier state is restored,
    // rather than everything being enabled at the end.
    F->B_Novo->SetEnabled(false);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        EXPECT_EQ(Q->State(), dsBrowse);
        for (TSpeedButton* b : {f.B_Novo, f.B_Grava}) EXPECT_FALSE(b->Enabled());
        EXPECT_FALSE(f.Grava1->Enabled());
        EXPECT_FALSE(f.Novo1->Enabled());
        ui.Keys("Esc");
    });
    F->ConsultaRegistro(Q);
    EXPECT_FALSE(F->B_Novo->Enabled());  // each gets its own state back
    EXPECT_TRUE(F->B_Grava->Enabled());
    EXPECT_TRUE(F->Novo1->Enabled());
}

TEST_F(EditorTest, NovoSavesAndStartsTheNextRecord) {
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        ui.Type(f.E_Codigo, "62");
        ui.Type(f.E_Descricao, "PRIMEIRO");
        // Ins saves and commits record 62, then starts an insert in the same form without closing
        // it.
        ui.Keys("Ins");  // Novo1
        EXPECT_EQ(DescricaoGravada(62), "PRIMEIRO");
        EXPECT_EQ(Q->State(), dsInsert);
        EXPECT_EQ(f.Mostrado, 2);  // the show handler ran again for the new record
        EXPECT_EQ(f.ActiveControl(), f.E_Descricao);
        ui.Type(f.E_Codigo, "63");
        ui.Click(f.B_Sair);  // the new, unsaved record: confirm to drop it
    });
    // The box is queued outside the script but still before NovoRegistro, which runs the whole
    // modal session, including the B_Sair click that asks.
    ui.ExpectMessage("Dados alterados. Deseja gravar o registro?", mrNo);
    F->NovoRegistro(Q);
    EXPECT_EQ(DescricaoGravada(63), "<nenhum>");
    EXPECT_EQ(Q->State(), dsBrowse);
}

TEST_F(EditorTest, ExitHandlerRunsOnceAndIsPutBackEvenWhenItRefuses) {
    VaiPara(50);
    int saidas = 0;
    TObject* remetente = nullptr;
    bool recusa = true;
    // The handler counts its runs and keeps the sender, so the test can see that the save calls it
    // once, with the edit itself as sender.
    F->E_Descricao->OnExit = [&](TObject* s) {
        ++saidas;
        remetente = s;
        EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "NORTE X");  // the text reached the field first
        if (recusa) {
            MessageDlg("Descrição inválida", mtWarning, {mbOK}, 0);
            // Abort raises a silent exception: it stops the save after the box has explained why,
            // and no error is reported, so SemErros still holds.
            Abort();
        }
    };
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        ui.Type(f.E_Descricao, "NORTE X");
        ui.ExpectMessage("Descrição inválida");
        ui.Click(f.B_Grava);  // the refused value stops the save
        EXPECT_EQ(saidas, 1);
        EXPECT_EQ(remetente, f.E_Descricao);
        // The handler must be in place again although it raised; otherwise the next save would
        // skip the validation.
        EXPECT_TRUE(f.E_Descricao->OnExit != nullptr);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(DescricaoGravada(50), "NORTE");
        recusa = false;
        ui.Focus(f.E_Descricao);
        ui.Click(f.B_Grava);
        // One run from the refused save and one from this save make 2; a second run on losing the
        // focus would give 3.
        EXPECT_EQ(saidas, 2);  // once per save, not again when the focus is cleared
    });
    F->AlteraRegistro(Q);
    SemErros();
    EXPECT_EQ(DescricaoGravada(50), "NORTE X");
}

TEST_F(EditorTest, EnterMovesOnExceptInGridsAndMemos) {
    VaiPara(50);
    // The form owns the memo and frees it. It is a plain TMemo bound to no field, so typing in it
    // does not change the record.
    auto* memo = New<TMemo>(F);
    memo->SetName("Memo1");
    memo->SetParent(F);
    F->Grade->SetTabStop(true);
    ui.OnModal<TF_EditorSetor>([&](TF_EditorSetor& f) {
        ui.Focus(f.E_Codigo);
        ui.Key(VK_RETURN);
        EXPECT_EQ(f.ActiveControl(), f.E_Descricao);
        ui.Focus(f.Grade);
        // The column steps below depend on there being exactly two columns: Enter goes from 0 to 1
        // and then wraps to 0.
        ASSERT_EQ(f.Grade->FieldCount(), 2);
        f.Grade->SetSelectedIndex(0);
        ui.Key(VK_RETURN);
        EXPECT_EQ(f.Grade->SelectedIndex(), 1);
        ui.Key(VK_RETURN);  // from the last column back to the first
        EXPECT_EQ(f.Grade->SelectedIndex(), 0);
        EXPECT_EQ(f.ActiveControl(), f.Grade);
        ui.Type(memo, "linha 1");
        ui.Key(VK_RETURN);
        EXPECT_EQ(f.ActiveControl(), memo);
        EXPECT_EQ(memo->Lines()->Count(), 2);
        ui.Keys("Esc");  // nothing changed: no question
    });
    F->AlteraRegistro(Q);
    SemErros();
}

TEST_F(EditorTest, TitleClickSortsTheGridsQueryAscending) {
    F->CliqueTitulo(F->Grade->Columns().Items(1));
    // Sorting rewrites the SQL, so the query has to be open again afterwards for the grid to show
    // rows.
    EXPECT_TRUE(Q->Active());
    EXPECT_EQ(Q->SQL().Strings(Q->SQL().Count() - 1), "ORDER BY \"DESCRICAO\"");
    EXPECT_EQ(Q->SQL().Strings(Q->SQL().Count() - 2), "/* Clausula ORDER BY */");
    EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "CENTRO-OESTE");
    Q->Last();
    EXPECT_EQ(Q->FieldByName("DESCRICAO")->AsString(), "NORTE");
}

TEST_F(EditorTest, TextsFollowTheLanguage) {
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    EXPECT_EQ(F->B_Novo->Caption(), "&New");
    EXPECT_EQ(F->Sair1->Caption(), "E&xit");
    EXPECT_EQ(F->Exclui1->Caption(), "&Delete");
    EXPECT_EQ(F->B_Grava->Caption(), "&Grava");  // kept in Portuguese
    VaiPara(50);
    ui.ExpectMessage("Do you delete record?", mrNo);
    // The mrNone passed as retorno plays no part, because the question is asked and its No keeps
    // the record.
    F->ExcluiRegistro(Q, true, mrNone);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    EXPECT_EQ(F->Adiciona1->Caption(), "&Añade");
    auto* outro = New<TF_EditorSetor>(nullptr, Ds);  // a form created later starts in the language
    EXPECT_EQ(outro->B_Sair->Caption(), "&Salir");
    // This form was created without an owner, so the test has to free it.
    outro->Free();
}

}  // namespace
