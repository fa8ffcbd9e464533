// TF_Login_Confirmacao: a second person's authorisation. The dialog asks for a user name and a
// password and proves them by opening a connection of its own (Database_Login) with the shared
// database's parameters and the typed credentials; the host's login check decides.
//
//   std::optional<String> usuario = ConfirmaLogin(this, [](TF_Login_Confirmacao& login) {
//       return login.permiteClienteDevRomaneio();
//   });  // the dialog is gone, and F_Login_Confirmacao cleared, once it returns
//
// The typed password serves that one connection attempt: it is removed from the connection's
// parameters right after the attempt and is never kept, logged or shown. Any failure (wrong
// password, unknown user, no connection) gives the same box "Senha e usuário não combinam !" and the
// dialog stays open for another try or Cancel.
#pragma once

#include <functional>
#include <optional>

#include "framework/C_Filter.h"
#include "ui/StdCtrls.h"

class TDatabase;
class TQuery;

class TF_Login_Confirmacao : public TFilter {
    TORVA_CLASS(TF_Login_Confirmacao, TFilter)
  public:
    explicit TF_Login_Confirmacao(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Usuario = nullptr;
    TEdit* Senha = nullptr;
    TQuery* Query1 = nullptr;
    TDatabase* Database_Login = nullptr;

    bool conectou = false;  // true after a successful authentication
    String current_user;    // the user who authenticated
    int codigo_user = 0;

    // Whether the typed user may add a defaulting customer to a load list:
    // TORVA_RH.FUNCIONARIO.PERMITE_CLIENTE_DEV_ROMANEIO = 1 for USERNAME = the text of Usuario of the
    // dialog held in F_Login_Confirmacao; false without such a row.
    bool permiteClienteDevRomaneio();

    virtual void FormShow(TObject* Sender);
    virtual void FormActivate(TObject* Sender);
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void UsuarioExit(TObject* Sender);
    virtual void UsuarioKeyPress(TObject* Sender, TKeyChar& Key);
    virtual void SenhaKeyPress(TObject* Sender, TKeyChar& Key);
    void B_OKClick(TObject* Sender) override;
    void B_CancelaClick(TObject* Sender) override;
};

extern TComponentRef<TF_Login_Confirmacao> F_Login_Confirmacao;  // cleared when the dialog goes

// A second person's confirmation, as every form that asks for one does it: the dialog, owned by
// AOwner and held in F_Login_Confirmacao, shown modally; the user who authenticated when Aceita (if
// given) accepts the dialog as it stands after the login (the typed user still in it), else nullopt
// (cancelled, or refused by Aceita, which tells the user why). The dialog is freed before this
// returns, also when it fails.
std::optional<String> ConfirmaLogin(TComponent* AOwner,
                                    const std::function<bool(TF_Login_Confirmacao&)>& Aceita = {});
