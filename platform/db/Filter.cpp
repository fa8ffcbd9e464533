// Filter expressions ("IMPRESSO = 0 AND NOME = 'A*'") and OnFilterRecord.
#include <algorithm>
#include <cctype>

#include "db/DB.h"

// Turns the text of a dataset filter into a tree of these nodes and uses it to split the fetched
// rows into those in view and those held aside. SetFilter has FilterParser build the tree, and
// ApplyFilter runs RowMatchesFilter on the rows, which walks the tree and then calls
// OnFilterRecord. Refused rows go to filteredOut_ with their ids, so that a later ApplyFilter can
// merge them back before it tests again. rows_ and ids_ run in step: one index means the same
// record in both.
struct TDataSet::FilterExpr {
    enum Kind { Or, And, Not, Cmp, IsNull, IsNotNull, Field, Const } kind = Const;
    String op;  // comparison operator
    // Or, And and Cmp use both children; Not, IsNull and IsNotNull use a alone; Field and Const
    // are leaves with neither.
    std::unique_ptr<FilterExpr> a, b;
    String fieldName;
    int slot = -1;
    Variant value;
};

namespace {

struct Token {
    enum Kind { End, Name, Number, Text, Op, LParen, RParen } kind = End;
    String text;
};

// Recursive descent with one token of look-ahead: tok_ is the next token to be used and i_ stands
// just after it. Precedence comes from the call chain ParseOr, ParseAnd, ParseNot, ParseCmp,
// ParseOperand, so "A OR B AND C" groups as A OR (B AND C).
class FilterParser {
  public:
    explicit FilterParser(const String& s) : s_(s) { Advance(); }

    template <class Node>
    std::unique_ptr<Node> Parse() {
        auto e = ParseOr<Node>();
        // ParseOr stops at the first token it cannot use, so text left over, as in "A = 1 B", has
        // to be refused here.
        if (tok_.kind != Token::End) Fail("unexpected '" + tok_.text + "'");
        return e;
    }

  private:
    [[noreturn]] void Fail(const String& what) {
        DatabaseError("Filter expression incorrectly formed: " + what);
    }

    // Keywords match in any letter case, and only as Name tokens: the value 'AND' in single quotes
    // is Text and never acts as an operator.
    static bool Kw(const Token& t, const char* kw) {
        return t.kind == Token::Name && AnsiSameText(t.text, kw);
    }

