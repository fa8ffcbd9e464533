#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>

#include "rtl/ChildProcess.h"
#include "rtl/Clipbrd.h"
#include "rtl/DateUtils.h"
#include "rtl/MaskUtils.h"
#include "rtl/Math.h"
#include "rtl/StrUtils.h"
#include "rtl/WholeFile.h"
#include "rtl/Windows.h"

// The rounding of a price or a total to its decimals: the value as stored (a double), times the
// power of ten in extended precision, halves to even. Values held just above or below a decimal half
// round as they are held, even where the product in double precision would land on the half.
TEST(Math, RoundHalfEvenRoundsTheStoredValue) {
    struct Case {
        double Value;
        int Decimals;
        double Expected;
    };
    const Case cases[] = {
        {0.005, 2, 0.01},  // held just above: up (the double product is 0.5 and went to 0)
        {1.005, 2, 1.00},  // held just below
        {2.675, 2, 2.67},  // held just below
        {0.155, 2, 0.15},  // held just below (the double product is 15.5 and went to 0.16)
        {0.125, 2, 0.12},  // exact half: to the even neighbour
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},  // negative values mirror the positive ones
        {-1.005, 2, -1.00},
        {-0.005, 2, -0.01},
        {-0.00025, 4, -0.0003},
        {10.00045, 4, 10.0005},  // held just above (the double product went to 10.0004)
        {9.87655, 4, 9.8765},    // held just below (the double product went to 9.8766)
        {12.34565, 4, 12.3456},
        {123456789.125, 2, 123456789.12},             // large, exact half
        {1e15 + 0.5, 4, 1e15 + 0.5},                  // large: the extended product keeps the half
        {4503599627370497.0, 2, 4503599627370497.0},  // 2^52 + 1: nothing to round
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {1234.5678, 3, 1234.568},
        {0, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(static_cast<double>(RoundHalfEven(c.Value, c.Decimals)), c.Expected)
            << c.Value << " to " << c.Decimals;
}

TEST(Math, RoundingHalvesToEven) {
    struct Case {
        Extended Value;
        Int64 Expected;
    };
    const Case cases[] = {{2.5L, 2},    {3.5L, 4},       {-2.5L, -2},     {-3.5L, -4}, {2.4999L, 2},
                          {2.5001L, 3}, {1234.5L, 1234}, {1235.5L, 1236}, {0.5L, 0},   {-0.5L, 0}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.Value), c.Expected) << static_cast<double>(c.Value);
    EXPECT_EQ(Trunc(-2.7L), -2);
    EXPECT_DOUBLE_EQ(static_cast<double>(Frac(-2.75L)), -0.75);
    EXPECT_DOUBLE_EQ(static_cast<double>(Int(-2.75L)), -2);
    EXPECT_THROW(Round(1e30L), EInvalidOp);
    EXPECT_THROW(Trunc(std::nanl("")), EInvalidOp);
    EXPECT_EQ(Ceil(1.2L), 2);
    EXPECT_EQ(Floor(-1.2L), -2);

    EXPECT_DOUBLE_EQ(static_cast<double>(RoundTo(1234.5678L, -2)), 1234.57);
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundTo(1234.0L, 2)), 1200);
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundTo(0.125L, -2)), 0.12);  // exact half: to even
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundTo(0.375L, -2)), 0.38);
    EXPECT_DOUBLE_EQ(static_cast<double>(SimpleRoundTo(0.125L)), 0.13);
    EXPECT_DOUBLE_EQ(static_cast<double>(SimpleRoundTo(-0.125L)), -0.13);
    EXPECT_DOUBLE_EQ(static_cast<double>(Power(2.0L, 10.0L)), 1024);
    EXPECT_DOUBLE_EQ(static_cast<double>(Power(4.0L, 0.5L)), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(IntPower(10.0L, -2)), 0.01);
    EXPECT_EQ(Max(3, 7.5), 7.5);
    EXPECT_EQ(Min(3, 7), 3);
    EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
    EXPECT_EQ(CompareValue(1.0L, 2.0L), -1);
}

