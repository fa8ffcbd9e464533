// Translation of DDL: CREATE (tables, views, indexes, sequences, synonyms), DROP, ALTER and
// TRUNCATE, from their syntax trees.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "oracle/Translator.h"

namespace ora::translate {

// What CREATE TABLE collects: the column and constraint definitions, and the rows of ORA$CONS.
struct TableBuild {
    // The joined name, schema part included, under which both SQLite and the ORA$ tables know the
    // table: the parts TORVA and T1 give TORVA.T1.
    String stored;
    String schema;  // of the table's name as written (constraint names live in it)
    // Column and constraint texts in one list, in the order they are added; CompileCreateTable
    // joins them with commas into the body of the CREATE TABLE.
    std::vector<String> defs;
    std::vector<String> cons;  // ORA$CONS rows
    // Grows as AddColumnDef finishes each column, so a table constraint handled midway sees just
    // the columns added before it.
    std::vector<ColumnInfo> cols;
    Scope checkScope;  // the table as the source its CHECK conditions read
    // Counts only the constraints left unnamed; a given name does not use up a number.
    int autoName = 0;
    bool temporary = false;  // a global temporary table

    // the constraint's name: the given one, else a generated SYS_C name
    String ConsName(const String& given) {
        if (!given.empty()) return given;
        char buf[32];
        // The number is a remainder of the table name's hash times ten, plus the counter. A
        // remainder of 42 and the first unnamed constraint give 421, padded to SYS_C0000421; the
        // second gives SYS_C0000422.
        std::snprintf(buf, sizeof buf, "SYS_C%07d",
                      static_cast<int>(std::hash<String>{}(stored) % 1000000) * 10 + ++autoName);
        return String(buf);
    }
    // With an empty schema the bare name is kept, so no name starts with a dot.
    String Qualified(const String& n) const { return schema.empty() ? n : schema + "." + n; }
    void Record(const String& cname, const char* type, const std::vector<String>& colsList,
                const String& ref) {
        // The statement is only collected here. CompileCreateTable puts the collected rows into
        // the plan after the CREATE TABLE itself.
        cons.push_back("INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
                       Literal(Qualified(cname)) + "," + Literal(stored) + "," + Literal(type) + "," +
                       Literal(Join(colsList, ",")) + "," + Literal(ref) + ")");
    }
};

namespace {

// A stored name is quoted as a whole, so TORVA.T1 is one SQLite identifier with a dot in it, not a
// database and a table. A real database prefix such as main. has to stand outside the quotes.
String SqlIdent(const String& s) {
    return Quote(s);
}

String IdentList(const std::vector<String>& names) {
    String s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? "," : "") + SqlIdent(names[i]);
    return s;
}

// The leading space lets callers append the result straight to a REFERENCES clause; with no action
// given nothing is added.
String OnDeleteSql(const String& onDelete) {
    return onDelete.empty() ? String() : " ON DELETE " + onDelete;
}

// A whole number of a DDL option: ORA-01426 when it does not fit, ORA-01722 when it is no integer.
// A whole number of a sequence option, as written ("1e3" is 1000); the engine holds 64-bit values.
Int64 SequenceOption(const OptionNumber& n, const char* option) {
    // The sign is taken off first, so the size and whole-number tests below work on the magnitude
    // and the sign is put back at the end: "-5" is read as 5 and returned as -5.
    const bool neg = !n.Text.empty() && n.Text[0] == '-';
    errno = 0;
    char* end = nullptr;
    const char* b = n.Text.c_str() + (neg ? 1 : 0);
    long double v = std::strtold(b, &end);
    // Nothing read, as with an empty text, or characters left over after the number both count as
    // an invalid number.
    if (end == b || *end) RaiseOra(1722, "invalid number");
    if (errno == ERANGE || v > 9223372036854775807.0L)
        RaiseOra(4003, String("sequence parameter ") + option + " exceeds maximum size allowed");
    // Tested on the value and not on the spelling: "1.5" is refused, while "2.0" and "1e3" pass.
    // The cast below therefore drops no fraction.
    if (v != std::floor(v)) RaiseOra(4001, String("sequence parameter ") + option + " must be an integer");
    const Int64 i = static_cast<Int64>(v);
    return neg ? -i : i;
}

}  // namespace

