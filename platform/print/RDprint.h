// TRDprint: the text-mode printing component of the dot-matrix printers. A program opens a job
// (Abrir), prints texts at a line and a column with a font set (ImpF) or in the default font (Imp),
// starts new pages (Novapagina) and closes the job (Fechar). The component prints nothing itself:
// it records every call of the job in order, with the page, the position, the font and pitch and
// the text exactly as given (never clipped, wrapped or converted), and the page-format changes.
// The renderers (print/Render.h) turn a recorded job into text pages, printer bytes or a PDF. A
// large job's record is written to a temporary file of its own as it is made, page after page, and
// read back from it (TRecordFile): memory holds the page being recorded, not the job.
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
#include <climits>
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One recorded call, as TPrintJob::Calls gives it back; its text and page format are kept in the
// job (TPrintJob::Text, TPrintJob::Format). Page is the page the call belongs to (1 for the first).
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

// An entry of a job's record: this header, then Size bytes (a text's, a property's name). Entries
// lie one after another, and the renderers walk them where they lie. A text is one entry; what
// the texts of a page share is said once, in an entry of its own before them: the font set and
// pitch (kStyle, at a page's first text and when they change), the page format (kFormat).
struct TEntry {
    enum Kind : uint32_t {
        kText,      // A: the line, B: the column; the text, in ASCII
        kOpen,      // the job's first entry (page 1)
        kNewPage,   // the next page's first entry
        kClose,     // the job's last entry
        kProperty,  // A: the new value; the property's name
        kStyle,     // the texts from here on the page print from Imp: A the font set (0), B the pitch's bits
        kStyleF,    // the same for ImpF
        kFormat,    // the page format in force from here: A its place in the job's formats
        kTextHigh,  // as kText, for a text with a byte from 0x80
    };
    uint32_t Kind;
    uint32_t Size;
    int32_t A;
    int32_t B;
};
static_assert(sizeof(TEntry) == 16);

inline bool IsText(const TEntry& e) {
    return e.Kind == TEntry::kText || e.Kind == TEntry::kTextHigh;
}
inline TEntry EntryAt(const char* p) {
    TEntry e;
    std::memcpy(&e, p, sizeof e);
    return e;
}

// Where a large record lives: a temporary file of the process's own (created exclusively, readable
// only by the user and removed from its folder at once, so that nothing is left behind however the
// process ends), mapped into memory. The record's bytes are made in memory and written into the file
// a quarter of a megabyte or more at a time once their pages are finished (Release), and mapped from
// it in place of the memory that held them: the file holds them, and reading the record again (the
// renderers, Calls) reads them back from it. Memory then holds the pages being recorded, not the job.
class TRecordFile {
  public:
    TRecordFile() = default;
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;
    ~TRecordFile() { Drop(); }
    bool Open() const { return fd_ >= 0; }
    // The file made `room` bytes long (its blocks reserved: a full disk fails here, never when a
    // byte is written) and `room` bytes mapped: what the file holds from it, the rest memory; the
    // first `keep` bytes of `from` (the record in memory until now, or the mapping) are in it.
    // Returns the mapping, or null when the file cannot be made.
    char* Grow(const char* from, size_t keep, size_t room);
    // Writes the record's bytes before `at` into the file and gives back their memory (the file
    // keeps them), once they make up kWriteStep or more.
    void Release(char* data, size_t at);
    // Gives back the memory of the record's bytes from `from` to `at` once read again (the file
    // keeps them; a later read reads them back).
    void ReadBack(const char* data, size_t from, size_t at);
    // Closes the file and its mapping.
    void Drop();

  private:
    // The least Release writes into the file at a time.
    static constexpr size_t kWriteStep = 256 * 1024;
    int fd_ = -1;
    char* map_ = nullptr;
    size_t size_ = 0;      // the mapping's bytes
    size_t released_ = 0;  // the bytes from the start in the file, mapped from it
};

// The bytes a job records into: grown by doubling through realloc (which often extends the block
// where it lies instead of copying it), from a first block that holds a usual job (a certificate of
// twenty pages records some 56 KB); past kInMemory bytes the record moves to a file of its own
// (TRecordFile) and grows there, and Release gives back the memory behind a finished page. Slack
// zero bytes follow the last one once any was taken. It holds Limit bytes at most. Closed, it has no
// room to give: the one test of the room then says both that there is room and that the job is
// open. The writer keeps the end and the room's end as pointers, so that an entry is written and
// taken without reading the buffer's fields again.
template <size_t Slack, size_t Limit>
class TRecordBuffer {
    static_assert(Slack > 0);  // a closed buffer refuses even an empty entry

