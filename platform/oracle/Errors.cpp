// SQLite failures as Oracle errors (constraint names, value sizes, locks), and errors raised
// inside the engine's SQL functions.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Engine.h"
#include "oracle/Internal.h"

namespace ora {

void Session::Impl::CheckPending() {
    if (pending) {
        auto e = pending;
        pending = nullptr;
        std::rethrow_exception(e);
    }
}

namespace {

String ConstraintName(sqlite3* con, const String& table, const char* type, const String& cols,
                      bool byRefTable) {
    sqlite3_stmt* st = nullptr;
    String sql =
        byRefTable
            ? "SELECT NAME FROM \"ORA$CONS\" WHERE REFTAB = ?1 AND TYPE = ?2"
            : "SELECT NAME FROM \"ORA$CONS\" WHERE TABNAME = ?1 AND TYPE = ?2 AND (?3 = '' OR COLS = ?3)";
    String found;
    if (sqlite3_prepare_v2(con, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_TRANSIENT);
        if (!byRefTable) sqlite3_bind_text(st, 3, cols.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return found;
}

// The foreign key an UPDATE of table broke: one of the table's own whose columns it wrote (a child
// row pointing nowhere, child is true), else one that refers to the table (a parent key its children
// still hold). Empty when neither is found.
String UpdatedForeignKey(sqlite3* con, const String& table, const std::vector<String>& setColumns,
                         bool& child) {
    child = true;
    sqlite3_stmt* st = nullptr;
    String found;
    if (sqlite3_prepare_v2(con, "SELECT NAME, COLS FROM \"ORA$CONS\" WHERE TABNAME = ?1 AND TYPE = 'R'", -1,
                           &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (found.empty() && sqlite3_step(st) == SQLITE_ROW) {
            const String cols = "," + String(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ",";
            for (const String& c : setColumns)
                if (cols.find("," + c + ",") != String::npos)
                    found = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    }
    sqlite3_finalize(st);
    if (!found.empty()) return found;
    found = ConstraintName(con, table, "R", "", true);
    child = found.empty();
    return found;
}

String SchemaOf(const String& table) {
    size_t dot = table.find('.');
    return dot == String::npos ? String() : table.substr(0, dot);
}

String QuotedPath(const String& tableDotColumn) {
    // TORVA.T.COL -> "TORVA"."T"."COL"
    String r;
    size_t start = 0;
    for (;;) {
        size_t dot = tableDotColumn.find('.', start);
        String part = tableDotColumn.substr(start, dot == String::npos ? String::npos : dot - start);
        if (!r.empty()) r += '.';
        r += '"' + part + '"';
        if (dot == String::npos) break;
        start = dot + 1;
    }
    return r;
}

}  // namespace

// The busy database's message: "... the database PATH is held in a write transaction by HOLDER
// (waited N s)", read back by ReadBusyDatabase.
constexpr std::string_view kBusyDatabase =
    "resource busy and acquire with NOWAIT specified or timeout expired: the database ";
constexpr std::string_view kBusyHeldBy = " is held in a write transaction by ";
constexpr std::string_view kBusyWaited = " (waited ";
constexpr std::string_view kUnknownHolder = "another process";

void RaiseBusyDatabase(const String& path, const String& holder, int waitedMs) {
    RaiseOra(54, String(kBusyDatabase) + path + String(kBusyHeldBy) +
                     (holder.empty() ? String(kUnknownHolder) : holder) + String(kBusyWaited) +
                     std::to_string(waitedMs / 1000) +
                     (waitedMs % 1000 ? "." + std::to_string(waitedMs % 1000 / 100) : String()) + " s)");
}

std::optional<BusyDatabase> ReadBusyDatabase(std::string_view message) {
    constexpr std::string_view code = "ORA-00054: ";
    size_t at = message.find(kBusyDatabase);
    while (at != std::string_view::npos &&
           (at < code.size() || message.substr(at - code.size(), code.size()) != code))
        at = message.find(kBusyDatabase, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t path = at + kBusyDatabase.size();
    const size_t lineEnd = std::min(message.find('\n', path), message.size());
    const size_t by = message.find(kBusyHeldBy, path);
    const size_t waited = message.rfind(kBusyWaited, lineEnd);
    if (by == std::string_view::npos || waited == std::string_view::npos || by >= waited) return std::nullopt;
    BusyDatabase busy;
    busy.Path = String(message.substr(path, by - path));
    const size_t holder = by + kBusyHeldBy.size();
    busy.Holder = String(message.substr(holder, waited - holder));
    if (busy.Holder == kUnknownHolder) busy.Holder.clear();
    return busy;
}

void RaiseReadOnly(const Database::Impl& d) {
    RaiseOra(16000,
             "database open for read-only access (" + d.path +
                 (d.readOnly ? " is open for reading only)" : ": the file or its folder cannot be written)"));
}

bool DiskFull(sqlite3* con, const String& path) {
    if (con != nullptr && sqlite3_system_errno(con) == ENOSPC) return true;
    const size_t slash = path.rfind('/');
    const String folder = slash == String::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct statvfs st {};
    return !path.empty() && ::statvfs(folder.c_str(), &st) == 0 &&
           static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < (1u << 20);
}

void RaiseCatalogueError(sqlite3* con) {
    const int code = sqlite3_errcode(con);
    if (code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN) {
        const char* file = sqlite3_db_filename(con, "main");
        const String path = file ? file : "";
        if (code == SQLITE_FULL || DiskFull(con, path))
            RaiseOra(1653, "unable to extend table: the disk holding " + path + " is full");
    }
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        const char* file = sqlite3_db_filename(con, "main");
        RaiseOra(1578, String("ORACLE data block corrupted: the database file ") + (file ? file : "") +
                           " is damaged");
    }
    RaiseOra(600, String("internal error code, arguments: [") + sqlite3_errmsg(con) + "]");
}

void Session::Impl::RaiseForeignKey(const Plan* plan) {
    const String table = plan ? plan->Table : String();
    if (plan && plan->Verb == "DELETE") {
        const String name = ConstraintName(con, table, "R", "", true);
        RaiseOra(2292, "integrity constraint (" + name + ") violated - child record found");
    }
    if (plan && plan->Verb == "UPDATE") {
        bool child = true;
        const String name = UpdatedForeignKey(con, table, plan->SetColumns, child);
        if (!child) RaiseOra(2292, "integrity constraint (" + name + ") violated - child record found");
        if (!name.empty())
            RaiseOra(2291, "integrity constraint (" + name + ") violated - parent key not found");
    }
    const String name = ConstraintName(con, table, "R", "", false);
    RaiseOra(2291, "integrity constraint (" + name + ") violated - parent key not found");
}

void Session::Impl::RaiseSqlite(int rc, const Plan* plan) {
    CheckPending();
    int ext = sqlite3_extended_errcode(con);
    String msg = sqlite3_errmsg(con);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) ext = rc;
    auto after = [&](const char* prefix) {
        size_t p = msg.find(prefix);
        return p == String::npos ? String() : msg.substr(p + std::strlen(prefix));
    };
    switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: {
            String list = after("constraint failed: ");
            String table, cols;
            size_t start = 0;
            while (start < list.size()) {
                size_t comma = list.find(", ", start);
                String item = list.substr(start, comma == String::npos ? String::npos : comma - start);
                size_t dot = item.rfind('.');
                if (dot != String::npos) {
                    table = item.substr(0, dot);
                    cols += (cols.empty() ? "" : ",") + item.substr(dot + 1);
                }
                if (comma == String::npos) break;
                start = comma + 2;
            }
            String name = ConstraintName(con, table, "P", cols, false);
            if (name.empty()) name = ConstraintName(con, table, "U", cols, false);
            if (name.empty())
                name = (SchemaOf(table).empty() ? String() : SchemaOf(table) + ".") + "SYS_C0010000";
            RaiseOra(1, "unique constraint (" + name + ") violated");
        }
        case SQLITE_CONSTRAINT_NOTNULL: {
            String path = QuotedPath(after("constraint failed: "));
            if (plan && plan->Verb == "UPDATE") RaiseOra(1407, "cannot update (" + path + ") to NULL");
            RaiseOra(1400, "cannot insert NULL into (" + path + ")");
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            RaiseForeignKey(plan);
        case SQLITE_CONSTRAINT_CHECK:
            RaiseOra(2290, "check constraint (" + after("constraint failed: ") + ") violated");
        case SQLITE_BUSY_SNAPSHOT:
            // a write inside a running query whose snapshot another session's commit has outdated
            RaiseOra(8177, "can't serialize access for this transaction");
        case SQLITE_BUSY:
        case SQLITE_BUSY_TIMEOUT:
        case SQLITE_LOCKED:
        case SQLITE_LOCKED_SHAREDCACHE: {
            const int why = lockError;
            lockError = 0;
            if (why == 1013) RaiseOra(1013, "user requested cancel of current operation");
            if (why == 30006) RaiseOra(30006, "resource busy; acquire with WAIT timeout expired");
            if (why == 60) RaiseOra(60, "deadlock detected while waiting for resource");
            if (why == -54)
                RaiseBusyDatabase(db->impl().path, lockHolder, db->impl().otherProcessWaitMs.load());
            RaiseOra(54, "resource busy and acquire with NOWAIT specified or timeout expired");
        }
        case SQLITE_INTERRUPT:
            RaiseOra(1013, "user requested cancel of current operation");
        default:
            break;
    }
    // Errors of the file under the database, whatever their detail: a full disk is said so, however
    // SQLite reports it.
    if (((ext & 0xff) == SQLITE_IOERR || (ext & 0xff) == SQLITE_CANTOPEN) &&
        DiskFull(con, db->impl().memory ? db->impl().file : db->impl().path))
        ext = SQLITE_FULL;
    switch (ext & 0xff) {
        case SQLITE_READONLY:
            RaiseReadOnly(db->impl());
        case SQLITE_FULL:
            RaiseOra(1653, "unable to extend table: the disk holding " + db->impl().path + " is full");
        case SQLITE_CANTOPEN:
            RaiseOra(27041,
                     "unable to open file " + db->impl().path + " or its journal (is its folder writable?)");
        case SQLITE_IOERR:
            RaiseOra(27072, "File I/O error on " + db->impl().path + " (" + msg + ")");
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            RaiseOra(1578,
                     "ORACLE data block corrupted: the database file " + db->impl().path + " is damaged");
        default:
            break;
    }
    if (msg.rfind("no such table", 0) == 0) {
        db->impl().schemaGen.fetch_add(1);
        RaiseOra(942, "table or view does not exist");
    }
    if (msg.rfind("no such savepoint", 0) == 0)
        RaiseOra(1086, "savepoint '" + after("no such savepoint: ") +
                           "' never established in this session or is invalid");
    if (msg.rfind("no such column", 0) == 0)
        RaiseOra(904, "\"" + UpperText(after("no such column: ")) + "\": invalid identifier");
    if (msg.find("integer overflow") != String::npos) RaiseOra(1426, "numeric overflow");
    if (msg.find("too many SQL variables") != String::npos) RaiseOra(1745, "invalid host/bind variable name");
    if (msg.find("too many terms in compound") != String::npos ||
        msg.find("too many columns") != String::npos)
        RaiseOra(1792, "maximum number of columns in a table or view is 1000");
    if (msg.find("expression tree is too large") != String::npos ||
        msg.find("parser stack overflow") != String::npos)
        RaiseOra(900, "expression too complex for the engine (" + msg + ")");
    if (msg.find("misuse of aggregate") != String::npos || msg.find("misuse of window") != String::npos)
        RaiseOra(934, "group function is not allowed here");
    if (msg.find("is not a function") != String::npos || msg.find("no such function") != String::npos)
        RaiseOra(904, "invalid identifier");
    if (msg.find("syntax error") != String::npos || msg.find("near ") != String::npos)
        RaiseOra(900, "invalid SQL statement (" + msg + ")");
    RaiseOra(600, "internal error code, arguments: [" + msg + "]");
}

}  // namespace ora
