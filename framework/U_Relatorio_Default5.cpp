#include "framework/U_Relatorio_Default5.h"

#include "framework/Rotinas_BD.h"
#include "ui/Graphics.h"

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent* AOwner) : TQuickRep(AOwner) {
    SetName("TF_Relatorio_Default5");
    ReportTitle = "Visualização";
    const double largura = Page.PrintableWidth() * PixelsPorMm;  // portrait

    QRBand2 = NewQRBand(this, "QRBand2", rbPageHeader, 64);
    QRImage1 = NewQRPrintable<TQRImage>(this, QRBand2, "QRImage1");
    QRImage1->Left = 0, QRImage1->Top = 2, QRImage1->Width = 150, QRImage1->Height = 52;
    QRImage1->Stretch = true;
    QRLabel1 = NewQRPrintable<TQRLabel>(this, QRBand2, "QRLabel1");
    QRLabel1->Caption = "Título do Relatório";
    QRLabel1->Alignment = taRightJustify;
    QRLabel1->Width = 420, QRLabel1->Left = largura - 420, QRLabel1->Top = 20, QRLabel1->Height = 22;
    QRLabel1->Font.Size = 14;
    QRLabel1->Font.Bold = true;
    QRShape2 = NewQRPrintable<TQRShape>(this, QRBand2, "QRShape2");
    QRShape2->Left = 0, QRShape2->Top = 58, QRShape2->Width = largura, QRShape2->Height = 0;

    QRBand4 = NewQRBand(this, "QRBand4", rbPageFooter, 24);
    ShapeRodape = NewQRPrintable<TQRShape>(this, QRBand4, "ShapeRodape");
    ShapeRodape->Left = 0, ShapeRodape->Top = 1, ShapeRodape->Width = largura, ShapeRodape->Height = 0;
    auto rodape = [this](TQRPrintable* p, double left, double width) {
        p->Left = left, p->Top = 6, p->Width = width, p->Height = 15;
        p->Font.Size = 8;
    };
    QRLabel4 = NewQRPrintable<TQRLabel>(this, QRBand4, "QRLabel4");
    QRLabel4->Caption = " TORVA - Sistemas Corporativos";
    rodape(QRLabel4, 0, 200);
    QRLabel5 = NewQRPrintable<TQRLabel>(this, QRBand4, "QRLabel5");
    QRLabel5->Caption = "Emissão:";
    rodape(QRLabel5, 440, 48);
    QRSysData1 = NewQRPrintable<TQRSysData>(this, QRBand4, "QRSysData1");
    QRSysData1->Data = qrsDateTime;
    rodape(QRSysData1, 490, 120);
    QRLabel6 = NewQRPrintable<TQRLabel>(this, QRBand4, "QRLabel6");
    QRLabel6->Caption = "Página:";
    rodape(QRLabel6, 620, 44);
    QRSysData2 = NewQRPrintable<TQRSysData>(this, QRBand4, "QRSysData2");
    QRSysData2->Data = qrsPageNumber;
    QRSysData2->Alignment = taRightJustify;
    rodape(QRSysData2, 666, 50);

    BeforePrint = [this](TQuickRep* s, bool& p) { QuickRepBeforePrint(s, p); };
    QRBand2->BeforePrint = [this](TQRBand* s, bool& p) { QRBand2BeforePrint(s, p); };
}

void TF_Relatorio_Default5::CarregaLogotipo() {
    if (!QRImage1->Enabled || QRImage1->Tag != 0) return;
    QRImage1->Tag = 1;
    if (std::unique_ptr<TBitmap> logo = LogotipoEmpresa(); logo != nullptr && !logo->Bytes().empty())
        QRImage1->Picture = logo->Bytes();
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TQuickRep*, bool&) {
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(TQRBand*, bool&) {
    CarregaLogotipo();
}