void Compiler::CompileCreate(const Create& c) {
    plan_->Kind = StmtKind::Ddl;
    // Reset before the dispatch because two of the branches, CREATE TABLE AS SELECT and CREATE
    // VIEW, turn it on for the query they compile.
    qualify_ = false;
    if (const auto* t = std::get_if<CreateTable>(&c))
        t->AsQuery ? CompileCreateTableAs(*t) : CompileCreateTable(*t);
    else if (const auto* q = std::get_if<CreateSequence>(&c))
        CompileCreateSequence(*q);
    else if (const auto* v = std::get_if<CreateView>(&c))
        CompileCreateView(*v);
    else if (const auto* x = std::get_if<CreateIndex>(&c))
        CompileCreateIndex(*x);
    else if (const auto* s = std::get_if<CreateSynonym>(&c)) {
        s_.RequireOwnership(Join(s->Name, "."), false);
        plan_->Sql.push_back(String("INSERT OR REPLACE INTO \"ORA$SYN\" (NAME, TARGET) VALUES (") +
                             Literal(Join(s->Name, ".")) + "," + Literal(Join(s->Target, ".")) + ")");
    } else
        plan_->Kind = StmtKind::Nothing;  // CREATE USER, ROLE, SCHEMA, TABLESPACE
}

// Expects a name that has been through InOwnSchema, so that the ownership check and the comparison
// see the name the table will be stored under.
void Compiler::CheckNewTableName(const std::vector<String>& name) {
    String stored = Join(name, ".");
    s_.RequireOwnership(stored, false);
    // Resolving may lead to an object stored under another name. That is no clash; only an object
    // with exactly the new stored name is.
    if (!s_.ResolveTable(name).empty() && s_.ResolveTable(name) == stored)
        RaiseOra(955, "name is already used by an existing object");
}

// A new table, view or sequence named by one part belongs to the current user's schema, as in Oracle:
// TORVA's CREATE TABLE T1 makes TORVA.T1.
std::vector<String> Compiler::InOwnSchema(const std::vector<String>& name) const {
    // A name already qualified, or a session without a current user, leaves the name as written.
    if (name.size() != 1 || s_.user.empty()) return name;
    return {s_.user, name[0]};
}

// Makes the table in two steps, a CREATE TABLE with declared types and then an INSERT from the
// query. SQLite's own CREATE TABLE AS would keep only a type derived from each column's affinity,
// losing declarations such as DATE or VARCHAR2(30).
void Compiler::CompileCreateTableAs(const CreateTable& t) {
    const std::vector<String> name = InOwnSchema(t.Name);
    CheckNewTableName(name);
    String stored = Join(name, ".");
    // the rows would belong to this session's table, which the DDL does not make
    if (t.Temporary == 2)
        RaiseOra(3001, "unimplemented feature: a temporary table preserving rows made AS SELECT");
    std::vector<ColumnInfo> cols;
    qualify_ = true;
    // Compiled before any DDL text is built, because it also fills cols, from which the column
    // list is written.
    String q = SelectSql(*t.AsQuery, nullptr, cols, nullptr);
    String sql = "CREATE TABLE " + SqlIdent(stored) + " (";
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto& c = cols[i];
        // Kinds other than the four named become VARCHAR2. A size of 30 gives VARCHAR2(30), and an
        // unknown size of 0 gives VARCHAR2(4000).
        String decl = c.Kind == DataKind::Number ? "NUMBER"
                      : c.Kind == DataKind::Date ? "DATE"
                      : c.Kind == DataKind::Blob ? "BLOB"
                      : c.Kind == DataKind::Clob
                          ? "CLOB"
                          : "VARCHAR2(" + std::to_string(c.Size > 0 ? c.Size : 4000) + ")";
        sql += (i ? ", " : "") + SqlIdent(c.Name) + " " + decl;
    }
    sql += ")";
    plan_->Sql.push_back(sql);
    if (t.Temporary)  // its rows go at the commit that ends the DDL
        plan_->Sql.push_back("INSERT INTO \"ORA$TEMPTAB\" (NAME, PRESERVE) VALUES (" + Literal(stored) +
                             ", 0)");
    else
        plan_->Sql.push_back("INSERT INTO " + SqlIdent(stored) + " " + q);
}

