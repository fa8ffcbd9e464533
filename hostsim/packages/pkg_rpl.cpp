// TORVA.PKG_RPL: replication mode of the session (changes made in it are not replicated to the
// other sites).
#include "hostsim/packages/Args.h"
#include "hostsim/packages/Packages.h"

namespace hostsim {

void RegisterPkgRpl(ora::Database& db) {
    // ENABLE_REPLICATION_MODE: marks the session's following changes as replication changes.
    db.RegisterProcedure(
        "TORVA.PKG_RPL.ENABLE_REPLICATION_MODE", {},
        [](ora::Session& s, std::span<Variant>) { s.SetState(state::ReplicationMode, Int64{1}); });
    // DISABLE_REPLICATION_MODE: back to normal changes.
    db.RegisterProcedure(
        "TORVA.PKG_RPL.DISABLE_REPLICATION_MODE", {},
        [](ora::Session& s, std::span<Variant>) { s.SetState(state::ReplicationMode, Int64{0}); });
    // REPLICATION_MODE: 1 while replication mode is on, else 0.
    db.RegisterFunction(
        "TORVA.PKG_RPL.REPLICATION_MODE",
        [](ora::Session& s, std::span<const Variant>) {
            return Variant(FlagArg(s.GetState(state::ReplicationMode)));
        },
        ora::DataKind::Number);
}

}  // namespace hostsim
