// Files, folders, the host executable and the private temporary folder.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "rtl/ChildProcess.h"
#include "rtl/SysUtils.h"
#include "rtl/WholeFile.h"

namespace {

bool IsDelim(char c) {
    return c == '/' || c == '\\';
}

size_t LastDelim(const String& s) {
    for (size_t i = s.size(); i > 0; --i)
        if (IsDelim(s[i - 1])) return i - 1;
    return String::npos;
}

String SystemError(const String& what, const String& path, int err) {
    return what + " \"" + path + "\": " + std::strerror(err);
}

}  // namespace

bool FileExists(const String& fileName) {
    struct stat st {};
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& dir) {
    struct stat st {};
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const String& fileName) {
    return !fileName.empty() && ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool CreateDir(const String& dir) {
    return ::mkdir(dir.c_str(), 0777) == 0;
}

bool RemoveDir(const String& dir) {
    return ::rmdir(dir.c_str()) == 0;
}

bool ForceDirectories(const String& dir) {
    String d = ExcludeTrailingPathDelimiter(dir);
    if (d.empty()) return false;
    if (DirectoryExists(d)) return true;
    String parent = ExtractFileDir(d);
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    return CreateDir(d) || DirectoryExists(d);
}

String GetCurrentDir() {
    char buf[4096];
    if (::getcwd(buf, sizeof buf) == nullptr) return {};
    return buf;
}

String ExpandFileName(const String& fileName) {
    if (!fileName.empty() && fileName[0] == '/') return fileName;
    return IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
}

String ExtractFilePath(const String& fileName) {
    size_t p = LastDelim(fileName);
    return p == String::npos ? String() : fileName.substr(0, p + 1);
}

String ExtractFileDir(const String& fileName) {
    size_t p = LastDelim(fileName);
    if (p == String::npos) return {};
    if (p == 0) return fileName.substr(0, 1);  // the root keeps its delimiter
    return fileName.substr(0, p);
}

String ExtractFileName(const String& fileName) {
    size_t p = LastDelim(fileName);
    return p == String::npos ? fileName : fileName.substr(p + 1);
}

String ExtractFileExt(const String& fileName) {
    String name = ExtractFileName(fileName);
    size_t p = name.rfind('.');
    return p == String::npos ? String() : name.substr(p);
}

String ChangeFileExt(const String& fileName, const String& extension) {
    size_t delim = LastDelim(fileName);
    size_t dot = fileName.rfind('.');
    if (dot == String::npos || (delim != String::npos && dot < delim)) return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
    if (!path.empty() && IsDelim(path.back())) return path;
    return path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path) {
    String p = path;
    while (p.size() > 1 && IsDelim(p.back())) p.pop_back();
    return p;
}

bool IsSafeFileName(const String& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
String ReadFileBytes(const String& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInOutError(SystemError("Cannot open file", fileName, errno), errno);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const String& fileName, const String& bytes) {
    TWholeFileWriter whole(fileName);
    whole.Write(bytes);
    whole.Commit();
}

// ---------------------------------------------------------------------------------------------
namespace {

// The start of the temporaries' names of a target: ".NAME.~"; the writer's process id follows.
String TempPrefix(const String& name) {
    return "." + name + ".~";
}

// Removes the temporaries of `name` in `dir` that a process no longer running left (a killed run):
// regular files of this user only, never a link.
void RemoveRemnants(const String& dir, const String& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return;
    const String prefix = TempPrefix(name);
    while (const dirent* e = ::readdir(d)) {
        const String entry = e->d_name;
        if (entry.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t dot = entry.find('.', prefix.size());
        if (dot == String::npos || dot == prefix.size() || entry.size() - dot != 7) continue;
        const String digits = entry.substr(prefix.size(), dot - prefix.size());
        if (digits.find_first_not_of("0123456789") != String::npos || digits.size() > 9) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const String path = dir + entry;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(path.c_str());
    }
    ::closedir(d);
}

}  // namespace

namespace {

// Where a link leads, followed link by link (40 at most, as the system follows them), also when the
// last one leads to no file yet: that file is the one written. A target that is no link is itself.
String LinkEnd(const String& target) {
    String path = target;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buf[4096];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return path;
        const String to(buf, static_cast<size_t>(n));
        const size_t delim = LastDelim(path);
        path = to[0] == '/' || delim == String::npos ? to : path.substr(0, delim + 1) + to;
    }
    throw EInOutError(SystemError("Cannot create file", target, ELOOP), ELOOP);
}

// Writes all of `bytes` to `fd`, each write checked; the errno of the one that failed, else 0. A
// reader that went away is EPIPE, never the end of the process: SIGPIPE is held back for the write
// and the one it raised taken away.
int WriteAll(int fd, const char* bytes, size_t size) {
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    int err = 0;
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (err == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec now{0, 0};
        while (::sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return err;
}

// Makes an empty temporary for `name` in `dir` (".NAME.~PID.XXXXXX", exclusively, never through a
// link), after removing the ones killed runs left there.
String MakeTemporary(const String& dir, const String& name, const String& target) {
    RemoveRemnants(dir, name);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
        String suffix;
        for (unsigned char r : random) suffix += letters[r % (sizeof letters - 1)];
        const String temp = dir + TempPrefix(name) + std::to_string(::getpid()) + "." + suffix;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        if (errno != EEXIST) {
            const int err = errno;
            throw EInOutError(SystemError("Cannot create file", target, err), err);
        }
    }
    throw EInOutError(SystemError("Cannot create file", target, EEXIST), EEXIST);
}

}  // namespace

TWholeFile::TWholeFile(const String& target) : target_(target) {
    // a link stays a link: the file it leads to is the one written, made when it is not there
    target_ = LinkEnd(target);
    struct stat st {};
    const size_t delim = LastDelim(target_);
    const String name = delim == String::npos ? target_ : target_.substr(delim + 1);
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) throw EInOutError(SystemError("Cannot create file", target, EISDIR), EISDIR);
        // a device or a pipe is never replaced, and takes no seek: the file is made whole in the
        // private temporary folder and copied into it at Commit
        direct_ = true;
        try {
            temp_ = MakeTemporary(PrivateTempDir(), name, target);
        } catch (...) {
            done_ = true;
            throw;
        }
        return;
    }
    const String dir = delim == String::npos ? String() : target_.substr(0, delim + 1);
    if (name.empty()) throw EInOutError("Cannot create file \"" + target + "\": no file name", EINVAL);
    try {
        temp_ = MakeTemporary(dir, name, target);
    } catch (...) {
        done_ = true;
        throw;
    }
}

TWholeFile::~TWholeFile() {
    if (!done_) ::unlink(temp_.c_str());
}

void TWholeFile::CopyIntoTarget() {
    const int in = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        const int err = errno;
        throw EInOutError(SystemError("Cannot write file", target_, err), err);
    }
    const int out = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    int err = out < 0 ? errno : 0;
    static constexpr size_t kBlock = 64 * 1024;
    std::string block(kBlock, '\0');
    while (err == 0) {
        const ssize_t n = ::read(in, block.data(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        err = WriteAll(out, block.data(), static_cast<size_t>(n));
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && err == 0) err = errno;
    if (err != 0) throw EInOutError(SystemError("Cannot write file", target_, err), err);
}

void TWholeFile::Commit() {
    if (done_) throw EInOutError("The file \"" + target_ + "\" was already written", EINVAL);
    if (direct_) {
        CopyIntoTarget();
        ::unlink(temp_.c_str());
        done_ = true;
        return;
    }
    // the file replaced keeps its rights
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(temp_.c_str(), st.st_mode & 07777);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        throw EInOutError(SystemError("Cannot write file", target_, err), err);
    }
    done_ = true;
}

// ---------------------------------------------------------------------------------------------
TWholeFileWriter::TWholeFileWriter(const String& target) : file_(target) {}

TWholeFileWriter::~TWholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void TWholeFileWriter::Fail(int err) {
    if (error_ == 0) error_ = err;
    throw EInOutError(SystemError("Cannot write file", file_.Target(), error_), error_);
}

void TWholeFileWriter::Write(std::string_view bytes) {
    if (committed_ || error_ != 0) Fail(error_ != 0 ? error_ : EINVAL);
    constexpr size_t kBlock = 64 * 1024;
    if (buffer_.size() + bytes.size() < kBlock) {
        buffer_.append(bytes);
        return;
    }
    Flush();
    if (bytes.size() < kBlock) {
        buffer_.append(bytes);
        return;
    }
    buffer_.assign(bytes);
    Flush();
}

void TWholeFileWriter::Flush() {
    if (fd_ < 0) {
        // the temporary was made empty
        fd_ = ::open(file_.TempPath().c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0) Fail(errno);
    }
    const int err = WriteAll(fd_, buffer_.data(), buffer_.size());
    if (err != 0) Fail(err);
    buffer_.clear();
}

void TWholeFileWriter::Commit() {
    if (committed_) throw EInOutError("The file \"" + file_.Target() + "\" was already written", EINVAL);
    if (error_ != 0) Fail(error_);
    if (!buffer_.empty()) Flush();
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) Fail(errno);
    try {
        file_.Commit();
    } catch (const EInOutError& e) {
        error_ = e.ErrorCode != 0 ? e.ErrorCode : EIO;
        throw;
    }
    committed_ = true;
}

