// Runner of anonymous PL/SQL blocks.
//
// A block is parsed once into a small tree: declarations, statements, nested blocks and exception
// handlers. Everything that is SQL (DML, cursor queries, the expressions of assignments, conditions
// and arguments) is kept as a slice of the original text; when it runs, the slice is sent to the
// session with the block's variables, loop records and SQL% attributes replaced by binds, so every
// expression has exactly the engine's semantics.
//
// Transactions follow Oracle: the block is one statement for the client. Its work collects in the
// session's open work; an error that leaves the block undoes what the block did since it started
// (or since its last COMMIT), while an error caught by a handler undoes only the failing
// statement. COMMIT and ROLLBACK inside the block end the pending work of the connection,
// including what the client did before in its own transaction, and leave the client's transaction
// mode as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "oracle/Format.h"
#include "oracle/Internal.h"
#include "oracle/plsql/Plsql.h"
#include "oracle/plsql/Tree.h"
#include "rtl/Unicode.h"

namespace ora::plsql {
namespace {

// ---------------------------------------------------------------------------------------------
// Values

bool IsIntegral(const Variant& v) {
    switch (v.VarType()) {
        case varSmallint:
        case varInteger:
        case varInt64:
            return true;
        default:
            return false;
    }
}

DataKind KindOf(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return DataKind::Unknown;
    if (v.VarType() == varDate) return DataKind::Date;
    if (v.IsString()) return DataKind::Text;
    if (v.IsNumeric()) return DataKind::Number;
    return DataKind::Unknown;
}

[[noreturn]] void ValueError(const String& detail) {
    RaiseOra(6502, "PL/SQL: numeric or value error: " + detail);
}

// v rounded to scale decimal places as NUMBER(p,s) rounds: on the decimal digits.
Variant RoundNumber(double v, int scale) {
    double r = RoundDecimal(v, scale);
    if (scale <= 0 && std::fabs(r) < 9.2e18) return Variant(static_cast<Int64>(r));
    return Variant(r);
}

// The value of a literal token, or nullopt when the token needs the engine.
std::optional<Variant> LiteralValue(const Token& t) {
    if (t.Kind == TokenKind::String) return t.Text.empty() ? Null : Variant(t.Text);
    if (t.Kind == TokenKind::Number) {
        const char* b = t.Text.data();
        const char* e = b + t.Text.size();
        Int64 i = 0;
        auto r = std::from_chars(b, e, i);
        if (r.ec == std::errc() && r.ptr == e) return Variant(i);
        double d = 0;
        auto rd = std::from_chars(b, e, d);
        if (rd.ec == std::errc() && rd.ptr == e) {
            d = DecimalNumber(d);
            if (d == std::floor(d) && std::fabs(d) < 9.2e18) return Variant(static_cast<Int64>(d));
            return Variant(d);
        }
        return std::nullopt;
    }
    if (t.Kind == TokenKind::Identifier && t.Text == "NULL") return Null;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Runner

enum class Flow { Next, Exit, Continue, Return };

// A record: a cursor FOR loop's (Current: the loop's row), or a declared one (c%ROWTYPE) holding
// the row it was last given (Own).
struct Record {
    std::vector<ColumnInfo> Columns;
    const Row* Current = nullptr;
    std::optional<Row> Own;
    const Row* Values() const { return Own ? &*Own : Current; }
};

// A declared cursor as OPEN, FETCH and CLOSE use it: the rows read when it was opened (Oracle's read
// consistency makes a cursor see the data as of its opening), the next one to fetch, and whether the
// last fetch found a row.
struct CursorState {
    bool Open = false;
    Result Rows;
    size_t Next = 0;
    bool Fetched = false;  // a FETCH ran since the OPEN: %FOUND and %NOTFOUND are defined
    bool Found = false;
};

class UserException : public EDatabaseError {
  public:
    UserException(int index, String message, int code)
        : EDatabaseError(std::move(message), code), Index(index) {}
    int Index;
};

// The runner's own savepoints: names that no savepoint of a script or block can take.
constexpr const char* kBlockSavepoint = "PLSQL BLOCK";
constexpr const char* kStmtSavepoint = "PLSQL STMT";

class Runner {
  public:
    Runner(Session& s, const Program& p, std::span<Bind> binds)
        : s_(s),
          p_(p),
          t_(p.Tokens),
          binds_(binds),
          vars_(p.Vars.size(), Null),
          recs_(p.Records.size()),
          cursors_(p.Cursors.size()) {}

    void Run() {
        Flow f = RunBlock(*p_.Main);
        (void)f;
    }
    Int64 LastRowCount() const { return rowCount_; }

    void CommitInBlock() {
        s_.CommitWork();
        s_.BeginWork();
        s_.Savepoint(kBlockSavepoint);
        savepoints_.clear();
    }
    void RollbackInBlock() {
        s_.RollbackWork();
        s_.BeginWork();
        s_.Savepoint(kBlockSavepoint);
        savepoints_.clear();
    }
    // ROLLBACK TO a savepoint of the block itself, or of the work before the block (the script's, a
    // caller's): rolling back to one of those takes the block's own savepoint with it, and the rest
    // of the block collects after it, as after a COMMIT of the block.
    void RollbackToInBlock(const String& name) {
        const String upper = UpperText(name);
        const auto own = std::find(savepoints_.rbegin(), savepoints_.rend(), upper);
        try {
            s_.RollbackToSavepoint(name);
        } catch (const EDatabaseError&) {
            RaiseOra(1086, "savepoint '" + upper + "' never established in this session or is invalid");
        }
        if (own != savepoints_.rend()) {
            savepoints_.erase(own.base(), savepoints_.end());
            return;
        }
        s_.BeginWork();
        s_.Savepoint(kBlockSavepoint);
        savepoints_.clear();
    }

  private:
    Session& s_;
    const Program& p_;
    const std::vector<Token>& t_;
    std::span<Bind> binds_;
    std::vector<Variant> vars_;
    std::vector<Record> recs_;
    std::vector<CursorState> cursors_;
    bool haveSql_ = false;  // a DML statement ran: SQL% attributes are defined
    Int64 rowCount_ = 0;
    int handlerDepth_ = 0;  // enclosing blocks with handlers: routine calls need their own savepoint
    std::vector<String> savepoints_;          // the savepoints the block set, upper case, oldest first
    std::vector<std::exception_ptr> active_;  // errors being handled (for RAISE;)
    // per SQL fragment: which references name a column of the statement's tables
    std::unordered_map<const Fragment*, std::vector<char>> columnRefs_;

    // Marks the variable references of a SQL fragment that are columns of its tables: those stay
    // as written. The tables are described once per run of the block.
    const std::vector<char>* ColumnRefs(const Fragment& f) {
        if (f.Tables.empty()) return nullptr;
        auto it = columnRefs_.find(&f);
        if (it != columnRefs_.end()) return &it->second;
        std::vector<String> columns;
        for (const String& table : f.Tables) {
            try {
                Result r = s_.Execute("SELECT * FROM " + table + " WHERE 1 = 0");
                for (const auto& c : r.Columns) columns.push_back(c.Name);
            } catch (const EDatabaseError&) {
                // not a table (a name the statement itself will report)
            }
        }
        std::vector<char> mask(f.Refs.size(), 0);
        for (size_t k = 0; k < f.Refs.size(); ++k)
            if (f.Refs[k].Kind == RefKind::Variable) {
                const String& name = p_.Vars[static_cast<size_t>(f.Refs[k].Slot)].Name;
                mask[k] = std::find(columns.begin(), columns.end(), name) != columns.end();
            }
        return &columnRefs_.emplace(&f, std::move(mask)).first->second;
    }

    // ---- errors

    [[noreturn]] void FailAt(int tok, const String& pls) const {
        int line = 0, col = 0;
        LineColumn(p_.Text, t_[static_cast<size_t>(tok)].Pos, line, col);
        RaiseOra(6550, "line " + std::to_string(line) + ", column " + std::to_string(col) + ":\n" + pls);
    }

    Bind* FindClientBind(const String& name) {
        for (auto& b : binds_)
            if (SameName(b.Name, name)) return &b;
        return nullptr;
    }

    Bind& ClientBind(const String& name) {
        if (Bind* b = FindClientBind(name)) return *b;
        RaiseOra(1008, "not all variables bound");
    }

    // ---- rendering

    String TextOf(int first, int last) const {
        if (last < first) return {};
        size_t b = static_cast<size_t>(t_[static_cast<size_t>(first)].Pos);
        const Token& lt = t_[static_cast<size_t>(last)];
        size_t e = static_cast<size_t>(lt.Pos + lt.Len);
        return p_.Text.substr(b, e - b);
    }

    Variant FieldValue(const Ref& r) const {
        const Record& rec = recs_[static_cast<size_t>(r.Slot)];
        const Row* values = rec.Values();
        if (!values) {
            // a declared record given no row yet: its fields are NULL
            if (p_.DeclaredRecords[static_cast<size_t>(r.Slot)]) return Null;
            FailAt(r.First, "PLS-00302: component '" + r.Name + "' must be declared");
        }
        for (size_t c = 0; c < rec.Columns.size(); ++c)
            if (rec.Columns[c].Name == r.Name) return (*values)[c];
        FailAt(r.Last, "PLS-00302: component '" + r.Name + "' must be declared");
    }

    // The value a reference stands for.
    Variant RefValue(const Ref& r) {
        switch (r.Kind) {
            case RefKind::Variable:
                return vars_[static_cast<size_t>(r.Slot)];
            case RefKind::Field:
                return FieldValue(r);
            case RefKind::ClientBind: {
                const Variant& v = ClientBind(r.Name).Value;
                if (v.IsString() && v.AsString().empty()) return Null;
                return v;
            }
            case RefKind::SqlFound:
                return haveSql_ ? Variant(rowCount_ > 0) : Null;
            case RefKind::SqlNotFound:
                return haveSql_ ? Variant(rowCount_ == 0) : Null;
            case RefKind::SqlRowCount:
                return haveSql_ ? Variant(rowCount_) : Null;
            case RefKind::SqlIsOpen:
                return Variant(false);
            case RefKind::CursorIsOpen:
                return Variant(cursors_[static_cast<size_t>(r.Slot)].Open);
            case RefKind::CursorFound:
            case RefKind::CursorNotFound:
            case RefKind::CursorRowCount: {
                const CursorState& c = OpenCursor(r.Slot);
                if (r.Kind == RefKind::CursorRowCount) return Variant(static_cast<Int64>(c.Next));
                if (!c.Fetched) return Null;
                return Variant(c.Found == (r.Kind == RefKind::CursorFound));
            }
            case RefKind::True:
                return Variant(true);
            case RefKind::False:
                return Variant(false);
            case RefKind::SqlCode:
                return Variant(static_cast<Int64>(SqlCode()));
            case RefKind::SqlErrm:
                return Variant(SqlErrm());
        }
        return Null;
    }

    int SqlCode() const {
        if (active_.empty()) return 0;
        try {
            std::rethrow_exception(active_.back());
        } catch (const UserException& e) {
            return e.ErrorCode == 6510 ? 1 : -e.ErrorCode;
        } catch (const EDatabaseError& e) {
            if (e.ErrorCode == 1403) return 100;
            return -e.ErrorCode;
        } catch (...) {
            return 1;
        }
    }
    String SqlErrm() const {
        if (active_.empty()) return "ORA-0000: normal, successful completion";
        try {
            std::rethrow_exception(active_.back());
        } catch (const UserException& e) {
            return e.ErrorCode == 6510 ? String("User-Defined Exception") : e.Message;
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "ORA-06501: PL/SQL: program error";
        }
    }

    // Text of a fragment for the engine, with the references replaced by binds; booleans (SQL%FOUND,
    // BOOLEAN variables, TRUE/FALSE) become the conditions (1=1), (1=0) or (1=NULL).
    String Render(const Fragment& f, std::vector<Bind>& binds) {
        String out;
        if (f.Empty()) return out;
        const std::vector<char>* columns = ColumnRefs(f);
        size_t pos = static_cast<size_t>(t_[static_cast<size_t>(f.First)].Pos);
        for (size_t refIndex = 0; refIndex < f.Refs.size(); ++refIndex) {
            const Ref& r = f.Refs[refIndex];
            if (columns && (*columns)[refIndex]) continue;  // the column's name, left as written
            size_t at = static_cast<size_t>(t_[static_cast<size_t>(r.First)].Pos);
            out.append(p_.Text, pos, at - pos);
            const Token& lt = t_[static_cast<size_t>(r.Last)];
            pos = static_cast<size_t>(lt.Pos + lt.Len);
            if (r.Kind == RefKind::ClientBind) {
                out += TextOf(r.First, r.Last);
                bool seen = false;
                for (auto& b : binds)
                    if (SameName(b.Name, r.Name)) seen = true;
                if (!seen) {
                    Bind& cb = ClientBind(r.Name);
                    binds.emplace_back(r.Name, cb.Value, BindDir::In, cb.Type);
                }
                continue;
            }
            Variant v = RefValue(r);
            bool boolean =
                v.VarType() == varBoolean ||
                (v.IsNull() && (r.Kind == RefKind::SqlFound || r.Kind == RefKind::SqlNotFound ||
                                r.Kind == RefKind::CursorFound || r.Kind == RefKind::CursorNotFound ||
                                (r.Kind == RefKind::Variable &&
                                 p_.Vars[static_cast<size_t>(r.Slot)].Type.Kind == VKind::Boolean)));
            if (boolean) {
                out += v.IsNull() ? " (1=NULL) " : (v.AsBoolean() ? " (1=1) " : " (1=0) ");
                continue;
            }
            String name = "PLSQL_" + std::to_string(binds.size() + 1);
            out += " :" + name + " ";
            DataKind k = KindOf(v);
            if (r.Kind == RefKind::Variable) {
                switch (p_.Vars[static_cast<size_t>(r.Slot)].Type.Kind) {
                    case VKind::Number:
                    case VKind::Integer:
                        k = DataKind::Number;
                        break;
                    case VKind::Text:
                        k = DataKind::Text;
                        break;
                    case VKind::Date:
                        k = DataKind::Date;
                        break;
                    default:
                        break;
                }
            } else if (r.Kind == RefKind::Field) {
                const Record& rec = recs_[static_cast<size_t>(r.Slot)];
                for (const auto& c : rec.Columns)
                    if (c.Name == r.Name && c.Kind != DataKind::Unknown) k = c.Kind;
            }
            binds.emplace_back(name, std::move(v), BindDir::In, k);
        }
        const Token& lt = t_[static_cast<size_t>(f.Last)];
        out.append(p_.Text, pos, static_cast<size_t>(lt.Pos + lt.Len) - pos);
        return out;
    }

    // Value of an expression. Single literals, variables, fields and binds are read directly;
    // everything else goes through the engine.
    Variant Eval(const Fragment& f) {
        if (f.First == f.Last) {
            if (f.Refs.size() == 1) return RefValue(f.Refs[0]);
            if (auto lit = LiteralValue(t_[static_cast<size_t>(f.First)])) return *lit;
        }
        if (f.Last == f.First + 1 && f.Refs.empty() && t_[static_cast<size_t>(f.First)].Is("-") &&
            t_[static_cast<size_t>(f.Last)].Kind == TokenKind::Number) {
            if (auto lit = LiteralValue(t_[static_cast<size_t>(f.Last)])) {
                if (IsIntegral(*lit)) return Variant(-lit->AsInt64());
                return Variant(-lit->AsFloat());
            }
        }
        if (f.Refs.size() == 1 && f.Refs[0].First == f.First && f.Refs[0].Last == f.Last)
            return RefValue(f.Refs[0]);
        if (IsBooleanExpr(f)) return EvalCondition(f);
        std::vector<Bind> binds;
        String text = Render(f, binds);
        return s_.Evaluate(text, binds);
    }

    // An expression whose value is a boolean (it contains a comparison or a logical operator at
    // its top level): evaluated as a condition.
    bool IsBooleanExpr(const Fragment& f) const {
        int depth = 0;
        for (int k = f.First; k <= f.Last; ++k) {
            const Token& t = t_[static_cast<size_t>(k)];
            if (t.Kind == TokenKind::Symbol) {
                if (t.Text == "(")
                    ++depth;
                else if (t.Text == ")")
                    --depth;
                else if (depth == 0 && (t.Text == "=" || t.Text == "<>" || t.Text == "!=" || t.Text == "^=" ||
                                        t.Text == "<" || t.Text == ">" || t.Text == "<=" || t.Text == ">="))
                    return true;
            } else if (t.Kind == TokenKind::Identifier) {
                if (t.Text == "CASE")
                    ++depth;
                else if (t.Text == "END")
                    --depth;
                else if (depth == 0 &&
                         (t.Text == "AND" || t.Text == "OR" || t.Text == "NOT" || t.Text == "IS" ||
                          t.Text == "LIKE" || t.Text == "BETWEEN" || t.Text == "IN" || t.Text == "EXISTS"))
                    return true;
            }
        }
        for (const Ref& r : f.Refs)
            if (r.First == f.First && r.Last == f.Last &&
                (r.Kind == RefKind::SqlFound || r.Kind == RefKind::SqlNotFound || r.Kind == RefKind::True ||
                 r.Kind == RefKind::False || r.Kind == RefKind::SqlIsOpen || r.Kind == RefKind::CursorFound ||
                 r.Kind == RefKind::CursorNotFound || r.Kind == RefKind::CursorIsOpen))
                return true;
        return false;
    }

    // The value of one operand of a simple comparison: a reference or a literal spanning tokens
    // first..last; nullopt when it is anything else.
    std::optional<Variant> Operand(const Fragment& f, int first, int last) {
        if (first == last && t_[static_cast<size_t>(first)].Kind != TokenKind::Identifier)
            if (auto lit = LiteralValue(t_[static_cast<size_t>(first)])) return lit;
        for (const Ref& r : f.Refs)
            if (r.First == first && r.Last == last) return RefValue(r);
        return std::nullopt;
    }

    // "a op b" between two numbers, two dates or (for = and <>) two texts, each a reference or a
    // literal, answered here; nullopt sends the comparison to the engine.
    std::optional<Variant> SimpleComparison(const Fragment& f) {
        int op = -1;
        for (int k = f.First + 1; k < f.Last; ++k) {
            const Token& t = t_[static_cast<size_t>(k)];
            if (t.Kind == TokenKind::Symbol && (t.Text == "=" || t.Text == "<>" || t.Text == "<" ||
                                                t.Text == ">" || t.Text == "<=" || t.Text == ">=")) {
                if (op >= 0) return std::nullopt;
                op = k;
            }
        }
        if (op < 0) return std::nullopt;
        auto a = Operand(f, f.First, op - 1);
        if (!a) return std::nullopt;
        auto b = Operand(f, op + 1, f.Last);
        if (!b) return std::nullopt;
        if (a->IsNull() || b->IsNull()) return Null;
        const String& o = t_[static_cast<size_t>(op)].Text;
        int cmp;
        if (a->IsNumeric() && b->IsNumeric()) {
            if (IsIntegral(*a) && IsIntegral(*b)) {
                Int64 x = a->AsInt64(), y = b->AsInt64();
                cmp = x < y ? -1 : x > y;
            } else {
                double x = a->AsFloat(), y = b->AsFloat();
                cmp = x < y ? -1 : x > y;
            }
        } else if (a->VarType() == varDate && b->VarType() == varDate) {
            double x = a->AsFloat(), y = b->AsFloat();
            cmp = x < y ? -1 : x > y;
        } else if (a->IsString() && b->IsString() && (o == "=" || o == "<>")) {
            cmp = a->AsString() == b->AsString() ? 0 : 1;
        } else {
            return std::nullopt;
        }
        bool r = o == "="    ? cmp == 0
                 : o == "<>" ? cmp != 0
                 : o == "<"  ? cmp < 0
                 : o == ">"  ? cmp > 0
                 : o == "<=" ? cmp <= 0
                             : cmp >= 0;
        return Variant(r);
    }

    // Three-valued condition: true, false or Null.
    Variant EvalCondition(const Fragment& f) {
        if (auto r = SimpleComparison(f)) return *r;
        if (f.Refs.size() == 1 && f.Refs[0].First == f.First && f.Refs[0].Last == f.Last) {
            Variant v = RefValue(f.Refs[0]);
            if (v.IsNull() || v.VarType() == varBoolean) return v;
        }
        // NOT <reference>
        if (f.Refs.size() == 1 && f.Refs[0].Last == f.Last && f.Refs[0].First == f.First + 1 &&
            t_[static_cast<size_t>(f.First)].Is("NOT")) {
            Variant v = RefValue(f.Refs[0]);
            if (v.IsNull()) return v;
            if (v.VarType() == varBoolean) return Variant(!v.AsBoolean());
        }
        // [NOT] <reference> IS [NOT] NULL
        if (f.Refs.size() == 1) {
            const Ref& r = f.Refs[0];
            bool notBefore = r.First == f.First + 1 && t_[static_cast<size_t>(f.First)].Is("NOT");
            int k = r.Last + 1;
            if ((r.First == f.First || notBefore) && k <= f.Last && t_[static_cast<size_t>(k)].Is("IS")) {
                bool notAfter = k + 1 <= f.Last && t_[static_cast<size_t>(k + 1)].Is("NOT");
                int nullAt = k + (notAfter ? 2 : 1);
                if (nullAt == f.Last && t_[static_cast<size_t>(nullAt)].Is("NULL")) {
                    Variant v = RefValue(r);
                    bool isNull = v.IsNull() || v.IsEmpty() || (v.IsString() && v.AsString().empty());
                    return Variant((isNull != notBefore) != notAfter);
                }
            }
        }
        std::vector<Bind> binds;
        String cond = Render(f, binds);
        Variant r = s_.Evaluate("CASE WHEN " + cond + " THEN 1 WHEN NOT (" + cond + ") THEN 0 END", binds);
        if (r.IsNull()) return Null;
        return Variant(r.AsInteger() == 1);
    }

    bool Test(const Fragment& f) {
        Variant v = EvalCondition(f);
        return !v.IsNull() && v.AsBoolean();
    }

    // ---- assignment

    Variant Coerce(const VarDecl& d, Variant v) {
        if (v.IsEmpty() || (v.IsString() && v.AsString().empty())) v = Null;
        if (v.IsNull()) {
            if (d.NotNull) ValueError("NULL value assigned to a variable declared NOT NULL");
            return v;
        }
        const VarType& t = d.Type;
        switch (t.Kind) {
            case VKind::Any:
                return v;
            case VKind::Boolean:
                if (v.VarType() != varBoolean) RaiseOra(6550, "PLS-00382: expression is of wrong type");
                return v;
            case VKind::Text: {
                if (v.VarType() == varBoolean) RaiseOra(6550, "PLS-00382: expression is of wrong type");
                if (!v.IsString()) {
                    std::vector<Bind> b{Bind("V", v, BindDir::In, KindOf(v))};
                    v = s_.Evaluate("TO_CHAR(:V)", b);
                    if (v.IsNull()) return v;
                }
                if (t.Length > 0 && unicode::CharCount(v.AsString()) > static_cast<size_t>(t.Length))
                    ValueError("character string buffer too small");
                return v;
            }
            case VKind::Date:
                if (v.VarType() == varDate) return v;
                // date arithmetic comes back from the engine as the day number
                if (v.IsNumeric()) return Variant(TDateTime(v.AsFloat()));
                if (v.IsString()) {
                    std::vector<Bind> b{Bind("V", v, BindDir::In, DataKind::Date)};
                    return s_.Evaluate(":V", b);
                }
                RaiseOra(6550, "PLS-00382: expression is of wrong type");
                break;
            case VKind::Number:
            case VKind::Integer: {
                if (v.VarType() == varBoolean || v.VarType() == varDate)
                    RaiseOra(6550, "PLS-00382: expression is of wrong type");
                if (v.IsString()) {
                    std::vector<Bind> b{Bind("V", v, BindDir::In, DataKind::Number)};
                    try {
                        v = s_.Evaluate("TO_NUMBER(:V)", b);
                    } catch (const EDatabaseError&) {
                        ValueError("character to number conversion error");
                    }
                    if (v.IsNull()) return v;
                }
                if (t.Kind == VKind::Integer) return IsIntegral(v) ? v : RoundNumber(v.AsFloat(), 0);
                if (t.HasScale || t.Precision > 0) {
                    Variant r = t.HasScale
                                    ? (IsIntegral(v) && t.Scale >= 0 ? v : RoundNumber(v.AsFloat(), t.Scale))
                                    : v;
                    if (t.Precision > 0) {
                        double limit = std::pow(10.0, t.Precision - (t.HasScale ? t.Scale : 0));
                        if (std::fabs(r.AsFloat()) >= limit) ValueError("number precision too large");
                    }
                    return r;
                }
                if (IsIntegral(v)) return v;
                double d = v.AsFloat();
                if (d == std::floor(d) && std::fabs(d) < 9.2e18) return Variant(static_cast<Int64>(d));
                return v;
            }
        }
        return v;
    }

    void Assign(const Target& t, Variant v) {
        if (t.IsBind) {
            Bind& b = ClientBind(t.Name);
            if (v.IsEmpty() || (v.IsString() && v.AsString().empty())) v = Null;
            // a typed parameter of the client receives a value of its type
            if (!v.IsNull() && v.VarType() != varBoolean) {
                if (b.Type == DataKind::Date && v.IsNumeric()) {
                    v = Variant(TDateTime(v.AsFloat()));
                } else if ((b.Type == DataKind::Number && v.IsString()) ||
                           (b.Type == DataKind::Date && v.IsString())) {
                    std::vector<Bind> c{Bind("V", v, BindDir::In, b.Type)};
                    v = s_.Evaluate(":V", c);
                } else if ((b.Type == DataKind::Text || b.Type == DataKind::Clob) && !v.IsString()) {
                    std::vector<Bind> c{Bind("V", v, BindDir::In, KindOf(v))};
                    v = s_.Evaluate("TO_CHAR(:V)", c);
                }
            }
            b.Value = std::move(v);
            return;
        }
        vars_[static_cast<size_t>(t.Slot)] = Coerce(p_.Vars[static_cast<size_t>(t.Slot)], std::move(v));
    }

    Variant TargetValue(const Target& t) {
        if (t.IsBind) return ClientBind(t.Name).Value;
        return vars_[static_cast<size_t>(t.Slot)];
    }

    // ---- statement savepoints

    // Runs fn (a routine call, which may run several statements); when an enclosing handler could
    // catch its error, the call's own work is undone first, as for a single statement, which the
    // engine undoes whole by itself.
    template <class Fn>
    auto Atomic(Fn&& fn) -> decltype(fn()) {
        if (handlerDepth_ == 0) return fn();
        s_.BeginWork();
        s_.Savepoint(kStmtSavepoint);
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                Release();
            } else {
                auto r = fn();
                Release();
                return r;
            }
        } catch (...) {
            try {
                s_.RollbackToSavepoint(kStmtSavepoint);
                s_.ReleaseSavepoint(kStmtSavepoint);
            } catch (const std::exception&) {
                // a COMMIT or ROLLBACK inside the statement ended the savepoint
            }
            throw;
        }
    }
    void Release() {
        try {
            s_.ReleaseSavepoint(kStmtSavepoint);
        } catch (const std::exception&) {
        }
    }

