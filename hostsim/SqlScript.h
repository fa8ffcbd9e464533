// Splitting and running SQL scripts: statements end with ";" outside quotes and comments; an
// anonymous block (BEGIN/DECLARE ...) runs up to a line holding only "/".
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "oracle/Engine.h"

namespace hostsim {

struct ScriptStatement {
    String Text;   // without the terminating ";" (kept for blocks, which need their own "END;")
    int Line = 0;  // 1-based line where the statement starts
};

// The statements of a script, in order. Comments between statements are dropped; a statement left
// unterminated at the end of the text is returned as well.
std::vector<ScriptStatement> SplitScript(std::string_view text);

// Runs every statement of a script on the session. A failure raises EDatabaseError with the
// Oracle code and a message naming the script and line ("schema/torva.sql:12: ORA-00942: ...").
void RunScript(ora::Session& session, std::string_view name, std::string_view text);

}  // namespace hostsim
