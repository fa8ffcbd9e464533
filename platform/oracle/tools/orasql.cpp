// orasql: runs Oracle SQL statements and PL/SQL blocks against a database file.
//
//   orasql DB_FILE              statements from standard input: a SQL statement ends with ";" at the
//                               end of a line, a block (BEGIN/DECLARE) with "/" on a line of its own
//   orasql DB_FILE -e "SQL"     one statement
//   -u USER                     the session user (default ORASQL)
//
// Query results are printed as tab-separated text under a header line of column names. The first
// error is printed as "ORA-nnnnn: text" on standard error and the program exits with status 1.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "oracle/Engine.h"
#include "oracle/Format.h"

namespace {

String CellText(const Variant& v) {
    switch (v.VarType()) {
    case varEmpty:
    case varNull: return String();
    case varDate: {
        double d = v.AsDateTime().Value;
        return ora::FormatDate(d, d == std::floor(d) ? "DD/MM/YYYY" : "DD/MM/YYYY HH24:MI:SS");
    }
    case varSmallint:
    case varInteger:
    case varInt64: return std::to_string(v.AsInt64());
    case varSingle:
    case varDouble:
    case varCurrency: return ora::NumberText(v.AsFloat(), ',');
    default: break;
    }
    String s = v.AsString();
    for (auto& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

void Print(const ora::Result& r) {
    if (r.Columns.empty()) return;
    String line;
    for (size_t i = 0; i < r.Columns.size(); ++i) line += (i ? "\t" : "") + r.Columns[i].Name;
    std::cout << line << '\n';
    for (const auto& row : r.Rows) {
        line.clear();
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + CellText(row[i]);
        std::cout << line << '\n';
    }
}

String TrimText(const String& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == String::npos) return String();
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool StartsBlock(const String& text) {
    String t;
    for (char c : TrimText(text).substr(0, 8)) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t.rfind("BEGIN", 0) == 0 || t.rfind("DECLARE", 0) == 0;
}

const char* kUsage =
    "usage: orasql DB_FILE [-u USER] [-e SQL]\n"
    "  runs Oracle SQL statements and PL/SQL blocks on an existing database file\n"
    "  (made by torva-host init); it never creates one\n"
    "  -e SQL    runs one statement instead of reading standard input, where a statement\n"
    "            ends with ';' and a block (BEGIN/DECLARE) with '/' on a line of its own\n"
    "  -u USER   the session user (default ORASQL)\n"
    "  --help    shows this text\n";

int Usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (String(argv[i]) == "--help" || String(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    if (argc < 2) return Usage();
    String path = argv[1];
    String user = "ORASQL";
    String one;
    bool haveOne = false;
    for (int i = 2; i < argc; ++i) {
        String a = argv[i];
        if (a == "-e" && i + 1 < argc) {
            one = argv[++i];
            haveOne = true;
        } else if (a == "-u" && i + 1 < argc) {
            user = argv[++i];
        } else {
            return Usage();
        }
    }
    try {
        auto db = ora::Database::Open(path);
        auto session = db->ConnectAs(user);
        auto run = [&](const String& text) {
            String t = TrimText(text);
            if (t.empty()) return;
            Print(session->Execute(t));
        };
        if (haveOne) {
            String t = TrimText(one);
            if (!StartsBlock(t))
                while (!t.empty() && t.back() == ';') t = TrimText(t.substr(0, t.size() - 1));
            run(t);
            return 0;
        }
        String pending;
        String line;
        bool inString = false;  // a quoted text that runs on to the next line
        while (std::getline(std::cin, line)) {
            // a ";" ends a statement only outside quotes and comments
            for (size_t i = 0; i < line.size(); ++i) {
                if (inString) {
                    if (line[i] == '\'') inString = false;  // a doubled quote re-enters on the next char
                } else if (line[i] == '\'') {
                    inString = true;
                } else if (line[i] == '-' && i + 1 < line.size() && line[i + 1] == '-') {
                    break;
                }
            }
            if (inString) {
                pending += line + "\n";
                continue;
            }
            String tl = TrimText(line);
            if (pending.empty() && tl.empty()) continue;
            if (StartsBlock(pending.empty() ? tl : pending)) {
                if (tl == "/") {
                    run(pending);
                    pending.clear();
                } else {
                    pending += line + "\n";
                }
                continue;
            }
            if (tl == "/") {
                run(pending);
                pending.clear();
                continue;
            }
            if (!tl.empty() && tl.back() == ';') {
                pending += line.substr(0, line.rfind(';'));
                run(pending);
                pending.clear();
            } else {
                pending += line + "\n";
            }
        }
        run(pending);
    } catch (const EDatabaseError& e) {
        std::cerr << e.Message << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