    // ---- statements

    Flow RunList(const StmtList& list) {
        for (const auto& st : list) {
            Flow f = RunStmt(*st);
            if (f != Flow::Next) return f;
        }
        return Flow::Next;
    }

    Flow RunBlock(const Block& b) {
        for (const auto& [slot, init] : b.Inits) {
            const VarDecl& d = p_.Vars[static_cast<size_t>(slot)];
            vars_[static_cast<size_t>(slot)] = init.Empty() ? Null : Coerce(d, Eval(init));
        }
        if (b.Handlers.empty()) return RunList(b.Body);
        std::exception_ptr err;
        ++handlerDepth_;
        try {
            Flow f = RunList(b.Body);
            --handlerDepth_;
            return f;
        } catch (...) {
            err = std::current_exception();
        }
        --handlerDepth_;
        const Handler* h = Match(b, err);
        if (!h) std::rethrow_exception(err);
        active_.push_back(err);
        struct Pop {
            std::vector<std::exception_ptr>& v;
            ~Pop() { v.pop_back(); }
        } pop{active_};
        return RunList(h->Body);
    }

    const Handler* Match(const Block& b, std::exception_ptr err) const {
        int code = -1;
        int user = -1;
        try {
            std::rethrow_exception(err);
        } catch (const UserException& e) {
            user = e.Index;
            code = e.ErrorCode;
        } catch (const EDatabaseError& e) {
            code = e.ErrorCode;
        } catch (const EAbort&) {
            return nullptr;  // the silent abort is not an error of the database
        } catch (...) {
        }
        for (const Handler& h : b.Handlers)
            for (const ExcName& n : h.Names) {
                if (n.Kind == ExcName::Others) return &h;
                if (n.Kind == ExcName::Code && (n.Value == code || (n.Value == 1403 && code == 100)))
                    return &h;
                if (n.Kind == ExcName::User) {
                    if (n.Value == user) return &h;
                    int c = p_.Exceptions[static_cast<size_t>(n.Value)].Code;
                    if (c != 0 && c == code) return &h;
                }
            }
        return nullptr;
    }