    // Replaces tok_ with the next token and moves i_ past it. At the end of the text tok_ stays
    // End however often this is called, so the parse methods need no bounds checks of their own.
    void Advance() {
        while (i_ < s_.size() && static_cast<unsigned char>(s_[i_]) <= ' ') ++i_;
        tok_ = Token{};
        if (i_ >= s_.size()) return;
        char c = s_[i_];
        if (c == '(') {
            tok_ = {Token::LParen, "("};
            ++i_;
        } else if (c == ')') {
            tok_ = {Token::RParen, ")"};
            ++i_;
        } else if (c == '\'' || c == '"') {
            // 'text' is a value; "name" and [name] are field names
            char q = c;
            String t;
            ++i_;
            while (i_ < s_.size()) {
                if (s_[i_] == q) {
                    // A doubled quote stands for one quote inside the text: 'O''Brien' gives
                    // O'Brien.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                        t.push_back(q);
                        i_ += 2;
                        continue;
                    }
                    break;
                }
                t.push_back(s_[i_++]);
            }
            // The loop ends either on the closing quote or at the end of the text; only the first
            // is a complete token.
            if (i_ >= s_.size()) Fail("unterminated text");
            ++i_;
            tok_ = {q == '\'' ? Token::Text : Token::Name, t};
        } else if (c == '[') {
            // The name runs to the first ']' with no escape for it, and may hold blanks, as in
            // [UNIT PRICE].
            size_t e = s_.find(']', i_);
            if (e == String::npos) Fail("unterminated field name");
            tok_ = {Token::Name, s_.substr(i_ + 1, e - i_ - 1)};
            i_ = e + 1;
        } else if (c == '<' || c == '>' || c == '=') {
            String op(1, c);
            ++i_;
            // Takes a second character for "<=", ">=" and "<>"; the '>' is accepted only after
            // '<'.
            if (i_ < s_.size() && (s_[i_] == '=' || (c == '<' && s_[i_] == '>'))) op.push_back(s_[i_++]);
            tok_ = {Token::Op, op};
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            // The first character is taken unchecked because it may be a sign; after it only
            // digits and points belong to the number. Malformed runs such as "1.2.3" are left for
            // ParseOperand to convert or refuse.
            size_t j = i_ + 1;
            while (j < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[j])) || s_[j] == '.')) ++j;
            tok_ = {Token::Number, s_.substr(i_, j - i_)};
            i_ = j;
        } else {
            size_t j = i_;
            // Bytes from 0x80 up count as letters, which keeps names with non-ASCII characters in
            // one piece.
            while (j < s_.size() &&
                   (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_' || s_[j] == '$' ||
                    s_[j] == '#' || static_cast<unsigned char>(s_[j]) >= 0x80))
                ++j;
            // Nothing was consumed, so the character cannot start any token, for example '!'.
            // Without this stop an empty name would be returned and i_ would never move on.
            if (j == i_) Fail(String("unexpected '") + c + "'");
            tok_ = {Token::Name, s_.substr(i_, j - i_)};
            i_ = j;
        }
    }

    template <class Node>
    std::unique_ptr<Node> ParseOr() {
        auto l = ParseAnd<Node>();
        while (Kw(tok_, "OR")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            // The tree built so far becomes the left child, so "A OR B OR C" becomes (A OR B) OR C
            // and is evaluated from left to right.
            n->a = std::move(l);
            n->b = ParseAnd<Node>();
            l = std::move(n);
        }
        return l;
    }

    template <class Node>
    std::unique_ptr<Node> ParseAnd() {
        auto l = ParseNot<Node>();
        while (Kw(tok_, "AND")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->a = std::move(l);
            n->b = ParseNot<Node>();
            l = std::move(n);
        }
        return l;
    }

    template <class Node>
    std::unique_ptr<Node> ParseNot() {
        if (Kw(tok_, "NOT")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            // Recursion allows NOT NOT X. As the operand is a whole comparison, NOT A = 1 means
            // NOT (A = 1).
            n->a = ParseNot<Node>();
            return n;
        }
        return ParseCmp<Node>();
    }

    template <class Node>
    std::unique_ptr<Node> ParseCmp() {
        // Parentheses enclose a full expression, not an operand: after "(A)" a comparison operator
        // is not accepted and the parse fails.
        if (tok_.kind == Token::LParen) {
            Advance();
            auto e = ParseOr<Node>();
            if (tok_.kind != Token::RParen) Fail("missing ')'");
            Advance();
            return e;
        }
        auto l = ParseOperand<Node>();
        if (Kw(tok_, "IS")) {
            Advance();
            bool neg = false;
            if (Kw(tok_, "NOT")) {
                neg = true;
                Advance();
            }
            if (!Kw(tok_, "NULL")) Fail("NULL expected after IS");
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = neg ? Node::IsNotNull : Node::IsNull;
            n->a = std::move(l);
            return n;
        }
        if (tok_.kind != Token::Op) return l;  // a bare field: true when not null and not zero
        String op = tok_.text;
        Advance();
        auto r = ParseOperand<Node>();
        auto n = std::make_unique<Node>();
        n->kind = Node::Cmp;
        n->op = op;
        n->a = std::move(l);
        n->b = std::move(r);
        return n;
    }

    template <class Node>
    std::unique_ptr<Node> ParseOperand() {
        auto n = std::make_unique<Node>();
        switch (tok_.kind) {
            case Token::Name:
                if (Kw(tok_, "NULL")) {
                    n->kind = Node::Const;
                    n->value = ::Null;
                } else {
                    n->kind = Node::Field;
                    n->fieldName = tok_.text;
                }
                break;
            case Token::Number: {
                n->kind = Node::Const;
                double d = 0;
                String t = tok_.text;
                // Filter text is written with a point, while the conversion expects the configured
                // separator: with a comma set, "1.5" is converted as "1,5".
                std::replace(t.begin(), t.end(), '.', FormatSettings.DecimalSeparator);
                if (!TryStrToFloat(t, d)) Fail("bad number " + tok_.text);
                n->value = Variant(d);
                break;
            }
            case Token::Text:
                n->kind = Node::Const;
                n->value = Variant(tok_.text);
                break;
            default:
                Fail("operand expected");
        }
        // Reached only after a name, number or text, since Fail does not return; the operand's
        // token is used up here.
        Advance();
        return n;
    }

    // Held by reference, so the string must outlive the parser. SetFilter passes a local that
    // lives through the whole parse.
    const String& s_;
    size_t i_ = 0;
    Token tok_;
};

}  // namespace

