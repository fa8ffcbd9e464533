#include "report/Spooler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "rtl/SysUtils.h"

extern char** environ;

namespace {

std::vector<String>& Command() {
    static std::vector<String> command;
    return command;
}

TCommandRunner& Runner() {
    static TCommandRunner runner;
    return runner;
}

int SystemRunner(const std::vector<String>& argv) {
    std::vector<char*> args;
    for (const String& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const int status = Runner() ? Runner()(argv) : SystemRunner(argv);
    if (status != 0)
        throw Exception("The print spooler " + argv[0] + " could not print " + path + " (status " +
                        IntToStr(status) + ")");
}
