// Font metrics and the PDF output: the one place of the report engine that speaks to libharu.
#include <fcntl.h>
#include <hpdf_conf.h>
#include <hpdf_doc.h>
#include <hpdf_pages.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "print/HpdfDocument.h"
#include "report/Picture.h"
#include "report/Report.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"
#include "rtl/WholeFile.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A document with the standard fonts it has loaded.
class TDoc {
  public:
    TDoc() { doc_.Require(); }
    HPDF_Doc Get() const { return doc_.Get(); }
    void Check(const String& what) const { doc_.Check(what); }
    // The standard font for a report font (looked up once per document).
    HPDF_Font Font(const TReportFont& f) {
        const String key = f.Name + (f.Bold ? "|B" : "|") + (f.Italic ? "I" : "");
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        const String name = UpperCase(f.Name);
        String base = "Helvetica";
        if (name.find("TIMES") != String::npos) base = "Times";
        if (name.find("COURIER") != String::npos) base = "Courier";
        String face;
        if (base == "Times") {
            face = f.Bold && f.Italic ? "Times-BoldItalic"
                   : f.Bold           ? "Times-Bold"
                   : f.Italic         ? "Times-Italic"
                                      : "Times-Roman";
        } else {
            face = base + (f.Bold && f.Italic ? "-BoldOblique"
                           : f.Bold           ? "-Bold"
                           : f.Italic         ? "-Oblique"
                                              : "");
        }
        HPDF_Font font = HPDF_GetFont(doc_.Get(), face.c_str(), "WinAnsiEncoding");
        Check("PDF font " + face);
        fonts_.emplace(key, font);
        return font;
    }

  private:
    std::map<String, HPDF_Font> fonts_;
    THpdfDocument doc_;
};

// The metrics come from one document kept for them (its fonts are loaded once).
std::mutex metricsLock;
TDoc& MetricsDoc() {
    static TDoc doc;
    return doc;
}

// The widths of a face's 256 characters (Windows-1252) in thousandths of the font size, read once
// (under metricsLock), and the widest of them.
struct TWidths {
    std::array<double, 256> Of{};
    double Widest = 0;
    double operator[](size_t c) const { return Of[c]; }
};
const TWidths& Widths(const TReportFont& f) {
    static std::map<String, TWidths> faces;
    const String key = f.Name + (f.Bold ? "|B" : "|") + (f.Italic ? "I" : "");
    auto [it, added] = faces.try_emplace(key);
    if (added) {
        HPDF_Font font = MetricsDoc().Font(f);
        for (int c = 0; c < 256; ++c) {
            const HPDF_BYTE b = static_cast<HPDF_BYTE>(c);
            it->second.Of[static_cast<size_t>(c)] = HPDF_Font_TextWidth(font, &b, 1).width;
            it->second.Widest = std::max(it->second.Widest, it->second.Of[static_cast<size_t>(c)]);
        }
    }
    return it->second;
}

// The widths of a face as the thread last asked for them (the tables never move nor change once
// read, so a thread keeps its own without the lock).
const TWidths& WidthsOf(const TReportFont& f) {
    thread_local TReportFont last;
    thread_local const TWidths* widths = nullptr;
    if (widths == nullptr || last.Bold != f.Bold || last.Italic != f.Italic || last.Name != f.Name) {
        std::lock_guard lock(metricsLock);
        widths = &Widths(f);
        last = f;
    }
    return *widths;
}

// The byte in the PDF's encoding (Windows-1252; '?' outside it, as Utf8ToWin1252 gives it) of a
// character from U+0080 (decoded, or an invalid byte).
unsigned char PdfByte(char32_t c, bool valid) {
    if (!valid) return '?';
    if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
    return static_cast<unsigned char>(Utf8ToWin1252(unicode::Encode(c))[0]);
}

// The same of the character from U+0080 at text[i]; i moves past it.
unsigned char PdfByte(std::string_view text, size_t& i) {
    bool valid = true;
    const char32_t c = unicode::Decode(text, i, &valid);
    return PdfByte(c, valid);
}

