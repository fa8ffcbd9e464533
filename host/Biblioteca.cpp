#include "host/Biblioteca.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "lang/siLang.h"
#include "oracle/Engine.h"
#include "rtl/Classes.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"

namespace {

bool carregada = false;
bool tratadorInstalado = false;  // Application->OnException is the error form's, set by DBSync

// Follows the order lists opened by Ex_F_DigitacaoPedido. The latest one is published to the order
// list's unit (F_DigitacaoPedido, a self-clearing reference there as here), so that nothing points at
// a freed form, whoever frees it (the modal call, the user closing a modeless list, LibExit). Every
// list still open is kept too, so that LibExit frees them all: a host may open the modeless list more
// than once, and no form of the library may outlive it.
class TAcompanhaPedidos {
  public:
    void Segue(TForm* form, const TClasseFormulario* classe) {
        if (form == nullptr) return;
        std::erase(abertos_, nullptr);
        abertos_.emplace_back(form);
        atual_ = form;
        classe_ = classe;
        if (classe_ != nullptr && classe_->Publica) classe_->Publica(form);
    }
    TForm* Form() const { return atual_; }
    // Frees the form if it is still alive.
    void Libera(TForm* form) {
        auto it = std::find(abertos_.begin(), abertos_.end(), form);
        if (form == nullptr || it == abertos_.end()) return;
        abertos_.erase(it);
        if (form == atual_ && classe_ != nullptr && classe_->Publica) classe_->Publica(nullptr);
        form->Free();
    }
    // Frees every list still open, the latest first.
    void LiberaTodas() {
        std::erase(abertos_, nullptr);
        while (!abertos_.empty()) Libera(abertos_.back());
    }

  private:
    std::vector<TComponentRef<TForm>> abertos_;  // in opening order; a freed list leaves a null
    TComponentRef<TForm> atual_;
    const TClasseFormulario* classe_ = nullptr;
};

TAcompanhaPedidos& Pedidos() {
    static TAcompanhaPedidos a;
    return a;
}

// The global forms created at load, in creation order.
std::vector<std::pair<const TClasseFormulario*, TComponentRef<TForm>>>& Globais() {
    static std::vector<std::pair<const TClasseFormulario*, TComponentRef<TForm>>> v;
    return v;
}

}  // namespace

TForm* FormularioPedidos() {
    return Pedidos().Form();
}

bool BibliotecaCarregada() {
    return carregada;
}

void CarregaBiblioteca() {
    if (carregada) return;
    carregada = true;
    TOnFailure desfaz([] { EncerraBiblioteca(); });  // a failed load leaves nothing behind
    for (const char* nome : FormulariosGlobais) {
        const TClasseFormulario* classe = ProcuraFormulario(nome);
        if (classe == nullptr) continue;
        TForm* f = classe->Cria(Application);
        Globais().emplace_back(classe, f);
        if (classe->Publica) classe->Publica(f);
    }
    DataModule_Library = New<TDataModule_Library>(Application);
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
}

void SincronizaBanco(void* Handle) {
    CarregaBiblioteca();
    // the application's window handle
    if (Application->Handle() == 0) Application->SetHandle(reinterpret_cast<std::uintptr_t>(Application));
    // errors that reach the library's message handling are shown translated
    if (const TManipuladorErros* tratador = ProcuraManipuladorErros(); tratador != nullptr) {
        Application->OnException = *tratador;
        tratadorInstalado = true;
    }
    TDatabase* db = DataModule_Library->Database1;
    auto* sessao = static_cast<ora::Session*>(Handle);
    // the shared database takes the host's session, its open datasets closed first
    db->CloseDataSets();
    db->Close();
    db->SetHandle(sessao);
    // the connection rows the host left for this hand-over (read and deleted)
    const String linhas = DataModule_Library->LeParametrosSessao();
    // the host's parameters replace the stored ones
    db->SetHandle(nullptr);
    db->Params().SetText(linhas);
    db->SetHandle(sessao);
    // interface language: 1 unless LANGUAGE is a number
    const Integer idioma = StrToIntDef(Trim(db->Params().Values("LANGUAGE")), 1);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(idioma);
}

void AbreDigitacaoPedido(bool Modal) {
    CarregaBiblioteca();
    const TClasseFormulario& classe = ClasseFormulario("TF_DigitacaoPedido");
    TForm* form = classe.Cria(Application);
    Pedidos().Segue(form, &classe);
    if (!Modal) {
        form->Show();
        return;
    }
    // The form is freed when the call returns, whatever happens; the references go with it.
    TFinally libera([form] { Pedidos().Libera(form); });
    const double servidor = DataHoraServidor();
    const double local = Now();
    if (servidor - ToleranciaRelogio > local || local > servidor + ToleranciaRelogio) {
        MessageDlg("Data/hora do servidor é muito diferente do computador local.", mtWarning, mbOK, 0);
        return;
    }
    form->ShowModal();
}

void EncerraBiblioteca() {
    // A modeless order list still open goes first: nothing of the library outlives LibExit.
    Pedidos().LiberaTodas();
    // The handler belongs to the error form freed below.
    if (tratadorInstalado) {
        Application->OnException = nullptr;
        tratadorInstalado = false;
    }
    auto& globais = Globais();
    for (auto& [classe, form] : globais) {
        if (classe->Publica) classe->Publica(nullptr);
        if (form) form->Free();
    }
    globais.clear();
    if (DataModule_Library != nullptr) {
        FreeAndNil(DataModule_Library);
    }
    carregada = false;
}