  public:
    static constexpr size_t kFirstRoom = 64 * 1024;
    // The most room held in memory; a larger record lives in its file.
    static constexpr size_t kInMemory = 1024 * 1024;

    TRecordBuffer() = default;
    TRecordBuffer(const TRecordBuffer& o) { Assign(o); }
    TRecordBuffer& operator=(const TRecordBuffer& o) {
        if (this != &o) Assign(o);
        return *this;
    }
    TRecordBuffer(TRecordBuffer&& o) noexcept { Swap(o); }
    TRecordBuffer& operator=(TRecordBuffer&& o) noexcept {
        Swap(o);
        return *this;
    }
    ~TRecordBuffer() { Free(); }

    const char* data() const { return data_; }
    size_t size() const { return static_cast<size_t>(end_ - data_); }
    // Empties the buffer and closes it (a record in its file goes back to memory: the file is
    // closed).
    void clear() {
        if (InFile()) {
            Free();
            data_ = end_ = open_ = nullptr;
            room_ = 0;
        }
        noFile_ = false;
        end_ = open_ = data_;
    }
    // Gives room (the bytes allocated, within the limit) or none (its size: nothing more fits).
    void Open() { open_ = data_ + std::min(room_, Limit + Slack); }
    void Close() { open_ = end_; }
    // Whether the room given holds `n` more bytes past the end (the slack after them); Grow makes
    // it, within the limit.
    bool HasRoom(size_t n) const { return static_cast<size_t>(open_ - end_) >= n + Slack; }
    // Where the next bytes go.
    char* End() const { return end_; }
    // Whether `n` more bytes stay within the limit.
    bool Fits(size_t n) const { return n <= Limit - size(); }
    // Room for `n` more bytes (they fit), and the buffer open; returns where they go.
    [[gnu::noinline]] char* Grow(size_t n) {
        const size_t size = this->size();
        const size_t need = size + n + Slack;
        if (need > room_) {
            size_t room = room_ == 0 ? kFirstRoom : room_ * 2;
            while (room < need) room *= 2;
            // the record and its slack
            const size_t keep = data_ == nullptr ? 0 : size + Slack;
            char* grown = nullptr;
            if (room > kInMemory && !noFile_) {
                const bool moving = !InFile();
                if (file_ == nullptr) file_ = new TRecordFile;
                grown = file_->Grow(data_, keep, room);
                if (grown != nullptr && moving) std::free(data_);
                // A file that cannot be made or grown (no temporary folder, a full disk): the record
                // stays in memory, as a small one does.
                noFile_ = grown == nullptr;
                if (noFile_ && InFile()) {
                    grown = static_cast<char*>(std::malloc(room));
                    if (grown == nullptr) throw std::bad_alloc();
                    std::memcpy(grown, data_, keep);
                    file_->Drop();
                }
            }
            if (grown == nullptr && !InFile()) grown = static_cast<char*>(std::realloc(data_, room));
            if (grown == nullptr) throw std::bad_alloc();
            data_ = grown;
            room_ = room;
        }
        end_ = data_ + size;
        open_ = data_ + std::min(room_, Limit + Slack);
        return end_;
    }
    // Takes the bytes written up to `end` (from End(), with room for them).
    void Commit(char* end) {
        end_ = end;
        std::memset(end, 0, Slack);
    }
    // The bytes before `at` are not written again: a record in its file gives their memory back.
    void Release(size_t at) {
        if (InFile()) file_->Release(data_, at);
    }
    // The bytes from `from` to `at` read again and done with: a record in its file gives their
    // memory back (reading does not change the record).
    void ReadBack(size_t from, size_t at) const {
        if (InFile()) file_->ReadBack(data_, from, at);
    }

  private:
    bool InFile() const { return file_ != nullptr && file_->Open(); }
    void Free() {
        if (InFile())
            file_->Drop();
        else
            std::free(data_);
        delete file_;
        file_ = nullptr;
    }
    void Swap(TRecordBuffer& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(end_, o.end_);
        std::swap(open_, o.open_);
        std::swap(room_, o.room_);
        std::swap(file_, o.file_);
        std::swap(noFile_, o.noFile_);
    }
    void Assign(const TRecordBuffer& o) {
        end_ = open_ = data_;
        if (o.data_ == nullptr) return;
        std::memcpy(Grow(o.size()), o.data_, o.size() + Slack);
        end_ = data_ + o.size();
        open_ = end_;  // a copy is closed
    }

    char* data_ = nullptr;
    char* end_ = nullptr;          // data_ + the bytes taken
    char* open_ = nullptr;         // the room given: within the limit and slack when open, else end_
    size_t room_ = 0;              // the bytes allocated
    TRecordFile* file_ = nullptr;  // the record's file, once it has grown past kInMemory
    bool noFile_ = false;          // the file could not be made or grown: the record is in memory
};