// Every text reaches the PDF as it prints: each letter composed (NFC) with the accents typed after
// it ("e" + U+0301 is "é", as the dot-matrix printers print it), then in the PDF's encoding. Calls
// put(byte) for the bytes of the letter at text[i] with its accents (one, unless the encoding lacks
// the composed letter: a letter and a '?' for each accent); i moves past them.
template <class Put>
void PdfLetter(std::string_view text, size_t& i, Put put) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    size_t next = i + 1;
    char32_t c = b;
    bool valid = true;
    if (b >= 0x80) {
        next = i;
        c = unicode::Decode(text, next, &valid);
    }
    // followed by a character below U+0300 (no byte from 0xCC) or by none that composes with it,
    // the character is composed as it stands
    size_t end = next;
    if (next == text.size() || static_cast<unsigned char>(text[next]) < 0xCC ||
        (end = unicode::ComposedEnd(text, i)) == next) {
        i = next;
        put(b < 0x80 ? b : PdfByte(c, valid));
        return;
    }
    const String letter = unicode::Composed(text.substr(i, end - i));
    for (size_t k = 0; k < letter.size();) {
        const unsigned char l = static_cast<unsigned char>(letter[k]);
        put(l < 0x80 ? (++k, l) : PdfByte(letter, k));
    }
    i = end;
}

// A text (UTF-8) in the PDF's encoding, composed.
String PdfText(std::string_view text) {
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        PdfLetter(text, i, [&](unsigned char c) { out += static_cast<char>(c); });
    return out;
}

// The width of text (UTF-8) in thousandths of the font size: its characters' widths in the
// PDF's encoding, composed as the PDF shows them. With `room`, stops at the first letter that would
// pass it and sets `fits` to the bytes of the start that fit (a letter keeps its accents).
double Units(const TWidths& widths, std::string_view text, double room = -1, size_t* fits = nullptr) {
    double units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        double w = 0;
        PdfLetter(text, i, [&](unsigned char c) { w += widths[c]; });
        if (room >= 0 && units + w > room) {
            *fits = at;
            return units;
        }
        units += w;
    }
    if (fits != nullptr) *fits = text.size();
    return units;
}

double UnitsToMm(double units, double size) {
    return units * size / 1000.0 / kPointsPerMm;
}

}  // namespace

double TextWidthMm(const TReportFont& font, const String& text) {
    return UnitsToMm(Units(WidthsOf(font), text), font.Size);
}

size_t FitTextMm(const TReportFont& font, std::string_view text, double width) {
    const TWidths& widths = WidthsOf(font);
    const double room = width * 1000.0 * kPointsPerMm / font.Size + 1e-6;
    // no more characters in the PDF than bytes in the text (composing never makes more), none wider
    // than the widest: a short text fits unmeasured
    if (static_cast<double>(text.size()) * widths.Widest <= room) return text.size();
    size_t fits = 0;
    Units(widths, text, room, &fits);
    return fits;
}

double LineHeightMm(const TReportFont& font) {
    std::lock_guard lock(metricsLock);
    HPDF_Font f = MetricsDoc().Font(font);
    const double units = HPDF_Font_GetAscent(f) - HPDF_Font_GetDescent(f);
    return units * font.Size / 1000.0 / kPointsPerMm * 1.15;
}

namespace {

HPDF_Image LoadImage(const TDoc& doc, const String& picture) {
    const auto* bytes = reinterpret_cast<const HPDF_BYTE*>(picture.data());
    const auto size = static_cast<HPDF_UINT>(picture.size());
    if (report_internal::IsPng(picture)) return HPDF_LoadPngImageFromMem(doc.Get(), bytes, size);
    if (auto bmp = report_internal::DecodeBmp(picture))
        return HPDF_LoadRawImageFromMem(doc.Get(), reinterpret_cast<const HPDF_BYTE*>(bmp->Rgb.data()),
                                        static_cast<HPDF_UINT>(bmp->Width),
                                        static_cast<HPDF_UINT>(bmp->Height), HPDF_CS_DEVICE_RGB, 8);
    return HPDF_LoadJpegImageFromMem(doc.Get(), bytes, size);
}

}  // namespace

// ---- the writer --------------------------------------------------------------------------------

