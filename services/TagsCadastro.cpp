#include "services/TagsCadastro.h"

#include <cstdlib>
#include <string>

#include "rtl/Unicode.h"
#include "soap/Xml.h"

namespace cadastro {

namespace {

char Minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MesmoNome(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Minuscula(a[i]) != Minuscula(b[i])) return false;
    return true;
}

bool Branco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of the pseudo-attribute `nome` in text (a Content-Type's parameters, an XML
// declaration), unquoted; its place in text in [inicio, fim). Empty when there is none.
std::string_view Valor(std::string_view texto, std::string_view nome, size_t& inicio, size_t& fim) {
    for (size_t at = 0; at + nome.size() <= texto.size(); ++at) {
        if (!MesmoNome(texto.substr(at, nome.size()), nome)) continue;
        if (at > 0 && !Branco(texto[at - 1]) && texto[at - 1] != ';') continue;
        size_t k = at + nome.size();
        while (k < texto.size() && Branco(texto[k])) ++k;
        if (k >= texto.size() || texto[k] != '=') continue;
        ++k;
        while (k < texto.size() && Branco(texto[k])) ++k;
        if (k < texto.size() && (texto[k] == '"' || texto[k] == '\'')) {
            const size_t fecha = texto.find(texto[k], k + 1);
            if (fecha == std::string_view::npos) return {};
            inicio = k + 1, fim = fecha;
        } else {
            inicio = k, fim = k;
            while (fim < texto.size() && texto[fim] != ';' && !Branco(texto[fim])) ++fim;
        }
        return texto.substr(inicio, fim - inicio);
    }
    return {};
}

enum class TCodificacao { Utf8, Ascii, Latin1, Outra };

TCodificacao Codificacao(std::string_view nome) {
    for (const char* n : {"utf-8", "utf8"})
        if (MesmoNome(nome, n)) return TCodificacao::Utf8;
    for (const char* n : {"us-ascii", "ascii"})
        if (MesmoNome(nome, n)) return TCodificacao::Ascii;
    for (const char* n : {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1", "latin-1",
                          "l1", "iso-ir-100", "cp819", "ibm819", "csisolatin1"})
        if (MesmoNome(nome, n)) return TCodificacao::Latin1;
    return TCodificacao::Outra;
}

[[noreturn]] void Recusa(const String& motivo) {
    throw Exception("A resposta do registro não pôde ser lida: " + motivo + ".");
}

String Hex2(unsigned char c) {
    static const char k[] = "0123456789ABCDEF";
    return String("0x") + k[c >> 4] + k[c & 15];
}

[[noreturn]] void RecusaCaractere(char32_t c, size_t posicao) {
    static const char k[] = "0123456789ABCDEF";
    String u = "U+";
    for (int d = 12; d >= 0; d -= 4) u += k[(c >> d) & 15];
    Recusa("o caractere " + u + ", que o XML não admite, no byte " + std::to_string(posicao));
}

}  // namespace

String TextoResposta(std::string_view corpo, std::string_view contentType) {
    size_t base = 0;
    if (corpo.substr(0, 3) == "\xEF\xBB\xBF")
        base = 3;
    else if (corpo.size() >= 2 &&
             ((corpo[0] == '\xFE' && corpo[1] == '\xFF') || (corpo[0] == '\xFF' && corpo[1] == '\xFE')))
        Recusa("a codificação UTF-16 não é lida");
    std::string_view texto = corpo.substr(base);

    // the declared charset: the Content-Type's, else the XML declaration's
    size_t i = 0, f = 0;
    std::string_view declarada = Valor(contentType, "charset", i, f);
    size_t declInicio = 0, declFim = 0;
    std::string_view declaracao;
    if (texto.substr(0, 5) == "<?xml" && (texto.size() == 5 || Branco(texto[5]))) {
        declaracao = texto.substr(0, texto.find("?>"));
        Valor(declaracao, "encoding", declInicio, declFim);
    }
    if (declarada.empty()) declarada = declaracao.substr(declInicio, declFim - declInicio);
    const TCodificacao cod = declarada.empty() ? TCodificacao::Utf8 : Codificacao(declarada);
    if (cod == TCodificacao::Outra) Recusa("a codificação \"" + String(declarada) + "\" não é lida");

    String r;
    r.reserve(texto.size() + texto.size() / 8);
    for (size_t k = 0; k < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[k]);
        const size_t posicao = base + k;
        if (c < 0x80) {
            if (!unicode::IsXmlChar(c)) RecusaCaractere(c, posicao);
            r += static_cast<char>(c);
            ++k;
        } else if (cod == TCodificacao::Latin1) {
            unicode::Append(r, c);
            ++k;
        } else if (cod == TCodificacao::Ascii) {
            Recusa("o byte " + Hex2(c) + ", que não é US-ASCII, no byte " + std::to_string(posicao));
        } else {
            bool valido = true;
            size_t fim = k;
            const char32_t cp = unicode::Decode(texto, fim, &valido);
            if (!valido)
                Recusa("o byte " + Hex2(c) + ", que não é UTF-8, no byte " + std::to_string(posicao));
            if (!unicode::IsXmlChar(cp)) RecusaCaractere(cp, posicao);
            r.append(texto.substr(k, fim - k));
            k = fim;
        }
    }
    // the text is UTF-8 now, and its declaration says so
    const std::string_view nome = declaracao.substr(declInicio, declFim - declInicio);
    if (!nome.empty() && Codificacao(nome) != TCodificacao::Utf8 &&
        r.compare(declInicio, nome.size(), nome) == 0)
        r.replace(declInicio, nome.size(), "UTF-8");
    return r;
}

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
            ok = ok && cp < 0x110000 && unicode::IsXmlChar(static_cast<char32_t>(cp));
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

