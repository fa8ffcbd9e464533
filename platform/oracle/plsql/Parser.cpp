// Parser of anonymous PL/SQL blocks into their tree (plsql/Tree.h).
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "oracle/plsql/Plsql.h"
#include "oracle/plsql/Tree.h"

namespace ora::plsql {
namespace {

// ---------------------------------------------------------------------------------------------
// Parser

class Parser {
  public:
    // The parser keeps references to both the program and its token list, so Tokens must be filled
    // before this runs and must not be replaced while parsing. Results go straight into the
    // program as they are recognised.
    explicit Parser(Program& p) : p_(p), t_(p.Tokens) {}

    // Parses the whole block. The ";" after the last END and a "/" after it are optional, but
    // whatever follows them must be the end token, so a second block in the same text is an error.
    void ParseProgram() {
        scopes_.emplace_back();
        // Top level: an optional DECLARE section, then BEGIN ... END;
        p_.Main = ParseBlockBody();
        Accept(";");
        Accept("/");
        if (Cur().Kind != TokenKind::End) Fail("end-of-file");
    }

  private:
    // What a declared identifier stands for. Index means a different list for each Kind: p_.Vars
    // for Var, p_.Records for Record, p_.Exceptions for Exception, and cursors_ (in step with
    // p_.Cursors) for Cursor. Check Kind before using Index.
    struct Name {
        enum { Var, Record, Exception, Cursor } Kind;
        int Index;
    };
    using Scope = std::map<String, Name>;

    // What the parser must remember of a cursor to match the arguments given at OPEN or in a FOR
    // loop. Params, ParamNames and Defaults run in parallel, one entry a parameter, and
    // ParseCursorArgs indexes them with the same number.
    struct CursorDecl {
        String Name;
        Fragment Query;
        std::vector<int> Params;         // the parameters' variables
        std::vector<String> ParamNames;  // upper case
        std::vector<Fragment> Defaults;  // empty: the parameter must be given
    };

    // The program being filled. Its Vars, Records, Exceptions and Cursors are only appended to, so
    // an index stored in a statement or reference stays valid.
    Program& p_;
    // Must end with a token of kind End: Cur() does no bounds check and Next() relies on that
    // token to stop.
    const std::vector<Token>& t_;
    // Index of the current token. Next() moves it by one, and CollectRef moves it further over
    // references of several tokens.
    size_t i_ = 0;
    // Innermost scope last. A block, a FOR loop and a cursor's parameter list each push one and
    // pop it when they are done. An error leaves the stack as it is, since a Parser serves a
    // single parse.
    std::vector<Scope> scopes_;
    // Grows in step with p_.Cursors, so one index serves both lists.
    std::vector<CursorDecl> cursors_;
    // How many ParseStatement calls are active, which is the nesting level of the current
    // statement.
    int depth_ = 0;
    static constexpr int kMaxNesting = 200;

    const Token& Cur() const { return t_[i_]; }
    // Look-ahead that clamps to the last token, so At(i_ + 2) close to the end yields the end
    // token instead of reading past the list.
    const Token& At(size_t k) const { return t_[std::min(k, t_.size() - 1)]; }
    // Matches unquoted identifiers only, so a quoted "LOOP" is a name and not the keyword. The
    // comparison is exact; callers pass words in upper case.
    bool IsWord(const Token& t, std::string_view w) const {
        return t.Kind == TokenKind::Identifier && t.Text == w;
    }
    bool IsSym(const Token& t, std::string_view s) const {
        return t.Kind == TokenKind::Symbol && t.Text == s;
    }
    bool Is(std::string_view w) const { return Cur().Is(w); }
    // Stays on the end token, so Cur() remains valid however often this is called.
    void Next() {
        if (Cur().Kind != TokenKind::End) ++i_;
    }
    bool Accept(std::string_view w) {
        if (!Is(w)) return false;
        Next();
        return true;
    }
    void Expect(std::string_view w) {
        if (!Accept(w)) Fail(w);
    }

    [[noreturn]] void Fail(std::string_view expecting) const { FailAt(i_, expecting); }
    // Raises a syntax error at token k, which need not be the current one. Line and column are
    // worked out from the token's position in the source text.
    [[noreturn]] void FailAt(size_t k, std::string_view expecting) const {
        const Token& t = At(k);
        int line = 0, col = 0;
        LineColumn(p_.Text, t.Pos, line, col);
        // The symbol is cut from the source by position and length rather than taken from Text, so
        // the message shows it as it was written.
        String sym = t.Kind == TokenKind::End ? String("end-of-file")
                                              : String(std::string_view(p_.Text).substr(
                                                    static_cast<size_t>(t.Pos), static_cast<size_t>(t.Len)));
        RaiseOra(6550, "line " + std::to_string(line) + ", column " + std::to_string(col) +
                           ":\nPLS-00103: Encountered the symbol \"" + sym +
                           "\" when expecting one of the following: " + String(expecting));
    }
    // For errors of meaning rather than syntax: the caller supplies the complete PLS message and
    // this adds the position in front of it.
    [[noreturn]] void FailPls(size_t k, const String& pls) const {
        const Token& t = At(k);
        int line = 0, col = 0;
        LineColumn(p_.Text, t.Pos, line, col);
        RaiseOra(6550, "line " + std::to_string(line) + ", column " + std::to_string(col) + ":\n" + pls);
    }

    // Returns the name and steps past it. Quoted and unquoted names come back alike as plain text,
    // and keywords are not refused here, so a caller that must exclude a word tests for it first.
    // The reference t stays good after Next(), which moves the index and not the tokens.
    String Ident(std::string_view what = "an identifier") {
        const Token& t = Cur();
        if (t.Kind == TokenKind::Identifier) {
            Next();
            return t.Text;
        }
        if (t.Kind == TokenKind::QuotedIdentifier) {
            Next();
            return t.Text;
        }
        Fail(what);
    }

    // Searches from the innermost scope outwards, so an inner declaration hides an outer one of
    // the same name. Returns null for an undeclared name. The pointer refers into a scope, so use
    // it before scopes are pushed or popped.
    const Name* Lookup(const String& name) const {
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
            auto f = it->find(name);
            if (f != it->end()) return &f->second;
        }
        return nullptr;
    }

    // Checks the innermost scope alone: a nested block may reuse an outer name, while a second
    // declaration in the same scope is an error reported at token tok.
    void Declare(const String& name, Name n, size_t tok) {
        if (scopes_.back().count(name))
            FailPls(tok, "PLS-00371: at most one declaration for '" + name + "' is permitted");
        scopes_.back()[name] = n;
    }

    // A label after END or END LOOP: a name directly followed by ";".
    void SkipLabel() {
        // Requiring ";" after the name tells a label from other text, and the listed keywords are
        // left in place. In "END IF;" closing a BEGIN block, IF is therefore not swallowed as a
        // label, and the caller's check for ";" reports the mismatch.
        if (Cur().Kind == TokenKind::Identifier && IsSym(At(i_ + 1), ";") && !Is("END") && !Is("LOOP") &&
            !Is("IF") && !Is("NULL") && !Is("COMMIT") && !Is("ROLLBACK") && !Is("RETURN") && !Is("RAISE"))
            Next();
    }

