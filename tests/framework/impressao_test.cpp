// The print and export base (TF_Print_Form5), its export dialog, the preview and the grid export,
// acted on as the user, with the files read back.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "Fixture.h"
#include "SheetReader.h"
#include "db/DBTables.h"
#include "export/Opener.h"
#include "framework/C_Print_Form5.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "lang/siLang.h"
#include "report/Spooler.h"
#include "report/ppReport.h"
#include "ui/cxGrid.h"

namespace {

namespace fs = std::filesystem;

struct OpenerGravador {
    std::vector<std::vector<String>> comandos;
    TDocumentOpener anterior;
    OpenerGravador() {
        anterior = SetDocumentOpener([this](const std::vector<String>& argv) {
            comandos.push_back(argv);
            return true;
        });
    }
    ~OpenerGravador() { SetDocumentOpener(std::move(anterior)); }
};

// A print form as the system's derive it: its own view handler bound in the constructor.
class TF_ImpressaoTeste : public TF_Print_Form5 {
    TORVA_CLASS(TF_ImpressaoTeste, TF_Print_Form5)
  public:
    explicit TF_ImpressaoTeste(TComponent* AOwner) : TF_Print_Form5(AOwner) {
        SetName("F_ImpressaoTeste");
        B_Visualiza->OnClick = [this](TObject*) {
            ++Vistas;
            if (Reentra) B_Visualiza->Click();  // a second click while the first runs
            if (Falha) throw Exception("falhou");
        };
    }
    int Vistas = 0;
    bool Reentra = false;
    bool Falha = false;
};

class Impressao : public FormsTest {
  protected:
    Impressao() {
        dir_ = fs::temp_directory_path() / ("torva_impressao_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Q = New<TQuery>(nullptr);
        Q->SetDatabaseName("Data_Base");
        Q->SQL().SetText("SELECT ID_CIDADE, DESCRICAO NOME, UF FROM TORVA_FIN.CIDADE ORDER BY ID_CIDADE");
        Q->Open();
        R = New<TppReport>(nullptr);
        R->Layout.DataSet = Q;
        R->Layout.AddBand(TBandKind::Detail, "Detalhe", 6)
            .Add(TReportItemKind::DataText, "Nome", 0, 0, 80, 5)
            .DataField = "NOME";
    }
    ~Impressao() override {
        FreeAndNil(R);
        FreeAndNil(Q);
        fs::remove_all(dir_);
    }
    String Arquivo(const char* nome) const { return (dir_ / nome).string(); }

    fs::path dir_;
    TQuery* Q = nullptr;
    TppReport* R = nullptr;
};

TEST_F(Impressao, ViewAndPrintAreGuardedAgainstASecondClick) {
    TOwned<TF_ImpressaoTeste> f = NewOwned<TF_ImpressaoTeste>(nullptr);
    f->Show();
    EXPECT_TRUE(static_cast<bool>(f->EventoVisualizaFilho));
    f->Reentra = true;
    ui.Click(f->B_Visualiza);
    EXPECT_EQ(f->Vistas, 1);  // the inner click was ignored
    f->Reentra = false;
    f->Falha = true;
    EXPECT_FALSE(ui.Click(f->B_Visualiza));
    EXPECT_FALSE(f->BotaoClicado());  // cleared also on error
    f->Falha = false;
    ui.Click(f->B_Visualiza);
    EXPECT_EQ(f->Vistas, 3);
}

TEST_F(Impressao, ExportDialogWritesPdfOnceNamedAndTheSpreadsheetItOffersToOpen) {
    OpenerGravador opener;
    TOwned<TF_Print_Form5> f = NewOwned<TF_Print_Form5>(nullptr);
    const String pdf = Arquivo("cidades.pdf");
    ui.OnModal("F_RelatorioExportar", [&](TCustomForm& d) {
        auto& e = dynamic_cast<TF_RelatorioExportar&>(d);
        EXPECT_EQ(e.cxComboFormaExportar->Text(), "Excel");
        ui.ExpectMessage("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
        ui.Click(e.B_Localiza);
        EXPECT_EQ(e.ActiveControl(), e.caminho);
        ui.Pick(e.cxComboFormaExportar, "PDF");
        ui.Type(e.caminho, pdf);
        ui.ExpectMessage("Relatório exportado com sucesso");
        ui.Click(e.B_Localiza);
        // again: the file exists; No leaves it
        ui.ExpectMessage("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?", mrNo);
        ui.Click(e.B_Localiza);
        ui.Pick(e.cxComboFormaExportar, "Excel");
        ui.Act(&e, [&] { e.caminho->SetText(Arquivo("cidades.xlsx")); });
        ui.ExpectMessage("Exportação concluída! \nDeseja visualizar a planilha?", mrYes);
        ui.Click(e.B_Localiza);
        ui.Click(e.B_Sair);
    });
    f->exportar_relatorio(Q, R, 3);
    EXPECT_TRUE(fs::exists(pdf.c_str()));
    EXPECT_FALSE(fs::exists((pdf + ".pdf").c_str()));
    EXPECT_EQ(R->PageModel().Texts(0)[0], "Goiânia");
    const Sheet s = ReadXlsx(Arquivo("cidades.xlsx"));
    EXPECT_EQ(s.Name, "Relatório");
    EXPECT_EQ(s.Cells.at({0, 1}).Text, "NOME");
    EXPECT_EQ(s.Cells.at({4, 1}).Text, "Cuiabá");
    EXPECT_EQ(s.Cells.at({4, 0}).Kind, SheetCell::NumberCell);
    ASSERT_EQ(opener.comandos.size(), 1u);
    EXPECT_EQ(opener.comandos[0], (std::vector<String>{"xdg-open", Arquivo("cidades.xlsx")}));
    EXPECT_EQ(ui.Messages()[3].Caption, ".:: Processo Concluído ::.");
    SemErros();
}

TEST_F(Impressao, AnEmptyQueryGivesTheHeaderRowOnlyAndAFailureItsMessage) {
    TOwned<TF_Print_Form5> f = NewOwned<TF_Print_Form5>(nullptr);
    Q->Close();
    Q->SQL().SetText("SELECT ID_CIDADE, DESCRICAO NOME FROM TORVA_FIN.CIDADE WHERE 1 = 0");
    Q->Open();
    ui.ExpectMessage("Exportação concluída! \nDeseja visualizar a planilha?", mrNo);
    ui.Act(f.get(), [&] { f->exportar_excel2(Q, Arquivo("vazia.xlsx")); });
    const Sheet s = ReadXlsx(Arquivo("vazia.xlsx"));
    EXPECT_EQ(s.Cells.size(), 2u);
    // a file the system could not make: its cause
    ui.ExpectMessage("Erro ao gravar o arquivo: Cannot create file \"" + Arquivo("nao/existe/x.xlsx") +
                     "\": No such file or directory");
    ui.Act(f.get(), [&] { f->exportar_excel2(Q, Arquivo("nao/existe/x.xlsx")); });
    SemErros();
}

TEST_F(Impressao, PreviewGeneratesOnceOnThePageBoxAndPrintsThroughTheSpooler) {
    std::vector<std::vector<String>> impressos;
    SetPrintSpoolerCommand({"lp", "-d", "balcao"});
    TCommandRunner anterior = SetPrintRunner([&](const std::vector<String>& argv) {
        impressos.push_back(argv);
        return 0;
    });
    TOwned<TF_Print_Form5> f = NewOwned<TF_Print_Form5>(nullptr);
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        EXPECT_EQ(F_Preview->AdrockComboBox1->Text(), "Largura da Página");
        EXPECT_EQ(F_Preview->ppViewer1->PageCount(), 1);
        ui.Pick(F_Preview->AdrockComboBox1, "50%");  // the page box takes the focus: generated once
        EXPECT_EQ(F_Preview->ppViewer1->ZoomPercentage(), 50);
        EXPECT_EQ(F_Preview->ActiveControl(), F_Preview->NumEdit1);
        EXPECT_TRUE(F_Preview->Executed());
        ui.Type(F_Preview->NumEdit1, "99999");
        ui.Keys("Enter");  // beyond the last page: stays on a valid one, and the box shows it
        EXPECT_EQ(F_Preview->ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(F_Preview->NumEdit1->Text(), "1");
        ui.Type(F_Preview->NumEdit1, "0");
        ui.Tab();  // leaving the box goes there too
        EXPECT_EQ(F_Preview->ppViewer1->AbsolutePageNo(), 1);
        EXPECT_EQ(F_Preview->NumEdit1->Text(), "1");
        ui.OnDialog([](TCommonDialog&) { return true; });
        ui.Keys("Ctrl+P");
        ui.Keys("Esc");
    });
    f->Preview(f.get(), R);
    Application->ProcessMessages();
    EXPECT_EQ(F_Preview, nullptr);  // released
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0][0], "lp");
    EXPECT_EQ(R->DeviceType, "Screen");
    SetPrintRunner(std::move(anterior));
    SetPrintSpoolerCommand({});
    SemErros();
}