namespace {

// The spill file: appended to through a buffer of its own and read back by place, so that neither a
// page's spill nor a read of it at the save costs a seek (a stream's seek flushes or drops its
// buffer: a system call or two for every read libharu makes, a few a page).
struct TSpillFile {
    static constexpr size_t kBuffer = 256 * 1024;
    int Fd = -1;
    std::string Pending;  // appended, not yet in the file
    long Written = 0;     // the bytes in the file
    // Writes what is pending; false (errno set) when it cannot.
    bool Flush() {
        size_t done = 0;
        while (done < Pending.size()) {
            const ssize_t n = ::pwrite(Fd, Pending.data() + done, Pending.size() - done,
                                       static_cast<off_t>(Written + static_cast<long>(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        Written += static_cast<long>(Pending.size());
        Pending.clear();
        return true;
    }
    void Append(const void* bytes, size_t n) {
        Pending.append(static_cast<const char*>(bytes), n);
        if (Pending.size() >= kBuffer && !Flush())
            throw Exception("PDF: cannot write a temporary file: " + SysErrorMessage(errno));
    }
    // The n bytes at offset; false (errno set) when they cannot be read.
    bool Read(long offset, void* into, size_t n) {
        if (offset >= Written) {
            std::memcpy(into, Pending.data() + (offset - Written), n);
            return true;
        }
        if (offset + static_cast<long>(n) > Written && !Flush()) return false;
        size_t done = 0;
        while (done < n) {
            const ssize_t r = ::pread(Fd, static_cast<char*>(into) + done, n - done,
                                      static_cast<off_t>(offset + static_cast<long>(done)));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                if (r == 0) errno = EIO;
                return false;
            }
            done += static_cast<size_t>(r);
        }
        return true;
    }
};

// A page's drawing kept in the spill file: libharu reads it back, through a reader stream, when the
// document is saved.
struct TSpilled {
    TSpillFile* File = nullptr;
    long Offset = 0;
    HPDF_UINT32 Size = 0;
    HPDF_UINT32 Pos = 0;
};

HPDF_STATUS ReadSpilled(HPDF_Stream stream, HPDF_BYTE* ptr, HPDF_UINT* size) {
    auto* s = static_cast<TSpilled*>(stream->attr);
    const HPDF_UINT want = std::min<HPDF_UINT>(*size, s->Size - s->Pos);
    HPDF_UINT got = 0;
    if (want > 0 && s->File->Read(s->Offset + static_cast<long>(s->Pos), ptr, want)) got = want;
    if (got != want) {
        *size = 0;
        return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, errno);
    }
    s->Pos += got;
    *size = got;
    return s->Pos == s->Size ? HPDF_STREAM_EOF : HPDF_OK;
}

HPDF_STATUS SeekSpilled(HPDF_Stream stream, HPDF_INT pos, HPDF_WhenceMode mode) {
    auto* s = static_cast<TSpilled*>(stream->attr);
    const Int64 base = mode == HPDF_SEEK_SET ? 0 : mode == HPDF_SEEK_CUR ? s->Pos : s->Size;
    const Int64 at = base + pos;
    if (at < 0 || at > s->Size) return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, 0);
    s->Pos = static_cast<HPDF_UINT32>(at);
    return HPDF_OK;
}

HPDF_INT32 TellSpilled(HPDF_Stream stream) {
    return static_cast<HPDF_INT32>(static_cast<TSpilled*>(stream->attr)->Pos);
}

HPDF_UINT32 SizeOfSpilled(HPDF_Stream stream) {
    return static_cast<TSpilled*>(stream->attr)->Size;
}

// The document's bytes as libharu saves them, straight to the output file.
struct TOut {
    TWholeFileWriter* File = nullptr;
    String Error;  // the first write that failed
};

HPDF_STATUS WriteOut(HPDF_Stream stream, const HPDF_BYTE* ptr, HPDF_UINT size) {
    auto* out = static_cast<TOut*>(stream->attr);
    try {
        out->File->Write(std::string_view(reinterpret_cast<const char*>(ptr), size));
    } catch (const EInOutError& e) {
        if (out->Error.empty()) out->Error = e.Message;
        return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(e.ErrorCode));
    }
    return HPDF_OK;
}

}  // namespace

class TPdfWriter::Impl {
  public:
    explicit Impl(const String& title) {
        HPDF_SetCompressionMode(doc_.Get(), HPDF_COMP_NONE);
        if (!title.empty()) HPDF_SetInfoAttr(doc_.Get(), HPDF_INFO_TITLE, PdfText(title).c_str());
    }
    ~Impl() {
        if (spill_.Fd >= 0) ::close(spill_.Fd);
    }

