#include "services/TagsCadastro.h"

#include <cstdlib>
#include <string>

#include "net/Charset.h"
#include "rtl/Unicode.h"
#include "services/LeituraResposta.h"
#include "soap/Xml.h"

namespace cadastro {

namespace {

[[noreturn]] void Recusa(const String& motivo) {
    throw Exception("A resposta do registro não pôde ser lida: " + motivo + ".");
}

String Hex2(unsigned char c) {
    static const char k[] = "0123456789ABCDEF";
    return String("0x") + k[c >> 4] + k[c & 15];
}

}  // namespace

String TextoResposta(std::string_view corpo, std::string_view contentType) {
    try {
        return net::BodyText(corpo, contentType);
    } catch (const net::ECharsetError& e) {
        using K = net::ECharsetError::TKind;
        switch (e.Kind) {
            case K::Unsupported:
                Recusa("a codificação \"" + e.Name + "\" não é lida");
            case K::Contradicted:
                Recusa("uma marca de ordem de bytes que não é da codificação \"" + e.Name + "\" declarada");
            case K::InvalidByte:
                Recusa("o byte " + Hex2(e.Byte) + ", que não é " + e.Name + ", no byte " +
                       std::to_string(e.Position));
            case K::ForbiddenChar:
            default: {
                static const char k[] = "0123456789ABCDEF";
                String u = "U+";
                for (int d = 12; d >= 0; d -= 4) u += k[(e.Char >> d) & 15];
                Recusa("o caractere " + u + ", que o XML não admite, no byte " + std::to_string(e.Position));
            }
        }
    }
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
    // each field by its kind (codes and numbers as tokens, texts composed): see resposta::
    auto texto = [&bloco](const char* tag) {
        return resposta::Texto(tag, DecodificaHtml(ValorTag(tag, bloco)));
    };
    auto codigo = [&bloco](const char* tag) { return resposta::Codigo(tag, ValorTag(tag, bloco)); };
    d.SituacaoCadastro = resposta::Digitos("cSit", ValorTag("cSit", bloco), 1);
    d.Nome = texto("xNome");
    d.Fantasia = texto("xFant");
    d.CNPJ = codigo("CNPJ");
    d.IE = codigo("IE");
    d.UF = codigo("UF");
    d.RegimeApuracao = texto("xRegApur");
    d.CNAE = codigo("CNAE");
    d.Endereco = texto("xLgr");
    const String cpl = texto("xCpl");
    if (!cpl.empty()) d.Endereco += ", " + cpl;
    d.Numero = codigo("nro");
    d.Bairro = texto("xBairro");
    d.Cidade.clear();
    if (bloco.find("<xMun>") != String::npos) d.Cidade = texto("xMun");
    CodigoMunicipio.clear();
    if ((d.Cidade.empty() || d.Cidade == "-") && bloco.find("<cMun>") != String::npos)
        if (const String cMun = ValorTag("cMun", bloco); !resposta::Vazio(cMun))
            CodigoMunicipio = resposta::Digitos("cMun", cMun, 7);
    d.CEP = SoDigitos(codigo("CEP"));
}

}  // namespace cadastro
