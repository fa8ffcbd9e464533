// Anonymous PL/SQL blocks (BEGIN ... END; / DECLARE ... BEGIN ... END;).
// Internal to platform/oracle: the engine hands blocks here; others run them through the engine.
//
// The engine hands every statement that starts with BEGIN or DECLARE to RunBlock, on the session
// that received it, with the client's binds (Out/InOut binds receive their values). The runner
// uses the session's public interface: Execute with binds, Evaluate, CommitWork/RollbackWork,
// savepoints, the routine registry (Db().FindRoutine) and the tokenizer (oracle/Tokenizer.h).
//
// What a block may hold: DECLARE sections (VARCHAR2(n), CHAR, NUMBER[(p[,s])], INTEGER, DATE,
// BOOLEAN, x%TYPE, CONSTANT, NOT NULL, initial values, exceptions with PRAGMA EXCEPTION_INIT,
// CURSOR c [(p [IN] type [DEFAULT x], ...)] IS SELECT ..., records r c%ROWTYPE or table%ROWTYPE);
// := assignment (also "::=" as the client writes it) to variables and to the client's binds;
// IF/ELSIF/ELSE; FOR r IN (SELECT ...) / FOR r IN c [(arguments)] / FOR i IN [REVERSE] a..b,
// LOOP, WHILE, EXIT [WHEN], CONTINUE [WHEN]; nested blocks; INSERT/UPDATE/DELETE/MERGE, the first
// three with RETURNING ... INTO variables or binds; OPEN c [(arguments)], FETCH c INTO ... (or one
// record), CLOSE c of a declared cursor (its rows read at OPEN) with c%FOUND/NOTFOUND/ROWCOUNT/ISOPEN;
// SELECT ... INTO (variables or one record; NO_DATA_FOUND, TOO_MANY_ROWS); procedure calls with or without
// parentheses, positional or named (p => x), OUT/IN OUT arguments written back to variables or client binds;
// RAISE_APPLICATION_ERROR(-20000..-20999, text); RAISE [name]; EXCEPTION WHEN name [OR name] /
// OTHERS with SQLCODE and SQLERRM; SQL%FOUND/NOTFOUND/ROWCOUNT/ISOPEN; COMMIT, ROLLBACK,
// SAVEPOINT, ROLLBACK TO; NULL; RETURN.
//
// Expressions and SQL run through the session, with variables, loop record fields and SQL%
// attributes bound as parameters, so every expression has the engine's semantics.
//
// Transactions, as on Oracle: the block is one statement of the client. An error that leaves the
// block undoes everything the block did since it started or since its last COMMIT; an error
// caught by a handler undoes only the statement that failed. COMMIT/ROLLBACK inside the block end
// all pending work of the connection (the client's earlier statements included) and leave the
// client's transaction mode as it was, so its later Commit/Rollback succeed. In autocommit mode
// the block's work commits when the block ends.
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
