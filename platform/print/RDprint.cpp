#include "print/RDprint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "print/Printers.h"
#include "rtl/Unicode.h"

TRDprint::TRDprint(TComponent* AOwner) : TComponent(AOwner) {}

void TRDprint::NotOpen(const char* what) const {
    throw EPrintError(String(what) + ": no print job open on " + (Name().empty() ? "TRDprint" : Name()));
}

void TRDprint::TooMuchText() const {
    throw EPrintError("the print job on " + (Name().empty() ? String("TRDprint") : Name()) +
                      " holds more text than it can record");
}

void TRDprint::RecordFormat() {
    std::vector<TPageFormat>& formats = job_.formats_;
    if (formats.empty() || formats.back() != format_) formats.push_back(format_);
    formatAt_ = static_cast<uint32_t>(formats.size() - 1);
    formatRecorded_ = true;
}

void TRDprint::Abrir() {
    if (open_)
        throw EPrintError("Abrir: a print job is already open on " +
                          (Name().empty() ? String("TRDprint") : Name()));
    job_.calls_.clear();
    job_.texts_.clear();
    job_.formats_.clear();
    job_.pages_.clear();
    job_.pages_.push_back({0, 0, 0});
    extent_ = &job_.pages_.back();
    formatRecorded_ = false;
    job_.Printer = Name();
    job_.Title = Titulo;
    job_.Port = PortaComunicacao;
    job_.Preview = OpcoesPreview.Preview;
    job_.PreviewCaption = OpcoesPreview.CaptionPreview.empty() ? Titulo : OpcoesPreview.CaptionPreview;
    open_ = true;
    page_ = 1;
    Record({.kind = TPrintCall::kOpen});
}

void TRDprint::Fechar() {
    CheckOpen("Fechar");
    Record({.kind = TPrintCall::kClose});
    open_ = false;
    if (!job_.Port.empty()) DeliverPrintJob(job_);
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
    job_.pages_.push_back({static_cast<uint32_t>(job_.calls_.size()), 0, 0});
    extent_ = &job_.pages_.back();
    Record({.kind = TPrintCall::kNewPage});
    if (OnNewPage) OnNewPage(this, page_);
}

void TRDprint::PropertyChanged(const char* name, int value) {
    if (!open_) return;
    Record({.kind = TPrintCall::kProperty, .Value = value}, name);
}

void TRDprint::SetFonteTamanhoPadrao(TTamanhoFonte v) {
    format_.FontSize = v;
    pitchOfFont_ = static_cast<float>(FontPitch(pitchFont_, v));
    defaultPitch_ = static_cast<float>(CharactersPerInch(v));
    FormatChanged();
    PropertyChanged("FonteTamanhoPadrao", v);
}

void TRDprint::SetTamanhoQteLinhas(int v) {
    format_.Lines = v;
    FormatChanged();
    PropertyChanged("TamanhoQteLinhas", v);
}

void TRDprint::SetTamanhoQteColunas(int v) {
    format_.Columns = v;
    FormatChanged();
    PropertyChanged("TamanhoQteColunas", v);
}

void TRDprint::SetTamanhoQteLPP(TLPP v) {
    format_.LPP = v;
    FormatChanged();
    PropertyChanged("TamanhoQteLPP", v);
}
