#include "framework/C_DetailGrid5.h"

#include <algorithm>
#include <map>
#include <memory>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/C_Permissoes.h"
#include "framework/C_TeclaEnter.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/cxEdits.h"
#include "ui/cxGrid.h"

namespace {

bool EmEdicao(const TDataSet* d) {
    return d->State() == dsEdit || d->State() == dsInsert;
}

// The save and delete protocols: in a transaction on the query's database (the caller's, when one is
// open), one unit of work under the write lock of the table the query writes, taken first, so that
// the checks of the post (its before-post chain, which reads the order's items, the item's criteria,
// the customer's other orders) see the rows as stored and nobody writes between them and the write:
// make the change in the cache, apply it, OnCommit(Operacao) and commit; then clear the cache. Any
// error rolls back, runs Desfaz and raises again. A save run by another record editor's save or
// delete (the order's row saved by an item's delete) is part of that one's transaction and unit: the
// outer one commits it, so nothing of the outer action stays when it is refused.
std::map<const TDatabase*, int>& ProtocolosAbertos() {
    static std::map<const TDatabase*, int> abertos;
    return abertos;
}

void EfetivaNoBanco(TQuery* Tabela, const TCommitEvent& OnCommit, int Operacao,
                    const std::function<void()>& Altera, const std::function<void()>& Desfaz) {
    TDatabase* banco = Tabela->Database();
    const bool dentroDeOutro = ProtocolosAbertos()[banco] > 0;
    if (!banco->InTransaction()) banco->StartTransaction();
    ++ProtocolosAbertos()[banco];
    TFinally fecha([banco] {
        if (--ProtocolosAbertos()[banco] <= 0) ProtocolosAbertos().erase(banco);
    });
    {
        TOnFailure desfaz([&] {
            if (banco->InTransaction()) banco->Rollback();
            Desfaz();
        });
        TUnitOfWork trabalho = dados::UnidadeDeTrabalho(acoes::Id::GravaRegistro, Tabela);
        Altera();
        Tabela->ApplyUpdates();
        if (OnCommit) OnCommit(Operacao);
        trabalho.Commit();
        if (!dentroDeOutro && banco->InTransaction()) banco->Commit();
    }
    Tabela->CommitUpdates();
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_DetailGrid5");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);

    Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar", {.Caption = "", .Align = alTop});

    B_Novo = CriaBotao(this, Panel_ToolBar, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = CriaBotao(this, Panel_ToolBar, "B_Grava", "&Grava", "Gravar e fechar a tela");
    B_Sair = CriaBotao(this, Panel_ToolBar, "B_Sair", "&Sair", "Fechar a janela");
    B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };

    PopupMenu1 = NewNamed<TPopupMenu>(this, "PopupMenu1");
    Novo1 = CriaItemMenu(this, PopupMenu1, "Novo1", "&Novo", ShortCut(VK_INSERT, {}));
    Grava1 = CriaItemMenu(this, PopupMenu1, "Grava1", "&Grava", ShortCut('S', ssCtrl));
    N1 = CriaItemMenu(this, PopupMenu1, "N1", "-", 0);
    Sair1 = CriaItemMenu(this, PopupMenu1, "Sair1", "&Sair", ShortCut(VK_ESCAPE, {}));
    Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
    Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
    Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
    // Each entry and its shortcut stand for their button: nothing while the button is disabled.
    Novo1->SetActionControl(B_Novo);
    Grava1->SetActionControl(B_Grava);
    Sair1->SetActionControl(B_Sair);
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = NewNamed<TPopupMenu>(this, "PopupMenu2");
    Adiciona1 = CriaItemMenu(this, PopupMenu2, "Adiciona1", "&Adiciona", ShortCut(VK_INSERT, {}));
    Modifica1 = CriaItemMenu(this, PopupMenu2, "Modifica1", "&Modifica", ShortCut(VK_RETURN, {}));
    Exclui1 = CriaItemMenu(this, PopupMenu2, "Exclui1", "&Exclui", ShortCut(VK_DELETE, ssCtrl));

    siLang_F_DetailGrid5 = CriaTraducao(this, "siLang_F_DetailGrid5");
    AdicionaTextos(
        siLang_F_DetailGrid5,
        {{"IDS_0", "Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"},
         {"IDS_1", "Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
          "Do you save record?"},
         {"IDS_2", "Usuário sem permissão para alterar o registro!",
          "¡Usuario sin permiso para modificar el registro!", "You are not allowed to change this record!"}});
    AdicionaLegendas(siLang_F_DetailGrid5, {{"B_Novo", "&Novo", "&Nuevo", "&New"},
                                            {"Novo1", "&Novo", "&Nuevo", "&New"},
                                            {"B_Sair", "&Sair", "&Salir", "E&xit"},
                                            {"Sair1", "&Sair", "&Salir", "E&xit"},
                                            {"Adiciona1", "&Adiciona", "&Añade", "&Adds"},
                                            {"Exclui1", "&Exclui", "&Borra", "&Delete"}});

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnKeyPress = [this](TObject* s, TKeyChar& k) { FormKeyPress(s, k); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TF_DetailGrid5::DoCreate() {
    LigaAoDespachante(siLang_F_DetailGrid5);
    TForm::DoCreate();
}

// ---- permissions and the read-only mode ----------------------------------------------------------

void TF_DetailGrid5::LePermissoes() {
    const TPermissoesTela p = LePermissoesTela();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TF_DetailGrid5::EntraSomenteLeitura() {
    // A second read-only use puts the first one's states back before saving them again, so that
    // the states restored later are the ones the form had before any read-only use.
    if (SavedObjectsCount > 0) RestauraObjetos();

    SavedObjects.clear();
    TSavedObject forma;
    forma.SavedObject = this;
    forma.SavedClass = ClassName();
    forma.OnShow = OnShow;
    SavedObjects.push_back(std::move(forma));
    OnShow = nullptr;

    for (TComponent* c : ComponentList()) {
        const String classe = c->ClassName();
        TSavedObject s;
        s.SavedObject = c;
        s.SavedClass = classe;
        if (classe == "TSpeedButton" && c != B_Sair) {
            auto* b = static_cast<TControl*>(c);
            s.Enabled = b->Enabled();
            b->SetEnabled(false);
        } else if (classe == "TMenuItem" && c != Sair1) {
            auto* m = static_cast<TMenuItem*>(c);
            s.Enabled = m->Enabled();
            m->SetEnabled(false);
        } else if (classe == "TDBGrid") {
            auto* g = static_cast<TDBGrid*>(c);
            s.ReadOnly = g->ReadOnly();
            g->SetReadOnly(true);
        } else if (auto* v = dynamic_cast<TcxGridTableView*>(c)) {
            // A grid-pack view takes no typing, inserting or deleting (a distribution grid writes
            // each row as its cell is left).
            s.ReadOnly = !v->OptionsData.Editing;
            s.Inserting = v->OptionsData.Inserting;
            s.Deleting = v->OptionsData.Deleting;
            v->OptionsData.Editing = false;
            v->OptionsData.Inserting = false;
            v->OptionsData.Deleting = false;
        } else if (auto* e = dynamic_cast<TCustomEdit*>(c); e && dynamic_cast<TDBFieldBinding*>(c)) {
            s.ReadOnly = e->ReadOnly();
            e->SetReadOnly(true);
        } else if (auto* x = dynamic_cast<TcxCustomEdit*>(c); x && dynamic_cast<TDBFieldBinding*>(c)) {
            s.ReadOnly = x->ReadOnly();
            x->SetReadOnly(true);
        } else {
            continue;
        }
        SavedObjects.push_back(std::move(s));
    }
    SavedObjectsCount = static_cast<int>(SavedObjects.size());
    SaveObjectsNow = false;
}

void TF_DetailGrid5::RestauraObjetos() {
    if (SavedObjectsCount == 0) return;
    OnShow = SavedObjects[0].OnShow;
    for (size_t i = 1; i < SavedObjects.size(); ++i) {
        const TSavedObject& s = SavedObjects[i];
        if (s.SavedClass == "TSpeedButton")
            static_cast<TControl*>(s.SavedObject)->SetEnabled(s.Enabled);
        else if (s.SavedClass == "TMenuItem")
            static_cast<TMenuItem*>(s.SavedObject)->SetEnabled(s.Enabled);
        else if (s.SavedClass == "TDBGrid")
            static_cast<TDBGrid*>(s.SavedObject)->SetReadOnly(s.ReadOnly);
        else if (auto* v = dynamic_cast<TcxGridTableView*>(s.SavedObject)) {
            v->OptionsData.Editing = !s.ReadOnly;
            v->OptionsData.Inserting = s.Inserting;
            v->OptionsData.Deleting = s.Deleting;
        } else if (auto* e = dynamic_cast<TCustomEdit*>(s.SavedObject))
            e->SetReadOnly(s.ReadOnly);
        else if (auto* x = dynamic_cast<TcxCustomEdit*>(s.SavedObject))
            x->SetReadOnly(s.ReadOnly);
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
}

void TF_DetailGrid5::VerificaPermissaoGravar() {
    if (!somenteLeitura_ || MainTable == nullptr) return;
    const TDataSetState estado = MainTable->State();
    const bool alteraExistente =
        estado == dsEdit || (estado != dsInsert && MainTable->CachedUpdates() && MainTable->UpdatesPending());
    if (!alteraExistente) return;
    MessageDlg(TextoTraduzido(siLang_F_DetailGrid5, "IDS_2"), mtWarning, {mbOK}, 0);
    Abort();
}

// ---- opening operations --------------------------------------------------------------------------

void TF_DetailGrid5::NovoRegistro(TQuery* MTable) {
    MainTable = MTable;
    descartado_ = false;
    reescritos_.clear();
    propostos_.clear();
    recusado_ = nullptr;
    LePermissoes();
    RestauraObjetos();
    somenteLeitura_ = false;
    SaveObjectsNow = false;
    Novo();
    TFinally cancela([this] {
        if (EmEdicao(MainTable)) MainTable->Cancel();
    });
    ShowModal();
}

void TF_DetailGrid5::AlteraRegistro(TQuery* MTable) {
    MainTable = MTable;
    descartado_ = false;
    reescritos_.clear();
    propostos_.clear();
    recusado_ = nullptr;
    LePermissoes();
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    somenteLeitura_ = NO_Update;
    if (!NO_Update) RestauraObjetos();
    Altera();
    TFinally cancela([this] {
        if (EmEdicao(MainTable)) MainTable->Cancel();
    });
    ShowModal();
}

void TF_DetailGrid5::ConsultaRegistro(TQuery* MTable) {
    MainTable = MTable;
    const bool grava = B_Grava->Enabled(), novo = B_Novo->Enabled();
    const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    TFinally devolve([&] {
        B_Grava->SetEnabled(grava);
        B_Novo->SetEnabled(novo);
        Grava1->SetEnabled(grava1);
        Novo1->SetEnabled(novo1);
    });
    ShowModal();
}

void TF_DetailGrid5::ExcluiRegistro(TQuery* MTable, bool Pergunta, TModalResult Retorno) {
    MainTable = MTable;
    TModalResult resposta = Retorno;
    if (Pergunta)
        resposta =
            MessageDlg(TextoTraduzido(siLang_F_DetailGrid5, "IDS_0"), mtConfirmation, {mbYes, mbNo}, 0);
    if (resposta != mrYes) return;

    EfetivaNoBanco(
        MainTable, OnCommit, 1, [this] { MainTable->Delete(); }, [this] { Cancela(); });
}

// ---- building blocks -----------------------------------------------------------------------------

void TF_DetailGrid5::Novo() {
    reescritos_.clear();
    propostos_.clear();
    recusado_ = nullptr;
    MainTable->Insert();
}

void TF_DetailGrid5::Altera() {
    if (!EmEdicao(MainTable)) MainTable->Edit();
}

void TF_DetailGrid5::Cancela() {
    MainTable->CancelUpdates();
}

void TF_DetailGrid5::Descarta() {
    Cancela();
    descartado_ = true;
    Close();
}

void TF_DetailGrid5::Grava() {
    VerificaPermissaoGravar();
    EfetivaNoBanco(
        MainTable, OnCommit, 0, [this] { MainTable->Post(); }, [this] { Altera(); });
}

void TF_DetailGrid5::ExecutaOnExit() {
    TWinControl* controle = ActiveControl();
    if (controle == nullptr) return;
    const bool edicaoDados = controle->InheritsFrom("TDBEdit");
    TNotifyEvent saida;
    if (edicaoDados) {
        saida = controle->OnExit;
        controle->OnExit = nullptr;
    }
    {
        const bool antes = concluindoEntrada_;
        TWinControl* const antesControle = emConclusao_;
        concluindoEntrada_ = true;
        emConclusao_ = controle;
        TFinally devolve([&] {
            concluindoEntrada_ = antes;
            emConclusao_ = antesControle;
            if (edicaoDados) controle->OnExit = saida;
        });
        SetActiveControl(nullptr);
        try {
            if (saida) saida(controle);
        } catch (...) {
            // a refused value keeps the focus where it was typed, unless the refusal put it elsewhere
            if (ActiveControl() == nullptr && controle->CanFocus()) controle->SetFocus();
            throw;
        }
    }
    if (controle->CanFocus()) controle->SetFocus();
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) {
    OrdenaGradePor(Column, TMarcadorWhere::SemOrderBy);
}

void TF_DetailGrid5::ReescreveValorLido(TField* Campo, const Variant& Gravado) {
    Campo->SetValue(Gravado);
    const String nome = Campo->FieldName();
    std::erase_if(reescritos_, [&](const auto& r) { return r.first == nome; });
    reescritos_.emplace_back(nome, VarToStr(Campo->Value()));
}

void TF_DetailGrid5::Propoe(TField* Campo, const Variant& Proposta) {
    const String nome = Campo->FieldName();
    auto proposto =
        std::find_if(propostos_.begin(), propostos_.end(), [&](const auto& p) { return p.first == nome; });
    if (proposto != propostos_.end() && VarToStr(Campo->Value()) != proposto->second) return;
    Campo->SetValue(Proposta);
    if (proposto == propostos_.end())
        propostos_.emplace_back(nome, VarToStr(Campo->Value()));
    else
        proposto->second = VarToStr(Campo->Value());
}

TWinControl* TF_DetailGrid5::ControleDigitado() const {
    if (emConclusao_ != nullptr) return emConclusao_;
    return ControlBeingLeft();
}

bool TF_DetailGrid5::RecusaJaContada(TWinControl* Controle, const String& Mensagem) {
    auto* edit = dynamic_cast<TCustomEdit*>(Controle);
    if (edit == nullptr) return false;
    if (recusado_.Get() == Controle && recusaMensagem_ == Mensagem && recusaTexto_ == edit->Text())
        return true;
    recusado_ = Controle;
    recusaMensagem_ = Mensagem;
    recusaTexto_ = edit->Text();
    const bool vigiado =
        std::any_of(vigiados_.begin(), vigiados_.end(), [&](const auto& v) { return v.Get() == Controle; });
    if (!vigiado) {
        vigiados_.emplace_back(Controle);
        TNotifyEvent anterior = edit->OnChange;
        edit->OnChange = [this, edit, anterior](TObject* Sender) {
            if (recusado_.Get() == edit) recusado_ = nullptr;
            if (anterior) anterior(Sender);
        };
    }
    return false;
}

// The record holds a change of the user's (or of a handler's) when RegistroAlterado says so, a field
// rewritten as read (ReescreveValorLido) counting as unchanged while it keeps the value written.
bool TF_DetailGrid5::RegistroAlteradoPeloUsuario() const {
    if (reescritos_.empty()) return RegistroAlterado(MainTable);
    return RegistroAlterado(MainTable, [this](const TField* f) {
        for (const auto& [nome, texto] : reescritos_)
            if (f->FieldName() == nome) return VarToStr(f->Value()) == texto;
        return false;
    });
}

// ---- handlers ------------------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(TObject*) {
    OnCommit = [](int) {};
    OnCancel = [] {};
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
    if (FirstTabField != nullptr && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(TObject*) {
    if (SaveObjectsNow) EntraSomenteLeitura();
}

void TF_DetailGrid5::FormKeyPress(TObject*, TKeyChar& Key) {
    EnterComoTab(this, Key, SomenteMemo);
}

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
    if (descartado_) {
        descartado_ = false;
        return;
    }
    if (MainTable == nullptr || NO_Update) return;
    // With its save not available (B_Grava disabled or hidden) the form has nothing to save: closing
    // asks nothing and lets go of what is pending, as No to the question does.
    if (!B_Grava->Enabled() || !B_Grava->Visible()) {
        if (MainTable->CachedUpdates() && MainTable->UpdatesPending()) Cancela();
        return;
    }
    if (EmEdicao(MainTable)) ExecutaOnExit();
    if ((MainTable->CachedUpdates() && MainTable->UpdatesPending()) || RegistroAlteradoPeloUsuario()) {
        const TModalResult r = MessageDlg(TextoTraduzido(siLang_F_DetailGrid5, "IDS_1"), mtConfirmation,
                                          {mbYes, mbNo, mbCancel}, 0);
        if (r == mrYes)
            Grava();
        else if (r == mrNo)
            Cancela();
        else
            Action = caNone;
    }
}

void TF_DetailGrid5::B_NovoClick(TObject*) {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(this);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(TObject*) {
    Close();
}

void TF_DetailGrid5::Novo1Click(TObject*) {
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(TObject*) {
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(TObject*) {
    B_Sair->Click();
}
