#include "hostsim/torva-host/Database.h"

#include <ostream>

#include "hostsim/HostSim.h"
#include "oracle/Client.h"

namespace torvahost {

int WaitSeconds(const CommandLine& cl) {
    if (!cl.Has("--wait")) return ora::kToolWaitSeconds;
    const auto seconds = ora::ToolWaitSeconds(cl.Option("--wait"));
    if (!seconds) throw UsageError{ora::kToolWaitRange};
    return *seconds;
}

std::shared_ptr<ora::Database> OpenHostDatabase(const String& path, int waitSeconds) {
    auto db = ora::OpenForTool(path, waitSeconds);
    hostsim::RegisterPackages(*db);
    return db;
}

void ReportFailure(const std::exception& e, std::string_view outcome, std::ostream& err) {
    err << "torva-host: " << e.what() << "\n";
    if (const auto busy = ora::BusyReport(e.what(), outcome)) err << "torva-host: " << *busy << "\n";
}

}  // namespace torvahost
