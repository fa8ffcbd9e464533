// The pages of a report kept in a file of their own instead of memory (TPageFile).
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report/Report.h"
#include "rtl/SysUtils.h"

namespace {

void Put(String& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
template <class T>
void PutValue(String& out, T v) {
    Put(out, &v, sizeof v);
}
void PutText(String& out, const String& s) {
    PutValue<uint32_t>(out, static_cast<uint32_t>(s.size()));
    out += s;
}

// Reads the fields back in the order Put wrote them.
class TReader {
  public:
    explicit TReader(const String& bytes) : bytes_(bytes) {}
    template <class T>
    T Value() {
        T v{};
        Take(&v, sizeof v);
        return v;
    }
    String Text() {
        const auto n = Value<uint32_t>();
        if (n > bytes_.size() - at_) throw Exception("A report page read back is damaged");
        String s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }

  private:
    void Take(void* p, size_t n) {
        if (n > bytes_.size() - at_) throw Exception("A report page read back is damaged");
        std::memcpy(p, bytes_.data() + at_, n);
        at_ += n;
    }
    const String& bytes_;
    size_t at_ = 0;
};

}  // namespace

TPageFile::TPageFile() = default;

TPageFile::~TPageFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void TPageFile::Clear() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    places_.clear();
    end_ = 0;
    Title.clear();
}

void TPageFile::Add(const TPageModelPage& page) {
    if (file_ == nullptr) {
        String name = PrivateTempDir() + "torva_paginas_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            throw Exception("Cannot create a temporary file for the pages: " + SysErrorMessage(errno));
        unlink(name.c_str());  // nobody else reaches it; it goes when it is closed
        file_ = fdopen(fd, "w+b");
        if (file_ == nullptr) {
            close(fd);
            throw Exception("Cannot create a temporary file for the pages: " + SysErrorMessage(errno));
        }
    }
    buffer_.clear();
    PutValue(buffer_, page.WidthMm);
    PutValue(buffer_, page.HeightMm);
    PutValue<uint32_t>(buffer_, static_cast<uint32_t>(page.Items.size()));
    for (const TPlacedItem& i : page.Items) {
        PutValue<int32_t>(buffer_, static_cast<int32_t>(i.Kind));
        PutText(buffer_, i.Name);
        PutText(buffer_, i.Band);
        for (double v : {i.X, i.Y, i.Width, i.Height}) PutValue(buffer_, v);
        PutText(buffer_, i.Text);
        PutText(buffer_, i.Picture);
        PutText(buffer_, i.Font.Name);
        PutValue(buffer_, i.Font.Size);
        PutValue<uint8_t>(buffer_, (i.Font.Bold ? 1 : 0) | (i.Font.Italic ? 2 : 0));
        PutValue<int32_t>(buffer_, static_cast<int32_t>(i.Alignment));
        PutValue<int64_t>(buffer_, static_cast<int64_t>(i.Fill));
    }
    if (std::fseek(file_, static_cast<long>(end_), SEEK_SET) != 0 ||
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        throw Exception("Cannot write the pages to their temporary file: " + SysErrorMessage(errno));
    places_.push_back(end_);
    end_ += buffer_.size();
}

TPageModelPage TPageFile::Page(int number) const {
    if (number < 1 || number > Count()) throw Exception("No page " + IntToStr(number) + " in the report");
    const uint64_t from = places_[static_cast<size_t>(number - 1)];
    const uint64_t to =
        static_cast<size_t>(number) < places_.size() ? places_[static_cast<size_t>(number)] : end_;
    String bytes(static_cast<size_t>(to - from), '\0');
    if (std::fflush(file_) != 0 || std::fseek(file_, static_cast<long>(from), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw Exception("Cannot read a page back from its temporary file: " + SysErrorMessage(errno));
    TReader in(bytes);
    TPageModelPage page;
    page.WidthMm = in.Value<double>();
    page.HeightMm = in.Value<double>();
    const auto items = in.Value<uint32_t>();
    page.Items.reserve(items);
    for (uint32_t n = 0; n < items; ++n) {
        TPlacedItem& i = page.Items.emplace_back();
        i.Kind = static_cast<TReportItemKind>(in.Value<int32_t>());
        i.Name = in.Text();
        i.Band = in.Text();
        i.X = in.Value<double>();
        i.Y = in.Value<double>();
        i.Width = in.Value<double>();
        i.Height = in.Value<double>();
        i.Text = in.Text();
        i.Picture = in.Text();
        i.Font.Name = in.Text();
        i.Font.Size = in.Value<double>();
        const auto style = in.Value<uint8_t>();
        i.Font.Bold = (style & 1) != 0;
        i.Font.Italic = (style & 2) != 0;
        i.Alignment = static_cast<TAlignment>(in.Value<int32_t>());
        i.Fill = static_cast<TColor>(in.Value<int64_t>());
    }
    return page;
}

TPageModel TPageFile::Pages() const {
    TPageModel model;
    model.Title = Title;
    for (int p = 1; p <= Count(); ++p) model.Pages.push_back(Page(p));
    return model;
}
