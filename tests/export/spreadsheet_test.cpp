#include "export/Spreadsheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SheetReader.h"
#include "db/DBClient.h"
#include "rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("torva_export_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    String operator/(const char* name) const { return (path / name).string(); }
};

// A dataset of every kind of field the export tells apart.
struct Orders {
    TScopedFormatSettings settings;
    TOwned<TClientDataSet> ds = NewOwned<TClientDataSet>();
    Orders() {
        ds->FieldDefs().Add("ID", ftInteger);
        ds->FieldDefs().Add("CLIENTE", ftString, 40);
        ds->FieldDefs().Add("VALOR", ftFloat);
        ds->FieldDefs().Add("ENTREGA", ftDate);
        ds->FieldDefs().Add("EMISSAO", ftDateTime);
        ds->FieldDefs().Add("ATIVO", ftBoolean);
        ds->CreateDataSet();
        ds->FieldByName("CLIENTE")->SetDisplayLabel("Cliente");
    }
    void Add(int id, const char* cliente, double valor, double entrega, double emissao, bool ativo) {
        ds->Append();
        ds->FieldByName("ID")->SetAsInteger(id);
        if (cliente != nullptr) ds->FieldByName("CLIENTE")->SetAsString(cliente);
        ds->FieldByName("VALOR")->SetAsFloat(valor);
        if (entrega != 0) ds->FieldByName("ENTREGA")->SetAsDateTime(entrega);
        ds->FieldByName("EMISSAO")->SetAsDateTime(emissao);
        ds->FieldByName("ATIVO")->SetAsBoolean(ativo);
        ds->Post();
    }
};

SheetCell Text(const char* t) {
    return {SheetCell::TextCell, t, 0, ""};
}
SheetCell Number(double v) {
    return {SheetCell::NumberCell, "", v, ""};
}
SheetCell Date(double v) {
    return {SheetCell::DateTimeCell, "", v, "dd/mm/yyyy"};
}
SheetCell Moment(double v) {
    return {SheetCell::DateTimeCell, "", v, "dd/mm/yyyy hh:mm:ss"};
}

Sheet ReadBack(const String& path, TSpreadsheetFormat format) {
    return format == TSpreadsheetFormat::Xlsx ? ReadXlsx(path) : ReadXls(path);
}

class SpreadsheetTest : public ::testing::TestWithParam<TSpreadsheetFormat> {};

TEST_P(SpreadsheetTest, ADataSetReadsBackCellByCellWithItsTypes) {
    TempDir dir;
    Orders o;
    o.Add(7, "Frigorífico São João & Cia <MT>", 1234.56, 45366, 45366.4375, true);
    o.Add(-8, nullptr, -0.5, 0, 45367.999988426, false);  // a null text and a null date stay empty
    const String path = dir / (GetParam() == TSpreadsheetFormat::Xlsx ? "pedidos.xlsx" : "pedidos.xls");
    ExportDataSet(*o.ds, path, GetParam());
    const Sheet sheet = ReadBack(path, GetParam());
    EXPECT_EQ(sheet.Name, "Relatório");
    const std::map<std::pair<int, int>, SheetCell> expected = {
        {{0, 0}, Text("ID")},
        {{0, 1}, Text("Cliente")},
        {{0, 2}, Text("VALOR")},
        {{0, 3}, Text("ENTREGA")},
        {{0, 4}, Text("EMISSAO")},
        {{0, 5}, Text("ATIVO")},
        {{1, 0}, Number(7)},
        {{1, 1}, Text("Frigorífico São João & Cia <MT>")},
        {{1, 2}, Number(1234.56)},
        {{1, 3}, Date(45366)},
        {{1, 4}, Moment(45366.4375)},
        {{1, 5}, Text("True")},
        {{2, 0}, Number(-8)},
        {{2, 2}, Number(-0.5)},
        {{2, 4}, Moment(45367.999988426)},
        {{2, 5}, Text("False")},
    };
    for (const auto& [at, cell] : expected) {
        ASSERT_TRUE(sheet.Cells.count(at)) << at.first << "," << at.second;
        const SheetCell& got = sheet.Cells.at(at);
        EXPECT_EQ(got.Kind, cell.Kind) << at.first << "," << at.second;
        EXPECT_EQ(got.Text, cell.Text);
        EXPECT_DOUBLE_EQ(got.Value, cell.Value);
        EXPECT_EQ(got.Format, cell.Format);
    }
    EXPECT_EQ(sheet.Cells.size(), expected.size());
}

