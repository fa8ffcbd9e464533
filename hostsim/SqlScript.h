// Running SQL scripts (the schema, the packages' data): split as both tools split them
// (oracle/Script.h), each statement run in turn.
#pragma once

#include <string_view>

#include "oracle/Engine.h"
#include "oracle/Script.h"

namespace hostsim {

// Runs every statement of a script on the session. A failure raises EDatabaseError with the
// Oracle code and a message naming the script and line ("schema/torva.sql:12: ORA-00942: ...");
// a script left open (a string or comment not closed) runs nothing.
void RunScript(ora::Session& session, std::string_view name, std::string_view text);

}  // namespace hostsim
