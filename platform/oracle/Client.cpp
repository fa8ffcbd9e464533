#include "oracle/Client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

namespace ora {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void OnInterrupt(int signal) {
    caught = signal;
    // the statement running now stops (ORA-01013) instead of running on to its end
    CancelStatements();
    // the input ends here: a read of it that is about to wait for a line (the signal came just
    // before it) finds its end at once instead of waiting for ever
    const int saved = errno;
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 0);
        ::close(null);
    }
    errno = saved;
}

// The words of a statement, upper case.
std::vector<String> Words(std::string_view text) {
    std::vector<String> words;
    String w;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!w.empty()) words.push_back(std::move(w)), w.clear();
        } else {
            w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

}  // namespace

ScriptClient::ScriptClient(Session& session) : session_(session) {
    session_.StartTransaction();
}

ScriptClient::~ScriptClient() {
    if (ended_) return;
    try {
        session_.Rollback();
    } catch (const std::exception&) {
        // going away: nothing is committed either way
    }
}

std::optional<Result> ScriptClient::Run(std::string_view statement) {
    return RunWith(statement, nullptr, nullptr);
}

std::optional<Result> ScriptClient::Run(std::string_view statement, const Session::ColumnsSink& columns,
                                        const Session::RowSink& rows) {
    return RunWith(statement, &columns, &rows);
}

std::optional<Result> ScriptClient::RunWith(std::string_view statement, const Session::ColumnsSink* columns,
                                            const Session::RowSink* rows) {
    const std::vector<String> w = Words(statement);
    if (w.size() >= 2 && w[0] == "SET" && (w[1] == "AUTOCOMMIT" || w[1] == "AUTO")) {
        if (w.size() == 3 && (w[2] == "ON" || w[2] == "IMMEDIATE" || w[2] == "IMM"))
            autocommit_ = true;
        else if (w.size() == 3 && w[2] == "OFF")
            autocommit_ = false;
        else
            throw EDatabaseError("SET AUTOCOMMIT takes ON or OFF");
        return std::nullopt;
    }
    Result r = RunStatement(statement, columns, rows);
    if (autocommit_) session_.CommitWork();
    return r;
}

Result ScriptClient::RunStatement(std::string_view statement, const Session::ColumnsSink* columns,
                                  const Session::RowSink* rows) {
    // an INSERT of literals runs as its shape, whose translation and prepared statement the other
    // statements of that shape share; should the shape fail, the statement as written runs, so
    // that what it stores or the error it raises is its own
    String shape;
    std::vector<Bind> binds;
    if (LiftInsertLiterals(statement, shape, binds)) {
        try {
            return session_.Execute(shape, binds);
        } catch (const EDatabaseError& e) {
            // interrupted: nothing more runs; the lock not had after its wait: the statement as
            // written would only wait that long again
            if (e.ErrorCode == 1013 || e.ErrorCode == 54 || e.ErrorCode == 30006) throw;
        }
    }
    if (columns != nullptr && rows != nullptr) return session_.Execute(statement, {}, *columns, *rows);
    return session_.Execute(statement);
}

void ScriptClient::Finish() {
    ended_ = true;
    session_.Commit();
}

void ScriptClient::Abandon() {
    ended_ = true;
    session_.Rollback();
}

std::shared_ptr<Database> OpenForTool(const String& path, int waitSeconds) {
    auto db = Database::Open(path);
    db->SetOtherProcessLockWait(waitSeconds * 1000);
    return db;
}

std::optional<int> ToolWaitSeconds(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int seconds = std::stoi(String(text));
    if (seconds < 1) return std::nullopt;
    return seconds;
}

std::optional<String> BusyReport(std::string_view message, std::string_view outcome) {
    const auto busy = ReadBusyDatabase(message);
    if (!busy) return std::nullopt;
    return "the database " + busy->Path +
           " is busy: " + (busy->Holder.empty() ? String("another process") : busy->Holder) +
           " holds it in a write transaction; " + String(outcome) +
           ". Run again once that transaction has ended (or wait longer with --wait SECONDS)";
}

void ReadStatements(std::istream& in, const std::function<bool(const ScriptStatement&)>& run) {
    ScriptSplitter splitter;
    ScriptStatement st;
    // the statements complete so far; false when the reading is to end
    const auto ready = [&] {
        while (!Interrupted() && splitter.Next(st))
            if (!run(st)) return false;
        return !Interrupted();
    };
    String line;
    while (!Interrupted() && std::getline(in, line)) {
        line += '\n';
        splitter.Feed(line);
        if (!ready()) return;
    }
    if (Interrupted() || in.bad()) return;
    splitter.Finish();
    ready();
}

void CatchInterrupts() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    // no SA_RESTART: a read of the input waiting for a line is broken off. A second Ctrl-C finds
    // the default action back; SIGTERM stays caught, since one request to end often comes twice (to
    // the process and to its group, as timeout(1) sends it)
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
}

int Interrupted() {
    return caught;
}

}  // namespace ora