    Flow RunStmt(const Stmt& st) {
        CheckCancelled();
        switch (st.Kind) {
            case SKind::Null:
                return Flow::Next;
            case SKind::Assign:
                Assign(st.Into, Eval(st.Expr));
                return Flow::Next;
            case SKind::If:
                for (const auto& [cond, body] : st.Branches)
                    if (Test(cond)) return RunList(body);
                return RunList(st.Else);
            case SKind::Block:
                return RunBlock(*st.Inner);
            case SKind::Sql: {
                std::vector<Bind> binds;
                String text = Render(st.Expr, binds);
                if (!st.Low.Empty()) text += " " + Render(st.Low, binds);
                // RETURNING ... INTO: binds of the statement's own that the engine fills, then the targets
                const size_t into = binds.size();
                for (size_t k = 0; k < st.IntoList.size(); ++k) {
                    String name = "PLSQL_INTO_" + std::to_string(k + 1);
                    text += (k ? ", :" : " INTO :") + name;
                    binds.emplace_back(std::move(name), Variant(Null), BindDir::Out);
                }
                Result r =
                    s_.Execute(text, binds);  // one statement: the engine undoes it whole when it fails
                haveSql_ = true;
                rowCount_ = r.RowsAffected;
                for (size_t k = 0; k < st.IntoList.size(); ++k) Assign(st.IntoList[k], binds[into + k].Value);
                return Flow::Next;
            }
            case SKind::Open:
                return RunOpen(st);
            case SKind::Fetch:
                return RunFetch(st);
            case SKind::Close:
                OpenCursor(st.Slot);
                cursors_[static_cast<size_t>(st.Slot)] = CursorState{};
                return Flow::Next;
            case SKind::SelectInto:
                return RunSelectInto(st);
            case SKind::CursorFor:
                return RunCursorFor(st);
            case SKind::NumericFor:
                return RunNumericFor(st);
            case SKind::Loop:
            case SKind::While:
                for (;;) {
                    if (st.Kind == SKind::While && !Test(st.Expr)) return Flow::Next;
                    Flow f = RunList(st.Body);
                    if (f == Flow::Exit) return Flow::Next;
                    if (f == Flow::Return) return f;
                }
            case SKind::Exit:
            case SKind::Continue:
                if (!st.Expr.Empty() && !Test(st.Expr)) return Flow::Next;
                return st.Kind == SKind::Exit ? Flow::Exit : Flow::Continue;
            case SKind::Return:
                return Flow::Return;
            case SKind::Commit:
                CommitInBlock();
                return Flow::Next;
            case SKind::Rollback:
                RollbackInBlock();
                return Flow::Next;
            case SKind::Savepoint:
                s_.BeginWork();
                s_.Savepoint(st.Name);
                savepoints_.push_back(UpperText(st.Name));
                return Flow::Next;
            case SKind::RollbackTo:
                RollbackToInBlock(st.Name);
                return Flow::Next;
            case SKind::Raise:
                return RunRaise(st);
            case SKind::RaiseApplicationError:
                return RunRaiseApplicationError(st);
            case SKind::Call:
                return RunCall(st);
        }
        return Flow::Next;
    }

