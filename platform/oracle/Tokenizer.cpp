#include "oracle/Tokenizer.h"

#include "oracle/Engine.h"

namespace ora {

namespace {

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

String UpperAscii(std::string_view s) {
    String r(s);
    for (auto& ch : r)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return r;
}

[[noreturn]] void Fail(int code, const char* text) { RaiseOra(code, text); }

}  // namespace

std::vector<Token> Tokenize(std::string_view sql, bool keepComments) {
    std::vector<Token> out;
    out.reserve(sql.size() / 4 + 2);
    const size_t n = sql.size();
    size_t i = 0;
    auto push = [&](TokenKind k, String text, size_t start, size_t end) {
        Token t;
        t.Kind = k;
        t.Text = std::move(text);
        t.Pos = static_cast<int>(start);
        t.Len = static_cast<int>(end - start);
        out.push_back(std::move(t));
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        size_t start = i;
        // comments
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            if (keepComments) push(TokenKind::Comment, String(sql.substr(start, i - start)), start, i);
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = (e == std::string_view::npos) ? n : e + 2;  // an unterminated comment runs to the end
            if (keepComments) push(TokenKind::Comment, String(sql.substr(start, i - start)), start, i);
            continue;
        }
        // q'[...]' and N'...' strings
        if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'') {
            char open = sql[i + 2];
            char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : open == '<' ? '>' : open;
            size_t p = i + 3;
            while (p + 1 < n && !(sql[p] == close && sql[p + 1] == '\'')) ++p;
            if (p + 1 >= n) Fail(1756, "quoted string not properly terminated");
            push(TokenKind::String, String(sql.substr(i + 3, p - (i + 3))), start, p + 2);
            i = p + 2;
            continue;
        }
        if ((c == 'n' || c == 'N') && i + 1 < n && sql[i + 1] == '\'') {
            ++i;
            c = '\'';
        }
        if (c == '\'') {
            String v;
            size_t p = i + 1;
            for (;;) {
                if (p >= n) Fail(1756, "quoted string not properly terminated");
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
            push(TokenKind::String, std::move(v), start, p + 1);
            i = p + 1;
            continue;
        }
        if (c == '"') {
            size_t e = sql.find('"', i + 1);
            if (e == std::string_view::npos) Fail(1740, "missing double quote in identifier");
            if (e == i + 1) Fail(1741, "illegal zero-length identifier");
            push(TokenKind::QuotedIdentifier, String(sql.substr(i + 1, e - i - 1)), start, e + 1);
            i = e + 1;
            continue;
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
            push(TokenKind::Number, String(sql.substr(i, p - i)), start, p);
            i = p;
            continue;
        }
        if (IsIdentStart(c)) {
            size_t p = i;
            while (p < n && IsIdentChar(static_cast<unsigned char>(sql[p]))) ++p;
            push(TokenKind::Identifier, UpperAscii(sql.substr(i, p - i)), start, p);
            i = p;
            continue;
        }
        if (c == ':') {
            // "::=" is the client's escaped ":=", "::" a literal colon
            if (i + 1 < n && sql[i + 1] == ':') {
                if (i + 2 < n && sql[i + 2] == '=') {
                    push(TokenKind::Symbol, ":=", start, i + 3);
                    i += 3;
                } else {
                    push(TokenKind::Symbol, ":", start, i + 2);
                    i += 2;
                }
                continue;
            }
            if (i + 1 < n && sql[i + 1] == '=') {
                push(TokenKind::Symbol, ":=", start, i + 2);
                i += 2;
                continue;
            }
            size_t p = i + 1;
            if (p < n && sql[p] == '"') {
                size_t e = sql.find('"', p + 1);
                if (e == std::string_view::npos) Fail(1740, "missing double quote in identifier");
                push(TokenKind::Bind, String(sql.substr(p + 1, e - p - 1)), start, e + 1);
                i = e + 1;
                continue;
            }
            while (p < n && (IsIdentChar(static_cast<unsigned char>(sql[p])))) ++p;
            if (p == i + 1) {
                push(TokenKind::Symbol, ":", start, i + 1);
                i = p;
                continue;
            }
            push(TokenKind::Bind, UpperAscii(sql.substr(i + 1, p - i - 1)), start, p);
            i = p;
            continue;
        }
        // multi-character symbols
        auto two = sql.substr(i, 2);
        if (two == "||" || two == "<>" || two == "!=" || two == "^=" || two == "<=" || two == ">=" || two == "=>" ||
            two == "..") {
            String t(two);
            if (t == "!=" || t == "^=") t = "<>";
            push(TokenKind::Symbol, t, start, i + 2);
            i += 2;
            continue;
        }
        if (c == '(' && i + 2 < n) {
            // the outer-join marker "(+)", blanks allowed inside
            size_t p = i + 1;
            while (p < n && (sql[p] == ' ' || sql[p] == '\t')) ++p;
            if (p < n && sql[p] == '+') {
                size_t q = p + 1;
                while (q < n && (sql[q] == ' ' || sql[q] == '\t')) ++q;
                if (q < n && sql[q] == ')') {
                    push(TokenKind::Symbol, "(+)", start, q + 1);
                    i = q + 1;
                    continue;
                }
            }
        }
        if (std::string_view("(),.;+-*/=<>%@&|!^[]{}?").find(static_cast<char>(c)) != std::string_view::npos &&
            c < 0x80) {
            push(TokenKind::Symbol, String(1, static_cast<char>(c)), start, i + 1);
            ++i;
            continue;
        }
        Fail(911, "invalid character");
    }
    Token end;
    end.Pos = static_cast<int>(n);
    out.push_back(end);
    return out;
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
