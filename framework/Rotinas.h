// Rotinas: text and date helpers with no database access. The printed layouts build their
// fixed-width lines with them, the registry client keeps only the digits of tax numbers, price
// release rounds prices and the order list takes the first day of a month.
//
// Lengths and positions count characters (UTF-8 code points), not bytes. "Blank" means the space
// character alone: tabs and other control characters are not blanks for these routines.
#pragma once

#include "rtl/System.h"

// The characters "0" to "9" of the text, in order.
String SomenteNumeros(const String& Texto);

// The text without its trailing blanks.
String TiraBrancosDireita(const String& Texto);
// The text without its leading blanks.
String TiraBrancosEsquerda(const String& Texto);
// Trailing blanks removed, then leading blanks.
String TiraBrancos(const String& Texto);

// (Tamanho - length of Texto as given) blanks, none when that is 0 or less, followed by Texto with
// its leading and trailing blanks removed. A text longer than the width is not cut; a text that
// carries blanks of its own comes out shorter than the width by that many blanks.
String AlinhaDireita(const String& Texto, Integer Tamanho);

// The character repeated Quantidade times; empty for a count of 0 or less.
String ReplicaCaractere(char32_t Caractere, Integer Quantidade);
// The text repeated Quantidade times; empty for a count of 0 or less.
String ReplicaTexto(const String& Texto, Integer Quantidade);

// The Portuguese name of the month, "Janeiro" to "Dezembro"; empty outside 1 to 12.
String NomeMes(Integer Mes);

// A date-time split into its parts.
struct TDataHora {
    Word Ano = 0;
    Word Mes = 0;
    Word Dia = 0;
    Word Hora = 0;
    Word Minuto = 0;
    Word Segundo = 0;
    Word Milissegundo = 0;
};
// The calendar date and time of day of the value, the time rounded to the millisecond.
TDataHora DecodificaDataHora(TDateTime DataHora);

// The text fitted to Tamanho characters: cut to the width when it is that long or longer; returned
// unchanged when it is shorter and holds no blank; otherwise widened to exactly the width by
// inserting blanks after the blanks it has, from left to right, the rest in front of the last word.
String JustificaTexto(const String& Texto, Integer Tamanho);

// The value rounded to Decimais decimals on extended precision: Valor * 10^Decimais rounded to the
// nearest whole number with ties to even, divided by 10^Decimais. Values that are not exactly
// representable round as their stored value does (2.675 to two decimals gives 2.67).
double Arredonda(Byte Decimais, Extended Valor);

// The first day of the date's month, at midnight.
TDateTime PrimeiroDiaMes(TDateTime Data);
