// torva-host run as a process: exit codes, messages and what it leaves on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "hostsim/servicos/ServicosApontados.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "oracle/Engine.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int Code = -1;
    std::string Out, Err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class TorvaHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("torva_host_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // the installation's settings: the role password that init gives the role and run enables
        settings_ = dir_ / "torva_vendas.ini";
        std::ofstream(settings_) << "[TORVA_USER]\nPassword=" << kRolePassword << "\n";
        fs::permissions(settings_, fs::perms::owner_read | fs::perms::owner_write);
        ::setenv("TORVA_VENDAS_CONFIG", settings_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TORVA_VENDAS_CONFIG");
        fs::remove_all(dir_);
    }
    static constexpr const char* kRolePassword = "TESTE4ROLE7TESTE4ROLE7TESTE4R";

    // Runs torva-host with the arguments (and optional environment assignments and standard input).
    Outcome Host(const std::vector<std::string>& args, const std::string& env = "",
                 const std::string& input = "") {
        return Program(TORVA_HOST_EXE, args, env, input);
    }
#ifdef REAL_LIBRARY
    // A stage of scripts/demo as the demo plays it: a fresh database, the stage's SQL files, its script
    // run with the real library on 12 March 2024, no password in the environment; the run's outcome
    // (a failing step fails the test).
    Outcome Etapa(std::initializer_list<const char*> arquivosSql, const char* script) {
        EXPECT_EQ(Host({"init", Db()}).Code, 0);
        for (const char* arquivo : arquivosSql) EXPECT_EQ(Host({"sql", Db(), "--file", arquivo}).Code, 0);
        Outcome o =
            Host({"run", Db(), "--now", "12/03/2024 08:00", "--script", script, "--library", REAL_LIBRARY},
                 "env -u TORVA_PASSWORD");
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        return o;
    }
#endif
    // What `torva-host sql --command` prints for the statements.
    std::string Sql(const std::string& comandos) {
        return Host({"sql", Db(), "--command", comandos}).Out;
    }
    // Runs orasql, the bare engine's tool, the same way.
    Outcome Orasql(const std::vector<std::string>& args) {
        return Program(ORASQL_EXE, args, "", "");
    }
    Outcome Program(const std::string& exe, const std::vector<std::string>& args, const std::string& env,
                    const std::string& input) {
        std::string cmd = env + (env.empty() ? "" : " ") + Quote(exe);
        for (const auto& a : args) cmd += " " + Quote(a);
        const fs::path in = dir_ / "stdin", out = dir_ / "stdout", err = dir_ / "stderr";
        std::ofstream(in) << input;
        cmd += " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
        int status = std::system(cmd.c_str());
        Outcome o;
        o.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.Out = ReadFile(out);
        o.Err = ReadFile(err);
        return o;
    }
    std::string Db() const {
        return (dir_ / "demo.db").string();
    }
    fs::path dir_;
    fs::path settings_;
};

TEST_F(TorvaHostTest, BadCommandLinesShowTheUsage) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"bogus"},
                                               {"init"},
                                               {"init", "a.db", "b.db"},
                                               {"init", "a.db", "--frobnicate"},
                                               {"sql", Db(), "--user"},
                                               {"run", Db(), "--lang", "4"},
                                               {"run", Db(), "--now", "31/02/2024 08:00"},
                                               {"print", Db(), "tulmavia"}}) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        Outcome o = Host(args);
        EXPECT_EQ(o.Code, 2);
        EXPECT_NE(o.Err.find("usage:"), std::string::npos) << o.Err;
    }
}

TEST_F(TorvaHostTest, InitAddsGeneratedOrders) {
    for (const char* n : {"", "0x10", "-5", "12345678"})
        EXPECT_EQ(Host({"init", Db(), "--orders", n}).Code, 2) << n;
    EXPECT_EQ(Host({"init", Db(), "--orders", "10", "--no-demo"}).Code, 2);
    Outcome o = Host({"init", Db(), "--orders", "25"});
    ASSERT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Out.find("with 25 generated orders."), std::string::npos) << o.Out;
    o = Host({"sql", Db()}, "",
             "SELECT COUNT(*), COUNT(DISTINCT SITUACAO), MIN(NUMERO_PEDIDO) FROM TORVA_VEN.PEDIDO WHERE "
             "SEQUENCIAL_PEDIDO >= 50000000;\n"
             "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO >= 50000000;\n");
    EXPECT_NE(o.Out.find("25 | 4 | 500000"), std::string::npos) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("\n49\n"), std::string::npos) << o.Out;  // one to three items each, in turn
}

TEST_F(TorvaHostTest, InitCreatesTheDatabaseOnceUnlessForced) {
    Outcome o = Host({"init", Db()});
    ASSERT_EQ(o.Code, 0) << o.Err;
    EXPECT_TRUE(fs::exists(Db()));

    o = Host({"init", Db()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("already exists"), std::string::npos) << o.Err;

    o = Host({"init", Db(), "--force", "--no-demo"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO;"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out, "N\n0\n(1 row)\n");

    // A folder that does not exist: nothing is created anywhere.
    o = Host({"init", (dir_ / "missing" / "x.db").string()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    // Only the database file is left in the folder: no half-written temporary files.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("demo.db", 0) == 0) ++files;
    EXPECT_EQ(files, 1);
}

// A child process whose standard input and output the test holds.
struct Child {
    pid_t Pid = -1;
    int In = -1, Out = -1;
    Child(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        In = in[1];
        Out = out[0];
    }
    void Write(const std::string& text) const {
        EXPECT_EQ(::write(In, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Its output until `what` shows, or until it has said nothing for `silence` seconds.
    std::string ReadUntil(const std::string& what, int silence = 60) const {
        std::string seen;
        char buf[256];
        while (seen.find(what) == std::string::npos) {
            pollfd p{Out, POLLIN, 0};
            if (::poll(&p, 1, silence * 1000) <= 0) break;
            const ssize_t n = ::read(Out, buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
        }
        return seen;
    }
    // Closes its input and waits for it: its exit code.
    int Wait() {
        if (In >= 0) ::close(In), In = -1;
        int status = 0;
        ::waitpid(Pid, &status, 0);
        if (Out >= 0) ::close(Out), Out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// init --force never swaps the file under a process that has the database open: a writer in the
// middle of its work keeps its database, and its work lands in it.
TEST_F(TorvaHostTest, InitRefusesToReplaceADatabaseInUse) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    Child writer({ORASQL_EXE, Db(), "-u", "SYS"});
    writer.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
    ASSERT_NE(writer.ReadUntil("written").find("written"), std::string::npos);
    Outcome o = Host({"init", Db(), "--force"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("is in use by another process"), std::string::npos) << o.Err;
    writer.Write("INSERT INTO TORVA.NOTA VALUES (2);\n");
    EXPECT_EQ(writer.Wait(), 0);
    o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.NOTA"});
    EXPECT_EQ(o.Out, "N\n2\n(1 row)\n") << o.Err;
    // a reader keeps it too; once nobody has it open, --force replaces it
    Child reader({ORASQL_EXE, Db(), "-u", "SYS"});
    reader.Write("SELECT 'read' X FROM DUAL;\n");
    ASSERT_NE(reader.ReadUntil("read").find("read"), std::string::npos);
    EXPECT_EQ(Host({"init", Db(), "--force", "--no-demo"}).Code, 1);
    EXPECT_EQ(reader.Wait(), 0);
    o = Host({"init", Db(), "--force", "--no-demo"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.NOTA"}).Code, 1);
}

// Two inits of one database at once, without --force: the one that finishes second finds the file
// the other made meanwhile (and the work committed into it) and refuses, never renaming its own
// file over it.
TEST_F(TorvaHostTest, ASecondInitAtOnceRefusesTheDatabaseTheFirstMade) {
    Child lenta({TORVA_HOST_EXE, "init", Db(), "--orders", "200000"});
    const fs::path temp = Db() + ".creating-" + std::to_string(lenta.Pid);
    for (int i = 0; i < 1200 && !fs::exists(temp); ++i) ::usleep(50 * 1000);
    ASSERT_TRUE(fs::exists(temp));
    Outcome rapida = Host({"init", Db(), "--no-demo"});
    ASSERT_EQ(rapida.Code, 0) << rapida.Err;
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    ASSERT_TRUE(fs::exists(temp)) << "the first init ended before the second: nothing was raced";
    // the slow init says nothing while it makes its orders (minutes on a loaded machine, sanitized)
    const std::string saida = lenta.ReadUntil("already exists", 240);
    EXPECT_EQ(lenta.Wait(), 1);
    EXPECT_NE(saida.find(Db() + " already exists; use --force to replace it"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("Created"), std::string::npos) << saida;
    // the database is the one made first, with its work; the later build is gone
    Outcome o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.NOTA"});
    EXPECT_EQ(o.Out, "N\n0\n(1 row)\n") << o.Err;
    EXPECT_FALSE(fs::exists(temp));
}

// run on a database that another process holds in a write transaction: it waits the time --wait
// gives, then says that the database is busy and by what, and exits 1; the holder's work is kept.
TEST_F(TorvaHostTest, RunOnADatabaseHeldInAWriteTransactionSaysItIsBusy) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    Child writer({ORASQL_EXE, Db(), "-u", "SYS"});
    writer.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
    ASSERT_NE(writer.ReadUntil("written").find("written"), std::string::npos);
    const auto inicio = std::chrono::steady_clock::now();
    Outcome o = Host({"run", Db(), "--wait", "1", "--library", FAKE_LIBRARY}, "timeout 120");
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_EQ(o.Code, 1) << o.Out << o.Err;
    EXPECT_LT(segundos, 60);
    EXPECT_NE(o.Err.find("ORA-00054"), std::string::npos) << o.Err;
    EXPECT_NE(o.Err.find("is held in a write transaction by orasql (pid " + std::to_string(writer.Pid) + ")"),
              std::string::npos)
        << o.Err;
    EXPECT_NE(o.Err.find("torva-host: the database " + Db() + " is busy: orasql (pid " +
                         std::to_string(writer.Pid) + ") holds it"),
              std::string::npos)
        << o.Err;
    EXPECT_EQ(Host({"run", Db(), "--wait", "0"}).Code, 2);  // a wait of no time is not one
    writer.Write("COMMIT;\n");
    EXPECT_EQ(writer.Wait(), 0);
    o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.NOTA"});
    EXPECT_EQ(o.Out, "N\n1\n(1 row)\n") << o.Err;
}

// Every command that writes meets a database another process holds in a write transaction as run
// does: it waits --wait, says the database is busy and which program holds it (its name and pid,
// never its command line), exits 1 and writes nothing; once the holder has committed it succeeds.
// Reading never waits: a listing is made while the database is held.
TEST_F(TorvaHostTest, EveryCommandThatWritesWaitsThenSaysTheDatabaseIsBusy) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    const std::string certificado = (dir_ / "certificado.txt").string();
    struct Comando {
        std::string Programa;  // what the command's own lines start with
        std::string Exe;
        std::vector<std::string> Args;
    };
    std::vector<Comando> comandos{
        {"torva-host",
         TORVA_HOST_EXE,
         {"sql", Db(), "--wait", "1", "--command",
          "INSERT INTO TORVA.NOTA VALUES (2);\nINSERT INTO TORVA.NOTA VALUES (3);"}},
        {"orasql", ORASQL_EXE, {Db(), "--wait", "1", "-e", "INSERT INTO TORVA.NOTA VALUES (4);"}},
        {"torva-host", TORVA_HOST_EXE, {"services", Db(), "--wait", "1"}},
    };
#ifdef REAL_LIBRARY
    comandos.push_back({"torva-host",
                        TORVA_HOST_EXE,
                        {"print", Db(), "impressao_certificado_sanitario_cutrello", "--orders", "4", "--out",
                         certificado, "--wait", "1", "--library", REAL_LIBRARY}});
#endif
    const auto roda = [this](const Comando& c) {
        return Program(c.Exe, c.Args, "TORVA_PASSWORD=ana2024 timeout 120", "");
    };
    const auto consulta = [this](const std::string& sql) {
        return Host({"sql", Db(), "--command", sql}).Out;
    };
    // the holders: orasql, and torva-host sql in the middle of its script
    const std::vector<std::vector<std::string>> detentores{{ORASQL_EXE, Db(), "-u", "SYS"},
                                                           {TORVA_HOST_EXE, "sql", Db(), "--company", "1"}};
    for (const auto& argv : detentores) {
        const std::string programa = fs::path(argv[0]).filename().string();
        SCOPED_TRACE(programa);
        Child detentor(argv);
        detentor.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
        ASSERT_NE(detentor.ReadUntil("written").find("written"), std::string::npos);
        const std::string quem = programa + " (pid " + std::to_string(detentor.Pid) + ")";
        for (const Comando& c : comandos) {
            SCOPED_TRACE(c.Args[0]);
            const auto inicio = std::chrono::steady_clock::now();
            const Outcome o = roda(c);
            const auto espera = std::chrono::steady_clock::now() - inicio;
            EXPECT_EQ(o.Code, 1) << o.Out << o.Err;
            EXPECT_GE(espera, std::chrono::seconds(1));
            EXPECT_LT(espera, std::chrono::seconds(20));
            EXPECT_NE(o.Err.find("ORA-00054"), std::string::npos) << o.Err;
            EXPECT_EQ(o.Err.find("line 2:"), std::string::npos) << o.Err;  // the script stopped there
            EXPECT_NE(o.Err.find("is held in a write transaction by " + quem + " (waited 1 s)"),
                      std::string::npos)
                << o.Err;
            EXPECT_NE(o.Err.find(c.Programa + ": the database " + Db() + " is busy: " + quem +
                                 " holds it in a write transaction"),
                      std::string::npos)
                << o.Err;
            // the holder's command line is not shown: neither its program's path nor its options
            EXPECT_EQ(o.Err.find(argv[0]), std::string::npos) << o.Err;
            EXPECT_EQ(o.Err.find(argv.back() == "SYS" ? "-u SYS" : "--company"), std::string::npos) << o.Err;
        }
        const std::string lista = (dir_ / "lista.pdf").string();
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_EQ(Host({"listing", Db(), "TORVA_VEN.PEDIDO", "--out", lista, "--wait", "5"}).Code, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
        // nothing written: no row, no payment link, no certificate, no batch stamp
        EXPECT_EQ(consulta("SELECT COUNT(*) N FROM TORVA.NOTA"), "N\n0\n(1 row)\n");
        EXPECT_EQ(consulta("SELECT ID_LINK FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3"),
                  "ID_LINK\n\n(1 row)\n");
        EXPECT_FALSE(fs::exists(certificado));
        detentor.Write("ROLLBACK;\n");
        EXPECT_EQ(detentor.Wait(), 0);
    }
    const std::string lote =
        "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO L FROM TORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 3";
    const std::string loteAntes = consulta(lote);
    // the database free, each command does its work
    for (const Comando& c : comandos) {
        SCOPED_TRACE(c.Args[0]);
        const Outcome o = roda(c);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    }
    EXPECT_EQ(consulta("SELECT ID FROM TORVA.NOTA ORDER BY ID"), "ID\n2\n3\n4\n(3 rows)\n");
    EXPECT_NE(consulta("SELECT ID_LINK FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 3"),
              "ID_LINK\n\n(1 row)\n");
#ifdef REAL_LIBRARY
    EXPECT_TRUE(fs::exists(certificado));
    EXPECT_NE(consulta(lote), loteAntes);
#endif
}

// An init killed while it builds leaves its temporary files; the next init of the same database
// removes them, and leaves alone those of an init still running.
TEST_F(TorvaHostTest, InitRemovesWhatAKilledInitLeft) {
    Child killed({TORVA_HOST_EXE, "init", Db(), "--orders", "9000000"});
    const fs::path temp = Db() + ".creating-" + std::to_string(killed.Pid);
    for (int i = 0; i < 3000 && !fs::exists(temp.string() + "-wal"); ++i) ::usleep(10000);
    ASSERT_TRUE(fs::exists(temp.string() + "-wal"));
    ::kill(killed.Pid, SIGKILL);
    killed.Wait();
    // a live init's files (this test's own process stands for it)
    const fs::path live = Db() + ".creating-" + std::to_string(::getpid());
    std::ofstream(live) << "";
    ASSERT_TRUE(fs::exists(temp));
    Outcome o = Host({"init", Db(), "--no-demo"});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Out.find("Removed " + temp.string() + ", left by an earlier init"), std::string::npos)
        << o.Out;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().rfind("demo.db", 0) == 0)
            left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"demo.db", live.filename().string()}));
}

TEST_F(TorvaHostTest, SqlRunsStatementsWithThePackagesRegistered) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    Outcome o = Host({"sql", Db()}, "",
                     "SELECT NOME FROM TORVA_FIN.REGIAO_VENDA ORDER BY CODIGO_REGIAO_VENDA;\n"
                     "-- the host's packages answer\n"
                     "SELECT TORVA.SO_NUMERO('12.345.678/0001-90') CNPJ FROM DUAL;\n"
                     "UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'ok' WHERE CODIGO_EMPRESA = 1;\n");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out,
              "NOME\nGOIÂNIA E REGIÃO\nBRASÍLIA\nCUIABÁ\n(3 rows)\n"
              "CNPJ\n12345678000190\n(1 row)\n"
              "6 rows affected.\n");

    // Errors are reported with their line and make the exit code non-zero; later statements still run.
    o = Host({"sql", Db(), "--company", "2"}, "",
             "SELECT * FROM TORVA.NAO_EXISTE;\nSELECT TORVA.PKG_TORVA.GET_EMPRESA E FROM DUAL;\n");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("line 1: ORA-00942"), std::string::npos) << o.Err;
    EXPECT_EQ(o.Out, "E\n2\n(1 row)\n");

    o = Host({"sql", (dir_ / "nope.db").string(), "--command", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("not found"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "nope.db"));
}

TEST_F(TorvaHostTest, SqlSplitsScriptsAsTheEngineReadsThem) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const fs::path script = dir_ / "script.sql";
    std::ofstream(script, std::ios::binary)
        << "\xEF\xBB\xBF-- it's a header\n"
           "CREATE TABLE TORVA.NOTA (ID NUMBER(5), TEXTO VARCHAR2(30)); -- created; isn't it\n"
           "/* a comment that doesn't end here;\n   but here */\n"
           "INSERT INTO TORVA.NOTA VALUES (1, q'[it's; \"ok\"]');\n"
           "INSERT INTO TORVA.NOTA VALUES (2, 'a') ; /* after */ INSERT INTO TORVA.NOTA VALUES (3, 'b');\n"
           "BEGIN\n  DELETE FROM TORVA.NOTA WHERE ID = 3;\nEND;\n/\n"
           "SELECT ID, TEXTO \"it's\" FROM TORVA.NOTA ORDER BY ID\n/\n";
    Outcome o = Host({"sql", Db(), "--file", script.string()});
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out,
              "0 rows affected.\n1 row affected.\n1 row affected.\n1 row affected.\n1 row affected.\n"
              "ID | it's\n1 | it's; \"ok\"\n2 | a\n(2 rows)\n");

    // text left open is reported with its line, after the statements before it ran
    o = Host({"sql", Db()}, "",
             "SELECT COUNT(*) N FROM TORVA.NOTA;\nSELECT 'open FROM DUAL;\nSELECT 1 FROM DUAL;\n");
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Out, "N\n2\n(1 row)\n");
    EXPECT_EQ(o.Err, "line 2: ORA-01756: quoted string not properly terminated\n");
    o = Host({"sql", Db(), "--command", "SELECT 1 FROM DUAL; /* open"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Err, "line 1: ORA-01742: comment not properly terminated\n");
}

// torva-host sql reads a script file, or its input, as it runs it, a statement at a time: a
// statement has run while the rest of the script is still to come, so the script is never held
// whole. Failures are reported with their lines; text left open at the end is reported after the
// statements before it ran.
// sql and orasql write a query's rows as they are fetched: under a file-size limit smaller than the
// result, the write that meets it fails and the tool says so and ends with status 1 (the rows written
// before it are there), where the limit's signal used to kill it.
TEST_F(TorvaHostTest, AFileSizeLimitMetWhileWritingRowsIsAnError) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    std::string digits = "CREATE TABLE TORVA.DIGITO (N NUMBER(1));";
    for (int d = 0; d < 10; ++d) digits += " INSERT INTO TORVA.DIGITO VALUES (" + std::to_string(d) + ");";
    ASSERT_EQ(Host({"sql", Db(), "--exit-on-error", "--command", digits}).Code, 0);
    const std::string query =
        "SELECT A.N + 10 * B.N + 100 * C.N + 1000 * D.N + 10000 * E.N ID, RPAD('x', 40, 'x') T FROM "
        "TORVA.DIGITO A, TORVA.DIGITO B, TORVA.DIGITO C, TORVA.DIGITO D, TORVA.DIGITO E;";
    const fs::path out = dir_ / "stdout";
    Outcome o = Host({"sql", Db(), "--command", query}, "ulimit -f 200;");
    EXPECT_EQ(o.Code, 1) << o.Err;
    EXPECT_EQ(o.Err,
              "torva-host: cannot write the output: File too large; the run stopped and the transaction was "
              "rolled back\n");
    EXPECT_EQ(o.Out.rfind("ID | T\n0 | xxxx", 0), 0u) << o.Out.substr(0, 40);
    const auto limit = fs::file_size(out);
    EXPECT_GT(limit, 0u);
    o = Program(ORASQL_EXE, {Db(), "-e", query}, "ulimit -f 200;", "");
    EXPECT_EQ(o.Code, 1) << o.Err;
    EXPECT_EQ(o.Err, "orasql: cannot write the output: File too large; the transaction was rolled back\n");
    EXPECT_EQ(fs::file_size(out), limit);
}

TEST_F(TorvaHostTest, SqlRunsAFileOrItsInputAStatementAtATime) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    const fs::path fifo = dir_ / "script.sql";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "--file" : "input");
        std::vector<std::string> args{TORVA_HOST_EXE, "sql", Db()};
        if (fromFile) args.insert(args.end(), {"--file", fifo.string()});
        Child tool(args);
        int script = tool.In;
        if (fromFile) {
            // the writing end opens once torva-host has opened the file to read
            for (int i = 0; i < 6000 && (script = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0; ++i)
                ::usleep(10 * 1000);
            ASSERT_GE(script, 0);
            ::fcntl(script, F_SETFL, 0);
        }
        const std::string first = "INSERT INTO TORVA.NOTA VALUES (1);\nSELECT * FROM TORVA.NAO_HA;\n";
        ASSERT_EQ(::write(script, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        EXPECT_NE(tool.ReadUntil("ORA-00942").find("line 2: ORA-00942"), std::string::npos);
        const std::string rest = "INSERT INTO TORVA.NOTA\n  VALUES (2);\nSELECT 'open FROM DUAL;\n";
        ASSERT_EQ(::write(script, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        ::close(script);
        if (script == tool.In) tool.In = -1;
        const std::string said = tool.ReadUntil("ORA-01756");
        EXPECT_NE(said.find("line 5: ORA-01756: quoted string not properly terminated"), std::string::npos)
            << said;
        EXPECT_EQ(tool.Wait(), 1);
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) N, SUM(ID) S FROM TORVA.NOTA"}).Out,
              "N | S\n4 | 6\n(1 row)\n");

    // a file's results, errors and lines; --exit-on-error keeps nothing of it
    const fs::path file = dir_ / "notas.sql";
    std::ofstream(file, std::ios::binary) << "INSERT INTO TORVA.NOTA VALUES (7);\nINSERT INTO TORVA.NOTA\n"
                                             "  VALUES ('x');\nSELECT COUNT(*) N FROM TORVA.NOTA;\n"
                                             "INSERT INTO TORVA.NOTA VALUES (8); SELECT 'open FROM DUAL;";
    Outcome o = Host({"sql", Db(), "--file", file.string()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Out, "1 row affected.\nN\n5\n(1 row)\n1 row affected.\n");
    EXPECT_EQ(
        o.Err,
        "line 2: ORA-01722: invalid number\nline 5: ORA-01756: quoted string not properly terminated\n");
    for (const char* open : {"SELECT 'open FROM DUAL;", "/* open"}) {
        std::ofstream(file, std::ios::binary) << "INSERT INTO TORVA.NOTA VALUES (9);\n" << open;
        o = Host({"sql", Db(), "--file", file.string(), "--exit-on-error"});
        EXPECT_EQ(o.Code, 1);
        EXPECT_EQ(o.Out, "1 row affected.\n");
        EXPECT_NE(o.Err.find("line 2: ORA-017"), std::string::npos) << o.Err;
        EXPECT_NE(o.Err.find("the transaction was rolled back"), std::string::npos) << o.Err;
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) N, SUM(ID) S FROM TORVA.NOTA"}).Out,
              "N | S\n6 | 21\n(1 row)\n");
}

// torva-host sql keeps the statements in one transaction, as Oracle's command-line client does. Each
// session starts from the rows 1, 2, 3 of a table; what is left afterwards is listed.
TEST_F(TorvaHostTest, SqlRunsTheScriptInOneTransaction) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    const std::string exitOnError = "--exit-on-error";
    struct Case {
        std::string flag;
        const char* script;
        int code;
        const char* left;
    } cases[] = {
        {"", "DELETE FROM TORVA.NOTA;\nROLLBACK;\n", 0, "1 2 3"},
        {"", "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSAVEPOINT A;\nDELETE FROM TORVA.NOTA;\nROLLBACK TO A;\n",
         0, "2 3"},
        {"", "DELETE FROM TORVA.NOTA WHERE ID = 1;\n", 0, "2 3"},  // a normal end commits
        // an error is reported and undoes its statement alone: the end still commits the rest
        {"",
         "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSELECT * FROM NADA;\nDELETE FROM TORVA.NOTA WHERE ID = 2;\n",
         1, "3"},
        // unless the run stops at it: then it rolls back what was not committed
        {exitOnError,
         "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSELECT * FROM NADA;\nDELETE FROM TORVA.NOTA WHERE ID = 2;\n",
         1, "1 2 3"},
        {exitOnError,
         "DELETE FROM TORVA.NOTA WHERE ID = 1;\nCOMMIT;\nDELETE FROM TORVA.NOTA WHERE ID = 2;\nSELECT * FROM "
         "NADA;\n",
         1, "2 3"},
        {exitOnError, "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSELECT 'open FROM DUAL;\n", 1, "1 2 3"},
        {exitOnError,
         "BEGIN\n  DELETE FROM TORVA.NOTA WHERE ID = 1;\n  COMMIT;\nEND;\n/\nSELECT * FROM NADA;\n", 1,
         "2 3"},
        // SET AUTOCOMMIT ON commits after each statement, OFF goes back to the transaction
        {exitOnError,
         "SET AUTOCOMMIT ON\nDELETE FROM TORVA.NOTA WHERE ID = 1;\nROLLBACK;\nSELECT * FROM NADA;\n", 1,
         "2 3"},
        {"",
         "SET AUTOCOMMIT ON\nDELETE FROM TORVA.NOTA WHERE ID = 1;\nset autocommit off;\nDELETE FROM "
         "TORVA.NOTA;\nROLLBACK;\n",
         0, "2 3"},
        {exitOnError, "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSET AUTOCOMMIT 10\n", 1, "1 2 3"},
        // a block rolls back to the script's savepoint, and to one of its own
        {exitOnError,
         "DELETE FROM TORVA.NOTA WHERE ID = 1;\nSAVEPOINT A;\nDELETE FROM TORVA.NOTA WHERE ID = 2;\nBEGIN\n  "
         "DELETE FROM TORVA.NOTA WHERE ID = 3;\n  ROLLBACK TO A;\nEND;\n/\n",
         0, "2 3"},
        {exitOnError,
         "SAVEPOINT A;\nBEGIN\n  DELETE FROM TORVA.NOTA WHERE ID = 1;\n  SAVEPOINT B;\n  DELETE FROM "
         "TORVA.NOTA WHERE ID = 2;\n  ROLLBACK TO B;\n  ROLLBACK TO A;\n  DELETE FROM TORVA.NOTA WHERE ID = "
         "3;\nEND;\n/\n",
         0, "1 2"},
        {exitOnError, "DELETE FROM TORVA.NOTA WHERE ID = 1;\nBEGIN\n  ROLLBACK TO NENHUM;\nEND;\n/\n", 1,
         "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag + " " + c.script);
        ASSERT_EQ(
            Host({"sql", Db()}, "",
                 "DELETE FROM TORVA.NOTA;\nINSERT INTO TORVA.NOTA VALUES (1);\nINSERT INTO TORVA.NOTA VALUES "
                 "(2);\nINSERT INTO TORVA.NOTA VALUES (3);\n")
                .Code,
            0);
        std::vector<std::string> args{"sql", Db()};
        if (!c.flag.empty()) args.push_back(c.flag);
        Outcome o = Host(args, "", c.script);
        EXPECT_EQ(o.Code, c.code) << o.Err;
        if (c.code != 0 && !c.flag.empty()) {
            EXPECT_NE(o.Err.find("the transaction was rolled back"), std::string::npos) << o.Err;
        }
        o = Host({"sql", Db(), "--command", "SELECT ID FROM TORVA.NOTA ORDER BY ID"});
        std::string left;
        for (size_t at = o.Out.find('\n') + 1, eol; (eol = o.Out.find('\n', at)) != std::string::npos;
             at = eol + 1)
            if (o.Out[at] != '(') left += (left.empty() ? "" : " ") + o.Out.substr(at, eol - at);
        EXPECT_EQ(left, c.left) << o.Out;
    }
}

// An interrupt (Ctrl-C's SIGINT, SIGTERM) in the middle of one long statement cancels it: the tool
// rolls the whole transaction back and ends at once. Both tools, both signals, a join of eight
// billion rows and a PL/SQL loop that never ends; each run first adds 2001 rows in its transaction.
// A SIGTERM that comes twice is one request to end.
TEST_F(TorvaHostTest, AnInterruptCancelsTheLongStatementAndRollsBack) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(10))"}).Code, 0);
    const std::string fill =
        "INSERT INTO TORVA.NOTA VALUES (0);\n"
        "BEGIN\n  FOR I IN 1 .. 2000 LOOP\n    INSERT INTO TORVA.NOTA VALUES (I);\n  END LOOP;\nEND;\n/\n";
    const std::string longOnes[] = {
        "SELECT COUNT(*) FROM TORVA.NOTA A, TORVA.NOTA B, TORVA.NOTA C;\n",
        "DECLARE\n  X NUMBER := 0;\nBEGIN\n  LOOP\n    X := X + 1;\n  END LOOP;\nEND;\n/\n"};
    for (const bool orasql : {true, false})
        for (const std::string& statement : longOnes)
            // SIGTERM twice at once, as timeout(1) sends it to the process and to its group
            for (const auto& [signal, times] :
                 {std::pair{SIGINT, 1}, std::pair{SIGTERM, 1}, std::pair{SIGTERM, 2}}) {
                SCOPED_TRACE(std::string(orasql ? "orasql " : "torva-host sql ") + std::to_string(signal) +
                             " x" + std::to_string(times) + " " + statement);
                // orasql reads its input line by line and shows each result before reading on;
                // torva-host sql reports a failed statement at once
                std::unique_ptr<Child> tool;
                if (orasql) {
                    tool = std::make_unique<Child>(std::vector<std::string>{ORASQL_EXE, Db()});
                    tool->Write(fill + "SELECT 'started' X FROM DUAL;\n");
                    ASSERT_NE(tool->ReadUntil("started").find("started"), std::string::npos);
                    tool->Write(statement);
                } else {
                    tool = std::make_unique<Child>(
                        std::vector<std::string>{TORVA_HOST_EXE, "sql", Db(), "--command",
                                                 fill + "SELECT * FROM TORVA.NAO_HA;\n" + statement});
                    ASSERT_NE(tool->ReadUntil("ORA-00942").find("ORA-00942"), std::string::npos);
                }
                ::usleep(300 * 1000);  // well inside the statement
                for (int i = 0; i < times; ++i) ASSERT_EQ(::kill(tool->Pid, signal), 0);
                const auto sent = std::chrono::steady_clock::now();
                int status = 0;
                pid_t ended = 0;
                while ((ended = ::waitpid(tool->Pid, &status, WNOHANG)) == 0 &&
                       std::chrono::steady_clock::now() - sent < std::chrono::seconds(1))
                    ::usleep(5 * 1000);
                if (ended == 0) {
                    ::kill(tool->Pid, SIGKILL);
                    ::waitpid(tool->Pid, &status, 0);
                    ADD_FAILURE() << "still running a second after the signal";
                }
                const std::string said = tool->ReadUntil("\x01");
                ::close(tool->In);
                ::close(tool->Out);
                tool->Pid = -1;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status << said;
                EXPECT_NE(said.find("ORA-01013: user requested cancel of current operation"),
                          std::string::npos)
                    << said;
                EXPECT_NE(said.find("interrupted; the transaction was rolled back"), std::string::npos)
                    << said;
                EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.NOTA"}).Out,
                          "N\n0\n(1 row)\n");
            }
}

// A NUL byte inside a text of a statement is refused with a clear error, as a character the
// statement cannot hold; the statements after it are read as they stand.
TEST_F(TorvaHostTest, ANulByteInATextIsRefusedClearly) {
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    for (const std::string& text : {std::string("'a\0b'", 6), std::string("q'[a\0b]'", 9)}) {
        Outcome o = Host({"sql", Db()}, "",
                         "INSERT INTO TORVA.NOTA VALUES (1);\nSELECT " + text +
                             " X FROM DUAL;\nINSERT INTO TORVA.NOTA VALUES (2);\n");
        EXPECT_EQ(o.Code, 1);
        EXPECT_EQ(o.Err,
                  "line 2: ORA-00911: invalid character: a NUL byte inside a text (CHR(0) gives one)\n");
        o = Program(ORASQL_EXE, {Db()}, "", "SELECT " + text + " X FROM DUAL;\n");
        EXPECT_EQ(o.Code, 1);
        EXPECT_NE(o.Err.find("ORA-00911: invalid character: a NUL byte"), std::string::npos) << o.Err;
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) N, SUM(ID) S FROM TORVA.NOTA"}).Out,
              "N | S\n4 | 6\n(1 row)\n");
    // CHR(0) puts one into a text
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT LENGTH('a' || CHR(0) || 'b') L FROM DUAL"}).Out,
              "L\n3\n(1 row)\n");
}

