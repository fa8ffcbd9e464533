// The session's own values as SQLite functions: USER, UID, SYS_CONTEXT and USERENV, the sequences'
// NEXTVAL and CURRVAL, the call of a stored function, and the one row of a scalar subquery.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "oracle/FunctionsSupport.h"

namespace ora::sqlfn {

namespace {

// The session comes from the user data given to SQLite at registration, so each connection's
// functions see their own user, sequences and pending error. An empty user name comes out as NULL,
// because ResultText turns empty text into NULL.
void f_user(sqlite3_context* c, int, sqlite3_value**) {
    ResultText(c, S(c)->user);
}
void f_uid(sqlite3_context* c, int, sqlite3_value**) {
    sqlite3_result_int64(c, S(c)->uid);
}

String HostName() {
    char buf[256] = {0};
    // The size passed leaves the last byte of the zeroed buffer untouched, so a host name cut
    // short still ends in a zero.
    if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
    return buf;
}

// Looks the key up in a fixed order: the session's identity first, then whatever the database's
// Environment holds for the key, then the built-in answers. A configured value can therefore
// replace HOST or LANGUAGE, but not SESSION_USER or CURRENT_USERID.
void f_sys_context(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0]) || IsNull(v[1])) return sqlite3_result_null(c);
    String ns = unicode::Upper(Text(c, v[0])), key = unicode::Upper(Text(c, v[1]));
    Session::Impl* s = S(c);
    if (ns != "USERENV") return sqlite3_result_null(c);
    if (key == "SESSION_USER" || key == "CURRENT_USER" || key == "CURRENT_SCHEMA" || key == "PROXY_USER")
        return ResultText(c, s->user);
    if (key == "SESSION_USERID" || key == "CURRENT_USERID") return sqlite3_result_int64(c, s->uid);
    String val = s->db->Environment(key);
    if (!val.empty()) return ResultText(c, val);
    if (key == "SERVER_HOST" || key == "HOST" || key == "TERMINAL") return ResultText(c, HostName());
    if (key == "DB_NAME" || key == "INSTANCE_NAME" || key == "DB_UNIQUE_NAME") return ResultText(c, "TORVA");
    if (key == "OS_USER") {
        const char* u = std::getenv("USER");
        return ResultText(c, u ? u : "torva");
    }
    if (key == "IP_ADDRESS") return ResultText(c, "127.0.0.1");
    if (key == "LANGUAGE") return ResultText(c, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
    if (key == "SESSIONID") return sqlite3_result_int64(c, reinterpret_cast<std::intptr_t>(s) & 0xFFFFFF);
    // These keys are known but have no value here, so they give NULL; leaving them out of the test
    // would make them raise ORA-02003 like an unknown key.
    if (key == "MODULE" || key == "ACTION" || key == "CLIENT_INFO" || key == "CLIENT_IDENTIFIER")
        return sqlite3_result_null(c);
    RaiseOra(2003, "invalid USERENV parameter");
}