// The preview keeps the pages in a file of its own as the report makes them, the report none; each
// page read back is the page laid out.
TEST_F(Impressao, ThePreviewReadsItsPagesBackFromItsFile) {
    TOwned<TF_Print_Form5> f = NewOwned<TF_Print_Form5>(nullptr);
    const TPageModel esperado = R->Layout.Generate();
    ASSERT_FALSE(esperado.Pages.empty());
    bool mostrou = false;
    ui.OnModal("F_Preview", [&](TCustomForm&) {
        mostrou = true;
        EXPECT_TRUE(R->PageModel().Pages.empty());
        ASSERT_EQ(F_Preview->ppViewer1->PageCount(), static_cast<int>(esperado.Pages.size()));
        for (int p = 1; p <= F_Preview->ppViewer1->PageCount(); ++p) {
            const TPageModelPage pagina = F_Preview->ppViewer1->Page(p);
            EXPECT_EQ(pagina.Items, esperado.Pages[static_cast<size_t>(p - 1)].Items) << p;
            EXPECT_DOUBLE_EQ(pagina.HeightMm, esperado.Pages[static_cast<size_t>(p - 1)].HeightMm);
        }
        ui.Keys("Esc");
    });
    f->Preview(f.get(), R);
    EXPECT_TRUE(mostrou);
    SemErros();
}