// The role's password comes from the installation's settings only: a missing, public or invalid
// one stops init and run with a message that says how to fix it and never shows a password.
// A demo table listed by the framework's listing report (PDF) and exported by the print form
// (XLSX) and as XLS; a table name is a schema-qualified name, nothing else.
TEST_F(TorvaHostTest, ListingWritesATableAsPdfXlsxAndXls) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (const char* ext : {"pdf", "xlsx", "xls"}) {
        const fs::path out = dir_ / (std::string("cidades.") + ext);
        Outcome o = Host({"listing", Db(), "torva_fin.cidade", "--title", "Cidades", "--out", out.string()});
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_NE(o.Out.find("host: TORVA_FIN.CIDADE, 4 rows\n"), std::string::npos) << o.Out;
        EXPECT_GT(fs::file_size(out), 0u);
    }
    std::ifstream is(dir_ / "cidades.pdf", std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    EXPECT_NE(pdf.find("(Cidades) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(Cuiab\\341) Tj"), std::string::npos);
    Outcome bad = Host({"listing", Db(), "TORVA_FIN.CIDADE WHERE 1=1", "--out", (dir_ / "x.pdf").string()});
    EXPECT_EQ(bad.Code, 2);
    EXPECT_NE(bad.Err.find("invalid table name"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "x.pdf"));
}

// An export the form could not write (a table past the sheet's 1 048 576 rows in XLSX or 65 536 in
// XLS, a folder that is not there) shows the form's error and says nothing was written: no "rows
// exported", exit 1.
TEST_F(TorvaHostTest, ASpreadsheetExportTheFormCouldNotWriteSaysNothingWasWritten) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    // 1 024 rows, then 1 024 times 1 024 and one more: a row past the sheet's with the header
    std::string script = "CREATE TABLE TORVA_FIN.K (N NUMBER);\nINSERT INTO TORVA_FIN.K VALUES (1);\n";
    for (int i = 0; i < 10; ++i)
        script += "INSERT INTO TORVA_FIN.K SELECT N + (SELECT COUNT(*) FROM TORVA_FIN.K) FROM TORVA_FIN.K;\n";
    script +=
        "CREATE TABLE TORVA_FIN.GRANDE AS SELECT A.N * 10000 + B.N N FROM TORVA_FIN.K A CROSS JOIN TORVA_FIN.K "
        "B;\nINSERT INTO TORVA_FIN.GRANDE VALUES (0);\n";
    const fs::path sql = dir_ / "grande.sql";
    std::ofstream(sql) << script;
    ASSERT_EQ(Host({"sql", Db(), "--file", sql.string()}).Code, 0);
    // past a sheet's rows the form names the limit (and for .xls the .xlsx way out); a file it cannot
    // write is told by its cause
    const auto semPasta = [&](const char* nome) {
        return "\"Erro ao gravar o arquivo: Cannot create file \"" + (dir_ / "nao_existe" / nome).string() +
               "\": No such file or directory\"";
    };
    struct Case {
        const char* table;
        fs::path out;
        std::string message;
    } cases[] = {
        {"TORVA_FIN.GRANDE", dir_ / "grande.xlsx",
         "\"Nada foi gravado: a planilha .xlsx comporta no máximo 1.048.576 linhas (o cabeçalho entre elas) e "
         "estes dados têm mais.\""},
        {"TORVA_FIN.CIDADE", dir_ / "nao_existe" / "cidades.xlsx", semPasta("cidades.xlsx")},
        {"TORVA_FIN.GRANDE", dir_ / "grande.xls",
         "\"Nada foi gravado: a planilha .xls comporta no máximo 65.536 linhas (o cabeçalho entre elas) e estes "
         "dados têm mais. Exporte para .xlsx, que comporta 1.048.576 linhas.\""},
        {"TORVA_FIN.CIDADE", dir_ / "nao_existe" / "cidades.xls", semPasta("cidades.xls")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Outcome o = Host({"listing", Db(), c.table, "--out", c.out.string()});
        EXPECT_EQ(o.Code, 1);
        // the table's rows are counted whole, though no more are read than the sheet could hold
        EXPECT_NE(o.Out.find(c.table == std::string("TORVA_FIN.GRANDE") ? "1048577 rows" : "4 rows"),
                  std::string::npos)
            << o.Out;
        EXPECT_EQ(o.Out.find("rows exported"), std::string::npos) << o.Out;
        EXPECT_NE(o.Err.find("the form showed " + c.message), std::string::npos) << o.Err;
        EXPECT_EQ(o.Err.find("[ERROR]"), std::string::npos) << o.Err;
        EXPECT_NE(o.Err.find("nothing written to " + c.out.string()), std::string::npos) << o.Err;
        EXPECT_FALSE(fs::exists(c.out));
    }
}