    Flow RunRaise(const Stmt& st) {
        if (st.Reraise) {
            if (active_.empty())
                FailAt(st.Tok,
                       "PLS-00367: a RAISE statement with no exception name must be inside an exception "
                       "handler");
            std::rethrow_exception(active_.back());
        }
        if (st.Exc.Kind == ExcName::Code) {
            int c = st.Exc.Value;
            static const std::map<int, const char*> texts{
                {1403, "no data found"},
                {1422, "exact fetch returns more than requested number of rows"},
                {1, "unique constraint violated"},
                {1722, "invalid number"},
                {6502, "PL/SQL: numeric or value error"},
                {1476, "divisor is equal to zero"},
                {1001, "invalid cursor"},
                {6511, "PL/SQL: cursor already open"},
                {1017, "invalid username/password; logon denied"},
                {1012, "not logged on"},
                {6501, "PL/SQL: program error"},
                {6500, "PL/SQL: storage error"},
                {51, "timeout occurred while waiting for a resource"},
                {6504, "PL/SQL: Return types of Result Set variables or query do not match"},
                {6592, "CASE not found while executing CASE statement"}};
            auto it = texts.find(c);
            RaiseOra(c, it == texts.end() ? String() : String(it->second));
        }
        const ExceptionDecl& d = p_.Exceptions[static_cast<size_t>(st.Exc.Value)];
        if (d.Code != 0) throw UserException(st.Exc.Value, OraMessage(d.Code, ""), d.Code);
        throw UserException(st.Exc.Value, OraMessage(6510, "PL/SQL: unhandled user-defined exception"), 6510);
    }

