// libFuzzer target: the PL/SQL block parser must answer every input with a parse or an error,
// never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "oracle/plsql/Plsql.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ora::plsql::CheckBlock(text);
    } catch (const EDatabaseError&) {
    }
    return 0;
}
