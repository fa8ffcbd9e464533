#include "hostsim/SqlScript.h"

#include <cctype>

namespace hostsim {

namespace {

// Where the blanks and comments from i end; the line breaks passed are added to *line.
size_t SkipBlanksAndComments(std::string_view s, size_t i, int* line = nullptr) {
    auto count = [&](size_t from, size_t to) {
        if (line)
            for (size_t k = from; k < to; ++k)
                if (s[k] == '\n') ++*line;
    };
    for (;;) {
        size_t from = i;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        count(from, i);
        if (s.substr(i, 2) == "--") {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.substr(i, 2) == "/*") {
            size_t end = s.find("*/", i + 2);
            size_t stop = end == std::string_view::npos ? s.size() : end + 2;
            count(i, stop);
            i = stop;
        } else {
            return i;
        }
    }
}

// The first word of a statement, upper case, skipping blanks and comments.
String FirstWord(std::string_view s) {
    size_t i = SkipBlanksAndComments(s, 0);
    String w;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
        w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
    return w;
}

// Whether s holds nothing but blanks and comments.
bool OnlyComments(std::string_view s) { return SkipBlanksAndComments(s, 0) >= s.size(); }

}  // namespace

std::vector<ScriptStatement> SplitScript(std::string_view text) {
    std::vector<ScriptStatement> out;
    size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        // Skip blanks and comments before a statement, counting lines.
        i = SkipBlanksAndComments(text, i, &line);
        if (i >= text.size()) break;
        const size_t start = i;
        const int startLine = line;
        const String first = FirstWord(text.substr(i));
        const bool block = first == "BEGIN" || first == "DECLARE";
        size_t end = text.size();  // end of the statement text
        size_t next = text.size();  // where scanning resumes
        while (i < text.size()) {
            char c = text[i];
            if (c == '\n') {
                ++line;
                ++i;
                if (block) {
                    // A line holding only "/" ends a block.
                    size_t eol = text.find('\n', i);
                    std::string_view l = text.substr(i, (eol == std::string_view::npos ? text.size() : eol) - i);
                    size_t a = l.find_first_not_of(" \t\r");
                    size_t b = l.find_last_not_of(" \t\r");
                    if (a != std::string_view::npos && a == b && l[a] == '/') {
                        end = i;
                        next = eol == std::string_view::npos ? text.size() : eol;
                        break;
                    }
                }
            } else if (c == '\'' || c == '"') {
                ++i;
                while (i < text.size()) {
                    if (text[i] == '\n') ++line;
                    if (text[i] == c) {
                        if (i + 1 < text.size() && text[i + 1] == c) { i += 2; continue; }
                        break;
                    }
                    ++i;
                }
                ++i;
            } else if (text.substr(i, 2) == "--") {
                while (i < text.size() && text[i] != '\n') ++i;
            } else if (text.substr(i, 2) == "/*") {
                size_t e = text.find("*/", i + 2);
                size_t stop = e == std::string_view::npos ? text.size() : e + 2;
                for (size_t k = i; k < stop; ++k)
                    if (text[k] == '\n') ++line;
                i = stop;
            } else if (c == ';' && !block) {
                end = i;
                next = i + 1;
                break;
            } else {
                ++i;
            }
        }
        if (i >= text.size()) end = next = text.size();
        std::string_view stmt = text.substr(start, end - start);
        while (!stmt.empty() && std::isspace(static_cast<unsigned char>(stmt.back()))) stmt.remove_suffix(1);
        if (!OnlyComments(stmt)) out.push_back({String(stmt), startLine});
        i = next;
    }
    return out;
}

void RunScript(ora::Session& session, std::string_view name, std::string_view text) {
    for (const ScriptStatement& st : SplitScript(text)) {
        try {
            session.Execute(st.Text);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(String(name) + ":" + std::to_string(st.Line) + ": " + e.Message, e.ErrorCode);
        }
    }
}

}  // namespace hostsim
