/*
 * Checks how settings are kept, found and typed by TMemIniFile and TIniFile, in memory and through
 * real files. TMemIniFile gets its content from a file, a text or a string list, and the tests
 * call UpdateFile before reading its file back. TIniFile writes are read back through a second
 * object with no such call. Tests that need a file take its path from TempFile and delete it at
 * the end.
 */
#include "rtl/IniFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Deletes a file left under this name, as process ids get reused, so the caller starts without
// one.
String TempFile(const String& name) {
    String path = PrivateTempDir() + IntToStr(getpid()) + "_" + name;  // unique per test process
    DeleteFile(path);
    return path;
}
}  // namespace

TEST(IniFiles, MemIniRoundTripThroughAFile) {
    TScopedFormatSettings br;
    String path = TempFile("inifiles_roundtrip.ini");
    {
        // The inner block ends this object, so the checks below see only what a new one loads from
        // the file.
        TMemIniFile ini(path);
        ini.WriteString("CB_Mostra", "Checked", "True");
        ini.WriteBool("cbOutro", "Checked", false);
        ini.WriteInteger("Grade", "Largura", 120);
        ini.WriteFloat("Grade", "Fator", 1.25);
        ini.WriteDate("Grade", "Data", EncodeDate(2024, 3, 5));
        ini.WriteString("Nomes", "Cidade", "São João");
        ini.WriteString("Nomes", "Colada", "Sa\xcc\x83o Joa\xcc\x83o");  // pasted with combining accents
        ini.WriteString("cb_mostra", "CHECKED", "False");                // same section and key, other case
        ini.UpdateFile();
    }
    // 28 is 13 characters for the section line plus 15 for the key line, line ends included. The
    // first spelling of both names stays while the later value wins.
    EXPECT_EQ(TextFromFileBytes(ReadFileBytes(path)).substr(0, 28), "[CB_Mostra]\r\nChecked=False\r\n");
    TMemIniFile ini(path);
    EXPECT_FALSE(ini.ReadBool("CB_MOSTRA", "checked", true));
    EXPECT_FALSE(ini.ReadBool("cbOutro", "Checked", true));
    EXPECT_EQ(ini.ReadInteger("grade", "largura", 0), 120);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Grade", "Fator", 0), 1.25);
    EXPECT_DOUBLE_EQ(ini.ReadDate("Grade", "Data", 0), EncodeDate(2024, 3, 5));
    EXPECT_EQ(ini.ReadString("Nomes", "Cidade", ""), "São João");
    EXPECT_EQ(ini.ReadString("Nomes", "Colada", ""), "São João");  // a setting's text enters composed
    EXPECT_EQ(TIniFile(path).ReadString("Nomes", "Colada", ""), "São João");
    EXPECT_EQ(ini.ReadString("Nomes", "Estado", "SP"), "SP");
    EXPECT_TRUE(ini.SectionExists("grade"));
    EXPECT_TRUE(ini.ValueExists("Grade", "FATOR"));
    EXPECT_FALSE(ini.ValueExists("Grade", "Altura"));

    TStringList list;
    ini.ReadSections(&list);
    EXPECT_EQ(list.ToVector(), (std::vector<String>{"CB_Mostra", "cbOutro", "Grade", "Nomes"}));
    ini.ReadSection("Grade", &list);
    // The list held section names before; ReadSection replaces them instead of adding to them.
    EXPECT_EQ(list.ToVector(), (std::vector<String>{"Largura", "Fator", "Data"}));
    ini.ReadSectionValues("Grade", &list);
    // The stored text has a decimal comma, and ReadFloat above turned it back into 1.25.
    EXPECT_EQ(list.Values("Fator"), "1,25");
    ini.DeleteKey("Grade", "Fator");
    ini.EraseSection("Nomes");
    EXPECT_FALSE(ini.ValueExists("Grade", "Fator"));
    EXPECT_FALSE(ini.SectionExists("Nomes"));
    // A line break inside a value would split the entry in a format that holds one entry per line.
    EXPECT_THROW(ini.WriteString("S", "K", "two\r\nlines"), EIniFileException);
    DeleteFile(path);
}

TEST(IniFiles, ReadBoolAcceptsTheOriginalForms) {
    TMemIniFile ini;
    ini.SetText("[A]\r\nt=True\r\nf=FALSE\r\none=1\r\nzero=0\r\nminus=-1\r\nempty=\r\nbad=sim\r\n");
    struct Case {
        const char* Key;
        bool Def;
        bool Expected;
    };
    // Def is the opposite of Expected wherever the stored text must decide, so a default returned
    // by mistake fails. An empty value and a missing key give the default.
    const Case cases[] = {{"t", false, true},    {"f", true, false},     {"one", false, true},
                          {"zero", true, false}, {"minus", false, true}, {"empty", true, true},
                          {"none", true, true},  {"none", false, false}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadBool("a", c.Key, c.Def), c.Expected) << c.Key;
    // Text that is neither a number nor True or False throws instead of giving the default.
    EXPECT_THROW(ini.ReadBool("A", "bad", true), EConvertError);
}

TEST(IniFiles, FromStringsAndWindows1252Files) {
    TStringList source;
    source.SetText(
        "; comment\r\nlost=before any section\r\n[ Sec ]\r\n  key = value with spaces  \r\n[Sec2]\r\nx=1");
    TMemIniFile ini;
    ini.SetStrings(&source);
    EXPECT_EQ(ini.ReadString(" Sec ", "key", ""), "value with spaces");
    EXPECT_EQ(ini.ReadInteger("Sec2", "x", 0), 1);
    TStringList back;
    ini.GetStrings(&back);
    // Spaces inside the brackets belong to the section name, while those around key and value go.
    // The comment and the entry before the first section are dropped.
    EXPECT_EQ(back.Text(), "[ Sec ]\r\nkey=value with spaces\r\n\r\n[Sec2]\r\nx=1\r\n\r\n");

    // A preference blob saved in the single-byte code page and read back through TIniFile.
    String path = TempFile("FORM_PREF.INI");
    WriteFileBytes(path, Utf8ToWin1252("[cbAção]\r\nChecked=True\r\n"));
    TIniFile file(path);
    EXPECT_TRUE(file.ReadBool("CBAÇÃO", "Checked", false));
    file.WriteBool("cbAção", "Checked", false);
    file.WriteString("Outro", "Nome", "João");
    TIniFile again(path);
    EXPECT_FALSE(again.ReadBool("cbAção", "Checked", true));
    EXPECT_EQ(again.ReadString("outro", "nome", ""), "João");
    again.WriteString("Outro", "Citado", "\"entre aspas\"");
    EXPECT_EQ(again.ReadString("Outro", "Citado", ""), "entre aspas");
    // The quotes are still in the file: TIniFile strips the pair on reading, TMemIniFile returns
    // it.
    EXPECT_EQ(TMemIniFile(path).ReadString("Outro", "Citado", ""), "\"entre aspas\"");
    DeleteFile(path);

    TMemIniFile noFile;
    EXPECT_THROW(noFile.UpdateFile(), EIniFileException);
}
