#include "report/Spooler.h"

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

String SpoolerCommandPrinter(const std::vector<String>& command) {
    for (size_t i = 1; i < command.size(); ++i) {
        if (command[i] == "-d") return i + 1 < command.size() ? command[i + 1] : String();
        if (command[i].rfind("-d", 0) == 0) return command[i].substr(2);
    }
    return "";
}

TCommandRunner SetPrintRunner(TCommandRunner runner) {
    TCommandRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

void SpoolPdf(const String& path, int copies, const String& printer) {
    const String destino = printer.empty() ? SpoolerCommandPrinter(Command()) : printer;
    if (Command().empty() || Command()[0].empty())
        throw EPrintSpoolerError(destino, -1, "No print spooler command is set");
    std::vector<String> argv;
    // the command's own printer gives way to the chosen one
    for (size_t i = 0; i < Command().size(); ++i) {
        const String& palavra = Command()[i];
        if (i > 0 && !printer.empty() && palavra == "-d") {
            ++i;
            continue;
        }
        if (i > 0 && !printer.empty() && palavra.rfind("-d", 0) == 0) continue;
        argv.push_back(palavra);
        if (i == 0 && !printer.empty()) {
            argv.push_back("-d");
            argv.push_back(printer);
        }
    }
    if (copies > 1) {
        argv.push_back("-n");
        argv.push_back(IntToStr(copies));
    }
    argv.push_back(!path.empty() && path[0] == '-' ? "./" + path : path);
    const int status = Runner() ? Runner()(argv) : RunProgram(argv);
    if (status != 0)
        throw EPrintSpoolerError(
            destino, status,
            "The print spooler " + argv[0] + (destino.empty() ? String() : " for the printer " + destino) +
                (status < 0 ? String(" could not be started") : " failed with status " + IntToStr(status)));
}