TEST_P(SpreadsheetTest, AFailedExportRaisesAndGivesTheControlsBack) {
    Orders o;
    o.Add(1, "A", 1, 0, 45366, true);
    EXPECT_THROW(ExportDataSet(*o.ds, "/nonexistent/dir/x.out", GetParam()), Exception);
    EXPECT_FALSE(o.ds->ControlsDisabled());
}

TEST_P(SpreadsheetTest, AnEmptyDataSetGivesTheHeaderRowOnly) {
    TempDir dir;
    Orders o;
    const String path = dir / "vazio.bin";
    ExportDataSet(*o.ds, path, GetParam());
    const Sheet sheet = ReadBack(path, GetParam());
    EXPECT_EQ(sheet.Cells.size(), 6u);
    EXPECT_EQ(sheet.Cells.at({0, 5}).Text, "ATIVO");
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetTest,
                         ::testing::Values(TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls),
                         [](const auto& info) {
                             return info.param == TSpreadsheetFormat::Xlsx ? "Xlsx" : "Xls";
                         });

TEST(Spreadsheet, TheFormatFollowsTheExtensionInAnyCase) {
    const std::pair<const char*, TSpreadsheetFormat> good[] = {{"a.xlsx", TSpreadsheetFormat::Xlsx},
                                                               {"/x/A.XLSX", TSpreadsheetFormat::Xlsx},
                                                               {"a.XlSx", TSpreadsheetFormat::Xlsx},
                                                               {"a.xls", TSpreadsheetFormat::Xls},
                                                               {"b.XLS", TSpreadsheetFormat::Xls}};
    for (const auto& [name, format] : good) EXPECT_EQ(SpreadsheetFormatOf(name), format) << name;
    for (const char* name : {"a", "a.Null", "a.csv", "a.xlsx.txt", "a.xl"}) {
        try {
            SpreadsheetFormatOf(name);
            ADD_FAILURE() << name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Extensão de arquivo não suportada!");
        }
    }
}

// A full XLS sheet: the string table runs over many CONTINUE records (texts split across them,
// one longer than 255 characters), the compound file needs more allocation sectors than its
// header lists; one row more is refused.
TEST(Spreadsheet, AFullXlsSheetReadsBack) {
    TempDir dir;
    const String path = dir / "cheia.xls";
    {
        TSpreadsheetWriter w(path, TSpreadsheetFormat::Xls, "Plan");
        const String longText(300, 'x');
        for (int r = 0; r < 65536; ++r) {
            w.WriteText(r, 0, r == 40000 ? longText : "linha " + std::to_string(r) + " ç");
            for (int c = 1; c < 8; ++c) w.WriteNumber(r, c, r * 10.0 + c);
            if (r == 3) w.WriteNumber(3, 255, 1);
        }
        EXPECT_THROW(w.WriteNumber(65535, 256, 1), Exception);
        EXPECT_THROW(w.WriteNumber(65536, 0, 1), Exception);
        w.Save();
    }
    EXPECT_GT(fs::file_size(path), 109u * 128 * 512);
    const Sheet sheet = ReadXls(path);
    EXPECT_EQ(sheet.Name, "Plan");
    EXPECT_EQ(sheet.Cells.size(), 65536u * 8 + 1);
    EXPECT_EQ(sheet.Cells.at({0, 0}).Text, "linha 0 ç");
    EXPECT_EQ(sheet.Cells.at({40000, 0}).Text, String(300, 'x'));
    EXPECT_EQ(sheet.Cells.at({65535, 0}).Text, "linha 65535 ç");
    EXPECT_DOUBLE_EQ(sheet.Cells.at({65535, 7}).Value, 655357);
    EXPECT_DOUBLE_EQ(sheet.Cells.at({3, 255}).Value, 1);
}

// Both formats refuse what spreadsheet programs cannot hold instead of writing a broken file.
TEST(Spreadsheet, LimitsOfSheetNamesAndTexts) {
    TempDir dir;
    for (auto format : {TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls}) {
        for (const char* name : {"", "Vendas/2024", "a[1]", "Relatório de vendas do mês de março"})
            EXPECT_THROW(TSpreadsheetWriter(dir / "x", format, name), Exception) << name;
        TSpreadsheetWriter w(dir / "x", format, "Plan");
        EXPECT_NO_THROW(w.WriteText(0, 0, String(32767, 'a')));
        EXPECT_THROW(w.WriteText(1, 0, String(32768, 'a')), Exception);
    }
}

TEST(Spreadsheet, AnUnsavedWriterLeavesNoFile) {
    TempDir dir;
    for (auto format : {TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Xls}) {
        const String path = dir / "nada.out";
        {
            TSpreadsheetWriter w(path, format, "Plan");
            w.WriteText(0, 0, "x");
        }
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
