// Printing a report: the PDF is handed to the print spooler command of the settings (for instance
// {"lp"} or {"lpr", "-P", "balcao"}), run with an argument vector, never a shell: the command's
// words, then "-n" and the number of copies when more than one, then the file. Tests replace the
// runner with a recording seam.
#pragma once

#include <functional>
#include <vector>

#include "rtl/System.h"

void SetPrintSpoolerCommand(std::vector<String> command);
const std::vector<String>& PrintSpoolerCommand();

// Runs one command and returns its exit status (-1 when it could not start).
using TCommandRunner = std::function<int(const std::vector<String>& argv)>;
// nullptr restores the system's runner; returns the previous one.
TCommandRunner SetPrintRunner(TCommandRunner runner);

// Hands the file to the spooler; raises Exception when no command is set or the spooler fails.
void SpoolPdf(const String& path, int copies = 1);
