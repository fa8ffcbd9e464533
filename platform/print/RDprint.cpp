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

// Inline: a text is one of a job's many calls, recorded in a few stores.
[[gnu::always_inline]] inline TPrintCall& TRDprint::Record(TPrintCall::Kind kind, std::string_view text) {
    const size_t at = job_.texts_.size();
    if (at + text.size() > UINT32_MAX) [[unlikely]]
        throw EPrintError("the print job on " + (Name().empty() ? String("TRDprint") : Name()) +
                          " holds more text than it can record");
    if (!formatRecorded_) [[unlikely]] {
        std::vector<TPageFormat>& formats = job_.formats_;
        if (formats.empty() || formats.back() != format_) formats.push_back(format_);
        formatRecorded_ = true;
    }
    char* const store = job_.texts_.Reserve(text.size());
    if (!text.empty()) std::memcpy(store, text.data(), text.size());
    job_.texts_.Commit(text.size());
    TPrintCall* const call = job_.calls_.Reserve(1);
    *call = TPrintCall{.kind = kind,
                       .Page = page_,
                       .TextAt = static_cast<uint32_t>(at),
                       .TextSize = static_cast<uint32_t>(text.size()),
                       .FormatAt = static_cast<uint32_t>(job_.formats_.size() - 1)};
    job_.calls_.Commit(1);
    return *call;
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
    formatRecorded_ = false;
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

[[gnu::always_inline]] inline void TRDprint::RecordText(int linha, int coluna, std::string_view texto,
                                                        TFonte fonte, bool withFont, float pitch) {
    TPrintCall& call = Record(TPrintCall::kText, texto);
    call.Line = linha;
    call.Column = coluna;
    call.Font = fonte;
    call.WithFont = withFont;
    call.Pitch = pitch;
    TPrintJob::TPageExtent& page = job_.pages_.back();
    const int rows = std::max(linha, 1);
    if (rows > page.Rows) page.Rows = rows;
    const int64_t reach = static_cast<int64_t>(std::max(coluna, 1)) - 1 + static_cast<int64_t>(texto.size());
    if (reach > page.Reach) page.Reach = reach;
}

void TRDprint::ImpF(int linha, int coluna, const String& texto, TFonte fonte, TColor) {
    CheckOpen("ImpF");
    RecordText(linha, coluna, texto, fonte, true, static_cast<float>(FontPitch(fonte, format_.FontSize)));
}

void TRDprint::Imp(int linha, int coluna, const String& texto) {
    CheckOpen("Imp");
    RecordText(linha, coluna, texto, 0, false, static_cast<float>(CharactersPerInch(format_.FontSize)));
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
    Record(TPrintCall::kNewPage);
    if (OnNewPage) OnNewPage(this, page_);
}

void TRDprint::PropertyChanged(const char* name, int value) {
    if (!open_) return;
    Record(TPrintCall::kProperty, name).Value = value;
}

void TRDprint::SetFonteTamanhoPadrao(TTamanhoFonte v) {
    format_.FontSize = v;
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
