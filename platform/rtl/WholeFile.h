// The one writer of the files the library and its tools write (exports, prints, printer bytes, PDF
// pages): a file written whole or not at all, every write checked.
#pragma once

#include <string>
#include <string_view>

#include "rtl/SysUtils.h"

// A TWholeFile (its temporary beside the target, the rules for a link, a pipe and a device, the
// remnants of killed runs removed) written through Write: the bytes are kept in a buffer of its own
// and written a block at a time, each write checked. One that fails (a full disk, a file size limit)
// raises EInOutError naming the target ("Cannot write file "T": No space left on device"), and from
// then on the file is never committed: Commit raises the same failure and the target stays as it
// was (a pipe or a device gets nothing). Commit writes what is buffered and closes
// the file, both checked, then gives the temporary the target's name.
class TWholeFileWriter {
  public:
    explicit TWholeFileWriter(const String& target);
    ~TWholeFileWriter();
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;
    const String& Target() const { return file_.Target(); }
    // The target is not a regular file: the bytes reach it whole at Commit.
    bool Direct() const { return file_.Direct(); }
    void Write(std::string_view bytes);
    void Commit();

  private:
    void Flush();
    [[noreturn]] void Fail(int err);
    TWholeFile file_;
    int fd_ = -1;
    int error_ = 0;  // the errno of the write that failed
    bool committed_ = false;
    std::string buffer_;
};
