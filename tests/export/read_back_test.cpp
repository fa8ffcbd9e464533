// Spreadsheets read back by the reader a spreadsheet user's tools use (python3's xlrd, openpyxl), and
// exports that fail midway (a file-size limit in a child process): the earlier file stays as it was,
// the failure is told, nothing hidden is left beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/Spreadsheet.h"
#include "export/SpreadsheetImpl.h"
#include "rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("torva_readback_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    String operator/(const String& name) const { return (path / name).string(); }
    // The names in the folder, hidden ones too.
    std::vector<String> Names() const {
        std::vector<String> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const char* Extension(TSpreadsheetFormat f) {
    return f == TSpreadsheetFormat::Xlsx ? ".xlsx" : ".xls";
}

// Every cell of the first sheet as python's reader gives it, one line each: "row col repr(value)";
// dates as their ISO text. xlrd reads both formats (and decodes the texts of XLSX as the format
// asks); openpyxl reads XLSX dates on its own.
String ReadWithPython(const String& path, bool openpyxl = false) {
    const char* xlrdScript = R"PY(
import sys, xlrd, xlrd.xldate
book = xlrd.open_workbook(sys.argv[1])
s = book.sheet_by_index(0)
for r in range(s.nrows):
    for c in range(s.ncols):
        cell = s.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            continue
        v = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            v = xlrd.xldate.xldate_as_datetime(v, book.datemode).isoformat()
        print(r, c, repr(v))
)PY";
    const char* openpyxlScript = R"PY(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in s.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        v = cell.value
        if hasattr(v, "isoformat"):
            v = v.isoformat()
        print(cell.row - 1, cell.column - 1, repr(v))
)PY";
    const String script =
        (fs::temp_directory_path() / ("torva_readback_" + std::to_string(::getpid()) + ".py")).string();
    std::ofstream(script) << (openpyxl ? openpyxlScript : xlrdScript);
    const String command = "/usr/bin/python3 " + script + " '" + path + "' 2>&1";
    String out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(p), 0) << out;
    }
    fs::remove(script);
    return out;
}

class ReadBackTest : public ::testing::TestWithParam<TSpreadsheetFormat> {};

// The dates of January and February 1900 read back as written: the sheet's 1900 date system counts
// a 29 February 1900 that never was.
TEST_P(ReadBackTest, EveryDateReadsBackAsStored) {
    TempDir dir;
    const String path = dir / (String("datas") + Extension(GetParam()));
    {
        TSpreadsheetWriter w(path, GetParam(), "Plan");
        const char* dates[] = {"01/01/1900", "02/01/1900", "28/02/1900", "01/03/1900",
                               "02/03/1900", "31/12/1999", "29/02/2024"};
        int row = 0;
        for (const char* d : dates) w.WriteDateTime(row++, 0, StrToDate(d), false);
        w.WriteDateTime(row++, 0, StrToDateTime("28/02/1900 13:30:00"), true);
        w.Save();
    }
    const String expected =
        "0 0 '1900-01-01T00:00:00'\n1 0 '1900-01-02T00:00:00'\n2 0 '1900-02-28T00:00:00'\n"
        "3 0 '1900-03-01T00:00:00'\n4 0 '1900-03-02T00:00:00'\n5 0 '1999-12-31T00:00:00'\n"
        "6 0 '2024-02-29T00:00:00'\n7 0 '1900-02-28T13:30:00'\n";
    if (GetParam() == TSpreadsheetFormat::Xlsx) {
        EXPECT_EQ(ReadWithPython(path, true), expected);
    }
    EXPECT_EQ(ReadWithPython(path), expected);
}

// A date before 1900, which a sheet cannot hold as a date, is its text.
TEST_P(ReadBackTest, ADateBefore1900IsItsText) {
    TempDir dir;
    const String path = dir / (String("antiga") + Extension(GetParam()));
    {
        TSpreadsheetWriter w(path, GetParam(), "Plan");
        w.WriteDateTime(0, 0, StrToDate("31/12/1899"), false);
        w.WriteDateTime(1, 0, StrToDate("15/06/1850"), false);
        w.Save();
    }
    EXPECT_EQ(ReadWithPython(path), "0 0 '31/12/1899'\n1 0 '15/06/1850'\n");
}

// Texts that look like the format's own escapes read back whole.
TEST_P(ReadBackTest, TextsReadBackWhole) {
    TempDir dir;
    const String path = dir / (String("textos") + Extension(GetParam()));
    const char* texts[] = {"COD_x0041_FIM", "_x005F_",   "_x000D_x", "a_x12_b",
                           "_X0041_",       "__x0041__", "_x00411_", "Frigorífico São João & <Cia>"};
    {
        TSpreadsheetWriter w(path, GetParam(), "Plan");
        int row = 0;
        for (const char* t : texts) w.WriteText(row++, 0, t);
        w.Save();
    }
    String expected;
    int row = 0;
    for (const char* t : texts) expected += std::to_string(row++) + " 0 '" + t + "'\n";
    EXPECT_EQ(ReadWithPython(path), expected);
}

// The export of `rows` rows (a number, a date, a text each) to `path`.
void Export(const String& path, TSpreadsheetFormat format, int rows) {
    TSpreadsheetWriter w(path, format, "Plan");
    w.WriteText(0, 0, "Pedido");
    for (int r = 1; r <= rows; ++r) {
        w.WriteNumber(r, 0, r);
        w.WriteDateTime(r, 1, 45366 + r % 300, false);
        w.WriteText(r, 2, "Cliente número " + std::to_string(r * 7919 % 100003) + " de São Paulo");
    }
    w.Save();
}

