// Load, DBSync, the order list entry and LibExit, in process.
#include "host/Biblioteca.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "db/DBTables.h"
#include "framework/C_EntryGrid5.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "host/Biblioteca.h"
#include "lang/siLang.h"
#include "rtl/Classes.h"
#include "tests/support/db/HostDatabase.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"

namespace {

// The user: closes every modal form with OK and answers every message box with its first button,
// recording both.
class Usuario : public TInteraction {
  public:
    // The class names of the forms shown modally, in the order shown. A test that opens several
    // clears this list and the one below between them.
    std::vector<String> modais;
    std::vector<TMessageBoxRecord> caixas;
    // The result is set before the form closes, so the modal call ends with mrOk and waits for
    // nobody.
    void RunModal(TCustomForm& form) override {
        modais.push_back(form.ClassName());
        form.SetModalResult(mrOk);
        form.Close();
    }
    TModalResult AskMessageBox(const TMessageBoxRecord& box) override {
        caixas.push_back(box);
        return box.Buttons.empty() ? mrOk : box.Buttons.front();
    }
    bool ExecuteDialog(TCommonDialog&) override { return false; }
    bool InputQuery(const String&, const String&, String&) override { return false; }
};

// A stand-in for the order list form of the later subsystem, counting its instances. Like the real
// one it is a browse form whose OnDestroy handler is a member of the derived form and reads the
// derived form's own fields: each run is recorded in `destruidos`.
int pedidosVivos = 0;
// Numbers the forms and does not go down when one is freed, so each text in `destruidos` names one
// instance. A test that compares these numbers sets it back to 0 first.
int pedidosCriados = 0;
std::vector<String> destruidos;
// Filled by the setter registered below; the tests expect it to be null as soon as the form it
// points at is freed, whoever frees it.
TComponentRef<TForm> F_DigitacaoPedido;  // the order list unit's global reference

class TF_DigitacaoPedido : public TF_EntryGrid5 {
    TORVA_CLASS(TF_DigitacaoPedido, TF_EntryGrid5)
  public:
    // The number is raised before it is used, so the first form after a reset is "pedido 1".
    explicit TF_DigitacaoPedido(TComponent* AOwner)
        : TF_EntryGrid5(AOwner), marca_("pedido " + std::to_string(++pedidosCriados)) {
        // Raised here and lowered in the destructor, so a count of zero means that each form
        // created has also been freed.
        ++pedidosVivos;
    }
    ~TF_DigitacaoPedido() override { --pedidosVivos; }
    void FormShow(TObject*) override {}  // lists nothing: no query to open
    void FormDestroy(TObject* Sender) override {
        // Both parts of the text depend on the derived form. If OnDestroy ran from a base class
        // destructor, this override would no longer be reached and marca_ would already be gone.
        destruidos.push_back(ClassName() + " " + marca_);
        // The base handler still has to run; the override adds to it and does not replace it.
        TF_EntryGrid5::FormDestroy(Sender);
    }

  private:
    String marca_;
};

// Registers the name, a function that creates the form for a given owner and a function that
// stores the global reference. The library can thus open the form without knowing its class.
void RegistraListaPedidos() {
    RegistraFormulario({"TF_DigitacaoPedido",
                        [](TComponent* Owner) -> TForm* { return New<TF_DigitacaoPedido>(Owner); },
                        [](TForm* f) { F_DigitacaoPedido = f; }});
}

class Biblioteca : public testdb::HostDatabaseTest {
  protected:
    Biblioteca() {
        anterior_ = Application->SetInteraction(&usuario_);
        // Registered anew for every test, because one of them replaces this entry with an empty
        // one.
        RegistraListaPedidos();
    }
    ~Biblioteca() override {
        // Ends the library whatever the test did, so the next one does not start with it loaded.
        // Many tests have already ended it themselves, so a second call has to do no harm.
        EncerraBiblioteca();
        // usuario_ is a member and is destroyed after this body, so Application must stop pointing
        // at it here.
        Application->SetInteraction(anterior_);
    }
    // Adds one row such as the host leaves for DBSync: the name, the text value and a number that
    // gives its place in the order.
    void Entrega(const String& nome, const String& valor, int ordem) {
        Exec("INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
             {{"N", nome}, {"C", valor}, {"O", ordem}});
    }
    // The condition is pasted into the statement as it is, so it must be complete SQL.
    Int64 Linhas(std::string_view where) {
        return Value("SELECT COUNT(*) FROM TORVA.TORVA_SESSION WHERE " + String(where)).AsInt64();
    }
    // This and the next helper go through DataModule_Library without testing it, so they may be
    // used only while the library is loaded.
    int Idioma() { return DataModule_Library->siLangDispatcher_Main->ActiveLanguage(); }
    TStrings* Parametros() { return &DataModule_Library->Database1->Params(); }

