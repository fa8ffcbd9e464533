#include "services/TagsCadastro.h"

#include <cstdlib>

#include "rtl/Unicode.h"

namespace cadastro {

String ValorTag(const String& tag, const String& xml) {
    const String abre = "<" + tag + ">";
    const String fecha = "</" + tag + ">";
    const size_t i = xml.find(abre);
    const size_t f = xml.find(fecha);
    if (i == String::npos || f == String::npos) return {};
    const size_t inicio = i + abre.size();
    if (f < inicio) return {};
    return xml.substr(inicio, f - inicio);
}

String DecodificaHtml(const String& s) {
    String r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            r += s[i];
            continue;
        }
        const size_t fim = s.find(';', i);
        if (fim == String::npos || fim - i > 10) {
            r += s[i];
            continue;
        }
        const String nome = s.substr(i + 1, fim - i - 1);
        unsigned long cp = 0;
        bool ok = true;
        if (nome == "amp")
            cp = '&';
        else if (nome == "lt")
            cp = '<';
        else if (nome == "gt")
            cp = '>';
        else if (nome == "quot")
            cp = '"';
        else if (nome == "apos")
            cp = '\'';
        else if (nome.size() > 1 && nome[0] == '#') {
            const bool hex = nome[1] == 'x' || nome[1] == 'X';
            const String digitos = nome.substr(hex ? 2 : 1);
            ok = !digitos.empty();
            for (char c : digitos)
                ok = ok &&
                     ((c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))));
            if (ok) cp = std::strtoul(digitos.c_str(), nullptr, hex ? 16 : 10);
            ok = ok && cp > 0 && cp < 0x110000 && !(cp >= 0xD800 && cp <= 0xDFFF);
        } else {
            ok = false;
        }
        if (!ok) {
            r += s[i];
            continue;
        }
        unicode::Append(r, static_cast<char32_t>(cp));
        i = fim;
    }
    return r;
}

String SoDigitos(const String& s) {
    String r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

String ComHifen(const String& cep) {
    return cep.size() >= 6 ? cep.substr(0, 5) + "-" + cep.substr(5) : cep;
}

std::vector<String> BlocosInfCad(const String& xml) {
    std::vector<String> blocos;
    size_t pos = 0;
    for (;;) {
        const size_t ini = xml.find("<infCad>", pos);
        if (ini == String::npos) break;
        const size_t fim = xml.find("</infCad>", ini);
        if (fim == String::npos) break;
        blocos.push_back(xml.substr(ini + 8, fim - ini - 8));
        pos = fim + 9;
    }
    return blocos;
}

void LeRegistro(const String& bloco, TXMLCadastro& d, String& CodigoMunicipio) {
    d.SituacaoCadastro = ValorTag("cSit", bloco);
    d.Nome = DecodificaHtml(ValorTag("xNome", bloco));
    d.Fantasia = DecodificaHtml(ValorTag("xFant", bloco));
    d.CNPJ = ValorTag("CNPJ", bloco);
    d.IE = ValorTag("IE", bloco);
    d.UF = ValorTag("UF", bloco);
    d.RegimeApuracao = ValorTag("xRegApur", bloco);
    d.CNAE = ValorTag("CNAE", bloco);
    d.Endereco = DecodificaHtml(ValorTag("xLgr", bloco));
    const String cpl = DecodificaHtml(ValorTag("xCpl", bloco));
    if (!cpl.empty()) d.Endereco += ", " + cpl;
    d.Numero = ValorTag("nro", bloco);
    d.Bairro = DecodificaHtml(ValorTag("xBairro", bloco));
    d.Cidade.clear();
    if (bloco.find("<xMun>") != String::npos) d.Cidade = DecodificaHtml(ValorTag("xMun", bloco));
    CodigoMunicipio.clear();
    if ((d.Cidade.empty() || d.Cidade == "-") && bloco.find("<cMun>") != String::npos)
        CodigoMunicipio = SoDigitos(ValorTag("cMun", bloco));
    d.CEP = SoDigitos(ValorTag("CEP", bloco));
}

}  // namespace cadastro
