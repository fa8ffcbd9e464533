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
#include <ostream>
#include <sstream>

#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Database.h"
#include "hostsim/torva-host/Output.h"
#include "oracle/Client.h"
#include "oracle/Script.h"

namespace fs = std::filesystem;

namespace torvahost {

namespace {

// The output stream refused what was written, with the error of the write (errno).
struct OutputFailed {
    int error = 0;
};

// The script: --command's text, --file's file, or the input. It is read as it runs, a statement at
// a time: a file or the input of any size is never held whole.
struct ScriptSource {
    std::istringstream command;
    std::ifstream file;
    std::istream* stream = nullptr;
    String fileName;  // empty unless --file
};

bool OpenScript(const CommandLine& cl, std::istream& in, ScriptSource& src, std::ostream& err) {
    src.stream = &in;
    if (cl.Has("--command")) {
        src.command.str(cl.Option("--command"));
        src.stream = &src.command;
    } else if (cl.Has("--file")) {
        src.fileName = cl.Option("--file");
        std::error_code ec;
        if (fs::is_directory(src.fileName, ec)) {
            err << "torva-host: " << src.fileName << " is a folder, not a file of SQL\n";
            return false;
        }
        src.file.open(src.fileName, std::ios::binary);
        if (!src.file) {
            err << "torva-host: cannot read " << src.fileName << ": " << std::strerror(errno) << "\n";
            return false;
        }
        src.stream = &src.file;
    }
    return true;
}

// The session the statements run in: --user's (its password in TORVA_PASSWORD) or TORVA's, with
// --company as its current company. Null when the password is not given.
std::unique_ptr<ora::Session> SqlSession(ora::Database& db, const CommandLine& cl, std::ostream& err) {
    std::unique_ptr<ora::Session> session;
    if (cl.Has("--user")) {
        const char* password = std::getenv("TORVA_PASSWORD");
        if (!password) {
            err << "torva-host: --user needs the password in the environment variable TORVA_PASSWORD\n";
            return nullptr;
        }
        session = db.Connect(cl.Option("--user"), password);
    } else {
        session = db.ConnectAs("TORVA");
    }
    if (cl.Has("--company")) {
        std::vector<ora::Bind> b{{"EMPRESA", cl.Option("--company")}};
        session->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:EMPRESA); END;", b);
    }
    return session;
}

// How a run of the script went
struct RunOutcome {
    int failures = 0;
    bool stopped = false;  // at the first error (--exit-on-error)
    String busy;           // the error of a write that met the database busy, which stopped the run
    int writeError = 0;    // the output could not be written (a full disk, a file-size limit, a closed pipe)
};

// Runs the script's statements, each result printed (a query's rows as they are fetched, never
// held) and each error reported with its line, until the end, the first error with exitOnError, or
// a write that fails
RunOutcome RunScript(ora::ScriptClient& client, std::istream& script, bool exitOnError, std::ostream& out,
                     std::ostream& err) {
    RunOutcome run;
    const std::vector<ora::ColumnInfo>* columns = nullptr;
    const ora::Session::ColumnsSink header = [&](const std::vector<ora::ColumnInfo>& c) {
        columns = &c;
        PrintHeader(out, c);
    };
    const ora::Session::RowSink row = [&](ora::Row& r) {
        PrintRow(out, r, *columns);
        if (!out) throw OutputFailed{errno};
    };
    try {
        ora::ReadStatements(script, [&](const ora::ScriptStatement& st) {
            try {
                if (auto r = client.Run(st.Text, header, row)) PrintEnd(out, *r);
                if (!out) throw OutputFailed{errno};
            } catch (const EDatabaseError& e) {
                ++run.failures;
                err << "line " << st.Line << ": " << e.Message << "\n";
                run.stopped = exitOnError;
                // another process holds the database: every later write would wait as long again
                if (ora::ReadBusyDatabase(e.Message)) run.busy = e.Message;
            } catch (const OutputFailed& e) {
                run.writeError = e.error == 0 ? EIO : e.error;
            }
            return !run.stopped && run.busy.empty() && run.writeError == 0;
        });
    } catch (const ora::EScriptError& e) {
        // text left open at the end: the statements before it ran; this is reported, not dropped
        ++run.failures;
        err << "line " << e.Line << ": " << e.Message << "\n";
        run.stopped = exitOnError;
    }
    return run;
}

// Keeps the run's work, or rolls it back when it was interrupted, its output or its script could not
// be written or read to the end, or it stopped at an error; the exit status
int EndRun(ora::ScriptClient& client, RunOutcome run, const ScriptSource& src, std::ostream& out,
           std::ostream& err) {
    if (const int signal = ora::Interrupted()) {
        client.Abandon();
        err << "torva-host: interrupted; the transaction was rolled back\n";
        return 128 + signal;
    }
    if (!run.busy.empty()) {
        client.Abandon();
        err << "torva-host: "
            << *ora::BusyReport(run.busy, "the run stopped and its transaction was rolled back") << "\n";
        return 1;
    }
    // what is still buffered is written before the work is kept
    if (run.writeError == 0 && !out.flush()) run.writeError = errno == 0 ? EIO : errno;
    if (run.writeError != 0) {
        client.Abandon();
        err << "torva-host: cannot write the output: " << std::strerror(run.writeError)
            << "; the run stopped and the transaction was rolled back\n";
        return 1;
    }
    if (src.stream->bad()) {
        // what was read ran, but the script is not all there: none of it is kept
        client.Abandon();
        err << "torva-host: cannot read " << (src.fileName.empty() ? String("the input") : src.fileName)
            << " to its end; the transaction was rolled back\n";
        return 1;
    }
    if (run.stopped) {
        client.Abandon();
        err << "torva-host: stopped at the first error (--exit-on-error); the transaction was rolled back\n";
        return 1;
    }
    client.Finish();
    return run.failures == 0 ? 0 : 1;
}

}  // namespace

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
    CommandLine cl(args, {"--exit-on-error"}, {"--user", "--company", "--file", "--command", "--wait"});
    cl.ExpectPositional(1, "one database file: torva-host sql DB_FILE");
    if (cl.Has("--file") && cl.Has("--command")) throw UsageError{"give either --file or --command"};
    const String path = cl.Positional()[0];
    if (!DatabaseFileFound(path, err)) return 1;
    const bool exitOnError = cl.Flag("--exit-on-error");
    const int waitSeconds = WaitSeconds(cl);
    ora::CatchInterrupts();
    ScriptSource src;
    if (!OpenScript(cl, in, src, err)) return 1;
    auto db = OpenHostDatabase(path, waitSeconds);
    std::unique_ptr<ora::Session> session = SqlSession(*db, cl, err);
    if (!session) return 1;
    ora::ScriptClient client(*session);
    const RunOutcome run = RunScript(client, *src.stream, exitOnError, out, err);
    return EndRun(client, run, src, out, err);
}

}  // namespace torvahost
