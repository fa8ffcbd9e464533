// TF_DetailGrid5: the base of the system's modal record editors (the order detail, the order item
// form and its dialogs, the price-release detail, the credit-limit request detail). The editor does
// not own its data: the caller hands it a query in cached-updates mode (usually the main dataset of
// a browse form) and the editor edits that query's current record in place.
//
//   auto* f = New<TF_MeuEditor>(this);
//   f->AlteraRegistro(MainTable);     // edit the current row, modal; whatever is left unsaved is cancelled
//   f->Free();
//
// Saving (Grava) runs in one transaction on the query's database: post, apply the cached updates,
// OnCommit(0), commit, then clear the cache; any error rolls back, puts the record back in edit
// state with its updates still pending, and raises again. A caller that started a transaction of its
// own before calling gets it committed by the save.
//
// A user denied the update permission (NO_UPDATE of the host's package) opens existing records
// read-only: the speed buttons and menu items but B_Sair / Sair1 are disabled, data grids (the
// grid pack's views too) and data-aware edits and memos become read-only, so nothing typed reaches a
// dataset, closing asks nothing, and Grava refuses to write changes to the record.
//
// Handlers are virtual: descendants override them and call the base's as the inherited step. The
// control to focus when the form is shown (FirstTabField) is the form's active control when OnCreate
// runs; a descendant whose first control is another one sets FirstTabField in its FormCreate after
// the inherited step.
// Translations live in siLang_F_DetailGrid5 (see C_Single_Form5.h for how descendants add to it).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "framework/C_Single_Form5.h"
#include "lang/siLang.h"
#include "ui/Buttons.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"

class TQuery;
class TField;
class TColumn;

// One state kept by the read-only mode: the component, its class name, the enabled or read-only
// state it had; the handler slots are for descendants (the base keeps only the form's show handler,
// in entry 0).
struct TSavedObject {
    TComponent* SavedObject = nullptr;
    String SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    bool Inserting = false;  // a grid-pack view's data options (ReadOnly: not editing)
    bool Deleting = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
};

using TCommitEvent = std::function<void(int Operacao)>;  // 0 after a save, 1 after a delete
using TCancelEvent = std::function<void()>;

class TF_DetailGrid5 : public TForm {
    TORVA_CLASS(TF_DetailGrid5, TForm)
  public:
    explicit TF_DetailGrid5(TComponent* AOwner);

    // ---- components ----
    TPanel* Panel_ToolBar = nullptr;
    TSpeedButton* B_Novo = nullptr;
    TSpeedButton* B_Grava = nullptr;
    TSpeedButton* B_Sair = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Novo1 = nullptr;
    TMenuItem* Grava1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Sair1 = nullptr;
    TPopupMenu* PopupMenu2 = nullptr;  // for descendants' grids; no handlers of its own
    TMenuItem* Adiciona1 = nullptr;
    TMenuItem* Modifica1 = nullptr;
    TMenuItem* Exclui1 = nullptr;
    TsiLang* siLang_F_DetailGrid5 = nullptr;

    // ---- public fields ----
    TQuery* MainTable = nullptr;  // the caller's query; set by every opening operation
    TModalResult ButtonResult = mrNone;
    TWinControl* FirstTabField = nullptr;
    TCommitEvent OnCommit;
    TCancelEvent OnCancel;  // never called by the base
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // ---- opening operations ----
    // Reads the permissions, restores what an earlier read-only use disabled, inserts a record and
    // shows the form modally; a record left in edit or insert state afterwards is cancelled.
    void NovoRegistro(TQuery* MTable);
    // Reads the permissions, puts the current record in edit state and shows the form modally (read-
    // only when NO_Update); a record left in edit or insert state afterwards is cancelled.
    void AlteraRegistro(TQuery* MTable);
    // Shows the current record modally with B_Grava, B_Novo, Grava1 and Novo1 disabled meanwhile.
    void ConsultaRegistro(TQuery* MTable);
    // Deletes the current record without showing the form: after asking "Deseja excluir registro?"
    // when Pergunta is set, otherwise when Retorno is mrYes. Start a transaction when none is open,
    // delete, apply, OnCommit(1), commit, clear the cache; on error roll back, discard the cached
    // updates and raise again.
    void ExcluiRegistro(TQuery* MTable, bool Pergunta, TModalResult Retorno);