// Collects the pieces in a TableBuild, then emits the CREATE TABLE, the ORA$CONS rows and, for a
// global temporary table, its ORA$TEMPTAB row, in that order.
void Compiler::CompileCreateTable(const CreateTable& t) {
    const std::vector<String> name = InOwnSchema(t.Name);
    CheckNewTableName(name);
    TableBuild b;
    b.stored = Join(name, ".");
    b.schema = name.size() > 1 ? name[0] : String();
    b.temporary = t.Temporary != 0;
    Source self;
    // The alias is the last part of the name, without the schema, so a CHECK on TORVA.T1 sees its
    // table as T1.
    self.alias = t.Name.back();
    // The one source must be in place before any constraint is added: the CHECK branches write to
    // sources[0] without testing that it exists.
    b.checkScope.sources.push_back(self);
    // columns and table constraints in the order written
    auto constraintsAt = [&](size_t columnsBefore) {
        // ColumnsBefore is the number of columns written ahead of the constraint. One with the
        // value 2 is added in the pass where i is 2, just before the third column.
        for (const auto& c : t.Constraints)
            if (c.ColumnsBefore == columnsBefore) AddTableConstraint(c, b);
    };
    for (size_t i = 0; i < t.Columns.size(); ++i) {
        constraintsAt(i);
        AddColumnDef(t.Columns[i], b);
    }
    // The loop stops at the last column, so constraints written after all the columns need this
    // extra call.
    constraintsAt(t.Columns.size());
    plan_->Sql.push_back("CREATE TABLE " + SqlIdent(b.stored) + " (" + Join(b.defs, ", ") + ")");
    for (auto& c : b.cons) plan_->Sql.push_back(c);
    if (b.temporary)
        plan_->Sql.push_back("INSERT INTO \"ORA$TEMPTAB\" (NAME, PRESERVE) VALUES (" + Literal(b.stored) +
                             ", " + (t.Temporary == 2 ? "1" : "0") + ")");
}

// A foreign key neither starts nor ends at a global temporary table, as in Oracle.
void Compiler::CheckForeignKey(const TableBuild& b, const String& refStored) {
    // A table that refers to itself is not looked up, since it does not exist yet; b.temporary
    // already tells whether it is temporary.
    auto ref = refStored == b.stored ? nullptr : Table(refStored);
    if (b.temporary || (ref && ref->Temporary != TableInfo::Permanent))
        RaiseOra(14455, "attempt to create referential integrity constraint on temporary table");
}

