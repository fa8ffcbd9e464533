// Locks between connections (threads of this process and separate processes on one database file)
// and sequences as several connections draw from them.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Fixture.h"

namespace oratest {
namespace {

using Steady = std::chrono::steady_clock;

// A steady clock never jumps with the wall clock, so the time bounds below measure real waiting.
double SecondsSince(Steady::time_point t) {
    return std::chrono::duration<double>(Steady::now() - t).count();
}

// Gives 0 when the statement succeeds, otherwise its ORA number. `text` is written only on an
// error, so a reused variable keeps its last message after a success.
int ErrOf(ora::Session& s, const String& sql, String* text = nullptr) {
    try {
        s.Execute(sql);
    } catch (const EDatabaseError& e) {
        if (text) *text = e.Message;
        return e.ErrorCode;
    }
    return 0;
}

// Two sessions on one database share a one-row counter that starts at 0: `s` usually holds the
// lock and `other` runs into it.
class Locks : public Db {
  public:
    void SetUp() override {
        Db::SetUp();
        s->Execute("CREATE TABLE TORVA.CONTADOR (ID NUMBER(5) PRIMARY KEY, V NUMBER(12))");
        s->Execute("INSERT INTO TORVA.CONTADOR VALUES (1, 0)");
        other = db->ConnectAs("OUTRO");
    }
    // Reads through the session given, so the answer includes that session's own uncommitted
    // change but not the other's.
    String V(ora::Session& from) { return Render(from.Execute("SELECT V FROM TORVA.CONTADOR WHERE ID = 1")); }
    std::unique_ptr<ora::Session> other;
};

TEST_F(Locks, ForUpdateWaitsAsOracle) {
    s->StartTransaction();
    // This lock is held until the Commit near the end; every refusal and wait in between depends
    // on it.
    EXPECT_EQ("0", Q("SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE"));
    // NOWAIT answers at once; WAIT n gives up after n seconds
    auto t0 = Steady::now();
    String text;
    EXPECT_EQ(54, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE NOWAIT", &text));
    EXPECT_EQ("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired", text);
    EXPECT_EQ(54, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR FOR UPDATE OF V NOWAIT"));
    EXPECT_LT(SecondsSince(t0), 1.0);
    t0 = Steady::now();
    // These three are refused for their form, not for the lock. The timer started above covers
    // them and the WAIT 1 after them, so the 4-second ceiling also shows that they do not queue.
    EXPECT_EQ(30005, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR FOR UPDATE WAIT X"));
    EXPECT_EQ(30005, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR FOR UPDATE WAIT 1.5"));
    EXPECT_EQ(3001, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR FOR UPDATE SKIP LOCKED"));
    EXPECT_EQ(30006, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE WAIT 1", &text));
    EXPECT_EQ("ORA-30006: resource busy; acquire with WAIT timeout expired", text);
    EXPECT_GE(SecondsSince(t0), 0.9);
    EXPECT_LT(SecondsSince(t0), 4.0);
    // readers never wait
    EXPECT_EQ("0", V(*other));
    // a writer on the thread that holds the lock could only wait for itself
    t0 = Steady::now();
    // A plain UPDATE has no time limit of its own, so waiting here would hang the test; the error
    // has to come at once.
    EXPECT_EQ(60, ErrOf(*other, "UPDATE TORVA.CONTADOR SET V = V + 1", &text));
    EXPECT_EQ("ORA-00060: deadlock detected while waiting for resource", text);
    EXPECT_LT(SecondsSince(t0), 1.0);
    // a writer on another thread waits until the transaction ends, then works on the committed value
    String failure;
    // Atomic because this thread reads it while the writer may be running. `failure` needs no such
    // care: it is read only after the join.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        // An exception leaving a thread's function would end the whole process, so it is carried
        // out as text.
        try {
            other->Execute("UPDATE TORVA.CONTADOR SET V = V + 10 WHERE ID = 1");
        } catch (const std::exception& e) {
            failure = e.what();
        }
        written = true;
    });
    // Time for the writer to reach the lock. If it starts late, the check that it has not written
    // still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // 0 + 1 is committed first, then the writer makes it 1 + 10 = 11. A writer using the value
    // from before its wait would leave 10.
    s->Execute("UPDATE TORVA.CONTADOR SET V = V + 1 WHERE ID = 1");
    EXPECT_FALSE(written);
    s->Commit();
    writer.join();
    EXPECT_EQ("", failure);
    EXPECT_EQ("11", V(*s));
    // the lock went with the commit
    EXPECT_EQ("11", Render(other->Execute("SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE NOWAIT")));
}

// `other` starts no transaction, so each of its updates is committed at once: 0, 1, 2. The open
// transaction then adds 10 to 2, and `other` goes on seeing 2 until the commit.
TEST_F(Locks, ReadThenWriteAfterAnotherCommit) {
    s->StartTransaction();
    EXPECT_EQ("0", V(*s));
    other->Execute("UPDATE TORVA.CONTADOR SET V = V + 1");
    // each statement sees what was committed before it began
    EXPECT_EQ("1", V(*s));
    other->Execute("UPDATE TORVA.CONTADOR SET V = V + 1");
    // the write works on the latest committed value, never over it
    s->Execute("UPDATE TORVA.CONTADOR SET V = V + 10");
    EXPECT_EQ("12", V(*s));
    EXPECT_EQ("2", V(*other));
    s->Commit();
    EXPECT_EQ("12", V(*other));

    // the same inside a block, with another connection committing between its read and its write
    db->RegisterProcedure("TORVA.SOMA_OUTRA_SESSAO", {}, [&](ora::Session&, std::span<Variant>) {
        // Runs on the block's own thread, so it has to come before the block's first write; after
        // it, this update would meet a lock that its own thread holds.
        other->Execute("UPDATE TORVA.CONTADOR SET V = V + 1");
    });
    // The counter goes from 12 to 13 in the procedure, to 113, back to 13 at the rollback, then to
    // 1013. The savepoint is older than the procedure's update, yet ROLLBACK TO leaves that alone
    // because another session committed it.
    s->Execute(
        "DECLARE V_ATUAL NUMBER; BEGIN "
        "  SELECT V INTO V_ATUAL FROM TORVA.CONTADOR WHERE ID = 1; "
        "  SAVEPOINT ANTES; "
        "  TORVA.SOMA_OUTRA_SESSAO; "
        "  UPDATE TORVA.CONTADOR SET V = V + 100 WHERE ID = 1; "
        "  INSERT INTO TORVA.CLAUSULA_IN VALUES (1, 1); "
        "  ROLLBACK TO ANTES; "
        "  UPDATE TORVA.CONTADOR SET V = V + 1000 WHERE ID = 1; "
        "END;");
    EXPECT_EQ("1013", V(*other));
    EXPECT_EQ("0", Q("SELECT COUNT(*) FROM TORVA.CLAUSULA_IN"));
}

TEST_F(Locks, LockTable) {
    EXPECT_EQ(942, Err("LOCK TABLE TORVA.NADA IN EXCLUSIVE MODE"));
    EXPECT_EQ(905, Err("LOCK TABLE TORVA.CONTADOR IN EXCLUSIVE"));
    // in autocommit mode the lock ends with the statement
    s->Execute("LOCK TABLE TORVA.CONTADOR IN EXCLUSIVE MODE NOWAIT");
    // Succeeds only if the lock above is gone; Execute would throw otherwise.
    other->Execute("UPDATE TORVA.CONTADOR SET V = 1");
    s->StartTransaction();
    s->Execute("LOCK TABLE TORVA.CONTADOR IN SHARE ROW EXCLUSIVE MODE");
    EXPECT_EQ(54, ErrOf(*other, "LOCK TABLE TORVA.CONTADOR IN EXCLUSIVE MODE NOWAIT"));
    // Even ROW SHARE, the weakest mode, is refused while the other session holds its table lock.
    // The name without a schema finds the same table, or the error would be 942.
    EXPECT_EQ(54, ErrOf(*other, "LOCK TABLE CONTADOR IN ROW SHARE MODE NOWAIT"));
    EXPECT_EQ(54, ErrOf(*other, "SELECT V FROM TORVA.CONTADOR FOR UPDATE NOWAIT"));
    EXPECT_EQ("1", V(*other));
    s->Rollback();
    other->Execute("LOCK TABLE TORVA.CONTADOR IN EXCLUSIVE MODE NOWAIT");
    // inside a block the lock lasts until the block's work ends
    s->Execute("BEGIN LOCK TABLE TORVA.CONTADOR IN EXCLUSIVE MODE; UPDATE TORVA.CONTADOR SET V = 2; END;");
    EXPECT_EQ("2", V(*other));
}

// UPDATE alone is enough to lock a table, without SELECT. In a list each table needs a privilege:
// PEDIDO would pass, but ITEM_PEDIDO makes the whole statement fail.
TEST_F(Locks, LockTableNeedsAPrivilegeOnTheTable) {
    auto admin = db->ConnectAs("SYS");
    admin->Execute("CREATE USER CAIXA IDENTIFIED BY Caixa1");
    admin->Execute("GRANT UPDATE ON TORVA_VEN.PEDIDO TO CAIXA");
    auto caixa = db->ConnectAs("CAIXA");
    EXPECT_EQ(0, ErrOf(*caixa, "LOCK TABLE TORVA_VEN.PEDIDO IN EXCLUSIVE MODE NOWAIT"));
    EXPECT_EQ(942, ErrOf(*caixa, "LOCK TABLE TORVA_VEN.PEDIDO, TORVA_VEN.ITEM_PEDIDO IN SHARE MODE"));
}

// Three processes each add to one counter under FOR UPDATE and draw numbers from one sequence, each
// in another way: a client transaction, a PL/SQL block, reads before the locking statement.
TEST(LockProcesses, CounterAndSequenceAcrossProcesses) {
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps test runs at the same time on separate files.
    String path = String(dir && *dir ? dir : "/tmp") + "/torva-locks-" + std::to_string(::getpid()) + ".db";
    auto removeFiles = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
    };
    removeFiles();
    {
        // This scope closes the database before the forks, since an SQLite connection must not be
        // carried into a child process.
        auto db = ora::Database::Create(path);
        auto s = db->ConnectAs("TORVA");
        s->Execute("CREATE TABLE TORVA.CONTADOR (ID NUMBER(5) PRIMARY KEY, V NUMBER(12))");
        s->Execute("INSERT INTO TORVA.CONTADOR VALUES (1, 0)");
        // The primary key makes a number drawn twice fail its insert, so 900 rows from 1 to 900
        // leave no room for a gap.
        s->Execute("CREATE TABLE TORVA.NUMERO (N NUMBER(12) PRIMARY KEY, PROCESSO NUMBER(2))");
        s->Execute("CREATE SEQUENCE TORVA.SQ_NUMERO");
    }
    constexpr int kRounds = 300;
    int go[2];
    // The pipe is a starting gate: nothing is ever written to it, and the children block in read
    // until the last write end closes.
    ASSERT_EQ(0, ::pipe(go));
    std::vector<pid_t> children;
    for (int k = 0; k < 3; ++k) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) {
            children.push_back(pid);
            continue;
        }
        int rc = 0;
        try {
            ::close(go[1]);
            char c;
            // End of file gives 0 and means go. The child has to close its own copy of the write
            // end first, or it would wait for itself.
            if (::read(go[0], &c, 1) != 0) _exit(3);
            auto db = ora::Database::Open(path);
            auto s = db->ConnectAs("TORVA");
            for (int i = 0; i < kRounds; ++i) {
                if (k == 0) {
                    // The new value is computed from one read earlier, so only a lock held from
                    // the SELECT to the Commit prevents lost additions.
                    s->StartTransaction();
                    auto r = s->Execute("SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE");
                    std::vector<ora::Bind> b{{"V", r.Rows.at(0).at(0)}};
                    s->Execute("UPDATE TORVA.CONTADOR SET V = :V + 1 WHERE ID = 1", b);
                    s->Execute("INSERT INTO TORVA.NUMERO VALUES (TORVA.SQ_NUMERO.NEXTVAL, 0)");
                    s->Commit();
                } else if (k == 1) {
                    // No transaction is started here: the block itself keeps the row locked from
                    // its SELECT until its work ends.
                    s->Execute(
                        "DECLARE V_ATUAL NUMBER; BEGIN "
                        "  SELECT V INTO V_ATUAL FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE; "
                        "  UPDATE TORVA.CONTADOR SET V = V_ATUAL + 1 WHERE ID = 1; "
                        "  INSERT INTO TORVA.NUMERO VALUES (TORVA.SQ_NUMERO.NEXTVAL, 1); "
                        "END;");
                } else {
                    s->StartTransaction();
                    // The count is discarded; it makes the transaction read before it locks. The
                    // locking SELECT must still return the newest value, not one as old as this
                    // read.
                    s->Execute("SELECT COUNT(*) FROM TORVA.NUMERO");
                    auto r = s->Execute("SELECT V FROM TORVA.CONTADOR WHERE ID = 1 FOR UPDATE WAIT 60");
                    std::vector<ora::Bind> b{{"V", r.Rows.at(0).at(0)}};
                    s->Execute("UPDATE TORVA.CONTADOR SET V = :V + 1 WHERE ID = 1", b);
                    s->Commit();
                    // Drawn after the commit, so this draw and its insert run outside the
                    // counter's lock and mix with the other processes' draws.
                    Variant n = s->Evaluate("TORVA.SQ_NUMERO.NEXTVAL");
                    std::vector<ora::Bind> bn{{"N", n}};
                    s->Execute("INSERT INTO TORVA.NUMERO VALUES (:N, 2)", bn);
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "process %d: %s\n", k, e.what());
            rc = 1;
        }
        std::fflush(stderr);
        // Leaves without running the parent's exit handlers or returning into the test runner.
        // _exit does not flush stdio, hence the fflush before it.
        _exit(rc);
    }
    ::close(go[0]);
    ::close(go[1]);  // all start at once
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
        // A child can report only through its exit status: 1 for an exception, 3 for a gate that
        // did not open as expected.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    {
        auto db = ora::Database::Open(path);
        auto s = db->ConnectAs("TORVA");
        // 3 * 300 = 900; each lost addition would leave the counter one lower.
        EXPECT_EQ(std::to_string(3 * kRounds), Render(s->Execute("SELECT V FROM TORVA.CONTADOR")));
        // every number drawn once, none skipped, none twice
        EXPECT_EQ("900|1|900|300|300|300",
                  Render(s->Execute("SELECT COUNT(*), MIN(N), MAX(N), SUM(DECODE(PROCESSO, 0, 1, 0)), "
                                    "SUM(DECODE(PROCESSO, 1, 1, 0)), SUM(DECODE(PROCESSO, 2, 1, 0)) "
                                    "FROM TORVA.NUMERO")));
    }
    removeFiles();
}

}  // namespace
}  // namespace oratest