    // ---- blocks

    bool AtBlockEnd() const {
        // The words that end a statement list, whichever construct it belongs to. They are not
        // consumed: the caller checks that the word fits, so an ELSE inside a loop body ends the
        // list and then fails where END is expected.
        return Is("END") || Is("EXCEPTION") || Is("ELSIF") || Is("ELSE") || Is("WHEN") ||
               Cur().Kind == TokenKind::End;
    }

    // Parses from DECLARE or BEGIN through END and an optional label, for the outermost block and
    // nested ones alike. The ";" is left to the caller because it is optional after the outermost
    // block and required after a nested one. The scope stays open until END, so the exception
    // handlers see the block's declarations too.
    std::unique_ptr<Block> ParseBlockBody() {
        auto b = std::make_unique<Block>();
        scopes_.emplace_back();
        if (Accept("DECLARE")) ParseDeclarations(*b);
        Expect("BEGIN");
        b->Body = ParseStatements();
        // PL/SQL requires at least one statement in a body; "NULL;" satisfies this because it
        // yields a statement of its own.
        if (b->Body.empty()) Fail("a statement");
        if (Accept("EXCEPTION")) {
            if (!Is("WHEN")) Fail("WHEN");
            while (Accept("WHEN")) {
                Handler h;
                // "WHEN a OR b THEN" makes one handler with two names.
                do {
                    h.Names.push_back(ParseExceptionName(/*allowOthers=*/true));
                } while (Accept("OR"));
                Expect("THEN");
                h.Body = ParseStatements();
                if (h.Body.empty()) Fail("a statement");
                b->Handlers.push_back(std::move(h));
            }
        }
        Expect("END");
        SkipLabel();  // END label;
        scopes_.pop_back();
        return b;
    }

    // Resolves a name in a fixed order: OTHERS, then an exception declared in the open scopes,
    // then the predefined ones. A declared exception therefore hides a predefined one of the same
    // name.
    ExcName ParseExceptionName(bool allowOthers) {
        size_t at = i_;
        String n = Ident("an exception name");
        while (Accept(".")) n += "." + Ident();
        if (n == "OTHERS") {
            // RAISE passes false here, since OTHERS is a catch-all for handlers and not an
            // exception that can be raised.
            if (!allowOthers) FailAt(at, "an exception name");
            return {ExcName::Others, 0};
        }
        if (const Name* d = Lookup(n); d && d->Kind == Name::Exception) return {ExcName::User, d->Index};
        // "STANDARD.NO_DATA_FOUND" loses its first 9 characters, the package name and its dot,
        // leaving NO_DATA_FOUND to look up. A code of 0 from the lookup means the name is unknown.
        String base = n.rfind("STANDARD.", 0) == 0 ? n.substr(9) : n;
        if (int code = PredefinedCode(base)) return {ExcName::Code, code};
        FailPls(at, "PLS-00201: identifier '" + n + "' must be declared");
    }

