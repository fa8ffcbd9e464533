#include "oracle/Tokenizer.h"

#include "oracle/Engine.h"
#include "rtl/Unicode.h"

namespace ora {

namespace {

bool IsIdentStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}
bool IsIdentChar(unsigned char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Unquoted names and binds read in upper case, accented letters too, as Oracle reads them.
String UpperName(std::string_view s) {
    return unicode::Upper(s);
}

}  // namespace

bool Scanner::Next(Token& token, ScanError& error) {
    const std::string_view sql = text_;
    const size_t n = sql.size();
    size_t& i = i_;
    // a NUL byte cannot stand in a statement's text, not even inside a quoted text
    static constexpr const char* kNulInText =
        "invalid character: a NUL byte inside a text (CHR(0) gives one)";
    auto make = [&](TokenKind k, String text, size_t start, size_t end) {
        token.Kind = k;
        token.Text = std::move(text);
        token.Pos = static_cast<int>(start);
        token.Len = static_cast<int>(end - start);
        i = end;
        return true;
    };
    auto fail = [&](int code, const char* text, size_t start, size_t end, String closer = String()) {
        error.Code = code;
        error.Text = text;
        error.Pos = static_cast<int>(start);
        error.Len = static_cast<int>(end - start);
        error.Closer = std::move(closer);
        i = end;
        return false;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        const size_t start = i;
        // comments
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            if (e == std::string_view::npos) e = n;
            if (keepComments_)
                return make(TokenKind::Comment, String(sql.substr(start, e - start)), start, e);
            i = e;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            if (e == std::string_view::npos)
                return fail(1742, "comment not properly terminated", start, n, "*/");
            if (keepComments_)
                return make(TokenKind::Comment, String(sql.substr(start, e + 2 - start)), start, e + 2);
            i = e + 2;
            continue;
        }
        // q'[...]', nq'[...]' and N'...' strings
        if ((c == 'n' || c == 'N') && i + 2 < n && (sql[i + 1] == 'q' || sql[i + 1] == 'Q') &&
            sql[i + 2] == '\'') {
            ++i;
            c = static_cast<unsigned char>(sql[i]);
        }
        if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'') {
            char open = sql[i + 2];
            char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : open == '<' ? '>' : open;
            size_t p = i + 3;
            while (p + 1 < n && !(sql[p] == close && sql[p + 1] == '\'')) ++p;
            if (p + 1 >= n)
                return fail(1756, "quoted string not properly terminated", start, n, {close, '\''});
            if (sql.substr(i + 3, p - (i + 3)).find('\0') != std::string_view::npos)
                return fail(911, kNulInText, start, p + 2);
            return make(TokenKind::String, String(sql.substr(i + 3, p - (i + 3))), start, p + 2);
        }
        if ((c == 'n' || c == 'N') && i + 1 < n && sql[i + 1] == '\'') {
            ++i;
            c = '\'';
        }
        if (c == '\'') {
            String v;
            size_t p = i + 1;
            for (;;) {
                if (p >= n) return fail(1756, "quoted string not properly terminated", start, n, "'");
                if (sql[p] == '\'') {
                    if (p + 1 < n && sql[p + 1] == '\'') {
                        v += '\'';
                        p += 2;
                        continue;
                    }
                    break;
                }
                v += sql[p++];
            }
            if (v.find('\0') != String::npos) return fail(911, kNulInText, start, p + 1);
            return make(TokenKind::String, std::move(v), start, p + 1);
        }
        if (c == '"') {
            size_t e = sql.find('"', i + 1);
            if (e == std::string_view::npos)
                return fail(1740, "missing double quote in identifier", start, n, "\"");
            if (e == i + 1) return fail(1741, "illegal zero-length identifier", start, e + 1);
            return make(TokenKind::QuotedIdentifier, String(sql.substr(i + 1, e - i - 1)), start, e + 1);
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(sql[i + 1])))) {
            size_t p = i;
            while (p < n && IsDigit(static_cast<unsigned char>(sql[p]))) ++p;
            // "1..5" is not a decimal point; a dot followed by digits (or nothing numeric) is
            if (p < n && sql[p] == '.' && !(p + 1 < n && sql[p + 1] == '.')) {
                ++p;
                while (p < n && IsDigit(static_cast<unsigned char>(sql[p]))) ++p;
            }
            if (p < n && (sql[p] == 'e' || sql[p] == 'E')) {
                size_t q = p + 1;
                if (q < n && (sql[q] == '+' || sql[q] == '-')) ++q;
                if (q < n && IsDigit(static_cast<unsigned char>(sql[q]))) {
                    while (q < n && IsDigit(static_cast<unsigned char>(sql[q]))) ++q;
                    p = q;
                }
            }
            return make(TokenKind::Number, String(sql.substr(i, p - i)), start, p);
        }
        if (IsIdentStart(c)) {
            size_t p = i;
            while (p < n && IsIdentChar(static_cast<unsigned char>(sql[p]))) ++p;
            return make(TokenKind::Identifier, UpperName(sql.substr(i, p - i)), start, p);
        }
        if (c == ':') {
            // "::=" is the client's escaped ":=", "::" a literal colon
            if (i + 1 < n && sql[i + 1] == ':') {
                if (i + 2 < n && sql[i + 2] == '=') return make(TokenKind::Symbol, ":=", start, i + 3);
                return make(TokenKind::Symbol, ":", start, i + 2);
            }
            if (i + 1 < n && sql[i + 1] == '=') return make(TokenKind::Symbol, ":=", start, i + 2);
            size_t p = i + 1;
            if (p < n && sql[p] == '"') {
                size_t e = sql.find('"', p + 1);
                if (e == std::string_view::npos)
                    return fail(1740, "missing double quote in identifier", start, n, "\"");
                return make(TokenKind::Bind, String(sql.substr(p + 1, e - p - 1)), start, e + 1);
            }
            while (p < n && (IsIdentChar(static_cast<unsigned char>(sql[p])))) ++p;
            if (p == i + 1) return make(TokenKind::Symbol, ":", start, i + 1);
            return make(TokenKind::Bind, UpperName(sql.substr(i + 1, p - i - 1)), start, p);
        }
        // multi-character symbols
        auto two = sql.substr(i, 2);
        if (two == "||" || two == "<>" || two == "!=" || two == "^=" || two == "<=" || two == ">=" ||
            two == "=>" || two == "..") {
            String t(two);
            if (t == "!=" || t == "^=") t = "<>";
            return make(TokenKind::Symbol, t, start, i + 2);
        }
        if (c == '(' && i + 2 < n) {
            // the outer-join marker "(+)", blanks allowed inside
            size_t p = i + 1;
            while (p < n && (sql[p] == ' ' || sql[p] == '\t')) ++p;
            if (p < n && sql[p] == '+') {
                size_t q = p + 1;
                while (q < n && (sql[q] == ' ' || sql[q] == '\t')) ++q;
                if (q < n && sql[q] == ')') return make(TokenKind::Symbol, "(+)", start, q + 1);
            }
        }
        if (std::string_view("(),.;+-*/=<>%@&|!^[]{}?").find(static_cast<char>(c)) !=
                std::string_view::npos &&
            c < 0x80)
            return make(TokenKind::Symbol, String(1, static_cast<char>(c)), start, i + 1);
        return fail(911, "invalid character", start, i + 1);
    }
    token = Token();
    token.Pos = static_cast<int>(n);
    return true;
}

Token Scanner::Next() {
    Token t;
    ScanError e;
    if (!Next(t, e)) RaiseOra(e.Code, e.Text);
    return t;
}

std::vector<Token> Tokenize(std::string_view sql, bool keepComments) {
    std::vector<Token> out;
    out.reserve(sql.size() / 4 + 2);
    Scanner scanner(sql, keepComments);
    do {
        out.push_back(scanner.Next());
    } while (out.back().Kind != TokenKind::End);
    return out;
}

bool StartsPlsqlBlock(std::string_view sql) {
    Scanner scanner(sql);
    Token t;
    ScanError e;
    return scanner.Next(t, e) && (t.Is("BEGIN") || t.Is("DECLARE"));
}

void LineColumn(std::string_view sql, int pos, int& line, int& column) {
    line = 1;
    column = 1;
    for (int i = 0; i < pos && i < static_cast<int>(sql.size()); ++i) {
        if (sql[static_cast<size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace ora
