// The engine's shared helpers: names, data kinds, Oracle error texts and declared column types.
#include "oracle/Engine.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "oracle/Internal.h"
#include "rtl/Unicode.h"

namespace ora {

String UpperText(std::string_view s) {
    return unicode::Upper(s);
}

const char* DataKindName(DataKind k) {
    switch (k) {
        case DataKind::Number:
            return "NUMBER";
        case DataKind::Text:
            return "VARCHAR2";
        case DataKind::Date:
            return "DATE";
        case DataKind::Blob:
            return "BLOB";
        case DataKind::Clob:
            return "CLOB";
        default:
            return "UNKNOWN";
    }
}

String OraMessage(int code, const String& text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    return buf + text;
}

void RaiseOra(int code, const String& text) {
    throw EDatabaseError(OraMessage(code, text), code);
}

namespace {
std::atomic<bool> cancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}  // namespace

void CancelStatements() {
    cancelled.store(true, std::memory_order_relaxed);
}

bool StatementsCancelled() {
    return cancelled.load(std::memory_order_relaxed);
}

void CheckCancelled() {
    if (StatementsCancelled()) RaiseOra(1013, "user requested cancel of current operation");
}

ColumnInfo ColumnFromDecl(const String& name, const String& declIn, bool notNull) {
    ColumnInfo c;
    c.Name = name;
    c.Nullable = !notNull;
    String decl = UpperText(declIn);
    String base = decl.substr(0, decl.find('('));
    int a = 0, b = -1;
    size_t lp = decl.find('(');
    if (lp != String::npos) {
        a = std::atoi(decl.c_str() + lp + 1);
        size_t comma = decl.find(',', lp);
        if (comma != String::npos) b = std::atoi(decl.c_str() + comma + 1);
    }
    if (base == "NUMBER" || base == "INTEGER" || base == "NUMERIC" || base == "FLOAT" || base == "REAL" ||
        base == "INT" || base == "DECIMAL") {
        c.Kind = DataKind::Number;
        c.Precision = a;
        c.Scale = lp == String::npos ? -1 : (b < 0 ? 0 : b);
        if (base == "INTEGER" || base == "INT") {
            c.Precision = 38;
            c.Scale = 0;
        }
    } else if (base == "DATE" || base == "TIMESTAMP") {
        c.Kind = DataKind::Date;
    } else if (base == "CLOB" || base == "TEXT") {
        c.Kind = DataKind::Clob;
    } else if (base == "BLOB" || base.empty()) {
        c.Kind = base.empty() ? DataKind::Unknown : DataKind::Blob;
    } else {
        c.Kind = DataKind::Text;
        c.Size = a;
    }
    return c;
}

}  // namespace ora