namespace {
// Reduces a value to a condition: null and empty are false, numbers are true unless zero, and a
// value that is neither Boolean nor numeric is true.
bool Truthy(const Variant& v) {
    if (v.IsNull() || v.IsEmpty()) return false;
    if (v.VarType() == varBoolean) return v.AsBoolean();
    if (v.IsNumeric()) return v.AsFloat() != 0;
    return true;
}

// Applies one comparison operator. The last return in each chain serves ">=", the one operator not
// tested by name.
bool CompareValues(const String& op, const Variant& l, const Variant& r) {
    const bool ln = l.IsNull() || l.IsEmpty();
    const bool rn = r.IsNull() || r.IsEmpty();
    // Nulls equal each other and differ from every value, so "X = NULL" works like IS NULL.
    // Ordering against a null is false, even NULL <= NULL.
    if (ln || rn) {
        if (op == "=") return ln && rn;
        if (op == "<>") return ln != rn;
        return false;
    }
    if (l.IsString() && r.IsString()) {
        const String ls = l.AsString();
        String rs = r.AsString();
        // 'abc*' matches text starting with abc
        if ((op == "=" || op == "<>") && !rs.empty() && rs.back() == '*') {
            // The star is special only at the end and only for = and <>. For 'AB*' the first two
            // bytes of the left text are compared with "AB"; a left text of "A" is too short and
            // does not match, and '*' alone matches any text.
            rs.pop_back();
            bool m = ls.compare(0, rs.size(), rs) == 0;
            return op == "=" ? m : !m;
        }
        int c = ls.compare(rs);
        if (op == "=") return c == 0;
        if (op == "<>") return c != 0;
        if (op == "<") return c < 0;
        if (op == ">") return c > 0;
        if (op == "<=") return c <= 0;
        return c >= 0;
    }
    std::partial_ordering c = std::partial_ordering::unordered;
    try {
        // Values that are not both text are compared as Variants. An unordered result makes every
        // operator false except <>, which is true.
        c = l <=> r;
    } catch (const Exception&) {
        // A pair that cannot be compared refuses the condition for this row, whatever the
        // operator, instead of stopping the filtering.
        return false;
    }
    if (op == "=") return c == 0;
    if (op == "<>") return c != 0;
    if (op == "<") return c < 0;
    if (op == ">") return c > 0;
    if (op == "<=") return c <= 0;
    return c >= 0;
}
}  // namespace

void TDataSet::SetFilter(const String& f) {
    if (f == filter_) return;
    std::shared_ptr<FilterExpr> expr;
    String t = Trim(f);
    // Parsing comes before any member changes, so an ill-formed expression raises its error with
    // the old filter still in force. Blank text leaves expr null, meaning no expression.
    if (!t.empty()) expr = std::shared_ptr<FilterExpr>(FilterParser(t).Parse<FilterExpr>().release());
    filter_ = f;
    filterExpr_ = std::move(expr);
    if (Active() && filtered_) {
        CheckBrowseMode();
        if (uniDirectional_)
            Reexecute();
        else
            ApplyFilter();
        MoveTo(0);
        // Set after MoveTo so that the dataset reports its beginning, and also its end when the
        // filter leaves no rows.
        bof_ = true;
        eof_ = rows_.empty();
        DataEvent(deDataSetChange);
    }
}

void TDataSet::SetFiltered(bool v) {
    if (v == filtered_) return;
    // Runs before the flag changes, so if it raises, filtered_ keeps its old value.
    if (Active()) CheckBrowseMode();
    filtered_ = v;
    if (Active()) {
        if (uniDirectional_)
            Reexecute();
        else
            ApplyFilter();
        MoveTo(0);
        bof_ = true;
        eof_ = rows_.empty();
        DataEvent(deDataSetChange);
    }
}

