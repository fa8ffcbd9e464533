// The database file a torva-host command works on, and what the command says when another process
// holds it in a write transaction.
#pragma once

#include <exception>
#include <iosfwd>
#include <memory>

#include "hostsim/torva-host/CommandLine.h"
#include "oracle/Engine.h"

namespace torvahost {

// --wait SECONDS of a command: how long its writes wait for another process's write transaction
// (ora::kToolWaitSeconds unless given).
int WaitSeconds(const CommandLine& cl);

// Opens the database file with the host's packages registered. A write that meets it held in a
// write transaction by another process waits at most waitSeconds, then fails with ORA-00054
// naming the program that holds it.
std::shared_ptr<ora::Database> OpenHostDatabase(const String& path, int waitSeconds);

// Tells err what failed: "torva-host: MESSAGE", and when a write met the database busy, which
// program holds it, `outcome` (what became of the command's own work) and how to go on.
void ReportFailure(const std::exception& e, std::string_view outcome, std::ostream& err);

}  // namespace torvahost
