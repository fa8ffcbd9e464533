// orasql: runs Oracle SQL statements and PL/SQL blocks against a database file.
//
//   orasql DB_FILE              statements from standard input: a SQL statement ends with ";", a
//                               block (BEGIN/DECLARE) with "/" on a line of its own (oracle/Script.h)
//   orasql DB_FILE -e "SQL"     the statements of one text
//   -u USER                     the session user (default SYS, the database's administrator, who
//                               reads and changes everything; another user has its own rights only)
//   --wait SECONDS              how long a write waits for another process's write transaction
//                               (30), before the run ends saying the database is busy and by what
//
// Query results are printed as tab-separated text under a header line of column names. The
// statements run in one transaction, as in Oracle's command-line client (oracle/Client.h): the end
// of the input commits; the first error is printed as "ORA-nnnnn: text" on standard error, rolls the
// transaction back and ends the program with status 1; SIGINT or SIGTERM rolls it back as well.
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "oracle/Client.h"
#include "oracle/Engine.h"
#include "oracle/Format.h"
#include "oracle/Script.h"

namespace {

String CellText(const Variant& v) {
    switch (v.VarType()) {
        case varEmpty:
        case varNull:
            return String();
        case varDate: {
            double d = v.AsDateTime().Value;
            return ora::FormatDate(d, d == std::floor(d) ? "DD/MM/YYYY" : "DD/MM/YYYY HH24:MI:SS");
        }
        case varSmallint:
        case varInteger:
        case varInt64:
            return std::to_string(v.AsInt64());
        case varSingle:
        case varDouble:
        case varCurrency:
            return ora::NumberText(v.AsFloat(), ',');
        default:
            break;
    }
    String s = v.AsString();
    for (auto& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// The output refused what was written, with the error of the write (errno).
struct OutputFailed {
    int error = 0;
};

// A query's header line of column names, then each row as it is fetched (never held).
void PrintHeader(const std::vector<ora::ColumnInfo>& columns) {
    String line;
    for (size_t i = 0; i < columns.size(); ++i) line += (i ? "\t" : "") + columns[i].Name;
    std::cout << line << '\n';
}

void PrintRow(const ora::Row& row) {
    String line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + CellText(row[i]);
    std::cout << line << '\n';
    if (!std::cout) throw OutputFailed{errno};
}

const char* kUsage =
    "usage: orasql DB_FILE [-u USER] [-e SQL] [--wait SECONDS]\n"
    "  runs Oracle SQL statements and PL/SQL blocks on an existing database file\n"
    "  (made by torva-host init); it never creates one\n"
    "  -e SQL    runs the statements in SQL instead of reading them from standard input;\n"
    "            a statement ends with ';', a block (BEGIN/DECLARE) with '/' on a line of its own\n"
    "  -u USER   the session user: by default SYS, the database's administrator, who may read and\n"
    "            change everything; another user has only the rights granted to it\n"
    "  --wait SECONDS  a write that finds the database held in a write transaction by another\n"
    "            process waits that long for it (default 30), then the run ends: it says the\n"
    "            database is busy and which program holds it (its name and pid), and rolls back\n"
    "  The statements run in one transaction, as in Oracle's command-line client: COMMIT, ROLLBACK,\n"
    "  SAVEPOINT and ROLLBACK TO do what they say and the end of the input commits; SET AUTOCOMMIT ON\n"
    "  commits after each statement. The first error ends the run and rolls the transaction back (as\n"
    "  WHENEVER SQLERROR EXIT ROLLBACK), and so does an interrupt (Ctrl-C, SIGTERM).\n"
    "  --help    shows this text\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // the input is read through the stream's own buffer, not a character at a time through C's
    // stdio (cin stays tied to cout, and cerr flushes cout first, so what is shown keeps its order)
    std::ios::sync_with_stdio(false);
    for (int i = 1; i < argc; ++i)
        if (String(argv[i]) == "--help" || String(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    if (argc < 2) return Usage();
    String path = argv[1];
    String user = "SYS";
    String one;
    bool haveOne = false;
    int waitSeconds = ora::kToolWaitSeconds;
    for (int i = 2; i < argc; ++i) {
        String a = argv[i];
        if (a == "-e" && i + 1 < argc) {
            one = argv[++i];
            haveOne = true;
        } else if (a == "-u" && i + 1 < argc) {
            user = argv[++i];
        } else if (a == "--wait" && i + 1 < argc) {
            const auto seconds = ora::ToolWaitSeconds(argv[++i]);
            if (!seconds) {
                std::cerr << "orasql: " << ora::kToolWaitRange << '\n';
                return Usage();
            }
            waitSeconds = *seconds;
        } else {
            return Usage();
        }
    }
    // a file-size limit (ulimit -f) met while writing makes the write fail with EFBIG, which is
    // reported, instead of ending the process
    std::signal(SIGXFSZ, SIG_IGN);
    ora::CatchInterrupts();
    try {
        auto db = ora::OpenForTool(path, waitSeconds);
        auto session = db->ConnectAs(user);
        ora::ScriptClient client(*session);
        // Statements run as soon as they are complete, so that typed input answers line by line. An
        // error leaves the client unfinished: going away, it rolls the transaction back.
        std::istringstream text(one);
        std::istream& input = haveOne ? static_cast<std::istream&>(text) : std::cin;
        const ora::Session::ColumnsSink header = PrintHeader;
        const ora::Session::RowSink row = [](ora::Row& r) { PrintRow(r); };
        try {
            ora::ReadStatements(input, [&](const ora::ScriptStatement& st) {
                client.Run(st.Text, header, row);
                if (!std::cout) throw OutputFailed{errno};
                return true;
            });
            if (!std::cout.flush()) throw OutputFailed{errno};
        } catch (const ora::EScriptError& e) {
            std::cerr << "line " << e.Line << ": " << e.Message << '\n';
            return 1;
        } catch (const OutputFailed& e) {
            client.Abandon();
            std::cerr << "orasql: cannot write the output: " << std::strerror(e.error == 0 ? EIO : e.error)
                      << "; the transaction was rolled back\n";
            return 1;
        }
        if (const int signal = ora::Interrupted()) {
            client.Abandon();
            std::cerr << "orasql: interrupted; the transaction was rolled back\n";
            return 128 + signal;
        }
        if (input.bad()) {
            std::cerr << "orasql: the input could not be read; the transaction was rolled back\n";
            return 1;
        }
        client.Finish();
    } catch (const EDatabaseError& e) {
        std::cerr << e.Message << '\n';
        if (const auto busy = ora::BusyReport(e.Message, "the transaction was rolled back"))
            std::cerr << "orasql: " << *busy << '\n';
        // the statement an interrupt cancelled: the client, gone, has rolled the transaction back
        if (const int signal = ora::Interrupted()) {
            std::cerr << "orasql: interrupted; the transaction was rolled back\n";
            return 128 + signal;
        }
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
