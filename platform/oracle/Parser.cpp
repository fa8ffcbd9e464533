#include <charconv>
#include <set>

#include "oracle/Ast.h"
#include "oracle/Engine.h"

namespace ora::ast {

namespace {

// Words that end an expression or a select item: never taken as an alias.
const std::set<std::string_view> kReserved = {
    "FROM",   "WHERE",  "GROUP",    "HAVING",    "ORDER",     "UNION", "MINUS",   "INTERSECT", "CONNECT",
    "START",  "INTO",   "FOR",      "JOIN",      "INNER",     "LEFT",  "RIGHT",   "FULL",      "CROSS",
    "ON",     "USING",  "NATURAL",  "SET",       "VALUES",    "WHEN",  "THEN",    "ELSE",      "END",
    "AND",    "OR",     "NOT",      "IS",        "IN",        "LIKE",  "BETWEEN", "AS",        "SELECT",
    "WITH",   "OUTER",  "LOOP",     "RETURNING", "EXCEPTION", "NULLS", "ASC",     "DESC",      "ROWS",
    "RANGE",  "MODEL",  "PIVOT",    "FETCH",     "OFFSET",    "LIMIT", "WINDOW",  "WITHIN",    "OVER",
    "ESCAPE", "BY",     "DISTINCT", "ALL",       "PRIOR",     "CASE",  "MERGE",   "MATCHED",   "UPDATE",
    "DELETE", "INSERT", "NOCYCLE",  "SIBLINGS",  "LOG",
};

constexpr int kMaxDepth = 150;
// The most levels an expression's tree may have: a chain of one operator group (a OR b OR ...) is
// one level whatever its length, each nested operator (a IS NULL IS NULL ...) one more. Everything
// that walks a tree stays within it.
constexpr int kMaxHeight = 900;

// Operators that chain: a chain of one group is one node (left-associative, so that taking one
// more right operand into a left chain, even a parenthesised one, keeps the value).
int ChainGroup(std::string_view op) {
    if (op == "OR") return 1;
    if (op == "AND") return 2;
    if (op == "||") return 3;
    if (op == "+" || op == "-") return 4;
    if (op == "*" || op == "/") return 5;
    return 0;
}

}  // namespace

Parser::Parser(std::string_view sql, std::vector<Token> tokens) : sql_(sql), t_(std::move(tokens)) {
    if (t_.empty() || t_.back().Kind != TokenKind::End) {
        Token end;
        end.Pos = static_cast<int>(sql.size());
        t_.push_back(end);
    }
}

const Token& Parser::Peek(int ahead) const {
    size_t k = i_ + static_cast<size_t>(ahead);
    return k < t_.size() ? t_[k] : t_.back();
}

const Token& Parser::Next() {
    const Token& t = Peek();
    if (i_ + 1 < t_.size()) ++i_;
    return t;
}

bool Parser::Accept(std::string_view upper) {
    if (Peek().Is(upper)) {
        Next();
        return true;
    }
    return false;
}

void Parser::Error(int code, const String& text, int pos) const {
    int line = 0, col = 0;
    LineColumn(sql_, pos, line, col);
    RaiseOra(code, text + " (line " + std::to_string(line) + ", column " + std::to_string(col) + ")");
}

void Parser::Unexpected() const {
    const Token& t = Peek();
    if (t.Kind == TokenKind::End) Error(921, "unexpected end of SQL command", t.Pos);
    Error(933, "SQL command not properly ended", t.Pos);
}

void Parser::Expect(std::string_view upper) {
    if (Accept(upper)) return;
    const Token& t = Peek();
    if (upper == ")") Error(907, "missing right parenthesis", t.Pos);
    if (upper == "(") Error(906, "missing left parenthesis", t.Pos);
    if (upper == ",") Error(917, "missing comma", t.Pos);
    if (upper == "FROM") Error(923, "FROM keyword not found where expected", t.Pos);
    if (upper == "INTO") Error(925, "missing INTO keyword", t.Pos);
    if (upper == "SET") Error(971, "missing SET keyword", t.Pos);
    if (upper == "=") Error(927, "missing equal sign", t.Pos);
    if (t.Kind == TokenKind::End) Error(921, "unexpected end of SQL command", t.Pos);
    Error(905, "missing keyword", t.Pos);
}

int Parser::ParseWaitSeconds() {
    const Token& t = Next();
    int v = -1;
    if (t.Kind == TokenKind::Number) {
        auto r = std::from_chars(t.Text.data(), t.Text.data() + t.Text.size(), v);
        if (r.ec != std::errc() || r.ptr != t.Text.data() + t.Text.size()) v = -1;
    }
    if (v < 0) Error(30005, "missing or invalid WAIT interval", t.Pos);
    return v;
}

bool Parser::AtEnd() const {
    if (Peek().Kind == TokenKind::End) return true;
    return Peek().Is(";") && Peek(1).Kind == TokenKind::End;
}

void Parser::ExpectEnd() {
    Accept(";");
    if (Peek().Kind != TokenKind::End) Error(933, "SQL command not properly ended", Peek().Pos);
}

String Parser::Identifier(bool* quoted) {
    const Token& t = Peek();
    if (t.Kind == TokenKind::Identifier || t.Kind == TokenKind::QuotedIdentifier) {
        if (quoted) *quoted = t.Kind == TokenKind::QuotedIdentifier;
        return Next().Text;
    }
    if (t.Kind == TokenKind::End) Error(921, "unexpected end of SQL command", t.Pos);
    Error(904, "invalid identifier", t.Pos);
}

std::vector<String> Parser::QualifiedName(std::vector<bool>* quoted) {
    std::vector<String> parts;
    bool q = false;
    parts.push_back(Identifier(&q));
    if (quoted) quoted->push_back(q);
    while (Peek().Is(".") &&
           (Peek(1).Kind == TokenKind::Identifier || Peek(1).Kind == TokenKind::QuotedIdentifier)) {
        Next();
        parts.push_back(Identifier(&q));
        if (quoted) quoted->push_back(q);
    }
    return parts;
}

ExprP Parser::Make(EK k, int pos) {
    auto e = std::make_unique<Expr>();
    e->Kind = k;
    e->Pos = pos;
    return e;
}

ExprP Parser::MakeBinary(const String& op, ExprP left, ExprP right) {
    auto e = Make(EK::Binary, left->Pos);
    e->Text = op;
    e->Args.push_back(std::move(left));
    e->Args.push_back(std::move(right));
    Finish(*e);
    return e;
}

ExprP Parser::ChainWith(const String& op, ExprP left, ExprP right) {
    const int group = ChainGroup(op);
    if (group == 0 || left->Kind != EK::Binary || ChainGroup(left->Text) != group)
        return MakeBinary(op, std::move(left), std::move(right));
    if (left->Ops.empty()) left->Ops.assign(left->Args.size() - 1, left->Text);
    left->Ops.push_back(op);
    const int height = right->Height + 1;
    left->Args.push_back(std::move(right));
    const Token& t = t_[i_ == 0 ? 0 : i_ - 1];
    left->End = std::max(left->End, t.Pos + t.Len);
    if (height > left->Height) {
        left->Height = height;
        if (height > kMaxHeight)
            Error(900,
                  "expression too complex: more than " + std::to_string(kMaxHeight) + " levels of operators",
                  left->Args.back()->Pos);
    }
    return left;
}

void Parser::Finish(Expr& e) const {
    size_t prev = i_ == 0 ? 0 : i_ - 1;
    const Token& t = t_[prev];
    e.End = std::max(e.Pos, t.Pos + t.Len);
    int below = 0;
    for (const auto& a : e.Args)
        if (a) below = std::max(below, a->Height);
    for (const auto& [w, r] : e.Whens) below = std::max({below, w->Height, r->Height});
    if (e.CaseOperand) below = std::max(below, e.CaseOperand->Height);
    if (e.Else) below = std::max(below, e.Else->Height);
    e.Height = below + 1;
    if (e.Height > kMaxHeight)
        Error(900, "expression too complex: more than " + std::to_string(kMaxHeight) + " levels of operators",
              e.Args.empty() ? e.Pos : e.Args.back()->Pos);
}

bool Parser::IsQueryStart() const {
    return Peek().Is("SELECT") || Peek().Is("WITH");
}

String Parser::OptionalAlias(bool forTable, bool* quoted) {
    if (quoted) *quoted = false;
    if (!forTable && Accept("AS")) return Identifier(quoted);
    const Token& t = Peek();
    if (t.Kind == TokenKind::QuotedIdentifier) {
        if (quoted) *quoted = true;
        return Next().Text;
    }
    if (t.Kind == TokenKind::Identifier && !kReserved.count(t.Text)) return Next().Text;
    return {};
}

// ---------------------------------------------------------------------------------------------
// Queries

std::unique_ptr<Select> Parser::ParseQuery() {
    if (++depth_ > kMaxDepth) Error(900, "statement too deeply nested", Peek().Pos);
    std::vector<std::pair<String, std::unique_ptr<Select>>> with;
    if (Accept("WITH")) {
        do {
            String name = Identifier();
            Expect("AS");
            Expect("(");
            auto q = ParseQuery();
            Expect(")");
            with.emplace_back(name, std::move(q));
        } while (Accept(","));
    }
    auto s = ParseCompound();
    if (Peek().Is("ORDER")) {
        Next();
        Expect("BY");
        s->OrderBy = ParseOrderBy();
    }
    if (Accept("FOR")) {
        Expect("UPDATE");
        s->ForUpdate = true;
        if (Accept("OF")) {
            do QualifiedName();
            while (Accept(","));
        }
        if (Accept("NOWAIT")) {
            s->LockWait = 0;
        } else if (Accept("WAIT")) {
            s->LockWait = ParseWaitSeconds();
        } else if (Peek().Is("SKIP")) {
            Error(3001, "unimplemented feature: SKIP LOCKED", Peek().Pos);
        }
    }
    s->With = std::move(with);
    --depth_;
    return s;
}

std::unique_ptr<Select> Parser::ParseCompound() {
    std::unique_ptr<Select> first;
    if (Peek().Is("(")) {
        // a parenthesised member of a compound
        size_t save = i_;
        Next();
        if (IsQueryStart() || Peek().Is("(")) {
            first = ParseQuery();
            Expect(")");
        } else {
            i_ = save;
        }
    }
    if (!first) first = ParseSimpleSelect();
    Select* last = first.get();
    for (;;) {
        String op;
        if (Peek().Is("UNION")) {
            Next();
            op = Accept("ALL") ? "UNION ALL" : "UNION";
        } else if (Peek().Is("MINUS")) {
            Next();
            op = "MINUS";
        } else if (Peek().Is("INTERSECT")) {
            Next();
            op = "INTERSECT";
        } else {
            break;
        }
        std::unique_ptr<Select> next;
        if (Peek().Is("(")) {
            Next();
            next = ParseQuery();
            Expect(")");
        } else {
            next = ParseSimpleSelect();
        }
        while (last->Next) last = last->Next.get();
        last->SetOp = op;
        last->Next = std::move(next);
    }
    return first;
}

std::unique_ptr<Select> Parser::ParseSimpleSelect() {
    auto s = std::make_unique<Select>();
    s->Pos = Peek().Pos;
    if (!Accept("SELECT")) {
        if (Peek().Kind == TokenKind::End) Error(921, "unexpected end of SQL command", Peek().Pos);
        Error(928, "missing SELECT keyword", Peek().Pos);
    }
    if (Accept("DISTINCT") || Accept("UNIQUE"))
        s->Distinct = true;
    else
        Accept("ALL");
    do {
        SelectItem item;
        item.Pos = Peek().Pos;
        if (Peek().Is("*")) {
            item.E = Make(EK::Star, Next().Pos);
            Finish(*item.E);
        } else if (Peek().Kind == TokenKind::Identifier && Peek(1).Is(".") && Peek(2).Is("*")) {
            item.E = Make(EK::Star, Peek().Pos);
            item.E->Names.push_back(Next().Text);
            Next();
            Next();
            Finish(*item.E);
        } else if (Peek().Kind == TokenKind::Identifier && Peek(1).Is(".") &&
                   Peek(2).Kind == TokenKind::Identifier && Peek(3).Is(".") && Peek(4).Is("*")) {
            item.E = Make(EK::Star, Peek().Pos);
            item.E->Names.push_back(Next().Text);
            Next();
            item.E->Names.push_back(Next().Text);
            Next();
            Next();
            Finish(*item.E);
        } else {
            if (Peek().Is("FROM") || Peek().Kind == TokenKind::End)
                Error(936, "missing expression", Peek().Pos);
            item.E = ParseExpr();
        }
        item.End = item.E->End;
        item.Alias = OptionalAlias(false, &item.AliasQuoted);
        s->Items.push_back(std::move(item));
    } while (Accept(","));
    if (Accept("INTO")) Error(905, "missing keyword", Peek().Pos);
    if (!Peek().Is("FROM")) Error(923, "FROM keyword not found where expected", Peek().Pos);
    Next();
    ParseFrom(*s);
    if (Accept("WHERE")) s->Where = ParseExpr();
    for (int k = 0; k < 2; ++k) {
        if (Peek().Is("START") && Peek(1).Is("WITH")) {
            Next();
            Next();
            s->StartWith = ParseExpr();
        }
        if (Peek().Is("CONNECT") && Peek(1).Is("BY")) {
            Next();
            Next();
            Accept("NOCYCLE");
            s->ConnectBy = ParseExpr();
        }
    }
    if (Peek().Is("GROUP")) {
        Next();
        Expect("BY");
        do s->GroupBy.push_back(ParseExpr());
        while (Accept(","));
    }
    if (Accept("HAVING")) s->Having = ParseExpr();
    return s;
}

void Parser::ParseFrom(Select& s) {
    s.From.push_back(ParseTableRef());
    for (;;) {
        if (Accept(",")) {
            s.From.push_back(ParseTableRef());
            continue;
        }
        String join;
        if (Peek().Is("JOIN")) {
            join = "INNER";
        } else if (Peek().Is("INNER") && Peek(1).Is("JOIN")) {
            Next();
            join = "INNER";
        } else if ((Peek().Is("LEFT") || Peek().Is("RIGHT") || Peek().Is("FULL")) &&
                   (Peek(1).Is("JOIN") || (Peek(1).Is("OUTER") && Peek(2).Is("JOIN")))) {
            join = Next().Text;
            Accept("OUTER");
        } else if (Peek().Is("CROSS") && Peek(1).Is("JOIN")) {
            Next();
            join = "CROSS";
        } else {
            break;
        }
        Expect("JOIN");
        TableRef r = ParseTableRef();
        r.Join = join;
        if (join != "CROSS") {
            if (Accept("ON")) {
                r.On = ParseExpr();
            } else if (Accept("USING")) {
                Expect("(");
                do r.Using.push_back(Identifier());
                while (Accept(","));
                Expect(")");
            } else {
                Error(905, "missing keyword", Peek().Pos);
            }
        }
        s.From.push_back(std::move(r));
    }
}

TableRef Parser::ParseTableRef() {
    TableRef r;
    r.Pos = Peek().Pos;
    if (Peek().Is("TABLE") && Peek(1).Is("(")) {
        Next();
        Next();
        r.K = TableRef::Function;
        r.Func = ParseExpr();
        if (r.Func->Kind != EK::Call && r.Func->Kind != EK::Name)
            Error(904, "invalid identifier", r.Func->Pos);
        Expect(")");
    } else if (Peek().Is("(")) {
        Next();
        r.K = TableRef::Subquery;
        if (!IsQueryStart() && !Peek().Is("(")) Error(903, "invalid table name", Peek().Pos);
        r.Sub = ParseQuery();
        Expect(")");
    } else {
        if (Peek().Kind != TokenKind::Identifier && Peek().Kind != TokenKind::QuotedIdentifier)
            Error(903, "invalid table name", Peek().Pos);
        r.Name = QualifiedName(&r.NameQuoted);
        if (r.Name.size() > 2) Error(933, "SQL command not properly ended", r.Pos);
        if (Accept("@")) QualifiedName();  // database links name the same database here
    }
    bool q = false;
    r.Alias = OptionalAlias(true, &q);
    return r;
}

std::vector<OrderItem> Parser::ParseOrderBy() {
    std::vector<OrderItem> items;
    do {
        OrderItem o;
        o.E = ParseExpr();
        if (Accept("DESC"))
            o.Desc = true;
        else
            Accept("ASC");
        if (Accept("NULLS")) {
            if (Accept("FIRST"))
                o.Nulls = 1;
            else if (Accept("LAST"))
                o.Nulls = 2;
            else
                Error(905, "missing keyword", Peek().Pos);
        }
        items.push_back(std::move(o));
    } while (Accept(","));
    return items;
}

// ---------------------------------------------------------------------------------------------
// Expressions

ExprP Parser::ParseExpr() {
    if (++depth_ > kMaxDepth) Error(900, "statement too deeply nested", Peek().Pos);
    auto e = ParseOr();
    --depth_;
    return e;
}

ExprP Parser::ParseOr() {
    auto l = ParseAnd();
    while (Peek().Is("OR")) {
        Next();
        l = ChainWith("OR", std::move(l), ParseAnd());
    }
    return l;
}

ExprP Parser::ParseAnd() {
    auto l = ParseNot();
    while (Peek().Is("AND")) {
        Next();
        l = ChainWith("AND", std::move(l), ParseNot());
    }
    return l;
}

ExprP Parser::ParseNot() {
    if (Peek().Is("NOT")) {
        int pos = Next().Pos;
        if (++depth_ > kMaxDepth) Error(900, "statement too deeply nested", pos);
        auto e = Make(EK::Unary, pos);
        e->Text = "NOT";
        e->Args.push_back(ParseNot());
        --depth_;
        Finish(*e);
        return e;
    }
    return ParseComparison();
}

ExprP Parser::ParseComparison() {
    auto l = ParseAdditive();
    for (;;) {
        const Token& t = Peek();
        int pos = l->Pos;
        if (t.Kind == TokenKind::Symbol && (t.Text == "=" || t.Text == "<>" || t.Text == "<" ||
                                            t.Text == ">" || t.Text == "<=" || t.Text == ">=")) {
            String op = Next().Text;
            if (Peek().Is("ANY") || Peek().Is("SOME") || Peek().Is("ALL"))
                Error(905, "missing keyword", Peek().Pos);
            l = MakeBinary(op, std::move(l), ParseAdditive());
            continue;
        }
        if (t.Is("IS")) {
            Next();
            auto e = Make(EK::IsNull, pos);
            e->Negated = Accept("NOT");
            Expect("NULL");
            e->Args.push_back(std::move(l));
            Finish(*e);
            l = std::move(e);
            continue;
        }
        bool neg = false;
        if (t.Is("NOT") && (Peek(1).Is("IN") || Peek(1).Is("LIKE") || Peek(1).Is("BETWEEN"))) {
            Next();
            neg = true;
        }
        if (Peek().Is("IN")) {
            Next();
            auto e = Make(EK::In, pos);
            e->Negated = neg;
            e->Args.push_back(std::move(l));
            Expect("(");
            if (IsQueryStart()) {
                e->Sub = ParseQuery();
            } else {
                do {
                    if (e->Args.size() > 1000)
                        Error(1795, "maximum number of expressions in a list is 1000", Peek().Pos);
                    e->Args.push_back(ParseExpr());
                } while (Accept(","));
            }
            Expect(")");
            Finish(*e);
            l = std::move(e);
            continue;
        }
        if (Peek().Is("LIKE")) {
            Next();
            auto e = Make(EK::Like, pos);
            e->Negated = neg;
            e->Args.push_back(std::move(l));
            e->Args.push_back(ParseAdditive());
            if (Accept("ESCAPE")) e->Args.push_back(ParseAdditive());
            Finish(*e);
            l = std::move(e);
            continue;
        }
        if (Peek().Is("BETWEEN")) {
            Next();
            auto e = Make(EK::Between, pos);
            e->Negated = neg;
            e->Args.push_back(std::move(l));
            e->Args.push_back(ParseAdditive());
            Expect("AND");
            e->Args.push_back(ParseAdditive());
            Finish(*e);
            l = std::move(e);
            continue;
        }
        if (neg) Unexpected();
        break;
    }
    return l;
}

ExprP Parser::ParseAdditive() {
    auto l = ParseMultiplicative();
    for (;;) {
        const Token& t = Peek();
        if (t.Kind == TokenKind::Symbol && (t.Text == "+" || t.Text == "-" || t.Text == "||")) {
            String op = Next().Text;
            l = ChainWith(op, std::move(l), ParseMultiplicative());
            continue;
        }
        break;
    }
    return l;
}

ExprP Parser::ParseMultiplicative() {
    auto l = ParseUnary();
    for (;;) {
        const Token& t = Peek();
        if (t.Kind == TokenKind::Symbol && (t.Text == "*" || t.Text == "/")) {
            String op = Next().Text;
            l = ChainWith(op, std::move(l), ParseUnary());
            continue;
        }
        break;
    }
    return l;
}

ExprP Parser::ParseUnary() {
    const Token& t = Peek();
    if (t.Kind == TokenKind::Symbol && (t.Text == "-" || t.Text == "+")) {
        int pos = t.Pos;
        String op = Next().Text;
        if (++depth_ > kMaxDepth) Error(900, "statement too deeply nested", pos);
        auto e = Make(EK::Unary, pos);
        e->Text = op;
        e->Args.push_back(ParseUnary());
        --depth_;
        Finish(*e);
        return e;
    }
    if (t.Is("PRIOR")) {
        int pos = Next().Pos;
        auto e = Make(EK::Unary, pos);
        e->Text = "PRIOR";
        e->Args.push_back(ParseUnary());
        Finish(*e);
        return e;
    }
    return ParsePrimary();
}

std::unique_ptr<WindowSpec> Parser::ParseOver() {
    auto w = std::make_unique<WindowSpec>();
    Expect("(");
    if (Accept("PARTITION")) {
        Expect("BY");
        do w->Partition.push_back(ParseExpr());
        while (Accept(","));
    }
    if (Accept("ORDER")) {
        Expect("BY");
        w->Order = ParseOrderBy();
    }
    if (Peek().Is("ROWS") || Peek().Is("RANGE")) {
        int level = 0;
        while (!(level == 0 && Peek().Is(")")) && Peek().Kind != TokenKind::End) {
            const Token& t = Next();
            if (t.Is("(")) ++level;
            if (t.Is(")")) --level;
            if (t.Kind != TokenKind::Identifier && t.Kind != TokenKind::Number)
                Error(905, "missing keyword", t.Pos);
            if (!w->Frame.empty()) w->Frame += ' ';
            w->Frame += t.Text;
        }
    }
    Expect(")");
    return w;
}

ExprP Parser::ParseCase(int pos) {
    auto e = Make(EK::Case, pos);
    if (!Peek().Is("WHEN")) e->CaseOperand = ParseExpr();
    if (!Peek().Is("WHEN")) Error(905, "missing keyword", Peek().Pos);
    while (Accept("WHEN")) {
        auto w = ParseExpr();
        Expect("THEN");
        auto r = ParseExpr();
        e->Whens.emplace_back(std::move(w), std::move(r));
    }
    if (Accept("ELSE")) e->Else = ParseExpr();
    Expect("END");
    Finish(*e);
    return e;
}

ExprP Parser::ParsePrimary() {
    const Token& t = Peek();
    int pos = t.Pos;
    switch (t.Kind) {
        case TokenKind::Number:
            return ParseLiteral(EK::Number, pos);
        case TokenKind::String:
            return ParseLiteral(EK::String, pos);
        case TokenKind::Bind:
            return ParseLiteral(EK::Bind, pos);
        case TokenKind::Symbol:
            if (t.Text == "(") return ParseParenthesized(pos);
            Error(936, "missing expression", pos);
        case TokenKind::End:
            Error(936, "missing expression", pos);
        case TokenKind::Comment:
            Next();
            return ParsePrimary();
        case TokenKind::Identifier:
        case TokenKind::QuotedIdentifier:
            break;
    }
    if (t.Kind == TokenKind::Identifier)
        if (auto e = ParseKeywordPrimary(pos)) return e;
    auto e = ParseName(pos);
    if (e->Outer) return e;
    if (ParseCallWithKeywords(*e, pos)) return e;
    if (Peek().Is("(")) ParseCallArguments(*e);
    Finish(*e);
    return e;
}

// A number, a text or a bind variable: the token's text as it stands
ExprP Parser::ParseLiteral(EK kind, int pos) {
    auto e = Make(kind, pos);
    e->Text = Next().Text;
    Finish(*e);
    return e;
}

// After "(": a subquery, a list of expressions or one expression in parentheses
ExprP Parser::ParseParenthesized(int pos) {
    Next();
    if (IsQueryStart()) {
        auto e = Make(EK::Subquery, pos);
        e->Sub = ParseQuery();
        Expect(")");
        Finish(*e);
        return e;
    }
    auto first = ParseExpr();
    if (Peek().Is(",")) {
        auto e = Make(EK::List, pos);
        e->Args.push_back(std::move(first));
        while (Accept(",")) e->Args.push_back(ParseExpr());
        Expect(")");
        Finish(*e);
        return e;
    }
    Expect(")");
    // keep the parentheses' span for column names
    first->Pos = pos;
    Finish(*first);
    return first;
}

// NULL, CASE, EXISTS (...), DATE '...', TIMESTAMP '...'; a reserved word that starts no expression is
// ORA-00936. Null when the identifier is a name.
ExprP Parser::ParseKeywordPrimary(int pos) {
    const Token& t = Peek();
    if (t.Text == "NULL") {
        Next();
        auto e = Make(EK::Null, pos);
        Finish(*e);
        return e;
    }
    if (t.Text == "CASE") {
        Next();
        return ParseCase(pos);
    }
    if (t.Text == "EXISTS" && Peek(1).Is("(")) {
        Next();
        Next();
        auto e = Make(EK::Exists, pos);
        e->Sub = ParseQuery();
        Expect(")");
        Finish(*e);
        return e;
    }
    if ((t.Text == "DATE" || t.Text == "TIMESTAMP") && Peek(1).Kind == TokenKind::String) {
        auto e = Make(Next().Text == "DATE" ? EK::DateLit : EK::TimestampLit, pos);
        e->Text = Next().Text;
        Finish(*e);
        return e;
    }
    if (kReserved.count(t.Text) && t.Text != "LEFT" && t.Text != "RIGHT" && t.Text != "REPLACE" &&
        !(t.Text == "SET" && Peek(1).Is("("))) {
        Error(936, "missing expression", pos);
    }
    return nullptr;
}

// a.b.c, and the outer-join mark (+) after it (the name is then finished)
ExprP Parser::ParseName(int pos) {
    auto e = Make(EK::Name, pos);
    bool q = false;
    e->Names.push_back(Identifier(&q));
    e->Quoted.push_back(q);
    while (Peek().Is(".") &&
           (Peek(1).Kind == TokenKind::Identifier || Peek(1).Kind == TokenKind::QuotedIdentifier)) {
        Next();
        e->Names.push_back(Identifier(&q));
        e->Quoted.push_back(q);
    }
    if (Peek().Is("(+)")) {
        Next();
        e->Outer = true;
        Finish(*e);
    }
    return e;
}

// TRIM([LEADING|TRAILING|BOTH] [set] FROM s), EXTRACT(field FROM d), CAST(x AS type): true when the
// call was one of these and is finished; a plain TRIM(s) is left for the ordinary argument list.
bool Parser::ParseCallWithKeywords(Expr& e, int pos) {
    if (!Peek().Is("(") || e.Names.size() != 1 || e.Quoted[0] ||
        (e.Names[0] != "TRIM" && e.Names[0] != "EXTRACT" && e.Names[0] != "CAST"))
        return false;
    const String fn = e.Names[0];
    size_t save = i_;
    Next();
    e.Kind = EK::Call;
    e.HasParens = true;
    if (fn == "EXTRACT")
        ParseExtract(e, pos);
    else if (fn == "CAST")
        ParseCast(e);
    else if (!ParseTrimFrom(e)) {
        i_ = save;  // a plain TRIM(s)
        e.Kind = EK::Name;
        e.HasParens = false;
        return false;
    }
    Finish(e);
    return true;
}

// EXTRACT(field FROM d): the field becomes the first argument, as a text
void Parser::ParseExtract(Expr& e, int pos) {
    String field = Identifier();
    Expect("FROM");
    auto f = Make(EK::String, pos);
    f->Text = field;
    e.Args.push_back(std::move(f));
    e.Args.push_back(ParseExpr());
    Expect(")");
}

// CAST(x AS type): the type's name is the second argument, a text
void Parser::ParseCast(Expr& e) {
    e.Args.push_back(ParseExpr());
    Expect("AS");
    auto type = Make(EK::String, Peek().Pos);
    type->Text = Identifier();
    if (Accept("(")) {
        // NUMBER(p[,s]): the precision and scale become the type's arguments
        bool number = type->Text == "NUMBER" || type->Text == "DECIMAL" || type->Text == "NUMERIC";
        while (!Peek().Is(")") && Peek().Kind != TokenKind::End) {
            bool neg = number && Peek().Is("-");
            if (neg) Next();
            const Token& t = Next();
            if (number && t.Kind == TokenKind::Number) {
                auto n = Make(EK::Number, t.Pos);
                n->Text = (neg ? "-" : "") + t.Text;
                type->Args.push_back(std::move(n));
            }
        }
        Expect(")");
    }
    e.Args.push_back(std::move(type));
    Expect(")");
}

// TRIM([LEADING|TRAILING|BOTH] [set] FROM s) becomes LTRIM/RTRIM/TRIM(s[, set]); false when there is
// no FROM (a plain TRIM(s), read again from its "(")
bool Parser::ParseTrimFrom(Expr& e) {
    String mode;
    if (Peek().Is("LEADING") || Peek().Is("TRAILING") || Peek().Is("BOTH")) mode = Next().Text;
    ExprP set;
    if (!Peek().Is("FROM")) set = ParseExpr();
    if (!Accept("FROM")) {
        if (!mode.empty()) Error(905, "missing keyword", Peek().Pos);
        return false;
    }
    auto value = ParseExpr();
    Expect(")");
    e.Names[0] = mode == "LEADING" ? "LTRIM" : mode == "TRAILING" ? "RTRIM" : "TRIM";
    e.Args.push_back(std::move(value));
    if (set) e.Args.push_back(std::move(set));
    return true;
}

// f(*), f([DISTINCT|ALL] a, p => b, ...), then WITHIN GROUP (ORDER BY ...) and OVER (...)
void Parser::ParseCallArguments(Expr& e) {
    Next();
    e.Kind = EK::Call;
    e.HasParens = true;
    if (Peek().Is("*")) {
        Next();
        e.StarArg = true;
    } else if (!Peek().Is(")")) {
        if (Accept("DISTINCT"))
            e.Distinct = true;
        else
            Accept("ALL");
        // named notation (p => v): the translator maps the arguments to the parameters by name
        std::vector<String> names;
        bool named = false;
        do {
            names.emplace_back();
            if ((Peek().Kind == TokenKind::Identifier || Peek().Kind == TokenKind::QuotedIdentifier) &&
                Peek(1).Is("=>")) {
                names.back() = Next().Text;
                Next();
                named = true;
            }
            e.Args.push_back(ParseExpr());
        } while (Accept(","));
        if (named) e.ArgNames = std::move(names);
    }
    Expect(")");
    if (Peek().Is("WITHIN") && Peek(1).Is("GROUP")) {
        Next();
        Next();
        Expect("(");
        Expect("ORDER");
        Expect("BY");
        e.WithinGroup = ParseOrderBy();
        Expect(")");
    }
    if (Peek().Is("OVER")) {
        Next();
        e.Over = ParseOver();
    }
}

// ---------------------------------------------------------------------------------------------
// DML

Insert Parser::ParseInsert() {
    Insert ins;
    Expect("INTO");
    if (Peek().Kind != TokenKind::Identifier && Peek().Kind != TokenKind::QuotedIdentifier)
        Error(903, "invalid table name", Peek().Pos);
    ins.Table = QualifiedName();
    if (Peek().Kind == TokenKind::Identifier && !Peek().Is("VALUES") && !Peek().Is("SELECT") &&
        !Peek().Is("WITH"))
        ins.Alias = Next().Text;
    if (Peek().Is("(") && !(Peek(1).Is("SELECT") || Peek(1).Is("WITH"))) {
        Next();
        do {
            auto parts = QualifiedName();
            ins.Columns.push_back(parts.back());
        } while (Accept(","));
        Expect(")");
    }
    if (Accept("VALUES")) {
        Expect("(");
        do ins.Values.push_back(ParseExpr());
        while (Accept(","));
        Expect(")");
    } else if (IsQueryStart() || Peek().Is("(")) {
        bool paren = false;
        if (Peek().Is("(")) {
            Next();
            paren = true;
        }
        ins.Query = ParseQuery();
        if (paren) Expect(")");
    } else {
        Error(926, "missing VALUES keyword", Peek().Pos);
    }
    if (!ins.Query) ins.Ret = ParseReturning();
    return ins;
}

Returning Parser::ParseReturning() {
    Returning r;
    if (!Accept("RETURNING") && !Accept("RETURN")) return r;
    do r.Values.push_back(ParseExpr());
    while (Accept(","));
    if (Accept("INTO")) {
        do {
            if (Peek().Kind != TokenKind::Bind) Error(1745, "invalid host/bind variable name", Peek().Pos);
            r.Into.push_back(Next().Text);
        } while (Accept(","));
        if (r.Into.size() < r.Values.size()) Error(947, "not enough values", Peek().Pos);
        if (r.Into.size() > r.Values.size()) Error(913, "too many values", Peek().Pos);
    }
    return r;
}

std::vector<SetItem> Parser::ParseSets() {
    std::vector<SetItem> sets;
    do {
        SetItem s;
        if (Accept("(")) {
            do s.Columns.push_back(QualifiedName().back());
            while (Accept(","));
            Expect(")");
            Expect("=");
            if (!Peek().Is("(")) Error(906, "missing left parenthesis", Peek().Pos);
            s.Value = ParsePrimary();
            if (s.Value->Kind != EK::Subquery) Error(936, "missing expression", s.Value->Pos);
        } else {
            s.Columns.push_back(QualifiedName().back());
            Expect("=");
            s.Value = ParseExpr();
        }
        sets.push_back(std::move(s));
    } while (Accept(","));
    return sets;
}

Update Parser::ParseUpdate() {
    Update up;
    if (Peek().Kind != TokenKind::Identifier && Peek().Kind != TokenKind::QuotedIdentifier)
        Error(903, "invalid table name", Peek().Pos);
    up.Table = QualifiedName();
    if (Peek().Kind == TokenKind::Identifier && !Peek().Is("SET")) up.Alias = Next().Text;
    Expect("SET");
    up.Sets = ParseSets();
    if (Accept("WHERE")) up.Where = ParseExpr();
    up.Ret = ParseReturning();
    return up;
}

Delete Parser::ParseDelete() {
    Delete d;
    Accept("FROM");
    if (Peek().Kind != TokenKind::Identifier && Peek().Kind != TokenKind::QuotedIdentifier)
        Error(903, "invalid table name", Peek().Pos);
    d.Table = QualifiedName();
    if (Peek().Kind == TokenKind::Identifier && !Peek().Is("WHERE") && !Peek().Is("RETURNING") &&
        !Peek().Is("RETURN"))
        d.Alias = Next().Text;
    if (Accept("WHERE")) d.Where = ParseExpr();
    d.Ret = ParseReturning();
    return d;
}

Merge Parser::ParseMerge() {
    Merge m;
    Expect("INTO");
    m.Table = QualifiedName();
    if (Peek().Kind == TokenKind::Identifier && !Peek().Is("USING")) m.Alias = Next().Text;
    Expect("USING");
    m.Source = ParseTableRef();
    Expect("ON");
    Expect("(");
    m.On = ParseExpr();
    Expect(")");
    while (Accept("WHEN")) {
        bool notMatched = Accept("NOT");
        Expect("MATCHED");
        Expect("THEN");
        if (!notMatched) {
            Expect("UPDATE");
            Expect("SET");
            m.Sets = ParseSets();
            if (Accept("WHERE")) m.UpdateWhere = ParseExpr();
            if (Accept("DELETE")) {
                Expect("WHERE");
                m.DeleteWhere = ParseExpr();
            }
        } else {
            Expect("INSERT");
            if (Accept("(")) {
                do m.InsertColumns.push_back(QualifiedName().back());
                while (Accept(","));
                Expect(")");
            }
            Expect("VALUES");
            Expect("(");
            do m.InsertValues.push_back(ParseExpr());
            while (Accept(","));
            Expect(")");
            if (Accept("WHERE")) m.InsertWhere = ParseExpr();
        }
    }
    return m;
}

}  // namespace ora::ast
