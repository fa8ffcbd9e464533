// The re-authentication and reason dialogs, and the keyboard rule of the single form.
#include "Fixture.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"

namespace {

// Drives the re-authentication and reason dialogs as a user would and checks what they leave
// behind for their callers. Tests register a script with ui.OnModal and then show the form; the
// script types, clicks and checks inside the modal run, and the remaining checks read the closed
// form. The forms live in the globals F_Login_Confirmacao and F_MotivoSintegra, so they must be
// freed and the globals cleared between tests, which the fixtures' TearDown does. ConfirmaLogin is
// the exception: it creates, shows and frees its dialog itself.
class LoginTest : public FormsTest {
  protected:
    // Shows the dialog as the callers do: created into its global, shown modally, then freed.
    void Mostra(const std::function<void(TF_Login_Confirmacao&)>& script) {
        F_Login_Confirmacao = New<TF_Login_Confirmacao>(nullptr);
        // The script has to be registered before ShowModal, which does not return until the dialog
        // has closed.
        ui.OnModal<TF_Login_Confirmacao>(script);
        F_Login_Confirmacao->ShowModal();
    }
    void TearDown() override {
        // The global is already null after the ConfirmaLogin test, so the check is needed here.
        if (F_Login_Confirmacao != nullptr) F_Login_Confirmacao->Free();
        F_Login_Confirmacao = nullptr;
    }
};

TEST_F(LoginTest, RightPasswordConnectsAndClosesWithThePasswordGone) {
    Mostra([&](TF_Login_Confirmacao& f) {
        EXPECT_EQ(f.Usuario->Text(), "ANA");  // the current database user
        ui.Type(f.Usuario, "bruno");
        ui.Type(f.Senha, "bruno2024\r");  // Enter in Senha is OK
    });
    EXPECT_TRUE(F_Login_Confirmacao->conectou);
    // The name typed as "bruno" is reported in upper case, and so are the connection's parameters
    // below.
    EXPECT_EQ(F_Login_Confirmacao->current_user, "BRUNO");
    EXPECT_TRUE(ui.Messages().empty());
    // the attempt's password is kept nowhere: not in the connection's parameters, and the
    // connection itself was closed with the form
    EXPECT_EQ(F_Login_Confirmacao->Database_Login->Params().IndexOfName("PASSWORD"), -1);
    EXPECT_EQ(F_Login_Confirmacao->Database_Login->Params().Values("USER NAME"), "BRUNO");
    EXPECT_EQ(F_Login_Confirmacao->Database_Login->Params().Values("SERVER NAME"), "TORVA_FORMS");
    EXPECT_FALSE(F_Login_Confirmacao->Database_Login->Connected());
    EXPECT_FALSE(F_Login_Confirmacao->permiteClienteDevRomaneio());  // BRUNO lacks the flag
}

TEST_F(LoginTest, WrongPasswordKeepsTheDialogOpenAndTheUserThenCancel) {
    F_Login_Confirmacao = New<TF_Login_Confirmacao>(nullptr);
    // Mostra is not used because current_user needs a value before the dialog is shown; finding
    // "ANTES" afterwards proves that a failed attempt followed by Cancel does not overwrite it.
    F_Login_Confirmacao->current_user = "ANTES";
    ui.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
        ui.Type(f.Usuario, "bruno");
        // The expected box is queued first, since the Enter typed on the next line is what raises
        // it.
        ui.ExpectMessage("Senha e usuário não combinam !");
        ui.Type(f.Senha, "ana2024\r");  // another user's password
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_EQ(ui.Messages().back().Kind, mtError);
        EXPECT_TRUE(f.Visible());
        EXPECT_FALSE(f.conectou);
        EXPECT_EQ(f.Usuario->Text(), "BRUNO");  // the typed user is kept
        EXPECT_EQ(f.ActiveControl(), f.Senha);
        EXPECT_EQ(f.Database_Login->Params().IndexOfName("PASSWORD"), -1);
        // an unknown user gets the same answer
        ui.Type(f.Usuario, "ninguem");
        ui.ExpectMessage("Senha e usuário não combinam !");
        ui.Type(f.Senha, "x\r");
        ui.Key(VK_ESCAPE);  // Esc in Senha cancels
    });
    F_Login_Confirmacao->ShowModal();
    EXPECT_FALSE(F_Login_Confirmacao->conectou);
    EXPECT_EQ(F_Login_Confirmacao->current_user, "ANTES");
    for (const String& e : ui.Errors()) ADD_FAILURE() << e;
}

