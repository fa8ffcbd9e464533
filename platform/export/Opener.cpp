#include "export/Opener.h"

#include <unistd.h>

#include <cstdlib>

#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"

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
    // the program as found, with the environment a child gets (no secret of the library)
    std::vector<String> args = argv;
    args[0] = program;
    return RunProgram(args) == 0;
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
