/*
 * Turns a grid into a printed listing: its columns are read, the values of each are measured, and
 * header labels and data texts are laid out from left to right before the preview opens.
 * ImprimeListagem is the way in from the registry; it picks the CriaRelatorio for the kind of grid
 * it was given. Each CriaRelatorio sets DataSet first, since both the measuring and the data texts
 * use it, then gathers the fields, measures them together in one pass and calls AdicionaColuna
 * column by column. AdicionaColuna places a column by what already stands in the header band, so
 * the order of the calls is the order on paper.
 */
#include "framework/U_Listagem5.h"

#include <algorithm>
#include <cmath>

#include "db/DB.h"
#include "framework/C_EntryGrid5.h"
#include "framework/RegistroBiblioteca.h"
#include "ui/DBGrids.h"
#include "ui/cxGrid.h"

namespace {

// The first non-null grid of the three is used; with none, the report is previewed without
// columns. The report is freed when Preview returns, and also when building it throws.
void ImprimeListagem(TComponent* AOwner, const TGradeListagem& Grade, const String& Titulo) {
    TF_Listagem5* rel = New<TF_Listagem5>(AOwner);
    TFinally libera([rel] { rel->Free(); });
    if (Grade.Grid != nullptr)
        rel->CriaRelatorio(Grade.Grid);
    else if (Grade.cxGridTV != nullptr)
        rel->CriaRelatorio(Grade.cxGridTV);
    else if (Grade.cxGridBandTV != nullptr)
        rel->CriaRelatorio(Grade.cxGridBandTV);
    rel->QRLabel1->Caption = Titulo;
    rel->Preview();
}
// Constructed at namespace scope, so the listing is registered before anything calls it by name.
TRegistroDe<TImprimeListagem5> registro("TF_Listagem5", ImprimeListagem);

bool Numerico(const TField* f) {
    if (f == nullptr) return false;
    switch (f->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftLargeint:
            return true;
        default:
            return false;
    }
}

// Used for alignment alone, and just for the grid pack's views; the measuring pass asks Texto and
// Data instead.
bool TextoOuData(const TField* f) {
    if (f == nullptr) return false;
    switch (f->DataType()) {
        case ftString:
        case ftWideString:
        case ftFixedChar:
        case ftDateTime:
            return true;
        default:
            return false;
    }
}

bool Data(const TField* f) {
    if (f == nullptr) return false;
    switch (f->DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
            return true;
        default:
            return false;
    }
}

bool Texto(const TField* f) {
    if (f == nullptr) return false;
    switch (f->DataType()) {
        case ftString:
        case ftWideString:
        case ftFixedChar:
            return true;
        default:
            return false;
    }
}

constexpr double DeslocamentoPaisagem = 328;

// What a listed column must show whole: a date, a number or a code (a text column none of whose
// values holds a blank) cut to the grid's width would read as another value ("13/03/202"). Its
// widest value, measured in the font the column prints in, is the least width of the column.
struct TMedida {
    // May be null, for a column without a field; such a column is never measured and keeps the
    // grid's width.
    TField* Field = nullptr;
    bool Texto = false;
    bool ComBranco = false;  // a text value with a blank: a description, cut as the Part cuts it
    double LarguraMm = 0;    // the widest value
};

// The pixel widths the values of each field need (0 for a field whose values may be cut), from one
// pass over the dataset.
std::vector<int> LargurasDosValores(TDataSet* DataSet, const std::vector<TField*>& Campos,
                                    const TReportFont& Fonte) {
    std::vector<TMedida> medidas;
    for (TField* f : Campos) medidas.push_back({f, Texto(f)});
    bool algum = false;
    for (const TMedida& m : medidas) algum = algum || Numerico(m.Field) || Data(m.Field) || m.Texto;
    // With nothing to measure or a closed dataset the cursor is not touched, and every width comes
    // out as 0.
    if (algum && DataSet->Active()) {
        DataSet->DisableControls();
        // Runs on an exception too. The cursor goes to the first record, not back to where the
        // user stood, and does so before the controls are enabled again, so that they do not
        // follow the scan.
        TFinally volta([DataSet] {
            DataSet->First();
            DataSet->EnableControls();
        });
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
            for (TMedida& m : medidas) {
                // One blank settles a text column for good, so its later values need not be
                // measured. Nulls add no width.
                if (m.Field == nullptr || m.ComBranco || m.Field->IsNull()) continue;
                if (!m.Texto && !Numerico(m.Field) && !Data(m.Field)) continue;
                // The displayed text is measured, not the raw value, because the field's display
                // format can make it longer.
                const String texto = m.Field->DisplayText();
                if (m.Texto && texto.find(' ') != String::npos) {
                    m.ComBranco = true;
                    continue;
                }
                m.LarguraMm = std::max(m.LarguraMm, TextWidthMm(Fonte, texto));
            }
    }
    std::vector<int> larguras;
    // Rounded up, as a fraction of a pixel lost could cut the last character: 70.2 pixels become
    // 71. A column with no measured value gives 0, which also leaves ShowCut off in
    // AdicionaColuna.
    for (const TMedida& m : medidas)
        larguras.push_back(
            m.ComBranco || m.LarguraMm == 0 ? 0 : static_cast<int>(std::ceil(m.LarguraMm * PixelsPorMm)));
    return larguras;
}

}  // namespace

