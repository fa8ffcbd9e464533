// TRDprint: the text-mode printing component of the dot-matrix printers. A program opens a job
// (Abrir), prints texts at a line and a column with a font set (ImpF) or in the default font (Imp),
// starts new pages (Novapagina) and closes the job (Fechar). The component prints nothing itself:
// it records every call of the job in order, with the page, the position, the font and pitch and
// the text exactly as given (never clipped, wrapped or converted), and the page-format changes.
// The renderers (print/Render.h) turn a recorded job into text pages, printer bytes or a PDF.
//
// A component with a port (PortaComunicacao, "LPT1") delivers its job when it is closed: to the
// preview when OpcoesPreview.Preview is set, else to the printer that the settings name for the
// port, as ESC/P bytes (print/Printers.h). A component without a port only records: its owner
// takes the job from Job() (the host's certificate forms).
//
//   auto* rd = New<TRDprint>(form);  rd->SetName("RDprint1");
//   rd->Abrir();  rd->ImpF(16, 8, "CARNE", {comp17}, clNone);  rd->Novapagina();  rd->Fechar();
//   RenderTextPages(rd->Job());
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "rtl/Component.h"
#include "ui/Graphics.h"

// The font set of ImpF: a combination of these (comp17 alone is the usual one).
enum TFonteItem : unsigned {
    comp12 = 1u << 0,
    comp17 = 1u << 1,
    comp20 = 1u << 2,
    expandido = 1u << 3,
    negrito = 1u << 4,
    italico = 1u << 5,
    sublinhado = 1u << 6,
    normal = 1u << 7,
};
using TFonte = unsigned;  // a set of TFonteItem: ImpF(l, c, text, {comp17}, clNone)

// Default characters per inch (the pitch of Imp and of a font set without a size).
enum TTamanhoFonte { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };
// Lines per inch.
enum TLPP { Seis, Oito };
// What reaches the printer for accented letters: the base letter, or the code page's character.
enum TAcentuacao { SemAcento, Transliterate };