TEST(StrUtils, CharacterCountingHelpers) {
    EXPECT_EQ(PosEx("ã", "São João", 3), 7);
    EXPECT_EQ(PosEx("ã", "São João", 8), 0);
    EXPECT_EQ(LeftStr("Açougue", 2), "Aç");
    EXPECT_EQ(RightStr("Açougue", 3), "gue");
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(MidStr("Açougue", 2, 3), "çou");
    EXPECT_EQ(DupeString("-é", 3), "-é-é-é");
    EXPECT_EQ(ReverseString("ação"), "oãça");
    EXPECT_EQ(StuffString("abcdef", 2, 3, "XY"), "aXYef");
    EXPECT_TRUE(AnsiContainsText("Frigorífico São João", "SÃO"));
    EXPECT_TRUE(AnsiStartsText("frig", "Frigorífico"));
    EXPECT_TRUE(AnsiEndsText("FICO", "Frigorífico"));
    EXPECT_EQ(AnsiIndexText("metodo_o", {"METODO_C", "METODO_O"}), 1);
    EXPECT_EQ(IfThen(true, String("S"), String("N")), "S");
}

TEST(DateUtils, PartsAndSpans) {
    TDateTime t = EncodeDateTime(2024, 2, 10, 13, 45, 30, 250);
    EXPECT_EQ(YearOf(t), 2024);
    EXPECT_EQ(MonthOf(t), 2);
    EXPECT_EQ(DayOf(t), 10);
    EXPECT_EQ(HourOf(t), 13);
    EXPECT_EQ(MinuteOf(t), 45);
    EXPECT_EQ(SecondOf(t), 30);
    EXPECT_EQ(MilliSecondOf(t), 250);
    EXPECT_EQ(DayOfTheWeek(t), 6);  // Saturday
    EXPECT_EQ(DaysInMonth(t), 29);
    EXPECT_DOUBLE_EQ(StartOfTheMonth(t), EncodeDate(2024, 2, 1));
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", EndOfTheMonth(t)), "29/02/2024 23:59:59.999");
    EXPECT_DOUBLE_EQ(DateOf(t), EncodeDate(2024, 2, 10));
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 2, 1) + 0.5, EncodeDate(2024, 2, 2)), 0);
    EXPECT_EQ(MinutesBetween(IncMinute(t, 90), t), 90);
    EXPECT_DOUBLE_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(IncDay(EncodeDate(2024, 12, 31)), EncodeDate(2025, 1, 1));
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
    EXPECT_TRUE(SameDate(t, EncodeDate(2024, 2, 10)));
}

