#include "export/Opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"

extern char** environ;

namespace {

std::vector<std::vector<String>>& Recorded() {
    static std::vector<std::vector<String>> recorded;
    return recorded;
}

TDocumentOpener& Installed() {
    static TDocumentOpener opener;
    return opener;
}

bool Headless() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == 0) && (w == nullptr || *w == 0);
}

// The program's full path through PATH, or empty.
String FindProgram(const String& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    String dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == String::npos) end = dirs.size();
        const String dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            const String candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool SystemOpener(const std::vector<String>& argv) {
    if (Headless()) {
        Recorded().push_back(argv);
        return true;
    }
    const String program = FindProgram(argv.at(0));
    if (program.empty()) return false;
    std::vector<char*> args;
    for (const String& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TDocumentOpener SetDocumentOpener(TDocumentOpener opener) {
    TDocumentOpener previous = std::move(Installed());
    Installed() = std::move(opener);
    return previous;
}

const std::vector<std::vector<String>>& RecordedOpenCommands() {
    return Recorded();
}

bool OpenDocument(const String& path) {
    // A name that starts with "-" would read as an option of the opener.
    const std::vector<String> argv = {"xdg-open", !path.empty() && path[0] == '-' ? "./" + path : path};
    return Installed() ? Installed()(argv) : SystemOpener(argv);
}

bool OpenExportedFile(const String& path) {
    if (OpenDocument(path)) return true;
    Application->MessageBox(
        "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares "
        "estão "
        "instalado!",
        ".:: Advertência ::.", MB_ICONWARNING | MB_OK);
    return false;
}