constexpr double CharactersPerInch(TTamanhoFonte size) {
    switch (size) {
        case S05cpp:
            return 5;
        case S12cpp:
            return 12;
        case S17cpp:
            return 17;
        case S20cpp:
            return 20;
        default:
            return 10;
    }
}
constexpr double LinesPerInch(TLPP lpp) {
    return lpp == Oito ? 8 : 6;
}
// The pitch of a text printed with that font set, in characters per inch; a set without a size
// (normal aside) prints at the default pitch, expandido at half the pitch it widens.
constexpr double FontPitch(TFonte font, TTamanhoFonte defaultSize) {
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

// The page format in force: lines and columns per page (columns at the default pitch), lines per
// inch, default pitch.
struct TPageFormat {
    int Lines = 66;
    int Columns = 80;
    TLPP LPP = Seis;
    TTamanhoFonte FontSize = S10cpp;
    bool operator==(const TPageFormat&) const = default;
};

// One recorded call, 40 bytes; its text and page format are kept in the job (TPrintJob::Text,
// TPrintJob::Format). Page is the page the call belongs to (1 for the first).
struct TPrintCall {
    enum Kind : uint8_t { kOpen, kText, kNewPage, kProperty, kClose };
    Kind kind = kText;
    bool WithFont = false;  // Text: ImpF (true) or Imp (false)
    int Page = 1;
    int Line = 0;
    int Column = 0;
    TFonte Font = 0;   // Text: the font set given to ImpF (0 for Imp)
    float Pitch = 10;  // Text: characters per inch the text prints at
    int Value = 0;     // Property: the new value (an enumeration's ordinal for LPP and font size)
    uint32_t TextAt = 0, TextSize = 0;  // Text: as given; Property: the property's name
    uint32_t FormatAt = 0;              // the page format in force when the call was made
};

namespace print_internal {

// A growing array of trivially copyable elements that a job records into: grown by doubling
// through realloc (which often extends the block where it lies instead of copying it); Slack
// zero elements follow the last one once any was taken. Copies copy the elements.
template <class T, size_t Slack = 0>
class TRecordBuffer {
  public:
    TRecordBuffer() = default;
    TRecordBuffer(const TRecordBuffer& o) { Assign(o); }
    TRecordBuffer& operator=(const TRecordBuffer& o) {
        if (this != &o) Assign(o);
        return *this;
    }
    TRecordBuffer(TRecordBuffer&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)),
          size_(std::exchange(o.size_, 0)),
          room_(std::exchange(o.room_, 0)) {}
    TRecordBuffer& operator=(TRecordBuffer&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(room_, o.room_);
        return *this;
    }
    ~TRecordBuffer() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Room for `n` more elements past the size (and the slack; the size unchanged); returns where
    // they go.
    T* Reserve(size_t n) {
        if (room_ - size_ < n + Slack) [[unlikely]]
            Grow(size_ + n + Slack);
        return data_ + size_;
    }
    // Takes `n` elements more (written by the caller at what Reserve gave).
    void Commit(size_t n) {
        size_ += n;
        if constexpr (Slack > 0) std::memset(data_ + size_, 0, Slack * sizeof(T));
    }

  private:
    [[gnu::noinline]] void Grow(size_t need) {
        size_t room = room_ == 0 ? 4096 / sizeof(T) : room_ * 2;
        while (room < need) room *= 2;
        void* grown = std::realloc(data_, room * sizeof(T));
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(grown);
        room_ = room;
    }
    void Assign(const TRecordBuffer& o) {
        size_ = 0;
        if (o.data_ == nullptr) return;
        std::memcpy(Reserve(o.size_), o.data_, o.size_ * sizeof(T));
        Commit(o.size_);
    }

    T* data_ = nullptr;
    size_t size_ = 0, room_ = 0;
};

// Copies n bytes to a store with 16 bytes of room past them (TRecordBuffer's slack), in place a
// few words at a time (the short texts a job is made of would each be a call to memcpy).
inline void CopyBytes(char* to, const char* from, size_t n) {
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace print_internal

// A recorded job: the calls in order, their texts one after another in one store, the formats in
// force in the order they came. Pages only grow along the calls, so each page is one run of them.
class TPrintJob {
  public:
    // Bytes that follow the last text in the store (zeros), so that the renderers may read any text
    // a block of 16 bytes at a time.
    static constexpr size_t kTextSlack = 16;

    String Printer;  // the component's name
    TAcentuacao Accents = SemAcento;
    String Title;          // Titulo when the job was opened
    String Port;           // PortaComunicacao when the job was opened ("" records only)
    bool Preview = false;  // opened for the preview (else for the printer)
    String PreviewCaption;

    std::span<const TPrintCall> Calls() const { return {calls_.data(), calls_.size()}; }
    std::string_view Text(const TPrintCall& call) const {
        return {texts_.data() + call.TextAt, call.TextSize};
    }
    const TPageFormat& Format(const TPrintCall& call) const { return formats_[call.FormatAt]; }
    // The bytes of all the texts.
    size_t TextBytes() const { return texts_.size(); }
    // pages of the job (1 once opened)
    int Pages() const { return calls_.size() == 0 ? 0 : calls_.data()[calls_.size() - 1].Page; }
    // The calls of page p (1 to Pages()): [PageBegin(p), PageBegin(p + 1)).
    size_t PageBegin(int page) const {
        return page > Pages() ? calls_.size() : pages_[static_cast<size_t>(page - 1)].First;
    }
    // Rows the texts of page p take: the largest of their lines and 1 (0 without texts).
    int PageRows(int page) const { return pages_[static_cast<size_t>(page - 1)].Rows; }
    // The furthest a text of page p reaches in characters from column 1 at most: the largest of
    // column - 1 (0 before column 1) plus its bytes.
    int64_t PageReach(int page) const { return pages_[static_cast<size_t>(page - 1)].Reach; }

  private:
    friend class TRDprint;
    struct TPageExtent {
        uint32_t First = 0;  // its first call
        int Rows = 0;
        int64_t Reach = 0;
    };
    print_internal::TRecordBuffer<TPrintCall> calls_;
    print_internal::TRecordBuffer<char, kTextSlack> texts_;
    std::vector<TPageFormat> formats_;
    std::vector<TPageExtent> pages_;
};

class EPrintError : public Exception {
    TORVA_CLASS(EPrintError, Exception)
  public:
    using Exception::Exception;
};

class TRDprint : public TComponent {
    TORVA_CLASS(TRDprint, TComponent)
  public:
    explicit TRDprint(TComponent* AOwner);

    // Opens a job (the previous job's record is dropped); page 1. EPrintError when one is open.
    void Abrir();
    // Closes the job; its record stays readable in Job() until the next Abrir. With a port the job
    // is then delivered (print/Printers.h); a delivery that fails raises EPrintError, the job
    // closed all the same.
    void Fechar();
    bool Aberto() const { return open_; }

    // Prints text at a line and a column (1-based) in a font set, or in the default font. Texts
    // beyond the page are recorded as given. EPrintError without an open job.
    // (Inline, with Imp: a layout's prints are most of its work on the component.)
    void ImpF(int linha, int coluna, const String& texto, TFonte fonte, TColor cor = clNone) {
        CheckOpen("ImpF");
        RecordText(linha, coluna, texto, fonte, true, PitchOf(fonte));
    }
    void Imp(int linha, int coluna, const String& texto) {
        CheckOpen("Imp");
        RecordText(linha, coluna, texto, 0, false, defaultPitch_);
    }
    // Prints text right-aligned: its last character at the column (in the default font).
    void ImpD(int linha, int coluna, const String& texto);
    // A line across the row from one column to another (inclusive), drawn with '-' as a text-mode
    // printer draws it.
    void ImpLinha(int linha, int colunaInicial, int colunaFinal);
    // Starts a new page; OnNewPage runs with the new page's number. EPrintError without a job.
    void Novapagina();
    int Pagina() const { return page_; }

    // Page format. A change is recorded in the job when one is open and stays on the component.
    TTamanhoFonte FonteTamanhoPadrao() const { return format_.FontSize; }
    void SetFonteTamanhoPadrao(TTamanhoFonte v);
    int TamanhoQteLinhas() const { return format_.Lines; }
    void SetTamanhoQteLinhas(int v);
    int TamanhoQteColunas() const { return format_.Columns; }
    void SetTamanhoQteColunas(int v);
    TLPP TamanhoQteLPP() const { return format_.LPP; }
    void SetTamanhoQteLPP(TLPP v);
    TAcentuacao Acentuacao() const { return job_.Accents; }
    void SetAcentuacao(TAcentuacao v) { job_.Accents = v; }
    const TPageFormat& Format() const { return format_; }

    std::function<void(TObject* Sender, int Pagina)> OnNewPage;

    // The job's title (the printer queue's document name, the preview's default caption).
    String Titulo;
    struct TOpcoesPreview {
        bool Preview = false;   // Fechar shows the preview instead of printing
        String CaptionPreview;  // the preview window's caption ("" shows Titulo)
    } OpcoesPreview;
    // The printer port the job goes to when closed ("LPT1"); empty: the job is only recorded.
    String PortaComunicacao;

    const TPrintJob& Job() const { return job_; }

  private:
    void CheckOpen(const char* what) const {
        if (!open_) [[unlikely]]
            NotOpen(what);
    }
    [[noreturn, gnu::cold]] void NotOpen(const char* what) const;
    [[noreturn, gnu::cold]] void TooMuchText() const;
    // Notes the format in force in the job, unless it is the job's last.
    void RecordFormat();
    // Appends the call on the current page and format, with its text. Both stores are made room
    // in before either is written, and the call is written whole before its text (a byte of text
    // written could be any of the component's as far as the compiler knows).
    TPrintCall& Record(TPrintCall call, std::string_view text = {}) {
        const size_t at = job_.texts_.size();
        const size_t n = text.size();
        if (at + n > UINT32_MAX) [[unlikely]]
            TooMuchText();
        if (!formatRecorded_) [[unlikely]]
            RecordFormat();
        call.Page = page_;
        call.TextAt = static_cast<uint32_t>(at);
        call.TextSize = static_cast<uint32_t>(n);
        call.FormatAt = formatAt_;
        TPrintCall* const to = job_.calls_.Reserve(1);
        char* const store = job_.texts_.Reserve(n);
        *to = call;
        job_.calls_.Commit(1);
        print_internal::CopyBytes(store, text.data(), n);
        job_.texts_.Commit(n);
        return *to;
    }
    // Records a text at a line and a column, and widens the page's rows and reach to it.
    void RecordText(int linha, int coluna, std::string_view texto, TFonte fonte, bool withFont, float pitch) {
        Record({.kind = TPrintCall::kText,
                .WithFont = withFont,
                .Line = linha,
                .Column = coluna,
                .Font = fonte,
                .Pitch = pitch},
               texto);
        TPrintJob::TPageExtent& page = *extent_;
        const int rows = std::max(linha, 1);
        if (rows > page.Rows) page.Rows = rows;
        const int64_t reach =
            static_cast<int64_t>(std::max(coluna, 1)) - 1 + static_cast<int64_t>(texto.size());
        if (reach > page.Reach) page.Reach = reach;
    }
    void PropertyChanged(const char* name, int value);
    void FormatChanged() { formatRecorded_ = false; }
    // The pitch of a font set at the default pitch in force (the last set asked for kept: a layout
    // prints its texts in one or two).
    float PitchOf(TFonte font) {
        if (font != pitchFont_) [[unlikely]] {
            pitchFont_ = font;
            pitchOfFont_ = static_cast<float>(FontPitch(font, format_.FontSize));
        }
        return pitchOfFont_;
    }

    TPageFormat format_;
    bool formatRecorded_ = false;  // format_ is the job's last format
    uint32_t formatAt_ = 0;        // then: its place in the job's formats
    TFonte pitchFont_ = 0;         // PitchOf: the last font set and its pitch
    float pitchOfFont_ = static_cast<float>(FontPitch(0, TPageFormat{}.FontSize));
    float defaultPitch_ = static_cast<float>(CharactersPerInch(TPageFormat{}.FontSize));  // of Imp
    TPrintJob job_;
    TPrintJob::TPageExtent* extent_ = nullptr;  // the current page's (the job's last)
    bool open_ = false;
    int page_ = 0;
};