TEST(MaskUtils, FormatMaskText) {
    TScopedFormatSettings br;
    struct Case {
        const char* Mask;
        const char* Value;
        const char* Expected;
    };
    const Case cases[] = {
        {"99.999.999/9999-99;0;_", "12345678000199", "12.345.678/0001-99"},
        {"99.999.999/9999-99;0;_", "123", "12.3  .   /    -  "},
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01"},
        {"99999-999;0;_", "01310100", "01310-100"},
        {"(99) 9999-9999;0;_", "1133334444", "(11) 3333-4444"},
        {"!99/99/9999;1;_", "05/03/2024", "05/03/2024"},
        {"99/99/9999;1;_", "05032024", "05/03/2024"},
        {"\\C\\E\\P 99999;0;_", "12345", "CEP 12345"},
        {"!999;0;_", "7", "  7"},
        {">LL-9999;0;_", "ab1234", "ab-1234"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Expected) << c.Mask;
    EXPECT_FALSE(MaskGetMaskSave("99.999;0;_"));
    EXPECT_TRUE(MaskGetMaskSave("99.999"));
    EXPECT_EQ(MaskGetMaskBlank("99;0;*"), '*');
    EXPECT_EQ(MaskStripLiterals("99.999.999/9999-99;0;_", "12.345.678/0001-99"), "12345678000199");
}

TEST(SysHelpers, FileNames) {
    EXPECT_EQ(ExtractFilePath("/opt/host/torva.exe"), "/opt/host/");
    EXPECT_EQ(ExtractFileDir("/opt/host/torva.exe"), "/opt/host");
    EXPECT_EQ(ExtractFileName("/opt/host/torva.exe"), "torva.exe");
    EXPECT_EQ(ExtractFileName("C:\\Host\\torva.exe"), "torva.exe");
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("F_Pedido.INI"), ".INI");
    EXPECT_EQ(ChangeFileExt("/tmp/F_Pedido", ".INI"), "/tmp/F_Pedido.INI");
    EXPECT_EQ(ChangeFileExt("/tmp/a.txt", ".ini"), "/tmp/a.ini");
    EXPECT_EQ(ChangeFileExt("/tmp.d/a", ".ini"), "/tmp.d/a.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    EXPECT_TRUE(IsSafeFileName("F_DigitacaoPedido.INI"));
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
}

TEST(SysHelpers, HostFolderAndPrivateTemp) {
    EXPECT_FALSE(HostExeDir().empty());
    EXPECT_EQ(HostExeDir().back(), '/');
    SetHostExeName("/opt/host/bin/host.exe");
    EXPECT_EQ(HostExeDir(), "/opt/host/bin/");
    EXPECT_EQ(ParamStr(0), "/opt/host/bin/host.exe");
    SetHostExeName("");
    EXPECT_NE(HostExeDir(), "/opt/host/bin/");

    // A private folder under a scratch TMPDIR: created owner-only, refused when others can enter.
    char scratch[] = "/tmp/rtl_tmpdir_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const char* saved = std::getenv("TMPDIR");
    String savedValue = saved ? saved : "";
    setenv("TMPDIR", scratch, 1);
    String dir = PrivateTempDir();
    EXPECT_EQ(dir, String(scratch) + "/torva-" + std::to_string(getuid()) + "/");
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700U);
    EXPECT_EQ(PrivateTempDir(), dir);  // the second call reuses it
    chmod(dir.c_str(), 0755);
    EXPECT_THROW(PrivateTempDir(), EInOutError);
    rmdir(dir.c_str());
    String link = ExcludeTrailingPathDelimiter(dir);
    ASSERT_EQ(symlink("/tmp", link.c_str()), 0);  // a planted link is not our folder
    EXPECT_THROW(PrivateTempDir(), EInOutError);
    unlink(link.c_str());
    rmdir(scratch);
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(SysHelpers, SmallSystemRoutines) {
    struct Node : TObject {
        explicit Node(int& freed) : freed_(freed) {}
        ~Node() override { ++freed_; }
        int& freed_;
    };
    int freed = 0;
    Node* node = new Node(freed);
    EXPECT_TRUE(Assigned(node));
    FreeAndNil(node);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(freed, 1);
    FreeAndNil(node);  // freeing nil does nothing
    EXPECT_EQ(freed, 1);
    {
        TScopedClock clock(EncodeDate(2031, 7, 1));
        EXPECT_EQ(CurrentYear(), 2031);
    }
    setenv("TORVA_RTL_TEST_VAR", "valor", 1);
    EXPECT_EQ(GetEnvironmentVariable("TORVA_RTL_TEST_VAR"), "valor");
    EXPECT_EQ(GetEnvironmentVariable("TORVA_RTL_TEST_UNSET_VAR"), "");
    String file = PrivateTempDir() + "filesize_test_" + IntToStr(getpid()) + ".bin";
    WriteFileBytes(file, "12345");
    EXPECT_EQ(FileSize(file), 5);
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(FileSize(file), -1);
    EXPECT_FALSE(SysErrorMessage(ENOENT).empty());
}

// A whole file replaces its target only once written: a link stays a link to the file replaced, the
// file keeps its rights, a device is written as it is and never replaced, and nothing is left beside.
TEST(SysHelpers, AWholeFileReplacesOnlyARegularFileAndLeavesNothingBeside) {
    const String dir = PrivateTempDir() + "inteiro_" + IntToStr(getpid()) + "/";
    ASSERT_TRUE(ForceDirectories(dir));
    WriteFileBytes(dir + "dados.txt", "antes");
    ASSERT_EQ(::chmod((dir + "dados.txt").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("dados.txt", (dir + "atalho.txt").c_str()), 0);
    WriteFileBytes(dir + "atalho.txt", "depois");
    struct stat st {};
    ASSERT_EQ(::lstat((dir + "atalho.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(dir + "dados.txt"), "depois");
    ASSERT_EQ(::stat((dir + "dados.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    {
        TWholeFile dropped(dir + "dados.txt");  // never committed: the temporary goes, the file stays
        WriteFileBytes(dropped.TempPath(), "meio");
    }
    EXPECT_EQ(ReadFileBytes(dir + "dados.txt"), "depois");
    WriteFileBytes("/dev/null", "nada");
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_THROW(WriteFileBytes("/dev/full", "cheio"), EInOutError);
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(DeleteFile(dir + "atalho.txt"));
    EXPECT_TRUE(DeleteFile(dir + "dados.txt"));
    // a link that leads to no file yet stays a link, and the file it names is made with the bytes
    ASSERT_EQ(::symlink("ainda_nao.txt", (dir + "solto.txt").c_str()), 0);
    WriteFileBytes(dir + "solto.txt", "novo");
    ASSERT_EQ(::lstat((dir + "solto.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFileBytes(dir + "ainda_nao.txt"), "novo");
    EXPECT_TRUE(DeleteFile(dir + "solto.txt"));
    EXPECT_TRUE(DeleteFile(dir + "ainda_nao.txt"));
    EXPECT_TRUE(RemoveDir(dir));  // empty: nothing was left beside
}

// A pipe gets the file whole at Commit (nothing of a file that failed), and a reader that leaves
// early is a failed write told as EPIPE, never the end of the process by SIGPIPE.
TEST(SysHelpers, AWholeFileReachesAPipeWholeAndAReaderThatLeavesIsTold) {
    const String dir = PrivateTempDir() + "cano_" + IntToStr(getpid()) + "/";
    ASSERT_TRUE(ForceDirectories(dir));
    const String fifo = dir + "cano";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        TWholeFileWriter dropped(fifo);  // never committed: the pipe is not even opened
        dropped.Write("meio");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        int code = 0;
        try {
            TWholeFileWriter w(fifo);
            w.Write(String(4 << 20, 'x'));
            w.Commit();
            code = 1;
        } catch (const EInOutError& e) {
            code = e.Message == "Cannot write file \"" + fifo + "\": Broken pipe" ? 0 : 2;
        }
        std::_Exit(code);
    }
    const int reader = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    char some[1000];
    EXPECT_GT(::read(reader, some, sizeof some), 0);
    ::close(reader);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(DeleteFile(fifo));
    EXPECT_TRUE(RemoveDir(dir));
}

// The whole-file writer checks every write: a write past the file size limit (as a full disk) is
// told, naming the file, the file is never committed after it, and the earlier file stays as it
// was with nothing left beside it. A temporary a killed writer left is removed by the next writer.
TEST(SysHelpers, AWholeFileWriterThatMeetsAFailedWriteKeepsTheEarlierFile) {
    const String dir = PrivateTempDir() + "escritor_" + IntToStr(getpid()) + "/";
    ASSERT_TRUE(ForceDirectories(dir));
    // a temporary of a process that is no longer running, removed by the first writer of the file
    int status = -1;
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, &status, 0);
    const String remnant = dir + ".dados.txt.~" + IntToStr(gone) + ".abcdef";
    WriteFileBytes(remnant, "meio");
    ASSERT_TRUE(FileExists(remnant));
    WriteFileBytes(dir + "dados.txt", "antes");
    EXPECT_FALSE(FileExists(remnant));
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        try {
            TWholeFileWriter w(dir + "dados.txt");
            for (int i = 0; i < 40; ++i) w.Write(String(10000, 'x'));
            w.Commit();
            code = 1;
        } catch (const EInOutError& e) {
            code = e.Message == "Cannot write file \"" + dir + "dados.txt\": File too large" ? 0 : 2;
        }
        std::_Exit(code);
    }
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFileBytes(dir + "dados.txt"), "antes");
    {
        // the written bytes are in the file as written, in order, past the writer's buffer
        TWholeFileWriter w(dir + "dados.txt");
        String all;
        for (int i = 0; i < 3000; ++i) {
            const String part = IntToStr(i) + String(static_cast<size_t>(i % 97), 'a') + "\n";
            w.Write(part);
            all += part;
        }
        w.Write(String(200000, 'z'));
        all += String(200000, 'z');
        w.Commit();
        EXPECT_EQ(ReadFileBytes(dir + "dados.txt"), all);
        EXPECT_THROW(w.Commit(), EInOutError);
    }
    EXPECT_TRUE(DeleteFile(dir + "dados.txt"));
    EXPECT_TRUE(RemoveDir(dir));  // empty: nothing was left beside
}

// A child program gets the environment without the library's secrets.
TEST(SysHelpers, AChildProgramGetsNoSecretOfTheLibrary) {
    ::setenv("TORVA_PASSWORD", "ana2024", 1);
    ::setenv("TORVA_SERVICOS_TOKEN", "abc", 1);
    ::setenv("TORVA_RTL_TEST_VAR", "valor", 1);
    EXPECT_EQ(RunProgram(
                  {"sh", "-c",
                   "test -z \"${TORVA_PASSWORD+x}${TORVA_SERVICOS_TOKEN+x}\" && test \"$TORVA_RTL_TEST_VAR\" "
                   "= valor && test -n \"$PATH\""}),
              0);
    for (const char* name : {"TORVA_PASSWORD", "TORVA_SERVICOS_TOKEN", "TORVA_CERT_KEY", "TORVA_API_SECRET",
                             "TORVA_SENHA", "TORVA_CHAVE", "TORVA_PWD", "TORVA_PASS", "TORVA_CERT_PASS",
                             "TORVA_CREDENTIAL", "TORVA_CREDENCIAL", "Torva_Password", "torva_db_senha"})
        EXPECT_TRUE(IsSecretVariable(name)) << name;
    for (const char* name : {"TORVA_VENDAS_CONFIG", "TORVA_LIBRARY", "PATH", "PASSWORD_STORE_DIR",
                             "TORVA_KEYBOARD", "TORVA_MONKEY", "TORVA_PASSO", "TORVA_CHAVEADO"})
        EXPECT_FALSE(IsSecretVariable(name)) << name;
    ::unsetenv("TORVA_PASSWORD");
    ::unsetenv("TORVA_SERVICOS_TOKEN");
}

TEST(SysHelpers, BeepTicksAndClipboard) {
    ResetBeepCount();
    Cardinal lastType = 99;
    SetBeepHook([&](Cardinal type) { lastType = type; });
    Beep();
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_EQ(lastType, MB_ICONEXCLAMATION);
    SetBeepHook(nullptr);

    Cardinal t0 = GetTickCount();
    Sleep(5);
    EXPECT_GE(GetTickCount() - t0, 5U);

    Clipboard()->SetAsText("12.345.678/0001-99");
    EXPECT_TRUE(Clipboard()->HasText());
    EXPECT_EQ(Clipboard()->AsText(), "12.345.678/0001-99");
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasText());
}

TEST(Exceptions, ReRaisingKeepsTheSameObject) {
    const Exception* first = nullptr;
    bool cleaned = false;
    try {
        try {
            throw EDatabaseError("ORA-00001: unique constraint (TORVA.PK) violated", 1);
        } catch (const Exception& e) {
            first = &e;
            cleaned = true;  // clean-up, then raise the same object again
            throw;
        }
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(&e, first);
        EXPECT_EQ(e.ErrorCode, 1);
        EXPECT_TRUE(e.InheritsFrom("Exception"));
    }
    EXPECT_TRUE(cleaned);
}

// A clean-up that fails while another failure is leaving the block lets the first one go on and
// writes its own to the error log; on the normal way out its failure goes on.
TEST(ScopeGuard, ACleanUpFailingDuringAnotherFailureIsLoggedNotLost) {
    testing::internal::CaptureStderr();
    try {
        TFinally reabre([] { throw Exception("cannot reopen the links"); });
        throw Exception("the dialog failed");
    } catch (const Exception& e) {
        EXPECT_EQ(String(e.what()), "the dialog failed");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error while another error was being handled: cannot reopen the links\n");
    EXPECT_THROW({ TFinally reabre([] { throw Exception("cannot reopen the links"); }); }, Exception);
}
