/*
 * Checks a typed user name and password by trying to open a separate database connection with
 * them. ConfirmaLogin shows the dialog modally; B_OKClick makes the attempt and leaves the outcome
 * in conectou, and closing the dialog drops the connection again. Only then does ConfirmaLogin
 * read conectou, let the caller's Aceita judge the user, and hand back the name. Queries about the
 * user, as in permiteClienteDevRomaneio, run on the shared database and not on the connection used
 * for the proof.
 */
#include "framework/U_Login_Confirmacao.h"

#include <memory>

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "rtl/Classes.h"
#include "ui/Dialogs.h"

TComponentRef<TF_Login_Confirmacao> F_Login_Confirmacao;

namespace {
// Removes every line of the parameter (case-insensitive name) from the list.
void RemoveParametro(TStrings* params, const String& nome) {
    // Goes backwards because Delete moves the later lines up: going forwards with matches at 1 and
    // 2, deleting 1 would put the second match at 1 and the loop would step over it.
    for (int i = params->Count() - 1; i >= 0; --i)
        if (SameText(params->Names(i), nome)) params->Delete(i);
}
}  // namespace

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent* AOwner) : TFilter(AOwner) {
    SetName("F_Login_Confirmacao");
    SetCaption("Login");

    Image1 = NewControl<TImage>(this, this, "Image1");
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Digite o nome do usuário e a senha"});
    Label2 = NewControl<TLabel>(this, this, "Label2", {.Caption = "Usuário"});
    Label3 = NewControl<TLabel>(this, this, "Label3", {.Caption = "Senha"});

    Usuario = NewControl<TEdit>(this, this, "Usuario", {.Caption = "", .TabOrder = 0});
    Usuario->SetCharCase(ecUpperCase);
    Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
    Usuario->OnKeyPress = [this](TObject* s, TKeyChar& k) { UsuarioKeyPress(s, k); };

    Senha = NewControl<TEdit>(this, this, "Senha", {.Caption = "", .TabOrder = 1});
    // The password is sent as the field holds it, so in lower case, while the user name goes in
    // upper case.
    Senha->SetCharCase(ecLowerCase);
    Senha->SetPasswordChar('*');
    Senha->OnKeyPress = [this](TObject* s, TKeyChar& k) { SenhaKeyPress(s, k); };

    Query1 = NewNamed<TQuery>(this, "Query1");
    Query1->SetDatabaseName(NomeBancoDados);
    Query1->SQL().Add("SELECT /*PRG #4760*/ * FROM DUAL");

    // It has a database name of its own, so that the attempt does not touch the shared connection.
    // LoginPrompt is off because the credentials come from Params; the library would otherwise ask
    // for them in its own box.
    Database_Login = NewNamed<TDatabase>(this, "Database_Login");
    Database_Login->SetDatabaseName("Database_Senha");
    Database_Login->LoginPrompt = false;
    Database_Login->SessionName = "Default";

    // The texts stand in the order Portuguese, Spanish, English, here and in the captions below.
    AdicionaTextos(siLang_Filter,
                   {{"IDS_0", "Senha e usuário não combinam !", "¡Usuario y contraseña no coinciden!",
                     "User name and password do not match!"}});
    AdicionaLegendas(siLang_Filter,
                     {{"F_Login_Confirmacao", "Login", "Login", "Login"},
                      {"Label1", "Digite o nome do usuário e a senha",
                       "Digite el nombre del usuario y la contraseña", "Type the user name and the password"},
                      {"Label2", "Usuário", "Usuario", "User"},
                      {"Label3", "Senha", "Contraseña", "Password"}});

    // Enter in Usuario is not special here: the dialog's own Enter handling is switched off.
    OnKeyPress = nullptr;
    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TF_Login_Confirmacao::FormShow(TObject*) {
    Query1->Open();
}

// Replaces whatever the field holds, each time the dialog is activated.
void TF_Login_Confirmacao::FormActivate(TObject*) {
    Usuario->SetText(UsuarioAtual());
}

// The connection serves the proof alone and ends with the dialog; conectou and current_user keep
// the result for the caller.
void TF_Login_Confirmacao::FormClose(TObject*, TCloseAction&) {
    Database_Login->Close();
}

void TF_Login_Confirmacao::UsuarioExit(TObject*) {
    Usuario->SetText(AnsiUpperCase(Usuario->Text()));
}

// The key is zeroed before the click so that Escape is not handled a second time further on.
void TF_Login_Confirmacao::UsuarioKeyPress(TObject*, TKeyChar& Key) {
    if (Key == U'\x1b') {
        Key = 0;
        B_Cancela->Click();
    }
}

void TF_Login_Confirmacao::SenhaKeyPress(TObject*, TKeyChar& Key) {
    if (Key == U'\r') {
        Key = 0;
        B_OK->Click();
    } else if (Key == U'\x1b') {
        Key = 0;
        B_Cancela->Click();
    }
}

// The parameters are changed only while the connection is closed. Assign brings in the shared
// database's own values, so the typed name and password must be set after it or they would be
// overwritten.
void TF_Login_Confirmacao::B_OKClick(TObject*) {
    try {
        Database_Login->Close();
        TDatabase* compartilhado = TDatabase::FindDatabase(NomeBancoDados);
        // The text is never shown: the catch below swallows it, and the user gets the same box as
        // for a wrong password.
        if (compartilhado == nullptr) throw Exception("Data_Base");
        TStrings* params = &Database_Login->Params();
        params->Assign(&compartilhado->Params());
        params->SetValues("SERVER NAME", compartilhado->Params().Values("SERVER NAME"));
        params->SetValues("USER NAME", Usuario->Text());
        params->SetValues("PASSWORD", Senha->Text());
        // Runs when the try block is left, whether Open succeeds or throws.
        TFinally esqueceSenha([params] { RemoveParametro(params, "PASSWORD"); });
        Database_Login->Open();
    } catch (...) {
        // Every failure of the attempt is answered below with the same box.
    }

    // As exceptions are swallowed above, the state of the connection is the one sign of success.
    // It must be read before Close, since FormClose disconnects.
    if (Database_Login->Connected()) {
        current_user = Usuario->Text();
        conectou = true;
        Close();
    } else {
        conectou = false;
        MessageDlg(TextoTraduzido(siLang_Filter, "IDS_0"), mtError, {mbOK}, 0);
        Senha->SetFocus();
    }
}

// Cleared before the inherited handler ends the dialog, so ConfirmaLogin sees a cancel as no
// login.
void TF_Login_Confirmacao::B_CancelaClick(TObject* Sender) {
    conectou = false;
    TFilter::B_CancelaClick(Sender);
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().Add("SELECT PERMITE_CLIENTE_DEV_ROMANEIO");
    q->SQL().Add("  FROM TORVA_RH.FUNCIONARIO");
    q->SQL().Add(" WHERE USERNAME = :USUARIO");
    // The dialog held in the global comes first; this object's own field serves only when none is
    // held.
    TF_Login_Confirmacao* dialogo = F_Login_Confirmacao != nullptr ? F_Login_Confirmacao.Get() : this;
    q->ParamByName("USUARIO")->SetAsString(dialogo->Usuario->Text());
    q->Open();
    // The order matters: the row is checked before its field, and the null before the number. No
    // row, NULL, 0 or 2 give false; 1 gives true.
    const bool permite = !q->IsEmpty() && !q->Fields()[0]->IsNull() && q->Fields()[0]->AsInteger() == 1;
    q->Close();
    return permite;
}

// The global is set before ShowModal so that code run from the dialog or from Aceita can find it.
// Aceita runs after the dialog has closed but before it is freed, so its fields can still be read
// while Database_Login is already disconnected. The returned name is taken from the field before
// login is destroyed.
std::optional<String> ConfirmaLogin(TComponent* AOwner,
                                    const std::function<bool(TF_Login_Confirmacao&)>& Aceita) {
    TOwned<TF_Login_Confirmacao> login(New<TF_Login_Confirmacao>(AOwner));
    F_Login_Confirmacao = login.get();
    login->ShowModal();
    if (!login->conectou) return std::nullopt;
    if (Aceita && !Aceita(*login)) return std::nullopt;
    return login->Usuario->Text();
}