TEST_F(TorvaHostTest, TheRolePasswordComesFromPrivateSettings) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const fs::path other = dir_ / "other.db";
    struct Case {
        const char* text;
        fs::perms perms;
        const char* says;
    } cases[] = {
        {"[TORVA_USER]\nPassword=OUTRA2024OUTRA2024OUTRA2024XY\n",
         fs::perms::owner_read | fs::perms::group_read, "chmod 600"},
        {"[TORVA_USER]\nPassword=com espaco\n", fs::perms::owner_read, "no valid password"},
        // shorter than the installation's form
        {"[TORVA_USER]\nPassword=ABC12\n", fs::perms::owner_read, "29 upper-case letters and digits"},
        {"[Database1]\nUSER NAME=ANA\n", fs::perms::owner_read, "no valid password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::permissions(settings_, fs::perms::owner_read | fs::perms::owner_write);
        std::ofstream(settings_, std::ios::trunc) << c.text;
        fs::permissions(settings_, c.perms);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"init", other.string()}, {"run", Db(), "--library", FAKE_LIBRARY}}) {
            Outcome o = Host(args, "env -u TORVA_PASSWORD");
            EXPECT_EQ(o.Code, 1);
            EXPECT_NE(o.Err.find(c.says), std::string::npos) << o.Err;
            EXPECT_NE(o.Err.find(settings_.string()), std::string::npos) << o.Err;
            EXPECT_EQ(o.Err.find("OUTRA2024OUTRA2024OUTRA2024XY"), std::string::npos) << o.Err;
            EXPECT_EQ(o.Err.find(kRolePassword), std::string::npos) << o.Err;
        }
        EXPECT_FALSE(fs::exists(other));
    }
    fs::remove(settings_);
    Outcome o = Host({"run", Db(), "--library", FAKE_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("not found"), std::string::npos) << o.Err;
    EXPECT_NE(o.Err.find("scripts/settings makes it"), std::string::npos) << o.Err;
    // the right password in the settings, but a different one in the database: the role stays off
    std::ofstream(settings_) << "[TORVA_USER]\nPassword=OUTRA2024OUTRA2024OUTRA2024XY\n";
    fs::permissions(settings_, fs::perms::owner_read | fs::perms::owner_write);
    o = Host({"run", Db(), "--library", FAKE_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("ORA-01979"), std::string::npos) << o.Err;
    EXPECT_EQ(o.Err.find("OUTRA2024OUTRA2024OUTRA2024XY"), std::string::npos) << o.Err;
}

// ALTER USER and CREATE USER do what they report: CARLA's new password logs her in and the old one
// no longer does; what the login check would never read is refused, and nothing changes.
TEST_F(TorvaHostTest, UserStatementsChangeTheLoginTheToolsUse) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::vector<std::string> whoAmI{"sql",   Db(),        "--user",
                                          "carla", "--command", "SELECT USER U FROM DUAL"};
    Outcome o = Host({"sql", Db(), "--user", "carla", "--command", "ALTER USER CARLA IDENTIFIED BY nova2025"},
                     "TORVA_PASSWORD=carla2024");
    EXPECT_EQ(o.Code, 0) << o.Err;
    o = Host(whoAmI, "TORVA_PASSWORD=carla2024");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("ORA-01017"), std::string::npos) << o.Err;
    o = Host(whoAmI, "TORVA_PASSWORD=nova2025");
    EXPECT_EQ(o.Out, "U\nCARLA\n(1 row)\n") << o.Err;

    // the bare engine keeps no password for the host's users
    o = Orasql({Db(), "-u", "SYS", "-e", "ALTER USER BRUNO IDENTIFIED BY dela"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("logs on through the host's login check"), std::string::npos) << o.Err;
    EXPECT_EQ(
        Host({"sql", Db(), "--user", "bruno", "--command", "SELECT 1 FROM DUAL"}, "TORVA_PASSWORD=bruno2024")
            .Code,
        0);

    // a new user logs in once the host knows it
    o = Host({"sql", Db(), "--command", "CREATE USER EVE IDENTIFIED BY evinha"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("inclua-o em TORVA.USUARIO"), std::string::npos) << o.Err;
    const std::vector<std::string> eve{"sql", Db(), "--user", "eve", "--command", "SELECT USER U FROM DUAL"};
    EXPECT_EQ(Host(eve, "TORVA_PASSWORD=evinha").Code, 1);
    o = Host({"sql", Db(), "--exit-on-error"}, "",
             "INSERT INTO TORVA.USUARIO (USERNAME, ID_USUARIO, NOME) VALUES ('EVE', 105, 'Eve');\n"
             "CREATE USER EVE IDENTIFIED BY evinha;\n");
    EXPECT_EQ(o.Code, 0) << o.Err;
    o = Host(eve, "TORVA_PASSWORD=evinha");
    EXPECT_EQ(o.Out, "U\nEVE\n(1 row)\n") << o.Err;
}

TEST_F(TorvaHostTest, SqlAsAUserGoesThroughTheLoginCheck) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    Outcome o = Host({"sql", Db(), "--user", "bruno", "--command", "SELECT USER U FROM DUAL"},
                     "TORVA_PASSWORD=bruno2024");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out, "U\nBRUNO\n(1 row)\n");
    // without the role, which only the host and the library enable, the user sees none of the tables
    o = Host({"sql", Db(), "--user", "bruno", "--command", "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"},
             "TORVA_PASSWORD=bruno2024");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("ORA-00942"), std::string::npos) << o.Err;

    o = Host({"sql", Db(), "--user", "bruno", "--command", "SELECT USER FROM DUAL"}, "TORVA_PASSWORD=errada");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("ORA-01017"), std::string::npos) << o.Err;
    EXPECT_EQ(o.Err.find("errada"), std::string::npos);  // the password is never echoed

    o = Host({"sql", Db(), "--user", "bruno", "--command", "SELECT USER FROM DUAL"}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("TORVA_PASSWORD"), std::string::npos);
}

TEST_F(TorvaHostTest, RunLoadsTheLibraryAndHandsTheConnectionOver) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    Outcome o = Host({"run", Db(), "--user", "bruno", "--lang", "2", "--library", FAKE_LIBRARY},
                     "TORVA_PASSWORD=bruno2024");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out, "host: user BRUNO connected to " + Db() +
                         "\n"
                         "lib: *BDE*SERVER NAME=" +
                         Db() +
                         "\n"
                         "lib: *BDE*USER NAME=BRUNO\n"
                         "lib: *BDE*PASSWORD=(hidden)\n"
                         "lib: *BDE*LANGUAGE=2\n"
                         "lib: empresa=1 no_delete=1\n"
                         "host: DBSync\n"
                         "host: Ex_F_DigitacaoPedido(modal=false)\n"
                         "lib: order list (modal=0)\n"
                         "lib: exit\n"
                         "host: LibExit\n");
    // The hand-over rows (with the password) are gone.
    o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.TORVA_SESSION"});
    EXPECT_EQ(o.Out, "N\n0\n(1 row)\n");

    // The language defaults to the user's own (Diego works in Spanish).
    o = Host({"run", Db(), "--user", "diego", "--library", FAKE_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Out.find("lib: *BDE*LANGUAGE=2\n"), std::string::npos) << o.Out;

    // Without a password the host hands none over.
    o = Host({"run", Db(), "--modal", "--library", FAKE_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out.find("PASSWORD"), std::string::npos);
    EXPECT_NE(o.Out.find("lib: order list (modal=1)"), std::string::npos);
}

// The library is loaded with dlopen at run time: the dynamic loader's list of what torva-host
// needs at start-up names the platform's libraries and never the library itself.
TEST_F(TorvaHostTest, TheLibraryIsNotLinkedIntoTheHost) {
    Outcome o = Host({}, "LD_TRACE_LOADED_OBJECTS=1");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_NE(o.Out.find("libtorva_oracle"), std::string::npos) << o.Out;
    EXPECT_EQ(o.Out.find("libtorva_vendas"), std::string::npos) << o.Out;
}

TEST_F(TorvaHostTest, RunFailsClearlyWhenTheLibraryCannotBeUsed) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    Outcome o = Host({"run", Db(), "--library", (dir_ / "libnada.so").string()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("library not found"), std::string::npos) << o.Err;

    o = Host({"run", Db(), "--library", FAKE_LIBRARY_PARTIAL});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("export Ex_F_DigitacaoPedido missing"), std::string::npos) << o.Err;

    o = Host({"run", Db(), "--user", "NINGUEM", "--library", FAKE_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("NINGUEM"), std::string::npos) << o.Err;
    EXPECT_NE(o.Out.find("lib: exit\nhost: LibExit\n"), std::string::npos)
        << o.Out;  // the library is still told to finish

    o = Host({"run", (dir_ / "nope.db").string(), "--library", FAKE_LIBRARY});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("not found"), std::string::npos);
}

}  // namespace

namespace {

// The settings rows that `services` and `run --services` point at the loopback stand-ins.
constexpr const char* kConfiguracoesDosServicos =
    "SELECT URL, USUARIO, SENHA, TOKEN, VALIDADE_TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1;"
    "SELECT EDOC_HOST, EDOC_PORTA FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1;"
    "SELECT CNPJ, UF, XML, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM TORVA.CACHE_CADASTRO ORDER BY CNPJ;";

class TorvaHostScriptTest : public TorvaHostTest {
  protected:
    std::string Script(const std::string& text) {
        const fs::path p = dir_ / "test.script";
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(TorvaHostScriptTest, RunPlaysAScriptAgainstTheLibrarysForms) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string script = Script(
        "say \"Ana inclui um pedido\"\n"
        "when F_DigitacaoPedido\n"
        "  expect \"Informe o cliente!\"\n"
        "  click B_Novo\n"
        "  type E_Cliente \"100\"\n"
        "  expect \"Incluir pedido para o cliente 100?\" answer yes\n"
        "  expect \"Pedido incluído.\"\n"
        "  click B_Novo\n"
        "  click B_Sair\n"
        "end\n");
    Outcome o = Host({"run", Db(), "--modal", "--script", script, "--library", FAKE_LIBRARY_FORMS},
                     "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Out,
              "host: user ANA connected to " + Db() +
                  "\n"
                  "host: DBSync\n"
                  "# Ana inclui um pedido\n"
                  "host: Ex_F_DigitacaoPedido(modal=true)\n"
                  "form shown: F_DigitacaoPedido (TForm) \"Digitação Pedido Venda\"\n"
                  "modal: F_DigitacaoPedido (TForm) \"Digitação Pedido Venda\"\n"
                  "> click B_Novo\n"
                  "message (warning, \"Warning\"): Informe o cliente! (answer: ok)\n"
                  "> type E_Cliente 100\n"
                  "> click B_Novo\n"
                  "message (confirmation, \"Confirm\"): Incluir pedido para o cliente 100? (answer: yes)\n"
                  "message (message): Pedido incluído. (answer: ok)\n"
                  "> click B_Sair\n"
                  "modal ended: F_DigitacaoPedido (mrCancel)\n"
                  "host: LibExit\n");
}

#ifdef REAL_LIBRARY
// scripts/demo's steps (init, then run with the demo script) on a fresh database, with the library
// itself: Ana searches March 2024 and sees the demo orders with their states and totals.
TEST_F(TorvaHostScriptTest, TheDemoPlays) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", DEMO_DETALHE}).Code, 0);
    const fs::path arquivos = fs::path(Db()).parent_path();
    const fs::path escp = arquivos / "matricial.prn";
    Outcome o =
        Host({"run", Db(), "--script", DEMO_SCRIPT, "--library", REAL_LIBRARY, "--escp", escp.string()},
             "env -u TORVA_PASSWORD TORVA_HOST_FILES=" + Quote(arquivos.string()));
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("form shown: F_DigitacaoPedido (TF_DigitacaoPedido) \"Digitação Pedido Venda\""),
              std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find(
            "  | 1005 | Cancelado |  | 105 | João Batista da Silva | 10 | 0,1 |  |\n"
            "  | 1004 | Faturado | 12/03/2024 | 100 | Supermercado Bom Preço Ltda | 40,32 | 2900 | 15432 |\n"
            "  | 1003 | Incompleto | 20/03/2024 | 102 | Churrascaria Planalto Ltda | 50 | 2700 |  |\n"
            "  | 1002 | Pendente | 18/03/2024 | 101 | Açougue Boi Gordo ME | 300 | 6870 |  |\n"
            "  | 1001 | Expedido | 15/03/2024 | 100 | Supermercado Bom Preço Ltda | 199,6 | 11727,16 |  |\n"
            "  (5 rows)\n"),
        std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Incompleto | Churrascaria Planalto Ltda | 2700 |\n"
                         "  | 1002 | Pendente | Açougue Boi Gordo ME | 6870 |\n  (2 rows)\n"),
              std::string::npos)
        << o.Out;
    // Ana closes order 1003 in the order detail, sees it pending and reopens it.
    EXPECT_NE(o.Out.find("> show B_FecharPedido txtSituacaoPedido\n"
                         "  B_FecharPedido: \"&Fechar\"\n"
                         "  txtSituacaoPedido: \"Incompleto\", colour $0000FF\n"
                         "> click B_FecharPedido\n"
                         "modal ended: F_DigitacaoPedidoDetalhe (mrCancel)\n"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Pendente | Churrascaria Planalto Ltda | 2700 |\n"), std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  B_FecharPedido: \"&Reabrir\"\n"
                         "  txtSituacaoPedido: \"Pendente\", colour $FF901E\n"
                         "> click B_FecharPedido\n"
                         "> show B_FecharPedido txtSituacaoPedido\n"
                         "  B_FecharPedido: \"&Fechar\"\n"
                         "  txtSituacaoPedido: \"Incompleto\", colour $0000FF\n"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Incompleto | Churrascaria Planalto Ltda | 2700 |\n  (1 row)\n"),
              std::string::npos)
        << o.Out;
    EXPECT_EQ(o.Out.find("failure"), std::string::npos) << o.Out;
    // the grid as drawn: display formats, state colours, alternate rows, the focused row, the footer
    EXPECT_NE(
        o.Out.find(
            "  | 1005 | Cancelado | João Batista da Silva | 10,000 | 0,10 | [ ] | $FFFFFF/$6A240A\n"
            "  | 1004 | Faturado | Supermercado Bom Preço Ltda | 40,320 | 2.900,00 | [ ] | $808080/$F4F4F4\n"
            "  | 1003 | Incompleto | Churrascaria Planalto Ltda | 50,000 | 2.700,00 | [ ] | "
            "$0000FF/default\n"),
        std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  footer | 5 Pedidos |  |  | 599,920 | 24.197,26 |  |\n"), std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find("      > 2002 | HAMBÚRGUER BOVINO 56 G - CAIXA COM 36 | 20,000 | 40,320 | Und | 145,00 | "
                   "2.900,00 | 20,000 |\n"),
        std::string::npos)
        << o.Out;
    // a tick, then the marks inverted
    EXPECT_NE(o.Out.find("  | 1004 | Faturado | [ ] | $FFFFFF/$6A240A\n  | 1003 | Incompleto | [X] |"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find("message (warning, \"Warning\"): Atenção! Não é possível mover este pedido pois o mesmo "
                   "encontra-se aberto! Por favor verifique."),
        std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find("message (warning, \"Warning\"): É necessário cancelar a(s) nota(s) referente(s) a este "
                   "pedido! "),
        std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("> close\nhost: LibExit\n"), std::string::npos) << o.Out;
    Outcome estado =
        Host({"sql", Db(), "--command",
              "SELECT FECHADO, REVALIDAR_PEDIDO FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003;"});
    EXPECT_NE(estado.Out.find("0 | 1"), std::string::npos) << estado.Out;
    // the order list exported with its items, where the script's file dialog said
    EXPECT_NE(
        o.Out.find("message (information, \"Information\"): Exportação do grid concluída. (answer: ok)\n"),
        std::string::npos)
        << o.Out;
    EXPECT_GT(fs::file_size(arquivos / "pedidos.xlsx"), 0u);
    // the two orders previewed on the dot-matrix layout, two on one sheet, shown as text pages and
    // written as printer bytes
    const size_t matricial =
        o.Out.find("host: dot-matrix preview \"Impressão de Pedidos\" on RDprint1 (LPT1), 1 page\n");
    ASSERT_NE(matricial, std::string::npos) << o.Out;
    EXPECT_NE(
        o.Out.find("\n PEDIDO 1002                                                     DATA 14/03/2024\n",
                   matricial),
        std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("\n PEDIDO 1003 ", matricial), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("host: end of the dot-matrix job\n", matricial), std::string::npos) << o.Out;
    std::ifstream prn(escp, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(prn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("\x1b@", 0), 0u);
    EXPECT_NE(bytes.find("DESCRI\x80\xC7O"),
              std::string::npos);  // accents in the printer's code page (PC 850)
}

// scripts/demo's load-list stage: Ana puts the two closed orders into a new list, moves 1022 up and
// sends the list; the orders are then listed on it.
TEST_F(TorvaHostScriptTest, TheDemosLoadListStagePlays) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", DEMO_ROMANEIO_SQL}).Code, 0);
    // February's cases: the Marchant order, the one in production, the overdue customer's, the
    // routed list's and the card order with its link
    EXPECT_EQ(Host({"sql", Db(), "--command",
                    "SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I WHERE "
                    "I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO BETWEEN 1023 AND 1027 AND "
                    "EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO_INTEGRACAO G WHERE G.SEQUENCIAL_PEDIDO = 26 AND "
                    "G.SITUACAO_INTEGRACAO = 'R') AND EXISTS (SELECT 1 FROM TORVA_FIN.TITULO_RECEBER T WHERE "
                    "T.CODIGO_CLIENTE = 102 AND T.DATA_VENCIMENTO < P.DATA_EMISSAO);"})
                  .Out,
              "N\n5\n(1 row)\n");
    Outcome o = Host({"run", Db(), "--script", DEMO_ROMANEIO_SCRIPT, "--library", REAL_LIBRARY},
                     "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("  GroupBox2: \" Romaneio Número - 100\"\n  Label4: \"2\"\n"), std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("> click b_Sobe\n> show b_Sobe b_Desce\n  b_Sobe: \"Sobe\", disabled\n"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  | 1022 | Aprovado | 100 |\n  | 1021 | Aprovado | 100 |\n"), std::string::npos)
        << o.Out;
    EXPECT_EQ(
        Host(
            {"sql", Db(), "--command",
             "SELECT NUMERO_PEDIDO, ORDEM_CARREGAMENTO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 100 "
             "ORDER BY ORDEM_CARREGAMENTO; SELECT EXPEDIDO, OBSERVACOES FROM TORVA_VEN.ROMANEIO WHERE "
             "SEQUENCIAL_ROMANEIO = 100;"})
            .Out,
        "NUMERO_PEDIDO | ORDEM_CARREGAMENTO\n1022 | 1\n1021 | 2\n(2 rows)\nEXPEDIDO | OBSERVACOES\n1 | Doca "
        "2 - "
        "saída 16h\n(1 row)\n");
}

// scripts/demo's new-order stage, on 12 March 2024 (--now: the delivery date is checked against that
// day, and the real one is years past it): Ana types a new order with one item and saves it open. She
// does it six times in a row, a session each: every order is saved under a number of its own, past
// the demo's.
TEST_F(TorvaHostScriptTest, TheDemosNewOrderStagePlays) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (int vez = 0; vez < 6; ++vez) {
        Outcome o = Host({"run", Db(), "--now", "12/03/2024 08:00", "--script", DEMO_PEDIDO_SCRIPT,
                          "--library", REAL_LIBRARY},
                         "env -u TORVA_PASSWORD");
        EXPECT_EQ(o.Code, 0) << vez << o.Out << o.Err;
        EXPECT_NE(o.Out.find("  | " + std::to_string(3000 + vez) +
                             " | Incompleto | 14/03/2024 | 102 | Churrascaria Planalto Ltda | 10 | 640 |\n"),
                  std::string::npos)
            << vez << o.Out;
    }
    EXPECT_EQ(
        Host(
            {"sql", Db(), "--command",
             "SELECT P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE, P.CODIGO_CLIENTE, P.DATA_EMISSAO, "
             "P.DATA_ENTREGA, "
             "NVL(P.FECHADO, 0), I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO FROM TORVA_VEN.PEDIDO "
             "P, "
             "TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO >= "
             "3000 ORDER BY P.NUMERO_PEDIDO;"})
            .Out,
        "NUMERO_PEDIDO | CODIGO_REPRESENTANTE | CODIGO_CLIENTE | DATA_EMISSAO | DATA_ENTREGA | "
        "NVL(P.FECHADO,0) | "
        "SEQUENCIAL_PRODUTO | QUANTIDADE | VALOR_UNITARIO\n"
        "3000 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n"
        "3001 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n"
        "3002 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n"
        "3003 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n"
        "3004 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n"
        "3005 | 10 | 102 | 12/03/2024 | 14/03/2024 | 0 | 1 | 10 | 64\n(6 rows)\n");
}

// What a salesperson types for a new order: the agent, the customer (a customer with commercial
// sections chooses the section, which gives the order its price table), the delivery date, then each
// item with its price and quantity; the order is saved open.
struct ItemDigitado {
    const char* produto;
    const char* quantidade;
    const char* preco;
    const char* unidade;  // the unit the item is stored in: P kilos, U units
    const char* total;    // what the item form shows as the item's total
};
struct PedidoDigitado {
    const char* usuario;
    int agente, cliente;
    bool secao;   // the customer buys under a commercial section
    int empresa;  // the company chosen in the order list
    ItemDigitado corte, caixa;
};

