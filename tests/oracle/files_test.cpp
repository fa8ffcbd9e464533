// Database files: only Create makes one; Open takes an existing database of this engine and leaves
// anything else untouched; files are private to their owner; orasql never creates a file.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "oracle/Engine.h"

namespace fs = std::filesystem;

namespace oratest {
namespace {

// Reads in binary mode so that two snapshots of a file can be compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Each test works in its own folder, named from the process id and the test name, so that test
// processes running side by side do not share files.
class DatabaseFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("torva_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of this name behind; the test
        // must start with an empty one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The Oracle message of opening the path, or "" when it opens.
    static std::string OpenError(const fs::path& p) {
        // The handle that Open returns is a temporary, released at the end of the statement, so a
        // successful probe does not keep the database open. Exceptions other than EDatabaseError
        // pass through and fail the test.
        try {
            ora::Database::Open(p.string());
            return "";
        } catch (const EDatabaseError& e) {
            return e.Message;
        }
    }
    fs::path dir_;
};

TEST_F(DatabaseFiles, OpenRefusesWhatIsNotOneOfItsDatabasesAndWritesNothing) {
    std::ofstream(dir_ / "notes.txt")
        << "not a database, only text that is long enough to have a header of sorts\n";
    // Constructing the stream and dropping it at once leaves a file of zero length.
    std::ofstream(dir_ / "empty.db");
    // A valid SQLite file that this engine did not make. The sqlite3 command must be on the PATH,
    // or the test stops here.
    ASSERT_EQ(std::system(("sqlite3 '" + (dir_ / "other.db").string() +
                           "' 'CREATE TABLE NOTES (X); INSERT INTO NOTES VALUES (1);'")
                              .c_str()),
              0);
    fs::create_directory(dir_ / "folder.db");
    // Each `why` is searched for as a part of the message, so the empty file's row carries the
    // longer text to tell it from the plain "not a database file" of notes.txt.
    struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"missing.db", "no such database file"},       {"folder.db", "it is a folder, not a database file"},
        {"notes.txt", "not a database file"},          {"empty.db", "not a database file (it is empty)"},
        {"other.db", "not a database of this engine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path p = dir_ / c.file;
        const std::string before = fs::is_regular_file(p) ? ReadAll(p) : "";
        const std::string msg = OpenError(p);
        // rfind with position 0 can match only at the start, so this is a "begins with" test. A
        // path that opened gives "", which fails here too.
        EXPECT_EQ(msg.rfind("ORA-27041: unable to open file " + p.string() + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        if (fs::is_regular_file(p)) {
            EXPECT_EQ(ReadAll(p), before) << "the file was changed";
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing.db"));
    for (const char* journal : {"other.db-wal", "other.db-shm", "notes.txt-wal"})
        EXPECT_FALSE(fs::exists(dir_ / journal));
}

// A database of this engine whose file was damaged is said to be damaged, not to be some other
// kind of file: its header overwritten (Open refuses it), or its pages past the first (a read fails).
TEST_F(DatabaseFiles, ADamagedDatabaseIsSaidToBeDamaged) {
    // 50 rows of 100 characters are 5000 bytes of data, so the file must reach past offset 4096,
    // where the second damage begins. Session and database close at the end of each pass, before
    // the files are overwritten.
    for (const char* name : {"header.db", "pages.db"}) {
        auto db = ora::Database::Create((dir_ / name).string());
        auto s = db->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.T (X VARCHAR2(100))");
        for (int i = 0; i < 50; ++i) s->Execute("INSERT INTO TORVA.T VALUES (RPAD('x', 100, 'x'))");
    }
    // Opening with both in and out keeps the existing contents; out alone would truncate the file.
    // The bytes are replaced in place, so the length stays the same.
    auto damage = [](const fs::path& p, std::streamoff from, std::streamoff count) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(from);
        f << std::string(static_cast<size_t>(count), '\xAB');
    };
    // Only the first 16 bytes are lost. The answer must differ from the one for notes.txt, which
    // has no valid header either.
    damage(dir_ / "header.db", 0, 16);
    const std::string header = OpenError(dir_ / "header.db");
    EXPECT_EQ(header, "ORA-27041: unable to open file " + (dir_ / "header.db").string() +
                          ": the database file is damaged");

    const fs::path pages = dir_ / "pages.db";
    const auto size = static_cast<std::streamoff>(fs::file_size(pages));
    ASSERT_GT(size, 4096);
    // Keeps the first 4096 bytes and overwrites the rest: in a file of 20480 bytes, 16384 are
    // replaced.
    damage(pages, 4096, size - 4096);
    std::string error;
    try {
        ora::Database::Open(pages.string())->ConnectAs("TORVA")->Execute("SELECT COUNT(*) FROM TORVA.T");
    } catch (const EDatabaseError& e) {
        error = e.Message;
    }
    EXPECT_EQ(error,
              "ORA-01578: ORACLE data block corrupted: the database file " + pages.string() + " is damaged");
}

TEST_F(DatabaseFiles, CreateMakesPrivateFilesAndRefusesExistingOnes) {
    const fs::path p = dir_ / "new.db";
    {
        auto db = ora::Database::Create(p.string());
        auto s = db->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.T (X NUMBER)");
        // The transaction stays open during the checks so that the -wal and -shm files exist
        // beside the database and their modes can be read.
        s->StartTransaction();
        s->Execute("INSERT INTO TORVA.T VALUES (1)");
        for (const char* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            struct stat st {};
            ASSERT_EQ(::stat((p.string() + suffix).c_str(), &st), 0);
            // The mask drops the file type bits; 0600 means read and write for the owner and
            // nothing for group or others.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        s->Commit();
    }
    EXPECT_EQ(OpenError(p), "");  // what Create made, Open takes
    // The empty name joined to dir_ gives the folder itself, so the second case is Create on an
    // existing directory.
    for (const char* existing : {"new.db", ""}) {
        SCOPED_TRACE(existing);
        try {
            ora::Database::Create((dir_ / existing).string());
            ADD_FAILURE() << "created over an existing path";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message.rfind("ORA-27040: file create error", 0), 0u) << e.Message;
        }
    }
    // The committed row is still there, so the refused Create did not replace or empty the file.
    auto s = ora::Database::Open(p.string())->ConnectAs("TORVA");
    EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM TORVA.T").Rows.at(0).at(0).AsInteger(), 1);
}

// Pasted into a file: URI, two leading slashes would introduce a host name; here they must stay
// part of the path.
TEST_F(DatabaseFiles, APathBeginningWithTwoSlashesIsAPath) {
    const std::string p = "/" + (dir_ / "slashes.db").string();  // "//tmp/..."
    ASSERT_EQ(p.rfind("//", 0), 0u);
    ora::Database::Create(p)->ConnectAs("TORVA")->Execute("CREATE TABLE TORVA.T (X NUMBER)");
    // Looks through the path with one slash, to show that the file landed in the same place.
    EXPECT_TRUE(fs::exists(dir_ / "slashes.db"));
    EXPECT_EQ(ora::Database::Open(p)
                  ->ConnectAs("TORVA")
                  ->Execute("SELECT COUNT(*) FROM TORVA.T")
                  .Rows.at(0)
                  .at(0)
                  .AsInteger(),
              0);
}

TEST_F(DatabaseFiles, AReadOnlyOpenAnswersQueriesAndRefusesEveryWrite) {
    const fs::path p = dir_ / "ro.db";
    auto writer = ora::Database::Create(p.string());
    {
        auto s = writer->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.T (X NUMBER)");
        s->Execute("CREATE SEQUENCE TORVA.SQ");
        s->Execute("INSERT INTO TORVA.T VALUES (1)");
    }
    writer.reset();  // closed: no journals left beside the file
    ASSERT_FALSE(fs::exists(p.string() + "-wal"));
    const std::string before = ReadAll(p);
    {
        auto db = ora::Database::OpenReadOnly(p.string());
        EXPECT_TRUE(db->ReadOnly());
        auto s = db->ConnectAs("TORVA");
        EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM TORVA.T").Rows.at(0).at(0).AsInteger(), 1);
        // Besides plain writes, the list has statements that look like queries but must change
        // something: NEXTVAL advances a sequence and FOR UPDATE locks rows. The last one writes
        // from inside a PL/SQL block.
        for (const char* sql :
             {"INSERT INTO TORVA.T VALUES (2)", "UPDATE TORVA.T SET X = 2", "DELETE FROM TORVA.T",
              "CREATE TABLE TORVA.U (X NUMBER)", "SELECT TORVA.SQ.NEXTVAL FROM DUAL",
              "SELECT X FROM TORVA.T FOR UPDATE", "BEGIN INSERT INTO TORVA.T VALUES (3); END;"}) {
            SCOPED_TRACE(sql);
            try {
                s->Execute(sql);
                ADD_FAILURE() << "wrote to a read-only database";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message, "ORA-16000: database open for read-only access (" + p.string() +
                                         " is open for reading only)");
            }
        }
        // in a client transaction: refused, and the session goes on
        s->StartTransaction();
        EXPECT_THROW(s->Execute("INSERT INTO TORVA.T VALUES (2)"), EDatabaseError);
        s->Rollback();
        // Still 1: neither the 2 nor the 3 tried above was stored.
        EXPECT_EQ(s->Execute("SELECT MAX(X) FROM TORVA.T").Rows.at(0).at(0).AsInteger(), 1);
    }
    EXPECT_EQ(ReadAll(p), before);
    for (const char* journal : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(p.string() + journal)) << journal;

    // while another connection writes, a reader sees what it committed (in its journal)
    writer = ora::Database::Open(p.string());
    auto w = writer->ConnectAs("TORVA");
    // Runs outside a client transaction, so it is committed at once, and the writer stays
    // connected while the reader opens.
    w->Execute("INSERT INTO TORVA.T VALUES (2)");
    // The database handle is a temporary that ends with this statement; the session goes on
    // working without it.
    auto r = ora::Database::OpenReadOnly(p.string())->ConnectAs("TORVA");
    EXPECT_EQ(r->Execute("SELECT COUNT(*) FROM TORVA.T").Rows.at(0).at(0).AsInteger(), 2);
    // The same reader session must see the new row, so it may not hold on to the state of its
    // first query.
    w->Execute("INSERT INTO TORVA.T VALUES (3)");
    EXPECT_EQ(r->Execute("SELECT COUNT(*) FROM TORVA.T").Rows.at(0).at(0).AsInteger(), 3);
}

// A user who may only read the file (and not write its folder) opens it for reading: run in a child
// process as an unprivileged user when the tests run as root (for whom a 0444 file stays writable).
TEST_F(DatabaseFiles, AFileTheUserMayOnlyReadOpensForReading) {
    const fs::path p = dir_ / "shipped.db";
    {
        auto s = ora::Database::Create(p.string())->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.T (X NUMBER)");
        s->Execute("INSERT INTO TORVA.T VALUES (7)");
    }
    ::chmod(p.c_str(), 0444);
    ::chmod(dir_.c_str(), 0555);
    const std::string before = ReadAll(p);
    // The child cannot report through gtest, so it collects failures as bits in its exit code. It
    // leaves with _exit, which skips the fixture's teardown and the parent's copied output
    // buffers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups go first and the user id last, because a process that has given up root may no
        // longer change its groups. Without root this is skipped: the file modes already bind the
        // current user.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(10);
        // Bits add up: a write that was not refused (4) and a failed orasql query (16) exit with
        // 20.
        int code = 0;
        try {
            // Plain Open, not OpenReadOnly: it must fall back to reading by itself and say so
            // through ReadOnly().
            auto db = ora::Database::Open(p.string());
            auto s = db->ConnectAs("TORVA");
            if (!db->ReadOnly()) code |= 1;
            if (s->Execute("SELECT X FROM TORVA.T").Rows.at(0).at(0).AsInteger() != 7) code |= 2;
            try {
                s->Execute("INSERT INTO TORVA.T VALUES (8)");
                code |= 4;
            } catch (const EDatabaseError& e) {
                if (e.ErrorCode != 16000) code |= 4;
            }
        } catch (...) {
            code |= 8;
        }
        // the tool: a query answers, a write fails with ORA-16000
        const std::string orasql = std::string(ORASQL_PATH) + " '" + p.string() + "' -e ";
        // The status of a pipeline is that of its last command, so grep decides: -x wants a whole
        // line equal to 7. The write below merges stderr into the pipe to find the error text.
        if (std::system((orasql + "'SELECT X FROM TORVA.T' | grep -qx 7").c_str()) != 0) code |= 16;
        if (std::system((orasql + "'INSERT INTO TORVA.T VALUES (8)' 2>&1 | grep -q ORA-16000").c_str()) != 0)
            code |= 32;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir_.c_str(), 0755);
    // A child killed by a signal fails here, since WEXITSTATUS has a meaning only after a normal
    // exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 not read-only, 2 wrong row, 4 write not refused, 8 open failed, "
                                         "16 orasql query, 32 orasql write, 10 no unprivileged user";
    EXPECT_EQ(ReadAll(p), before);
    for (const char* journal : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(p.string() + journal)) << journal;
}

TEST_F(DatabaseFiles, OrasqlHelpsAndNeverCreatesADatabase) {
    // Runs orasql through the shell and returns its exit code, or -1 if the shell did not exit
    // normally. Input comes from /dev/null so that the tool meets end of file instead of waiting;
    // each run overwrites the two capture files.
    auto run = [&](const std::string& args, std::string& out, std::string& err) {
        const std::string cmd = std::string(ORASQL_PATH) + " " + args + " </dev/null >'" +
                                (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        out = ReadAll(dir_ / "out");
        err = ReadAll(dir_ / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out, err;
    EXPECT_EQ(run("--help", out, err), 0);
    EXPECT_EQ(out.rfind("usage: orasql DB_FILE", 0), 0u) << out;
    // A missing argument prints the usage to stderr with code 2, while --help prints it to stdout
    // with 0. The failed open below gives 1.
    EXPECT_EQ(run("", out, err), 2);
    EXPECT_EQ(err.rfind("usage: orasql DB_FILE", 0), 0u) << err;

    const fs::path typo = dir_ / "mistyped.db";
    EXPECT_EQ(run("'" + typo.string() + "' -e 'SELECT 1 FROM DUAL'", out, err), 1);
    EXPECT_NE(err.find("ORA-27041: unable to open file " + typo.string() + ": no such database file"),
              std::string::npos)
        << err;
    // The shell creates this file for the redirection, so the check is that nothing was printed to
    // it.
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(typo.string() + suffix));
}

}  // namespace
}  // namespace oratest
