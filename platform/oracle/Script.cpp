#include "oracle/Script.h"

#include <algorithm>

#include "oracle/Engine.h"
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
    if (!started_ && !text.empty()) {
        started_ = true;
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    }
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

void ScriptSplitter::Consume(size_t to) {
    line_ += CountLines(std::string_view(buffer_).substr(pos_, to - pos_));
    pos_ = to;
}

bool ScriptSplitter::Next(ScriptStatement& statement) {
    const std::string_view all(buffer_);
    for (;;) {
        const std::string_view rest = all.substr(pos_);
        Scanner scanner(rest);
        int first = -1;   // offset in rest of the statement's first token
        int lastEnd = 0;  // offset in rest after its last token so far
        bool block = false;
        // Ends the statement at `to` (an offset in rest): false when it holds no token.
        auto finish = [&](size_t to) {
            const bool any = first >= 0;
            if (any) {
                statement.Text =
                    String(rest.substr(static_cast<size_t>(first), static_cast<size_t>(lastEnd - first)));
                statement.Line = line_ + CountLines(rest.substr(0, static_cast<size_t>(first)));
            }
            Consume(pos_ + to);
            return any;
        };
        for (;;) {
            Token t;
            ScanError e;
            if (!scanner.Next(t, e)) {
                if (e.Unterminated()) {
                    if (!finished_) return false;  // the next lines may close it
                    const int line = line_ + CountLines(rest.substr(0, static_cast<size_t>(e.Pos)));
                    Consume(all.size());
                    throw EScriptError(line, OraMessage(e.Code, e.Text), e.Code);
                }
                // a character the engine refuses belongs to its statement, which reports it
                if (first < 0) first = e.Pos;
                lastEnd = e.Pos + e.Len;
                continue;
            }
            if (t.Kind == TokenKind::End) {
                if (!finished_) return false;
                return finish(rest.size());
            }
            const auto at = static_cast<size_t>(t.Pos);
            if (t.Is("/")) {
                // alone on its line: blanks before it back to the line's start, and after it
                size_t b = pos_ + at;
                while (b > 0 && IsBlank(all[b - 1])) --b;
                size_t a = at + 1;
                while (a < rest.size() && IsBlank(rest[a])) ++a;
                if ((b == 0 || all[b - 1] == '\n') && (a == rest.size() || rest[a] == '\n')) {
                    if (a == rest.size() && !finished_) return false;  // the line may go on
                    if (finish(a == rest.size() ? a : a + 1)) return true;
                    break;  // a "/" after nothing: scan on from the next line
                }
            }
            if (!block && t.Is(";")) {
                if (finish(at + 1)) return true;
                break;  // an empty statement
            }
            if (first < 0) {
                first = t.Pos;
                block = t.Is("BEGIN") || t.Is("DECLARE");
            }
            lastEnd = t.Pos + t.Len;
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

}  // namespace ora