std::string ScriptDoPedido(const PedidoDigitado& p) {
    std::string s = "form F_DigitacaoPedido\n";
    if (p.empresa == 2) s += "pick ComboEmpresa \"(02) Frigorífico Serra Azul Ltda - Filial Cuiabá\"\n";
    if (p.secao) s += "when F_PesquisaGlobal5\n  click B_OK\nend\n";
    s += "when F_DigitacaoPedidoDetalhe\n  type DBEdit1 \"" + std::to_string(p.agente) +
         "\"\n  focus DBEdit4\n  type DBEdit4 \"" + std::to_string(p.cliente) + "\"\n  focus DBMemo5\n";
    if (p.secao) s += "  click b_secao\n  focus DBMemo5\n";
    s += "  tick CheckBox1 on\n  type AdrockDBDateTimeEdit1 \"14/03/2024\"\n  focus DBMemo5\n  click "
         "B_Adiciona\n"
         "  expect \"Fechar o pedido?\" answer no\n  click B_Grava\nend\n"
         "when F_DigitacaoPedidoDetalheProduto\n";
    for (const ItemDigitado* i : {&p.corte, &p.caixa})
        s += std::string("  type Codigo_Produto \"") + i->produto + "\"\n  focus DBEdit3\n  type DBEdit3 \"" +
             i->preco + "\"\n  focus DBEdit2\n  type DBEdit2 \"" + i->quantidade +
             "\"\n  focus DBEdit3\n  show DBText3\n  focus DBEdit2\n";
    s += "  expect \"Dados alterados. Deseja gravar o registro?\" answer no\n  click B_Sair\nend\n"
         "click B_Novo\nclose\n";
    return s;
}

// A number as the item form shows it ("1.045,50") or as `sql` prints it ("1045.5").
double Numero(std::string texto) {
    if (texto.find(',') != std::string::npos) {
        std::erase(texto, '.');
        std::replace(texto.begin(), texto.end(), ',', '.');
    }
    return std::stod(texto);
}

// A new order for every active customer with each of its agents, typed as ANA, and BRUNO's for his
// own customers (his region, GOIÂNIA): a cut in kilos and a box product in boxes, each priced as the
// table allows; the item form's totals are the stored items' totals, and the order is stored under
// the user, the agent, the customer and the company typed.
TEST_F(TorvaHostScriptTest, ANewOrderForEveryActiveCustomerWithEachOfItsAgents) {
    // a case a line
    // clang-format off
    const PedidoDigitado pedidos[] = {
        // user, agent, customer, commercial section, company, the cut and the box product typed
        {"ANA", 10, 100, true, 1, {"1001", "10", "69,90", "P", "699,00"}, {"2002", "2", "145,00", "U", "290,00"}},
        {"ANA", 11, 100, true, 1, {"1003", "10", "56,00", "P", "560,00"}, {"2001", "1", "189,00", "U", "189,00"}},
        {"ANA", 11, 101, true, 1, {"1004", "20", "24,90", "P", "498,00"}, {"2001", "1", "189,00", "U", "189,00"}},
        {"ANA", 10, 102, false, 1, {"1001", "10", "64,00", "P", "640,00"}, {"2002", "2", "139,00", "U", "278,00"}},
        {"ANA", 12, 103, false, 2, {"1001", "10", "67,50", "P", "675,00"}, {"2001", "2", "185,00", "U", "370,00"}},
        {"ANA", 11, 105, false, 1, {"1002", "5", "42,50", "P", "212,50"}, {"2001", "1", "189,00", "U", "189,00"}},
        {"BRUNO", 11, 100, true, 1, {"1003", "10", "56,00", "P", "560,00"}, {"2002", "1", "145,00", "U", "145,00"}},
        {"BRUNO", 11, 101, true, 1, {"1001", "3,5", "69,90", "P", "244,65"}, {"2001", "1", "189,00", "U", "189,00"}},
        {"BRUNO", 11, 105, false, 1, {"1002", "5", "42,50", "P", "212,50"}, {"2002", "1", "145,00", "U", "145,00"}},
    };
    // clang-format on
    for (const PedidoDigitado& p : pedidos) {
        const std::string caso = std::string(p.usuario) + ": agent " + std::to_string(p.agente) +
                                 ", customer " + std::to_string(p.cliente);
        SCOPED_TRACE(caso);
        ASSERT_EQ(Host({"init", Db(), "--force"}).Code, 0);
        Outcome o = Host({"run", Db(), "--user", p.usuario, "--now", "12/03/2024 08:00", "--script",
                          Script(ScriptDoPedido(p)), "--library", REAL_LIBRARY},
                         "env -u TORVA_PASSWORD");
        ASSERT_EQ(o.Code, 0) << o.Out << o.Err;
        const size_t corte = o.Out.find(std::string("DBText3: \"") + p.corte.total + "\"");
        EXPECT_NE(corte, std::string::npos) << o.Out;
        EXPECT_NE(o.Out.find(std::string("DBText3: \"") + p.caixa.total + "\"", corte), std::string::npos)
            << o.Out;
        const std::string lidos =
            Host({"sql", Db(), "--command",
                  "SELECT P.USUARIO_DIGITACAO || ';' || P.CODIGO_EMPRESA || ';' || P.CODIGO_REPRESENTANTE || "
                  "';' "
                  "|| P.CODIGO_CLIENTE || ';' || NVL(P.FECHADO, 0) || ';' || PR.CODIGO_PRODUTO || ';' || "
                  "I.TIPO_UNIDADE_MEDIDA || ';' || I.QUANTIDADE || ';' || I.VALOR_UNITARIO || ';' || "
                  "TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, "
                  "I.QUANTIDADE_PESO, I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, "
                  "I.PESO_MEDIO_ESTOQUE, "
                  "PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, NULL, NULL, NULL, 2) "
                  "LIDO "
                  "FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR "
                  "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = "
                  "I.SEQUENCIAL_PRODUTO AND P.SEQUENCIAL_PEDIDO = (SELECT MAX(SEQUENCIAL_PEDIDO) FROM "
                  "TORVA_VEN.PEDIDO) "
                  "ORDER BY I.SEQUENCIAL_ITEM_PEDIDO;"})
                .Out;
        std::vector<std::vector<std::string>> linhas;
        std::istringstream in(lidos);
        for (std::string l; std::getline(in, l);) {
            if (l.find(';') == std::string::npos) continue;
            std::vector<std::string> campos;
            std::istringstream c(l);
            for (std::string f; std::getline(c, f, ';');) campos.push_back(f);
            linhas.push_back(campos);
        }
        ASSERT_EQ(linhas.size(), 2u) << lidos;
        for (size_t n = 0; n < 2; ++n) {
            const ItemDigitado& i = n == 0 ? p.corte : p.caixa;
            const std::vector<std::string>& l = linhas[n];
            ASSERT_EQ(l.size(), 10u) << lidos;
            EXPECT_EQ(l[0], p.usuario);
            EXPECT_EQ(l[1], std::to_string(p.empresa));
            EXPECT_EQ(l[2], std::to_string(p.agente));
            EXPECT_EQ(l[3], std::to_string(p.cliente));
            EXPECT_EQ(l[4], "0");  // saved open
            EXPECT_EQ(l[5], i.produto);
            EXPECT_EQ(l[6], i.unidade);
            EXPECT_DOUBLE_EQ(Numero(l[7]), Numero(i.quantidade));
            EXPECT_DOUBLE_EQ(Numero(l[8]), Numero(i.preco));
            EXPECT_DOUBLE_EQ(Numero(l[9]), Numero(i.total));  // the total the item form showed
        }
    }
}

// The refusals the demo company keeps: customer 104 is inactive (and financially blocked), refused
// as soon as it is typed; BRUNO may not sell outside his region (Churrascaria Planalto is in
// BRASÍLIA), refused when the header is stored to add the first item. No order is saved.
TEST_F(TorvaHostScriptTest, TheDemoCompanysDeliberateRefusals) {
    struct Recusa {
        const char* usuario;
        int agente, cliente;
        const char* ate;  // what the user does after typing the customer, until the refusal
        const char* mensagem;
    };
    const Recusa recusas[] = {
        {"ANA", 10, 104, "",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"BRUNO", 10, 102,
         "  tick CheckBox1 on\n  type AdrockDBDateTimeEdit1 \"14/03/2024\"\n  focus DBMemo5\n  click "
         "B_Adiciona\n",
         "Região de Venda não permitida para o usuário! "},
    };
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.usuario + std::string(" ") + std::to_string(r.cliente));
        const std::string script =
            "form F_DigitacaoPedido\nwhen F_DigitacaoPedidoDetalhe\n  type DBEdit1 \"" +
            std::to_string(r.agente) + "\"\n  focus DBEdit4\n  type DBEdit4 \"" + std::to_string(r.cliente) +
            "\"\n  expect \"" + r.mensagem + "\"\n  focus DBMemo5\n" + r.ate +
            "  expect \"Dados alterados. Deseja gravar o registro?\" answer no\n"
            "  close\nend\nclick B_Novo\nclose\n";
        Outcome o = Host({"run", Db(), "--user", r.usuario, "--now", "12/03/2024 08:00", "--script",
                          Script(script), "--library", REAL_LIBRARY},
                         "env -u TORVA_PASSWORD");
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_NE(o.Out.find(std::string("message (error, \"Error\"): ") + r.mensagem), std::string::npos)
            << o.Out;
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO;"}).Out,
              "COUNT(*)\n7\n(1 row)\n");  // the demo's orders only
}

// Ana types a new order for customer 102 on the delivery day of its order 1003: No to the
// duplicate-delivery question keeps the detail and what she typed; that answer is that save's, so the
// second save asks again (it closed the detail without a word, the new order lost) and Yes stores it.
TEST_F(TorvaHostScriptTest, ASecondSaveAfterNoToTheDuplicateDeliveryAsksAgain) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(
        Host({"sql", Db(), "--command", "UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1;"})
            .Code,
        0);
    const std::string pergunta =
        "  expect \"Esse cliente já possui pedido para a entrega no dia 20/03/2024. Este pedido foi digitado "
        "em 15/03/2024! Deseja continuar?\" answer ";
    const std::string script =
        "form F_DigitacaoPedido\nwhen F_DigitacaoPedidoDetalhe\n"
        "  type DBEdit1 \"10\"\n  focus DBEdit4\n  type DBEdit4 \"102\"\n  focus DBMemo5\n"
        "  tick CheckBox1 on\n  type AdrockDBDateTimeEdit1 \"20/03/2024\"\n  focus DBMemo5\n"
        "  expect \"Fechar o pedido?\" answer no\n" +
        pergunta +
        "no\n"
        "  click B_Grava\n"
        "  expect \"Fechar o pedido?\" answer no\n" +
        pergunta +
        "yes\n"
        "  click B_Grava\n"
        "end\nclick B_Novo\nclose\n";
    Outcome o = Host(
        {"run", Db(), "--now", "15/03/2024 10:30", "--script", Script(script), "--library", REAL_LIBRARY},
        "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("modal ended: F_DigitacaoPedidoDetalhe"), std::string::npos) << o.Out;
    EXPECT_EQ(Host({"sql", Db(), "--command",
                    "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE CODIGO_CLIENTE = 102 AND DATA_ENTREGA = "
                    "DATE '2024-03-20';"})
                  .Out,
              "COUNT(*)\n2\n(1 row)\n")
        << o.Out;  // 1003 and the new order
}

// Ana's save meets the database held in a write transaction by another process, taken after her run
// had opened the order: the save waits --wait, then the error form says the database is busy and
// which process holds it, nothing is written and the detail keeps what she typed; once the other
// process commits, her second save from the same detail stores it.
TEST_F(TorvaHostScriptTest, ASaveThatMeetsABusyDatabaseSaysSoAndSavesOnceItIsFree) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    const auto desconto = [this] {
        return Host({"sql", Db(), "--command",
                     "SELECT DESCONTO_DUPLICATA D FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003"})
            .Out;
    };
    ASSERT_EQ(desconto(), "D\n0\n(1 row)\n");
    // The run stops where the test stops reading its output: more narration than the pipe holds.
    std::string pausa;
    for (int i = 0; i < 256; ++i) pausa += "  say \"" + std::string(1000, '.') + "\"\n";
    const std::string script =
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/03/2024\"\ntype DataFinal \"31/03/2024\"\nclick B_Localiza\n"
        "row grd_Pedido NUMERO_PEDIDO \"1003\"\n"
        "when F_DigitacaoPedidoDetalhe\n"
        "  page PageControl1 TabSheet1\n"
        "  type DBEdit8 \"4\"\n"
        "  say \"Ana vai gravar.\"\n" +
        pausa +
        "  expect \"Fechar o pedido?\" answer no\n"
        "  click B_Grava\n"
        "  show DBEdit8\n"
        "  say \"Ana grava de novo.\"\n" +
        pausa +
        "  expect \"Fechar o pedido?\" answer no\n"
        "  click B_Grava\n"
        "end\n"
        "when F_Erro\n  show Memo1\n  close\nend\n"
        "click B_Altera\nclose\n";
    Child run({"/usr/bin/env", "-u", "TORVA_PASSWORD", TORVA_HOST_EXE, "run", Db(), "--wait", "1", "--script",
               Script(script), "--library", REAL_LIBRARY});
    std::string saida = run.ReadUntil("Ana vai gravar.");
    ASSERT_NE(saida.find("Ana vai gravar."), std::string::npos) << saida;
    Child outro({ORASQL_EXE, Db(), "-u", "SYS"});
    outro.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
    ASSERT_NE(outro.ReadUntil("written").find("written"), std::string::npos);
    const auto inicio = std::chrono::steady_clock::now();
    saida = run.ReadUntil("Ana grava de novo.", 30);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
    ASSERT_NE(saida.find("Ana grava de novo."), std::string::npos) << saida;
    EXPECT_NE(
        saida.find("  Memo1: \"O banco de dados está ocupado: outro processo mantém uma gravação em "
                   "andamento. Nada foi gravado: tente gravar de novo quando ela terminar. A gravação em "
                   "andamento é do programa orasql (pid " +
                   std::to_string(outro.Pid) + ").\""),
        std::string::npos)
        << saida;
    EXPECT_NE(saida.find("  DBEdit8: \"4,00\""), std::string::npos) << saida;
    EXPECT_EQ(desconto(), "D\n0\n(1 row)\n");  // nothing written while the other holds the database
    outro.Write("COMMIT;\n");
    EXPECT_EQ(outro.Wait(), 0);
    saida = run.ReadUntil("host: LibExit", 30);
    EXPECT_EQ(run.Wait(), 0) << saida;
    EXPECT_EQ(saida.find("F_Erro"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("failure"), std::string::npos) << saida;
    EXPECT_EQ(desconto(), "D\n4\n(1 row)\n");
}

// Eight sessions at once, a torva-host each on the one database file, type the new-order stage's
// order, twice over: every run saves its order, none is refused, each order has a number of its own.
TEST_F(TorvaHostScriptTest, EightSessionsTypeNewOrdersAtOnce) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    constexpr int kSessoes = 8, kVoltas = 2;
    for (int volta = 0; volta < kVoltas; ++volta) {
        std::string lote;
        for (int i = 0; i < kSessoes; ++i) {
            const std::string saida = (dir_ / ("sessao" + std::to_string(i))).string();
            lote += "(env -u TORVA_PASSWORD " + Quote(TORVA_HOST_EXE) + " run " + Quote(Db()) +
                    " --now '12/03/2024 08:00' --script " + Quote(DEMO_PEDIDO_SCRIPT) + " --library " +
                    Quote(REAL_LIBRARY) + " </dev/null >" + Quote(saida + ".out") + " 2>&1; echo $? >" +
                    Quote(saida + ".rc") + ") & ";
        }
        ASSERT_EQ(std::system((lote + "wait").c_str()), 0);
        for (int i = 0; i < kSessoes; ++i) {
            const fs::path saida = dir_ / ("sessao" + std::to_string(i));
            const std::string out = ReadFile(saida.string() + ".out");
            EXPECT_EQ(ReadFile(saida.string() + ".rc"), "0\n") << volta << " " << i << out;
            for (const char* recusa : {"message (warning", "message (error", "F_Erro", "failure"})
                EXPECT_EQ(out.find(recusa), std::string::npos) << out;
        }
    }
    EXPECT_EQ(
        Host({"sql", Db(), "--command",
              "SELECT COUNT(*) N, COUNT(DISTINCT P.NUMERO_PEDIDO) NUMEROS FROM TORVA_VEN.PEDIDO P WHERE "
              "P.NUMERO_PEDIDO >= 3000 AND P.CODIGO_CLIENTE = 102 AND EXISTS (SELECT 1 FROM "
              "TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO);"})
            .Out,
        "N | NUMEROS\n16 | 16\n(1 row)\n");
}

