#include "framework/Rotinas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rtl/Calendar.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

// The text split into its printed letters (a letter with the accents that compose with it).
std::vector<String> Caracteres(const String& Texto) {
    std::vector<String> r;
    r.reserve(Texto.size());
    for (size_t i = 0; i < Texto.size();) {
        const size_t fim = unicode::ComposedEnd(Texto, i);
        r.emplace_back(Texto, i, fim - i);
        i = fim;
    }
    return r;
}

constexpr Int64 MsPorDia = 86400000;

}  // namespace

String SomenteNumeros(const String& Texto) {
    String r;
    for (char c : Texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

String TiraBrancosDireita(const String& Texto) {
    size_t fim = Texto.find_last_not_of(' ');
    return fim == String::npos ? String() : Texto.substr(0, fim + 1);
}

String TiraBrancosEsquerda(const String& Texto) {
    size_t inicio = Texto.find_first_not_of(' ');
    return inicio == String::npos ? String() : Texto.substr(inicio);
}

String TiraBrancos(const String& Texto) {
    return TiraBrancosEsquerda(TiraBrancosDireita(Texto));
}

String AlinhaDireita(const String& Texto, Integer Tamanho) {
    const Integer brancos = Tamanho - static_cast<Integer>(unicode::Width(Texto));
    return ReplicaCaractere(U' ', brancos) + TiraBrancos(Texto);
}

String ReplicaCaractere(char32_t Caractere, Integer Quantidade) {
    return ReplicaTexto(CharToUtf8(Caractere), Quantidade);
}

String ReplicaTexto(const String& Texto, Integer Quantidade) {
    String r;
    if (Quantidade <= 0) return r;
    r.reserve(Texto.size() * static_cast<size_t>(Quantidade));
    for (Integer i = 0; i < Quantidade; ++i) r += Texto;
    return r;
}

String NomeMes(Integer Mes) {
    static const std::array<const char*, 12> nomes = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                                      "Maio",     "Junho",     "Julho",    "Agosto",
                                                      "Setembro", "Outubro",   "Novembro", "Dezembro"};
    if (Mes < 1 || Mes > 12) return String();
    return nomes[static_cast<size_t>(Mes - 1)];
}

TDataHora DecodificaDataHora(TDateTime DataHora) {
    // Whole milliseconds since the base date, so that a time a hair below midnight rolls over to
    // the next day instead of giving 24:00:00.000.
    const Int64 total = std::llround(DataHora.Value * static_cast<double>(MsPorDia));
    const Int64 dias = total / MsPorDia;
    const Int64 ms = std::llabs(total) % MsPorDia;
    Int64 ano = 0;
    int mes = 0, dia = 0;
    calendar::CivilDate(dias, ano, mes, dia);
    TDataHora r;
    r.Ano = static_cast<Word>(ano);
    r.Mes = static_cast<Word>(mes);
    r.Dia = static_cast<Word>(dia);
    r.Hora = static_cast<Word>(ms / 3600000);
    r.Minuto = static_cast<Word>(ms / 60000 % 60);
    r.Segundo = static_cast<Word>(ms / 1000 % 60);
    r.Milissegundo = static_cast<Word>(ms % 1000);
    return r;
}

String JustificaTexto(const String& Entrada, Integer Tamanho) {
    // counted in printed letters, as the page shows them
    const String Texto = unicode::Composed(Entrada);
    const Integer L = static_cast<Integer>(unicode::Width(Texto));
    if (L >= Tamanho)
        return Texto.substr(0,
                            unicode::WidthOffset(Texto, static_cast<size_t>(std::max<Integer>(Tamanho, 0))));
    if (Texto.find(' ') == String::npos) return Texto;
    std::vector<String> c = Caracteres(Texto);
    // Positions are 1-based, as the original routine counts them.
    Integer P = 1;
    for (Integer vez = 0; vez < Tamanho - L; ++vez) {
        Integer B = 0;
        const Integer ate = std::min<Integer>(P + L - 1, static_cast<Integer>(c.size()));
        for (Integer i = P; i <= ate; ++i)
            if (c[static_cast<size_t>(i - 1)] == " ") {
                B = i;
                break;
            }
        if (B > 0) {
            c.insert(c.begin() + B, String(" "));  // right after the blank found
            P = B + 2;
        } else {
            const Integer em = std::min<Integer>(P, static_cast<Integer>(c.size()) + 1);
            c.insert(c.begin() + (em - 1), String(" "));
            P = P + 1;
        }
    }
    String r;
    for (const String& s : c) r += s;
    return r;
}

double Arredonda(Byte Decimais, Extended Valor) {
    return static_cast<double>(RoundHalfEven(Valor, Decimais));
}

TDateTime PrimeiroDiaMes(TDateTime Data) {
    const TDataHora d = DecodificaDataHora(Data);
    return TDateTime(static_cast<double>(calendar::DayNumber(d.Ano, d.Mes, 1)));
}
