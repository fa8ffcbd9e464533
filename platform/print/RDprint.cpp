#include "print/RDprint.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "print/Printers.h"
#include "rtl/Unicode.h"

using print_internal::EntryAt;
using print_internal::TEntry;

namespace print_internal {

char* TRecordFile::Grow(const char* from, size_t keep, size_t room) {
    if (fd_ < 0) {
        std::error_code ec;
        String path = (std::filesystem::temp_directory_path(ec) / "torva_rdprint_XXXXXX").string();
        if (ec) return nullptr;
        fd_ = mkostemp(path.data(), O_CLOEXEC);
        if (fd_ < 0) return nullptr;
        unlink(path.c_str());  // the file is the process's alone, and goes with it
    }
    const bool first = map_ == nullptr;
    // Its blocks reserved, so that no write of the record finds the disk full.
    int failed;
    do failed = posix_fallocate(fd_, 0, static_cast<off_t>(room));
    while (failed == EINTR);
    // The new room: the bytes already in the file mapped from it, the rest memory of the process's
    // own until Release writes it into the file. Writing through a mapping of the file would cost a
    // page fault of the file system's for every small page of the record.
    void* map = failed != 0 ? MAP_FAILED
                            : mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED && released_ > 0 &&
        mmap(map, released_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_, 0) == MAP_FAILED) {
        munmap(map, room);
        map = MAP_FAILED;
    }
    if (map == MAP_FAILED) {
        if (first) Drop();
        return nullptr;
    }
    char* grown = static_cast<char*>(map);
    if (keep > released_) std::memcpy(grown + released_, (first ? from : map_) + released_, keep - released_);
    if (!first) munmap(map_, size_);
    map_ = grown;
    size_ = room;
    // Mapped a small page at a time: a file's large pages would keep up to megabytes of the record
    // behind the page being written in memory.
    madvise(map_, size_, MADV_NOHUGEPAGE);
    return map_;
}

