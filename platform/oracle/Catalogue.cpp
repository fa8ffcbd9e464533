// The catalogue as a session sees it: tables, views, synonyms and sequences, and how a name
// resolves to them.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Engine.h"
#include "oracle/Internal.h"

namespace ora {

namespace {
String QuoteName(const String& name) {
    String r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}
}  // namespace

void Session::Impl::RefreshCatalogue() {
    auto& d = db->impl();
    std::uint64_t gen = d.schemaGen.load();
    {
        std::lock_guard lk(d.mu);
        if (d.tablesGen == gen) return;
    }
    std::set<String> names;
    std::map<String, String> syn;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            con,
            "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
            "AND name NOT LIKE 'ORA$%'",
            -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(con, "SELECT NAME, TARGET FROM \"ORA$SYN\"", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            syn[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    std::lock_guard lk(d.mu);
    d.tableNames = std::move(names);
    d.synonyms = std::move(syn);
    d.tables.clear();
    d.plans.clear();
    d.tablesGen = gen;
}

// Whether the table is a global temporary one, and then the statements that make a connection's own
// table: the file's definitions of the table and its indexes, made TEMP.
void Session::Impl::ReadTemporary(TableInfo& info) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(con, "SELECT PRESERVE FROM \"ORA$TEMPTAB\" WHERE NAME = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, info.Name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            info.Temporary = sqlite3_column_int(st, 0) ? TableInfo::PreserveRows : TableInfo::DeleteRows;
    }
    sqlite3_finalize(st);
    if (info.Temporary == TableInfo::Permanent) return;
    if (sqlite3_prepare_v2(con,
                           "SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL "
                           "AND type IN ('table', 'index') ORDER BY type = 'index', rowid",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, info.Name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const bool table =
                std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "table") == 0;
            String sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            // "CREATE TABLE x" -> "CREATE TEMP TABLE x"; "CREATE [UNIQUE] INDEX i" -> "... INDEX temp.i"
            const char* word = table ? "TABLE " : "INDEX ";
            size_t at = sql.find(word);
            if (at == String::npos) continue;
            if (table)
                sql.insert(at, "TEMP ");
            else
                sql.insert(at + 6, "temp.");
            info.TempSql.push_back(std::move(sql));
        }
    }
    sqlite3_finalize(st);
}

void Session::Impl::EnsureTempTable(const String& stored) {
    auto info = FindTable(stored);
    if (!info || info->Temporary == TableInfo::Permanent) return;
    String def;
    for (const String& sql : info->TempSql) def += sql + ";\n";
    const bool exists = sqlite3_table_column_metadata(con, "temp", stored.c_str(), nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr) == SQLITE_OK;
    auto it = tempTables.find(stored);
    if (exists && it != tempTables.end() && it->second == def) return;
    // a definition changed since (an index added): the connection's table is made again
    if (exists) Exec(("DROP TABLE temp." + QuoteName(stored)).c_str());
    Exec(def.c_str());
    tempTables[stored] = def;
}

bool Session::Impl::HasTempRows(const String& stored) {
    if (sqlite3_table_column_metadata(con, "temp", stored.c_str(), nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    bool rows = false;
    String q = "SELECT 1 FROM temp." + QuoteName(stored) + " LIMIT 1";
    if (sqlite3_prepare_v2(con, q.c_str(), -1, &st, nullptr) == SQLITE_OK)
        rows = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return rows;
}

void Session::Impl::ClearTempRows() {
    for (const String& t : tempToClear)
        if (sqlite3_table_column_metadata(con, "temp", t.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr) == SQLITE_OK)
            Exec(("DELETE FROM temp." + QuoteName(t)).c_str());
    tempToClear.clear();
}

std::shared_ptr<const TableInfo> Session::Impl::FindTable(const String& stored) {
    RefreshCatalogue();
    auto& d = db->impl();
    {
        std::lock_guard lk(d.mu);
        auto it = d.tables.find(stored);
        if (it != d.tables.end()) return it->second;
        if (!d.tableNames.count(stored)) return nullptr;
    }
    auto info = std::make_shared<TableInfo>();
    info->Name = stored;
    sqlite3_stmt* st = nullptr;
    bool isView = false;
    if (sqlite3_prepare_v2(con, "SELECT type FROM sqlite_master WHERE name = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            isView = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "view") == 0;
    }
    sqlite3_finalize(st);
    info->IsView = isView;
    if (isView) {
        if (sqlite3_prepare_v2(
                con,
                "SELECT NAME, KIND, SIZE, PREC, SCALE, NULLABLE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = ?1 "
                "ORDER BY POS",
                -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                ColumnInfo c;
                c.Name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                c.Kind = static_cast<DataKind>(sqlite3_column_int(st, 1));
                c.Size = sqlite3_column_int(st, 2);
                c.Precision = sqlite3_column_int(st, 3);
                c.Scale = sqlite3_column_int(st, 4);
                c.Nullable = sqlite3_column_int(st, 5) != 0;
                info->Columns.push_back(c);
            }
        }
        sqlite3_finalize(st);
    }
    if (info->Columns.empty()) {
        String q = "PRAGMA table_info(\"" + stored + "\")";
        if (sqlite3_prepare_v2(con, q.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                String name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                const unsigned char* decl = sqlite3_column_text(st, 2);
                bool notNull = sqlite3_column_int(st, 3) != 0 || sqlite3_column_int(st, 5) != 0;
                info->Columns.push_back(
                    ColumnFromDecl(name, decl ? reinterpret_cast<const char*>(decl) : "", notNull));
            }
        }
        sqlite3_finalize(st);
    }
    if (!isView) {
        ReadTemporary(*info);
        for (ColumnInfo& c : info->Columns) c.Origin = stored + "." + c.Name;
    }
    std::lock_guard lk(d.mu);
    d.tables[stored] = info;
    return info;
}

String Session::Impl::ResolveTable(const std::vector<String>& parts) {
    RefreshCatalogue();
    auto& d = db->impl();
    String name;
    for (size_t i = 0; i < parts.size(); ++i) name += (i ? "." : "") + parts[i];
    std::lock_guard lk(d.mu);
    for (int hop = 0; hop < 4; ++hop) {
        if (d.tableNames.count(name)) return name;
        auto syn = d.synonyms.find(name);
        if (syn != d.synonyms.end()) {
            name = syn->second;
            continue;
        }
        break;
    }
    if (parts.size() == 1) {
        String own = user + "." + parts[0];
        if (d.tableNames.count(own)) return own;
        // an unqualified name found in exactly one schema (as through a public synonym)
        String found;
        String suffix = "." + parts[0];
        for (const auto& t : d.tableNames) {
            if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                t.find('.') == t.size() - suffix.size()) {
                if (!found.empty()) return String();
                found = t;
            }
        }
        return found;
    }
    return String();
}

String Session::Impl::ResolveSequence(const String& name) {
    sqlite3_stmt* st = nullptr;
    String found;
    if (sqlite3_prepare_v2(con, "SELECT NAME FROM \"ORA$SEQ\" WHERE NAME = ?1 OR NAME LIKE ?2 ESCAPE '\\'",
                           -1, &st, nullptr) != SQLITE_OK)
        return found;
    String like = "%.";
    for (char c : name) {
        if (c == '%' || c == '_' || c == '\\') like += '\\';
        like += c;
    }
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, like.c_str(), -1, SQLITE_TRANSIENT);
    int matches = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        String n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (n == name) {
            found = n;
            matches = 1;
            break;
        }
        if (name.find('.') == String::npos && n.find('.') == n.rfind('.')) {
            found = n;
            ++matches;
        }
    }
    sqlite3_finalize(st);
    if (matches > 1) {
        String own = user + "." + name;
        return own;  // ambiguous: only the user's own schema counts
    }
    return found;
}

// An index named by one part is the current user's; one stored by its bare name (made before
// indexes took their schema) answers to either form of its name.
String Session::Impl::ResolveIndex(const std::vector<String>& parts) {
    std::vector<String> names;
    if (parts.size() == 1) {
        if (!user.empty()) names.push_back(user + "." + parts[0]);
        names.push_back(parts[0]);
    } else if (parts.size() == 2) {
        names.push_back(parts[0] + "." + parts[1]);
        if (parts[0] == user) names.push_back(parts[1]);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(con,
                           "SELECT 1 FROM main.sqlite_master WHERE type = 'index' AND name = ?1 UNION ALL "
                           "SELECT 1 FROM temp.sqlite_master WHERE type = 'index' AND name = ?1",
                           -1, &st, nullptr) != SQLITE_OK)
        return String();
    String found;
    for (const String& name : names) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            found = name;
            break;
        }
    }
    sqlite3_finalize(st);
    return found;
}

}  // namespace ora
