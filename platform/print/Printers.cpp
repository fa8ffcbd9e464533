/*
 * Routes a closed print job either to an installed destination or, for a job not meant for
 * preview, through a temporary file to the print command. The port table, the destination and the
 * runner are process-wide statics built on first use and read without a lock. Any failure on the
 * printing path surfaces as an exception after the temporary file's destructor has removed the
 * file.
 */
#include "print/Printers.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "print/Render.h"
#include "rtl/SysUtils.h"

namespace {

std::map<String, String>& Ports() {
    static std::map<String, String> ports;
    return ports;
}

TPrintJobDestination& Destination() {
    static TPrintJobDestination destination;
    return destination;
}

TRawPrintRunner& Runner() {
    static TRawPrintRunner runner;
    return runner;
}

// The bytes in a file of our own in the temporary folder (created exclusively, readable only by
// the user), written a part at a time as they are made, every write checked; removed when the
// printer command has run (or when writing it fails).
class TTemporaryFile {
  public:
    TTemporaryFile() {
        path_ = (std::filesystem::temp_directory_path() / "torva_rdprint_XXXXXX.prn").string();
        // The 4 is the length of ".prn", which stays in place while the six X's before it are
        // overwritten in path_ itself, so path_ then holds the real name.
        fd_ = mkstemps(path_.data(), 4);
        if (fd_ < 0) throw EPrintError("Cannot create a temporary file for printing");
    }
    void Write(std::string_view bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // One call may take only part of the bytes: if 100 of 250 are written, done becomes
            // 100 and the next call offers 150. A result of zero counts as failure, so the loop
            // cannot spin.
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw EPrintError("Cannot write the temporary print file " + path_);
            done += static_cast<size_t>(n);
        }
    }
    void Close() {
        // Cleared before closing, so the destructor does not close the descriptor again when this
        // throws. Call once: a second call would close -1 and throw.
        const int fd = std::exchange(fd_, -1);
        if (close(fd) != 0) throw EPrintError("Cannot write the temporary print file " + path_);
    }
    ~TTemporaryFile() {
        if (fd_ >= 0) close(fd_);
        // With an error code, remove reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const String& Path() const { return path_; }

  private:
    String path_;
    int fd_ = -1;
};

}  // namespace

void SetPortPrinter(const String& port, const String& printer) {
    // Keys are upper-cased here and on lookup, so "lpt1" and "LPT1" share one entry.
    if (printer.empty())
        Ports().erase(UpperCase(port));
    else
        Ports()[UpperCase(port)] = printer;
}

String PortPrinter(const String& port) {
    auto it = Ports().find(UpperCase(port));
    return it == Ports().end() ? String() : it->second;
}

TPrintJobDestination SetPrintJobDestination(TPrintJobDestination destination) {
    TPrintJobDestination previous = std::move(Destination());
    Destination() = std::move(destination);
    return previous;
}

TRawPrintRunner SetRawPrintRunner(TRawPrintRunner runner) {
    TRawPrintRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

void DeliverPrintJob(const TPrintJob& job) {
    // Tested first, so an installed destination also receives jobs whose port names no printer.
    if (Destination()) {
        Destination()(job);
        return;
    }
    if (job.Preview) return;  // no window system: the job stays in its component
    const String printer = PortPrinter(job.Port);
    if (printer.empty())
        throw EPrintError("No printer is named for the port " + job.Port + " ([Impressao] " + job.Port +
                          "= in the settings)");
    TTemporaryFile file;
    RenderEscP(job, job.Accents, [&file](std::string_view part) { file.Write(part); });
    // Closed before the command runs, so an error reported only on closing stops the job from
    // being sent.
    file.Close();
    std::vector<String> argv{"lp", "-o", "raw", "-d", printer};
    if (!job.Title.empty()) {
        argv.push_back("-t");
        argv.push_back(job.Title);
    }
    argv.push_back(file.Path());
    const int status = Runner() ? Runner()(argv) : RunProgram(argv);
    // A command that could not start gives -1 and ends here too.
    if (status != 0)
        throw EPrintError("The printer " + printer + " could not print \"" + job.Title + "\" (status " +
                          IntToStr(status) + ")");
}
