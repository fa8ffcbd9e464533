#include "report/Spooler.h"

#include <cerrno>

#include "rtl/SysUtils.h"

namespace {

std::vector<String>& Command() {
    static std::vector<String> command;
    return command;
}

TCommandRunner& Runner() {
    static TCommandRunner runner;
    return runner;
}

}  // namespace

void SetPrintSpoolerCommand(std::vector<String> command) {
    Command() = std::move(command);
}
const std::vector<String>& PrintSpoolerCommand() {
    return Command();
}

TCommandRunner SetPrintRunner(TCommandRunner runner) {
    TCommandRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

void SpoolPdf(const String& path, int copies) {
    if (Command().empty() || Command()[0].empty()) throw Exception("No print spooler command is set");
    std::vector<String> argv = Command();
    if (copies > 1) {
        argv.push_back("-n");
        argv.push_back(IntToStr(copies));
    }
    argv.push_back(!path.empty() && path[0] == '-' ? "./" + path : path);
    const int status = Runner() ? Runner()(argv) : RunProgram(argv);
    if (status != 0)
        throw Exception("The print spooler " + argv[0] + " could not print " + path + " (status " +
                        IntToStr(status) + ")");
}