void TRecordFile::Release(char* data, size_t at) {
    static const auto kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t upTo = std::min(at, size_) / kPage * kPage;
    if (data != map_ || upTo < released_ + kWriteStep) return;
    // The bytes written into the file in one go, then mapped from it in place of the memory that
    // held them: their pages given back, their bytes in the file. Where the file cannot take them the
    // memory keeps them.
    size_t done = 0;
    while (done < upTo - released_) {
        const ssize_t n = pwrite(fd_, map_ + released_ + done, upTo - released_ - done,
                                 static_cast<off_t>(released_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
    if (mmap(map_ + released_, upTo - released_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_,
             static_cast<off_t>(released_)) == MAP_FAILED)
        return;
    released_ = upTo;
}

void TRecordFile::ReadBack(const char* data, size_t from, size_t at) {
    static const auto kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // (whole small pages only, and only those the file holds: the page holding `at` may still be
    // read, and the memory past what was written into the file is the record's only copy)
    const size_t begin = std::min(from, released_) / kPage * kPage,
                 end = std::min(at, released_) / kPage * kPage;
    if (data != map_ || end <= begin) return;
    madvise(map_ + begin, end - begin, MADV_DONTNEED);
}

void TRecordFile::Drop() {
    if (map_ != nullptr) munmap(map_, size_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    map_ = nullptr;
    size_ = released_ = 0;
}

}  // namespace print_internal

std::span<const TPrintCall> TPrintJob::Calls() const {
    if (callsAt_ == record_.size()) return calls_;
    calls_.clear();
    int page = 0;
    uint32_t formatAt = 0;
    TFonte font = 0;
    bool withFont = false;
    float pitch = 10;
    const char* const record = record_.data();
    for (size_t at = 0; at < record_.size();) {
        const TEntry e = EntryAt(record + at);
        const auto payload = static_cast<uint32_t>(at + sizeof e);
        TPrintCall call{.Page = page, .TextAt = payload, .FormatAt = formatAt};
        switch (e.Kind) {
            case TEntry::kText:
            case TEntry::kTextHigh:
                call.WithFont = withFont;
                call.Line = e.A;
                call.Column = e.B;
                call.Font = font;
                call.Pitch = pitch;
                call.TextSize = e.Size;
                break;
            case TEntry::kOpen:
                call.kind = TPrintCall::kOpen;
                call.Page = page = 1;
                break;
            case TEntry::kNewPage:
                call.kind = TPrintCall::kNewPage;
                call.Page = ++page;
                break;
            case TEntry::kClose:
                call.kind = TPrintCall::kClose;
                break;
            case TEntry::kProperty:
                call.kind = TPrintCall::kProperty;
                call.Value = e.A;
                call.TextSize = e.Size;
                break;
            case TEntry::kStyle:
            case TEntry::kStyleF:
                font = static_cast<TFonte>(e.A);
                withFont = e.Kind == TEntry::kStyleF;
                pitch = std::bit_cast<float>(e.B);
                break;
            case TEntry::kFormat:
                formatAt = static_cast<uint32_t>(e.A);
                break;
        }
        if (e.Kind != TEntry::kStyle && e.Kind != TEntry::kStyleF && e.Kind != TEntry::kFormat)
            calls_.push_back(call);
        at = payload + e.Size;
    }
    callsAt_ = record_.size();
    return calls_;
}

TRDprint::TRDprint(TComponent* AOwner) : TComponent(AOwner) {}

void TRDprint::NotOpen(const char* what) const {
    throw EPrintError(String(what) + ": no print job open on " + (Name().empty() ? "TRDprint" : Name()));
}

char* TRDprint::MakeRoom(size_t n, const char* what) {
    if (!open_) NotOpen(what);
    if (!job_.record_.Fits(n))
        throw EPrintError("the print job on " + (Name().empty() ? String("TRDprint") : Name()) +
                          " holds more text than it can record");
    return job_.record_.Grow(n);
}

void TRDprint::Record(TEntry entry, std::string_view payload, const char* what) {
    if (!job_.record_.HasRoom(sizeof entry + payload.size())) MakeRoom(sizeof entry + payload.size(), what);
    char* const to = job_.record_.End();
    entry.Size = static_cast<uint32_t>(payload.size());
    std::memcpy(to, &entry, sizeof entry);
    if (!payload.empty()) std::memcpy(to + sizeof entry, payload.data(), payload.size());
    job_.record_.Commit(to + sizeof entry + payload.size());
}

void TRDprint::NewStyle(TFonte font, bool withFont, const char* what) {
    CheckOpen(what);
    // The pitch of a font set at the default pitch in force (Imp: the default pitch).
    const auto pitch = static_cast<float>(withFont ? FontPitch(font, format_.FontSize)
                                                   : CharactersPerInch(format_.FontSize));
    Record({.Kind = withFont ? TEntry::kStyleF : TEntry::kStyle,
            .A = static_cast<int32_t>(font),
            .B = std::bit_cast<int32_t>(pitch)},
           {}, what);
    style_ = withFont ? kWithFont | font : 0;
    if (pitch != textPitch_) {
        // The last text's end in characters of the new pitch, rounded up (Follow).
        end_ = static_cast<int64_t>(std::ceil(static_cast<double>(end_) * pitch / textPitch_ - 1e-9));
        textPitch_ = pitch;
    }
}

void TRDprint::FollowComposition(std::string_view text) {
    if (!unicode::IsComposed(text)) job_.mayNeedLayingOut_ = true;
}

void TRDprint::FormatChanged() {
    if (!open_ || job_.formats_.back() == format_) return;
    job_.formats_.push_back(format_);
    Record({.Kind = TEntry::kFormat, .A = static_cast<int32_t>(job_.formats_.size() - 1)}, {}, "");
}

void TRDprint::Abrir() {
    if (open_)
        throw EPrintError("Abrir: a print job is already open on " +
                          (Name().empty() ? String("TRDprint") : Name()));
    job_.record_.clear();
    job_.callsAt_ = SIZE_MAX;
    job_.formats_.assign(1, format_);
    job_.pages_.reserve(64);  // a usual job's pages in the first block
    job_.pages_.assign(1, {0, 0});
    job_.Printer = Name();
    job_.Title = Titulo;
    job_.Port = PortaComunicacao;
    job_.Preview = OpcoesPreview.Preview;
    job_.PreviewCaption = OpcoesPreview.CaptionPreview.empty() ? Titulo : OpcoesPreview.CaptionPreview;
    open_ = true;
    job_.mayNeedLayingOut_ = false;
    line_ = INT_MIN;
    job_.record_.Open();
    page_ = 1;
    style_ = kNoStyle;
    Record({.Kind = TEntry::kOpen}, {}, "Abrir");
}

void TRDprint::Fechar() {
    CheckOpen("Fechar");
    Record({.Kind = TEntry::kClose}, {}, "Fechar");
    open_ = false;
    job_.record_.Close();
    job_.record_.Release(job_.record_.size());
    if (!job_.Port.empty()) DeliverPrintJob(job_);
}

void TRDprint::ImpD(int linha, int coluna, const String& texto) {
    CheckOpen("ImpD");
    // Its columns as it prints.
    const size_t chars = unicode::Width(texto);
    Imp(linha, coluna - static_cast<int>(chars) + 1, texto);
}

void TRDprint::ImpLinha(int linha, int colunaInicial, int colunaFinal) {
    CheckOpen("ImpLinha");
    Imp(linha, colunaInicial, String(static_cast<size_t>(std::max(colunaFinal - colunaInicial + 1, 0)), '-'));
}

void TRDprint::Novapagina() {
    CheckOpen("Novapagina");
    ++page_;
    job_.pages_.push_back(
        {static_cast<uint32_t>(job_.record_.size()), static_cast<uint32_t>(job_.formats_.size() - 1)});
    style_ = kNoStyle;  // each page says its texts' style (a renderer may start at any page)
    line_ = INT_MIN;
    // The pages before this one are recorded whole: a record in its file gives their memory back.
    job_.record_.Release(job_.record_.size());
    Record({.Kind = TEntry::kNewPage}, {}, "Novapagina");
    if (OnNewPage) OnNewPage(this, page_);
}

void TRDprint::PropertyChanged(const char* name, int value) {
    if (!open_) return;
    Record({.Kind = TEntry::kProperty, .A = value}, name, "");
}

void TRDprint::SetFonteTamanhoPadrao(TTamanhoFonte v) {
    format_.FontSize = v;
    style_ = kNoStyle;  // the pitches follow the default pitch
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