TEST_F(LoginTest, CancelLeavesTheDialogUnauthenticated) {
    Mostra([&](TF_Login_Confirmacao& f) {
        // The password is typed without Enter, so only the Cancel click ends the dialog and no
        // login is attempted.
        ui.Type(f.Senha, "ana2024");
        ui.Click(f.B_Cancela);
    });
    EXPECT_FALSE(F_Login_Confirmacao->conectou);
    EXPECT_EQ(F_Login_Confirmacao->current_user, "");
    // ANA has the load-list flag; a user without an employee row has none
    EXPECT_TRUE(F_Login_Confirmacao->permiteClienteDevRomaneio());
    // The answer follows the text in Usuario, not current_user: current_user is empty above, yet
    // ANA's flag was found.
    F_Login_Confirmacao->Usuario->SetText("SEM_FUNCIONARIO");
    EXPECT_FALSE(F_Login_Confirmacao->permiteClienteDevRomaneio());
}

TEST_F(LoginTest, TextsFollowTheLanguage) {
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
    Mostra([&](TF_Login_Confirmacao& f) {
        EXPECT_EQ(f.Label3->Caption(), "Contraseña");
        EXPECT_EQ(f.B_Cancela->Caption(), "&Cancela");
        ui.ExpectMessage("¡Usuario y contraseña no coinciden!");
        ui.Type(f.Senha, "errada\r");
        ui.Click(f.B_Cancela);
    });
    F_MotivoSintegra = New<TF_MotivoSintegra>(nullptr);
    // This form already exists when the language changes, so its captions must be updated in
    // place; the login dialog above was created after the switch.
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
    EXPECT_EQ(F_MotivoSintegra->Caption(), "Reason for Releasing the Order");
    EXPECT_EQ(F_MotivoSintegra->SpeedButton1->Caption(), "&Cancel");
    EXPECT_EQ(F_MotivoSintegra->B_Sair->Caption(), "&Ok");
    ui.OnModal<TF_MotivoSintegra>([&](TF_MotivoSintegra& f) {
        ui.ExpectMessage("Enter a reason!");
        ui.Click(f.B_Sair);
        ui.Click(f.SpeedButton1);
    });
    F_MotivoSintegra->ShowModal();
    // The fixture's TearDown frees only the login dialog, so this one is freed by hand.
    F_MotivoSintegra->Free();
    F_MotivoSintegra = nullptr;
}

