// Translation of one Oracle SQL statement to SQLite: the statement dispatch, the plan it fills,
// error positions, binds and the names of result columns.
#include "oracle/Translator.h"

#include <algorithm>

#include "rtl/Unicode.h"

namespace ora::translate {

[[noreturn]] void Compiler::Fail(int code, const String& text, int pos) const {
    int line = 0, col = 0;
    LineColumn(sql_, pos, line, col);
    RaiseOra(code, text + " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")");
}

// Quotes each part of the name and joins the parts with dots, so T.X reads "T"."X": invalid
// identifier. Unlike Fail, it adds no position.
[[noreturn]] void Compiler::Invalid(const ast::Expr& e) const {
    String id;
    for (size_t i = 0; i < e.Names.size(); ++i) {
        if (i) id += '.';
        id += '"' + e.Names[i] + '"';
    }
    RaiseOra(904, id + ": invalid identifier");
}

// One name keeps one number however often it occurs: :A, :B, :A give ?1, ?2, ?1 and Binds holds A,
// B. The number is taken after the push, so it is 1-based as SQLite's ?N is, and the value for ?N
// belongs to Binds[N-1]. Reordering Binds would break that.
String Compiler::BindRef(const String& name) {
    auto it = bindIndex_.find(name);
    if (it == bindIndex_.end()) {
        plan_->Binds.push_back(name);
        it = bindIndex_.emplace(name, static_cast<int>(plan_->Binds.size())).first;
    }
    return "?" + std::to_string(it->second);
}

// Rebuilds the name from the expression's own tokens, so blanks and comments drop out and unquoted
// names turn upper case: nvl(b, 'x') + 1 becomes NVL(B,'X')+1. Token texts lack their quotes and
// colons, so these are put back here.
String Compiler::ExprName(const ast::Expr& e) const {
    std::string_view text = sql_.substr(static_cast<size_t>(e.Pos), static_cast<size_t>(e.End - e.Pos));
    String out;
    try {
        for (const Token& t : Tokenize(text)) {
            switch (t.Kind) {
                case TokenKind::End:
                    break;
                case TokenKind::String: {
                    out += "'" + unicode::Upper(t.Text) + "'";
                    break;
                }
                case TokenKind::QuotedIdentifier:
                    out += '"' + t.Text + '"';
                    break;
                case TokenKind::Bind:
                    out += ":" + t.Text;
                    break;
                default:
                    out += t.Text;
            }
        }
    } catch (const EDatabaseError&) {
        // A slice that does not split into tokens by itself still gets a name: the partial result
        // is replaced by the whole text in upper case, blanks included.
        out = UpperText(text);
    }
    return out;
}

namespace {
constexpr size_t kMaxTextLiteral = 4000;
}  // namespace

std::shared_ptr<Plan> Compiler::Run() {
    // BindRef appends to this plan, but bindIndex_ is not reset with it, so a Compiler serves one
    // Run only.
    plan_ = std::make_shared<Plan>();
    std::vector<Token> tokens = Tokenize(sql_);
    // a text literal of a SQL statement holds at most 4 000 bytes, as in Oracle
    for (const Token& k : tokens)
        if (k.Kind == TokenKind::String && k.Text.size() > kMaxTextLiteral)
            RaiseOra(1704, "string literal too long");
    // The tokens are moved into the parser here, so the length check has to come before this.
    Parser p(sql_, std::move(tokens));
    const Token& t = p.Peek();
    if (t.Kind == TokenKind::End) RaiseOra(900, "invalid SQL statement");
    // users, roles, grants, the session's settings; ORA-03001 for what is not built
    if (CompileSecurity(s_, p, *plan_)) return plan_;
    // A query is handed over with its first token unread, while the branches below step over their
    // verb first.
    if (t.Is("SELECT") || t.Is("WITH") || t.Is("(")) {
        CompileQuery(p);
    } else if (t.Is("INSERT")) {
        p.Next();
        CompileInsert(p);
    } else if (t.Is("UPDATE")) {
        p.Next();
        CompileUpdate(p);
    } else if (t.Is("DELETE")) {
        p.Next();
        CompileDelete(p);
    } else if (t.Is("MERGE")) {
        p.Next();
        CompileMerge(p);
    } else if (t.Is("CREATE")) {
        p.Next();
        plan_->Cacheable = false;
        CompileCreate(p.ParseCreate());
    } else if (t.Is("DROP")) {
        p.Next();
        plan_->Cacheable = false;
        CompileDrop(p.ParseDrop());
    } else if (t.Is("ALTER")) {
        p.Next();
        plan_->Cacheable = false;
        // Caught before ParseAlter, whose result goes to CompileAlter as an AlterTable.
        if (p.Peek().Is("SEQUENCE")) RaiseOra(3001, "unimplemented feature: ALTER SEQUENCE");
        CompileAlter(p.ParseAlter());
    } else if (t.Is("TRUNCATE")) {
        p.Next();
        CompileTruncate(p.ParseTruncate());
    } else if (t.Is("COMMIT") || t.Is("ROLLBACK")) {
        plan_->Kind = StmtKind::Transaction;
        plan_->Verb = p.Next().Text;
        if (p.Accept("TO")) {
            p.Accept("SAVEPOINT");
            plan_->Verb = "ROLLBACK TO";
            // In a transaction plan Table carries the savepoint's name.
            plan_->Table = p.Identifier();
        } else {
            p.Accept("WORK");
        }
        p.ExpectEnd();
    } else if (t.Is("SAVEPOINT")) {
        p.Next();
        plan_->Kind = StmtKind::Transaction;
        plan_->Verb = "SAVEPOINT";
        plan_->Table = p.Identifier();
        p.ExpectEnd();
    } else if (t.Is("LOCK")) {
        // LOCK TABLE t [, t ...] IN mode MODE [NOWAIT | WAIT n]: every mode takes the database's
        // write lock, the one lock the engine has, for the rest of the work
        p.Next();
        p.Expect("TABLE");
        plan_->Kind = StmtKind::Transaction;
        plan_->Verb = "LOCK";
        plan_->Locks = true;
        do {
            String stored = StoredTable(p.QualifiedName(), p.Peek().Pos);
            // another schema's table: any object privilege on it allows locking it, as in Oracle
            const size_t dot = stored.find('.');
            // The owner is the part before the dot: for user SCOTT, HR.EMP needs a privilege,
            // SCOTT.EMP does not.
            if (s_.CheckingPrivileges() && dot != String::npos && stored.compare(0, dot, s_.user) != 0 &&
                (s_.ObjectPrivileges(stored) & kPrivTableAll) == 0)
                RaiseOra(942, "table or view does not exist");
            // Each name in the list is checked, but the plan keeps the last one; that is enough
            // because the lock covers the whole database.
            plan_->Table = stored;
        } while (p.Accept(","));
        p.Expect("IN");
        // Kept because the loop below reads past the mode before it can be judged, and the error
        // should point at its first word.
        const int modePos = p.Peek().Pos;
        String mode;
        while (!p.AtEnd() && !p.Peek().Is("MODE")) mode += (mode.empty() ? "" : " ") + p.Next().Text;
        if (!p.Accept("MODE") || (mode != "ROW SHARE" && mode != "ROW EXCLUSIVE" && mode != "SHARE UPDATE" &&
                                  mode != "SHARE" && mode != "SHARE ROW EXCLUSIVE" && mode != "EXCLUSIVE"))
            p.Error(905, "missing keyword", modePos);
        // A LockWait of 0 makes WaitForLock give up at its first call with ORA-00054. With neither
        // clause the plan's initial LockWait stands.
        if (p.Accept("NOWAIT"))
            plan_->LockWait = 0;
        else if (p.Accept("WAIT"))
            plan_->LockWait = p.ParseWaitSeconds();
        p.ExpectEnd();
    } else {
        p.Error(900, "invalid SQL statement", t.Pos);
    }
    return plan_;
}

}  // namespace ora::translate

namespace ora {

// The compiler keeps only a view of sql and the dateBinds pointer, so both must outlive this call.
std::shared_ptr<Plan> Compile(Session::Impl& s, std::string_view sql, const std::set<String>* dateBinds) {
    translate::Compiler c(s, sql, dateBinds);
    return c.Run();
}

}  // namespace ora
