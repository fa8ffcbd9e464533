#include "framework/Rotinas.h"

#include <gtest/gtest.h>

namespace {

struct CasoTexto {
    const char* nome;
    String (*rotina)(const String&);
    String entrada;
    String esperado;
};

TEST(Rotinas, TextHelpersKeepOnlyWhatTheySay) {
    const CasoTexto casos[] = {
        {"digits of a tax number", SomenteNumeros, "12.345.678/0001-90", "12345678000190"},
        {"digits among accents", SomenteNumeros, "ção1ã2", "12"},
        {"digits of nothing", SomenteNumeros, "abc", ""},
        {"right trim", TiraBrancosDireita, "  ab c  ", "  ab c"},
        {"right trim keeps a tab", TiraBrancosDireita, "ab\t ", "ab\t"},
        {"left trim of three blanks", TiraBrancosEsquerda, "   palavra", "palavra"},
        {"left trim keeps a tab", TiraBrancosEsquerda, " \tab", "\tab"},
        {"both sides", TiraBrancos, "  a b  ", "a b"},
        {"only blanks", TiraBrancos, "    ", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(c.rotina(c.entrada), c.esperado) << c.nome;
}

TEST(Rotinas, AlinhaDireitaCountsTheUntrimmedLength) {
    struct {
        String texto;
        Integer largura;
        String esperado;
    } casos[] = {
        {"12345", 8, "   12345"},
        {" 7", 4, "  7"},               // the own blank is counted, then trimmed: three characters
        {"123456789", 4, "123456789"},  // longer: neither padded nor cut
        {" 12 ", 4, "12"},
        {"São Paulo", 12, "   São Paulo"},                  // characters, not bytes
        {"Sa\xcc\x83o Paulo", 12, "   Sa\xcc\x83o Paulo"},  // printed letters: the accent is no column
    };
    for (const auto& c : casos) EXPECT_EQ(AlinhaDireita(c.texto, c.largura), c.esperado) << c.texto;
}

TEST(Rotinas, Replicate) {
    EXPECT_EQ(ReplicaCaractere(U'*', 5), "*****");
    EXPECT_EQ(ReplicaCaractere(U'-', 0), "");
    EXPECT_EQ(ReplicaCaractere(U'-', -3), "");
    EXPECT_EQ(ReplicaCaractere(U'ç', 2), "çç");
    EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
    EXPECT_EQ(ReplicaTexto("ab", -1), "");
}

TEST(Rotinas, MonthNames) {
    EXPECT_EQ(NomeMes(1), "Janeiro");
    EXPECT_EQ(NomeMes(3), "Março");
    EXPECT_EQ(NomeMes(12), "Dezembro");
    EXPECT_EQ(NomeMes(0), "");
    EXPECT_EQ(NomeMes(13), "");
}

TEST(Rotinas, JustificaTexto) {
    struct {
        String texto;
        Integer largura;
        String esperado;
    } casos[] = {
        {"a b c", 9, "a  b    c"},  // one blank per blank found, the rest before the last word
        {"abcdef", 4, "abcd"},      // cut to the width
        {"abc", 6, "abc"},          // no blank: unchanged
        {"abc de", 6, "abc de"},    // already the width
        {"ab ", 6, "ab    "},       // ends with a blank: the rest goes at the end
        {"um dois tres", 16, "um  dois    tres"},
        {"ação é", 9, "ação    é"},  // characters, not bytes
        {"ação ébano", 3, "açã"},
        // printed letters: a letter typed with its combining accent is one, never cut from it
        {"ac\xcc\xa7"
         "a\xcc\x83o e\xcc\x81",
         9, "ação    é"},
        {"ac\xcc\xa7"
         "a\xcc\x83o ébano",
         3, "açã"},
        {"q\xcc\x81q\xcc\x81", 3,
         "q\xcc\x81q\xcc\x81"},  // an accent no letter composes with prints on its letter
    };
    for (const auto& c : casos) {
        EXPECT_EQ(JustificaTexto(c.texto, c.largura), c.esperado) << c.texto << " / " << c.largura;
    }
}

TEST(Rotinas, ArredondaOnExtendedPrecisionTiesToEven) {
    struct {
        Byte casas;
        Extended valor;
        double esperado;
    } casos[] = {
        {0, 2.5, 2.0},           {0, 3.5, 4.0},     {0, -2.5, -2.0},          {2, 2.675, 2.67},
        {2, 1.005, 1.0},         {2, 1.235, 1.24},  {4, 12.34565, 12.3456},   {2, 0.125, 0.12},
        {4, 1.23456789, 1.2346}, {2, -1.005, -1.0}, {3, 1234.5678, 1234.568},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Arredonda(c.casas, c.valor), c.esperado)
            << static_cast<double>(c.valor) << " to " << int(c.casas);
}

TEST(Rotinas, DecodificaDataHora) {
    // 2024-03-31 15:04:05.678: 45382 days after 1899-12-30
    const double dia = 45382.0;
    const double hora = (15 * 3600 + 4 * 60 + 5) / 86400.0 + 678 / 86400000.0;
    TDataHora d = DecodificaDataHora(dia + hora);
    EXPECT_EQ(d.Ano, 2024);
    EXPECT_EQ(d.Mes, 3);
    EXPECT_EQ(d.Dia, 31);
    EXPECT_EQ(d.Hora, 15);
    EXPECT_EQ(d.Minuto, 4);
    EXPECT_EQ(d.Segundo, 5);
    EXPECT_EQ(d.Milissegundo, 678);

    d = DecodificaDataHora(0.0);
    EXPECT_EQ(d.Ano, 1899);
    EXPECT_EQ(d.Mes, 12);
    EXPECT_EQ(d.Dia, 30);

    // a hair below midnight rounds to the next day's midnight, never to 24:00
    d = DecodificaDataHora(dia + 1.0 - 1e-10);
    EXPECT_EQ(d.Dia, 1);
    EXPECT_EQ(d.Mes, 4);
    EXPECT_EQ(d.Hora, 0);
    EXPECT_EQ(d.Milissegundo, 0);
}

TEST(Rotinas, PrimeiroDiaMes) {
    EXPECT_DOUBLE_EQ(PrimeiroDiaMes(45382.0 + 15.0 / 24.0), 45352.0);  // 31/03/2024 15:00 -> 01/03/2024
    EXPECT_DOUBLE_EQ(PrimeiroDiaMes(45352.0), 45352.0);
    EXPECT_DOUBLE_EQ(PrimeiroDiaMes(45351.5), 45323.0);  // 29/02/2024 noon -> 01/02/2024
}

}  // namespace