// scripts/demo's cut stage: with automatic cuts on, Ana redeems the customer's 20 kg cut of product
// 1004 (order 998) into order 1003; it becomes a new item there and the cut is marked redeemed.
TEST_F(TorvaHostScriptTest, TheDemosCutStagePlays) {
    const Outcome o = Etapa({DEMO_DETALHE, DEMO_CORTES_SQL}, DEMO_CORTES_SCRIPT);
    EXPECT_NE(o.Out.find("| 1004 | COSTELA BOVINA CONGELADA | 998 | 3 | 20 | KG |"), std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | 50 |\n  | 1004 | 20 |\n  (2 rows)\n"), std::string::npos) << o.Out;
    EXPECT_EQ(
        Sql("SELECT P.NUMERO_PEDIDO, I.QUANTIDADE, I.QUANTIDADE_RESGATADA FROM TORVA_VEN.ITEM_PEDIDO I, "
            "TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = "
            "4 AND P.NUMERO_PEDIDO IN (998, 1003) ORDER BY 1;"),
        "NUMERO_PEDIDO | QUANTIDADE | QUANTIDADE_RESGATADA\n998 | 30 | 20\n1003 | 20 | \n(2 rows)\n");
}

// scripts/demo's item stage: Ana adds 5 kg of picanha at 64,00 to order 1003 and changes the
// quantity of its first item from 50 to 60; both are stored.
TEST_F(TorvaHostScriptTest, TheDemosItemStagePlays) {
    const Outcome o = Etapa({DEMO_DETALHE}, DEMO_ITENS_SCRIPT);
    // the grid's weights: the new item holds 5 kg (picanha ships by the kilo)
    EXPECT_NE(o.Out.find("  | 1003 | 60 | 54 |\n  | 1001 | 5 | 64 |\n  (2 rows)\n"), std::string::npos)
        << o.Out;
    EXPECT_EQ(Sql("SELECT I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO FROM TORVA_VEN.ITEM_PEDIDO I, "
                  "TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO = "
                  "1003 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO;"),
              "SEQUENCIAL_PRODUTO | QUANTIDADE | VALOR_UNITARIO\n3 | 60 | 54\n1 | 5 | 64\n(2 rows)\n");
}

// scripts/demo's release stage, on 12 March 2024 (--now: the release falls due three days after today
// and the request is dated today): Ana releases the price of order 1003's item at 51,50 and requests a
// credit limit of 45.000,00 for the customer from the order.
TEST_F(TorvaHostScriptTest, TheDemosReleaseStagePlays) {
    Etapa({DEMO_DETALHE, DEMO_LIBERACAO_SQL}, DEMO_LIBERACAO_SCRIPT);
    EXPECT_EQ(
        Sql("SELECT SEQUENCIAL_ITEM_PEDIDO, PRECO_LIBERADO, PRECO_ANTERIOR, CODIGO_CLIENTE, "
            "SEQUENCIAL_PRODUTO, DATA_VENCIMENTO FROM TORVA_VEN.LIBERACAO_PRECO;"),
        "SEQUENCIAL_ITEM_PEDIDO | PRECO_LIBERADO | PRECO_ANTERIOR | CODIGO_CLIENTE | SEQUENCIAL_PRODUTO | "
        "DATA_VENCIMENTO\n5 | 51,5 | 54 | 102 | 3 | 15/03/2024\n(1 row)\n");
    EXPECT_EQ(Sql("SELECT CODIGO_CLIENTE, ORIGEM, SITUACAO, USUARIO, VALOR_SOLICITADO, DATA FROM "
                  "TORVA_FIN.LIMITE_SOLICITACAO;"),
              "CODIGO_CLIENTE | ORIGEM | SITUACAO | USUARIO | VALOR_SOLICITADO | DATA\n102 | PD | P | ANA | "
              "45000 | "
              "12/03/2024 08:00:00\n(1 row)\n");
}

// The confirming login as the tests answer it: CARLA with a wrong password, which is refused and
// the dialog cancelled, then with her own.
const char* const kCarlaErraESeConfirma =
    "when F_Login_Confirmacao\n"
    "  type Usuario \"CARLA\"\n"
    "  type Senha \"carla2025\"\n"
    "  click B_OK\n"
    "  click B_Cancela\n"
    "end\n"
    "when F_Login_Confirmacao\n"
    "  type Usuario \"CARLA\"\n"
    "  type Senha \"carla2024\"\n"
    "  click B_OK\n"
    "end\n";

// The library's own connections under torva-host run: the re-authentication dialog opens a new
// database object on the server name the host handed over and proves the typed password through
// the login check. The load list's supervisor re-login for an overdue customer: a wrong password is
// refused and leaves the order out, CARLA's own adds it under her name.
TEST_F(TorvaHostScriptTest, TheLoadListsSupervisorReloginChecksThePassword) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", DEMO_ROMANEIO_SQL}).Code, 0);
    // the company refuses overdue customers on a load list unless a supervisor confirms; CARLA may
    // confirm; customer 102's overdue title is a wallet one
    ASSERT_EQ(
        Host({"sql", Db(), "--exit-on-error", "--command",
              "UPDATE TORVA_VEN.PARAMETROS SET VALIDA_CLIENTE_DEV_ROMANEIO = 1 WHERE CODIGO_EMPRESA = 1;"
              "UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_CLIENTE_DEV_ROMANEIO = 1 WHERE USERNAME = 'CARLA';"
              "INSERT INTO TORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
              "VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA, ATIVA) VALUES (9, 'CARTEIRA', 'CA', 0, 0, 1);"
              "UPDATE TORVA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 9 WHERE ID_TITULO_RECEBER = 9201;"})
            .Code,
        0);
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "type Word_Search \"1025\"\n"
        "click B_Localiza\n"
        "when F_AdicionaPedidoRomaneio\n"
        "  row DBGrid1 NUMERO_PEDIDO \"1025\"\n"
        "  click b_Adiciona\n"
        "  show Label4\n"
        "  row DBGrid1 NUMERO_PEDIDO \"1025\"\n"
        "  click b_Adiciona\n"
        "  show Label4\n"
        "  close\n"
        "end\n"
        "expect \"Deseja gerar um novo romaneio? \" answer yes\n"
        "expect-containing \"possui título vencido desde 01/02/2024\" answer yes\n"
        "expect \"Senha e usuário não combinam !\" answer ok\n"
        "expect-containing \"possui título vencido desde 01/02/2024\" answer yes\n"
        "expect \"Deseja enviar o romaneio gerado para expedição ?\" answer yes\n" +
        std::string(kCarlaErraESeConfirma) +
        "click B_Carregamento\n"
        "close\n");
    Outcome o = Host({"run", Db(), "--script", script, "--library", REAL_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    // the wrong password leaves the list empty; the right one adds the order
    EXPECT_NE(o.Out.find("> click B_Cancela\nmodal ended: F_Login_Confirmacao (mrCancel)\n> show Label4\n  "
                         "Label4: \"0\"\n"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("> type Senha carla2024\n> click B_OK\nmodal ended: F_Login_Confirmacao "
                         "(mrCancel)\n> show Label4\n  Label4: \"1\"\n"),
              std::string::npos)
        << o.Out;
    EXPECT_EQ(Host({"sql", Db(), "--command",
                    "SELECT SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO FROM TORVA_VEN.PEDIDO WHERE "
                    "NUMERO_PEDIDO = 1025;"})
                  .Out,
              "SEQUENCIAL_ROMANEIO | USUARIO_INCLUSAO_ROMANEIO\n100 | CARLA\n(1 row)\n");
}

// "Habilitar Pedido" of an order whose customer the registry could not consult: a second person
// confirms with the password; a wrong one changes nothing, CARLA's enables the order with the reason
// recorded.
TEST_F(TorvaHostScriptTest, EnablingAnOrderChecksTheConfirmingUsersPassword) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", DEMO_DETALHE}).Code, 0);
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "type Word_Search \"1010\"\n"
        "click B_Localiza\n"
        "row grd_Pedido NUMERO_PEDIDO \"1010\"\n"
        "when F_DigitacaoPedidoDetalhe\n"
        "  click btnHabilitaPedido\n"
        "  show txtSituacaoConsultaSefaz btnHabilitaPedido\n"
        "  click btnHabilitaPedido\n"
        "  show txtSituacaoConsultaSefaz btnHabilitaPedido\n"
        "  click B_Sair\n"
        "end\n"
        "expect \"Senha e usuário não combinam !\" answer ok\n" +
        std::string(kCarlaErraESeConfirma) +
        "when F_MotivoSintegra\n"
        "  type Memo1 \"Cliente confirmado por telefone\"\n"
        "  click B_Sair\n"
        "end\n"
        "click B_Altera\n"
        "close\n");
    Outcome o =
        Host({"run", Db(), "--now", "12/03/2024 08:00", "--script", script, "--library", REAL_LIBRARY},
             "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("modal ended: F_Login_Confirmacao (mrCancel)\n"
                         "> show txtSituacaoConsultaSefaz btnHabilitaPedido\n"
                         "  txtSituacaoConsultaSefaz: \"Não foi possível consultar...\"\n"
                         "  btnHabilitaPedido: \"&Habilitar Pedido\"\n"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(o.Out.find("  txtSituacaoConsultaSefaz: \"HABILITADO PELO USUÁRIO\"\n"
                         "  btnHabilitaPedido: \"&Habilitar Pedido\", disabled\n"),
              std::string::npos)
        << o.Out;
    EXPECT_EQ(
        Host({"sql", Db(), "--command",
              "SELECT P.SITUACAO_SINTEGRA, O.TIPO_CONSULTA, RTRIM(O.HISTORICO, CHR(13) || CHR(10)) HISTORICO "
              "FROM TORVA_VEN.PEDIDO P, "
              "TORVA_FIN.OCORRENCIA_CLIENTE O WHERE P.NUMERO_PEDIDO = 1010 AND O.CODIGO_CLIENTE = "
              "P.CODIGO_CLIENTE;"})
            .Out,
        "SITUACAO_SINTEGRA | TIPO_CONSULTA | HISTORICO\nF | O | Cliente confirmado por telefone\n(1 row)\n");
}

// With the disk holding the database nearly full, every tool says that the disk is full, whichever
// of the database's files could not grow (the file, its write-ahead log, its shared memory): never a
// bare "disk I/O error". On a small file system of the test's own, in a mount namespace of its own,
// filled to a few levels of free room; skipped where the test may not make one.
TEST_F(TorvaHostTest, ANearlyFullDiskIsSaidToBeFull) {
    const fs::path small = dir_ / "pequeno";
    fs::create_directories(small);
    const std::string db = (small / "d.db").string();
    const fs::path nada = dir_ / "nada.script";
    std::ofstream(nada) << "form F_DigitacaoPedido\nclose\n";
    std::string script = "mount -t tmpfs -o size=8M tmpfs " + Quote(small.string()) + " || exit 77\n" +
                         Quote(TORVA_HOST_EXE) + " init " + Quote(db) + " >/dev/null || exit 1\n";
    for (int free : {16, 24, 32, 40, 48, 64}) {
        const std::string n = std::to_string(free);
        script += "rm -f " + Quote((small / "cheio").string()) + " " + Quote(db) + "-wal " + Quote(db) +
                  "-shm\n"
                  "avail=$(df -k --output=avail " +
                  Quote(small.string()) + " | tail -1)\n" +
                  "dd if=/dev/zero of=" + Quote((small / "cheio").string()) + " bs=1k count=$((avail - " + n +
                  ")) 2>/dev/null\n"
                  "echo '== sql " +
                  n + "'\n" + Quote(TORVA_HOST_EXE) + " sql " + Quote(db) +
                  " --command \"UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'y'\" 2>&1\n"
                  "echo '== run " +
                  n + "'\n" + Quote(TORVA_HOST_EXE) + " run " + Quote(db) + " --script " +
                  Quote(nada.string()) + " --library " + Quote(REAL_LIBRARY) + " 2>&1\necho '== orasql " + n +
                  "'\n" + Quote(ORASQL_EXE) + " " + Quote(db) +
                  " -e \"UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'z';\" 2>&1\n";
    }
    const fs::path sh = dir_ / "cheio.sh";
    std::ofstream(sh) << script;
    Outcome o = Program("/usr/bin/unshare", {"-m", "--propagation", "private", "sh", sh.string()}, "", "");
    if (o.Code == 77 || o.Err.find("unshare") != std::string::npos) GTEST_SKIP() << o.Err;
    ASSERT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(o.Out.find("I/O error"), std::string::npos) << o.Out;
    // each tool met the full disk at some level
    for (const char* tool : {"== sql", "== run", "== orasql"}) {
        bool full = false;
        for (size_t at = o.Out.find(tool); at != std::string::npos; at = o.Out.find(tool, at + 1)) {
            const size_t next = o.Out.find("== ", at + 3);
            full = full || o.Out.substr(at, next - at).find("is full") != std::string::npos;
        }
        EXPECT_TRUE(full) << tool << "\n" << o.Out;
    }
}

// Ana closes order 1003 in the order detail and reads its situation back in the order list.
const char* const kFechaPedido1003 =
    "form F_DigitacaoPedido\n"
    "type Word_Search \"1003\"\n"
    "click B_Localiza\n"
    "row grd_Pedido NUMERO_PEDIDO \"1003\"\n"
    "when F_DigitacaoPedidoDetalhe\n"
    "  click B_FecharPedido\n"
    "end\n"
    "click B_Altera\n"
    "grid grd_Pedido NUMERO_PEDIDO SITUACAO_PED\n"
    "close\n";

// Closing card order 1003 creates its payment link through the payment-link module's own connection
// (the handed-over server name, user and password) against the loopback checkout, and the order
// closes waiting for the payment.
TEST_F(TorvaHostScriptTest, ACardOrderClosesWithItsPaymentLink) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    hostsim::servicos::TCheckoutLoopback checkout;
    checkout.Start();
    ASSERT_EQ(Host({"sql", Db(), "--command",
                    "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = '" + checkout.BaseUrl() + "', USUARIO = '" +
                        checkout.Usuario + "', SENHA = '" + checkout.Senha +
                        "', TOKEN = NULL, VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = 1;"})
                  .Code,
              0);
    Outcome o = Host({"run", Db(), "--now", "15/03/2024 10:00", "--script", Script(kFechaPedido1003),
                      "--library", REAL_LIBRARY},
                     "TORVA_PASSWORD=ana2024");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(o.Out.find("ORA-"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Pendente |\n"), std::string::npos) << o.Out;
    bool criado = false;
    for (const auto& r : checkout.Requisicoes.Todas())
        criado = criado || (r.Method == "POST" && r.Path == "/api/public/v1/products");
    EXPECT_TRUE(criado);
    EXPECT_EQ(Host({"sql", Db(), "--command",
                    "SELECT FECHADO, SITUACAO, CARTAO_SITUACAO, NVL2(ID_LINK, 'link', 'none') L FROM "
                    "TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003;"})
                  .Out,
              "FECHADO | SITUACAO | CARTAO_SITUACAO | L\n1 | E | P | link\n(1 row)\n");
}

// A card order holding a link the checkout no longer knows (it lapsed there: the update answers 404)
// closes all the same, as the user sees it: the lapsed link is dropped and the order gets a new one.
TEST_F(TorvaHostScriptTest, ACardOrderWhoseLinkLapsedAtTheServiceClosesWithANewLink) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    hostsim::servicos::TCheckoutLoopback checkout;
    checkout.LinksRemovidos.insert("lapsed-7");
    checkout.Start();
    ASSERT_EQ(
        Host(
            {"sql", Db(), "--command",
             "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = '" + checkout.BaseUrl() + "', USUARIO = '" +
                 checkout.Usuario + "', SENHA = '" + checkout.Senha +
                 "', TOKEN = NULL, VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = 1;\n"
                 "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'lapsed-7', URL_LINK = 'https://cielolink.com.br/lapsed' "
                 "WHERE NUMERO_PEDIDO = 1003;"})
            .Code,
        0);
    Outcome o = Host({"run", Db(), "--now", "15/03/2024 10:00", "--script", Script(kFechaPedido1003),
                      "--library", REAL_LIBRARY},
                     "TORVA_PASSWORD=ana2024");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(o.Out.find("Erro ao comunicar"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Pendente |\n"), std::string::npos) << o.Out;
    std::vector<std::string> chamadas;
    for (const auto& r : checkout.Requisicoes.Todas()) chamadas.push_back(r.Method + " " + r.Path);
    EXPECT_EQ(chamadas,
              (std::vector<std::string>{"POST /api/public/v2/token", "PUT /api/public/v1/products/lapsed-7",
                                        "POST /api/public/v1/products"}));
    EXPECT_EQ(
        Host({"sql", Db(), "--command",
              "SELECT P.FECHADO, P.CARTAO_SITUACAO, P.ID_LINK, H.OPERACAO, H.STATUS, H.LINK_PREAUTORIZACAO "
              "FROM TORVA_VEN.PEDIDO P, TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H WHERE P.NUMERO_PEDIDO = 1003 "
              "AND H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ORDER BY H.ID_HISTORICO_TRANSACAO_CARTAO;"})
            .Out,
        "FECHADO | CARTAO_SITUACAO | ID_LINK | OPERACAO | STATUS | LINK_PREAUTORIZACAO\n"
        "1 | P | a1b2c3d4-1 | C | 4 | https://cielolink.com.br/lapsed\n"
        "1 | P | a1b2c3d4-1 | A | 1 | https://cielolink.com.br/a1b2c3d4\n(2 rows)\n");
}

// A `services` or `run --services` that is refused (a wrong password, a settings file that others can
// read) writes nothing: the settings rows the stand-ins would be pointed at are as they were.
TEST_F(TorvaHostScriptTest, ARefusedServicesCommandLeavesTheDatabaseAsItWas) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(
        Host({"sql", Db(), "--command",
              "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('1', 'GO', '<cStat>111</cStat>');"})
            .Code,
        0);
    const std::string antes = Sql(kConfiguracoesDosServicos);
    ASSERT_NE(antes.find("(1 row)"), std::string::npos) << antes;
    const std::vector<std::string> comandos[] = {{"services", Db()},
                                                 {"run", Db(), "--services", "--library", REAL_LIBRARY}};
    for (const auto& comando : comandos) {
        SCOPED_TRACE(comando[0]);
        Outcome errada = Host(comando, "TORVA_PASSWORD=senha-errada");
        EXPECT_EQ(errada.Code, 1) << errada.Out << errada.Err;
        EXPECT_EQ(Sql(kConfiguracoesDosServicos), antes);
        fs::permissions(settings_, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
        Outcome aberto = Host(comando, "TORVA_PASSWORD=ana2024");
        fs::permissions(settings_, fs::perms::group_read | fs::perms::others_read, fs::perm_options::remove);
        EXPECT_EQ(aberto.Code, 1) << aberto.Out << aberto.Err;
        EXPECT_EQ(Sql(kConfiguracoesDosServicos), antes);
    }
}

// `run --services` starts the checkout itself: on a fresh database the demo's sample script closes
// card order 1003, its payment link made at the stand-in, whose address the integration row then
// holds; the run prints the stand-ins' addresses but never their credentials.
TEST_F(TorvaHostScriptTest, ACardOrderClosesUnderRunWithTheLoopbackServices) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string antes = Sql(kConfiguracoesDosServicos);
    Outcome o = Host({"run", Db(), "--services", "--now", "15/03/2024 10:00", "--script",
                      DEMO_SERVICOS_SCRIPT, "--library", REAL_LIBRARY},
                     "TORVA_PASSWORD=ana2024");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(o.Out.find("ORA-"), std::string::npos) << o.Out;
    EXPECT_EQ(o.Out.find("Erro ao comunicar"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("services: checkout at http://127.0.0.1:"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("  | 1003 | Pendente |\n"), std::string::npos) << o.Out;
    EXPECT_EQ(Host({"sql", Db(), "--command",
                    "SELECT FECHADO, SITUACAO, CARTAO_SITUACAO, NVL2(ID_LINK, 'link', 'none') L, "
                    "CASE WHEN URL_LINK IS NULL THEN 'none' ELSE 'url' END U FROM TORVA_VEN.PEDIDO "
                    "WHERE NUMERO_PEDIDO = 1003;"})
                  .Out,
              "FECHADO | SITUACAO | CARTAO_SITUACAO | L | U\n1 | E | P | link | url\n(1 row)\n");
    // the link is the stand-in's of this run, whose address is shown and whose credentials are not;
    // the settings rows the run pointed at it are as they were before the run
    const std::string link = Sql(
        "SELECT LINK_PREAUTORIZACAO FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H, TORVA_VEN.PEDIDO P WHERE "
        "H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO = 1003;");
    EXPECT_NE(link.find("https://cielolink.com.br/"), std::string::npos) << link;
    EXPECT_EQ(o.Out.find("loja-"), std::string::npos) << o.Out;
    EXPECT_EQ(Sql(kConfiguracoesDosServicos), antes);
}

// While `run --services` is on, a second process sets a new checkout user and password (and the token
// it had with them), and caches a registry answer of its own: the run's put-back restores only what
// still holds what the run wrote (the checkout's address, the registry's host and port, the rows of the
// cache before the run, the stand-in's answer gone) and leaves that process's settings as it set them.
TEST_F(TorvaHostTest, ThePutBackOfTheServicesLeavesWhatAnotherProcessSetMeanwhile) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(
        Host(
            {"sql", Db(), "--exit-on-error", "--command",
             "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'https://checkout.example/api/', USUARIO = 'loja', "
             "SENHA = 'antiga', TOKEN = 'tk-antigo' WHERE ID_INTEGRACAO_API = 1;"
             "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('11111111000111', 'GO', '<antes/>');"
             "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('22222222000122', 'SP', '<antes/>');"})
            .Code,
        0);
    const std::string empresa =
        Sql("SELECT EDOC_HOST, EDOC_PORTA FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1;");
    {
        auto db = ora::Database::Open(Db());
        hostsim::servicos::LoopbackServices servicos;
        servicos.PointSettingsAt(*db);
        // the run's consultation caches the stand-in's answer
        std::vector<ora::Bind> b{{"XML", String(servicos.Registro.Respostas.at("23456789000101"))}};
        db->ConnectAs("TORVA")->Execute(
            "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('23456789000101', 'GO', :XML)", b);
        // the second process
        ASSERT_EQ(Host({"sql", Db(), "--exit-on-error", "--command",
                        "UPDATE TORVA_MAT.INTEGRACAO_API SET USUARIO = 'loja-nova', SENHA = 'nova', TOKEN = "
                        "'tk-novo' WHERE ID_INTEGRACAO_API = 1;"
                        "INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('22222222000122', 'SP', "
                        "'<do outro processo/>');"})
                      .Code,
                  0);
        servicos.RestoreSettings(*db);
    }
    EXPECT_EQ(
        Sql("SELECT URL, USUARIO, SENHA, TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1;"),
        "URL | USUARIO | SENHA | TOKEN\nhttps://checkout.example/api/ | loja-nova | nova | tk-novo\n(1 row)\n");
    EXPECT_EQ(Sql("SELECT EDOC_HOST, EDOC_PORTA FROM TORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1;"), empresa);
    EXPECT_EQ(Sql("SELECT CNPJ, XML FROM TORVA.CACHE_CADASTRO ORDER BY CNPJ;"),
              "CNPJ | XML\n11111111000111 | <antes/>\n22222222000122 | <do outro processo/>\n(2 rows)\n");

    // nobody else wrote: everything is put back, the token the run had from the stand-in too
    ASSERT_EQ(Host({"sql", Db(), "--exit-on-error", "--command", "DELETE FROM TORVA.CACHE_CADASTRO;"}).Code,
              0);
    const std::string antes = Sql(kConfiguracoesDosServicos);
    {
        auto db = ora::Database::Open(Db());
        hostsim::servicos::LoopbackServices servicos;
        servicos.PointSettingsAt(*db);
        db->ConnectAs("TORVA")->Execute(
            "UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'do-stand-in', VALIDADE_TOKEN = SYSDATE + 1 WHERE "
            "ID_INTEGRACAO_API = 1");
        servicos.RestoreSettings(*db);
    }
    EXPECT_EQ(Sql(kConfiguracoesDosServicos), antes);
}

// What the order forms show of order 1003 (a mix order of the wholesale table, in multi-table mode):
// the header's captions with the descriptions of its codes, the item grid's columns in their order
// with formatted values (the minimum price of each item, the one below it marked), the delivery
// place, the nine commission columns, and the captions of the credit request and of the cut.
TEST_F(TorvaHostScriptTest, TheOrderFormsShowTheirCaptionsAndFormattedValues) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", DEMO_DETALHE}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--file", EXIBICAO_SQL, "--exit-on-error"}).Code, 0);
    Outcome o = Host(
        {"run", Db(), "--now", "12/03/2024 08:00", "--script", EXIBICAO_SCRIPT, "--library", REAL_LIBRARY},
        "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    for (const char* mostrado : {
             "  lblAgente: \"Agente\"\n  DBEdit1: \"10\", disabled\n"
             "  DBText_NomeRepresentante: \"CERRADO REPRESENTAÇÕES\"\n"
             "  lblCliente: \"Cliente\"\n  DBEdit4: \"102\", disabled\n"
             "  DBText_NomeCliente: \"Churrascaria Planalto Ltda\"\n",
             "  lblCategoria: \"Categoria\"\n  DBEdit3: \"1\"\n  DBText_Categoria: \"VENDA NORMAL\"\n"
             "  lblTabelaPreco: \"Tabela Preço\"\n  DBEdit5: \"2\", disabled\n"
             "  DBText_TabelaPreco: \"TABELA ATACADO GO\"\n",
             "  lblCondicaoPagamento: \"Condição Pagamento\"\n  DBEdit6: \"28\", disabled\n"
             "  DBText_CondicaoPagamento: \"28 DIAS\"\n"
             "  lblEspecieCobranca: \"Espécie Cobrança\"\n  DBEdit11: \"1\"\n"
             "  DBText_EspecieCobranca: \"BOLETO BANCÁRIO\"\n",
             "  lblSecao: \"Seção\"\n  lblEquipeVenda: \"Equipe Venda\"\n"
             "  lblNotaDevolucao: \"Chave Nota Devolução\"\n  CheckBox1: \"Data Entrega\"\n",
             // the items in the columns' order; the second item's unit price is below its minimum
             "  | Produto | Descrição | Validade | Nº Itens | Quantidade | Peso | Und | Unitário | Preço "
             "Mínimo | "
             "Total | Qtde Original | Código | Tabela de Preço | colours\n"
             "  | 1003 | CONTRA-FILÉ BOVINO RESFRIADO |  | 10 | 10 | 50,000 | KG | 54,0000 | 50,0000 | "
             "2.700,00 | 50 "
             "| 2 | TABELA ATACADO GO | $FFFFFF/$6A240A\n"
             "  | 1001 | PICANHA BOVINA RESFRIADA |  | 2,08333333333333 | 2 | 2,500 | KG | 55,5000 | 60,0000 "
             "| "
             "138,75 | 2,5 | 2 | TABELA ATACADO GO | $0000FF/default\n"
             "  footer |  |  |  | 12 |  | 52,500 |  |  |  | 2.838,75 | 52,500 |  |  |\n",
             "  pnlMensagemGrid: \"* Preço unitário venda menor que o preço mínimo permitido\"\n",
             "  lblPedidoCliente: \"Pedido Cliente\"\n  DBEdit12: \"S/N\"\n  lblFilialCliente: \"Filial "
             "Cliente\"\n"
             "  lblNumeroReservado: \"Número Nota  Fiscal\"\n  lblSerieReservado: \"Série\"\n",
             "  dbtEnderecoCliente: \"Endereço: SCLS 404 Bloco C 30\"\n  dbtBairroCliente: \"Bairro: Asa "
             "Sul\"\n"
             "  dbtCidadeCliente: \"Cidade: Brasília\"\n  dbtCepCliente: \"Cep: 70238-530\"\n  dbtUfCliente: "
             "\"UF: DF\"\n",
             // the delivery place by its address; a district and a postal code it lacks show nothing
             "  check_outro: \"Outro\"\n  DBLookupComboBox2: \"Endereço: SIA Trecho 3 625\"\n"
             "  lb_bairro_local_entrega: \"\"\n  lb_cidade_local_entrega: \"Cidade: Brasília\"\n"
             "  lb_cep_local_entrega: \"\"\n",
             "  lblPorto: \"Porto Origem\"\n",
             "  lblClienteRemessa: \"Cliente Nota Remessa\"\n",
             "  | Data Criação | Data Liberação | Espécie | Operação | Documento | Título Liberação | Valor "
             "Base | "
             "Aliquota (%) | Valor Comissão | colours\n"
             "  | 15/03/2024 09:00:00 | 20/03/2024 | COMISSÃO VENDA | C | PED 1003 | 77 | 2.700,50 | 3,00 | "
             "81,02 | "
             "default/default\n"
             "  | 16/03/2024 10:00:00 |  | ESTORNO DEVOLUÇÃO | D | DEV 15 |  | 1.200,00 | 3,00 | 36,00 | "
             "default/default\n",
             // the credit request from the order
             "  LBL_Codigo: \"Cliente\"\n  DBE_Codigo: \"102\", disabled\n",
             "  LBL_LimiteSolicitado: \"Limite Solicitado\"\n",
             "  LBL_ColunaCliente: \"Cliente\"\n  LBL_ColunaRede: \"Rede\"\n  LBL_LimiteCredito: \"Limite "
             "Crédito\"\n"
             "  dbLimiteCreditoC: \"30.000,00\"\n  LBL_TolLimiteCredito: \"Tolerância Categ.\"\n"
             "  LBL_Debito: \"Débito\"\n",
             "  LBL_PedPendente: \"Pedidos Pendentes\"\n  LBL_LimitePedido: \"Limite p/ Pedido\"\n"
             "  LBL_Saldo: \"Saldo\"\n",
             "  gbEstaSolicitacao: \"Esta Solicitação\"\n",
             "  LBL_User: \"Solicitado Por\"\n  DBT_User: \"ANA\"\n",
             // the cut of the item
             "  lblProduto: \"Produto\"\n  dbtCodigoProduto: \"1003\"\n  dbtNome: \"CONTRA-FILÉ BOVINO "
             "RESFRIADO\"\n"
             "  lblQuantidade: \"Quantidade\"\n",
             "  lblValorUnitario: \"Valor Unitário\"\n  dbtValorUnitario: \"54,0000\"\n"
             "  lblQuantidadeOriginal: \"Quantidade Original\"\n",
             "  lblQuantidadeCorte: \"Quantidade Já Cortada\"\n  dbtQuantidadeCorte: \"0\"\n"
             "  lblQtdeCortar: \"Quantidade à Cortar\"\n  lblJustificativa: \"Justificativa\"\n",
             // a new item starts on the order's price table
             "  lblTabelaPreco: \"Tabela Preço\"\n  cmbTabelaPreco: \"TABELA ATACADO GO\"\n",
         })
        EXPECT_NE(o.Out.find(mostrado), std::string::npos) << mostrado << "\n----\n" << o.Out;
}