// The confirmation the forms ask for: the user it answers, what the caller's check sees, and the
// dialog gone with its global once it returns.
TEST_F(LoginTest, ConfirmaLoginAnswersTheAcceptedUserAndFreesTheDialog) {
    // One way for the dialog to end and the answer expected from ConfirmaLogin. In the last row
    // the password is right but the check answers false, so the result is nullopt, the same as for
    // Cancel.
    struct Caso {
        const char* Nome;
        bool Entra;  // the right password, else Cancel
        int Aceita;  // -1: no check; 0 or 1: the check's answer
        std::optional<String> Esperado;
    };
    const Caso casos[] = {
        {"cancelled", false, -1, std::nullopt},
        {"authenticated", true, -1, String("BRUNO")},
        {"accepted", true, 1, String("BRUNO")},
        {"refused by the check", true, 0, std::nullopt},
    };
    // This reference reads null once the component is destroyed, which lets the test prove the
    // dialog was freed without touching a dangling pointer.
    TComponentRef<TF_Login_Confirmacao> mostrado;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ui.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
            mostrado = &f;
            EXPECT_EQ(F_Login_Confirmacao.Get(), &f);
            if (!c.Entra) {
                ui.Click(f.B_Cancela);
                return;
            }
            ui.Type(f.Usuario, "bruno");
            ui.Type(f.Senha, "bruno2024\r");
        });
        String visto;
        // It stays empty when Aceita is -1, so ConfirmaLogin is also tried with no check to call.
        std::function<bool(TF_Login_Confirmacao&)> aceita;
        if (c.Aceita >= 0)
            aceita = [&](TF_Login_Confirmacao& f) {
                // The text is copied here because the dialog no longer exists when ConfirmaLogin
                // returns.
                visto = f.Usuario->Text();
                return c.Aceita == 1;
            };
        EXPECT_EQ(ConfirmaLogin(nullptr, aceita), c.Esperado);
        EXPECT_EQ(visto, c.Aceita >= 0 ? "BRUNO" : "");
        EXPECT_EQ(mostrado.Get(), nullptr);
        EXPECT_EQ(F_Login_Confirmacao.Get(), nullptr);
    }
    SemErros();
}

class MotivoTest : public FormsTest {
  protected:
    void TearDown() override {
        if (F_MotivoSintegra != nullptr) F_MotivoSintegra->Free();
        F_MotivoSintegra = nullptr;
    }
    void Mostra(const std::function<void(TF_MotivoSintegra&)>& script) {
        F_MotivoSintegra = New<TF_MotivoSintegra>(nullptr);
        ui.OnModal<TF_MotivoSintegra>(script);
        F_MotivoSintegra->ShowModal();
    }
};

TEST_F(MotivoTest, OkWithAnEmptyMemoIsRefusedAndCancelClosesWithoutOk) {
    Mostra([&](TF_MotivoSintegra& f) {
        EXPECT_EQ(f.Caption(), "Motivo para Liberação do Pedido");
        EXPECT_EQ(f.B_Sair->Caption(), "&Ok");
        ui.ExpectMessage("Informe um Motivo!");
        ui.Click(f.B_Sair);
        EXPECT_EQ(ui.Messages().back().Kind, mtWarning);
        EXPECT_TRUE(f.Visible());
        // The refused Ok must leave the flag unset, or the Cancel that follows would look like a
        // confirmation.
        EXPECT_FALSE(f.ok);
        ui.Click(f.SpeedButton1);
    });
    EXPECT_FALSE(F_MotivoSintegra->ok);
}

TEST_F(MotivoTest, AReasonOfBlanksCountsAndEscConfirms) {
    Mostra([&](TF_MotivoSintegra& f) {
        ui.Type(f.Memo1, "   ");
        ui.Key(VK_ESCAPE);  // Sair1 clicks "&Ok"
    });
    EXPECT_TRUE(F_MotivoSintegra->ok);
    // The three blanks come back untrimmed, and only a memo with no text at all is refused.
    EXPECT_EQ(F_MotivoSintegra->Memo1->Text(), "   ");
}

TEST_F(MotivoTest, EnterInTheMemoBreaksTheLineAndTheCloseBoxDoesNotConfirm) {
    Mostra([&](TF_MotivoSintegra& f) {
        ui.Type(f.Memo1, "cliente liberado");
        ui.Key(VK_RETURN);
        ui.Type(f.Memo1, "pelo gerente");
        EXPECT_EQ(f.ActiveControl(), f.Memo1);
        // Two lines with the focus unmoved show that Enter went into the text instead of clicking
        // a button.
        EXPECT_EQ(f.Memo1->Lines()->Count(), 2);
        ui.CloseBox(&f);
    });
    // The memo holds a full reason here, so a caller has to test ok and not the presence of text.
    EXPECT_FALSE(F_MotivoSintegra->ok);
    EXPECT_EQ(F_MotivoSintegra->Memo1->Lines()->Strings(1), "pelo gerente");
}

}  // namespace
