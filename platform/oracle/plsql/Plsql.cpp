#include "oracle/plsql/Plsql.h"

namespace ora::plsql {

Int64 RunBlock(Session& session, std::string_view block, std::span<Bind> binds) {
    (void)session;
    (void)block;
    (void)binds;
    RaiseOra(6550, "line 1, column 1:\nPLS-00103: anonymous PL/SQL blocks are not supported");
}

}  // namespace ora::plsql
