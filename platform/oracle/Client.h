// How Oracle's command-line client runs a script's statements, shared by orasql and torva-host sql:
// - the statements run in a transaction of the session: COMMIT and ROLLBACK end it (the next
//   statement begins another), SAVEPOINT and ROLLBACK TO work inside it, and nothing is committed
//   behind the script's back (DDL too stays in it: the engine's DDL does not commit);
// - a failed statement is undone on its own; the transaction goes on;
// - SET AUTOCOMMIT ON (or IMMEDIATE) commits after each statement that succeeds, SET AUTOCOMMIT
//   OFF goes back to the transaction (the client's own command: it ends with its line, see
//   oracle/Script.h);
// - Finish, a normal end, commits what is pending; Abandon (an error that ends the run, an
//   interrupt) rolls it back, and so does a client that goes away without either.
//
//   ora::ScriptClient client(*session);
//   ora::ReadStatements(input, [&](const ora::ScriptStatement& st) {
//       if (auto r = client.Run(st.Text, PrintHeader, PrintRow)) PrintEnd(*r);   // EDatabaseError: report,
//       go on or Abandon return true;
//   });
//   client.Finish();
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string_view>

#include "oracle/Engine.h"
#include "oracle/Script.h"

namespace ora {

class ScriptClient {
  public:
    explicit ScriptClient(Session& session);
    ~ScriptClient();
    ScriptClient(const ScriptClient&) = delete;
    ScriptClient& operator=(const ScriptClient&) = delete;

    // Runs one statement of the script (as oracle/Script.h splits it): SQL or a block, giving its
    // result, or the client's SET AUTOCOMMIT, giving none. Raises EDatabaseError as
    // Session::Execute does, and for a SET AUTOCOMMIT it does not know.
    std::optional<Result> Run(std::string_view statement);
    // Runs one statement as Run does, a query's rows written out as they are fetched: `columns` is
    // told the query's columns, then `rows` is handed each row (see Session::Execute); the result's
    // Rows stay empty and RowsAffected counts the rows.
    std::optional<Result> Run(std::string_view statement, const Session::ColumnsSink& columns,
                              const Session::RowSink& rows);
    void Finish();   // commits what is pending
    void Abandon();  // rolls back what is pending
    bool Autocommit() const { return autocommit_; }

  private:
    std::optional<Result> RunWith(std::string_view statement, const Session::ColumnsSink* columns,
                                  const Session::RowSink* rows);
    Result RunStatement(std::string_view statement, const Session::ColumnsSink* columns,
                        const Session::RowSink* rows);
    Session& session_;
    bool autocommit_ = false;
    bool ended_ = false;
};

// How a command-line tool (orasql, torva-host) meets a database that another process holds in a
// write transaction: its write waits at most the tool's --wait seconds, kToolWaitSeconds unless
// given, then fails with ORA-00054 naming the program that holds it (ReadBusyDatabase); the tool
// says so with BusyReport and ends, its own transaction rolled back.
constexpr int kToolWaitSeconds = 30;
// Opens the database file as a tool does: its writes wait at most waitSeconds for another process.
std::shared_ptr<Database> OpenForTool(const String& path, int waitSeconds = kToolWaitSeconds);
// --wait's value: whole seconds from 1 to 99999; nullopt for anything else.
constexpr const char* kToolWaitRange = "--wait takes a number of seconds from 1 to 99999";
std::optional<int> ToolWaitSeconds(std::string_view text);
// What the tool says when an error's message is that of its write that met the database busy: "the
// database PATH is busy: orasql (pid 1234) holds it in a write transaction; OUTCOME. Run again once
// ..."; nullopt for any other error.
std::optional<String> BusyReport(std::string_view message, std::string_view outcome);

// Reads a script from a stream a line at a time and hands each statement to `run` as soon as it is
// complete (split as oracle/Script.h splits it): typed input is answered line by line, and a script
// of any size is held a statement at a time, never whole. Ends at the end of the stream, when `run`
// gives false, on an interrupt (Interrupted()) or when the stream cannot be read (its bad bit, for
// the caller to report). Text left open at the end raises EScriptError, after the statements before
// it have run.
void ReadStatements(std::istream& in, const std::function<bool(const ScriptStatement&)>& run);

// The first SIGINT or SIGTERM marks the run interrupted, cancels the statement running (ORA-01013,
// see CancelStatements) and ends the standard input (the tool rolls back and ends at once, before
// its next statement, or as soon as its read of the input ends). A second SIGINT ends the process
// at once, its open transaction never committed; a second SIGTERM is the same request again (one
// often comes twice, to the process and to its group). Interrupted() is the signal caught, 0 for
// none.
void CatchInterrupts();
int Interrupted();

}  // namespace ora