    Flow RunRaiseApplicationError(const Stmt& st) {
        Variant num = Eval(st.Args[0].Expr);
        Variant msg = Eval(st.Args[1].Expr);
        if (num.IsNull())
            RaiseOra(21000, "error number argument to raise_application_error of  is out of range");
        Int64 n = num.IsString()
                      ? static_cast<Int64>(std::llround(std::strtod(num.AsString().c_str(), nullptr)))
                      : static_cast<Int64>(std::llround(num.AsFloat()));
        if (n < -20999 || n > -20000)
            RaiseOra(21000, "error number argument to raise_application_error of " + std::to_string(n) +
                                " is out of range");
        String text = msg.IsNull() ? String() : msg.AsString();
        if (text.size() > 2048) text.resize(2048);
        RaiseOra(static_cast<int>(-n), text);
    }

    Flow RunSelectInto(const Stmt& st) {
        std::vector<Bind> binds;
        String head = Render(st.Expr, binds);
        String tail = Render(st.Low, binds);
        Result r = s_.Execute(head + " " + tail, binds);
        haveSql_ = true;
        if (r.Rows.empty()) {
            rowCount_ = 0;
            RaiseOra(1403, "no data found");
        }
        if (r.Rows.size() > 1) {
            rowCount_ = 1;
            RaiseOra(1422, "exact fetch returns more than requested number of rows");
        }
        rowCount_ = 1;
        if (IntoRecord(st, r.Columns, r.Rows[0])) return Flow::Next;
        if (r.Rows[0].size() != st.IntoList.size())
            FailAt(st.Tok, r.Rows[0].size() > st.IntoList.size() ? "PLS-00913: too many values"
                                                                 : "PLS-00914: not enough values");
        for (size_t c = 0; c < st.IntoList.size(); ++c) Assign(st.IntoList[c], r.Rows[0][c]);
        return Flow::Next;
    }

