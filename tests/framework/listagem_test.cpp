// The listing built from a grid's columns: the page it chooses, the columns it leaves out, golden
// page models for a portrait and a landscape listing, and the same report read back from its PDF.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/C_EntryGrid5.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_Listagem5.h"
#include "tests/support/report/PdfTexts.h"
#include "tests/support/report/PlacedTexts.h"
#include "ui/DBGrids.h"
#include "ui/cxGrid.h"

namespace {

namespace fs = std::filesystem;

// 64 rows: every pair of the four cities, four times over.
const char* const Linhas =
    "SELECT (a.ID_CIDADE * 100 + b.ID_CIDADE * 10 + c.ID_CIDADE) NUMERO, a.DESCRICAO NOME, b.UF, c.DESCRICAO "
    "CIDADE2, "
    "a.ID_CIDADE * 1.5 VALOR FROM TORVA_FIN.CIDADE a, TORVA_FIN.CIDADE b, TORVA_FIN.CIDADE c "
    "ORDER BY 1";

// The page model as text: one line per page and per placed item (millimetres to 0.1).
std::string Descreve(const TPageModel& m) {
    std::ostringstream os;
    os.setf(std::ios::fixed);
    os.precision(1);
    for (size_t p = 0; p < m.Pages.size(); ++p) {
        const TPageModelPage& pg = m.Pages[p];
        os << "page " << p + 1 << " " << pg.WidthMm << "x" << pg.HeightMm << "\n";
        for (const TPlacedItem& i : pg.Items)
            os << "  " << i.Band << " " << i.Name << " " << i.X << " " << i.Y << " " << i.Width << " "
               << i.Height << " "
               << (i.Alignment == taRightJustify ? "R"
                   : i.Alignment == taCenter     ? "C"
                                                 : "L")
               << " |" << i.Text << "|\n";
    }
    return os.str();
}

// Compares with the golden file beside the test (TORVA_UPDATE_GOLDEN=1 writes it).
void ComparaComOuro(const std::string& texto, const char* nome) {
    const fs::path arquivo = fs::path(TORVA_GOLDEN_DIR) / nome;
    if (std::getenv("TORVA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(arquivo, std::ios::binary) << texto;
        return;
    }
    std::ifstream is(arquivo, std::ios::binary);
    ASSERT_TRUE(is.good()) << arquivo;
    std::stringstream ss;
    ss << is.rdbuf();
    EXPECT_EQ(texto, ss.str()) << nome;
}

class Listagem : public FormsTest {
  protected:
    Listagem() {
        Dono = New<TForm>(nullptr);
        Q = NewNamed<TQuery>(Dono, "Q");
        Q->SetDatabaseName("Data_Base");
        Q->SQL().SetText(Linhas);
        Q->Open();
        Ds = NewNamed<TDataSource>(Dono, "Ds");
        Ds->SetDataSet(Q);
        Grade = NewControl<TDBGrid>(Dono, Dono, "Grade", {});
        Grade->SetDataSource(Ds);
    }
    ~Listagem() override { FreeAndNil(Dono); }
    void Larguras(std::initializer_list<int> larguras) {
        int i = 0;
        for (int l : larguras) Grade->Columns()[i++]->Width = l;
    }
    std::vector<String> Campos(const TQRBand* banda) const {
        std::vector<String> c;
        for (const TQRPrintable* p : banda->Items())
            if (auto* t = dynamic_cast<const TQRDBText*>(p)) c.push_back(t->DataField);
        return c;
    }
    TForm* Dono = nullptr;
    TQuery* Q = nullptr;
    TDataSource* Ds = nullptr;
    TDBGrid* Grade = nullptr;
};

TEST_F(Listagem, APortraitListingOfTwoPages) {
    Larguras({60, 120, 30, 120, 60});
    TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
    rel->CriaRelatorio(Grade);
    rel->QRLabel1->Caption = "Listagem Cidades";
    EXPECT_EQ(rel->Page.Orientation, TReportOrientation::Portrait);
    EXPECT_EQ(rel->QRSysData2->Left, 666);
    // right-aligned numbers, left-aligned texts, 10 pixels apart from 1
    const auto& itens = rel->ColumnHeaderBand1->Items();
    ASSERT_EQ(itens.size(), 5u);
    EXPECT_EQ(itens[0]->Left, 1);
    EXPECT_EQ(itens[1]->Left, 71);
    EXPECT_EQ(itens[0]->Alignment, taRightJustify);
    EXPECT_EQ(itens[1]->Alignment, taLeftJustify);
    const TPageModel m = rel->Generate();
    EXPECT_EQ(m.Pages.size(), 2u);
    ComparaComOuro(Descreve(m), "listagem_retrato.txt");
    EXPECT_EQ(rel->QRImage1->Tag, 1);  // the logo was looked up once
}

TEST_F(Listagem, AWideGridTurnsTheListingToLandscapeOnceAndLeavesOutWhatStillDoesNotFit) {
    Larguras({300, 300, 300, 300, 50});
    TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
    rel->CriaRelatorio(Grade);
    rel->QRLabel1->Caption = "Listagem Larga";
    EXPECT_EQ(rel->Page.Orientation, TReportOrientation::Landscape);
    EXPECT_EQ(rel->QRLabel5->Left, 440 + 328);
    EXPECT_EQ(rel->QRSysData2->Left, 666 + 328);  // moved once
    // the fourth column does not fit even in landscape; the fifth, narrower, still does
    EXPECT_EQ(Campos(rel->DetailBand1), (std::vector<String>{"NUMERO", "NOME", "UF", "VALOR"}));
    EXPECT_EQ(rel->ColumnHeaderBand1->Items().size(), 4u);
    const TPageModel m = rel->Generate();
    ComparaComOuro(Descreve(m), "listagem_paisagem.txt");

    // the same report as a PDF, read back
    const fs::path pdf =
        fs::temp_directory_path() / ("torva_listagem_" + std::to_string(::getpid()) + ".pdf");
    rel->ExportToPdf(pdf.string());
    // written as they were laid out: the report keeps none of its pages
    EXPECT_TRUE(rel->PageModel().Pages.empty());
    EXPECT_EQ(rel->PageCount(), static_cast<int>(m.Pages.size()));
    std::ifstream is(pdf, std::ios::binary);
    std::stringstream ss;
    ss << is.rdbuf();
    fs::remove(pdf);
    const std::string bytes = ss.str();
    const std::regex pagina("/Type /Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pagina), std::sregex_iterator()),
              static_cast<long>(m.Pages.size()));
    EXPECT_NE(bytes.find("/MediaBox [ 0 0 841.88977 595.27557 ]"), std::string::npos);  // A4 landscape
    const std::vector<std::string> textos = testreport::ShownTexts(bytes);
    for (const char* t : {"Listagem Larga", " TORVA - Sistemas Corporativos",
                          "Emiss\xE3o:", "P\xE1gina:", "15/03/2024 10:30:00", "Goi\xE2nia", "444"})
        EXPECT_NE(std::find(textos.begin(), textos.end(), t), textos.end()) << t;
}

// A table as torva-host lists it: every column at the grid's default width, long descriptions and
// numeric columns whose captions are wider than their column. Each text is cut to its column: none
// runs into the next one or past the page's edge.
TEST_F(Listagem, LongTextsAndCaptionsStayInsideTheirColumns) {
    Exec(
        "UPDATE TORVA_VEN.PRODUTO SET DESCRICAO = 'PICANHA BOVINA RESFRIADA EMBALADA A VÁCUO PEÇA INTEIRA "
        "TIPO "
        "EXPORTAÇÃO' WHERE SEQUENCIAL_PRODUTO = 1");
    Q->Close();
    Q->SQL().SetText(
        "SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_CLASSIFICACAO, CODIGO_UNIDADE_PESO, "
        "PESO_LIQUIDO, PESO_BRUTO, QUANTIDADE_EMBALAGEM FROM TORVA_VEN.PRODUTO ORDER BY 1");
    Q->Open();
    TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
    rel->CriaRelatorio(Grade);
    rel->QRLabel1->Caption = "Listagem TORVA_VEN.PRODUTO";
    const TPageModel m = rel->Generate();
    ASSERT_EQ(Campos(rel->DetailBand1).size(), 8u);
    EXPECT_EQ(testreport::TextFaults(m), std::vector<String>{});
    const std::vector<String> textos = m.Texts(0);
    EXPECT_NE(std::find(textos.begin(), textos.end(), "PICANHA "), textos.end());  // cut to its 64 pixels
}

// At the grid's default width a date would read "13/03/202", a number or a code lose their last
// digits: their columns widen to their widest value, a description is still cut to its column, and
// a code the page's edge still cuts ends in "…". Nothing runs into the next column.
TEST_F(Listagem, DatesNumbersAndCodesAreNeverCutIntoAnotherValue) {
    const String codigo = "CODIGO-0001-0002-0003-0004-0005-0006-0007";
    Q->Close();
    Q->SQL().SetText(
        "SELECT 'PICANHA BOVINA RESFRIADA EMBALADA' DESCRICAO, TO_DATE('13/03/2024', 'DD/MM/YYYY') DATA, "
        "1234567.25 VALOR, 123456789012 NUMERO, '12.345.678/0001-90' CNPJ, '" +
        codigo + "' CODIGO FROM DUAL");
    Q->Open();
    struct Caso {
        int primeira;  // the description's width, in pixels
        std::vector<String> textos;
    } casos[] = {
        {64, {"PICANHA ", "13/03/2024", "1234567,25", "123456789012", "12.345.678/0001-90", codigo}},
        // a wide description turns the page; the code gets the room left on it: its start and the cut
        {500,
         {"PICANHA BOVINA RESFRIADA EMBALADA", "13/03/2024", "1234567,25", "123456789012",
          "12.345.678/0001-90", "CODIGO-0001-0002-0\u2026"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.primeira);
        Larguras({c.primeira});
        TOwned<TF_Listagem5> rel = NewOwned<TF_Listagem5>(nullptr);
        rel->CriaRelatorio(Grade);
        const TPageModel m = rel->Generate();
        std::vector<String> textos;
        for (const TPlacedItem& i : m.Pages.at(0).Items)
            if (i.Band == "DetailBand1") textos.push_back(i.Text);
        EXPECT_EQ(textos, c.textos);
        EXPECT_EQ(testreport::TextFaults(m), std::vector<String>{});
    }
}

TEST_F(Listagem, GridPackViewsAndAGridWithoutData) {
    TcxGridDBTableView* tv = New<TcxGridDBTableView>(Dono);
    tv->DataController().SetDataSource(Ds);
    TcxGridDBBandedTableView* bv = New<TcxGridDBBandedTableView>(Dono);
    bv->DataController().SetDataSource(Ds);
    for (TcxGridTableView* v : std::initializer_list<TcxGridTableView*>{tv, bv})
        for (const char* campo : {"NUMERO", "NOME", "VALOR"}) {
            TcxGridColumn* c = v->CreateColumn();
            c->FieldName = campo;
            c->SetCaption(campo);
            c->SetVisible(String(campo) != "NOME");
        }
    TOwned<TF_Listagem5> a = NewOwned<TF_Listagem5>(nullptr);
    a->CriaRelatorio(tv);  // a table view lists hidden columns too
    EXPECT_EQ(Campos(a->DetailBand1), (std::vector<String>{"NUMERO", "NOME", "VALOR"}));
    EXPECT_EQ(a->DetailBand1->Items()[1]->Alignment,
              taRightJustify);  // texts right-aligned in grid-pack views
    TOwned<TF_Listagem5> b = NewOwned<TF_Listagem5>(nullptr);
    b->CriaRelatorio(bv);
    EXPECT_EQ(Campos(b->DetailBand1), (std::vector<String>{"NUMERO", "VALOR"}));

    TDBGrid* vazia = NewControl<TDBGrid>(Dono, Dono, "Vazia", {});
    TOwned<TF_Listagem5> c = NewOwned<TF_Listagem5>(nullptr);
    c->CriaRelatorio(vazia);
    EXPECT_TRUE(c->DetailBand1->Items().empty());
    EXPECT_EQ(c->Generate().Pages.size(), 1u);  // header and footer only
    tv->DataController().SetDataSource(nullptr);
    bv->DataController().SetDataSource(nullptr);
}

TEST_F(Listagem, TheBrowseFormPrintsThroughTheRegistry) {
    const TImprimeListagem5* imprime = TRegistro<TImprimeListagem5>::Procura("TF_Listagem5");
    ASSERT_NE(imprime, nullptr);
    ui.OnModal("QRPreview", [&](TCustomForm& f) {
        EXPECT_EQ(f.FindComponent("Paginas")->ClassName(), "TLabel");
        ui.Keys("Esc");
    });
    TGradeListagem grade;
    grade.Grid = Grade;
    ui.Act(Dono, [&] { (*imprime)(Dono, grade, "Listagem Cidades"); });
    SemErros();
}

}  // namespace
