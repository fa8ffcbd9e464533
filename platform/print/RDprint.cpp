#include "print/RDprint.h"

#include <algorithm>

#include "print/Printers.h"
#include "rtl/Unicode.h"

double CharactersPerInch(TTamanhoFonte size) {
    switch (size) {
        case S05cpp:
            return 5;
        case S10cpp:
            return 10;
        case S12cpp:
            return 12;
        case S17cpp:
            return 17;
        case S20cpp:
            return 20;
    }
    return 10;
}

double LinesPerInch(TLPP lpp) {
    return lpp == Oito ? 8 : 6;
}

double FontPitch(TFonte font, TTamanhoFonte defaultSize) {
    double pitch = CharactersPerInch(defaultSize);
    if (font & comp20)
        pitch = 20;
    else if (font & comp17)
        pitch = 17;
    else if (font & comp12)
        pitch = 12;
    else if (font & normal)
        pitch = 10;
    if (font & expandido) pitch /= 2;
    return pitch;
}

int TPrintJob::Pages() const {
    int pages = 0;
    for (const TPrintCall& c : Calls) pages = std::max(pages, c.Page);
    return pages;
}

TRDprint::TRDprint(TComponent* AOwner) : TComponent(AOwner) {}

void TRDprint::CheckOpen(const char* what) const {
    if (!open_)
        throw EPrintError(String(what) + ": no print job open on " + (Name().empty() ? "TRDprint" : Name()));
}

TPrintCall& TRDprint::Record(TPrintCall::Kind kind) {
    TPrintCall& call = job_.Calls.emplace_back();
    call.kind = kind;
    call.Page = page_;
    call.Format = format_;
    return call;
}

void TRDprint::Abrir() {
    if (open_)
        throw EPrintError("Abrir: a print job is already open on " +
                          (Name().empty() ? String("TRDprint") : Name()));
    job_.Calls.clear();
    job_.Printer = Name();
    job_.Title = Titulo;
    job_.Port = PortaComunicacao;
    job_.Preview = OpcoesPreview.Preview;
    job_.PreviewCaption = OpcoesPreview.CaptionPreview.empty() ? Titulo : OpcoesPreview.CaptionPreview;
    open_ = true;
    page_ = 1;
    Record(TPrintCall::kOpen);
}

void TRDprint::Fechar() {
    CheckOpen("Fechar");
    Record(TPrintCall::kClose);
    open_ = false;
    if (!job_.Port.empty()) DeliverPrintJob(job_);
}

void TRDprint::ImpF(int linha, int coluna, const String& texto, TFonte fonte, TColor) {
    CheckOpen("ImpF");
    TPrintCall& call = Record(TPrintCall::kText);
    call.Line = linha;
    call.Column = coluna;
    call.Font = fonte;
    call.WithFont = true;
    call.Pitch = FontPitch(fonte, format_.FontSize);
    call.Text = texto;
}

void TRDprint::Imp(int linha, int coluna, const String& texto) {
    CheckOpen("Imp");
    TPrintCall& call = Record(TPrintCall::kText);
    call.Line = linha;
    call.Column = coluna;
    call.Pitch = CharactersPerInch(format_.FontSize);
    call.Text = texto;
}

void TRDprint::ImpD(int linha, int coluna, const String& texto) {
    CheckOpen("ImpD");
    Imp(linha, coluna - static_cast<int>(unicode::CharCount(texto)) + 1, texto);
}

void TRDprint::ImpLinha(int linha, int colunaInicial, int colunaFinal) {
    CheckOpen("ImpLinha");
    Imp(linha, colunaInicial, String(static_cast<size_t>(std::max(colunaFinal - colunaInicial + 1, 0)), '-'));
}

void TRDprint::Novapagina() {
    CheckOpen("Novapagina");
    ++page_;
    Record(TPrintCall::kNewPage);
    if (OnNewPage) OnNewPage(this, page_);
}

void TRDprint::PropertyChanged(const char* name, int value) {
    if (!open_) return;
    TPrintCall& call = Record(TPrintCall::kProperty);
    call.Text = name;
    call.Value = value;
}

void TRDprint::SetFonteTamanhoPadrao(TTamanhoFonte v) {
    format_.FontSize = v;
    PropertyChanged("FonteTamanhoPadrao", v);
}

void TRDprint::SetTamanhoQteLinhas(int v) {
    format_.Lines = v;
    PropertyChanged("TamanhoQteLinhas", v);
}

void TRDprint::SetTamanhoQteColunas(int v) {
    format_.Columns = v;
    PropertyChanged("TamanhoQteColunas", v);
}

void TRDprint::SetTamanhoQteLPP(TLPP v) {
    format_.LPP = v;
    PropertyChanged("TamanhoQteLPP", v);
}