// What CopyText found among a text's bytes: a byte from 0x80, and a byte from 0xCC (the lead of a
// character from U+0300, where combining accents start; every character below is composed).
enum TCopied : unsigned { kCopiedAscii, kCopiedHigh, kCopiedFromU0300 };

// Copies n bytes in place a few words at a time (the short texts a job is made of would each be a
// call to memcpy); returns what is among them.
inline TCopied CopyText(char* to, const char* from, size_t n) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighBits = 0x8080808080808080ULL;
    // A byte from 0xCC has its high bit, and its low seven bits plus 0x34 reach 0x80.
    const auto fromU0300 = [&](uint64_t w) {
        return (w & ((w & ~kHighBits) + 0x34 * kOnes) & kHighBits) != 0;
    };
    uint64_t any = 0;   // the words copied, or'ed
    bool lead = false;  // a byte from 0xCC among them
    if (n >= 16) {
        // Blocks of 16 bytes, the last one ending with the text (a text of 16 bytes copied twice).
#if defined(__SSE2__)
        __m128i blocks = _mm_setzero_si128(), most = _mm_setzero_si128();
        const auto copy = [&](size_t at) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), b);
            blocks = _mm_or_si128(blocks, b);
            most = _mm_max_epu8(most, b);
        };
#else
        using Block = uint64_t __attribute__((vector_size(16)));
        Block blocks{};
        const auto copy = [&](size_t at) {
            Block b;
            std::memcpy(&b, from + at, sizeof b);
            std::memcpy(to + at, &b, sizeof b);
            blocks |= b;
            lead = lead || fromU0300(b[0]) || fromU0300(b[1]);
        };
#endif
        size_t i = 0;
        do {
            copy(i);
            i += 16;
        } while (i + 16 < n);
        copy(n - 16);
#if defined(__SSE2__)
        if (_mm_movemask_epi8(blocks) == 0) return kCopiedAscii;
        const __m128i leads = _mm_set1_epi8(static_cast<char>(0xCC));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(most, leads), most)) != 0 ? kCopiedFromU0300
                                                                                       : kCopiedHigh;
#else
        any = blocks[0] | blocks[1];
#endif
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
        any = a | b;
        lead = fromU0300(a) || fromU0300(b);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
        any = a | b;
        lead = fromU0300(a) || fromU0300(b);
    } else {
        for (size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(to[i] = from[i]);
            any |= c;
            lead = lead || c >= 0xCC;
        }
    }
    if ((any & kHighBits) == 0) return kCopiedAscii;
    return lead ? kCopiedFromU0300 : kCopiedHigh;
}

}  // namespace print_internal

namespace print_internal {
struct TLaidOut;  // the job as the renderers lay it out (print/Pages.h)
}  // namespace print_internal

// A recorded job: its entries in order (print_internal::TEntry), the formats in force in the order
// they came, where each page starts. Pages only grow along the calls, so each page is one run of
// entries.
class TPrintJob {
  public:
    // Bytes that follow the last entry of the record (zeros), so that the renderers may read any
    // text a block of 16 bytes at a time.
    static constexpr size_t kSlack = 16;
    // The most bytes a record holds (its places are 32-bit).
    static constexpr size_t kMaxRecord = UINT32_MAX;

    String Printer;  // the component's name
    TAcentuacao Accents = SemAcento;
    String Title;          // Titulo when the job was opened
    String Port;           // PortaComunicacao when the job was opened ("" records only)
    bool Preview = false;  // opened for the preview (else for the printer)
    String PreviewCaption;

    // The calls in order, read back from the record (once after each change: not thread-safe).
    std::span<const TPrintCall> Calls() const;
    std::string_view Text(const TPrintCall& call) const {
        return {record_.data() + call.TextAt, call.TextSize};
    }
    const TPageFormat& Format(const TPrintCall& call) const { return formats_[call.FormatAt]; }
    // pages of the job (1 once opened)
    int Pages() const { return static_cast<int>(pages_.size()); }