    // A FETCH or SELECT ... INTO a record: the record takes the row with its columns' names.
    bool IntoRecord(const Stmt& st, const std::vector<ColumnInfo>& columns, const Row& row) {
        if (st.IntoList.size() != 1 || !st.IntoList[0].IsRecord) return false;
        Record& rec = recs_[static_cast<size_t>(st.IntoList[0].Slot)];
        rec.Columns = columns;
        rec.Own = row;
        return true;
    }

    // The parameters of a cursor take the values of an OPEN's or a FOR loop's arguments (all of
    // them read before any is set), each as its declared type makes it.
    void BindCursorParams(int cursor, const std::vector<Arg>& args) {
        const std::vector<int>& params = p_.Cursors[static_cast<size_t>(cursor)].Params;
        std::vector<Variant> values;
        values.reserve(args.size());
        for (const Arg& a : args) values.push_back(Eval(a.Expr));
        for (size_t k = 0; k < params.size() && k < values.size(); ++k) {
            const auto slot = static_cast<size_t>(params[k]);
            vars_[slot] = Coerce(p_.Vars[slot], std::move(values[k]));
        }
    }

    // The cursor, which must be open (ORA-01001 otherwise).
    const CursorState& OpenCursor(int slot) const {
        const CursorState& c = cursors_[static_cast<size_t>(slot)];
        if (!c.Open) RaiseOra(1001, "invalid cursor");
        return c;
    }