    // ---- building blocks ----
    void Novo();
    void Altera();
    void Cancela();
    void Grava();
    // Abandons the record: its pending changes cancelled (Cancela) and the form closed without the
    // question whether to save them, which the user has already answered.
    void Descarta();
    // Completes the entry in the focused control: a data-aware edit has its exit handler detached,
    // the focus is cleared (the edit writes its text into its field), the handler is called once with
    // the edit as sender and put back (also when it raises), and the focus returns to the edit. A
    // refused value raises out of here and stops the save that called it.
    void ExecutaOnExit();
    // True while ExecutaOnExit runs the focused edit's exit: the entry is being completed for a save,
    // a save-and-insert or the close question, which check the record and tell a refusal themselves.
    // An exit that warns of what the save refuses, or that saves the record itself, leaves that to
    // them then, so one refusal is told once and a refusal never keeps the form from being left.
    bool ConcluindoEntrada() const { return concluindoEntrada_; }
    // Sorts the query behind the column's grid by the column's field (always ascending).
    void CliqueTitulo(TColumn* Column);
    // Writes into a field of the record being edited the value it was read with, in the form the
    // database stores it (a code the query decodes for display, put back as stored). That is no
    // change of the record: the close question does not count the field while it holds that value.
    // Forgotten when the editor opens or inserts the next record.
    void ReescreveValorLido(TField* Campo, const Variant& Gravado);
    // Writes a value a handler proposes for a field of the record (a default another field brings),
    // while the field still holds what the last proposal wrote (or none was made for this record): a
    // value the user typed over a proposal is the value saved, whatever runs the proposing handler
    // again afterwards (the save's completion of the entry, another field's exit). Forgotten when the
    // editor opens or inserts the next record.
    void Propoe(TField* Campo, const Variant& Proposta);
    // A refusal of what a control holds is told once for what the user typed there: true when the
    // same refusal was told for the control and its text has not changed since (leaving it again, a
    // save, another field's exit: the refusal then only puts the focus back on it); otherwise it is
    // remembered as told and false is answered. Recusa asks it for the control it focuses.
    bool RecusaJaContada(TWinControl* Controle, const String& Mensagem);
    // The control a refusal raised now concerns: the one whose entry ExecutaOnExit completes, else the
    // one being left; nil outside an exit. A refusal raised by an action (a save, a button) before
    // any entry is completed concerns what has the focus no more than any other control: it is told
    // each time the action is refused.
    TWinControl* ControleDigitado() const;

    // True while the editor shows an existing record read-only (opened for Alter with NO_Update).
    bool SomenteLeitura() const { return somenteLeitura_; }

    // ---- handlers ----
    virtual void FormCreate(TObject* Sender);
    virtual void FormShow(TObject* Sender);
    virtual void FormActivate(TObject* Sender);
    virtual void FormKeyPress(TObject* Sender, TKeyChar& Key);
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void B_NovoClick(TObject* Sender);
    virtual void B_GravaClick(TObject* Sender);
    virtual void B_SairClick(TObject* Sender);
    virtual void Novo1Click(TObject* Sender);
    virtual void Grava1Click(TObject* Sender);
    virtual void Sair1Click(TObject* Sender);

  protected:
    // Binds the translations once the whole form (descendants included) exists, then runs OnCreate.
    void DoCreate() override;

  private:
    bool concluindoEntrada_ = false;
    TWinControl* emConclusao_ = nullptr;  // the control whose exit ExecutaOnExit runs
    // The fields ReescreveValorLido wrote, by name, with the text of the value written.
    std::vector<std::pair<String, String>> reescritos_;
    std::vector<std::pair<String, String>> propostos_;  // each field proposed and the text it was given
    // The refusal told last, of the control's text; cleared when the text changes (the control's
    // OnChange, watched from the first refusal on).
    TComponentRef<TWinControl> recusado_;
    String recusaMensagem_, recusaTexto_;
    std::vector<TComponentRef<TWinControl>> vigiados_;
    bool RegistroAlteradoPeloUsuario() const;
    bool descartado_ = false;  // Descarta closed the form: its close asks nothing
    void LePermissoes();
    void RestauraObjetos();
    void EntraSomenteLeitura();
    void VerificaPermissaoGravar();

    std::vector<TSavedObject> SavedObjects;  // entry 0: the form's show handler
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool somenteLeitura_ = false;
    String LogTorva;
};