    Usuario usuario_;
    TInteraction* anterior_ = nullptr;
};

TEST_F(Biblioteca, LoadCreatesTheDataModuleAndLibExitFreesIt) {
    CarregaBiblioteca();
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(DataModule_Library->Database1->DatabaseName(), "Data_Base");
    // Loading opens no connection: that waits for DBSync or for an explicit Open.
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
    EncerraBiblioteca();  // without DBSync
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(BibliotecaCarregada());
}

TEST_F(Biblioteca, DBSyncConsumesTheHandOverRows) {
    Entrega("*BDE*SERVER NAME", "TORVA", 1);
    Entrega("*BDE*USER NAME", "ANA", 2);
    Entrega("*BDE*PASSWORD", "segredo", 3);
    // Inserted with 6 ahead of 5, to show that the number decides the order: "primeiro" has to
    // come out first.
    Entrega("*BDE*DUP", "segundo", 6);
    Entrega("*BDE*DUP", "primeiro", 5);
    // The mark is removed wherever it stands in the name, not only at the front, so this row
    // becomes "AB=v".
    Entrega("*BDE*A*BDE*B", "v", 7);
    Entrega("*BDE*LANGUAGE", "2", 8);
    Entrega("*BDE*DEFAULT COMPANY", "2", 9);
    // A name without the mark is not part of the hand-over, so the row must be neither read nor
    // deleted.
    Entrega("OUTRA", "fica", 10);

    SincronizaBanco(&session());
    EXPECT_EQ(
        Parametros()->Text(),
        "SERVER NAME=TORVA\r\nUSER NAME=ANA\r\nPASSWORD=segredo\r\nDUP=primeiro\r\nDUP=segundo\r\nAB=v\r\n"
        "LANGUAGE=2\r\nDEFAULT COMPANY=2\r\n");
    // Looking a name up gives its first line, so of two rows with the same name the one with the
    // lower number wins.
    EXPECT_EQ(Parametros()->Values("DUP"), "primeiro");
    // The rows are deleted once read, the password row among them.
    EXPECT_EQ(Linhas("NAME LIKE '*BDE*%'"), 0);
    EXPECT_EQ(Linhas("NAME = 'OUTRA'"), 1);
    EXPECT_EQ(Idioma(), 2);
    // every query of the library now runs on the host's connection
    EXPECT_TRUE(DataModule_Library->Database1->Connected());
    EXPECT_EQ(UsuarioAtual(), "ANA");
    // attaching is not connecting: the after-connect handler did not run, the company is the host's
    EXPECT_EQ(EmpresaAtual().AsInteger(), 1);
    // Set through the data module and read back on the host's session: both use one connection, so
    // the host sees the change as well.
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(Value("SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL").AsInteger(), 2);

    // A second DBSync finds no rows: the list becomes empty and the language Portuguese.
    SincronizaBanco(&session());
    EXPECT_EQ(Parametros()->Count(), 0);
    EXPECT_EQ(Idioma(), 1);
}

TEST_F(Biblioteca, LanguageDefaultsToPortuguese) {
    struct {
        const char* valor;  // nullptr: no LANGUAGE row
        int idioma;
    } casos[] = {{nullptr, 1}, {"", 1}, {"inglês", 1}, {"3", 3}, {"2", 2}};
    // Each sync deletes the row it read, so the next case starts without one. An empty value and a
    // text that is no number fall back to 1 and raise nothing.
    for (const auto& c : casos) {
        if (c.valor != nullptr) Entrega("*BDE*LANGUAGE", c.valor, 1);
        SincronizaBanco(&session());
        EXPECT_EQ(Idioma(), c.idioma) << (c.valor ? c.valor : "(none)");
    }
}

TEST_F(Biblioteca, HandOverErrorsReachTheHost) {
    host().Admin()->Execute("DROP TABLE TORVA.TORVA_SESSION");  // no user of the host may
    // The failed read must reach the caller as a database error and not pass for a hand-over
    // without rows, which would quietly empty the parameters.
    EXPECT_THROW(SincronizaBanco(&session()), EDatabaseError);
}

struct CasoRelogio {
    double diferenca;  // server minus local, in days
    bool abre;
};

TEST_F(Biblioteca, ModalListChecksTheServerClock) {
    SincronizaBanco(&session());
    // The limit is 0.125 of a day, three hours, with the limit itself allowed in both directions.
    // The first refused value, 0.126, lies about a minute and a half beyond it.
    const CasoRelogio casos[] = {{0, true},      {0.125, true},   {-0.125, true},
                                 {0.126, false}, {-0.126, false}, {0.5, false}};
    for (const auto& c : casos) {
        usuario_.modais.clear();
        usuario_.caixas.clear();
        // Only the server's clock is moved; the cases hold because the local one stands at
        // FixedNow.
        const TDateTime servidor = testdb::FixedNow() + c.diferenca;
        // The time is captured by value, since the session goes on using the function after this
        // turn's variable is gone.
        session().SetClock([servidor] { return servidor; });
        AbreDigitacaoPedido(true);
        if (c.abre) {
            EXPECT_EQ(usuario_.modais, std::vector<String>{"TF_DigitacaoPedido"}) << c.diferenca;
            EXPECT_TRUE(usuario_.caixas.empty()) << c.diferenca;
        } else {
            EXPECT_TRUE(usuario_.modais.empty()) << c.diferenca;
            // Stops here if there is no box, because the next lines read the first one.
            ASSERT_EQ(usuario_.caixas.size(), 1u) << c.diferenca;
            EXPECT_EQ(usuario_.caixas[0].Text,
                      "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(usuario_.caixas[0].Kind, mtWarning);
        }
        // freed in both cases, and nothing points at it any more
        EXPECT_EQ(pedidosVivos, 0);
        EXPECT_EQ(F_DigitacaoPedido, nullptr);
        EXPECT_EQ(FormularioPedidos(), nullptr);
    }
}

TEST_F(Biblioteca, ModelessListSkipsTheClockAndLibExitFreesIt) {
    CarregaBiblioteca();  // no DBSync: a clock check would need the database
    // The call returns while the form is still open, so unlike a modal list it is not freed by the
    // call that created it.
    AbreDigitacaoPedido(false);
    EXPECT_EQ(pedidosVivos, 1);
    ASSERT_NE(F_DigitacaoPedido, nullptr);
    EXPECT_TRUE(F_DigitacaoPedido->Visible());
    EXPECT_TRUE(usuario_.caixas.empty());
    EXPECT_TRUE(usuario_.modais.empty());

    EncerraBiblioteca();
    EXPECT_EQ(pedidosVivos, 0);
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
}

TEST_F(Biblioteca, ModelessListFreedByItsUserClearsTheReference) {
    CarregaBiblioteca();
    AbreDigitacaoPedido(false);
    // Freed directly and not through the library. Both references have to become null, or
    // EncerraBiblioteca would free the form a second time.
    F_DigitacaoPedido->Free();
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
    EXPECT_EQ(FormularioPedidos(), nullptr);
    EncerraBiblioteca();
    EXPECT_EQ(pedidosVivos, 0);
}

// Every way the library frees an order list runs the list's OnDestroy once, on the whole form: the
// modal call's holder, the user closing a modeless list (released), LibExit.
TEST_F(Biblioteca, OrderListsFreedByTheLibraryRunTheirOnDestroyOnceWhole) {
    SincronizaBanco(&session());
    session().SetClock([] { return testdb::FixedNow(); });
    // Both globals keep what earlier tests left in them, and the texts expected below need an
    // empty list and numbering from 1.
    destruidos.clear();
    pedidosCriados = 0;

    AbreDigitacaoPedido(true);  // the holder frees it when the call returns
    EXPECT_EQ(destruidos, std::vector<String>{"TF_DigitacaoPedido pedido 1"});

    // Lists 2 and 3. The global reference ends on the later one, so the list closed below is
    // number 3 and number 2 stays open.
    AbreDigitacaoPedido(false);
    AbreDigitacaoPedido(false);
    TForm* fechada = F_DigitacaoPedido;
    // Closes the form from within one of its own events, as a user would. With caFree the form is
    // released and not destroyed on the spot, so the running code can finish; it must be gone once
    // Dispatch returns.
    Application->Dispatch(fechada, [fechada] {
        fechada->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        fechada->Close();
    });
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
    EXPECT_EQ(destruidos.back(), "TF_DigitacaoPedido pedido 3");

    EncerraBiblioteca();  // the list still open
    // Number 2 comes last because it was the one still open when the library ended.
    EXPECT_EQ(destruidos, (std::vector<String>{"TF_DigitacaoPedido pedido 1", "TF_DigitacaoPedido pedido 3",
                                               "TF_DigitacaoPedido pedido 2"}));
    EXPECT_EQ(pedidosVivos, 0);
}

TEST_F(Biblioteca, EveryModelessListStillOpenIsFreedByLibExit) {
    CarregaBiblioteca();
    AbreDigitacaoPedido(false);
    TForm* primeira = F_DigitacaoPedido;
    // Each call creates another form and moves the reference to it. The first list can then no
    // longer be found through the reference, so the library needs a record of its own to free it
    // at the end.
    AbreDigitacaoPedido(false);
    TForm* segunda = F_DigitacaoPedido;
    EXPECT_EQ(pedidosVivos, 2);
    EXPECT_NE(primeira, segunda);

    // The first one closed by its user leaves the reference on the second.
    primeira->Free();
    EXPECT_EQ(F_DigitacaoPedido, segunda);
    // With the first list gone and the second still open, this one brings the count back to 2.
    AbreDigitacaoPedido(false);
    EXPECT_EQ(pedidosVivos, 2);

    // Nothing of the library outlives LibExit, however many lists the host opened.
    EncerraBiblioteca();
    EXPECT_EQ(pedidosVivos, 0);
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
    EXPECT_EQ(FormularioPedidos(), nullptr);
}

TEST_F(Biblioteca, OrderListThatIsNotBuiltFailsNamingIt) {
    // Replaces the fixture's entry with a name that has no functions behind it, as if the form's
    // unit had not been built.
    RegistraFormulario({"TF_DigitacaoPedido", {}, {}});
    try {
        AbreDigitacaoPedido(false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The error has to name the form class, so that the reader knows which one is missing.
        EXPECT_NE(e.Message.find("TF_DigitacaoPedido"), String::npos);
    }
}

TEST_F(Biblioteca, GridTranslationFileBesideTheHostExecutable) {
    const String pasta = DiretorioTemporario() + "host_traducao/";
    ForceDirectories(pasta);
    WriteFileBytes(pasta + "traducaodevexpress.ini",
                   "[PTB]\r\nscxGridNoDataInfoText=<Sem dados>\r\n[ESP]\r\n");
    // The library looks for the translation in the folder of this path. No executable is created
    // there: only the name matters.
    SetHostExeName(pasta + "torva-host");
    CarregaBiblioteca();
    EXPECT_TRUE(DataModule_Library->cxLocalizer->Active());
    // With language 1 the text comes from the [PTB] section of the file written above.
    EXPECT_EQ(DataModule_Library->cxLocalizer->Language(), 1);
    EXPECT_EQ(DataModule_Library->cxLocalizer->Translate("scxGridNoDataInfoText", "<No data to display>"),
              "<Sem dados>");
    EncerraBiblioteca();

    // For the library a missing translation file is an ordinary case: it loads and leaves the
    // localizer inactive. Loading the file directly, as further down, raises an error instead.
    DeleteFile(pasta + "traducaodevexpress.ini");
    CarregaBiblioteca();
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
    EncerraBiblioteca();

    TOwned<TcxLocalizer> localizer = NewOwned<TcxLocalizer>(nullptr);
    EXPECT_THROW(localizer->LoadFromFile(pasta + "traducaodevexpress.ini"), EInOutError);
    // The name is global, so it is cleared to keep later tests from looking in this folder.
    SetHostExeName("");
}

// Stand-ins for the global forms of the lookup and error units: their creation and freeing order.
// Their OnDestroy is a member of the derived form, reading its own fields.
std::vector<String> eventos;

class TFormGlobal : public TF_EntryGrid5 {
    TORVA_CLASS(TFormGlobal, TF_EntryGrid5)
  public:
    TFormGlobal(TComponent* AOwner, String nome) : TF_EntryGrid5(AOwner), nome_(std::move(nome)) {
        // nome_ is read here and not the parameter, whose text has already been moved away.
        eventos.push_back("cria " + nome_);
    }
    ~TFormGlobal() override { eventos.push_back("libera " + nome_); }
    void FormDestroy(TObject* Sender) override {
        // ClassName() and nome_ give the right text only while the derived part still exists, so
        // this entry also shows when the handler ran.
        eventos.push_back(ClassName() + " OnDestroy " + nome_);
        TF_EntryGrid5::FormDestroy(Sender);
    }

  private:
    String nome_;
};

TEST_F(Biblioteca, GlobalFormsAreCreatedAtLoadAndFreedByLibExitInOrder) {
    std::map<String, TForm*> globais;
    for (const char* nome : FormulariosGlobais) {
        const String n = nome;
        // The name is copied into both functions because they run after this turn of the loop has
        // ended. The map is held by reference, so the registrations must not be used once the test
        // has returned.
        RegistraFormulario({n, [n](TComponent* Owner) -> TForm* { return New<TFormGlobal>(Owner, n); },
                            [n, &globais](TForm* f) {
                                globais[n] = f;
                                // Only the clearing is recorded, so that the list expected after
                                // loading holds nothing but the creations.
                                if (f == nullptr) eventos.push_back("limpa " + n);
                            }});
    }
    bool traduziu = false;
    RegistraManipuladorErros([&traduziu](TObject*, Exception&) { traduziu = true; });
    eventos.clear();

    CarregaBiblioteca();
    EXPECT_EQ(eventos,
              (std::vector<String>{"cria TF_PesquisaGlobal", "cria TF_PesquisaGlobal2",
                                   "cria TF_PesquisaGlobal5", "cria TF_PesquisaGlobalXE", "cria TF_Erro"}));
    ASSERT_NE(globais["TF_Erro"], nullptr);
    // The forms belong to Application and not to the data module, so LibExit has to free them
    // separately.
    EXPECT_EQ(globais["TF_Erro"]->Owner(), Application);
    EXPECT_FALSE(globais["TF_Erro"]->Visible());

    // DBSync installs the error form's translation as the application's exception handler
    SincronizaBanco(&session());
    // ASSERT, because calling an empty handler two lines further down would itself fail.
    ASSERT_TRUE(static_cast<bool>(Application->OnException));
    Exception e("x");
    Application->OnException(nullptr, e);
    EXPECT_TRUE(traduziu);

    eventos.clear();
    EncerraBiblioteca();
    // each one's OnDestroy runs once, while the whole form exists
    std::vector<String> esperados;
    // For each form the reference is cleared first, so nothing can reach a form that is going
    // away; then comes OnDestroy and last the destructor. One form is finished before the next
    // begins.
    for (const char* nome : FormulariosGlobais)
        for (const char* passo : {"limpa ", "TFormGlobal OnDestroy ", "libera "})
            esperados.push_back(passo + String(nome));
    EXPECT_EQ(eventos, esperados);
    EXPECT_FALSE(static_cast<bool>(Application->OnException));  // the error form's handler went with it

    // The registrations outlive the test, and their functions refer to its local variables, so
    // they are replaced with empty ones.
    for (const char* nome : FormulariosGlobais) RegistraFormulario({nome, {}, {}});
    RegistraManipuladorErros({});
}

// A connection of the module's own: the after-connect handler enables the role, sets the NLS
// parameters and the default company.
class ConexaoPropria : public Biblioteca {
  protected:
    ConexaoPropria() {
        // Makes the test database known under a server name, so that Open creates a connection of
        // its own and does not share the host's.
        TDatabase::RegisterServer("TORVA_TESTE", host().dbPtr());
        CarregaBiblioteca();
    }
    ~ConexaoPropria() override {
        // The library ends before the server name is withdrawn, while its connection can still be
        // closed in the normal way.
        EncerraBiblioteca();
        TDatabase::UnregisterServer("TORVA_TESTE");
    }
    // Replaces the parameters and connects. An empty company leaves the line out altogether, which
    // is the case of no default company.
    void Conecta(const String& empresa) {
        TStrings& p = DataModule_Library->Database1->Params();
        p.Clear();
        p.Add("SERVER NAME=TORVA_TESTE");
        p.Add("USER NAME=BRUNO");
        p.Add("PASSWORD=bruno2024");
        if (!empresa.empty()) p.Add("DEFAULT COMPANY=" + empresa);
        // The after-connect handler runs inside Open, so an error it raises comes out of this
        // call.
        DataModule_Library->Database1->Open();
    }
};

TEST_F(ConexaoPropria, AfterConnectSetsTheDefaultCompany) {
    struct {
        const char* empresa;
        int esperada;
    } casos[] = {{"2", 2}, {"", 1}, {"abc", 1}};
    // A missing company and one that is no number both leave company 1 in place.
    for (const auto& c : casos) {
        // Has to come before Open, since the after-connect handler uses the password to enable the
        // role.
        DataModule_Library->DefineSenhaPapel(host().RolePassword());
        Conecta(c.empresa);
        ASSERT_TRUE(DataModule_Library->Database1->Connected());
        // The opposite of the state after DBSync, where the library works on the connection of the
        // host.
        EXPECT_FALSE(DataModule_Library->Database1->IsHandleShared());
        EXPECT_EQ(UsuarioAtual(), "BRUNO");
        EXPECT_EQ(EmpresaAtual().AsInteger(), c.esperada) << c.empresa;
        DataModule_Library->Database1->Close();
    }
}

// The role opens the host's tables to the module's own connection; a wrong password opens nothing
// and is never shown.
TEST_F(ConexaoPropria, TheRoleOpensTheOrderTablesToItsOwnConnection) {
    DataModule_Library->DefineSenhaPapel(host().RolePassword());
    Conecta("1");
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO");
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsString(), "7");
    q->Close();
    DataModule_Library->Database1->Close();

    // Has the required 29 uppercase letters and digits, so it passes the check of its form and is
    // refused only by the database, with the error expected below.
    DataModule_Library->DefineSenhaPapel("ERRADA2024ERRADA2024ERRADA202");
    try {
        Conecta("1");
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("ORA-01979"), String::npos) << e.Message;
        EXPECT_EQ(e.Message.find("ERRADA2024ERRADA2024ERRADA202"), String::npos) << e.Message;
    }
    DataModule_Library->Database1->Close();
}

TEST_F(ConexaoPropria, RolePasswordMissingOrMalformedStopsBeforeAnyStatement) {
    // Four ways to break the rule: nothing at all, punctuation with lower-case letters, blanks,
    // and too few characters.
    for (const char* senha : {"", "abc; DROP", "SENHA COM ESPACO", "ABC12"}) {
        DataModule_Library->DefineSenhaPapel(senha);
        try {
            Conecta("2");
            ADD_FAILURE() << "connected with role password '" << senha << "'";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("TORVA_USER"), String::npos) << e.Message;
            EXPECT_NE(e.Message.find("29 letras maiúsculas e dígitos"), String::npos) << e.Message;
            // Searching for an empty text succeeds at position 0, so for the empty password this
            // check would fail without anything having been shown.
            if (*senha != '\0') {
                EXPECT_EQ(e.Message.find(senha), String::npos) << "the password is shown";
            }
        }
        // Closes whatever the failed Open left behind, so the next password starts from a closed
        // database.
        DataModule_Library->Database1->Close();
    }
}