// The bands start empty and must exist before CriaRelatorio runs. A second CriaRelatorio on the
// same report would add its columns to the right of the first ones.
TF_Listagem5::TF_Listagem5(TComponent* AOwner) : TF_Relatorio_Default5(AOwner) {
    SetName("TF_Listagem5");
    QRShape2->Enabled = false;
    ShapeRodape->Enabled = false;
    ColumnHeaderBand1 = NewQRBand(this, "ColumnHeaderBand1", rbColumnHeader, 20);
    DetailBand1 = NewQRBand(this, "DetailBand1", rbDetail, 17);
}

// Adds one header label and its data text with the same left edge, width and alignment, then makes
// them fit: turn the page, shrink to the room left, or drop the pair. A dropped column does not
// stop the caller, so a narrower one after it is still tried.
void TF_Listagem5::AdicionaColuna(const String& Legenda, const String& Campo, TField* Field, int Largura,
                                  bool GradeCx, int LarguraValores) {
    const TAlignment alinhamento =
        Numerico(Field) || (GradeCx && TextoOuData(Field)) ? taRightJustify : taLeftJustify;
    // The right edge is taken before the new label joins the band, so the label cannot count
    // itself. With a first column 100 wide, it starts at 1 and ends at 101, and the next starts at
    // 111.
    double direita = 0;
    for (const TQRPrintable* p : ColumnHeaderBand1->Items()) direita = std::max(direita, p->Left + p->Width);
    const String sufixo = IntToStr(static_cast<Int64>(++colunas_));

    TQRLabel* rotulo = NewQRPrintable<TQRLabel>(this, ColumnHeaderBand1, "QRLabelColuna" + sufixo);
    // The label is already in the band here, so a size of 1 means it is the first column.
    rotulo->Left = ColumnHeaderBand1->Items().size() == 1 ? 1 : direita + 10;
    rotulo->Top = 2;
    rotulo->Caption = Legenda;
    rotulo->Width = std::max(Largura, LarguraValores);
    rotulo->Font.Bold = true;
    rotulo->Transparent = true;
    rotulo->AutoSize = false;
    rotulo->Alignment = alinhamento;

    TQRDBText* texto = NewQRPrintable<TQRDBText>(this, DetailBand1, "QRDBTextColuna" + sufixo);
    texto->DataSet = DataSet;
    texto->DataField = Campo;
    texto->Left = rotulo->Left;
    texto->Top = 1;
    texto->Width = rotulo->Width;
    texto->AutoSize = false;
    texto->Alignment = alinhamento;
    // a value that must show whole and still meets the page's edge shows where it is cut
    texto->ShowCut = LarguraValores > 0;

    // Testing the orientation keeps the footer from being shifted again by later columns. The
    // band's width is read anew in the tests below, after the turn.
    if (texto->Left + texto->Width > DetailBand1->Width() &&
        Page.Orientation == TReportOrientation::Portrait) {
        Page.Orientation = TReportOrientation::Landscape;
        for (TQRPrintable* p :
             std::initializer_list<TQRPrintable*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
            p->Left += DeslocamentoPaisagem;
    }
    // widened past the page's edge: the room left, down to the grid's own width
    const double resta = DetailBand1->Width() - texto->Left;
    // Helps only a column widened beyond the grid's width. On a band of 1000 with Left 900, a grid
    // width of 80 widened to 130 is brought down to 100; with a grid width of 120 the 100 left are
    // too few, and the column goes to the test below and is dropped.
    if (texto->Left + texto->Width > DetailBand1->Width() && resta >= Largura)
        rotulo->Width = texto->Width = std::floor(resta);
    if (texto->Left + texto->Width > DetailBand1->Width()) {
        rotulo->Free();
        texto->Free();
    }
}

// The default TReportFont has to match the font of the texts AdicionaColuna creates; if those get
// another font, it must be passed here too, or the widths will be wrong. DataSet must be set
// before the call.
std::vector<int> TF_Listagem5::LargurasNecessarias(const std::vector<TField*>& Campos) const {
    return LargurasDosValores(DataSet, Campos, TReportFont{});  // the data texts' font
}

// Without a dataset it returns at once and the report stays without columns. The fields are
// collected first so that one pass over the records serves all columns; larguras keeps the order
// of the grid's columns.
void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) {
    DataSet = Grid->DataSet();
    if (DataSet == nullptr) return;
    TDBGridColumns& colunas = Grid->Columns();
    std::vector<TField*> campos;
    for (int i = 0; i < colunas.Count(); ++i) campos.push_back(colunas[i]->Field());
    const std::vector<int> larguras = LargurasNecessarias(campos);
    for (int i = 0; i < colunas.Count(); ++i) {
        TColumn* c = colunas[i];
        AdicionaColuna(c->TitleCaption(), c->FieldName(), c->Field(), c->Width, false,
                       larguras[static_cast<size_t>(i)]);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV) {
    DataSet = cxGridTV->DataController().DataSet();
    if (DataSet == nullptr) return;
    std::vector<TField*> campos;
    for (int i = 0; i < cxGridTV->ColumnCount(); ++i) campos.push_back(cxGridTV->Columns(i)->Field());
    const std::vector<int> larguras = LargurasNecessarias(campos);
    for (int i = 0; i < cxGridTV->ColumnCount(); ++i) {
        TcxGridColumn* c = cxGridTV->Columns(i);
        AdicionaColuna(c->Caption(), c->FieldName, c->Field(), c->Width, true,
                       larguras[static_cast<size_t>(i)]);
    }
}

// Hidden columns are neither measured nor printed. The visible ones get a list of their own
// because larguras follows that list and not the grid's index: with columns 0, 1 and 2 and column
// 1 hidden, larguras[1] belongs to grid column 2.
void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV) {
    DataSet = cxGridBDTV->DataController().DataSet();
    if (DataSet == nullptr) return;
    std::vector<TcxGridColumn*> visiveis;
    std::vector<TField*> campos;
    for (int i = 0; i < cxGridBDTV->ColumnCount(); ++i)
        if (TcxGridColumn* c = cxGridBDTV->Columns(i); c->Visible()) {
            visiveis.push_back(c);
            campos.push_back(c->Field());
        }
    const std::vector<int> larguras = LargurasNecessarias(campos);
    for (size_t i = 0; i < visiveis.size(); ++i)
        AdicionaColuna(visiveis[i]->Caption(), visiveis[i]->FieldName, visiveis[i]->Field(),
                       visiveis[i]->Width, true, larguras[i]);
}