// Adds one constraint twice over: as SQL text in b.defs, which SQLite enforces, and as a row for
// ORA$CONS, which keeps its name, type and columns. For keys the name is kept in ORA$CONS alone,
// while a CHECK also carries it in the SQL.
void Compiler::AddTableConstraint(const TableConstraint& c, TableBuild& b) {
    String n = b.ConsName(c.Name);
    switch (c.K) {
        case TableConstraint::PrimaryKey:
        case TableConstraint::Unique: {
            bool pk = c.K == TableConstraint::PrimaryKey;
            b.defs.push_back(String(pk ? "PRIMARY KEY (" : "UNIQUE (") + IdentList(c.Columns) + ")");
            b.Record(n, pk ? "P" : "U", c.Columns, "");
            // A primary key implies NOT NULL, so the columns collected so far are marked; later
            // CHECK conditions are compiled against these marks.
            if (pk)
                for (auto& col : b.cols)
                    if (std::find(c.Columns.begin(), c.Columns.end(), col.Name) != c.Columns.end())
                        col.Nullable = false;
            break;
        }
        case TableConstraint::ForeignKey: {
            String refStored = s_.ResolveTable(c.RefTable);
            if (refStored.empty()) {
                if (Join(c.RefTable, ".") != b.stored) RaiseOra(942, "table or view does not exist");
                refStored = b.stored;
            }
            // Must run on the resolved name, because the temporary test looks the table up by its
            // stored name.
            CheckForeignKey(b, refStored);
            String d = "FOREIGN KEY (" + IdentList(c.Columns) + ") REFERENCES " + SqlIdent(refStored);
            if (!c.RefColumns.empty()) d += " (" + IdentList(c.RefColumns) + ")";
            d += OnDeleteSql(c.OnDelete);
            b.defs.push_back(d);
            b.Record(n, "R", c.Columns, refStored);
            break;
        }
        case TableConstraint::Check: {
            // A table-level CHECK may read several columns, so the scope is loaded with all those
            // collected so far.
            for (const auto& col : b.cols) b.checkScope.sources[0].cols.push_back(col);
            // The name goes into the SQL because SQLite reports a failed CHECK by its constraint
            // name.
            b.defs.push_back("CONSTRAINT " + SqlIdent(b.Qualified(n)) + " CHECK (" +
                             Expr(*c.Condition, b.checkScope).s + ")");
            // Emptied again so that the next table-level CHECK, which appends to this list, does
            // not find each column twice.
            b.checkScope.sources[0].cols.clear();
            b.Record(n, "C", {}, "");
            break;
        }
    }
}

// Builds the DEFAULT clause of a new table's column. The value is compiled with no sources in
// scope, and a bind variable in it is refused, since the text stays in the table definition after
// the statement's binds are gone.
String Compiler::DefaultSql(const ast::Expr& value, const ColumnInfo& info, const String& stored) {
    Scope empty;
    SqlExpr v = Expr(value, empty);
    if (!plan_->Binds.empty()) RaiseOra(1036, "illegal variable name/number");
    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
    // A literal is written as it is; anything else is first converted to the column's type. The
    // parentheses are needed because SQLite accepts an expression as a default only inside them.
    return " DEFAULT (" + (literal ? v.s : ConvertTo(v, info, stored).s) + ")";
}

// Turns one column and its inline clauses into a single definition, in the order written. The info
// it builds up joins b.cols only at the end, when all the clauses have been applied.
void Compiler::AddColumnDef(const ColumnDef& col, TableBuild& b) {
    ColumnInfo info = ColumnFromDecl(col.Name, col.Type, false);
    String d = SqlIdent(col.Name) + " " + col.Type;
    for (const ColumnClause& c : col.Clauses) {
        switch (c.K) {
            case ColumnClause::Default:
                d += DefaultSql(*c.Value, info, b.stored);
                break;
            case ColumnClause::NotNull:
                d += " NOT NULL";
                // Set along with the SQL text, so a CHECK later in the same column, and table
                // constraints after it, see the column as not nullable.
                info.Nullable = false;
                break;
            case ColumnClause::PrimaryKey:
                d += " PRIMARY KEY";
                info.Nullable = false;
                b.Record(b.ConsName(c.Name), "P", {col.Name}, "");
                break;
            case ColumnClause::Unique:
                d += " UNIQUE";
                b.Record(b.ConsName(c.Name), "U", {col.Name}, "");
                break;
            case ColumnClause::References: {
                String refStored = s_.ResolveTable(c.RefTable);
                if (refStored.empty()) RaiseOra(942, "table or view does not exist");
                CheckForeignKey(b, refStored);
                d += " REFERENCES " + SqlIdent(refStored);
                // An inline foreign key covers one column, so just the first referenced column is
                // written. With none given, SQLite takes the parent's primary key.
                if (!c.RefColumns.empty()) d += " (" + SqlIdent(c.RefColumns[0]) + ")";
                d += OnDeleteSql(c.OnDelete);
                b.Record(b.ConsName(c.Name), "R", {col.Name}, refStored);
                break;
            }
            case ColumnClause::Check: {
                // Only the column being defined is visible to its inline CHECK. It has to be
                // handed over here because it is not in b.cols yet.
                b.checkScope.sources[0].cols = {info};
                String n = b.ConsName(c.Name);
                d += " CONSTRAINT " + SqlIdent(b.Qualified(n)) + " CHECK (" + Expr(*c.Value, b.checkScope).s +
                     ")";
                b.checkScope.sources[0].cols.clear();
                b.Record(n, "C", {col.Name}, "");
                break;
            }
        }
    }
    b.defs.push_back(d);
    b.cols.push_back(info);
}

