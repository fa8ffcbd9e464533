// The routines of the shared database unit that need no database.
#include <gtest/gtest.h>

#include "framework/Rotinas_BD.h"
#include "rtl/SysUtils.h"

namespace {

TEST(RotinasBD, SubstituiTodos) {
    struct {
        String texto, antigo, novo, esperado;
    } casos[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"abab", "ab", "abab", "abababab"},  // a longer text containing the old one: each doubled once
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},         // never rescans what it produced
        {"Abc abc", "abc", "x", "Abc x"},  // case-sensitive
        {"texto", "", "x", "texto"},       // empty old text: unchanged
        {"/*FILTRO*/ and /*FILTRO*/", "/*FILTRO*/", "", " and "},
        {"", "a", "b", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(SubstituiTodos(c.texto, c.antigo, c.novo), c.esperado) << c.texto;
}

TEST(RotinasBD, JuntaLinhas) {
    struct {
        String texto, esperado;
    } casos[] = {
        {"um\r\n  dois  \r\ntres", "um dois tres"},  // padded middle line: single blanks
        {"um\ndois\rtres\r\n", "um dois tres"},      // LF, CR and a final line break
        {"um\r\n\r\ntres", "um  tres"},              // an empty line in the middle leaves two blanks
        {"\tum\t", "um"},                            // control characters are trimmed as blanks
        {"", ""},
        {"select *\r\n  from dual\r\n", "select * from dual"},
    };
    for (const auto& c : casos) EXPECT_EQ(JuntaLinhas(c.texto), c.esperado) << c.texto;
}

TEST(RotinasBD, ArredondaMoeda) {
    struct {
        double valor;
        Int64 esperado;
    } casos[] = {
        {2.4999, 2}, {2.5, 3}, {-2.5, -2}, {-2.7, -2}, {0.0, 0}, {0.5, 1}, {1234567.5, 1234568}, {-0.4999, 0},
    };
    for (const auto& c : casos) EXPECT_EQ(ArredondaMoeda(Currency(c.valor)), c.esperado) << c.valor;
}

TEST(RotinasBD, IIfVariant) {
    EXPECT_EQ(IIfVariant(true, 1, "b").AsInteger(), 1);
    EXPECT_EQ(IIfVariant(0, 1, "b").AsString(), "b");
    EXPECT_EQ(IIfVariant("True", "a", "b").AsString(), "a");
}

}  // namespace

namespace {

TEST(RotinasBD, DiretorioTemporarioIsTheUsersPrivateFolder) {
    const String dir = DiretorioTemporario();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir, IncludeTrailingPathDelimiter(PrivateTempDir()));
    EXPECT_TRUE(DirectoryExists(dir));
}

}  // namespace
