#include "services/ConsultaCadastroSefaz.h"

#include <optional>

#include "net/Http.h"
#include "rtl/IniFiles.h"
#include "services/ConfiguracaoServicos.h"
#include "services/TagsCadastro.h"

namespace {
constexpr const char* kNsNfe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kNsWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4";

// Only digits and letters pass into the request (a CNPJ, a UF).
String SoAlfanumericos(const String& s) {
    String r;
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
    return r;
}
}  // namespace

String TConsultaCadastroSefaz::MensagemConsCad(const String& CNPJ, const String& UF) {
    // the layout's root is ConsCad (XML names are case-sensitive: a state service refuses consCad)
    return String("<ConsCad xmlns=\"") + kNsNfe + "\" versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>" +
           UpperCase(SoAlfanumericos(UF)) + "</UF><CNPJ>" + SoAlfanumericos(CNPJ) +
           "</CNPJ></infCons></ConsCad>";
}

String TConsultaCadastroSefaz::Envelope(const String& CNPJ, const String& UF) {
    return String(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope "
               "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg "
               "xmlns=\"") +
           kNsWsdl + "\">" + MensagemConsCad(CNPJ, UF) + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

String TConsultaCadastroSefaz::ConsultarCadastro(const String& CNPJ, const String& UF) const {
    const String arquivo = ArquivoConfiguracao.empty() ? HostExeDir() + "nfeConfig.ini" : ArquivoConfiguracao;
    if (!FileExists(arquivo))
        throw ENfeNaoConfigurado("Consulta cadastro não configurada: arquivo " + arquivo +
                                 " não encontrado.");
    TMemIniFile ini(arquivo);
    const String uf = UpperCase(SoAlfanumericos(UF));
    const String endereco = Trim(ini.ReadString("ConsultaCadastro", uf, ""));
    if (endereco.empty())
        throw ENfeNaoConfigurado("Consulta cadastro não configurada: sem endereço para a UF " + uf + " em " +
                                 arquivo + ".");
    const TConfiguracaoServicos& config = ConfiguracaoServicos();
    net::THttpRequest req;
    req.Method = "POST";
    req.Url = endereco;
    req.Body = Envelope(CNPJ, UF);
    req.ContentType =
        String("application/soap+xml; charset=utf-8; action=\"") + kNsWsdl + "/consultaCadastro\"";
    req.Timeouts = config.Timeouts;
    req.CaFile = config.Autoridades;
    req.ClientCertificate = CaminhoCertificado;
    req.ClientCertificatePassword = SenhaCertificado;
    const net::THttpResponse resp = net::THttpClient().Execute(req);
    if (!resp.Answered()) throw Exception("Falha na consulta cadastro da SEFAZ: " + resp.ErrorText);
    if (resp.Status != 200)
        throw Exception("A SEFAZ respondeu à consulta cadastro com o status HTTP " + IntToStr(resp.Status) +
                        " sem o retorno da consulta.");
    const String corpo = cadastro::TextoResposta(resp.Body, resp.Header("Content-Type"));
    // a Fault is the service's failure, whatever its detail holds (a retConsCad among it)
    if (const std::optional<String> falha = cadastro::FalhaSoap(corpo))
        throw Exception("A SEFAZ respondeu à consulta cadastro com uma falha SOAP" +
                        (falha->empty() ? String(".") : ": " + *falha));
    const size_t ini0 = corpo.find("<retConsCad");
    const size_t fim = corpo.rfind("</retConsCad>");
    if (ini0 == String::npos || fim == String::npos || fim < ini0)
        throw Exception("A SEFAZ respondeu à consulta cadastro com o status HTTP " + IntToStr(resp.Status) +
                        " sem o retorno da consulta.");
    return corpo.substr(ini0, fim + 13 - ini0);
}