    // Reads declarations up to BEGIN, which is left for the caller. The kinds with a leading
    // keyword are tried first, then those recognised by what follows the name, and a plain
    // variable is what remains.
    void ParseDeclarations(Block& b) {
        while (!Is("BEGIN")) {
            size_t at = i_;
            if (Cur().Kind == TokenKind::End) Fail("BEGIN");
            if (Accept("PRAGMA")) {
                Expect("EXCEPTION_INIT");
                Expect("(");
                size_t nameAt = i_;
                String name = Ident();
                // The exception must already be declared at this point, as its entry in
                // p_.Exceptions is what gets the code.
                const Name* d = Lookup(name);
                if (!d || d->Kind != Name::Exception)
                    FailPls(nameAt,
                            "PLS-00109: unknown exception name '" + name + "' in PRAGMA EXCEPTION_INIT");
                Expect(",");
                // The minus sign is a token of its own, so it is read before the number and
                // applied when the code is stored.
                bool neg = Accept("-");
                if (Cur().Kind != TokenKind::Number) Fail("a number");
                int code = std::atoi(Cur().Text.c_str());
                Next();
                Expect(")");
                Expect(";");
                // Codes are kept without the minus sign: -2292 is stored as 2292. A positive 100
                // is the ANSI code for "no data found", which Oracle raises as ORA-01403, so it is
                // stored as 1403.
                p_.Exceptions[static_cast<size_t>(d->Index)].Code = neg ? code : (code == 100 ? 1403 : code);
                continue;
            }
            if (Is("CURSOR")) {
                Next();
                CursorDecl c;
                c.Name = Ident();
                // the parameters are variables of the cursor's query alone
                scopes_.emplace_back();
                if (Accept("(")) {
                    do {
                        const size_t paramAt = i_;
                        VarDecl v;
                        v.Name = Ident("a parameter name");
                        // IN may be written or left out; it is the one mode accepted.
                        Accept("IN");
                        v.Type = ParseType(/*parameter=*/true);
                        Fragment def;
                        if (Accept(":=") || Accept("DEFAULT")) {
                            // The default is parsed before the parameter is declared, so a
                            // parameter's name inside its own default refers to something further
                            // out, or to nothing.
                            def = ParseExpression({",", ")"});
                            if (def.Empty()) Fail("an expression");
                        }
                        // A parameter takes an ordinary variable slot, so the query refers to it
                        // like any variable. It gets no entry in the block's Inits: its value
                        // comes from the arguments that ParseCursorArgs arranges for OPEN or the
                        // FOR loop.
                        p_.Vars.push_back(v);
                        const int slot = static_cast<int>(p_.Vars.size() - 1);
                        Declare(v.Name, {Name::Var, slot}, paramAt);
                        c.Params.push_back(slot);
                        c.ParamNames.push_back(v.Name);
                        c.Defaults.push_back(std::move(def));
                    } while (Accept(","));
                    Expect(")");
                }
                Expect("IS");
                // Must run while the parameter scope is still open, or the parameters' names in
                // the query would not resolve to their slots.
                c.Query = ParseFragmentUntil({";"}, /*sql=*/true);
                scopes_.pop_back();
                Expect(";");
                // The program receives copies of the query and slots, and the name is saved as
                // well, before c is moved into cursors_ below. The cursor is declared last, after
                // its scope is popped, so its name lands in the block's scope.
                p_.Cursors.push_back({c.Query, c.Params});
                const String name = c.Name;
                cursors_.push_back(std::move(c));
                Declare(name, {Name::Cursor, static_cast<int>(cursors_.size() - 1)}, at);
                continue;
            }
            // Refuses subprograms and types by their keyword; otherwise the word would be read as
            // the name of a variable.
            if (Is("PROCEDURE") || Is("FUNCTION") || Is("TYPE") || Is("SUBTYPE"))
                Fail("a variable declaration");
            String name = Ident("an identifier or BEGIN");
            if (Accept("EXCEPTION")) {
                Expect(";");
                p_.Exceptions.push_back({name, 0});
                Declare(name, {Name::Exception, static_cast<int>(p_.Exceptions.size() - 1)}, at);
                continue;
            }
            // Tested before ParseType, which accepts "%TYPE" after a name but not "%ROWTYPE".
            if (AtRowtype()) {
                // r c%ROWTYPE or r table%ROWTYPE: a record that a FETCH or SELECT ... INTO fills
                Ident();
                while (Accept(".")) Ident();
                Expect("%");
                Expect("ROWTYPE");
                Expect(";");
                // Records and DeclaredRecords are parallel lists and must grow together. True
                // marks a record that ParseTarget accepts after INTO; the record of a FOR loop
                // gets false. The table or cursor named before "%" is not kept, since a field
                // reference needs just the record's slot and the field's name.
                p_.Records.push_back(name);
                p_.DeclaredRecords.push_back(true);
                Declare(name, {Name::Record, static_cast<int>(p_.Records.size() - 1)}, at);
                continue;
            }
            VarDecl v;
            v.Name = name;
            v.Constant = Accept("CONSTANT");
            v.Type = ParseType();
            if (Accept("NOT")) {
                Expect("NULL");
                v.NotNull = true;
            }
            Fragment init;
            if (Accept(":=") || Accept("DEFAULT")) {
                init = ParseFragmentUntil({";"}, /*sql=*/false);
                if (init.Empty()) Fail("an expression");
            } else if (v.Constant || v.NotNull) {
                // Both kinds need a starting value: a constant cannot be assigned later, and a NOT
                // NULL variable would otherwise begin as null.
                FailPls(at, "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
            }
            Expect(";");
            p_.Vars.push_back(v);
            int slot = static_cast<int>(p_.Vars.size() - 1);
            // Every plain variable gets an entry, in declaration order, with an empty fragment
            // when no value is given. For "a NUMBER; b NUMBER := a + 1;" the list holds a with
            // nothing, then b with "a + 1". The order matters because a later value may use an
            // earlier variable.
            b.Inits.emplace_back(slot, std::move(init));
            // Declared after its initial value is parsed, so in "x NUMBER := x;" the second x is
            // the one of an enclosing block.
            Declare(name, {Name::Var, slot}, at);
        }
    }

    // At "name[.name]%ROWTYPE".
    bool AtRowtype() const {
        // Pure look-ahead that consumes nothing. For "hr.emp%ROWTYPE" k starts at hr, moves two
        // tokens to emp, and then finds "%" and ROWTYPE in the next two.
        size_t k = i_;
        if (At(k).Kind != TokenKind::Identifier && At(k).Kind != TokenKind::QuotedIdentifier) return false;
        while (IsSym(At(k + 1), ".")) k += 2;
        return IsSym(At(k + 1), "%") && IsWord(At(k + 2), "ROWTYPE");
    }

    // Returns 0 when there are no parentheses. The unit is read and dropped, so "(30 CHAR)" and
    // "(30 BYTE)" both give 30.
    int OptionalLength() {
        if (!Accept("(")) return 0;
        if (Cur().Kind != TokenKind::Number) Fail("a number");
        int n = std::atoi(Cur().Text.c_str());
        Next();
        if (Accept("CHAR") || Accept("BYTE")) {
        }
        Expect(")");
        return n;
    }

    // A variable's type; a parameter's (parameter) takes no length, precision or scale.
    VarType ParseType(bool parameter = false) {
        VarType t;
        size_t at = i_;
        String n = Ident("a type name");
        if (parameter && Is("(")) Fail(":= . ) , DEFAULT");
        if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "CHAR" || n == "NCHAR" ||
            n == "STRING") {
            t.Kind = VKind::Text;
            t.Length = OptionalLength();
            // The variable-length types need a length unless they type a parameter. CHAR and NCHAR
            // may go without one and keep 0.
            if ((n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "STRING") && t.Length == 0 &&
                !parameter)
                FailAt(i_, "(");
        } else if (n == "CLOB" || n == "LONG") {
            t.Kind = VKind::Text;
        } else if (n == "NUMBER" || n == "NUMERIC" || n == "DECIMAL" || n == "FLOAT" || n == "REAL" ||
                   n == "BINARY_DOUBLE" || n == "BINARY_FLOAT") {
            t.Kind = VKind::Number;
            if (Accept("(")) {
                if (Cur().Kind != TokenKind::Number && !Is("*")) Fail("a number");
                // "*" stands for the largest precision Oracle has, so NUMBER(*,2) becomes
                // precision 38 with scale 2.
                t.Precision = Is("*") ? 38 : std::atoi(Cur().Text.c_str());
                Next();
                if (Accept(",")) {
                    bool neg = Accept("-");
                    if (Cur().Kind != TokenKind::Number) Fail("a number");
                    // A negative scale rounds to the left of the decimal point: NUMBER(10,-2)
                    // gives scale -2, that is, whole hundreds.
                    t.Scale = std::atoi(Cur().Text.c_str()) * (neg ? -1 : 1);
                    t.HasScale = true;
                    Next();
                } else {
                    // A precision with no scale means scale 0 in Oracle, so NUMBER(5) holds whole
                    // numbers and counts as having a scale. FLOAT(n) limits the digits without
                    // fixing where the point is, so it does not.
                    t.HasScale = n != "FLOAT";
                }
                Expect(")");
            }
        } else if (n == "INTEGER" || n == "INT" || n == "SMALLINT" || n == "PLS_INTEGER" ||
                   n == "BINARY_INTEGER" || n == "NATURAL" || n == "POSITIVE") {
            t.Kind = VKind::Integer;
        } else if (n == "DATE" || n == "TIMESTAMP") {
            t.Kind = VKind::Date;
            // The digits of fractional seconds, as in TIMESTAMP(6), are read past and not kept.
            if (n == "TIMESTAMP") OptionalLength();
        } else if (n == "BOOLEAN") {
            t.Kind = VKind::Boolean;
        } else {
            // table.column%TYPE or variable%TYPE: the value is kept as it comes
            while (Accept(".")) Ident();
            // The name before "%TYPE" is not looked up. Without "%TYPE" the name is an unknown
            // type, and the error quotes its first part.
            if (Accept("%")) {
                if (!Accept("TYPE")) Fail("TYPE");
                t.Kind = VKind::Any;
                return t;
            }
            FailPls(at, "PLS-00201: identifier '" + n + "' must be declared");
        }
        return t;
    }

    // ---- statements

    StmtList ParseStatements() {
        StmtList out;
        while (!AtBlockEnd() && !Is("END")) {
            // The opening marks of a label may arrive as one "<<" token or as two "<" tokens, and
            // the closing ones likewise, so both forms are read. A label yields no statement: a
            // body holding nothing else still counts as empty.
            if (Is("<<") || (Is("<") && IsSym(At(i_ + 1), "<"))) {  // label
                Next();
                if (Is("<")) Next();
                Ident();
                if (Is(">")) {
                    Next();
                    Expect(">");
                } else {
                    Expect(">>");
                }
                continue;
            }
            out.push_back(ParseStatement());
        }
        return out;
    }