// A spreadsheet export that fails midway (the files may not grow past a limit) tells that cause and
// never its completion question, and the earlier file of that name stays.
TEST_F(Impressao, AnExportFailingMidwayShowsItsMessageAndKeepsTheEarlierFile) {
    for (const char* nome : {"cidades.xlsx", "cidades.xls"}) {
        SCOPED_TRACE(nome);
        const String arquivo = Arquivo(nome);
        WriteFileBytes(arquivo, "anterior");
        const pid_t filho = ::fork();
        if (filho == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            TOwned<TF_Print_Form5> f = NewOwned<TF_Print_Form5>(nullptr);
            // the system's cause, the workbook's own or the file's
            ui.ExpectMessage("Erro ao gravar o arquivo: " +
                             String(nome == std::string("cidades.xlsx")
                                        ? "Cannot write the spreadsheet " + arquivo
                                        : "Cannot write file \"" + arquivo + "\"") +
                             ": File too large");
            ui.Act(f.get(), [&] { f->exportar_excel2(Q, arquivo, SpreadsheetFormatOf(arquivo)); });
            ::_exit(ui.AllMessagesShown() && ui.Errors().empty() ? 0 : 3);
        }
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        ASSERT_TRUE(WIFEXITED(estado)) << estado;
        EXPECT_EQ(WEXITSTATUS(estado), 0);
        EXPECT_EQ(ReadFileBytes(arquivo), "anterior");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
        fs::remove(arquivo);
    }
}

