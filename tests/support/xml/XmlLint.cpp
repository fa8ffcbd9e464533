/*
 * Writes each XML text to a file in a new temporary folder, runs xmllint on them all in one shell
 * command and reduces its output and exit status to a single string, empty on acceptance. The
 * public functions all go through Run; the schema check adds an option and reads the result
 * differently.
 */
#include "tests/support/xml/XmlLint.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testxml {

std::string XmlLint(std::string_view xml) {
    return XmlLint(std::vector<std::string>{std::string(xml)});
}

namespace {

// xmllint, with the options given, on each message (written to files of a temporary folder): its
// report, or "" when it accepts them all.
std::string Run(const std::vector<std::string>& xmls, const std::string& options) {
    if (xmls.empty()) return "";
    char dir[] = "/tmp/torva-xmllint-XXXXXX";
    if (!mkdtemp(dir)) return "xmllint: no temporary folder";
    // Changing into the folder first lets the files be named without a path, so a complaint about
    // xmls[3] begins with "message3".
    std::string command = "cd " + std::string(dir) + " && xmllint --noout --nonet" + options;
    for (std::size_t i = 0; i < xmls.size(); ++i) {
        std::string name = "message" + std::to_string(i);
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(xmls[i].data(), static_cast<std::streamsize>(xmls[i].size()));
        command += " " + name;
    }
    command += " 2>&1";
    std::string report;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) report.append(buf, n);
    }
    int status = pipe ? pclose(pipe) : -1;
    // pclose has waited for the command to end, so the files are no longer being read.
    std::filesystem::remove_all(dir);
    if (status == -1 || !WIFEXITED(status)) return "xmllint could not be run: " + report;
    if (WEXITSTATUS(status) == 127) return "xmllint is not installed (Debian package libxml2-utils)";
    // Output counts as a refusal even with exit status 0, so a mere warning is reported too.
    if (WEXITSTATUS(status) != 0 || !report.empty())
        return report.empty() ? "xmllint refused it (exit " + std::to_string(WEXITSTATUS(status)) + ")"
                              : report;
    return "";
}

}  // namespace

std::string XmlLint(const std::vector<std::string>& xmls) {
    return Run(xmls, "");
}

std::string XmlLintSchema(std::string_view xml, const std::string& xsd) {
    // The command runs inside the temporary folder, so xsd must be an absolute path.
    std::string report = Run({std::string(xml)}, " --schema '" + xsd + "'");
    // xmllint names a valid message so ("message0 validates"), on its error stream
    const std::string valid = "message0 validates\n";
    return report == valid ? "" : report;
}

}  // namespace testxml