namespace {

bool CaractereDeNome(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// The position of the first start tag at or after pos whose local name (after any prefix) is
// local, and the position just after its ">"; npos when none.
size_t Elemento(const String& xml, std::string_view local, size_t pos, size_t& depois) {
    for (size_t lt = xml.find('<', pos); lt != String::npos; lt = xml.find('<', lt + 1)) {
        size_t fim = lt + 1;
        while (fim < xml.size() && CaractereDeNome(xml[fim])) ++fim;
        std::string_view nome(xml.data() + lt + 1, fim - lt - 1);
        if (const size_t dois = nome.rfind(':'); dois != std::string_view::npos) nome.remove_prefix(dois + 1);
        if (nome != local || fim >= xml.size()) continue;
        const char c = xml[fim];
        if (c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n') continue;
        const size_t gt = xml.find('>', fim);
        if (gt == String::npos) return String::npos;
        depois = gt + 1;
        return lt;
    }
    return String::npos;
}

// The text that starts at pos, up to the next tag, trimmed and decoded.
String TextoAte(const String& xml, size_t pos) {
    const size_t fim = xml.find('<', pos);
    return Trim(DecodificaHtml(xml.substr(pos, fim == String::npos ? String::npos : fim - pos)));
}

}  // namespace

std::optional<String> FalhaSoap(const String& xml) {
    size_t dentro = 0;
    const size_t falha = Elemento(xml, "Fault", 0, dentro);
    if (falha == String::npos) return std::nullopt;
    size_t texto = 0;
    if (size_t razao = 0; Elemento(xml, "Reason", dentro, razao) != String::npos &&
                          Elemento(xml, "Text", razao, texto) != String::npos)
        return TextoAte(xml, texto);
    if (Elemento(xml, "faultstring", dentro, texto) != String::npos) return TextoAte(xml, texto);
    return String();
}

String OutroContribuinte(const String& xml, const String& CNPJ, const String& UF) {
    const String cnpj = SoDigitos(CNPJ), uf = UpperCase(Trim(UF));
    for (const char* tag : {"CNPJ", "CPF", "UF"}) {
        const String abre = String("<") + tag + ">", fecha = String("</") + tag + ">";
        for (size_t ini = xml.find(abre); ini != String::npos; ini = xml.find(abre, ini + 1)) {
            const size_t fim = xml.find(fecha, ini);
            if (fim == String::npos) break;
            const String valor = xml.substr(ini + abre.size(), fim - ini - abre.size());
            bool outro = true;
            if (tag[1] == 'N')
                outro = SoDigitos(valor) != cnpj ||
                        Trim(valor).find_first_not_of("0123456789./-") != String::npos;
            else if (tag[0] == 'U')
                outro = UpperCase(Trim(valor)) != uf;
            if (outro) return String(tag) + " " + Trim(valor);
        }
    }
    return "";
}

String LeituraDoContribuinte(const String& xml, const String& CNPJ, const String& UF) {
    String lido;
    try {
        lido = soap::ElementsAndTexts(xml);
    } catch (const Exception& e) {
        throw Exception("A resposta do registro não é um XML que se possa ler (" + String(e.what()) +
                        ") e foi recusada. Consulte novamente.");
    }
    if (const String outro = OutroContribuinte(lido, CNPJ, UF); !outro.empty())
        throw Exception("A resposta do registro é de outro contribuinte (" + outro + ") e não do CNPJ " +
                        CNPJ + " em " + UF + " consultado: foi recusada. Consulte novamente.");
    if (lido.find("<CNPJ>") == String::npos)
        throw Exception("A resposta do registro não nomeia o contribuinte (CNPJ " + CNPJ + " em " + UF +
                        ") consultado: foi recusada. Consulte novamente.");
    return lido;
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