    Flow RunOpen(const Stmt& st) {
        CursorState& c = cursors_[static_cast<size_t>(st.Slot)];
        if (c.Open) RaiseOra(6511, "PL/SQL: cursor already open");
        BindCursorParams(st.Slot, st.Args);
        std::vector<Bind> binds;
        String text = Render(p_.Cursors[static_cast<size_t>(st.Slot)].Query, binds);
        CursorState opened;
        opened.Rows = s_.Execute(text, binds);
        opened.Open = true;
        c = std::move(opened);
        return Flow::Next;
    }

    // FETCH c INTO targets: the next row into the targets; past the last row the targets keep their
    // values and %NOTFOUND turns true.
    Flow RunFetch(const Stmt& st) {
        OpenCursor(st.Slot);
        CursorState& c = cursors_[static_cast<size_t>(st.Slot)];
        c.Fetched = true;
        const bool record = st.IntoList.size() == 1 && st.IntoList[0].IsRecord;
        if (!record && c.Rows.Columns.size() != st.IntoList.size())
            FailAt(st.Tok, "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
        if (c.Next >= c.Rows.Rows.size()) {
            c.Found = false;
            return Flow::Next;
        }
        const Row& row = c.Rows.Rows[c.Next++];
        c.Found = true;
        if (IntoRecord(st, c.Rows.Columns, row)) return Flow::Next;
        for (size_t k = 0; k < st.IntoList.size(); ++k) Assign(st.IntoList[k], row[k]);
        return Flow::Next;
    }

    Flow RunCursorFor(const Stmt& st) {
        if (st.Cursor >= 0) BindCursorParams(st.Cursor, st.Args);
        std::vector<Bind> binds;
        String text = Render(st.Expr, binds);
        // The rows are read when the loop starts, as Oracle's read consistency makes the cursor see
        // the data as of its opening.
        Result r = s_.Execute(text, binds);
        Record& rec = recs_[static_cast<size_t>(st.Slot)];
        Record saved = std::move(rec);
        rec.Columns = std::move(r.Columns);
        struct Restore {
            Record& rec;
            Record& saved;
            ~Restore() { rec = std::move(saved); }
        } restore{rec, saved};
        for (const Row& row : r.Rows) {
            rec.Current = &row;
            Flow f = RunList(st.Body);
            if (f == Flow::Exit) break;
            if (f == Flow::Return) return f;
        }
        return Flow::Next;
    }

    Flow RunNumericFor(const Stmt& st) {
        Variant lo = Eval(st.Low), hi = Eval(st.High);
        if (lo.IsNull() || hi.IsNull()) ValueError("NULL value in FOR loop bounds");
        Int64 a = static_cast<Int64>(std::llround(lo.AsFloat()));
        Int64 b = static_cast<Int64>(std::llround(hi.AsFloat()));
        Variant saved = vars_[static_cast<size_t>(st.Slot)];
        for (Int64 k = st.Reverse ? b : a; st.Reverse ? k >= a : k <= b; k += st.Reverse ? -1 : 1) {
            vars_[static_cast<size_t>(st.Slot)] = Variant(k);
            Flow f = RunList(st.Body);
            if (f == Flow::Exit) break;
            if (f == Flow::Return) return f;
        }
        vars_[static_cast<size_t>(st.Slot)] = saved;
        return Flow::Next;
    }

    Flow RunCall(const Stmt& st) {
        const Routine* r = s_.Db().FindRoutine(st.Name);
        // a routine the user may not execute is one the user does not see
        if (!r || !s_.impl().MayExecute(r->Name))
            FailAt(st.Tok, "PLS-00201: identifier '" + st.Name + "' must be declared");
        if (r->Kind != RoutineKind::Procedure)
            FailAt(st.Tok, "PLS-00221: '" + st.Name.substr(st.Name.rfind('.') + 1) +
                               "' is not a procedure or is undefined");
        auto wrongArgs = [&]() -> void {
            FailAt(st.Tok, "PLS-00306: wrong number or types of arguments in call to '" +
                               st.Name.substr(st.Name.rfind('.') + 1) + "'");
        };
        const auto& params = r->Params;
        // Which argument goes to which parameter.
        std::vector<const Arg*> byParam(params.size(), nullptr);
        size_t positional = 0;
        bool named = false;
        for (const Arg& a : st.Args) {
            if (a.Name.empty()) {
                if (named || positional >= params.size()) wrongArgs();
                byParam[positional++] = &a;
            } else {
                named = true;
                size_t k = 0;
                while (k < params.size() && !SameName(params[k].Name, a.Name)) ++k;
                if (k == params.size() || byParam[k]) wrongArgs();
                byParam[k] = &a;
            }
        }
        std::vector<Variant> args(params.size());
        for (size_t k = 0; k < params.size(); ++k) {
            const RoutineParam& p = params[k];
            const Arg* a = byParam[k];
            if (!a) {
                if (!p.Default || p.Dir != BindDir::In) wrongArgs();
                args[k] = *p.Default;
                continue;
            }
            if (p.Dir != BindDir::In && !a->AsTarget)
                FailAt(a->Expr.First, "PLS-00363: expression '" + TextOf(a->Expr.First, a->Expr.Last) +
                                          "' cannot be used as an assignment target");
            if (p.Dir == BindDir::Out)
                args[k] = Null;
            else if (p.Dir == BindDir::InOut)
                args[k] = TargetValue(*a->AsTarget);
            else
                args[k] = Eval(a->Expr);
            if (args[k].IsString() && args[k].AsString().empty()) args[k] = Null;
            if (p.Dir != BindDir::Out && !args[k].IsNull() && args[k].IsString() &&
                (p.Kind == DataKind::Number || p.Kind == DataKind::Date)) {
                std::vector<Bind> b{Bind("V", args[k], BindDir::In, p.Kind)};
                args[k] = s_.Evaluate(":V", b);
            }
        }
        Atomic([&] {
            DefinerScope definer(s_.impl());
            r->Proc(s_, std::span<Variant>(args));
        });
        // a routine that committed or rolled back ended the block's work: the rest of the block
        // collects in new work, as after a COMMIT of the block itself
        if (!s_.WorkPending()) {
            s_.BeginWork();
            s_.Savepoint(kBlockSavepoint);
            savepoints_.clear();
        }
        for (size_t k = 0; k < params.size(); ++k)
            if (params[k].Dir != BindDir::In) Assign(*byParam[k]->AsTarget, args[k]);
        return Flow::Next;
    }
};

// Parsed blocks, by text: the system sends the same few blocks over and over.
class ProgramCache {
  public:
    std::shared_ptr<const Program> Get(std::string_view text) {
        {
            std::lock_guard lk(mu_);
            auto it = map_.find(String(text));
            if (it != map_.end()) return it->second;
        }
        auto p = std::make_shared<Program>();
        p->Text = String(text);
        p->Tokens = Tokenize(p->Text);
        ParseProgram(*p);
        std::lock_guard lk(mu_);
        if (map_.size() > 512) map_.clear();
        map_.emplace(p->Text, p);
        return p;
    }

