#include "oracle/Script.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "oracle/Engine.h"
#include "oracle/Format.h"
#include "oracle/Tokenizer.h"

namespace ora {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

int CountLines(std::string_view s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

}  // namespace

void ScriptSplitter::Feed(std::string_view text) {
    // Drop the lines already read; the line holding pos_ stays, to tell whether a "/" is alone on it.
    const size_t lineStart = pos_ == 0 ? String::npos : buffer_.rfind('\n', pos_ - 1);
    if (lineStart != String::npos) {
        buffer_.erase(0, lineStart + 1);
        pos_ -= lineStart + 1;
    }
    buffer_.append(text);
}

void ScriptSplitter::Finish() {
    finished_ = true;
}

void ScriptSplitter::Keep(const Progress& now, int end) {
    read_ = now;
    read_.Offset = static_cast<size_t>(end);
}

void ScriptSplitter::Consume(size_t to) {
    line_ += CountLines(std::string_view(buffer_).substr(pos_, to - pos_));
    pos_ = to;
    read_ = Progress();
    openCloser_.clear();
}

bool ScriptSplitter::Next(ScriptStatement& statement) {
    if (!started_) {
        // a byte-order mark before the first statement, however the text comes in
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (buffer_.size() < bom.size() && !finished_ && bom.starts_with(buffer_)) return false;
        if (buffer_.starts_with(bom)) buffer_.erase(0, bom.size());
        started_ = true;
    }
    const std::string_view all(buffer_);
    for (;;) {
        const std::string_view rest = all.substr(pos_);
        if (!openCloser_.empty()) {
            if (!finished_) {
                // the closer may have begun in the text read before
                const size_t back = openCloser_.size() - 1;
                if (rest.find(openCloser_, openRead_ > back ? openRead_ - back : 0) ==
                    std::string_view::npos) {
                    openRead_ = rest.size();
                    return false;
                }
            }
            openCloser_.clear();
        }
        // Tokens that end before the last line break are final (no token but a string, a quoted
        // name or a comment runs over a line break): a later call resumes after them, so that a
        // long statement fed a line at a time is read once.
        const size_t lastBreak = rest.rfind('\n');
        Progress now = read_;
        auto final = [&](int end) {
            return lastBreak != std::string_view::npos && static_cast<size_t>(end) <= lastBreak;
        };
        const size_t base = read_.Offset;  // where this reading starts
        Scanner scanner(rest.substr(base));
        // Ends the statement at `to` (an offset in rest): false when it holds no token.
        auto finish = [&](size_t to) {
            const bool any = now.First >= 0;
            if (any) {
                statement.Text = String(rest.substr(static_cast<size_t>(now.First),
                                                    static_cast<size_t>(now.LastEnd - now.First)));
                statement.Line = line_ + CountLines(rest.substr(0, static_cast<size_t>(now.First)));
            }
            Consume(pos_ + to);
            return any;
        };
        for (;;) {
            Token t;
            ScanError e;
            const bool ok = scanner.Next(t, e);
            // offsets in rest
            const int at = static_cast<int>(base) + (ok ? t.Pos : e.Pos);
            const int end = at + (ok ? t.Len : e.Len);
            if (!ok) {
                if (e.Unterminated()) {
                    if (!finished_) {  // the next lines may close it
                        openCloser_ = e.Closer;
                        openRead_ = rest.size();
                        return false;
                    }
                    const int line = line_ + CountLines(rest.substr(0, static_cast<size_t>(at)));
                    Consume(all.size());
                    throw EScriptError(line, OraMessage(e.Code, e.Text), e.Code);
                }
                // a character the engine refuses belongs to its statement, which reports it
                if (now.First < 0) now.First = at;
                now.LastEnd = end;
                if (final(end)) Keep(now, end);
                continue;
            }
            // the client's command ends with its line
            const auto lineEnded = [&](size_t upTo) {
                return rest.substr(static_cast<size_t>(now.LastEnd), upTo - static_cast<size_t>(now.LastEnd))
                           .find('\n') != std::string_view::npos;
            };
            if (now.Command && lineEnded(t.Kind == TokenKind::End ? rest.size() : static_cast<size_t>(at))) {
                finish(static_cast<size_t>(now.LastEnd));
                return true;
            }
            if (t.Kind == TokenKind::End) {
                if (!finished_) return false;
                return finish(rest.size());
            }
            if (t.Is("/")) {
                // alone on its line: blanks before it back to the line's start, and after it
                size_t b = pos_ + static_cast<size_t>(at);
                while (b > 0 && IsBlank(all[b - 1])) --b;
                size_t a = static_cast<size_t>(end);
                while (a < rest.size() && IsBlank(rest[a])) ++a;
                if ((b == 0 || all[b - 1] == '\n') && (a == rest.size() || rest[a] == '\n')) {
                    if (a == rest.size() && !finished_) return false;  // the line may go on
                    if (finish(a == rest.size() ? a : a + 1)) return true;
                    break;  // a "/" after nothing: scan on from the next line
                }
            }
            if (!now.Block && t.Is(";")) {
                if (finish(static_cast<size_t>(end))) return true;
                break;  // an empty statement
            }
            if (now.First < 0) {
                now.First = at;
                now.Block = t.Is("BEGIN") || t.Is("DECLARE");
                now.Set = t.Is("SET");
            } else if (now.Words == 1) {
                now.Command = now.Set && (t.Is("AUTOCOMMIT") || t.Is("AUTO"));
            }
            if (now.Words < 2) ++now.Words;
            now.LastEnd = end;
            if (final(end)) Keep(now, end);
        }
    }
}

std::vector<ScriptStatement> SplitScript(std::string_view text) {
    ScriptSplitter splitter;
    splitter.Feed(text);
    splitter.Finish();
    std::vector<ScriptStatement> out;
    ScriptStatement st;
    while (splitter.Next(st)) out.push_back(std::move(st));
    return out;
}

namespace {

// A number literal as the value it stands for: an integer of up to 15 digits, else a decimal of up
// to 15 significant digits (as the engine's NUMBER keeps them); false for any other.
bool LiteralNumber(std::string_view text, bool negative, Variant& value) {
    int digits = 0;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (digits > 0 || c != '0') ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;  // exponents, suffixes
        }
    }
    if (digits > 15 || text == ".") return false;
    const String t = (negative ? "-" : "") + String(text);
    if (!point) {
        value = static_cast<long long>(std::stoll(t));
        return true;
    }
    value = std::strtod(t.c_str(), nullptr);
    return true;
}

}  // namespace