String TextFromFileBytes(const String& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8Sanitize(bytes.substr(3));
    if (IsValidUtf8(bytes)) return bytes;
    return Win1252ToUtf8(bytes);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Set by the host program (and tests) on the UI thread: no lock.
String& HostExeOverride() {
    static String name;
    return name;
}
}  // namespace

String HostExeName() {
    if (!HostExeOverride().empty()) return HostExeOverride();
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return String(buf, static_cast<size_t>(n));
}

void SetHostExeName(const String& fileName) {
    HostExeOverride() = fileName;
}

String HostExeDir() {
    return ExtractFilePath(HostExeName());
}

namespace {
std::vector<String> ProcessArguments() {
    std::vector<String> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    String arg;
    char c = 0;
    while (in.get(c)) {
        if (c == '\0') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += c;
        }
    }
    return args;
}
}  // namespace

String ParamStr(int index) {
    if (index == 0) return HostExeName();
    auto args = ProcessArguments();
    if (index < 0 || index >= static_cast<int>(args.size())) return {};
    return args[static_cast<size_t>(index)];
}

int ParamCount() {
    auto n = static_cast<int>(ProcessArguments().size());
    return n > 0 ? n - 1 : 0;
}

// ---------------------------------------------------------------------------------------------
String PrivateTempDir() {
    const char* env = std::getenv("TMPDIR");
    String base = (env != nullptr && env[0] == '/') ? String(env) : String("/tmp");
    String dir = IncludeTrailingPathDelimiter(base) + "torva-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw EInOutError(SystemError("Cannot create the temporary folder", dir, errno), errno);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        throw EInOutError(SystemError("Cannot use the temporary folder", dir, errno), errno);
    if (!S_ISDIR(st.st_mode))
        throw EInOutError("The temporary folder \"" + dir + "\" is not a directory; refusing to use it");
    if (st.st_uid != ::getuid())
        throw EInOutError("The temporary folder \"" + dir + "\" belongs to another user; refusing to use it");
    if ((st.st_mode & 077) != 0)
        throw EInOutError("The temporary folder \"" + dir + "\" is open to other users; refusing to use it");
    return dir + "/";
}

