// torva-host sql: runs SQL statements and anonymous blocks on a database with the host's packages
// registered, printing each result. The statements run in one transaction, as in Oracle's
// command-line client (oracle/Client.h): a normal end commits, even after failed statements;
// --exit-on-error stops at the first error and rolls back, as an interrupt does.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "hostsim/HostSim.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Output.h"
#include "oracle/Client.h"
#include "oracle/Script.h"

namespace fs = std::filesystem;

namespace torvahost {

bool DatabaseFileFound(const String& path, std::ostream& err) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        err << "torva-host: " << path << " is a folder, not a database file\n";
        return false;
    }
    if (!fs::is_regular_file(path, ec)) {
        err << "torva-host: database " << path << " not found (create it with: torva-host init " << path
            << ")\n";
        return false;
    }
    return true;
}

int Sql(const std::vector<String>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    CommandLine cl(args, {"--exit-on-error"}, {"--user", "--company", "--file", "--command"});
    cl.ExpectPositional(1, "one database file: torva-host sql DB_FILE");
    if (cl.Has("--file") && cl.Has("--command")) throw UsageError{"give either --file or --command"};
    const String path = cl.Positional()[0];
    if (!DatabaseFileFound(path, err)) return 1;
    const bool exitOnError = cl.Flag("--exit-on-error");
    ora::CatchInterrupts();
    String text;
    if (cl.Has("--command")) {
        text = cl.Option("--command");
    } else if (cl.Has("--file")) {
        const String file = cl.Option("--file");
        std::error_code ec;
        if (fs::is_directory(file, ec)) {
            err << "torva-host: " << file << " is a folder, not a file of SQL\n";
            return 1;
        }
        std::ifstream f(file, std::ios::binary);
        if (!f) {
            err << "torva-host: cannot read " << file << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        std::ostringstream all;
        all << f.rdbuf();
        if (f.bad()) {
            err << "torva-host: cannot read " << file << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        text = all.str();
    } else {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    auto db = ora::Database::Open(path);
    hostsim::RegisterPackages(*db);
    std::unique_ptr<ora::Session> session;
    if (cl.Has("--user")) {
        const char* password = std::getenv("TORVA_PASSWORD");
        if (!password) {
            err << "torva-host: --user needs the password in the environment variable TORVA_PASSWORD\n";
            return 1;
        }
        session = db->Connect(cl.Option("--user"), password);
    } else {
        session = db->ConnectAs("TORVA");
    }
    if (cl.Has("--company")) {
        std::vector<ora::Bind> b{{"EMPRESA", cl.Option("--company")}};
        session->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:EMPRESA); END;", b);
    }

    int failures = 0;
    bool stopped = false;
    ora::ScriptClient client(*session);
    ora::ScriptSplitter splitter;
    splitter.Feed(text);
    splitter.Finish();
    ora::ScriptStatement st;
    while (!stopped && !ora::Interrupted()) {
        try {
            if (!splitter.Next(st)) break;
        } catch (const ora::EScriptError& e) {
            // text left open at the end: the statements before it ran; this is reported, not dropped
            ++failures;
            err << "line " << e.Line << ": " << e.Message << "\n";
            stopped = exitOnError;
            break;
        }
        try {
            if (auto r = client.Run(st.Text)) PrintResult(out, *r);
        } catch (const EDatabaseError& e) {
            ++failures;
            err << "line " << st.Line << ": " << e.Message << "\n";
            stopped = exitOnError;
        }
    }
    if (const int signal = ora::Interrupted()) {
        client.Abandon();
        err << "torva-host: interrupted; the transaction was rolled back\n";
        return 128 + signal;
    }
    if (stopped) {
        client.Abandon();
        err << "torva-host: stopped at the first error (--exit-on-error); the transaction was rolled back\n";
        return 1;
    }
    client.Finish();
    return failures == 0 ? 0 : 1;
}

}  // namespace torvahost