bool LiftInsertLiterals(std::string_view sql, String& shape, std::vector<Bind>& outBinds) {
    if (sql.size() < 6 || !SameAsciiText(sql.substr(0, 6), "INSERT")) return false;
    std::vector<Token> tokens;
    try {
        tokens = Tokenize(sql);
    } catch (const EDatabaseError&) {
        return false;
    }
    size_t i = 0;
    const auto is = [&](std::string_view text) { return tokens[i].Is(text); };
    const auto name = [&] {
        return tokens[i].Kind == TokenKind::Identifier || tokens[i].Kind == TokenKind::QuotedIdentifier;
    };
    if (!is("INSERT")) return false;
    ++i;
    if (!is("INTO")) return false;
    ++i;
    if (!name()) return false;
    ++i;
    if (is(".")) {
        ++i;
        if (!name()) return false;
        ++i;
    }
    if (is("(")) {
        do {
            ++i;
            if (!name()) return false;
            ++i;
        } while (is(","));
        if (!is(")")) return false;
        ++i;
    }
    if (!is("VALUES")) return false;
    ++i;
    if (!is("(")) return false;
    // each value: a number (with its sign), a text, or NULL; the literals' spans and values
    struct Lifted {
        int pos, end;
        Variant value;
        DataKind kind;
    };
    std::vector<Lifted> lifted;
    do {
        ++i;
        const int start = tokens[i].Pos;
        bool negative = false;
        if (is("-") || is("+")) {
            negative = is("-");
            ++i;
            if (tokens[i].Kind != TokenKind::Number) return false;
        }
        const Token& t = tokens[i];
        if (t.Kind == TokenKind::Number) {
            Variant v;
            if (!LiteralNumber(t.Text, negative, v)) return false;
            lifted.push_back({start, t.Pos + t.Len, std::move(v), DataKind::Number});
        } else if (t.Kind == TokenKind::String) {
            if (!t.Text.empty()) lifted.push_back({t.Pos, t.Pos + t.Len, t.Text, DataKind::Text});
        } else if (t.Is("TO_DATE") && tokens[i + 1].Is("(") && tokens[i + 2].Kind == TokenKind::String &&
                   !tokens[i + 2].Text.empty()) {
            // a date read from a text: the text is the value, the format stays part of the shape
            const Token& text = tokens[i + 2];
            lifted.push_back({text.Pos, text.Pos + text.Len, text.Text, DataKind::Text});
            i += 3;
            if (is(",")) {
                ++i;
                if (tokens[i].Kind != TokenKind::String) return false;
                ++i;
            }
            if (!is(")")) return false;
        } else if ((t.Is("DATE") || t.Is("TIMESTAMP")) && tokens[i + 1].Kind == TokenKind::String) {
            // a datetime literal: its value as a date; a text its rules refuse stays in the statement,
            // which raises the literal's own error
            const Token& text = tokens[++i];
            double day = 0;
            try {
                day =
                    DateValue(t.Is("DATE") ? DateLiteralValue(text.Text) : TimestampLiteralValue(text.Text));
            } catch (const EDatabaseError&) {
                return false;
            }
            lifted.push_back({start, text.Pos + text.Len, Variant(), DataKind::Date});
            lifted.back().value = TDateTime(day);
        } else if (!t.Is("NULL")) {
            return false;
        }
        ++i;
    } while (is(","));
    if (!is(")")) return false;
    ++i;
    if (tokens[i].Kind != TokenKind::End || lifted.empty()) return false;
    String text;
    std::vector<Bind> binds;
    int at = 0;
    for (Lifted& l : lifted) {
        text.append(sql.substr(static_cast<size_t>(at), static_cast<size_t>(l.pos - at)));
        String bind = "L" + std::to_string(binds.size() + 1);
        text += ':';
        text += bind;
        binds.emplace_back(std::move(bind), std::move(l.value), BindDir::In, l.kind);
        at = l.end;
    }
    text.append(sql.substr(static_cast<size_t>(at)));
    shape = std::move(text);
    outBinds = std::move(binds);
    return true;
}

}  // namespace ora