// The preview's page box through run: a number longer than the box holds is refused where it is
// typed or pasted (the keys beep), a separator has no place in a box of whole pages, and the box
// shows the page shown however often the focus comes and goes.
TEST_F(TorvaHostScriptTest, ThePreviewsPageBoxTakesOnlyWhatItHoldsAndShowsThePageShown) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/01/2024\"\n"
        "type DataFinal \"31/12/2024\"\n"
        "click B_Localiza\n"
        "click btnSelecionarTodos\n"
        "cell grd_Pedido 0 SELECIONA\n"
        "when F_DigitacaoPedidoParametroRelatorio\n"
        "  pick RadioGroup2 \"Um por Página\"\n"
        "  click B_Visualiza\n"
        "  close\n"
        "end\n"
        "when F_Preview\n"
        "  type NumEdit1 \"123456789012345678901234\"\n"
        "  show NumEdit1\n"
        "  tab\n"
        "  backtab\n"
        "  show NumEdit1\n"
        "  type NumEdit1 \"-3\"\n"
        "  key Enter\n"
        "  show NumEdit1\n"
        "  type NumEdit1 \"2,5\"\n"
        "  show NumEdit1\n"
        "  type NumEdit1 \"2.5\"\n"
        "  show NumEdit1\n"
        "  clipboard \"1.234\"\n"
        "  key Ctrl+V\n"
        "  clipboard \"000000000000000000004\"\n"
        "  key Ctrl+V\n"
        "  clipboard \"4\"\n"
        "  key Ctrl+V\n"
        "  show NumEdit1\n"
        "  tab\n"
        "  backtab\n"
        "  tab\n"
        "  backtab\n"
        "  show NumEdit1\n"
        "  close\n"
        "end\n"
        "click B_Print\n"
        "close\n");
    Outcome o = Host({"run", Db(), "--script", script, "--library", REAL_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("> type NumEdit1 123456789012345678901234\n"
                         "  (6 beeps)\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"123456789012345678\"\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"5\"\n"
                         "> type NumEdit1 -3\n"
                         "> key Enter\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"1\"\n"
                         "> type NumEdit1 2,5\n"
                         "  (1 beep)\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"25\"\n"
                         "> type NumEdit1 2.5\n"
                         "  (1 beep)\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"2525\"\n"
                         "> key Ctrl+V\n"
                         "  (1 beep)\n"
                         "> key Ctrl+V\n"
                         "  (1 beep)\n"
                         "> key Ctrl+V\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"25254\"\n"
                         "> tab\n"
                         "> backtab\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show NumEdit1\n"
                         "  NumEdit1: \"5\"\n"),
              std::string::npos)
        << o.Out;
}

// The criteria filter through run, its criteria added and removed with the navigator: two criteria
// joined by E, then by OU, then none at all list the orders that the same conditions list in SQL.
TEST_F(TorvaHostScriptTest, TheFilterDialogListsWhatItsCriteriaSelect) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/01/2024\"\n"
        "type DataFinal \"31/12/2024\"\n"
        "click B_Localiza\n"
        "when F_FiltroGlobal2\n"
        "  navigator DBNavigator1 insert\n"
        "  pick DBComboBox1 \"NUMERO_PEDIDO\"\n"
        "  pick DBComboBox2 \"MAIOR\"\n"
        "  type DBEdit1 \"1000\"\n"
        "  navigator DBNavigator1 insert\n"
        "  pick DBComboBox1 \"SITUACAO\"\n"
        "  type DBEdit1 \"F\"\n"
        "  click B_OK\n"
        "end\n"
        "click B_Filtro\n"
        "grid grd_Pedido NUMERO_PEDIDO\n"
        "when F_FiltroGlobal2\n"
        "  row DBCtrlGrid1 VALOR1 \"1000\"\n"
        "  pick DBComboBox3 \"OU\"\n"
        "  pick DBComboBox1 \"SITUACAO\"\n"
        "  pick DBComboBox2 \"IGUAL\"\n"
        "  type DBEdit1 \"C\"\n"
        "  click B_OK\n"
        "end\n"
        "click B_Filtro\n"
        "grid grd_Pedido NUMERO_PEDIDO\n"
        "when F_FiltroGlobal2\n"
        "  expect \"Delete record?\" answer ok\n"
        "  navigator DBNavigator1 delete\n"
        "  expect \"Delete record?\" answer ok\n"
        "  navigator DBNavigator1 delete\n"
        "  click B_OK\n"
        "end\n"
        "click B_Filtro\n"
        "grid grd_Pedido NUMERO_PEDIDO\n"
        "close\n");
    Outcome o = Host({"run", Db(), "--script", script, "--library", REAL_LIBRARY}, "env -u TORVA_PASSWORD");
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    // the order numbers each "grid" printed, in order
    std::vector<std::vector<std::string>> listados;
    std::istringstream saida(o.Out);
    for (std::string linha; std::getline(saida, linha);) {
        if (linha.rfind("> grid", 0) == 0) listados.emplace_back();
        if (!listados.empty() && linha.rfind("  | ", 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(linha[4])))
            listados.back().push_back(linha.substr(4, linha.find(' ', 4) - 4));
    }
    const auto selecionados = [&](const std::string& condicao) {
        std::vector<std::string> numeros;
        std::istringstream linhas(
            Sql("SELECT NUMERO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1 AND "
                "DATA_EMISSAO >= DATE '2024-01-01' AND DATA_EMISSAO < DATE '2025-01-01'" +
                condicao + " ORDER BY 1 DESC;"));
        for (std::string linha; std::getline(linhas, linha);)
            if (!linha.empty() && std::isdigit(static_cast<unsigned char>(linha[0])))
                numeros.push_back(linha);
        return numeros;
    };
    ASSERT_EQ(listados.size(), 3u) << o.Out;
    EXPECT_EQ(listados[0], selecionados(" AND (\"NUMERO_PEDIDO\" > 1000 AND \"SITUACAO\" = 'F')"));
    EXPECT_EQ(listados[1], selecionados(" AND (\"SITUACAO\" = 'C' OR \"SITUACAO\" = 'F')"));
    EXPECT_EQ(listados[2], selecionados(""));
    EXPECT_EQ(listados[0], (std::vector<std::string>{"1004"}));
    EXPECT_EQ(listados[1].size(), 3u);
    EXPECT_EQ(listados[2].size(), 6u);
}

// One user through run: Ana lowers the item of product 1003 of order 1003 from 50 to 10 kg with the
// item form's save, then cuts it in the same detail: 40 kg is refused (the item holds 10), 10 kg
// leaves it at 0 with 10 kg cut.
TEST_F(TorvaHostScriptTest, ACutAfterTheItemFormLoweredTheItemTakesNoMoreThanItHolds) {
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/03/2024\"\n"
        "type DataFinal \"31/03/2024\"\n"
        "click B_Localiza\n"
        "row grd_Pedido NUMERO_PEDIDO \"1003\"\n"
        "when F_DigitacaoPedidoDetalhe\n"
        "  row cxGridItens CODIGO_PRODUTO \"1003\"\n"
        "  click B_Altera\n"
        "  click btnCortarProdutoPedido\n"
        "  click btnCortarProdutoPedido\n"
        "  grid cxGridItens CODIGO_PRODUTO PESO_ITEM\n"
        "  expect \"Dados alterados. Deseja gravar o registro?\" answer no\n"
        "  close\n"
        "end\n"
        "when F_DigitacaoPedidoDetalheProduto\n"
        "  type DBEdit2 \"10\"\n"
        "  focus DBEdit3\n"
        "  click B_Grava\n"
        "end\n"
        "when F_DigitacaoPedidoCorteProduto\n"
        "  type nedtQtdeCortar \"40\"\n"
        "  type mmJustificativa \"Sem estoque\"\n"
        "  expect \"Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original "
        "do item do pedido!\"\n"
        "  click btnCortarProduto\n"
        "  close\n"
        "end\n"
        "when F_DigitacaoPedidoCorteProduto\n"
        "  type nedtQtdeCortar \"10\"\n"
        "  type mmJustificativa \"Sem estoque\"\n"
        "  click btnCortarProduto\n"
        "end\n"
        "click B_Altera\n"
        "close\n");
    const Outcome o = Etapa({DEMO_DETALHE, DEMO_CORTES_SQL}, script.c_str());
    EXPECT_EQ(o.Out.find("error"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("Operação não permitida! A Quantidade de Corte"), std::string::npos) << o.Out;
    EXPECT_NE(
        Sql("SELECT 'item', QUANTIDADE, QUANTIDADE_CORTE FROM TORVA_VEN.ITEM_PEDIDO I JOIN TORVA_VEN.PEDIDO P "
            "ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO WHERE P.NUMERO_PEDIDO = 1003 AND "
            "I.SEQUENCIAL_PRODUTO = 3;")
            .find("item | 0 | 10"),
        std::string::npos)
        << o.Out;
}

// The numeric edit through run, in the cut dialog's quantity (three decimals, a box of 14
// characters): typed and pasted numbers, long, signed, with either separator and at the box's size,
// keep their value over focus rounds, or are refused where they come in (the keys beep).
TEST_F(TorvaHostScriptTest, TheCutQuantityKeepsEachNumberItHoldsOverFocusRoundsAndRefusesTheRest) {
    const std::string script = Script(
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/03/2024\"\n"
        "type DataFinal \"31/03/2024\"\n"
        "click B_Localiza\n"
        "row grd_Pedido NUMERO_PEDIDO \"1003\"\n"
        "when F_DigitacaoPedidoDetalhe\n"
        "  click btnCortarProdutoPedido\n"
        "  close\n"
        "end\n"
        "when F_DigitacaoPedidoCorteProduto\n"
        "  say \"typed: too long for the box, signed with either separator\"\n"
        "  type nedtQtdeCortar \"123456789012\"\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  type nedtQtdeCortar \"-12,5\"\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  type nedtQtdeCortar \"1.5\"\n"
        "  tab\n"
        "  backtab\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  say \"pasted: two separators, four decimals, too long; signed and at the box's size\"\n"
        "  clipboard \"-9.876,5\"\n"
        "  key Ctrl+V\n"
        "  clipboard \"12,3456\"\n"
        "  key Ctrl+V\n"
        "  clipboard \"12345678901,5\"\n"
        "  key Ctrl+V\n"
        "  show nedtQtdeCortar\n"
        "  clipboard \"-9876.125\"\n"
        "  key Ctrl+V\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  clipboard \"9999999999,999\"\n"
        "  key Ctrl+V\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  clipboard \"-999999999,999\"\n"
        "  key Ctrl+V\n"
        "  tab\n"
        "  backtab\n"
        "  tab\n"
        "  backtab\n"
        "  show nedtQtdeCortar\n"
        "  close\n"
        "end\n"
        "click B_Altera\n"
        "close\n");
    const Outcome o = Etapa({DEMO_DETALHE, DEMO_CORTES_SQL}, script.c_str());
    EXPECT_NE(o.Out.find("# typed: too long for the box, signed with either separator\n"
                         "> type nedtQtdeCortar 123456789012\n"
                         "  (2 beeps)\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"1234567890,000\"\n"
                         "> type nedtQtdeCortar -12,5\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"-12,500\"\n"
                         "> type nedtQtdeCortar 1.5\n"
                         "> tab\n"
                         "> backtab\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"1,500\"\n"
                         "# pasted: two separators, four decimals, too long; signed and at the box's size\n"
                         "> key Ctrl+V\n"
                         "  (1 beep)\n"
                         "> key Ctrl+V\n"
                         "  (1 beep)\n"
                         "> key Ctrl+V\n"
                         "  (1 beep)\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"1,500\"\n"
                         "> key Ctrl+V\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"-9876,125\"\n"
                         "> key Ctrl+V\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"9999999999,999\"\n"
                         "> key Ctrl+V\n"
                         "> tab\n"
                         "> backtab\n"
                         "> tab\n"
                         "> backtab\n"
                         "> show nedtQtdeCortar\n"
                         "  nedtQtdeCortar: \"-999999999,999\"\n"
                         "> close\n"),
              std::string::npos)
        << o.Out;
}

