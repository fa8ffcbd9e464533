// The virtual tables behind TABLE(fn(...)): one eponymous module a table function, whose hidden
// columns are the function's arguments.
#include <cstdint>
#include <cstdio>

#include "oracle/Internal.h"

namespace ora {

namespace {

constexpr int kTableFunctionArgs = 32;

struct TfTable {
    sqlite3_vtab base{};
    Session::Impl* s = nullptr;
    std::shared_ptr<Routine> r;
    int nArgs = 0;
};

struct TfCursor {
    sqlite3_vtab_cursor base{};
    std::vector<Row> rows;
    size_t i = 0;
};

int TfConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    auto* s = static_cast<std::pair<Session::Impl*, std::shared_ptr<Routine>>*>(aux);
    auto* t = new TfTable();
    t->s = s->first;
    t->r = s->second;
    // without declared parameters, up to kTableFunctionArgs arguments (hidden columns of the table)
    t->nArgs = t->r->Params.empty() ? kTableFunctionArgs : static_cast<int>(t->r->Params.size());
    String ddl = "CREATE TABLE x(";
    for (size_t i = 0; i < t->r->Columns.size(); ++i)
        ddl += (i ? ", \"" : "\"") + UpperText(t->r->Columns[i].Name) + "\"";
    for (int i = 0; i < t->nArgs; ++i) ddl += ", \"$arg" + std::to_string(i) + "\" HIDDEN";
    ddl += ")";
    int rc = sqlite3_declare_vtab(db, ddl.c_str());
    if (rc != SQLITE_OK) {
        delete t;
        return rc;
    }
    *out = &t->base;
    return SQLITE_OK;
}

int TfDisconnect(sqlite3_vtab* v) {
    delete reinterpret_cast<TfTable*>(v);
    return SQLITE_OK;
}

int TfBestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
    auto* t = reinterpret_cast<TfTable*>(v);
    int ncols = static_cast<int>(t->r->Columns.size());
    std::vector<int> byArg(static_cast<size_t>(t->nArgs), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ncols || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        int a = c.iColumn - ncols;
        if (!c.usable) return SQLITE_CONSTRAINT;  // its argument must be known first
        byArg[static_cast<size_t>(a)] = i;
    }
    int count = 0;
    for (int a = 0; a < t->nArgs; ++a) {
        int ci = byArg[static_cast<size_t>(a)];
        if (ci < 0) break;
        info->aConstraintUsage[ci].argvIndex = ++count;
        info->aConstraintUsage[ci].omit = 1;
    }
    info->idxNum = count;
    info->estimatedCost = 10;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int TfOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* c = new TfCursor();
    *out = &c->base;
    return SQLITE_OK;
}

int TfClose(sqlite3_vtab_cursor* c) {
    delete reinterpret_cast<TfCursor*>(c);
    return SQLITE_OK;
}

int TfFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    auto* t = reinterpret_cast<TfTable*>(cur->pVtab);
    std::vector<Variant> args;
    for (int i = 0; i < argc && i < idxNum; ++i) {
        DataKind k = static_cast<size_t>(i) < t->r->Params.size() ? t->r->Params[static_cast<size_t>(i)].Kind
                                                                  : DataKind::Unknown;
        args.push_back(ValueToVariant(argv[i], k));
    }
    try {
        DefinerScope definer(*t->s);
        c->rows = t->r->Table(*t->s->self, std::span<const Variant>(args));
    } catch (...) {
        t->s->pending = std::current_exception();
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("ORA");
        return SQLITE_ERROR;
    }
    c->i = 0;
    return SQLITE_OK;
}

int TfNext(sqlite3_vtab_cursor* cur) {
    ++reinterpret_cast<TfCursor*>(cur)->i;
    return SQLITE_OK;
}

int TfEof(sqlite3_vtab_cursor* cur) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    return c->i >= c->rows.size();
}

int TfColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
    auto* c = reinterpret_cast<TfCursor*>(cur);
    const Row& row = c->rows[c->i];
    if (col >= 0 && static_cast<size_t>(col) < row.size())
        ResultVariant(ctx, row[static_cast<size_t>(col)]);
    else
        sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int TfRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* id) {
    *id = static_cast<sqlite3_int64>(reinterpret_cast<TfCursor*>(cur)->i);
    return SQLITE_OK;
}

sqlite3_module TfModule() {
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous only
    m.xConnect = TfConnect;
    m.xBestIndex = TfBestIndex;
    m.xDisconnect = TfDisconnect;
    m.xDestroy = TfDisconnect;
    m.xOpen = TfOpen;
    m.xClose = TfClose;
    m.xFilter = TfFilter;
    m.xNext = TfNext;
    m.xEof = TfEof;
    m.xColumn = TfColumn;
    m.xRowid = TfRowid;
    return m;
}

const sqlite3_module kTfModule = TfModule();

void DeleteAux(void* p) {
    delete static_cast<std::pair<Session::Impl*, std::shared_ptr<Routine>>*>(p);
}

}  // namespace

String TableFunctionModuleName(const Routine& routine) {
    // the plans and modules that name a registration keep it alive, so its address stays its own
    String r = "ora_tf_";
    for (char ch : routine.Name) r += (ch == '.' ? '_' : ch);
    char id[32];
    std::snprintf(id, sizeof id, "_%jx",
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(&routine)));
    return r + id;
}

void EnsureTableFunctionModule(Session::Impl& s, const std::shared_ptr<Routine>& r) {
    String mod = TableFunctionModuleName(*r);
    if (s.modules.count(mod)) return;
    auto* aux = new std::pair<Session::Impl*, std::shared_ptr<Routine>>(&s, r);
    if (sqlite3_create_module_v2(s.con, mod.c_str(), &kTfModule, aux, DeleteAux) != SQLITE_OK)
        RaiseOra(600, "internal error code, arguments: [table function " + r->Name + "]");
    s.modules.insert(mod);
}

}  // namespace ora