TEST_F(Biblioteca, StoredSettingsComeFromTheUsersConfigurationFile) {
    // The process number in the name keeps two runs at the same time from using each other's file.
    const String arquivo =
        DiretorioTemporario() + "torva_vendas_teste_" + std::to_string(::getpid()) + ".ini";
    WriteFileBytes(arquivo,
                   "[Database1]\r\nSERVER NAME=ORCL\r\nUSER NAME=TORVA\r\nDEFAULT COMPANY=1\r\n"
                   "[TORVA_USER]\r\nPassword=ABC\r\n");
    // Set before the library is loaded, because the stored settings are taken over at that point;
    // the final 1 replaces a value already there.
    setenv("TORVA_VENDAS_CONFIG", arquivo.c_str(), 1);
    EXPECT_EQ(ArquivoConfiguracaoModulo(), arquivo);
    CarregaBiblioteca();
    // The [Database1] lines are in the parameters right after loading, with neither DBSync nor a
    // connection.
    EXPECT_EQ(Parametros()->Values("SERVER NAME"), "ORCL");
    EXPECT_EQ(Parametros()->Values("DEFAULT COMPANY"), "1");
    EncerraBiblioteca();
    // The environment belongs to the whole process, so without this later tests would look for a
    // file that is gone.
    unsetenv("TORVA_VENDAS_CONFIG");
    DeleteFile(arquivo);
}

}  // namespace