// A sequence is no SQLite object but a row of ORA$SEQ. The options are checked in dependent order:
// the increment decides the default bounds, the bounds decide the default start, and the cycle
// test needs all of them.
void Compiler::CompileCreateSequence(const CreateSequence& q) {
    String stored = Join(InOwnSchema(q.Name), ".");
    s_.RequireOwnership(stored, false);
    if (s_.ResolveSequence(stored) == stored) RaiseOra(955, "name is already used by an existing object");
    bool cycle = false, noCache = false, noMin = false, noMax = false;
    for (const auto& f : q.Flags) {
        String flag = UpperText(f);
        // The flags are read in order, so the later of CYCLE and NOCYCLE wins.
        if (flag == "CYCLE") cycle = true;
        if (flag == "NOCYCLE") cycle = false;
        if (flag == "NOCACHE") noCache = true;
        if (flag == "NOMINVALUE") noMin = true;
        if (flag == "NOMAXVALUE") noMax = true;
    }
    const Int64 incr = q.Increment.Given() ? SequenceOption(q.Increment, "INCREMENT") : 1;
    if (incr == 0) RaiseOra(4002, "INCREMENT must be a non-zero integer");
    // NOMINVALUE and NOMAXVALUE override a bound given in the same statement; the bound then
    // counts as not specified, which also matters to the CYCLE tests below.
    const bool hasMin = q.MinValue.Given() && !noMin, hasMax = q.MaxValue.Given() && !noMax;
    // Oracle's defaults, within the 64-bit values the engine holds
    const Int64 minv = hasMin ? SequenceOption(q.MinValue, "MINVALUE") : incr > 0 ? 1 : LLONG_MIN;
    // With no options an ascending sequence runs from 1 to the largest 64-bit value, and a
    // descending one from -1 down to the smallest.
    const Int64 maxv = hasMax ? SequenceOption(q.MaxValue, "MAXVALUE") : incr > 0 ? LLONG_MAX : -1;
    if (minv >= maxv) RaiseOra(4004, "MINVALUE must be less than MAXVALUE");
    // Computed in long double because the difference can overflow Int64, as it does from a minimum
    // of LLONG_MIN to a positive maximum.
    const long double range = static_cast<long double>(maxv) - static_cast<long double>(minv);
    const long double step = std::fabs(static_cast<long double>(incr));
    // Bounds of 1 and 10 give a range of 9, so an increment of 8 is accepted and 9 is refused.
    if (step >= range) RaiseOra(4005, "INCREMENT must be less than MAXVALUE minus MINVALUE");
    // The default start is the end the sequence moves away from: the minimum when ascending, the
    // maximum when descending.
    const Int64 start = q.Start.Given() ? SequenceOption(q.Start, "START WITH") : incr > 0 ? minv : maxv;
    if (start < minv) RaiseOra(4006, "START WITH cannot be less than MINVALUE");
    if (start > maxv) RaiseOra(4008, "START WITH cannot be more than MAXVALUE");
    // Used only for the cycle check; the cache size is not written to ORA$SEQ.
    Int64 cache = 20;
    if (q.Cache.Given() && !noCache) {
        cache = SequenceOption(q.Cache, "CACHE");
        if (cache < 2) RaiseOra(4010, "the number of values to CACHE must be greater than 1");
    }
    if (cycle) {
        if (incr > 0 && !hasMax) RaiseOra(4015, "ascending sequences that CYCLE must specify MAXVALUE");
        if (incr < 0 && !hasMin) RaiseOra(4014, "descending sequences that CYCLE must specify MINVALUE");
        // With bounds 1 and 10 and an increment of 1 the limit is 9. The default cache of 20
        // exceeds it, so such a CYCLE sequence needs NOCACHE or a CACHE of at most 9.
        if (!noCache && static_cast<long double>(cache) > std::ceil(range / step))
            RaiseOra(4013, "number to CACHE must be less than one cycle");
    }
    // NEXTVAL starts out as the start value itself, not one step before it.
    plan_->Sql.push_back("INSERT INTO \"ORA$SEQ\" (NAME, NEXTVAL, INCR, MINV, MAXV, CYC, DONE) VALUES (" +
                         Literal(stored) + "," + std::to_string(start) + "," + std::to_string(incr) + "," +
                         std::to_string(minv) + "," + std::to_string(maxv) + "," + (cycle ? "1" : "0") +
                         ",0)");
}