    // Where page p (1 to Pages()) starts: its first entry's place in the record, and the format in
    // force there.
    struct TPageStart {
        uint32_t At = 0;
        uint32_t FormatAt = 0;
    };
    // The record as the renderers walk it: the entries from Record() to RecordEnd(), and the page
    // starts and formats they refer to.
    const char* Record() const { return record_.data(); }
    const char* RecordEnd() const { return record_.data() + record_.size(); }
    const TPageStart& PageStart(int page) const { return pages_[static_cast<size_t>(page - 1)]; }
    const TPageFormat& FormatAt(uint32_t at) const { return formats_[at]; }
    // Whether the renderers may have to lay the job out (print/Pages.h TLaidOut): false while every
    // page's texts came line by line and left to right, each ending (by its bytes) by the next one's
    // start, each composed (NFC), as a layout usually prints; the renderers then have nothing to cut
    // at a next column, reorder or compose (a text past the page's width they cut as they write it).
    bool MayNeedLayingOut() const { return mayNeedLayingOut_; }
    // A reader of the record (a renderer) is done with its bytes from `from` to `at` (within
    // Record() to RecordEnd()): a record in its file gives their memory back, so that reading a job
    // again holds the part being read, not the job. The record stays as it is.
    void ReadBack(const char* from, const char* at) const {
        record_.ReadBack(static_cast<size_t>(from - record_.data()),
                         static_cast<size_t>(at - record_.data()));
    }

  private:
    friend class TRDprint;
    friend struct print_internal::TLaidOut;
    print_internal::TRecordBuffer<kSlack, kMaxRecord> record_;
    std::vector<TPageFormat> formats_;
    std::vector<TPageStart> pages_;
    mutable std::vector<TPrintCall> calls_;  // Calls(), read back at a record's size of
    mutable size_t callsAt_ = SIZE_MAX;
    bool mayNeedLayingOut_ = false;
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
        if ((kWithFont | fonte) != style_) [[unlikely]]
            NewStyle(fonte, true, "ImpF");
        RecordText(linha, coluna, texto, "ImpF");
    }
    void Imp(int linha, int coluna, const String& texto) {
        if (style_ != 0) [[unlikely]]
            NewStyle(0, false, "Imp");
        RecordText(linha, coluna, texto, "Imp");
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
    // Room for n more bytes of the record, or EPrintError (no job open, too much recorded).
    [[gnu::cold]] char* MakeRoom(size_t n, const char* what);
    // Records the texts' font set and pitch from here (a new page or a new default pitch asks for
    // it again). EPrintError without an open job.
    void NewStyle(TFonte font, bool withFont, const char* what);
    // Appends an entry (`what` the call, for an error).
    void Record(print_internal::TEntry entry, std::string_view payload, const char* what);
    // Records a text at a line and a column, in the style last recorded.
    void RecordText(int linha, int coluna, std::string_view texto, const char* what) {
        using print_internal::TEntry;
        const size_t n = texto.size();
        if (!job_.record_.HasRoom(sizeof(TEntry) + n)) [[unlikely]]
            MakeRoom(sizeof(TEntry) + n, what);
        char* const to = job_.record_.End();
        const print_internal::TCopied copied = print_internal::CopyText(to + sizeof(TEntry), texto.data(), n);
        const bool high = copied != print_internal::kCopiedAscii;
        const TEntry entry{high ? TEntry::kTextHigh : TEntry::kText, static_cast<uint32_t>(n), linha, coluna};
        std::memcpy(to, &entry, sizeof entry);
        job_.record_.Commit(to + sizeof entry + n);
        if (!job_.mayNeedLayingOut_) [[likely]] {
            Follow(linha, coluna, n);
            if (copied == print_internal::kCopiedFromU0300) [[unlikely]]
                FollowComposition({to + sizeof(TEntry), n});
        }
    }
    // Follows the texts' order for TPrintJob::MayNeedLayingOut: a text on the last one's line from
    // its end, or on a later line, keeps it false.
    void Follow(int linha, int coluna, size_t n) {
        const int64_t start = coluna - 1;
        if (linha == line_ ? start < end_ : linha < line_) [[unlikely]]
            job_.mayNeedLayingOut_ = true;
        line_ = linha;
        end_ = start + static_cast<int64_t>(n);
    }
    // A text with a character from U+0300 that is not composed (NFC) sets
    // TPrintJob::MayNeedLayingOut.
    void FollowComposition(std::string_view text);
    void PropertyChanged(const char* name, int value);
    // Records the format in force when a job is open, unless it is the job's last.
    void FormatChanged();

    // The style of the texts last recorded on the page: ImpF's font set with kWithFont, Imp's 0;
    // kNoStyle before the page's first text and after a change of the default pitch.
    static constexpr uint64_t kWithFont = uint64_t{1} << 32;
    static constexpr uint64_t kNoStyle = ~uint64_t{0};
    uint64_t style_ = kNoStyle;
    // The texts' order on the page (Follow): the last text's line and its end (column - 1 + bytes)
    // in characters of the pitch of the texts from here (textPitch_), rounded up.
    int line_ = INT_MIN;
    int64_t end_ = 0;
    float textPitch_ = 10;
    TPageFormat format_;
    TPrintJob job_;
    bool open_ = false;
    int page_ = 0;
};