// The report's print dialog through run: it offers the report's pages and the printers of the
// settings, and what the user chose reaches a stand-in spooler (a script that records each job's
// arguments and page count); a spooler that fails, or none, is said in the user's language.
TEST_F(TorvaHostScriptTest, APrintedReportReachesTheSpoolerAsThePagesPrinterAndCopiesChosen) {
    const fs::path spooler = dir_ / "spooler.sh", registro = dir_ / "spool.log";
    std::ofstream(spooler)
        << "#!/bin/sh\n"
           "p=; c=1; prev=; f=\n"
           "for a in \"$@\"; do\n"
           "  [ \"$prev\" = -d ] && p=$a; [ \"$prev\" = -n ] && c=$a; prev=$a; f=$a\n"
           "done\n"
           "n=$(grep -ao '/Type /Page' \"$f\" | wc -l); m=$(grep -ao '/Type /Pages' \"$f\" | wc -l)\n"
           "echo \"printer $p copies $c pages $((n-m))\" >> "
        << Quote(registro.string()) << "\n";
    fs::permissions(spooler, fs::perms::owner_all);
    const auto configura = [&](const std::string& comando) {
        std::ofstream(settings_, std::ios::trunc)
            << "[TORVA_USER]\nPassword=" << kRolePassword << "\n[Impressao]\nSpooler=" << comando
            << "\nImpressoras=balcao expedicao\n";
    };
    configura(spooler.string() + " -d balcao");
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    // five orders of 2024, one a page
    const std::string lista =
        "form F_DigitacaoPedido\n"
        "pick ComboPeriodo \"Periodo Personalizado\"\n"
        "type Data \"01/01/2024\"\n"
        "type DataFinal \"31/12/2024\"\n"
        "click B_Localiza\n"
        "click btnSelecionarTodos\n"
        "cell grd_Pedido 0 SELECIONA\n";
    const auto imprime = [&](const std::string& escolha, const std::string& lang) {
        return Host({"run", Db(), "--lang", lang, "--script",
                     Script(lista +
                            "when F_DigitacaoPedidoParametroRelatorio\n"
                            "  pick RadioGroup2 \"Um por Página\"\n" +
                            escolha +
                            "  click B_Imprime\n"
                            "  close\n"
                            "end\n"
                            "when F_Erro\n"
                            "  show Memo1\n"
                            "  key Esc\n"
                            "end\n"
                            "click B_Print\n"
                            "close\n"),
                     "--library", REAL_LIBRARY},
                    "env -u TORVA_PASSWORD");
    };
    Outcome o = imprime("  printer expedicao pages 2 2\n", "1");
    EXPECT_NE(o.Out.find("[print dialog] printers: balcao, expedicao, pages 1 to 5\n"
                         "[print dialog] expedicao, pages 2 to 2, 1 copy\n"),
              std::string::npos)
        << o.Out;
    EXPECT_EQ(ReadFile(registro), "printer expedicao copies 1 pages 1\n");  // page 2 alone
    fs::remove(registro);
    o = imprime("  printer default copies 2\n", "1");  // the settings' printer, every page
    EXPECT_EQ(ReadFile(registro), "printer balcao copies 2 pages 5\n");
    fs::remove(registro);
    // a printer the dialog does not offer cannot be chosen: the run fails, nothing is printed
    o = imprime("  printer escritorio\n", "1");
    EXPECT_NE(o.Code, 0);
    EXPECT_NE(o.Out.find("the print dialog offers no printer \"escritorio\""), std::string::npos) << o.Out;
    EXPECT_FALSE(fs::exists(registro));
    // a spooler that fails, in Spanish; none at all, in English
    configura("/bin/false -d balcao");
    o = imprime("  printer expedicao\n", "2");
    EXPECT_NE(o.Out.find("Memo1: \"La impresión en la impresora \"expedicao\" falló: el servicio de "
                         "impresión no aceptó el trabajo."),
              std::string::npos)
        << o.Out;
    configura("");
    o = imprime("  printer default\n", "3");
    EXPECT_NE(
        o.Out.find("Memo1: \"Printing on the printer \"balcao\" failed: the print service is not set up or "
                   "could not be started."),
        std::string::npos)
        << o.Out;
}

#endif

TEST_F(TorvaHostScriptTest, ScriptFailuresAndBadScriptsGiveANonZeroExit) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    // The form is modeless: top-level actions act on it; an unexpected message box is a failure.
    Outcome o = Host({"run", Db(), "--script", Script("form F_DigitacaoPedido\nclick B_Novo\nclick B_Sair\n"),
                      "--library", FAKE_LIBRARY_FORMS});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Out.find("Informe o cliente!"), std::string::npos) << o.Out;
    EXPECT_NE(o.Err.find("the script had 1 failure"), std::string::npos) << o.Err;

    o = Host({"run", Db(), "--script", Script("click\n"), "--library", FAKE_LIBRARY_FORMS});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("script line 1: wrong number of arguments to click"), std::string::npos) << o.Err;

    o = Host({"run", Db(), "--script", (dir_ / "missing.script").string(), "--library", FAKE_LIBRARY_FORMS});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("not found"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TorvaHostTest, PrintChecksItsArgumentsAndTheLibrarysEntry) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"print", Db(), "../../etc/passwd", "--orders", "1"},
             {"print", Db(), "impressao_guia_transito_tulmavia", "--orders", "1;DROP"},
             {"print", Db(), "impressao_guia_transito_tulmavia", "--orders", ""}}) {
        SCOPED_TRACE(args[2] + " " + args[4]);
        EXPECT_EQ(Host(args).Code, 2);
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"print", Db(), "impressao_guia_transito_ostrevo", "--orders", "4"},
             {"print", Db(), "impressao_guia_transito_ostrevo", "--orders", "4", "--out", "/tmp/x.doc"},
             {"print", Db(), "impressao_guia_transito_ostrevo", "--orders", "4", "--out", "x.txt", "--now",
              "ontem"},
             {"print", Db(), "impressao_guia_transito_ostrevo", "--orders", "4", "--out", "x.txt",
              "--set"}}) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Host(args).Code, 2);
    }
    const std::string out = (dir_ / "c.txt").string();
    Outcome o = Host({"print", Db(), "impressao_guia_transito_tulmavia", "--orders", "1,4", "--out", out,
                      "--library", FAKE_LIBRARY});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("no print entry ex_impressao_guia_transito_tulmavia"), std::string::npos) << o.Err;
}

#ifdef REAL_LIBRARY
// The library itself, loaded with dlopen: DBSync takes the hand-over rows; the order list opens or
// the entry point's error is reported (while its subsystem is not in the build it names the form).
TEST_F(TorvaHostTest, RunLoadsTheRealLibrary) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    Outcome o = Host({"run", Db(), "--user", "ana", "--library", REAL_LIBRARY}, "TORVA_PASSWORD=ana2024");
    EXPECT_NE(o.Out.find("host: DBSync\n"), std::string::npos) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("host: LibExit\n"), std::string::npos) << o.Out << o.Err;
    if (o.Code !=
        0) {  // e.g. the order list's subsystem is not in this build: the library says what is missing
        EXPECT_EQ(o.Err.rfind("torva-host: ", 0), 0u) << o.Err;
        EXPECT_GT(o.Err.size(), std::string("torva-host: \n").size());
    }
    o = Host({"sql", Db(), "--command", "SELECT COUNT(*) N FROM TORVA.TORVA_SESSION"});
    EXPECT_EQ(o.Out, "N\n0\n(1 row)\n");

    const std::string out = (dir_ / "c.txt").string();
    o = Host({"print", Db(), "impressao_guia_transito_tulmavia", "--orders", "4", "--out", out, "--library",
              REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_NE(o.Out.find("host: RDprint2, 1 page written"), std::string::npos) << o.Out << o.Err;
}

// An error the library raises on its way in (here the session rows' field list, checked while the
// tests run, meeting a column it does not list) is reported with its text after the library is left:
// the exception's text lives in the library, which the host must not unload before it has read it.
TEST_F(TorvaHostTest, AnErrorTheLibraryRaisesIsReportedOnceItIsLeft) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "ALTER TABLE TORVA.TORVA_SESSION ADD (EXTRA NUMBER)"}).Code, 0);
    for (const char* comando : {"run", "print"}) {
        SCOPED_TRACE(comando);
        std::vector<std::string> args{comando, Db(), "--library", REAL_LIBRARY};
        if (std::string(comando) == "print")
            args.insert(args.end(), {"impressao_guia_transito_tulmavia", "--orders", "4", "--out",
                                     (dir_ / "c.txt").string()});
        const Outcome o = Host(args, "TORVA_CAMPOS_CONFERIDOS=1 TORVA_PASSWORD=ana2024");
        EXPECT_EQ(o.Code, 1) << o.Out << o.Err;
        EXPECT_NE(o.Out.find("host: LibExit\n"), std::string::npos) << o.Out << o.Err;
        EXPECT_NE(o.Err.find("torva-host: The field list of"), std::string::npos) << o.Err;
        EXPECT_NE(o.Err.find("EXTRA"), std::string::npos) << o.Err;
    }
}

// The ten multi-page layouts print the demo's invoiced order in every format; the certificate stamps
// its batch; an order without invoice shows the message, exits 1 and stamps nothing.
// The eleven single-routine and standalone layouts print the demo's invoiced order (the standalone
// ones, the user's typed rows) to text and PDF; --orders is refused for a standalone layout.
TEST_F(TorvaHostTest, PrintTheSingleRoutineAndStandaloneLayoutsOnTheDemoDatabase) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::vector<std::string> avulsos = {"impressao_certificado_sanitario_avulso_harnecorp",
                                              "impressao_guia_transito_avulso_harnecorp"};
    for (const char* layout :
         {"impressao_certificado_sanitario_tulmavia", "impressao_certificado_sanitario_tulmavianorte",
          "impressao_certificado_sanitario_pellacor", "impressao_certificado_sanitario_harnecorp",
          "impressao_certificado_sanitario_avulso_harnecorp", "impressao_guia_transito_tulmavia",
          "impressao_guia_transito_tulmavianorte", "impressao_guia_transito_avulso_harnecorp",
          "impressao_guia_transito_harnecorpbeef", "impressao_guia_transito_lorvanta",
          "impressao_guia_transito_ismerra"}) {
        const bool avulso = std::find(avulsos.begin(), avulsos.end(), layout) != avulsos.end();
        for (const char* ext : {".txt", ".pdf"}) {
            SCOPED_TRACE(std::string(layout) + ext);
            const std::string file = (dir_ / (std::string(layout) + ext)).string();
            std::vector<std::string> args = {"print",
                                             Db(),
                                             layout,
                                             "--out",
                                             file,
                                             "--now",
                                             "15/03/2024 10:30",
                                             "--set",
                                             "Memo1=linha um\\nlinha dois",
                                             "--library",
                                             REAL_LIBRARY};
            if (!avulso) args.insert(args.begin() + 3, {"--orders", "4"});
            Outcome o = Host(args);
            EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
            EXPECT_EQ(o.Out.find("beyond the page"), std::string::npos) << o.Out;  // the wide carriage's
            EXPECT_NE(o.Out.find("written to " + file), std::string::npos) << o.Out;
            EXPECT_TRUE(std::filesystem::file_size(file) > 0);
        }
    }
    const std::string txt = (dir_ / "avulso.txt").string();
    Outcome o = Host({"print", Db(), "impressao_guia_transito_avulso_harnecorp", "--out", txt, "--set",
                      "Edit2=CASA DE CARNES", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Err;
    std::ifstream f(txt);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("PICANHA BOVINA RESFRIADA"), std::string::npos) << text;
    EXPECT_NE(text.find("CASA DE CARNES"), std::string::npos) << text;
    EXPECT_NE(text.find("Goiânia - GO"), std::string::npos) << text;
    o = Host({"print", Db(), "impressao_guia_transito_avulso_harnecorp", "--orders", "4", "--out", txt});
    EXPECT_EQ(o.Code, 2) << o.Err;
    // the host's report query names the load list's truck as the layouts' own queries do
    const std::string tulmavia = (dir_ / "impressao_certificado_sanitario_tulmavia.txt").string();
    std::ifstream t(tulmavia);
    const std::string certificado((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    EXPECT_NE(certificado.find("CARRETA FRIGORIFICA PLACA: QWE4R56"), std::string::npos) << certificado;
}

TEST_F(TorvaHostTest, PrintTheMultiPageLayoutsOnTheDemoDatabase) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string lote =
        "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO L FROM TORVA_PCP.LOTE_ENTRADA WHERE "
        "ID_LOTE_ENTRADA = 3";
    for (const char* layout :
         {"impressao_certificado_sanitario_ostrevo", "impressao_certificado_sanitario_brisova",
          "impressao_certificado_sanitario_ostrevo_lenhal", "impressao_certificado_sanitario_ostrevo_morvel",
          "impressao_certificado_sanitario_ovenis", "impressao_guia_transito_fontel",
          "impressao_guia_transito_ostrevo", "impressao_guia_transito_ostrevo_lenhal",
          "ImpressaoCertificadoSanitarioOstrevoQuelta", "ImpressaoGuiaTransitoOstrevoQuelta"}) {
        for (const char* ext : {".txt", ".prn", ".pdf"}) {
            SCOPED_TRACE(std::string(layout) + ext);
            const std::string file = (dir_ / (std::string(layout) + ext)).string();
            Outcome o = Host({"print", Db(), layout, "--orders", "4", "--out", file, "--now",
                              "15/03/2024 10:30", "--set", "Memo1=linha um\\nlinha dois", "--set",
                              "AdrockRadioGroup1=0", "--library", REAL_LIBRARY});
            EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
            EXPECT_NE(o.Out.find("1 page written to " + file), std::string::npos) << o.Out;
            EXPECT_TRUE(std::filesystem::file_size(file) > 0);
        }
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nG/15432\n(1 row)\n");

    const std::string txt = (dir_ / "ostrevo.txt").string();
    Outcome o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4", "--out", txt,
                      "--set", "edVias=2", "--set", "numeroDocumento=77", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Err;
    // The wide-carriage page holds the whole certificate, its year at column 150 too.
    EXPECT_EQ(o.Out.find("beyond the page"), std::string::npos) << o.Out;
    std::ifstream f(txt);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("       CARNE BOVINA MOIDA TEMPERADA CONGELADA"), std::string::npos) << text;
    EXPECT_NE(text.find("       PRODUTO MANTIDO CONGELADO A -18 GRAUS CELSIUS."), std::string::npos) << text;
    EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nC/77\n(1 row)\n");

    o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "2", "--out", txt,
              "--set", "numeroDocumento=88", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Out.find("message: Não há produtos para imprimir!"), std::string::npos) << o.Out;
    EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nC/77\n(1 row)\n");
    EXPECT_EQ(Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4", "--out", txt,
                    "--set", "semMembro=1", "--library", REAL_LIBRARY})
                  .Code,
              1);
}

// The orders to print are a set, as the host's selection is: an order named twice prints once.
TEST_F(TorvaHostTest, AnOrderNamedTwiceIsPrintedOnce) {
    std::string pages[2];
    const char* lists[] = {"4,11", "4,11,4"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Host({"init", Db(), "--force"}).Code, 0);
        const std::string txt = (dir_ / ("lista" + std::to_string(i) + ".txt")).string();
        const Outcome o =
            Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", lists[i], "--out",
                  txt, "--set", "numeroDocumento=77", "--library", REAL_LIBRARY});
        ASSERT_EQ(o.Code, 0) << o.Err << o.Out;
        pages[i] = ReadFile(txt);
    }
    EXPECT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[1], pages[0]);
}

// A print is kept whole or not at all: an output that cannot be written is refused before anything
// runs, an order that does not exist is named, and neither leaves a stamp or a file; a good print
// stamps and leaves only its file.
TEST_F(TorvaHostTest, APrintThatIsNotDeliveredChangesNothing) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string lote =
        "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO L FROM TORVA_PCP.LOTE_ENTRADA WHERE "
        "ID_LOTE_ENTRADA = 3";
    fs::create_directory(dir_ / "pasta.txt");
    const fs::path saida = dir_ / "saida";
    fs::create_directory(saida);
    struct Case {
        std::string Orders, Out, Err;
    };
    for (const Case& c : std::vector<Case>{
             {"4", (dir_ / "nao-existe" / "x.txt").string(), "does not exist"},
             {"4", (dir_ / "pasta.txt").string(), "it is a folder"},
             {"999999", (saida / "x.txt").string(), "order 999999 does not exist"},
             {"999999,4,888888", (saida / "x.pdf").string(), "orders 999999, 888888 do not exist"}}) {
        SCOPED_TRACE(c.Orders + " " + c.Out);
        Outcome o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", c.Orders,
                          "--out", c.Out, "--set", "numeroDocumento=77", "--library", REAL_LIBRARY});
        EXPECT_EQ(o.Code, 1);
        EXPECT_NE(o.Err.find(c.Err), std::string::npos) << o.Err;
        EXPECT_EQ(o.Out.find("host: ex_"), std::string::npos) << o.Out;
        EXPECT_TRUE(fs::is_empty(saida));
        EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\n/\n(1 row)\n");
    }
    Outcome o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4", "--out",
                      (saida / "x.txt").string(), "--set", "numeroDocumento=77", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(std::distance(fs::directory_iterator(saida), fs::directory_iterator()), 1);
    EXPECT_GT(fs::file_size(saida / "x.txt"), 0u);
    EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nC/77\n(1 row)\n");
}

// A number the form's member cannot hold is refused with its range, before anything is stamped:
// never wrapped into another number (2147483648 stamped as -2147483648); a document number is
// never negative.
TEST_F(TorvaHostTest, ANumberTheFormCannotHoldIsRefused) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string lote =
        "SELECT TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO L FROM TORVA_PCP.LOTE_ENTRADA WHERE "
        "ID_LOTE_ENTRADA = 3";
    const std::string txt = (dir_ / "x.txt").string();
    struct Case {
        std::string Set, Err;
    };
    for (const Case& c : std::vector<Case>{
             {"numeroDocumento=2147483648", "numeroDocumento takes a whole number from 0 to 2147483647"},
             {"numeroDocumento=-1", "numeroDocumento takes a whole number from 0 to 2147483647, not -1"},
             {"numeroDocumento=99999999999999999999", "numeroDocumento takes a whole number, not"},
             {"quantidadeRegistros=-2", "quantidadeRegistros takes a whole number from 0"},
             {"opcaoLayout=4294967296", "opcaoLayout takes a whole number from -2147483648 to 2147483647"},
             {"AdrockRadioGroup1=4294967296", "AdrockRadioGroup1 takes a whole number from"}}) {
        SCOPED_TRACE(c.Set);
        const Outcome o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4",
                                "--out", txt, "--set", c.Set, "--library", REAL_LIBRARY});
        EXPECT_EQ(o.Code, 1);
        EXPECT_NE(o.Err.find(c.Err), std::string::npos) << o.Err;
        EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\n/\n(1 row)\n");
    }
    const Outcome o = Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4",
                            "--out", txt, "--set", "numeroDocumento=2147483647", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
    EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nC/2147483647\n(1 row)\n");
    // blanks before or after a number alike are none; a blank inside or blanks only are no number
    for (const char* v : {"12 ", " 12", "\t12", "12\t", "+12", " 12 "}) {
        SCOPED_TRACE(v);
        const Outcome b =
            Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4", "--out", txt,
                  "--set", std::string("numeroDocumento=") + v, "--library", REAL_LIBRARY});
        EXPECT_EQ(b.Code, 0) << b.Out << b.Err;
        EXPECT_EQ(Host({"sql", Db(), "--command", lote}).Out, "L\nC/12\n(1 row)\n");
    }
    for (const char* v : {"1 2", " ", ""}) {
        SCOPED_TRACE(v);
        const Outcome b =
            Host({"print", Db(), "impressao_certificado_sanitario_ostrevo", "--orders", "4", "--out", txt,
                  "--set", std::string("numeroDocumento=") + v, "--library", REAL_LIBRARY});
        EXPECT_EQ(b.Code, 1);
        EXPECT_NE(b.Err.find("numeroDocumento takes a whole number"), std::string::npos) << b.Err;
    }
}