namespace {

TEST_F(Biblioteca, ARolePasswordOthersCanReadIsNotUsed) {
    const String arquivo =
        DiretorioTemporario() + "torva_vendas_aberto_" + std::to_string(::getpid()) + ".ini";
    const String senha = host().RolePassword();
    WriteFileBytes(arquivo, "[TORVA_USER]\r\nPassword=" + senha + "\r\n");
    setenv("TORVA_VENDAS_CONFIG", arquivo.c_str(), 1);
    TDatabase::RegisterServer("TORVA_TESTE", host().dbPtr());
    // Connects without calling DefineSenhaPapel, so the role password can come only from the
    // settings file.
    auto conecta = [] {
        TStrings& p = DataModule_Library->Database1->Params();
        p.Clear();
        p.Add("SERVER NAME=TORVA_TESTE");
        p.Add("USER NAME=BRUNO");
        p.Add("PASSWORD=bruno2024");
        DataModule_Library->Database1->Open();
    };
    // Each mode lets someone besides the owner read the file: 0644 the group and others, 0640 the
    // group only, 0604 the others only.
    for (mode_t modo : {0644, 0640, 0604}) {
        ::chmod(arquivo.c_str(), modo);
        // Loaded afresh for each mode, so that the file is examined with its new permissions.
        CarregaBiblioteca();
        try {
            conecta();
            ADD_FAILURE() << "connected with a settings file of mode " << std::oct << modo;
        } catch (const Exception& e) {
            // The message has to give the command that puts the permissions right, with the full
            // path of the file.
            EXPECT_NE(e.Message.find("chmod 600 " + arquivo), String::npos) << e.Message;
            EXPECT_EQ(e.Message.find(senha), String::npos) << "the password is shown";
        }
        DataModule_Library->Database1->Close();
        EncerraBiblioteca();
    }
    ::chmod(arquivo.c_str(), 0600);
    // The same file with the same password works once only its owner can read it, which shows that
    // the refusals above came from the mode alone.
    CarregaBiblioteca();
    conecta();
    EXPECT_TRUE(DataModule_Library->Database1->Connected());
    DataModule_Library->Database1->Close();
    EncerraBiblioteca();
    TDatabase::UnregisterServer("TORVA_TESTE");
    unsetenv("TORVA_VENDAS_CONFIG");
    DeleteFile(arquivo);
}

}  // namespace
