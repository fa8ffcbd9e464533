// torva-host init: creates a database file with the host schema, packages and demo data. The file
// is built under a temporary name beside the target (TARGET.creating-PID) and renamed into place only
// when complete. A database that another process has open is never replaced, and what an earlier init
// that died left behind is removed.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// Whether another process holds a lock on the file: every open connection to a database (SQLite's
// locks on the file and on its -shm index, which the engine keeps while a database is open) does.
bool LockedByOthers(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, and beyond its end (SQLite's lock bytes lie past small files)
    const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

bool InUse(const fs::path& p) {
    return LockedByOthers(p) || LockedByOthers(p.string() + "-shm");
}

// Removes the files of earlier inits of the same target whose process is gone (killed during the
// build: TARGET.creating-PID and its -wal, -shm and -journal); a live process's are left alone.
void RemoveLeftovers(const fs::path& target, std::ostream& out) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const String prefix = target.filename().string() + ".creating-";
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const String name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        size_t end = prefix.size();
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
        const String suffix = name.substr(end);
        if (end == prefix.size() || end - prefix.size() > 9 ||
            !(suffix.empty() || suffix == "-wal" || suffix == "-shm" || suffix == "-journal"))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name.substr(prefix.size(), end - prefix.size())));
        if (pid == ::getpid() || !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
        if (InUse(e.path()) || (suffix.empty() && InUse(e.path().string()))) continue;
        gone.push_back(e.path());
    }
    for (const fs::path& p : gone) {
        if (fs::remove(p, ec))
            out << "Removed " << p.string() << ", left by an earlier init that did not finish.\n";
    }
}

// Gives the finished file its name only while nothing has that name nor its journals: false (with
// ec clear) when one appeared meanwhile, so that a database made since the check is never replaced.
// The rename does not replace a file that exists at that moment; where the file system cannot say
// so, a hard link (which fails on an existing name) stands in for it.
bool MoveIntoPlaceIfAbsent(const fs::path& temp, const fs::path& target, std::error_code& ec) {
    ec.clear();
    if (AnyDatabaseFile(target)) return false;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    if (::link(temp.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST) return false;
        ec.assign(errno, std::generic_category());
        return false;
    }
    ::unlink(temp.c_str());
    return true;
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
    RemoveLeftovers(target, out);
    if (AnyDatabaseFile(target) && !cl.Flag("--force")) {
        err << "torva-host: " << target.string() << " already exists; use --force to replace it\n";
        return 1;
    }
    // replacing a database that another process has open would swap the file under it: its work
    // would go on in the old file and be lost
    const auto inUse = [&] {
        if (!InUse(target)) return false;
        err << "torva-host: " << target.string()
            << " is in use by another process (a torva-host, orasql or the library has it open); it is "
               "not replaced: end that process first\n";
        return true;
    };
    if (inUse()) return 1;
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
    // The database is closed: its journal is merged back into the file. A journal left behind could
    // not be merged: most often the disk has no room for it.
    if (fs::exists(temp.string() + "-wal", ec)) {
        std::error_code sizeError, spaceError;
        const std::uintmax_t journal = fs::file_size(temp.string() + "-wal", sizeError);
        const fs::space_info space = fs::space(folder, spaceError);
        RemoveDatabaseFiles(temp);
        err << "torva-host: could not create " << target.string() << ": ";
        if (!sizeError && !spaceError && space.available < journal)
            err << "the disk holding " << folder.string() << " is full\n";
        else
            err << "its journal could not be written back into the database file\n";
        return 1;
    }
    // opened by another process while this one was building
    if (inUse()) {
        RemoveDatabaseFiles(temp);
        return 1;
    }
    if (cl.Flag("--force")) {
        RemoveDatabaseFiles(target);
        fs::rename(temp, target, ec);
    } else if (!MoveIntoPlaceIfAbsent(temp, target, ec) && !ec) {
        // another init (or anything else) made the file while this one was building: it is theirs
        RemoveDatabaseFiles(temp);
        err << "torva-host: " << target.string() << " already exists; use --force to replace it\n";
        return 1;
    }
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