  private:
    std::mutex mu_;
    std::unordered_map<String, std::shared_ptr<const Program>> map_;
};

ProgramCache& Cache() {
    static ProgramCache cache;
    return cache;
}

}  // namespace

Int64 RunBlock(Session& session, std::string_view block, std::span<Bind> binds) {
    std::shared_ptr<const Program> program = Cache().Get(block);
    Runner runner(session, *program, binds);
    // The block's work is the client's statement: in autocommit mode it commits at the end; inside
    // the client's transaction (or a caller's open work) it stays pending.
    bool own = !session.InTransaction() && !session.WorkPending();
    session.BeginWork();
    session.Savepoint(kBlockSavepoint);
    try {
        runner.Run();
    } catch (...) {
        try {
            if (own) {
                session.RollbackWork();
            } else {
                session.RollbackToSavepoint(kBlockSavepoint);
                session.ReleaseSavepoint(kBlockSavepoint);
            }
        } catch (const std::exception&) {
            // the savepoint went with a COMMIT of a nested block; nothing left to undo
        }
        throw;
    }
    try {
        session.ReleaseSavepoint(kBlockSavepoint);
    } catch (const std::exception&) {
    }
    if (own) {
        try {
            session.CommitWork();
        } catch (...) {
            session.RollbackWork();  // a refused commit leaves nothing pending behind it
            throw;
        }
    }
    return runner.LastRowCount();
}

}  // namespace ora::plsql