    void Add(const TPageModelPage& p) {
        Draw(p);
        HPDF_Page page = HPDF_GetCurrentPage(doc_.Get());
        Spill(page);
        Hollow(page);
        ++pages_;
    }

    // Written beside the file and renamed to it once whole: a failure leaves an earlier file as it was.
    void Save(const String& path) {
        TWholeFileWriter whole(path);
        TOut out{&whole, {}};
        // libharu saves into the document's stream: here a writer on the file, not its memory
        HPDF_Doc pdf = doc_.Get();
        HPDF_Stream writer = HPDF_CallbackWriter_New(pdf->mmgr, WriteOut, &out);
        doc_.Check("PDF " + path);
        if (pdf->stream != nullptr) HPDF_Stream_Free(pdf->stream);
        pdf->stream = writer;
        saving_ = this;
        TFinally salvo([] { saving_ = nullptr; });
        HPDF_SaveToStream(pdf);
        if (!out.Error.empty()) throw Exception(out.Error);
        doc_.Check("PDF " + path);
        try {
            whole.Commit();
        } catch (const EInOutError& e) {
            throw Exception(e.Message);
        }
    }

    int Pages() const { return pages_; }

  private:
    void Draw(const TPageModelPage& p) {
        HPDF_Page page = HPDF_AddPage(doc_.Get());
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(p.WidthMm * kPointsPerMm));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(p.HeightMm * kPointsPerMm));
        const double height = p.HeightMm * kPointsPerMm;
        bool inText = false;
        String linha;  // one line of an item's text, in the PDF's encoding
        const TReportFont* lastFont = nullptr;
        HPDF_Font lastHpdf = nullptr;
        HPDF_Font current = nullptr;
        double currentSize = 0;
        // the current font's ascent and line height at its size (points)
        double ascent = 0, line = 0;
        for (const TPlacedItem& item : p.Items) {
            const double x = item.X * kPointsPerMm, top = height - item.Y * kPointsPerMm;
            if (item.Kind == TReportItemKind::Shape) {
                if (inText) {
                    HPDF_Page_EndText(page);
                    inText = false;
                    current = nullptr;
                }
                const double w = item.Width * kPointsPerMm, h = item.Height * kPointsPerMm;
                if (item.Fill != clNone) {  // a background: filled, unframed, then back to black
                    const auto channel = [&](int shift) {
                        return static_cast<HPDF_REAL>((item.Fill >> shift) & 0xFF) / 255.0F;
                    };
                    HPDF_Page_SetRGBFill(page, channel(0), channel(8), channel(16));
                    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - h),
                                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
                    HPDF_Page_Fill(page);
                    HPDF_Page_SetRGBFill(page, 0, 0, 0);
                    continue;
                }
                HPDF_Page_SetLineWidth(page, 0.5);
                if (w == 0 || h == 0) {
                    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top));
                    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x + w), static_cast<HPDF_REAL>(top - h));
                } else {
                    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - h),
                                        static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
                }
                HPDF_Page_Stroke(page);
                continue;
            }
            if (item.Kind == TReportItemKind::Image) {
                if (item.Picture.empty()) continue;
                if (inText) {
                    HPDF_Page_EndText(page);
                    inText = false;
                    current = nullptr;
                }
                // A picture the document holds already (the logo of every page) is drawn again, not
                // embedded again.
                HPDF_Image image = nullptr;
                for (const auto& [held, loaded] : images_)
                    if (held == item.Picture) image = loaded;
                if (image == nullptr) {
                    image = LoadImage(doc_, item.Picture);
                    doc_.Check("PDF image " + item.Name);
                    images_.emplace_back(item.Picture, image);
                }
                const double w = item.Width * kPointsPerMm, h = item.Height * kPointsPerMm;
                HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(top - h),
                                    static_cast<HPDF_REAL>(w), static_cast<HPDF_REAL>(h));
                continue;
            }
            // the font of the item before is usually this one's
            if (lastFont == nullptr || !(*lastFont == item.Font)) {
                lastFont = &item.Font;
                lastHpdf = doc_.Font(item.Font);
            }
            HPDF_Font font = lastHpdf;
            const double size = item.Font.Size;
            if (!inText) {
                HPDF_Page_BeginText(page);
                inText = true;
            }
            if (font != current || size != currentSize) {
                HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
                current = font;
                currentSize = size;
                ascent = HPDF_Font_GetAscent(font) * size / 1000.0;
                line = (HPDF_Font_GetAscent(font) - HPDF_Font_GetDescent(font)) * size / 1000.0 * 1.15;
            }
            size_t start = 0;
            for (int n = 0; start <= item.Text.size(); ++n) {
                size_t end = item.Text.find('\n', start);
                if (end == String::npos) end = item.Text.size();
                // plain ASCII needs no conversion (the usual case)
                const std::string_view piece(item.Text.data() + start, end - start);
                bool ascii = true;
                for (char c : piece) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
                if (ascii) {
                    linha.assign(piece);
                } else {
                    linha.clear();
                    for (size_t i = 0; i < piece.size();)
                        PdfLetter(piece, i, [&](unsigned char c) { linha += static_cast<char>(c); });
                }
                const String& text = linha;
                double tx = x;
                if (item.Alignment != taLeftJustify) {
                    // the face's widths of the line's bytes (the widths libharu sums for them)
                    const TWidths& widths = WidthsOf(item.Font);
                    double units = 0;
                    for (char c : text) units += widths[static_cast<unsigned char>(c)];
                    const double w = units * size / 1000.0;
                    const double box = item.Width * kPointsPerMm;
                    tx = item.Alignment == taRightJustify ? x + box - w : x + (box - w) / 2;
                }
                HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(tx),
                                  static_cast<HPDF_REAL>(top - ascent - n * line), text.c_str());
                start = end + 1;
            }
        }
        if (inText) HPDF_Page_EndText(page);
        doc_.Check("PDF page");
    }

    // Moves the page's drawing from libharu's memory to the spill file; a reader on its place in
    // the file takes the memory stream's place in the page's contents.
    void Spill(HPDF_Page page) {
        auto* attr = static_cast<HPDF_PageAttr>(page->attr);
        HPDF_Stream drawing = attr->stream;
        if (drawing == nullptr || drawing->type != HPDF_STREAM_MEMORY || attr->contents == nullptr ||
            attr->contents->stream != drawing)
            return;  // not a page as libharu makes it: it stays as it is
        TSpilled& part = ToSpill(drawing, 0, 0);
        HPDF_Stream reader =
            HPDF_CallbackReader_New(page->mmgr, ReadSpilled, SeekSpilled, TellSpilled, SizeOfSpilled, &part);
        if (reader == nullptr) {
            doc_.Check("PDF page");
            return;
        }
        attr->contents->stream = reader;
        attr->stream = reader;
        HPDF_Stream_Free(drawing);
    }

    void OpenSpill() {
        if (spill_.Fd >= 0) return;
        String name = PrivateTempDir() + "torva_pdf_XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) throw Exception("PDF: cannot create a temporary file: " + SysErrorMessage(errno));
        unlink(name.c_str());  // nobody else reaches it; it goes when it is closed
        spill_.Fd = fd;
    }

    // The bytes of a memory stream from `skip` to `drop` before its end, appended to the spill file:
    // their place in it.
    TSpilled& ToSpill(HPDF_Stream mem, HPDF_UINT32 skip, HPDF_UINT32 drop) {
        OpenSpill();
        TSpilled& part = spilled_.emplace_back();
        part.File = &spill_;
        part.Offset = spillEnd_;
        part.Size = mem->size - skip - drop;
        HPDF_UINT32 at = 0;
        for (HPDF_UINT i = 0; i < HPDF_MemStream_GetBufCount(mem); ++i) {
            HPDF_UINT length = 0;
            const HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(mem, i, &length);
            if (bytes == nullptr) continue;
            // the part of this buffer inside [skip, size - drop)
            const HPDF_UINT32 from = std::max(at, skip), to = std::min(at + length, mem->size - drop);
            if (to > from) spill_.Append(bytes + (from - at), to - from);
            at += length;
        }
        spillEnd_ += static_cast<long>(part.Size);
        return part;
    }

    // A finished page's own dictionary (its type, box, contents, resources and parent, final once
    // the page is drawn) leaves memory for the spill file too: its entries, as libharu writes them,
    // go there and the dictionary keeps none; when the document is saved, the dictionary's writer
    // puts them back between its "<<" and ">>". The fonts and pictures the entries name stay.
    void Hollow(HPDF_Page page) {
        auto* attr = static_cast<HPDF_PageAttr>(page->attr);
        if (page->write_fn != nullptr || page->after_write_fn != nullptr || page->stream != nullptr) return;
        HPDF_Stream text = HPDF_MemStream_New(page->mmgr, HPDF_STREAM_BUF_SIZ);
        if (text == nullptr) {
            doc_.Check("PDF page");
            return;
        }
        TFinally libera([text] { HPDF_Stream_Free(text); });
        if (HPDF_Dict_Write(page, text, nullptr) != HPDF_OK) {
            doc_.Check("PDF page");
            return;
        }
        // "<<\n" entries ">>": the entries alone
        constexpr HPDF_UINT32 abre = 3, fecha = 2;
        if (text->size < abre + fecha) return;
        hollowed_.emplace(page, &ToSpill(text, abre, fecha));
        while (page->list->count > 0) {
            auto* element = static_cast<HPDF_DictElement>(HPDF_List_ItemAt(page->list, 0));
            char key[HPDF_LIMIT_MAX_NAME_LEN + 1];
            std::snprintf(key, sizeof key, "%s", element->key);
            if (HPDF_Dict_RemoveElement(page, key) != HPDF_OK) break;
        }
        // the resources' dictionaries went with the entries
        attr->fonts = nullptr;
        attr->xobjects = nullptr;
        attr->ext_gstates = nullptr;
        page->write_fn = WriteHollowed;
    }

    // The writer of a hollowed page's dictionary: its entries, read back from the spill file.
    static HPDF_STATUS WriteHollowed(HPDF_Dict dict, HPDF_Stream stream) {
        if (saving_ == nullptr) return HPDF_SetError(dict->error, HPDF_INVALID_OBJECT, 0);
        const auto it = saving_->hollowed_.find(dict);
        if (it == saving_->hollowed_.end()) return HPDF_SetError(dict->error, HPDF_INVALID_OBJECT, 0);
        TSpilled part = *it->second;  // a reader of its own: the original keeps its place
        part.Pos = 0;
        HPDF_BYTE buffer[HPDF_STREAM_BUF_SIZ];
        while (part.Pos < part.Size) {
            const HPDF_UINT32 n = std::min<HPDF_UINT32>(sizeof buffer, part.Size - part.Pos);
            if (!part.File->Read(part.Offset + static_cast<long>(part.Pos), buffer, n))
                return HPDF_SetError(dict->error, HPDF_FILE_IO_ERROR, errno);
            const HPDF_STATUS ret = HPDF_Stream_Write(stream, buffer, n);
            if (ret != HPDF_OK) return ret;
            part.Pos += n;
        }
        return HPDF_OK;
    }

    TDoc doc_;
    // the pictures embedded, with their bytes (the pages they came from are gone)
    std::vector<std::pair<String, HPDF_Image>> images_;
    TSpillFile spill_;
    long spillEnd_ = 0;
    std::deque<TSpilled> spilled_;  // the readers' places: a deque, so that they never move
    std::unordered_map<const void*, const TSpilled*> hollowed_;  // the pages' entries, by page
    static thread_local Impl* saving_;                           // the writer whose document is saving
    int pages_ = 0;
};

thread_local TPdfWriter::Impl* TPdfWriter::Impl::saving_ = nullptr;

TPdfWriter::TPdfWriter(const String& title) : impl_(std::make_unique<Impl>(title)) {}
TPdfWriter::~TPdfWriter() = default;
void TPdfWriter::Add(const TPageModelPage& page) {
    impl_->Add(page);
}
void TPdfWriter::Save(const String& path) {
    impl_->Save(path);
}
int TPdfWriter::Pages() const {
    return impl_->Pages();
}

void WritePdf(const TPageModel& model, const String& path) {
    TPdfWriter pdf(model.Title);
    for (const TPageModelPage& p : model.Pages) pdf.Add(p);
    pdf.Save(path);
}