void f_userenv(sqlite3_context* c, int, sqlite3_value** v) {
    if (IsNull(v[0])) return sqlite3_result_null(c);
    String key = unicode::Upper(Text(c, v[0]));
    // The same expression as in f_sys_context, so USERENV and SYS_CONTEXT agree on the session
    // number when Environment has no SESSIONID of its own.
    if (key == "SESSIONID") return sqlite3_result_int64(c, reinterpret_cast<std::intptr_t>(S(c)) & 0xFFFFFF);
    if (key == "TERMINAL") return ResultText(c, HostName());
    if (key == "LANGUAGE") return ResultText(c, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
    RaiseOra(2003, "invalid USERENV parameter");
}

// Draws the next number and records it under the sequence's name, which is what f_currval reads
// later. If DrawSequence throws, the earlier CURRVAL stays as it was.
void f_nextval(sqlite3_context* c, int, sqlite3_value** v) {
    Session::Impl* s = S(c);
    String name = RawText(v[0]);
    Int64 val = s->DrawSequence(name);
    s->currval[name] = val;
    sqlite3_result_int64(c, val);
}

void f_currval(sqlite3_context* c, int, sqlite3_value** v) {
    Session::Impl* s = S(c);
    String name = RawText(v[0]);
    // The name is matched exactly as text, so both calls must be written with the same spelling
    // and case of the sequence.
    auto it = s->currval.find(name);
    if (it == s->currval.end())
        RaiseOra(8002, "sequence " + name + ".CURRVAL is not yet defined in this session");
    sqlite3_result_int64(c, it->second);
}

void DeleteRoutineRef(void* p) {
    delete static_cast<std::shared_ptr<Routine>*>(p);
}

// Argument 0 is the routine's name and arguments 1 to n-1 are its parameters. The routine found is
// kept as SQLite auxiliary data on argument 0, which SQLite preserves between rows only while that
// argument is a constant of the statement.
void f_call(sqlite3_context* c, int n, sqlite3_value** v) {
    Session::Impl* s = S(c);
    auto* cached = static_cast<std::shared_ptr<Routine>*>(sqlite3_get_auxdata(c, 0));
    std::shared_ptr<Routine> r;
    if (cached) {
        r = *cached;
    } else {
        String name = RawText(v[0]);
        r = s->db->impl().FindRoutine(name);
        if (!r) RaiseOra(904, "\"" + name + "\": invalid identifier");
        // SQLite may delete auxiliary data at once, even inside this call, so it gets a shared_ptr
        // of its own on the heap while r keeps the routine alive for the rest of the call.
        sqlite3_set_auxdata(c, 0, new std::shared_ptr<Routine>(r), DeleteRoutineRef);
    }
    std::vector<Variant> args;
    args.reserve(static_cast<size_t>(n - 1));
    for (int i = 1; i < n; ++i) {
        // Argument i belongs to parameter i-1, whose declared kind guides the conversion;
        // arguments beyond the declared parameters are converted as Unknown.
        DataKind k = static_cast<size_t>(i - 1) < r->Params.size()
                         ? r->Params[static_cast<size_t>(i - 1)].Kind
                         : DataKind::Unknown;
        args.push_back(ValueToVariant(v[i], k));
    }
    // Starts at the first parameter without an argument: with one argument passed to a routine of
    // three parameters, indexes 1 and 2 are filled from their defaults.
    for (size_t i = args.size(); i < r->Params.size(); ++i)
        if (r->Params[i].Default) args.push_back(*r->Params[i].Default);
    Variant out;
    {
        DefinerScope definer(*s);
        out = r->Function(*s->self, std::span<const Variant>(args));
    }
    ResultVariant(c, out);
}

// ora_single: the value of the only row of a scalar subquery; more rows raise ORA-01427
struct SingleState {
    sqlite3_value* value;
    Int64 rows;
};

// Registered without Guard, so it must catch its own exception and leave it in pending; a C++
// exception must not pass through SQLite's C code. SQLite zeroes the context on first use, so rows
// starts at 0.
void SingleStep(sqlite3_context* c, int, sqlite3_value** v) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(c, sizeof(SingleState)));
    if (!st) return sqlite3_result_error_nomem(c);
    if (++st->rows == 1) {
        // SQLite's argument is valid only during this call, so the value is duplicated here and
        // released in SingleFinal.
        st->value = sqlite3_value_dup(v[0]);
        return;
    }
    try {
        RaiseOra(1427, "single-row subquery returns more than one row");
    } catch (...) {
        S(c)->pending = std::current_exception();
    }
    sqlite3_result_error(c, "ORA", -1);
}

void SingleFinal(sqlite3_context* c) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(c, 0));
    // With size 0 the context is null when no row was stepped, which makes an empty subquery NULL.
    if (!st || st->rows == 0 || !st->value) return sqlite3_result_null(c);
    // With more than one row the error set by SingleStep stands, yet the kept value still has to
    // be freed below.
    if (st->rows == 1) sqlite3_result_value(c, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

void RegisterSingle(Session::Impl& s) {
    sqlite3_create_function_v2(s.con, "ora_single", 1, SQLITE_UTF8, &s, nullptr, SingleStep, SingleFinal,
                               nullptr);
}

}  // namespace

// The session's values: SYS_CONTEXT and USERENV, the ones the translator writes, and the scalar
// subquery's row
const FunctionKind& SessionFunctions() {
    // Marked as not deterministic, so SQLite does not treat a call with constant arguments as a
    // constant: NEXTVAL has to draw again for each row.
    static const FunctionKind kind{
        {
            {{"SYS_CONTEXT", "ora_sys_context", DataKind::Text, 2, 3}, Guard<f_sys_context>, -1, false},
            {{"USERENV", "ora_userenv", DataKind::Text, 1, 1}, Guard<f_userenv>, 1, false},
        },
        {
            {"ora_user", 0, Guard<f_user>, false},
            {"ora_uid", 0, Guard<f_uid>, false},
            {"ora_nextval", 1, Guard<f_nextval>, false},
            {"ora_currval", 1, Guard<f_currval>, false},
            {"ora_call", -1, Guard<f_call>, false},
        },
        RegisterSingle,
    };
    return kind;
}

}  // namespace ora::sqlfn
