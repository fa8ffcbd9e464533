// The error form as the application's exception handler on the stand-in: translations by the
// server, a failing translation, the accounting-integration path with and without recorded rows.
#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_Erro.h"
#include "lang/siLang.h"
#include "report/Spooler.h"
#include "rtl/Clipbrd.h"
#include "ui/DBGrids.h"

namespace {

class Erro : public FormsTest {
  protected:
    Erro() {
        F_Erro = New<TF_Erro>(Application);
        const TManipuladorErros* m = ProcuraManipuladorErros();
        EXPECT_NE(m, nullptr);
        if (m != nullptr) Application->OnException = *m;
        botao_ = New<TForm>(nullptr);
    }
    ~Erro() override {
        Application->OnException = nullptr;
        if (F_Erro != nullptr) F_Erro->Free();
        FreeAndNil(botao_);
    }
    // An error leaving a user action.
    void Falha(const String& mensagem) {
        ui.Act(botao_, [&] { throw EDatabaseError(mensagem); });
    }
    // The next error box: its text, then OK.
    void EsperaCaixa(const String& texto) {
        ui.OnModal("F_Erro", [this, texto](TCustomForm&) {
            EXPECT_EQ(F_Erro->Memo1->Lines()->Text(), texto + "\r\n");
            ui.Click(F_Erro->SpeedButton1);
        });
    }
    void Registra(const char* chave, const char* descricao) {
        Exec(
            "BEGIN TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, :1, 'NF', "
            "'123', :2); "
            "END;",
            {{"1", String(chave)}, {"2", String(descricao)}});
    }
    TForm* botao_ = nullptr;
};

TEST_F(Erro, TheServerTranslatesTheMessageAndTheTechnicalTextCanBeCopied) {
    const String tecnica = "ORA-00001: unique constraint (TORVA_VEN.PK_PEDIDO) violated";
    ui.OnModal("F_Erro", [&](TCustomForm&) {
        EXPECT_EQ(F_Erro->Memo1->Lines()->Text(),
                  "Registro duplicado: já existe um registro com esta chave.\r\n");
        ui.ClickMenu(F_Erro->Copiarinformaestcnicas1);
        ui.Keys("Enter");  // Fechar1
    });
    Falha(tecnica);
    EXPECT_EQ(F_Erro->MensagemTecnica(), tecnica);
    EXPECT_EQ(
        Clipboard()->AsText(),
        "****** Mensagem Exibida ******\r\nRegistro duplicado: já existe um registro com esta chave.\r\n\r\n\r\n****** Mensagem Técnica ******\r\n" +
            tecnica);

    // a message the package does not know comes back as the package returns it; a silent abort shows
    // nothing
    EsperaCaixa("Falha qualquer");
    Falha("Falha qualquer");
    ui.Act(botao_, [] { Abort(); });
    EXPECT_EQ(ui.Messages().size(), 0u);
}

TEST_F(Erro, AFailingTranslationShowsTheErrorBeingHandled) {
    host().db().RegisterFunction("TORVA.PKG_ERRO.MENSAGEM_ERRO",
                                 [](ora::Session&, std::span<const Variant>) -> Variant {
                                     ora::RaiseOra(20999, "tradutor fora do ar");
                                 },
                                 ora::DataKind::Text,
                                 {{"P_MENSAGEM", ora::BindDir::In, ora::DataKind::Text, std::nullopt}});
    EsperaCaixa("ORA-01400: cannot insert NULL");
    Falha("ORA-01400: cannot insert NULL");
}

TEST_F(Erro, AnAccountingErrorListsTheRecordedRowsAndClearsThem) {
    Registra("CH-1", "Conta contábil não encontrada");
    Registra("CH-2", "Centro de custo inativo");
    std::vector<std::vector<String>> impressos;
    SetPrintSpoolerCommand({"lp"});
    TCommandRunner anterior = SetPrintRunner([&](const std::vector<String>& argv) {
        impressos.push_back(argv);
        return 0;
    });
    ui.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](TCustomForm& f) {
        auto& lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        EXPECT_EQ(lista.Q_Inconsistencia->RecordCount(), 2);
        EXPECT_EQ(lista.DBGrid1->Columns()[5]->Title().Caption, "Descrição");
        ui.OnDialog([](TCommonDialog&) { return true; });
        ui.Click(lista.B_Imprime);
        const std::vector<String> textos = lista.Relatorio->PageModel().Texts(0);
        EXPECT_NE(std::find(textos.begin(), textos.end(), "Relação Inconsistências Contabilização"),
                  textos.end());
        EXPECT_NE(std::find(textos.begin(), textos.end(), "15/03/2024 a 15/03/2024"), textos.end());
        EXPECT_NE(std::find(textos.begin(), textos.end(), "Centro de custo inativo"), textos.end());
        ui.Click(lista.B_Sair);
    });
    Falha("ORA-20001: CTB_ONLINE - erro na contabilização");
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), Variant(0));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABIL_PEND"), Variant(0));
    SetPrintRunner(std::move(anterior));
    SetPrintSpoolerCommand({});
}

TEST_F(Erro, AnAccountingErrorWithNothingRecordedShowsItsMessage) {
    const String mensagem = "ORA-20001: CTB_ONLINE - erro na contabilização";
    EsperaCaixa(VarToStr(Value("SELECT torva.pkg_erro.mensagem_erro(:1) FROM DUAL", {{"1", mensagem}})));
    Falha(mensagem);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), Variant(0));
}

}  // namespace

namespace {

// A print the print service did not take is said in the user's language with its printer, the
// service's own words kept as the technical detail; Esc ends the box as OK does.
TEST_F(Erro, AFailedPrintSaysSoInTheUsersLanguageWithItsPrinter) {
    struct Caso {
        int idioma;
        int status;  // -1: no service set up or it could not start
        const char* texto;
    };
    const Caso casos[] = {
        {1, 3,
         "A impressão na impressora \"expedicao\" falhou: o serviço de impressão não aceitou o trabalho."},
        {2, 3,
         "La impresión en la impresora \"expedicao\" falló: el servicio de impresión no aceptó el trabajo."},
        {3, 3, "Printing on the printer \"expedicao\" failed: the print service did not accept the job."},
        {1, -1,
         "A impressão na impressora \"expedicao\" falhou: o serviço de impressão não está configurado ou não "
         "pôde ser iniciado."},
        {2, -1,
         "La impresión en la impresora \"expedicao\" falló: el servicio de impresión no está configurado o no "
         "pudo iniciarse."},
        {3, -1,
         "Printing on the printer \"expedicao\" failed: the print service is not set up or could not be "
         "started."},
    };
    for (const Caso& c : casos) {
        DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
        ui.OnModal("F_Erro", [&](TCustomForm&) {
            EXPECT_EQ(F_Erro->Memo1->Lines()->Text(), String(c.texto) + "\r\n");
            ui.Keys("Esc");
        });
        ui.Act(botao_,
               [&] { throw EPrintSpoolerError("expedicao", c.status, "The print spooler lp failed"); });
        EXPECT_FALSE(F_Erro->Visible());
        EXPECT_EQ(F_Erro->MensagemTecnica(), "The print spooler lp failed");
    }
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    // with no printer known, the message names none
    ui.OnModal("F_Erro", [&](TCustomForm&) {
        EXPECT_EQ(
            F_Erro->Memo1->Lines()->Text(),
            "A impressão falhou: o serviço de impressão não está configurado ou não pôde ser iniciado.\r\n");
        ui.Keys("Esc");
    });
    ui.Act(botao_, [&] { throw EPrintSpoolerError("", -1, "No print spooler command is set"); });
}

}  // namespace