String GetTempDir() {
    return PrivateTempDir();
}

// ---------------------------------------------------------------------------------------------
extern char** environ;

String GetEnvironmentVariable(const String& name) {
    const char* v = std::getenv(name.c_str());
    return v != nullptr ? String(v) : String();
}

String SysErrorMessage(int errorCode) {
    return std::strerror(errorCode);
}

Int64 FileSize(const String& fileName) {
    struct stat st {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<Int64>(st.st_size);
}

bool IsSecretVariable(const String& name) {
    // a variable of the library's (TORVA_, in any case) one of whose words (the name split at "_",
    // in any case) names a secret, in English or Portuguese
    static const char* const kSecretWords[] = {
        "PASSWORD", "PASSWD", "PASS",       "PWD",         "SECRET",     "TOKEN",       "KEY",
        "SENHA",    "CHAVE",  "CREDENTIAL", "CREDENTIALS", "CREDENCIAL", "CREDENCIAIS", "SEGREDO"};
    String upper;
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.compare(0, 6, "TORVA_") != 0) return false;
    for (size_t start = 6; start <= upper.size();) {
        size_t end = upper.find('_', start);
        if (end == String::npos) end = upper.size();
        const std::string_view word(upper.data() + start, end - start);
        for (const char* secret : kSecretWords)
            if (word == secret) return true;
        start = end + 1;
    }
    return false;
}

std::vector<String> ChildEnvironment() {
    std::vector<String> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const String entry = *e;
        if (!IsSecretVariable(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    return env;
}

int RunProgram(const std::vector<String>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const String& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<String> environment = ChildEnvironment();
    std::vector<char*> env;
    for (const String& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
