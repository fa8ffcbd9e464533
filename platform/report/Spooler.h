// Printing a report: the PDF is handed to the print spooler command of the settings (for instance
// {"lp"} or {"lp", "-d", "balcao"}), run with an argument vector, never a shell. The command speaks
// lp's options: its words (without a "-d NAME" of its own when a printer is chosen), then "-d" and
// the chosen printer, "-n" and the number of copies when more than one, then the file. Tests
// replace the runner with a recording seam.
#pragma once

#include <functional>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/System.h"

void SetPrintSpoolerCommand(std::vector<String> command);
const std::vector<String>& PrintSpoolerCommand();
// The printer the command names with "-d NAME" (or "-dNAME"); "" when it names none.
String SpoolerCommandPrinter(const std::vector<String>& command);

// Runs one command and returns its exit status (-1 when it could not start).
using TCommandRunner = std::function<int(const std::vector<String>& argv)>;
// nullptr restores the system's runner; returns the previous one.
TCommandRunner SetPrintRunner(TCommandRunner runner);

// A print the spooler did not take: no spooler command is set (Status -1), or the command failed or
// could not start (its exit status). Printer is the printer the job was for ("" for the command's
// own); the message names the spooler and the status, never the job's file.
class EPrintSpoolerError : public Exception {
    TORVA_CLASS(EPrintSpoolerError, Exception)
  public:
    EPrintSpoolerError(String printer, int status, const String& message)
        : Exception(message), Printer(std::move(printer)), Status(status) {}
    String Printer;
    int Status;
};

// Hands the file to the spooler for that printer ("" for the one the command names); raises
// EPrintSpoolerError when no command is set or the spooler fails.
void SpoolPdf(const String& path, int copies = 1, const String& printer = "");