    // Parses one statement together with its closing ";". The first word selects the form; what no
    // keyword claims is an assignment or a procedure call. Nested bodies come back here through
    // ParseStatements, so this is the one place where nesting has to be counted.
    std::unique_ptr<Stmt> ParseStatement() {
        // Counts the level up on entry and down again on every return or exception, so the
        // branches below need no cleanup of their own.
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth{depth_};
        // Each level of nesting uses C++ stack, so the depth is bounded: 200 levels are accepted
        // and the 201st is refused. Parentheses in expressions do not count, as ParseFragmentUntil
        // handles them without recursion.
        if (depth_ > kMaxNesting) FailPls(i_, "PLS-00123: program too large (nesting too deep)");
        auto s = std::make_unique<Stmt>();
        // Index of the statement's first token, kept because later checks report errors there
        // after i_ has moved on.
        s->Tok = static_cast<int>(i_);
        const Token& t = Cur();
        if (t.Kind == TokenKind::Bind) {
            s->Kind = SKind::Assign;
            // A client bind has no slot; it is identified by its name, hence the -1.
            s->Into = {true, -1, t.Text, static_cast<int>(i_)};
            Next();
            Expect(":=");
            s->Expr = ParseExpression({";"});
            Expect(";");
            return s;
        }
        if (t.Kind != TokenKind::Identifier && t.Kind != TokenKind::QuotedIdentifier) Fail("a statement");
        // Refers to the first token itself, so it still holds the keyword after Next().
        const String& w = t.Text;
        // A quoted name skips the keyword tests and can only begin an assignment or a call.
        if (t.Kind == TokenKind::Identifier) {
            if (w == "NULL") {
                Next();
                Expect(";");
                s->Kind = SKind::Null;
                return s;
            }
            if (w == "BEGIN" || w == "DECLARE") {
                s->Kind = SKind::Block;
                // Nothing is consumed beforehand, because ParseBlockBody reads DECLARE or BEGIN
                // itself.
                s->Inner = ParseBlockBody();
                Expect(";");
                return s;
            }
            if (w == "IF") return ParseIf(std::move(s));
            if (w == "FOR") return ParseFor(std::move(s));
            if (w == "LOOP") {
                Next();
                s->Kind = SKind::Loop;
                s->Body = ParseLoopBody();
                return s;
            }
            if (w == "WHILE") {
                Next();
                s->Kind = SKind::While;
                s->Expr = ParseExpression({"LOOP"});
                Expect("LOOP");
                s->Body = ParseLoopBody();
                return s;
            }
            if (w == "EXIT" || w == "CONTINUE") {
                Next();
                s->Kind = w == "EXIT" ? SKind::Exit : SKind::Continue;
                // A name is a label here if ";" or WHEN comes right after it, as in "EXIT outer
                // WHEN n > 3;". In "EXIT WHEN n > 3;" the WHEN itself must not be taken for one.
                if (Cur().Kind == TokenKind::Identifier && !Is("WHEN") &&
                    (IsSym(At(i_ + 1), ";") || IsWord(At(i_ + 1), "WHEN")))
                    Next();  // label
                if (Accept("WHEN")) s->Expr = ParseExpression({";"});
                Expect(";");
                return s;
            }
            if (w == "RETURN") {
                Next();
                // An anonymous block has no result, so RETURN takes no value.
                Expect(";");
                s->Kind = SKind::Return;
                return s;
            }
            if (w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT") return ParseTransaction(std::move(s));
            if (w == "RAISE") {
                Next();
                s->Kind = SKind::Raise;
                // RAISE without a name passes on the exception being handled; with a name it must
                // be one that can be resolved now.
                if (Accept(";")) {
                    s->Reraise = true;
                    return s;
                }
                s->Exc = ParseExceptionName(false);
                Expect(";");
                return s;
            }
            if (w == "INSERT" || w == "UPDATE" || w == "DELETE") return ParseDml(std::move(s));
            if (w == "MERGE" || w == "LOCK") {
                s->Kind = SKind::Sql;
                // The whole statement is one fragment, with no clause cut out as there is for
                // INSERT, UPDATE and DELETE.
                s->Expr = ParseFragmentUntil({";"}, true);
                Expect(";");
                return s;
            }
            if (w == "OPEN" || w == "FETCH" || w == "CLOSE") return ParseCursorStatement(std::move(s));
            if (w == "SELECT" || w == "WITH") return ParseSelectInto(std::move(s));
            if (w == "RAISE_APPLICATION_ERROR") {
                Next();
                s->Kind = SKind::RaiseApplicationError;
                s->Args = ParseArgs();
                // The call takes an error number, a message and an optional third argument. The
                // error points at the statement's first token, since the arguments have been read
                // by now.
                if (s->Args.size() < 2 || s->Args.size() > 3)
                    FailPls(
                        static_cast<size_t>(s->Tok),
                        "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
                Expect(";");
                return s;
            }
            // Without this test these words would fall through and be read as procedure names,
            // giving a misleading error.
            if (w == "CASE" || w == "GOTO" || w == "EXECUTE" || w == "FORALL" || w == "PIPE")
                Fail("a supported statement");
            // Words that cannot begin a statement. A stray "THEN;" would otherwise pass as a call
            // of a procedure named THEN.
            static const char* const reserved[] = {"THEN",    "LOOP",     "IN",     "IS",     "AND",    "OR",
                                                   "NOT",     "FROM",     "WHERE",  "INTO",   "VALUES", "SET",
                                                   "AS",      "BY",       "OF",     "ON",     "WITH",   "TO",
                                                   "DEFAULT", "CONSTANT", "PRAGMA", "CURSOR", "TYPE"};
            for (const char* r : reserved)
                if (w == r) Fail("a statement");
        }
        // assignment or procedure call
        size_t at = i_;
        String first = Ident();
        // A declared name followed by ":=" is an assignment. A record followed by "." also enters
        // this branch, so that "r.id := 1" is refused as a target instead of being read as a call
        // of r.id. Anything else is treated as a call.
        if (const Name* d = Lookup(first); d && (Is(":=") || (d->Kind == Name::Record && Is(".")))) {
            if (d->Kind != Name::Var)
                FailPls(at, "PLS-00363: expression '" + first + "' cannot be used as an assignment target");
            // Covers the counter of a numeric FOR loop as well, which ParseFor marks as constant.
            if (p_.Vars[static_cast<size_t>(d->Index)].Constant)
                FailPls(at, "PLS-00363: expression '" + first + "' cannot be used as an assignment target");
            Expect(":=");
            s->Kind = SKind::Assign;
            s->Into = {false, d->Index, first, static_cast<int>(at)};
            s->Expr = ParseExpression({";"});
            if (s->Expr.Empty()) Fail("an expression");
            Expect(";");
            return s;
        }
        String name = first;
        while (Accept(".")) name += "." + Ident();
        // A declared simple name was dealt with above, so a ":=" here follows an undeclared or
        // qualified name.
        if (Is(":=")) FailPls(at, "PLS-00201: identifier '" + name + "' must be declared");
        s->Kind = SKind::Call;
        // The parts are joined with dots, so "DBMS_OUTPUT.PUT_LINE('x');" gives the name
        // DBMS_OUTPUT.PUT_LINE and one argument. Whether such a procedure exists is not checked
        // while parsing.
        s->Name = name;
        if (Is("(")) s->Args = ParseArgs();
        Expect(";");
        return s;
    }

    // Shared by LOOP, WHILE and FOR. The caller has consumed the opening LOOP; this reads the body
    // and everything through "END LOOP label;".
    StmtList ParseLoopBody() {
        StmtList body = ParseStatements();
        if (body.empty()) Fail("a statement");
        Expect("END");
        Expect("LOOP");
        SkipLabel();
        Expect(";");
        return body;
    }

    // Branches holds the IF and its ELSIF parts in source order. Else stays empty when there is no
    // ELSE, and an ELSE without statements is an error, so an empty Else can mean nothing but its
    // absence.
    std::unique_ptr<Stmt> ParseIf(std::unique_ptr<Stmt> s) {
        s->Kind = SKind::If;
        Expect("IF");
        for (;;) {
            Fragment cond = ParseExpression({"THEN"});
            if (cond.Empty()) Fail("an expression");
            Expect("THEN");
            StmtList body = ParseStatements();
            if (body.empty()) Fail("a statement");
            s->Branches.emplace_back(std::move(cond), std::move(body));
            // An ELSIF has the same shape as the IF, a condition, THEN and a body, so the loop
            // simply starts over.
            if (Accept("ELSIF")) continue;
            break;
        }
        if (Accept("ELSE")) {
            s->Else = ParseStatements();
            if (s->Else.empty()) Fail("a statement");
        }
        Expect("END");
        Expect("IF");
        Expect(";");
        return s;
    }

    // Handles three forms: a query in parentheses, a declared cursor, and a numeric range. The
    // first two become CursorFor with a record as loop variable, the last NumericFor with an
    // integer.
    std::unique_ptr<Stmt> ParseFor(std::unique_ptr<Stmt> s) {
        Expect("FOR");
        size_t at = i_;
        String name = Ident();
        Expect("IN");
        // The loop variable gets its own scope, closed after END LOOP. It is declared once the
        // range or query has been parsed, so in "FOR i IN i..10" the lower bound is an outer i.
        scopes_.emplace_back();
        // A range may start with "(" too, as in "(a + 1)..10", so the word after the parenthesis
        // decides.
        if (Is("(") && (IsWord(At(i_ + 1), "SELECT") || IsWord(At(i_ + 1), "WITH"))) {
            s->Kind = SKind::CursorFor;
            Next();
            s->Expr = ParseFragmentUntil({")"}, true);
            Expect(")");
        } else if (Cur().Kind == TokenKind::Identifier && !IsSym(At(i_ + 1), "..") && Lookup(Cur().Text) &&
                   Lookup(Cur().Text)->Kind == Name::Cursor) {
            s->Kind = SKind::CursorFor;
            s->Cursor = Lookup(Cur().Text)->Index;
            const CursorDecl& c = cursors_[static_cast<size_t>(s->Cursor)];
            // Copying the cursor's query here gives both cursor forms their query in the same
            // place.
            s->Expr = c.Query;
            Next();
            s->Args = ParseCursorArgs(c, static_cast<size_t>(s->Tok));
        } else {
            s->Kind = SKind::NumericFor;
            s->Reverse = Accept("REVERSE");
            // In "FOR i IN REVERSE 1..n + 1 LOOP" this reads "1" as Low, stopping at "..", and
            // then "n + 1" as High, stopping at LOOP.
            s->Low = ParseExpression({".."});
            if (s->Low.Empty()) Fail("an expression");
            Expect("..");
            s->High = ParseExpression({"LOOP"});
            if (s->High.Empty()) Fail("an expression");
        }
        if (s->Kind == SKind::CursorFor) {
            p_.Records.push_back(name);
            // False keeps the loop's record from being used as an INTO target; the loop itself
            // fills it.
            p_.DeclaredRecords.push_back(false);
            s->Slot = static_cast<int>(p_.Records.size() - 1);
            Declare(name, {Name::Record, s->Slot}, at);
        } else {
            VarDecl v;
            v.Name = name;
            v.Type.Kind = VKind::Integer;
            // Makes ParseStatement and ParseTarget refuse to write to the counter. Each loop gets
            // a fresh slot, even if an earlier loop used the same name.
            v.Constant = true;
            p_.Vars.push_back(v);
            s->Slot = static_cast<int>(p_.Vars.size() - 1);
            Declare(name, {Name::Var, s->Slot}, at);
        }
        Expect("LOOP");
        s->Body = ParseLoopBody();
        scopes_.pop_back();
        return s;
    }

    std::unique_ptr<Stmt> ParseTransaction(std::unique_ptr<Stmt> s) {
        String w = Cur().Text;
        Next();
        if (w == "SAVEPOINT") {
            s->Kind = SKind::Savepoint;
            s->Name = Ident();
        } else if (w == "COMMIT") {
            s->Kind = SKind::Commit;
            Accept("WORK");
        } else {
            s->Kind = SKind::Rollback;
            Accept("WORK");
            // "ROLLBACK TO sp" and "ROLLBACK WORK TO SAVEPOINT sp" give the same statement; the
            // kind changes from Rollback to RollbackTo once TO is seen.
            if (Accept("TO")) {
                Accept("SAVEPOINT");
                s->Kind = SKind::RollbackTo;
                s->Name = Ident();
            }
        }
        Expect(";");
        return s;
    }

    // INSERT, UPDATE or DELETE; a RETURNING ... INTO clause is cut out of the text that is sent: the
    // runner binds its targets as the statement's INTO binds.
    std::unique_ptr<Stmt> ParseDml(std::unique_ptr<Stmt> s) {
        s->Kind = SKind::Sql;
        // For "DELETE FROM t WHERE id = x RETURNING name INTO n;" Expr becomes "DELETE FROM t
        // WHERE id = x", Low becomes "RETURNING name", and n goes to IntoList.
        s->Expr = ParseFragmentUntil({";", "RETURNING", "RETURN"}, true);
        if (Is("RETURNING") || Is("RETURN")) {
            s->Low = ParseFragmentUntil({";", "INTO"}, true);
            // The returned names are columns of the statement's table, which is named in the first
            // part, so the tables collected there are used for this part too.
            s->Low.Tables = s->Expr.Tables;
            if (Accept("INTO")) {
                do {
                    s->IntoList.push_back(ParseTarget());
                } while (Accept(","));
            }
        }
        Expect(";");
        return s;
    }

    // OPEN c; FETCH c INTO targets; CLOSE c; of a cursor the block declares.
    std::unique_ptr<Stmt> ParseCursorStatement(std::unique_ptr<Stmt> s) {
        const String verb = Cur().Text;
        Next();
        const size_t at = i_;
        const String name = Ident("a cursor");
        const Name* d = Lookup(name);
        if (!d || d->Kind != Name::Cursor)
            FailPls(at, "PLS-00201: identifier '" + name + "' must be declared");
        // Index of the cursor, valid in both cursors_ and p_.Cursors.
        s->Slot = d->Index;
        if (verb == "OPEN") {
            s->Kind = SKind::Open;
            s->Args = ParseCursorArgs(cursors_[static_cast<size_t>(s->Slot)], static_cast<size_t>(s->Tok));
        } else if (verb == "CLOSE") {
            s->Kind = SKind::Close;
        } else {
            s->Kind = SKind::Fetch;
            if (Is("BULK")) Fail("INTO");
            Expect("INTO");
            ParseIntoList(*s);
        }
        Expect(";");
        return s;
    }

    // The values of a cursor's parameters at OPEN c(...) or FOR r IN c(...): one argument a
    // parameter, in the parameters' order (positional or named, p => x), the default of one not
    // given; PLS-00306 when one without a default is missing or an argument has no parameter.
    std::vector<Arg> ParseCursorArgs(const CursorDecl& c, size_t tok) {
        // For a cursor c(a, b DEFAULT 5), "c(1)" gives 1 and 5, and "c(b => 7, a => 1)" gives 1
        // and 7. Without parentheses the result consists of defaults alone.
        std::vector<Arg> given;
        if (Is("(")) given = ParseArgs();
        std::vector<Arg> out(c.Params.size());
        std::vector<bool> set(c.Params.size(), false);
        const auto wrong = [&]() {
            FailPls(tok, "PLS-00306: wrong number or types of arguments in call to '" + c.Name + "'");
        };
        size_t positional = 0;
        for (Arg& a : given) {
            // A positional argument takes the next position. For a named one the search yields the
            // parameter's index, or the parameter count if no name matches, and the range check
            // below rejects that.
            size_t k = positional;
            if (a.Name.empty())
                ++positional;
            else
                k = static_cast<size_t>(std::find(c.ParamNames.begin(), c.ParamNames.end(), a.Name) -
                                        c.ParamNames.begin());
            // The second test catches a parameter given twice, as in "c(1, a => 2)" where a is the
            // first parameter.
            if (k >= out.size() || set[k]) wrong();
            // The result is ordered by position and carries input values, so neither the name nor
            // the possible OUT target is wanted any more.
            a.Name.clear();
            a.AsTarget.reset();
            out[k] = std::move(a);
            set[k] = true;
        }
        for (size_t k = 0; k < out.size(); ++k)
            if (!set[k]) {
                if (c.Defaults[k].Empty()) wrong();
                // Copied and not moved, because the same cursor may be opened in several places.
                out[k].Expr = c.Defaults[k];
            }
        return out;
    }

    // INTO targets of a FETCH or SELECT: variables and binds, or one record.
    void ParseIntoList(Stmt& s) {
        do {
            s.IntoList.push_back(ParseTarget(/*record=*/true));
        } while (Accept(","));
        // A record takes the whole row, so it must be the sole target.
        if (s.IntoList.size() > 1)
            for (const Target& t : s.IntoList)
                if (t.IsRecord)
                    FailPls(static_cast<size_t>(t.Tok),
                            "PLS-00494: coercion into multiple record targets not supported");
    }

    std::unique_ptr<Stmt> ParseSelectInto(std::unique_ptr<Stmt> s) {
        // SELECT list INTO targets FROM ...: the INTO clause is cut out of the text that is sent.
        size_t start = i_;
        // Looks ahead for the INTO that belongs to this SELECT before anything is consumed. The
        // depth count skips an INTO inside parentheses, and a ";" outside them ends the search.
        int depth = 0;
        // 0 can mean "not found" because the search starts at the SELECT or WITH word, so an INTO
        // lies at a later index.
        size_t into = 0;
        for (size_t k = i_; t_[k].Kind != TokenKind::End; ++k) {
            if (IsSym(t_[k], "("))
                ++depth;
            else if (IsSym(t_[k], ")"))
                --depth;
            else if (IsSym(t_[k], ";") && depth == 0)
                break;
            else if (depth == 0 && IsWord(t_[k], "INTO")) {
                into = k;
                break;
            }
        }
        if (into == 0) {
            // a SELECT without INTO is not a PL/SQL statement
            s->Kind = SKind::Sql;
            s->Expr = ParseFragmentUntil({";"}, true);
            FailPls(start, "PLS-00428: an INTO clause is expected in this SELECT statement");
        }
        s->Kind = SKind::SelectInto;
        // "SELECT a INTO x FROM t WHERE id = y;" splits into the head "SELECT a", the target x,
        // and the tail "FROM t WHERE id = y".
        Fragment head = ParseFragmentUntil({"INTO"}, true);
        Expect("INTO");
        ParseIntoList(*s);
        if (!Is("FROM")) Fail("FROM");
        Fragment tail = ParseFragmentUntil({";"}, true);
        Expect(";");
        // the select list names the columns of the tables after FROM
        if (!head.Refs.empty() || !tail.Refs.empty())
            head.Tables = tail.Tables = CollectTables(tail.First, tail.Last);
        // Keep both parts as one fragment with a hole: the runner renders head and tail.
        s->Expr = std::move(head);
        s->Low = std::move(tail);
        return s;
    }

    // A variable or bind a value is written to; with record, also a declared record (c%ROWTYPE).
    Target ParseTarget(bool record = false) {
        size_t at = i_;
        if (Cur().Kind == TokenKind::Bind) {
            Target t{true, -1, Cur().Text, static_cast<int>(at)};
            Next();
            return t;
        }
        String n = Ident("a variable");
        const Name* d = Lookup(n);
        if (record && d && d->Kind == Name::Record && p_.DeclaredRecords[static_cast<size_t>(d->Index)])
            return {false, d->Index, n, static_cast<int>(at), true};
        if (!d || d->Kind != Name::Var) FailPls(at, "PLS-00201: identifier '" + n + "' must be declared");
        if (p_.Vars[static_cast<size_t>(d->Index)].Constant)
            FailPls(at, "PLS-00403: expression '" + n +
                            "' cannot be used as an INTO-target of a SELECT/FETCH statement");
        return {false, d->Index, n, static_cast<int>(at)};
    }

    // Reads a parenthesised argument list, of which "()" is the empty form. The caller must be on
    // the "(".
    std::vector<Arg> ParseArgs() {
        std::vector<Arg> args;
        Expect("(");
        if (Accept(")")) return args;
        for (;;) {
            Arg a;
            // Two tokens are needed to see "name =>"; a lone name is the start of the value.
            if (Cur().Kind == TokenKind::Identifier && IsSym(At(i_ + 1), "=>")) {
                a.Name = Cur().Text;
                Next();
                Next();
            }
            a.Expr = ParseExpression({",", ")"});
            if (a.Expr.Empty()) Fail("an expression");
            // a lone variable or bind can receive an OUT value
            if (a.Expr.First == a.Expr.Last &&
                t_[static_cast<size_t>(a.Expr.First)].Kind == TokenKind::Bind) {
                // First equal to Last means that the bind is the entire argument.
                a.AsTarget = Target{true, -1, t_[static_cast<size_t>(a.Expr.First)].Text, a.Expr.First};
            } else if (a.Expr.Refs.size() == 1 && a.Expr.Refs[0].Kind == RefKind::Variable &&
                       a.Expr.Refs[0].First == a.Expr.First && a.Expr.Refs[0].Last == a.Expr.Last) {
                // The single variable reference must span the whole expression, so "p(x)" can
                // receive a value while "p(x + 1)" and "p((x))" cannot.
                a.AsTarget = Target{false, a.Expr.Refs[0].Slot,
                                    p_.Vars[static_cast<size_t>(a.Expr.Refs[0].Slot)].Name, a.Expr.First};
            }
            args.push_back(std::move(a));
            if (Accept(",")) continue;
            Expect(")");
            return args;
        }
    }

    // ---- fragments

    Fragment ParseExpression(std::initializer_list<std::string_view> stops) {
        return ParseFragmentUntil(stops, false);
    }

    // Reads tokens up to (not including) one of the stop words at parenthesis depth 0 (CASE ... END
    // counts as a parenthesis), collecting the references to the block's names.
    Fragment ParseFragmentUntil(std::initializer_list<std::string_view> stops, bool sql) {
        Fragment f;
        // First and Last are token indexes, both inclusive. If the fragment stops at once, Last
        // ends up one below First, which is how an empty fragment looks.
        f.First = static_cast<int>(i_);
        // Stops count at depth 0 only. In "IF CASE WHEN a THEN 1 ELSE 2 END = 1 THEN" the CASE
        // raises the depth to 1, so the first THEN is passed over; END lowers it again and the
        // second THEN ends the condition.
        int depth = 0;
        for (;;) {
            const Token& t = Cur();
            // The end token stops the loop at any depth, so an unclosed parenthesis cannot make it
            // run on. The caller's next Expect reports the problem.
            if (t.Kind == TokenKind::End) break;
            if (depth == 0) {
                bool stop = false;
                for (auto s : stops)
                    if (t.Is(s)) stop = true;
                if (stop) break;
                if (IsSym(t, ";")) break;
            }
            if (IsSym(t, "("))
                ++depth;
            else if (IsSym(t, ")")) {
                // A ")" with no matching "(" belongs to the caller, for example to the argument
                // list in which this expression stands.
                if (depth == 0) break;
                --depth;
            } else if (IsWord(t, "CASE"))
                ++depth;
            else if (IsWord(t, "END") && depth > 0)
                --depth;
            else if (depth == 0 && (IsWord(t, "END") || IsWord(t, "LOOP") || IsWord(t, "BEGIN")) && !sql)
                break;
            // CollectRef may move to the last token of a longer reference, and Next() then steps
            // past it.
            CollectRef(f, sql);
            Next();
        }
        f.Last = static_cast<int>(i_) - 1;
        // Comes before the test below, so that column names wrongly matched to variables are gone
        // when it asks whether any variable is left.
        if (sql) DropInsertColumnList(f);
        // The tables are needed where a variable's name might also be a column's, so the scan is
        // skipped if the fragment refers to no variable.
        if (sql && std::any_of(f.Refs.begin(), f.Refs.end(),
                               [](const Ref& r) { return r.Kind == RefKind::Variable; }))
            f.Tables = CollectTables(f.First, f.Last);
        return f;
    }

    // INSERT INTO t (a, b) ...: the names of the column list are columns, whatever is declared.
    void DropInsertColumnList(Fragment& f) const {
        // Works on a finished fragment and changes nothing unless it starts with INSERT INTO.
        if (f.Empty() || !IsWord(t_[static_cast<size_t>(f.First)], "INSERT")) return;
        int k = f.First + 1;
        if (k > f.Last || !IsWord(t_[static_cast<size_t>(k)], "INTO")) return;
        ++k;
        // Stopping at VALUES or SELECT keeps the parenthesis of "INSERT INTO t VALUES (x)" from
        // being taken for a column list.
        while (k <= f.Last && !IsSym(t_[static_cast<size_t>(k)], "(") &&
               !IsWord(t_[static_cast<size_t>(k)], "VALUES") && !IsWord(t_[static_cast<size_t>(k)], "SELECT"))
            ++k;  // the table name and its alias
        if (k > f.Last || !IsSym(t_[static_cast<size_t>(k)], "(")) return;
        int open = k;
        while (k <= f.Last && !IsSym(t_[static_cast<size_t>(k)], ")")) ++k;
        int close = k;
        // With a variable id, "INSERT INTO t (id, name) VALUES (id, n)" loses the reference for
        // the first id and keeps the second, which lies outside the list.
        f.Refs.erase(std::remove_if(f.Refs.begin(), f.Refs.end(),
                                    [&](const Ref& r) {
                                        return r.Kind == RefKind::Variable && r.First > open &&
                                               r.Last < close;
                                    }),
                     f.Refs.end());
    }

    // Names of the tables and views a statement reads or writes: the names after FROM (and the
    // commas of its list), JOIN, UPDATE, MERGE INTO, DELETE and USING. Subqueries count too. The
    // target of INSERT is left out: its VALUES see the variables.
    std::vector<String> CollectTables(int first, int last) const {
        std::vector<String> out;
        // A stack with the latest clause word for each open parenthesis. In "FROM a x, (SELECT c,
        // d FROM b), e" the comma in the subquery belongs to its SELECT, while the one after ")"
        // belongs to the outer FROM again, so the result is a, b, e.
        std::vector<String> clause(1);
        // True when the next token should be a table's name. It is cleared after one name, which
        // is why the alias x in "FROM a x" is not collected.
        bool expect = false;
        for (int k = first; k <= last; ++k) {
            const Token& t = t_[static_cast<size_t>(k)];
            if (IsSym(t, "(")) {
                clause.emplace_back();
                expect = false;
                continue;
            }
            if (IsSym(t, ")")) {
                // The bottom entry is kept even if the range holds an unmatched ")", so
                // clause.back() stays valid.
                if (clause.size() > 1) clause.pop_back();
                continue;
            }
            if (IsSym(t, ",")) {
                // A comma introduces another table in a FROM list alone, not in a select list or
                // between SET items.
                expect = clause.back() == "FROM";
                continue;
            }
            if (t.Kind == TokenKind::Identifier) {
                static const char* const tableWords[] = {"FROM", "JOIN", "UPDATE", "INTO", "DELETE", "USING"};
                static const char* const otherWords[] = {
                    "SELECT",  "WHERE", "SET",   "GROUP", "ORDER",     "HAVING",    "VALUES", "ON",
                    "CONNECT", "START", "UNION", "MINUS", "INTERSECT", "RETURNING", "WHEN",   "FOR"};
                bool table = false, other = false;
                for (const char* w : tableWords) table = table || t.Text == w;
                for (const char* w : otherWords) other = other || t.Text == w;
                if (table || other) {
                    clause.back() = t.Text;
                    expect = table;
                    // Leaves out the target of INSERT INTO, while the INTO of a MERGE keeps its
                    // table.
                    if (t.Text == "INTO" && k > first && IsWord(t_[static_cast<size_t>(k - 1)], "INSERT"))
                        expect = false;
                    continue;
                }
            }
            if (!expect) continue;
            expect = false;
            if ((t.Kind != TokenKind::Identifier && t.Kind != TokenKind::QuotedIdentifier) ||
                (k + 1 <= last && IsSym(t_[static_cast<size_t>(k + 1)], "(")))
                continue;  // a subquery or TABLE(...)
            String name;
            // Joins the parts of a qualified name and leaves k on the last one. Quoted parts get
            // their quotes back, so that a name like "Emp" stays distinct from EMP.
            for (;;) {
                const Token& n = t_[static_cast<size_t>(k)];
                name += n.Kind == TokenKind::QuotedIdentifier ? "\"" + n.Text + "\"" : n.Text;
                if (k + 2 <= last && IsSym(t_[static_cast<size_t>(k + 1)], ".") &&
                    (t_[static_cast<size_t>(k + 2)].Kind == TokenKind::Identifier ||
                     t_[static_cast<size_t>(k + 2)].Kind == TokenKind::QuotedIdentifier)) {
                    name += ".";
                    k += 2;
                    continue;
                }
                break;
            }
            // A table named twice is listed once, in the order of first appearance.
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        return out;
    }

    // Looks at the current token: a variable, a loop record's field, a client bind, SQL%...,
    // TRUE/FALSE, SQLCODE/SQLERRM. Leaves i_ on the last token of the reference.
    void CollectRef(Fragment& f, bool sql) {
        const Token& t = Cur();
        int k = static_cast<int>(i_);
        if (t.Kind == TokenKind::Bind) {
            f.Refs.push_back({RefKind::ClientBind, k, k, -1, t.Text});
            return;
        }
        if (t.Kind != TokenKind::Identifier) return;
        // In "t.id" the id is a column even if a variable id exists. The field of a record does
        // not get here, because the record's reference skips over it.
        if (k > 0 && IsSym(t_[static_cast<size_t>(k - 1)], ".")) return;  // qualified name part
        if (t.Text == "SQL" && IsSym(At(i_ + 1), "%") && At(i_ + 2).Kind == TokenKind::Identifier) {
            const String& a = At(i_ + 2).Text;
            RefKind kind;
            if (a == "FOUND")
                kind = RefKind::SqlFound;
            else if (a == "NOTFOUND")
                kind = RefKind::SqlNotFound;
            else if (a == "ROWCOUNT")
                kind = RefKind::SqlRowCount;
            else if (a == "ISOPEN")
                kind = RefKind::SqlIsOpen;
            else
                FailAt(i_ + 2, "FOUND, NOTFOUND, ROWCOUNT or ISOPEN");
            // Covers three tokens, SQL, "%" and the attribute. Moving i_ by two puts it on the
            // last of them, as the caller expects.
            f.Refs.push_back({kind, k, k + 2, -1, {}});
            i_ += 2;
            return;
        }
        // In "f(p => x)" the p names a parameter of f, even if a variable p is declared.
        if (IsSym(At(i_ + 1), "=>")) return;  // named argument inside a function call
        const Name* d = Lookup(t.Text);
        if (d && d->Kind == Name::Cursor && IsSym(At(i_ + 1), "%") &&
            At(i_ + 2).Kind == TokenKind::Identifier) {
            const String& a = At(i_ + 2).Text;
            RefKind kind;
            if (a == "FOUND")
                kind = RefKind::CursorFound;
            else if (a == "NOTFOUND")
                kind = RefKind::CursorNotFound;
            else if (a == "ROWCOUNT")
                kind = RefKind::CursorRowCount;
            else if (a == "ISOPEN")
                kind = RefKind::CursorIsOpen;
            else
                FailAt(i_ + 2, "FOUND, NOTFOUND, ROWCOUNT or ISOPEN");
            // As for SQL%..., but with the cursor's index, since each declared cursor has its own
            // state.
            f.Refs.push_back({kind, k, k + 2, d->Index, {}});
            i_ += 2;
            return;
        }
        if (d && d->Kind == Name::Var) {
            if (IsSym(At(i_ + 1), "(") || IsSym(At(i_ + 1), ".")) return;  // a function or a table alias
            f.Refs.push_back({RefKind::Variable, k, k, d->Index, {}});
            return;
        }
        if (d && d->Kind == Name::Record && IsSym(At(i_ + 1), ".") &&
            (At(i_ + 2).Kind == TokenKind::Identifier || At(i_ + 2).Kind == TokenKind::QuotedIdentifier)) {
            // For "r.id" the reference spans three tokens and carries the record's slot and the
            // field's name.
            f.Refs.push_back({RefKind::Field, k, k + 2, d->Index, At(i_ + 2).Text});
            i_ += 2;
            return;
        }
        // An exception, a cursor without an attribute or a record without a field gives no
        // reference. Returning here also lets a declared name hide the built-in words tested
        // below.
        if (d) return;
        // In SQL text these words are left as they stand.
        if (!sql && (t.Text == "TRUE" || t.Text == "FALSE")) {
            f.Refs.push_back({t.Text == "TRUE" ? RefKind::True : RefKind::False, k, k, -1, {}});
            return;
        }
        if (t.Text == "SQLCODE" || t.Text == "SQLERRM") {
            // With an argument, as in SQLERRM(-1403), it is a function call about a given code and
            // not the current error.
            if (IsSym(At(i_ + 1), "(")) return;
            f.Refs.push_back({t.Text == "SQLCODE" ? RefKind::SqlCode : RefKind::SqlErrm, k, k, -1, {}});
        }
    }
};

}  // namespace

// Expects Text and Tokens to be set and fills in the rest. A syntax error is raised as ORA-06550
// and can leave the program partly filled, so it should be discarded then.
void ParseProgram(Program& p) {
    Parser(p).ParseProgram();
}

// Checks a block by parsing it and dropping the tree; nothing is run. The order matters: the
// tokens hold positions in p.Text, which must be in place before they are made, and error messages
// read both.
void CheckBlock(std::string_view block) {
    Program p;
    p.Text = String(block);
    p.Tokens = Tokenize(p.Text);
    ParseProgram(p);
}

}  // namespace ora::plsql
