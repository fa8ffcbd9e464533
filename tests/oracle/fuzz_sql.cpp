// libFuzzer target: the tokenizer, the script splitter and the parser must reject any text with an
// Oracle error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oracle/Ast.h"
#include "oracle/Engine.h"
#include "oracle/Internal.h"
#include "oracle/Script.h"

namespace {

// A small schema for the translator to resolve names against.
ora::Session& Schema() {
    static std::shared_ptr<ora::Database> db = ora::Database::OpenMemory("fuzz");
    static std::unique_ptr<ora::Session> s = [] {
        auto ses = db->ConnectAs("FUZZ");
        ses->Execute("CREATE TABLE T (A NUMBER(10) PRIMARY KEY, B VARCHAR2(20), C DATE)");
        ses->Execute("CREATE TABLE S.U (A NUMBER, D VARCHAR2(5))");
        ses->Execute("CREATE SEQUENCE SQ");
        return ses;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view sql(reinterpret_cast<const char*>(data), size);
    try {
        ora::SplitScript(sql);
    } catch (const EDatabaseError&) {
    }
    try {
        auto tokens = ora::Tokenize(sql, (size & 1) != 0);
        ora::ast::Parser p(sql, ora::Tokenize(sql));
        const ora::Token& t = p.Peek();
        if (t.Is("INSERT")) {
            p.Next();
            p.ParseInsert();
        } else if (t.Is("UPDATE")) {
            p.Next();
            p.ParseUpdate();
        } else if (t.Is("DELETE")) {
            p.Next();
            p.ParseDelete();
        } else if (t.Is("MERGE")) {
            p.Next();
            p.ParseMerge();
        } else {
            p.ParseQuery();
        }
        p.ExpectEnd();
    } catch (const EDatabaseError&) {
    }
    // the translation of whatever parses (DDL is left out: it would change the schema)
    try {
        auto first = ora::Tokenize(sql);
        if (!first.empty() && (first[0].Is("SELECT") || first[0].Is("WITH") || first[0].Is("INSERT") ||
                               first[0].Is("UPDATE") || first[0].Is("DELETE") || first[0].Is("MERGE")))
            ora::Compile(Schema().impl(), sql);
    } catch (const EDatabaseError&) {
    }
    return 0;
}