// Both tests must pass: first the expression, then the handler, which is not called for a row the
// expression has refused.
bool TDataSet::RowMatchesFilter(const Row& row) {
    if (filterExpr_) {
        // A std::function rather than a plain lambda, because the body calls itself through the
        // name eval.
        std::function<Variant(FilterExpr&)> eval = [&](FilterExpr& e) -> Variant {
            switch (e.kind) {
                case FilterExpr::Or:
                    // The right side is evaluated only when the left does not settle the result,
                    // so a field named there may not be looked up for this row.
                    return Variant(Truthy(eval(*e.a)) || Truthy(eval(*e.b)));
                case FilterExpr::And:
                    return Variant(Truthy(eval(*e.a)) && Truthy(eval(*e.b)));
                case FilterExpr::Not:
                    return Variant(!Truthy(eval(*e.a)));
                case FilterExpr::IsNull: {
                    Variant v = eval(*e.a);
                    return Variant(v.IsNull() || v.IsEmpty());
                }
                case FilterExpr::IsNotNull: {
                    Variant v = eval(*e.a);
                    return Variant(!(v.IsNull() || v.IsEmpty()));
                }
                case FilterExpr::Cmp:
                    return Variant(CompareValues(e.op, eval(*e.a), eval(*e.b)));
                case FilterExpr::Field: {
                    // Names are resolved for each row tested, not during the parse. Only slots
                    // below dataSlots_ are held in the row, so a field stored beyond them raises
                    // the error below.
                    TField* f = FieldByName(e.fieldName);
                    if (f->slot_ < 0 || f->slot_ >= dataSlots_ || static_cast<size_t>(f->slot_) >= row.size())
                        DatabaseError("Field '" + e.fieldName + "' cannot be used in a filter expression",
                                      this);
                    return row[static_cast<size_t>(f->slot_)];
                }
                case FilterExpr::Const:
                    return e.value;
            }
            return Variant();
        };
        if (!Truthy(eval(*filterExpr_))) return false;
    }
    if (OnFilterRecord) {
        // the handler reads the fields of the row being tested
        Row calc(static_cast<size_t>(slotCount_ - dataSlots_), ::Null);
        // Starts as true, so a handler that leaves it alone keeps the row.
        bool accept = true;
        RunOnRow(row, calc, 0, dsFilter, [&] { OnFilterRecord(this, accept); });
        if (!accept) return false;
    }
    return true;
}

// Restores the full set before filtering, so a new filter can bring back rows the previous one
// refused.
void TDataSet::ApplyFilter() {
    // bring every row back in fetch order, then hide those the filter refuses
    if (!filteredOut_.empty()) {
        // each row's id, and where it is: in view (its place) or hidden (its place among those)
        struct Place {
            Int64 id;
            size_t at;
            bool hidden;
        };
        std::vector<Place> all;
        all.reserve(rows_.size() + filteredOut_.size());
        for (size_t i = 0; i < rows_.size(); ++i) all.push_back({ids_[i], i, false});
        for (size_t i = 0; i < filteredOut_.size(); ++i) all.push_back({filteredOut_[i].first, i, true});
        // Sorting by id restores fetch order. With ids 1 and 3 in view and 2 hidden, the list 1,
        // 3, 2 becomes 1, 2, 3, while each entry still remembers where its row lies.
        std::stable_sort(all.begin(), all.end(), [](auto& x, auto& y) { return x.id < y.id; });
        TPackedRows rows;
        rows.reserve(all.size());
        ids_.clear();
        for (const Place& p : all) {
            ids_.push_back(p.id);
            if (p.hidden)
                rows.push_back(filteredOut_[p.at].second);
            else
                rows.push_back(rows_.take(p.at));
        }
        filteredOut_.clear();
        rows_ = std::move(rows);
        // The merge undid any sort order, so it is applied again before the rows are tested; the
        // kept rows then stay in that order.
        SortRows();
    }
    if (!filtered_ || (!filterExpr_ && !OnFilterRecord)) return;
    TPackedRows keep;
    std::vector<Int64> keepIds;
    Row row;
    for (size_t i = 0; i < rows_.size(); ++i) {
        // The test needs unpacked values, so the row is copied out; the stored form stays in place
        // for take to move if the row is kept.
        rows_.get(i, row);
        if (RowMatchesFilter(row)) {
            keep.push_back(rows_.take(i));
            keepIds.push_back(ids_[i]);
        } else {
            // Moving from row is fine because the next get fills it anew.
            filteredOut_.emplace_back(ids_[i], std::move(row));
        }
    }
    rows_ = std::move(keep);
    ids_ = std::move(keepIds);
}