TEST_F(Impressao, GridExportByExtensionWithItsMessages) {
    TOwned<TForm> dono = NewOwned<TForm>(nullptr);
    TDataSource* ds = New<TDataSource>(dono.get());
    ds->SetDataSet(Q);
    TcxGrid* grade = NewControl<TcxGrid>(dono.get(), dono.get(), "grd", {});
    auto* view = New<TcxGridDBTableView>(dono.get());
    view->DataController().SetDataSource(ds);
    for (const char* campo : {"ID_CIDADE", "NOME"}) {
        auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
        c->FieldName = campo;
        c->SetCaption(campo);
    }
    grade->AddLevel(view);

    struct Caso {
        const char* nome;
        bool existe;
        TModalResult substitui;
        const char* mensagem;  // nullptr: none
        bool xls;
    };
    const Caso casos[] = {
        {"a.XLSX", false, mrNone, "Exportação do grid concluída.", false},
        {"b.xls", false, mrNone, "Exportação do grid concluída.", true},
        {"c.Null", false, mrNone, "Extensão de arquivo não suportada!", false},
        {"d", false, mrNone, "Extensão de arquivo não suportada!", false},  // the default extension "Null"
        {"e.xlsx", true, mrNo, nullptr, false},                             // left untouched, no message
        {"f.xlsx", true, mrYes, "Exportação do grid concluída.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const String arquivo = Arquivo(c.nome);
        if (c.existe) {
            FILE* fp = std::fopen(arquivo.c_str(), "w");
            std::fputs("antigo", fp);
            std::fclose(fp);
        }
        ui.OnDialog([&](TCommonDialog& d) {
            auto& s = dynamic_cast<TSaveDialog&>(d);
            EXPECT_EQ(s.Title(), "Exportar dados do grid");
            EXPECT_EQ(s.DefaultExt, "Null");
            s.FileName = arquivo;
            return true;
        });
        if (c.existe) ui.ExpectMessage("Arquivo já existe. Deseja substituí-lo?", c.substitui);
        const bool recusa =
            c.mensagem != nullptr && String(c.mensagem) == "Extensão de arquivo não suportada!";
        if (c.mensagem != nullptr && !recusa) ui.ExpectMessage(c.mensagem);
        const size_t erros = ui.Errors().size();
        // the refusal is an error for the application's handler (the error form shows it)
        EXPECT_EQ(ui.Act(grade, [&] { ExportaGridExcel(grade); }), !recusa);
        if (recusa) {
            ASSERT_EQ(ui.Errors().size(), erros + 1);
            EXPECT_NE(ui.Errors().back().find(c.mensagem), std::string::npos);
        }
        EXPECT_TRUE(ui.AllMessagesShown());
        if (c.substitui == mrNo) {
            EXPECT_EQ(fs::file_size(arquivo.c_str()), 6u);
        }
        if (c.mensagem != nullptr && String(c.mensagem) == "Exportação do grid concluída.") {
            const Sheet s = c.xls ? ReadXls(arquivo) : ReadXlsx(arquivo);
            EXPECT_EQ(s.Cells.at({4, 1}).Text, "Cuiabá");
        }
    }
    // cancelled: nothing
    ui.OnDialog([](TCommonDialog&) { return false; });
    ui.Act(grade, [&] { ExportaGridExcel(grade); });
    // a folder that does not exist: the file cannot be made, which is said, with the system's cause, in
    // the user's language
    const String causa =
        "Cannot create file \"" + Arquivo("nao/existe/g.xlsx") + "\": No such file or directory";
    const String erros[] = {
        "Erro ao gravar o arquivo: " + causa,
        "Error al grabar el archivo: " + causa,
        "Error writing the file: " + causa,
    };
    const size_t antes = ui.Errors().size();
    for (int idioma = 1; idioma <= 3; ++idioma) {
        DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(idioma);
        const String arquivo = Arquivo("nao/existe/g.xlsx");
        ui.OnDialog([&](TCommonDialog& d) {
            dynamic_cast<TSaveDialog&>(d).FileName = arquivo;
            return true;
        });
        ui.ExpectMessage(erros[idioma - 1]);
        EXPECT_TRUE(ui.Act(grade, [&] { ExportaGridExcel(grade); }));
        EXPECT_TRUE(ui.AllMessagesShown());
        EXPECT_FALSE(fs::exists(arquivo.c_str()));
    }
    EXPECT_EQ(ui.Errors().size(), antes);  // told in the box, not as an error
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
    view->DataController().SetDataSource(nullptr);
}

}  // namespace
