#include "print/RDprint.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

TRDprint::TRDprint(TComponent* AOwner) : TComponent(AOwner) {}

void TRDprint::CheckOpen(const char* what) const {
    if (!open_)
        throw EPrintError(String(what) + ": no print job open on " + (Name().empty() ? "TRDprint" : Name()));
}

TPrintCall& TRDprint::Record(TPrintCall::Kind kind, std::string_view text) {
    String& texts = job_.texts_;
    if (texts.empty()) texts.assign(TPrintJob::kTextSlack, '\0');
    const size_t at = texts.size() - TPrintJob::kTextSlack;
    if (at + text.size() > UINT32_MAX)
        throw EPrintError("the print job on " + (Name().empty() ? String("TRDprint") : Name()) +
                          " holds more text than it can record");
    std::vector<TPageFormat>& formats = job_.formats_;
    if (formats.empty() || formats.back() != format_) formats.push_back(format_);
    if (job_.pages_.size() < static_cast<size_t>(page_))
        job_.pages_.push_back({static_cast<uint32_t>(job_.calls_.size()), 0, 0});
    TPrintCall& call = job_.calls_.emplace_back();
    call.kind = kind;
    call.Page = page_;
    call.FormatAt = static_cast<uint32_t>(formats.size() - 1);
    call.TextAt = static_cast<uint32_t>(at);
    call.TextSize = static_cast<uint32_t>(text.size());
    texts.resize(at + text.size() + TPrintJob::kTextSlack);  // the slack stays zeros
    if (!text.empty()) std::memcpy(texts.data() + at, text.data(), text.size());
    return call;
}

void TRDprint::Abrir() {
    if (open_)
        throw EPrintError("Abrir: a print job is already open on " +
                          (Name().empty() ? String("TRDprint") : Name()));
    job_.calls_.clear();
    job_.texts_.clear();
    job_.formats_.clear();
    job_.pages_.clear();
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

void TRDprint::Extend(int linha, int coluna, size_t bytes) {
    TPrintJob::TPageExtent& page = job_.pages_.back();
    page.Rows = std::max({page.Rows, linha, 1});
    page.Reach =
        std::max(page.Reach, static_cast<int64_t>(std::max(coluna, 1)) - 1 + static_cast<int64_t>(bytes));
}

void TRDprint::ImpF(int linha, int coluna, const String& texto, TFonte fonte, TColor) {
    CheckOpen("ImpF");
    TPrintCall& call = Record(TPrintCall::kText, texto);
    call.Line = linha;
    call.Column = coluna;
    call.Font = fonte;
    call.WithFont = true;
    call.Pitch = static_cast<float>(FontPitch(fonte, format_.FontSize));
    Extend(linha, coluna, texto.size());
}

void TRDprint::Imp(int linha, int coluna, const String& texto) {
    CheckOpen("Imp");
    TPrintCall& call = Record(TPrintCall::kText, texto);
    call.Line = linha;
    call.Column = coluna;
    call.Pitch = static_cast<float>(CharactersPerInch(format_.FontSize));
    Extend(linha, coluna, texto.size());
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
    Record(TPrintCall::kProperty, name).Value = value;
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
