// libFuzzer target: the tokenizer and the parser must reject any text with an Oracle error, never
// crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oracle/Ast.h"
#include "oracle/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view sql(reinterpret_cast<const char*>(data), size);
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
    return 0;
}