// Compiles the query first, then plans the drop of a replaced view, the new view and its column
// descriptions in ORA$VIEWCOLS. A check for circular definitions is left to a HostStep, as it
// needs the view to exist.
void Compiler::CompileCreateView(const CreateView& v) {
    String stored = Join(InOwnSchema(v.Name), ".");
    s_.RequireOwnership(stored, false);
    qualify_ = true;
    std::vector<ColumnInfo> cols;
    String q = SelectSql(*v.Query, nullptr, cols, nullptr);
    // A view's text is kept and run later, when no bind values of this statement exist.
    if (!plan_->Binds.empty()) RaiseOra(1027, "bind variables not allowed for data definition operations");
    if (!v.ColumnNames.empty()) {
        if (v.ColumnNames.size() != cols.size()) RaiseOra(1730, "invalid number of column names specified");
        // Only the names change; kinds, sizes and nullability stay as the query gave them.
        for (size_t i = 0; i < cols.size(); ++i) cols[i].Name = v.ColumnNames[i];
    }
    String exists = s_.ResolveTable(InOwnSchema(v.Name));
    if (!exists.empty() && exists == stored) {
        auto info = Table(stored);
        // Replacing needs both OR REPLACE and an existing view. A table of the same name is
        // refused even with OR REPLACE.
        if (!v.OrReplace || !info || !info->IsView)
            RaiseOra(955, "name is already used by an existing object");
        plan_->Sql.push_back("DROP VIEW " + SqlIdent(stored));
    }
    String sql = "CREATE VIEW " + SqlIdent(stored) + " (";
    for (size_t i = 0; i < cols.size(); ++i) sql += (i ? "," : "") + SqlIdent(cols[i].Name);
    sql += ") AS " + q;
    plan_->Sql.push_back(sql);
    // Clears the rows of a replaced view first; a new version with fewer columns would otherwise
    // leave old positions behind.
    plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto& c = cols[i];
        plan_->Sql.push_back(
            "INSERT INTO \"ORA$VIEWCOLS\" (VIEWNAME, POS, NAME, KIND, SIZE, PREC, SCALE, NULLABLE) VALUES (" +
            Literal(stored) + "," + std::to_string(i) + "," + Literal(c.Name) + "," +
            std::to_string(static_cast<int>(c.Kind)) + "," + std::to_string(c.Size) + "," +
            std::to_string(c.Precision) + "," + std::to_string(c.Scale) + "," + (c.Nullable ? "1" : "0") +
            ")");
    }
    // A view that reaches itself through the views it reads (itself replaced, or a view it reads
    // reading it) is refused, as Oracle refuses it, instead of being kept for every use to fail:
    // once made, inside the statement, it is compiled, and SQLite names the circle.
    plan_->HostStep = [stored, before = plan_->HostStep](Session& session) {
        if (before) before(session);
        sqlite3* con = session.impl().con;
        const String probe = "SELECT 1 FROM " + SqlIdent(stored);
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(con, probe.c_str(), static_cast<int>(probe.size()), &st, nullptr);
        // The message is copied before the finalize, since SQLite may replace it at a later call
        // on the connection. Other errors found by this probe are ignored.
        const String error = rc == SQLITE_OK ? String() : String(sqlite3_errmsg(con));
        sqlite3_finalize(st);
        if (error.find("circularly defined") != String::npos)
            RaiseOra(1731, "circular view definition encountered");
    };
}

