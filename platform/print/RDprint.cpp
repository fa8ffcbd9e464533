#include "print/RDprint.h"

#include <algorithm>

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

void TRDprint::Record(TPrintCall call) {
    call.Page = page_;
    call.Format = format_;
    job_.Calls.push_back(std::move(call));
}

void TRDprint::Abrir() {
    if (open_)
        throw EPrintError("Abrir: a print job is already open on " +
                          (Name().empty() ? String("TRDprint") : Name()));
    job_.Calls.clear();
    job_.Printer = Name();
    open_ = true;
    page_ = 1;
    TPrintCall call;
    call.kind = TPrintCall::kOpen;
    Record(std::move(call));
}

void TRDprint::Fechar() {
    CheckOpen("Fechar");
    TPrintCall call;
    call.kind = TPrintCall::kClose;
    Record(std::move(call));
    open_ = false;
}

void TRDprint::ImpF(int linha, int coluna, const String& texto, TFonte fonte, TColor) {
    CheckOpen("ImpF");
    TPrintCall call;
    call.kind = TPrintCall::kText;
    call.Line = linha;
    call.Column = coluna;
    call.Font = fonte;
    call.WithFont = true;
    call.Pitch = FontPitch(fonte, format_.FontSize);
    call.Text = texto;
    Record(std::move(call));
}

void TRDprint::Imp(int linha, int coluna, const String& texto) {
    CheckOpen("Imp");
    TPrintCall call;
    call.kind = TPrintCall::kText;
    call.Line = linha;
    call.Column = coluna;
    call.Pitch = CharactersPerInch(format_.FontSize);
    call.Text = texto;
    Record(std::move(call));
}

void TRDprint::Novapagina() {
    CheckOpen("Novapagina");
    ++page_;
    TPrintCall call;
    call.kind = TPrintCall::kNewPage;
    Record(std::move(call));
    if (OnNewPage) OnNewPage(this, page_);
}

void TRDprint::PropertyChanged(const char* name, int value) {
    if (!open_) return;
    TPrintCall call;
    call.kind = TPrintCall::kProperty;
    call.Text = name;
    call.Value = value;
    Record(std::move(call));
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
