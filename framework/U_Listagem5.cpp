#include "framework/U_Listagem5.h"

#include <algorithm>

#include "db/DB.h"
#include "framework/C_EntryGrid5.h"
#include "framework/RegistroBiblioteca.h"
#include "ui/DBGrids.h"
#include "ui/cxGrid.h"

namespace {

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

constexpr double DeslocamentoPaisagem = 328;

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent* AOwner) : TF_Relatorio_Default5(AOwner) {
    SetName("TF_Listagem5");
    QRShape2->Enabled = false;
    ShapeRodape->Enabled = false;
    ColumnHeaderBand1 = NewQRBand(this, "ColumnHeaderBand1", rbColumnHeader, 20);
    DetailBand1 = NewQRBand(this, "DetailBand1", rbDetail, 17);
}

void TF_Listagem5::AdicionaColuna(const String& Legenda, const String& Campo, TField* Field, int Largura,
                                  bool GradeCx) {
    const TAlignment alinhamento =
        Numerico(Field) || (GradeCx && TextoOuData(Field)) ? taRightJustify : taLeftJustify;
    double direita = 0;
    for (const TQRPrintable* p : ColumnHeaderBand1->Items()) direita = std::max(direita, p->Left + p->Width);
    const String sufixo = IntToStr(static_cast<Int64>(++colunas_));

    TQRLabel* rotulo = NewQRPrintable<TQRLabel>(this, ColumnHeaderBand1, "QRLabelColuna" + sufixo);
    rotulo->Left = ColumnHeaderBand1->Items().size() == 1 ? 1 : direita + 10;
    rotulo->Top = 2;
    rotulo->Caption = Legenda;
    rotulo->Width = Largura;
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

    if (texto->Left + texto->Width > DetailBand1->Width() &&
        Page.Orientation == TReportOrientation::Portrait) {
        Page.Orientation = TReportOrientation::Landscape;
        for (TQRPrintable* p :
             std::initializer_list<TQRPrintable*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
            p->Left += DeslocamentoPaisagem;
    }
    if (texto->Left + texto->Width > DetailBand1->Width()) {
        rotulo->Free();
        texto->Free();
    }
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) {
    DataSet = Grid->DataSet();
    if (DataSet == nullptr) return;
    TDBGridColumns& colunas = Grid->Columns();
    for (int i = 0; i < colunas.Count(); ++i) {
        TColumn* c = colunas[i];
        AdicionaColuna(c->TitleCaption(), c->FieldName(), c->Field(), c->Width, false);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV) {
    DataSet = cxGridTV->DataController().DataSet();
    if (DataSet == nullptr) return;
    for (int i = 0; i < cxGridTV->ColumnCount(); ++i) {
        TcxGridColumn* c = cxGridTV->Columns(i);
        AdicionaColuna(c->Caption(), c->FieldName, c->Field(), c->Width, true);
    }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV) {
    DataSet = cxGridBDTV->DataController().DataSet();
    if (DataSet == nullptr) return;
    for (int i = 0; i < cxGridBDTV->ColumnCount(); ++i) {
        TcxGridColumn* c = cxGridBDTV->Columns(i);
        if (!c->Visible()) continue;
        AdicionaColuna(c->Caption(), c->FieldName, c->Field(), c->Width, true);
    }
}