// Runs the export in a child process whose files may grow to `limit` bytes at most; with
// `ignoreSignal` a write past it fails (EFBIG), else the child is killed there. The child's exit:
// 0 when the export raised an Exception naming the file, 3 when it reported success.
int ExportUnderLimit(const String& path, TSpreadsheetFormat format, int rows, rlim_t limit,
                     bool ignoreSignal) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (ignoreSignal) ::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
        try {
            Export(path, format, rows);
        } catch (const Exception& e) {
            ::_exit(e.Message.find(path) != String::npos ? 0 : 4);
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_P(ReadBackTest, AnExportThatFailsMidwayLeavesTheEarlierFileAndSaysSo) {
    TempDir dir;
    const String path = dir / (String("pedidos") + Extension(GetParam()));
    Export(path, GetParam(), 3);
    const String earlier = ReadFileBytes(path);
    // a sheet of 60 000 rows passes 512 KB in every file the export writes, its temporary sheet first
    const int status = ExportUnderLimit(path, GetParam(), 60000, 512 * 1024, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: reported as written; 4: the error did not name the file";
    EXPECT_EQ(ReadFileBytes(path), earlier);
    EXPECT_EQ(dir.Names(), std::vector<String>{ExtractFileName(path)});
    EXPECT_EQ(ReadWithPython(path),
              "0 0 'Pedido'\n1 0 1.0\n1 1 '2024-03-16T00:00:00'\n"
              "1 2 'Cliente número 7919 de São Paulo'\n2 0 2.0\n2 1 '2024-03-17T00:00:00'\n"
              "2 2 'Cliente número 15838 de São Paulo'\n3 0 3.0\n"
              "3 1 '2024-03-18T00:00:00'\n3 2 'Cliente número 23757 de São Paulo'\n");
}

// A run killed while it writes leaves its temporary beside the file; the next export of that file
// removes it, and the file is the new one.
TEST_P(ReadBackTest, TheNextRunRemovesWhatAKilledOneLeft) {
    TempDir dir;
    const String path = dir / (String("pedidos") + Extension(GetParam()));
    Export(path, GetParam(), 3);
    const String earlier = ReadFileBytes(path);
    const int status = ExportUnderLimit(path, GetParam(), 60000, 512 * 1024, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(ReadFileBytes(path), earlier);
    // a temporary the killed run left
    const std::vector<String> left = dir.Names();
    if (GetParam() == TSpreadsheetFormat::Xls) {
        // XLS puts the file together only at the end: the limit meets its scratch files first, which
        // are gone with the process
        EXPECT_EQ(left.size(), 1u);
    } else {
        ASSERT_EQ(left.size(), 2u);
        EXPECT_EQ(left[0].rfind("." + ExtractFileName(path) + ".~", 0), 0u) << left[0];
    }
    Export(path, GetParam(), 2);
    EXPECT_EQ(dir.Names(), std::vector<String>{ExtractFileName(path)});
    EXPECT_NE(ReadFileBytes(path), earlier);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadBackTest,
                         ::testing::Values(TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls),
                         [](const auto& info) {
                             return info.param == TSpreadsheetFormat::Xlsx ? "Xlsx" : "Xls";
                         });

}  // namespace

namespace {

// The check an XLSX archive passes before it takes the file's name: a whole one passes; one cut short,
// one whose sheet was packed cut (its members' sizes and CRCs as they were packed: what libxlsxwriter
// makes of a temporary sheet it could not write whole) and one with a damaged member do not.
TEST(XlsxArchive, OnlyAWholeArchiveIsTakenAsWritten) {
    TempDir dir;
    const String whole = dir / "inteira.xlsx";
    Export(whole, TSpreadsheetFormat::Xlsx, 2000);
    String why;
    EXPECT_TRUE(XlsxArchiveWhole(whole, why)) << why;
    const String bytes = ReadFileBytes(whole);
    const String cut = dir / "cortada.xlsx";
    WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(XlsxArchiveWhole(cut, why));
    const String flipped = dir / "danificada.xlsx";
    String damaged = bytes;
    damaged[damaged.size() / 3] = static_cast<char>(damaged[damaged.size() / 3] ^ 0x55);
    WriteFileBytes(flipped, damaged);
    EXPECT_FALSE(XlsxArchiveWhole(flipped, why));
    // the sheet's XML cut after 4 000 bytes, packed anew as if it were whole
    const String repacked = dir / "folha_cortada.xlsx";
    const String script = R"PY(
import sys, zipfile
src = zipfile.ZipFile(sys.argv[1])
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as out:
    for info in src.infolist():
        data = src.read(info.filename)
        if info.filename == "xl/worksheets/sheet1.xml":
            data = data[:4000]
        out.writestr(info.filename, data)
)PY";
    const String py = dir / "corta.py";
    WriteFileBytes(py, script);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + py + " '" + whole + "' '" + repacked + "'").c_str()), 0);
    EXPECT_FALSE(XlsxArchiveWhole(repacked, why));
    EXPECT_NE(why.find("sheet1.xml"), String::npos) << why;
}

}  // namespace
