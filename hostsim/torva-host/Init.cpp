// torva-host init: creates a database file with the host schema, packages and demo data. The file
// is built under a temporary name beside the target and renamed into place only when complete.
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "hostsim/HostSim.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Settings.h"

namespace fs = std::filesystem;

namespace torvahost {

namespace {

void RemoveDatabaseFiles(const fs::path& p) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(p.string() + suffix), ec);
}

bool AnyDatabaseFile(const fs::path& p) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (fs::exists(fs::path(p.string() + suffix), ec)) return true;
    return false;
}

}  // namespace

int Init(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    CommandLine cl(args, {"--force", "--no-demo"}, {"--orders"});
    cl.ExpectPositional(1, "one database file: torva-host init DB_FILE");
    const fs::path target = cl.Positional()[0];
    std::error_code ec;
    if (fs::is_directory(target, ec)) {
        err << "torva-host: " << target.string() << " is a folder, not a database file\n";
        return 1;
    }
    if (AnyDatabaseFile(target) && !cl.Flag("--force")) {
        err << "torva-host: " << target.string() << " already exists; use --force to replace it\n";
        return 1;
    }
    // --orders N: N generated orders on top of the demo data
    int pedidos = 0;
    if (cl.Has("--orders")) {
        const String n = cl.Option("--orders");
        bool digitos = !n.empty() && n.size() <= 7;
        for (char ch : n) digitos = digitos && ch >= '0' && ch <= '9';
        if (!digitos || cl.Flag("--no-demo")) {
            err << "torva-host: --orders takes a number of orders up to 9999999, and the demo data\n";
            return 2;
        }
        pedidos = std::stoi(n);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        err << "torva-host: folder " << folder.string() << " does not exist\n";
        return 1;
    }
    // the role's password comes from the settings that the host and the library share
    String rolePassword;
    try {
        rolePassword = RolePassword();
    } catch (const std::exception& e) {
        err << "torva-host: could not create " << target.string() << ": " << e.what() << "\n";
        return 1;
    }
    const fs::path temp = fs::path(target.string() + ".creating-" + std::to_string(::getpid()));
    RemoveDatabaseFiles(temp);
    try {
        auto db = ora::Database::Create(temp.string());
        hostsim::InitializeDatabase(*db, rolePassword, !cl.Flag("--no-demo"));
        if (pedidos > 0) {
            auto admin = db->ConnectAs("SYS");
            admin->StartTransaction();
            hostsim::GenerateOrders(*admin, pedidos);
            admin->Commit();
        }
    } catch (const std::exception& e) {
        RemoveDatabaseFiles(temp);
        err << "torva-host: could not create " << target.string() << ": " << e.what() << "\n";
        return 1;
    }
    // The database is closed: its journal is merged back into the file.
    if (fs::exists(temp.string() + "-wal", ec)) {
        RemoveDatabaseFiles(temp);
        err << "torva-host: could not create " << target.string()
            << ": the database was not closed cleanly\n";
        return 1;
    }
    RemoveDatabaseFiles(target);
    fs::rename(temp, target, ec);
    if (ec) {
        RemoveDatabaseFiles(temp);
        err << "torva-host: could not create " << target.string() << ": " << ec.message() << "\n";
        return 1;
    }
    out << "Created " << target.string()
        << (cl.Flag("--no-demo") ? " (schema and packages, no demo data)"
                                 : " (schema, packages and demo data)");
    if (pedidos > 0) out << " with " << pedidos << " generated orders";
    out << ".\n";
    return 0;
}

}  // namespace torvahost