// Compiles each index item against the table's columns, so an item may be an expression as well as
// a plain column.
void Compiler::CompileCreateIndex(const CreateIndex& x) {
    String stored = StoredTable(x.Table, 0);
    s_.RequireOwnership(stored, true);
    auto info = Table(stored);
    if (!info) RaiseOra(942, "table or view does not exist");
    Scope scope;
    Source src;
    src.alias = x.Table.back();
    src.cols = info->Columns;
    scope.sources.push_back(src);
    String cols;
    for (const OrderItem& item : x.Columns)
        cols += (cols.empty() ? "" : ",") + Expr(*item.E, scope).s + (item.Desc ? " DESC" : "");
    // named by one part, the index is the current user's, as a table is
    String idx = Join(InOwnSchema(x.Name), ".");
    // With no current user to supply a schema, the index takes that of the table: IX1 on TORVA.T1
    // becomes TORVA.IX1.
    if (x.Name.size() == 1 && s_.user.empty() && x.Table.size() > 1) idx = x.Table[0] + "." + idx;
    plan_->Sql.push_back(String("CREATE ") + (x.Unique ? "UNIQUE " : "") + "INDEX " + SqlIdent(idx) + " ON " +
                         SqlIdent(stored) + " (" + cols + ")");
    // A unique index is also recorded as a constraint of type U. The quotes are stripped so that
    // COLS has the plain A,B form that TableBuild::Record writes.
    if (x.Unique) {
        String plain;
        for (char ch : cols)
            if (ch != '"') plain += ch;
        plan_->Sql.push_back(
            "INSERT OR REPLACE INTO \"ORA$CONS\" (NAME, TABNAME, TYPE, COLS, REFTAB) VALUES (" +
            Literal(idx) + "," + Literal(stored) + ",'U'," + Literal(plain) + ",'')");
    }
}

// Each kind resolves the name, checks ownership and then removes both the object and the rows kept
// about it in the ORA$ tables, which SQLite does not clear by itself.
void Compiler::CompileDrop(const Drop& d) {
    plan_->Kind = StmtKind::Ddl;
    switch (d.K) {
        case Drop::Table:
        case Drop::View: {
            bool view = d.K == Drop::View;
            String stored = s_.ResolveTable(d.Name);
            if (stored.empty()) RaiseOra(942, "table or view does not exist");
            s_.RequireOwnership(stored, true);
            auto info = Table(stored);
            // DROP TABLE on a view, or DROP VIEW on a table, is answered as if the name did not
            // exist.
            if (info && info->IsView != view) RaiseOra(942, "table or view does not exist");
            // the file's table, not this connection's temporary one of the name (which goes too)
            if (info && info->Temporary != TableInfo::Permanent) {
                plan_->Sql.push_back("DROP TABLE IF EXISTS temp." + SqlIdent(stored));
                plan_->Sql.push_back("DELETE FROM \"ORA$TEMPTAB\" WHERE NAME = " + Literal(stored));
            }
            // The main. prefix matters because SQLite looks in temp first for an unqualified name.
            plan_->Sql.push_back(String(view ? "DROP VIEW main." : "DROP TABLE main.") + SqlIdent(stored));
            plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE TABNAME = " + Literal(stored));
            plan_->Sql.push_back("DELETE FROM \"ORA$VIEWCOLS\" WHERE VIEWNAME = " + Literal(stored));
            break;
        }
        case Drop::Sequence: {
            auto name = s_.ResolveSequence(Join(d.Name, "."));
            if (name.empty()) RaiseOra(2289, "sequence does not exist");
            s_.RequireOwnership(name, false);
            plan_->Sql.push_back("DELETE FROM \"ORA$SEQ\" WHERE NAME = " + Literal(name));
            break;
        }
        case Drop::Index: {
            const String name = s_.ResolveIndex(d.Name);
            if (name.empty()) RaiseOra(1418, "specified index does not exist");
            s_.RequireOwnership(name, false);
            plan_->Sql.push_back("DROP INDEX " + SqlIdent(name));
            // Removes the row that CompileCreateIndex wrote for a unique index; for any index
            // without such a row nothing is deleted.
            plan_->Sql.push_back("DELETE FROM \"ORA$CONS\" WHERE NAME = " + Literal(name));
            break;
        }
        case Drop::Synonym:
            s_.RequireOwnership(Join(d.Name, "."), false);
            plan_->Sql.push_back("DELETE FROM \"ORA$SYN\" WHERE NAME = " + Literal(Join(d.Name, ".")));
            break;
    }
}