// The footer-procedure and Darvik layouts print the demo's invoiced order; the footer-procedure ones
// stamp the batch of the company's SIF and leave the Cuiabá plant's batch alone, whose SIF the
// certificate's SIF list still shows.
// Every print entry the library exports prints the demo's invoiced order (the standalone ones, the
// user's typed rows): none reports a missing layout.
TEST_F(TorvaHostTest, EveryPrintEntryPrints) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    std::ifstream map(EXPORT_MAP);
    std::vector<std::string> entries;
    for (std::string line; std::getline(map, line);) {
        const size_t at = line.find("ex_");
        if (at != std::string::npos) entries.push_back(line.substr(at + 3, line.find(';') - at - 3));
    }
    ASSERT_EQ(entries.size(), 38u);
    for (const std::string& layout : entries) {
        SCOPED_TRACE(layout);
        const std::string file = (dir_ / (layout + ".txt")).string();
        std::vector<std::string> args = {"print", Db(), layout, "--out", file, "--library", REAL_LIBRARY};
        if (layout.find("avulso") == std::string::npos) args.insert(args.begin() + 3, {"--orders", "4"});
        const Outcome o = Host(args);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_EQ(o.Err.find("não disponível"), std::string::npos) << o.Err;
    }
}

TEST_F(TorvaHostTest, PrintTheFooterProcedureAndDarvikLayoutsOnTheDemoDatabase) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const std::string lotes =
        "SELECT ID_LOTE_ENTRADA, TIPO_DOCUMENTO || '/' || NUMERO_DOCUMENTO L FROM TORVA_PCP.LOTE_ENTRADA "
        "WHERE "
        "ID_LOTE_ENTRADA IN (3, 4) ORDER BY 1";
    for (const char* layout :
         {"impressao_certificado_sanitario_darvik", "impressao_certificado_sanitario_darvik_para",
          "impressao_guia_transito_darvik", "impressao_guia_transito_darvik_para",
          "impressao_certificado_sanitario_cutrello", "ImpressaoGuiaTransitoCutrello",
          "impressao_certificado_sanitario_trevalia", "impressao_guia_transito_trevalia",
          "impressao_certificado_sanitario_wenlora", "impressao_guia_transito_wenlora",
          "ImpressaoGuiaTransitoGalvena", "impressao_guia_transito_galvena_parvella",
          "impressao_guia_transito_quelta", "impressao_certificado_sanitario_wxrbeef",
          "impressao_guia_transito_wxrbeef", "impressao_certificado_sanitario_tkh_alimentos",
          "impressao_guia_transito_tkh_alimentos"}) {
        SCOPED_TRACE(layout);
        const std::string file = (dir_ / (std::string(layout) + ".txt")).string();
        Outcome o =
            Host({"print", Db(), layout, "--orders", "4", "--out", file, "--now", "15/03/2024 10:30", "--set",
                  "Memo1=linha um\\nlinha dois", "--set", "numeroDocumento=55", "--library", REAL_LIBRARY});
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_TRUE(std::filesystem::file_size(file) > 0);
        // A text past even the wide carriage is printed all the same and listed: the Trevalia
        // layouts' year, at column 152 in 10 cpi.
        if (std::string(layout).find("trevalia") != std::string::npos) {
            EXPECT_NE(o.Out.find("host: beyond the page: page 1, line 51, column 152: 2024"),
                      std::string::npos)
                << o.Out;
        }
    }
    EXPECT_EQ(Host({"sql", Db(), "--command", lotes}).Out,
              "ID_LOTE_ENTRADA | L\n3 | C/55\n4 | /\n(2 rows)\n");

    const std::string txt = (dir_ / "parvella.txt").string();
    Outcome o = Host({"print", Db(), "impressao_guia_transito_galvena_parvella", "--orders", "4", "--out",
                      txt, "--set", "AdrockRadioGroup1=0", "--library", REAL_LIBRARY});
    EXPECT_EQ(o.Code, 0) << o.Err;
    std::ifstream f(txt);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("S.I.F.1234 5678"), std::string::npos) << text;  // blanks do not overprint
    EXPECT_NE(text.find("LC-000245"), std::string::npos) << text;
    EXPECT_EQ(Host({"sql", Db(), "--command", lotes}).Out,
              "ID_LOTE_ENTRADA | L\n3 | G/15432\n4 | /\n(2 rows)\n");
}

// The footer-procedure layouts that print the order's certificate observation read it from the
// form's memo of the order grid: the demo's order 4 carries one.
TEST_F(TorvaHostTest, TheOrdersCertificateObservationPrints) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (const char* layout :
         {"impressao_certificado_sanitario_cutrello", "ImpressaoGuiaTransitoCutrello",
          "impressao_certificado_sanitario_wxrbeef", "impressao_guia_transito_wxrbeef",
          "impressao_certificado_sanitario_tkh_alimentos", "impressao_guia_transito_tkh_alimentos"}) {
        SCOPED_TRACE(layout);
        const std::string file = (dir_ / (std::string(layout) + ".txt")).string();
        Outcome o = Host({"print", Db(), layout, "--orders", "4", "--out", file, "--library", REAL_LIBRARY});
        ASSERT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_NE(ReadFile(file).find("OBS: PRODUTO MANTIDO CONGELADO A -18 GRAUS CELSIUS.*"),
                  std::string::npos)
            << ReadFile(file);
    }
}
#endif

}  // namespace

namespace {

TEST_F(TorvaHostTest, HelpAndFilesAreHonest) {
    Outcome o = Host({"--help"});
    EXPECT_EQ(o.Code, 0);
    EXPECT_NE(o.Out.find("--lang N is the interface\n      language: 1 Portuguese, 2 Spanish, 3 English"),
              std::string::npos)
        << o.Out;
    // the users the commands log in as when no --user is given
    EXPECT_NE(o.Out.find("logged in as --user (default\n      ANA"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("it runs as TORVA, the schema's owner"), std::string::npos) << o.Out;
    EXPECT_EQ(Host({"sql", Db(), "--help"}).Code, 0);

    // init makes the one kind of file sql and run open, private to its owner
    ASSERT_EQ(Host({"init", Db(), "--no-demo"}).Code, 0);
    EXPECT_EQ(fs::status(Db()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // sql on a file that is not a database: a clear error, and the file stays as it was
    const fs::path notes = dir_ / "notes.txt";
    std::ofstream(notes) << "SELECT 1 FROM DUAL;\n";
    o = Host({"sql", notes.string(), "--command", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("not a database file"), std::string::npos) << o.Err;
    EXPECT_EQ(ReadFile(notes), "SELECT 1 FROM DUAL;\n");
    EXPECT_FALSE(fs::exists(notes.string() + "-wal"));
    o = Host({"sql", dir_.string(), "--command", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(o.Code, 1);
    EXPECT_NE(o.Err.find("is a folder, not a database file"), std::string::npos) << o.Err;
    // a folder given for a file of SQL or a script is named as one
    o = Host({"sql", Db(), "--file", dir_.string()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Err, "torva-host: " + dir_.string() + " is a folder, not a file of SQL\n");
    o = Host({"run", Db(), "--script", dir_.string()});
    EXPECT_EQ(o.Code, 1);
    EXPECT_EQ(o.Err, "torva-host: script " + dir_.string() + " is a folder, not a script file\n");
}

}  // namespace

#ifdef REAL_LIBRARY
namespace {

// The transit guide of order 4 as `print` writes it, to `out`.
std::vector<std::string> GuiaArgs(const std::string& db, const std::string& out) {
    return {"print",     db,          "impressao_guia_transito_tulmavia",
            "--orders",  "4",         "--out",
            out,         "--now",     "12/03/2024 08:00",
            "--library", REAL_LIBRARY};
}

// The hidden temporaries of whole-file writes left in a folder.
std::vector<std::string> Temporarios(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".~") != std::string::npos)
            found.push_back(e.path().filename().string());
    return found;
}

// Ana marks every listed order and previews them on the dot-matrix printer.
const char* const kPreviaMatricial =
    "form F_DigitacaoPedido\n"
    "pick ComboPeriodo \"Periodo Personalizado\"\n"
    "type Data \"01/03/2024\"\ntype DataFinal \"31/03/2024\"\nclick B_Localiza\n"
    "click btnSelecionarTodos\n"
    "when F_DigitacaoPedidoParametroRelatorio\n"
    "  pick RadioGroup1 \"Venda (Matricial)\"\n"
    "  click B_Visualiza\n"
    "  close\n"
    "end\n"
    "click B_Print\n"
    "close\n";

}  // namespace

// A print's file and the dot-matrix jobs of --escp go through the one whole-file writer: a link stays
// a link and its file gets the text, a pipe's reader and a device get the bytes and stay what they
// are.
TEST_F(TorvaHostScriptTest, PrintAndEscpWriteThroughALinkIntoAPipeAndADevice) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const fs::path guia = dir_ / "guia.txt";
    ASSERT_EQ(Host(GuiaArgs(Db(), guia.string())).Code, 0);
    const std::string texto = ReadFile(guia);
    ASSERT_NE(texto.find("4"), std::string::npos);
    const std::string escp = Script(kPreviaMatricial);
    const fs::path prn = dir_ / "matricial.prn";
    Outcome o = Host({"run", Db(), "--script", escp, "--library", REAL_LIBRARY, "--escp", prn.string()},
                     "env -u TORVA_PASSWORD");
    ASSERT_EQ(o.Code, 0) << o.Out << o.Err;
    const std::string bytes = ReadFile(prn);
    ASSERT_EQ(bytes.rfind("\x1b@", 0), 0u);
    struct Destino {
        const char* Nome;
        std::vector<std::string> Comando;  // the command's arguments but its --out / --escp FILE
        std::string Esperado;
    };
    const std::vector<Destino> destinos{
        {"print", {}, texto},
        {"run --escp", {}, bytes},
    };
    for (size_t d = 0; d < destinos.size(); ++d) {
        SCOPED_TRACE(destinos[d].Nome);
        const bool print = d == 0;
        const auto roda = [&](const fs::path& alvo, const std::string& antes = "") {
            std::string cmd = antes;
            const std::vector<std::string> args =
                print ? GuiaArgs(Db(), alvo.string())
                      : std::vector<std::string>{"run",       Db(),         "--script", escp,
                                                 "--library", REAL_LIBRARY, "--escp",   alvo.string()};
            return Host(args, cmd);
        };
        // a link: stays one, the file it leads to holds the new bytes
        const fs::path real = dir_ / ("real" + std::to_string(d));
        const fs::path atalho = dir_ / (print ? "atalho.txt" : "atalho.prn");
        std::ofstream(real) << "texto antigo";
        fs::create_symlink(real.filename(), atalho);
        o = roda(atalho);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_TRUE(fs::is_symlink(atalho));
        EXPECT_EQ(ReadFile(real), destinos[d].Esperado);
        // a link that leads to no file yet: stays one, the file it names is made with the bytes
        const fs::path solto = dir_ / (print ? "solto.txt" : "solto.prn");
        fs::create_symlink("ainda" + std::to_string(d), solto);
        o = roda(solto);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_TRUE(fs::is_symlink(solto));
        EXPECT_EQ(ReadFile(dir_ / ("ainda" + std::to_string(d))), destinos[d].Esperado);
        // a pipe: its reader gets every byte, the pipe stays a pipe
        const fs::path cano = dir_ / (print ? "cano.txt" : "cano.prn");
        const fs::path lido = dir_ / "lido";
        ASSERT_EQ(::mkfifo(cano.c_str(), 0600), 0);
        o = roda(cano, "cat " + Quote(cano.string()) + " > " + Quote(lido.string()) + " & ");
        ::usleep(100000);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        for (int i = 0; i < 100 && ReadFile(lido).size() < destinos[d].Esperado.size(); ++i) ::usleep(20000);
        EXPECT_EQ(ReadFile(lido), destinos[d].Esperado);
        EXPECT_EQ(fs::status(cano).type(), fs::file_type::fifo);
        // a device (print: through a link of its extension): written, never replaced
        const fs::path nulo = dir_ / "nulo.txt";
        if (print) fs::create_symlink("/dev/null", nulo);
        o = roda(print ? nulo : fs::path("/dev/null"));
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
        EXPECT_EQ(Temporarios(dir_), std::vector<std::string>{});
    }
}

// A listing into a pipe reaches its reader whole in every format (an .xlsx is made privately, then
// copied), and a reader that leaves early is a failed write told, exit 1, not a death by SIGPIPE.
TEST_F(TorvaHostTest, AListingIntoAPipeIsWholeAndAReaderThatLeavesIsTold) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    for (const char* ext : {"pdf", "xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        const fs::path cano = dir_ / (std::string("cano.") + ext), lido = dir_ / (std::string("lido.") + ext);
        ASSERT_EQ(::mkfifo(cano.c_str(), 0600), 0);
        std::string cmd = "cat " + Quote(cano.string()) + " > " + Quote(lido.string()) + " & ";
        Outcome o = Host({"listing", Db(), "torva_fin.cidade", "--out", cano.string()}, cmd);
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        for (int i = 0; i < 100 && !fs::exists(lido); ++i) ::usleep(20000);
        ::usleep(100000);
        const fs::path direto = dir_ / (std::string("direto.") + ext);
        o = Host({"listing", Db(), "torva_fin.cidade", "--out", direto.string()});
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_EQ(ReadFile(lido).size(), ReadFile(direto).size());
        EXPECT_EQ(ReadFile(lido).substr(0, 4), ReadFile(direto).substr(0, 4));
    }
    // a listing well past a pipe's buffer, whose reader takes 1 000 bytes and leaves
    std::string script =
        "CREATE TABLE TORVA_FIN.K (N NUMBER, T VARCHAR2(60));\n"
        "INSERT INTO TORVA_FIN.K VALUES (1, 'uma linha de texto da listagem longa');\n";
    for (int i = 0; i < 12; ++i) script += "INSERT INTO TORVA_FIN.K SELECT N + 1, T FROM TORVA_FIN.K;\n";
    const fs::path sql = dir_ / "k.sql";
    std::ofstream(sql) << script;
    ASSERT_EQ(Host({"sql", Db(), "--file", sql.string()}).Code, 0);
    const fs::path cedo = dir_ / "cedo.pdf";
    ASSERT_EQ(::mkfifo(cedo.c_str(), 0600), 0);
    const Outcome o = Host({"listing", Db(), "torva_fin.k", "--out", cedo.string()},
                           "(head -c 1000 " + Quote(cedo.string()) + " > /dev/null) & ");
    EXPECT_EQ(o.Code, 1) << o.Out << o.Err;
    EXPECT_NE(o.Err.find("Broken pipe"), std::string::npos) << o.Err;
}

// A full disk met while the print's file or the dot-matrix jobs are written: the command says so and
// exits 1, the earlier file stays as it was, and no temporary is left.
TEST_F(TorvaHostScriptTest, APrintOrEscpOnAFullDiskFailsAndKeepsTheEarlierFile) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    const fs::path small = dir_ / "pequeno";
    fs::create_directories(small);
    const std::string s = Quote(small.string());
    std::string cmd = "mount -t tmpfs -o size=256k tmpfs " + s + " || exit 77\n";
    cmd += "printf 'guia antiga' > " + s + "/guia.txt; printf 'bytes antigos' > " + s + "/matricial.prn\n";
    cmd += "dd if=/dev/zero of=" + s + "/cheio bs=4k 2>/dev/null\n";
    std::string guia;
    for (const std::string& a : GuiaArgs(Db(), (small / "guia.txt").string())) guia += " " + Quote(a);
    cmd += Quote(TORVA_HOST_EXE) + guia + " 2>&1; echo \"== print $?\"\n";
    cmd += "env -u TORVA_PASSWORD " + Quote(TORVA_HOST_EXE) + " run " + Quote(Db()) + " --script " +
           Quote(Script(kPreviaMatricial)) + " --library " + Quote(REAL_LIBRARY) + " --escp " + s +
           "/matricial.prn 2>&1; echo \"== run $?\"\n";
    cmd += "echo \"== guia $(cat " + s + "/guia.txt)\"; echo \"== prn $(cat " + s + "/matricial.prn)\"\n";
    cmd += "echo \"== files $(ls -A " + s + " | tr '\\n' ' ')\"\n";
    const fs::path sh = dir_ / "cheio.sh";
    std::ofstream(sh) << cmd;
    const Outcome o =
        Program("/usr/bin/unshare", {"-m", "--propagation", "private", "sh", sh.string()}, "", "");
    if (o.Code == 77 || o.Err.find("unshare") != std::string::npos) GTEST_SKIP() << o.Err;
    EXPECT_NE(o.Out.find("== print 1\n"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("== run 1\n"), std::string::npos) << o.Out;
    EXPECT_NE(o.Out.find("No space left on device; nothing was delivered (an earlier file stays as it was)"),
              std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find("No space left on device; the dot-matrix jobs were not written (an earlier file stays "
                   "as it was)"),
        std::string::npos)
        << o.Out;
    EXPECT_NE(
        o.Out.find("== guia guia antiga\n== prn bytes antigos\n== files cheio guia.txt matricial.prn \n"),
        std::string::npos)
        << o.Out;
}

// A print ended by a signal while it waits on a busy database leaves its hidden temporary; the next
// print of that file removes it.
TEST_F(TorvaHostTest, AKilledPrintsTemporaryIsRemovedByTheNext) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    const fs::path guia = dir_ / "guia.txt";
    for (int sinal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sinal);
        Child detentor({ORASQL_EXE, Db(), "-u", "SYS"});
        detentor.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
        ASSERT_NE(detentor.ReadUntil("written").find("written"), std::string::npos);
        std::vector<std::string> args{TORVA_HOST_EXE};
        for (const std::string& a : GuiaArgs(Db(), guia.string())) args.push_back(a);
        args.insert(args.end(), {"--wait", "60"});
        Child print(args);
        for (int i = 0; i < 500 && Temporarios(dir_).empty(); ++i) ::usleep(10000);
        ASSERT_EQ(Temporarios(dir_).size(), 1u);
        ::usleep(300000);  // waiting on the database by now
        ::kill(print.Pid, sinal);
        print.Wait();
        detentor.Write("ROLLBACK;\n");
        EXPECT_EQ(detentor.Wait(), 0);
        const Outcome o = Host(GuiaArgs(Db(), guia.string()));
        EXPECT_EQ(o.Code, 0) << o.Out << o.Err;
        EXPECT_EQ(Temporarios(dir_), std::vector<std::string>{});
        EXPECT_TRUE(fs::exists(guia));
    }
}

// A new order's number taken while another program holds the database: past --wait the error form
// tells the database is busy and by which program, not that the sequence does not exist.
TEST_F(TorvaHostScriptTest, ANewOrdersNumberUnderABusyDatabaseSaysWhoHoldsIt) {
    ASSERT_EQ(Host({"init", Db()}).Code, 0);
    ASSERT_EQ(Host({"sql", Db(), "--command", "CREATE TABLE TORVA.NOTA (ID NUMBER(5))"}).Code, 0);
    std::string pausa;
    for (int i = 0; i < 256; ++i) pausa += "say \"" + std::string(1000, '.') + "\"\n";
    const std::string script =
        "form F_DigitacaoPedido\n"
        "say \"Ana vai incluir.\"\n" +
        pausa +
        "when F_Erro\n  show Memo1\n  close\nend\n"
        "when F_DigitacaoPedidoDetalhe\n  close\nend\n"
        "click B_Novo\n"
        "say \"Ana incluiu.\"\n"
        "close\n";
    Child run({"/usr/bin/env", "-u", "TORVA_PASSWORD", TORVA_HOST_EXE, "run", Db(), "--wait", "1", "--script",
               Script(script), "--library", REAL_LIBRARY});
    std::string saida = run.ReadUntil("Ana vai incluir.");
    ASSERT_NE(saida.find("Ana vai incluir."), std::string::npos) << saida;
    Child outro({ORASQL_EXE, Db(), "-u", "SYS"});
    outro.Write("INSERT INTO TORVA.NOTA VALUES (1);\nSELECT 'written' X FROM DUAL;\n");
    ASSERT_NE(outro.ReadUntil("written").find("written"), std::string::npos);
    saida = run.ReadUntil("Ana incluiu.", 30);
    EXPECT_NE(saida.find("O banco de dados está ocupado"), std::string::npos) << saida;
    EXPECT_NE(
        saida.find("A gravação em andamento é do programa orasql (pid " + std::to_string(outro.Pid) + ")"),
        std::string::npos)
        << saida;
    EXPECT_EQ(saida.find("não existe"), std::string::npos) << saida;
    outro.Write("ROLLBACK;\n");
    EXPECT_EQ(outro.Wait(), 0);
    run.ReadUntil("host: LibExit", 30);
    run.Wait();
}
#endif
