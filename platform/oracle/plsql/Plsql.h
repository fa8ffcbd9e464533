// Anonymous PL/SQL blocks (BEGIN ... END; / DECLARE ... BEGIN ... END;).
//
// The engine hands every statement that starts with BEGIN or DECLARE to RunBlock, on the session
// that received it, with the client's binds (Out/InOut binds receive their values). The runner
// uses the session's public interface: Execute with binds, Evaluate, CommitWork/RollbackWork,
// savepoints, the routine registry (Db().FindRoutine) and the tokenizer (oracle/Tokenizer.h).
#pragma once

#include <span>
#include <string_view>

#include "oracle/Engine.h"

namespace ora::plsql {

// Runs one anonymous block. Returns the rows affected by the block's last DML statement
// (SQL%ROWCOUNT), as the client sees for ExecSQL.
Int64 RunBlock(Session& session, std::string_view block, std::span<Bind> binds);

// Parses a block without running it: raises the EDatabaseError (ORA-06550 with line and column)
// that running it would raise for its syntax.
void CheckBlock(std::string_view block);

}  // namespace ora::plsql