void Compiler::CompileAlter(const AlterTable& a) {
    if (a.K == AlterTable::Nothing) {
        plan_->Kind = StmtKind::Nothing;  // ALTER SESSION, SYSTEM, USER
        return;
    }
    plan_->Kind = StmtKind::Ddl;
    String stored = StoredTable(a.Name, 0);
    s_.RequireOwnership(stored, true);
    // a global temporary table changes while this session holds no rows of it (another session's
    // table is made again from the new definition when that session next uses it)
    if (auto info = Table(stored); info && info->Temporary != TableInfo::Permanent) {
        // Tested before the session's own copy is dropped below, since the drop would lose its
        // rows.
        if (s_.HasTempRows(stored))
            RaiseOra(14450, "attempt to access a transactional temp table already in use");
        plan_->Sql.push_back("DROP TABLE IF EXISTS temp." + SqlIdent(stored));
    }
    switch (a.K) {
        case AlterTable::AddColumns:
            // SQLite adds one column per ALTER TABLE, so a list of columns becomes one statement
            // for each.
            for (const ColumnDef& col : a.Add) {
                String d = SqlIdent(col.Name) + " " + col.Type;
                for (const ColumnClause& c : col.Clauses) {
                    if (c.K == ColumnClause::NotNull) {
                        d += " NOT NULL";
                        continue;
                    }
                    Scope empty;
                    SqlExpr v = Expr(*c.Value, empty);
                    bool literal = v.origin == kTextLit || v.origin == kNumLit || v.origin == kNullLit;
                    if (!literal)
                        RaiseOra(3001, "unimplemented feature: a computed default for an added column");
                    // SQLite takes only a plain literal here
                    if (v.origin == kNumLit)
                        v.s = NumberText(DecimalNumber(std::strtod(c.Value->Text.c_str(), nullptr)), '.');
                    d += " DEFAULT " + v.s;
                }
                plan_->Sql.push_back("ALTER TABLE main." + SqlIdent(stored) + " ADD COLUMN " + d);
            }
            return;
        case AlterTable::DropColumn:
            plan_->Sql.push_back("ALTER TABLE main." + SqlIdent(stored) + " DROP COLUMN " +
                                 SqlIdent(a.Column));
            return;
        case AlterTable::RenameColumn:
            plan_->Sql.push_back("ALTER TABLE main." + SqlIdent(stored) + " RENAME COLUMN " +
                                 SqlIdent(a.Column) + " TO " + SqlIdent(a.NewName));
            return;
        default:
            RaiseOra(3001, "unimplemented feature: ALTER TABLE option");
    }
}

// Carried out as a DELETE without a condition, and planned as DML with that verb.
void Compiler::CompileTruncate(const Truncate& t) {
    plan_->Kind = StmtKind::Dml;
    plan_->Verb = "DELETE";
    plan_->Cacheable = false;
    String stored = StoredTable(t.Name, 0);
    s_.RequireOwnership(stored, true);
    Table(stored);
    plan_->Table = stored;
    // No main. prefix here: for a global temporary table SQLite finds this session's temp copy
    // first, so it is that copy's rows that go.
    plan_->Sql.push_back("DELETE FROM " + SqlIdent(stored));
}

}  // namespace ora::translate
