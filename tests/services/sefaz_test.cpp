// The taxpayer-registry consultation against the registry's loopback stand-ins: the document manager's
// HTTP query and the state's consultation service over HTTPS with the company's client certificate;
// the one-day cache, the answers 111, 112, 217 and EXCEPTION, the city fallback and the time-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "rtl/Unicode.h"
#include "services/ConsultaCadastroSefaz.h"
#include "services/U_SEFAZ.h"
#include "tests/support/xml/XmlLint.h"

using hostsim::servicos::TRegistroLoopback;

namespace {

constexpr const char* kCliente = "23456789000101";  // customer 100, Goiás, IE 10.234.567-8

class SefazTest : public ServicosTest {
  protected:
    SefazTest() {
        registro.Start();
        host().Admin()->Execute("DELETE FROM TORVA_NFE.PARAMETROS");
        host().Admin()->Execute("INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA) VALUES (1)");
        host().Admin()->Execute("INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA) VALUES (2)");
        Configura(1, "127.0.0.1", registro.Port(), "M");
        sefaz = New<TF_SEFAZ>(nullptr);
    }
    ~SefazTest() override { sefaz->Free(); }

    void Configura(int empresa, const String& host, int porta, const String& mensageiro) {
        Exec(
            "UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = :H, EDOC_PORTA = :P, EDOC_GRUPO = 'GRUPO 1', "
            "EDOC_USUARIO = "
            "'edoc', EDOC_SENHA = 'senha-edoc', MENSAGEIRO = :M WHERE CODIGO_EMPRESA = :E",
            {{"H", host}, {"P", porta}, {"M", mensageiro}, {"E", empresa}});
    }
    int Consulta(const char* cnpj = kCliente, const char* uf = "GO", double empresa = 1) {
        return sefaz->ConsultaCNPJ(empresa, cnpj, uf);
    }
    int Cache() { return Value("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO").AsInteger(); }

    TRegistroLoopback registro;
    TF_SEFAZ* sefaz = nullptr;
};

}  // namespace

TEST_F(SefazTest, AnEnabledRegistrationIsReadAndCachedForADay) {
    registro.Respostas[kCliente] =
        TRegistroLoopback::Resposta111(kCliente, "GO", "1", "SUPERMERCADO BOM PREÇO & CIA");
    EXPECT_EQ(Consulta(), 0);
    const TXMLCadastro& x = sefaz->XMLCadastro;
    EXPECT_EQ(x.SituacaoRetorno, "111");
    EXPECT_EQ(x.SituacaoCadastro, "1");
    EXPECT_EQ(x.Nome, "SUPERMERCADO BOM PREÇO & CIA");
    EXPECT_EQ(x.IE, "123456789");
    EXPECT_EQ(x.Endereco, "Rua 10");
    EXPECT_EQ(x.Numero, "250");
    EXPECT_EQ(x.Cidade, "Goiânia");
    EXPECT_EQ(x.CEP, "74043-010");
    EXPECT_EQ(x.CNAE, "4634601");
    EXPECT_EQ(sefaz->L_nome->Caption(), x.Nome);
    EXPECT_EQ(sefaz->R_endereco1->Caption(), "Rua 10 250 Setor Oeste Goiânia-GO");

    // the document manager's query: every value percent-encoded, the "M" headers and Basic credentials
    auto reqs = registro.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(
        reqs[0].Path,
        "/ManagerAPIWeb/nfe/conscad?grupo=GRUPO%201&cnpj=12.345.678%2F0001-90&CNPJConsCad=23456789000101&UF=GO");
    EXPECT_EQ(reqs[0].Headers["encode"], "true");
    EXPECT_EQ(reqs[0].Headers["cnpj"], "12.345.678/0001-90");
    EXPECT_EQ(reqs[0].Headers["grupo"], "GRUPO 1");
    EXPECT_EQ(reqs[0].Authorization, "Basic ZWRvYzpzZW5oYS1lZG9j");

    // a second consultation within the day is answered from the cache
    EXPECT_EQ(Cache(), 1);
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(registro.Requisicoes.Quantas(), 1u);
}

TEST_F(SefazTest, CacheRowsOf23HoursAreUsedAnd25HoursAreReplaced) {
    const String velho = TRegistroLoopback::Resposta111(kCliente, "GO", "0", "ANTIGO");
    Exec("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (:C, 'GO', :X, SYSDATE - 23/24)",
         {{"C", String(kCliente)}, {"X", velho}});
    EXPECT_EQ(Consulta(), 1);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "ANTIGO");
    EXPECT_EQ(registro.Requisicoes.Quantas(), 0u);

    Exec("UPDATE TORVA.CACHE_CADASTRO SET DATA = SYSDATE - 25/24");
    // and a row older than two days is purged by the next write
    Exec("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('1', 'SP', :X, SYSDATE - 3)",
         {{"X", velho}});
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "NOVO");
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "NOVO");
    EXPECT_EQ(registro.Requisicoes.Quantas(), 1u);
    EXPECT_EQ(Cache(), 1);
    EXPECT_NE(Value("SELECT XML FROM TORVA.CACHE_CADASTRO").AsString().find("NOVO"), String::npos);

    // a cached answer without cStat is ignored
    Exec("UPDATE TORVA.CACHE_CADASTRO SET XML = '<retConsCad/>', DATA = SYSDATE");
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(registro.Requisicoes.Quantas(), 2u);
}

TEST_F(SefazTest, AnswersOtherThan111And112GiveMinusOneAndAreNotCached) {
    // 259 (not registered in the state): a registry answer, kept as such, not cached
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "259");
    EXPECT_EQ(Cache(), 0);

    registro.Respostas[kCliente] =
        "<retConsCad><infCons><cStat>217</cStat><xMotivo>Rejeição: NF-e não consta na "
        "base</xMotivo><CNPJ>23456789000101</CNPJ></infCons>"
        "</retConsCad>";
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "217");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Rejeição: NF-e não consta na base");
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "");
    EXPECT_EQ(Cache(), 0);

    registro.Respostas[kCliente] = "EspdManNFeException|Falha; no certificado EXCEPTION: expirado|";
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Falha no certificado : expirado");
    EXPECT_EQ(Cache(), 0);
}

TEST_F(SefazTest, AnAnswerIsReadInTheCharsetItDeclares) {
    // ISO-8859-1, declared in the answer's XML declaration and its Content-Type
    std::string latin1 = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "A\xC7OUGUE S\xC3O JO\xC3O",
                                                        "123456789", "74043010", "Goi\xE2nia");
    latin1.insert(0, R"(<?xml version="1.0" encoding="ISO-8859-1"?>)");
    registro.Respostas[kCliente] = latin1;
    registro.Charset = "ISO-8859-1";
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "AÇOUGUE SÃO JOÃO");
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "Goiânia");
    // kept as the UTF-8 text it now is, its declaration saying so
    const String guardado = Value("SELECT XML FROM TORVA.CACHE_CADASTRO").AsString();
    EXPECT_EQ(guardado.find(R"(<?xml version="1.0" encoding="UTF-8"?>)"), 0u);
    EXPECT_NE(guardado.find("AÇOUGUE SÃO JOÃO"), String::npos);

    // only the declaration: the same
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    registro.Charset = "";
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "AÇOUGUE SÃO JOÃO");
}

TEST_F(SefazTest, AnAnswerThatCannotBeDecodedIsRefusedAndNotCached) {
    struct Caso {
        const char* Nome;
        std::string XNome;
        std::string Charset;
        const char* Motivo;
    } casos[] = {
        {"Latin-1 bytes declared UTF-8", "A\xC7OUGUE", "utf-8", "o byte 0xC7, que não é UTF-8, no byte "},
        {"a lone continuation byte",
         "A\x80"
         "B",
         "utf-8", "o byte 0x80, que não é UTF-8"},
        {"an encoded surrogate",
         "A\xED\xA0\x80"
         "B",
         "utf-8", "o byte 0xED, que não é UTF-8"},
        {"a NUL", std::string("AB\0CD", 5), "utf-8", "o caractere U+0000, que o XML não admite"},
        {"a control character in Latin-1",
         "AB\x01"
         "C",
         "ISO-8859-1", "o caractere U+0001"},
        {"a byte beyond US-ASCII", "S\xC3O", "us-ascii", "o byte 0xC3, que não é US-ASCII"},
        {"another charset", "SAO", "windows-1250", "a codificação \"windows-1250\" não é lida"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", c.XNome);
        registro.Charset = c.Charset;
        EXPECT_EQ(Consulta(), -1);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
        EXPECT_EQ(sefaz->XMLCadastro.Nome, "");
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("A resposta do registro não pôde ser lida: "), 0u)
            << sefaz->XMLCadastro.MotivoRetorno;
        EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find(c.Motivo), String::npos)
            << sefaz->XMLCadastro.MotivoRetorno;
        EXPECT_EQ(Cache(), 0);
    }
    // a reference to a control character is not decoded either
    registro.Charset = "utf-8";
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "AB&#1;");
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "AB&#1;");
}

// Hostile registry answers, read as every client reads its answers: the header's charset wins over a
// stale declaration, a byte order mark says the rest, a mark of another charset than the header's is
// refused; names come composed, and the documents and the postal code between blanks are the ones asked.
// What is cached read back after each.
TEST_F(SefazTest, HostileAnswersAreReadByTheirCharsetAndKind) {
    auto utf16le = [](const std::string& utf8) {
        std::string r = "\xFF\xFE";
        for (char32_t c : unicode::ToCodePoints(utf8)) {
            r += static_cast<char>(c & 0xFF);
            r += static_cast<char>(c >> 8);
        }
        return r;
    };
    const std::string comum = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "AÇOUGUE SÃO JOÃO");
    std::string espacado = comum;
    for (const char* tag : {"CNPJ", "UF", "CEP", "IE"})
        for (size_t at = espacado.find(std::string("<") + tag + ">"); at != std::string::npos;
             at = espacado.find(std::string("<") + tag + ">", at + 1))
            espacado.insert(at + std::string(tag).size() + 2, "\n   ");
    struct Caso {
        const char* Nome;
        std::string Corpo;
        std::string Charset;
        int Resultado;
        String Nome_;
        String Cidade;
        int Cache;
    } casos[] = {
        {"UTF-8 under a stale ISO-8859-1 declaration, the header saying UTF-8",
         R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + comum, "utf-8", 0, "AÇOUGUE SÃO JOÃO", "Goiânia",
         1},
        {"a UTF-16 answer with its byte order mark", utf16le(comum), "", 0, "AÇOUGUE SÃO JOÃO", "Goiânia", 1},
        {"a UTF-8 byte order mark under an ISO-8859-1 header", "\xEF\xBB\xBF" + comum, "ISO-8859-1", -1, "",
         "", 0},
        {"decomposed accents",
         TRegistroLoopback::Resposta111(kCliente, "GO", "1", "AC\xCC\xA7OUGUE SA\xCC\x83O", "123456789",
                                        "74043010", "Goia\xCC\x82nia"),
         "utf-8", 0, "AÇOUGUE SÃO", "Goiânia", 1},
        {"the documents, the state and the postal code between blanks", espacado, "utf-8", 0,
         "AÇOUGUE SÃO JOÃO", "Goiânia", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("DELETE FROM TORVA.CACHE_CADASTRO");
        registro.Respostas[kCliente] = c.Corpo;
        registro.Charset = c.Charset;
        EXPECT_EQ(Consulta(), c.Resultado) << sefaz->XMLCadastro.MotivoRetorno;
        EXPECT_EQ(sefaz->XMLCadastro.Nome, c.Nome_);
        EXPECT_EQ(sefaz->XMLCadastro.Cidade, c.Cidade);
        EXPECT_EQ(Cache(), c.Cache);
        if (c.Resultado == 0) {
            EXPECT_EQ(sefaz->XMLCadastro.CNPJ, kCliente);
            EXPECT_EQ(sefaz->XMLCadastro.UF, "GO");
            EXPECT_EQ(sefaz->XMLCadastro.CEP, "74043-010");
            EXPECT_EQ(sefaz->XMLCadastro.IE, "123456789");
            // kept as the UTF-8 text it was read as
            const String guardado = Value("SELECT XML FROM TORVA.CACHE_CADASTRO").AsString();
            EXPECT_NE(guardado.find("<xMun>Goi"), String::npos);
            EXPECT_EQ(guardado.find("encoding=\"ISO-8859-1\""), String::npos);
        }
    }
}

TEST_F(SefazTest, AnHttpErrorIsAFailedConsultationWhateverItsBody) {
    // a registry answer in the body of a 500: not taken, not cached
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "DE UM ERRO");
    for (int status : {500, 404}) {
        SCOPED_TRACE(status);
        registro.StatusHttp = status;
        EXPECT_EQ(Consulta(), -1);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
        EXPECT_EQ(sefaz->XMLCadastro.Nome, "");
        EXPECT_EQ(Cache(), 0);
    }
    registro.StatusHttp = 500;
    Consulta();
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "O eDoc respondeu com o status HTTP 500.");
}

TEST_F(SefazTest, SeveralRegistrationsPickTheEnabledOneOrTheCustomersStateRegistration) {
    auto bloco = [](const char* ie, const char* cSit, const char* nome) {
        return std::string("<infCad><IE>") + ie + "</IE><CNPJ>" + kCliente + "</CNPJ><UF>GO</UF><cSit>" +
               cSit + "</cSit><xNome>" + nome + "</xNome><ender><xLgr>Rua " + nome +
               "</xLgr><nro>1</nro><xBairro>B</xBairro>"
               "<xMun>Goiânia</xMun><CEP>74000000</CEP></ender></infCad>";
    };
    const std::string abre =
        "<retConsCad><infCons><cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma "
        "ocorrência</xMotivo>";
    // the second block enabled
    registro.Respostas[kCliente] = abre + bloco("111", "0", "A") + bloco("222", "1", "B") +
                                   bloco("333", "0", "C") + "</infCons></retConsCad>";
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "B");
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "Rua B");
    EXPECT_EQ(sefaz->XMLCadastro.CEP, "74000-000");

    // none enabled: the customer's own registration (10.234.567-8) stops the walk
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    registro.Respostas[kCliente] = abre + bloco("999", "0", "A") + bloco("102345678", "0", "PROPRIO") +
                                   bloco("333", "0", "C") + "</infCons></retConsCad>";
    EXPECT_EQ(Consulta(), 1);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "PROPRIO");

    // no block at all: nothing to report
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    registro.Respostas[kCliente] = abre + "</infCons></retConsCad>";
    EXPECT_EQ(Consulta(), -1);
}

// Answers that are not this consultation's: a SOAP Fault (sent with HTTP 200, a registry answer in
// its detail) is a failure, and an answer about another document or state is not the customer's.
// Neither is taken, cached or kept as the customer's answer.
TEST_F(SefazTest, AFaultOrAnAnswerAboutAnotherTaxpayerIsRefusedAndNotCached) {
    const std::string outroCnpj = "34567890000102";  // customer 101
    const std::string registro111 = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "DO CLIENTE");
    // the answer with the first occurrence of de replaced by por
    auto Troca = [](std::string xml, const std::string& de, const std::string& por) {
        return xml.replace(xml.find(de), de.size(), por);
    };
    struct Caso {
        const char* Nome;
        std::string Resposta;
        const char* Motivo;
    } casos[] = {
        {"a SOAP 1.2 Fault holding a retConsCad",
         R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body><env:Fault>)"
         R"(<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang="pt">)"
         R"(Serviço paralisado &amp; em manutenção</env:Text></env:Reason><env:Detail>)" +
             registro111 + "</env:Detail></env:Fault></env:Body></env:Envelope>",
         "O registro respondeu com uma falha SOAP: Serviço paralisado & em manutenção"},
        {"a SOAP 1.1 Fault",
         R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>)"
         "<faultcode>s:Server</faultcode><faultstring>Erro interno</faultstring><detail>" +
             registro111 + "</detail></s:Fault></s:Body></s:Envelope>",
         "O registro respondeu com uma falha SOAP: Erro interno"},
        {"a Fault without a reason", "<Fault/>" + registro111, "O registro respondeu com uma falha SOAP."},
        {"another customer's registration", TRegistroLoopback::Resposta111(outroCnpj, "GO", "1", "OUTRO"),
         "A resposta do registro é de outro contribuinte (CNPJ 34567890000102) e não do CNPJ "
         "23456789000101 em GO consultado"},
        {"the registration of another state", TRegistroLoopback::Resposta111(kCliente, "SP", "1", "OUTRO"),
         "(UF SP)"},
        {"another customer's CNPJ in an element with a namespace",
         Troca(registro111, "<CNPJ>" + std::string(kCliente) + "</CNPJ>",
               R"(<CNPJ xmlns="http://www.portalfiscal.inf.br/nfe">)" + outroCnpj + "</CNPJ>"),
         "(CNPJ 34567890000102)"},
        {"another customer's CNPJ in an element with a blank before its end",
         Troca(registro111, "<CNPJ>" + std::string(kCliente) + "</CNPJ>", "<CNPJ >" + outroCnpj + "</CNPJ >"),
         "(CNPJ 34567890000102)"},
        {"another customer's CNPJ under a prefix, the asked one in a comment",
         Troca(registro111, "<CNPJ>" + std::string(kCliente) + "</CNPJ>",
               R"(<!--<CNPJ>)" + std::string(kCliente) + R"(</CNPJ>--><nfe:CNPJ xmlns:nfe="urn:x">)" +
                   outroCnpj + "</nfe:CNPJ>"),
         "(CNPJ 34567890000102)"},
        {"a person's registration",
         Troca(registro111, "<CNPJ>" + std::string(kCliente) + "</CNPJ><UF>", "<CPF>12345678901</CPF><UF>"),
         "(CPF 12345678901)"},
        {"an answer that names no taxpayer",
         "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma "
         "ocorrência</xMotivo><infCad><IE>1</IE><cSit>1</cSit><xNome>NINGUEM</xNome></infCad></infCons>"
         "</retConsCad>",
         "não nomeia o contribuinte (CNPJ 23456789000101 em GO)"},
        {"an answer that is not XML", registro111 + "<infCad><cSit>1</cSit>",
         "não é um XML que se possa ler"},
        {"a SOAP 1.2 Fault under another prefix and blanks",
         R"(<S:Envelope xmlns:S="http://www.w3.org/2003/05/soap-envelope"><S:Body><S:Fault )"
         R"(xmlns:x="urn:x"><S:Code><S:Value>S:Receiver</S:Value></S:Code><S:Reason><S:Text )"
         R"(xml:lang="pt">Indisponível</S:Text></S:Reason><S:Detail>)" +
             registro111 + "</S:Detail></S:Fault\n></S:Body></S:Envelope>",
         "O registro respondeu com uma falha SOAP: Indisponível"},
        {"a second block of another customer",
         "<retConsCad><infCons><cStat>112</cStat><UF>GO</UF><CNPJ>" + std::string(kCliente) +
             "</CNPJ><infCad><CNPJ>" + kCliente + "</CNPJ><cSit>0</cSit></infCad><infCad><CNPJ>" + outroCnpj +
             "</CNPJ><cSit>1</cSit><xNome>OUTRO</xNome></infCad></infCons></retConsCad>",
         "(CNPJ 34567890000102)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        registro.Respostas[kCliente] = c.Resposta;
        EXPECT_EQ(Consulta(), -1);
        const TXMLCadastro& x = sefaz->XMLCadastro;
        EXPECT_EQ(x.SituacaoRetorno, "");
        EXPECT_EQ(x.SituacaoCadastro, "");
        EXPECT_EQ(x.Nome, "");
        EXPECT_EQ(x.XML, "");
        EXPECT_NE(x.MotivoRetorno.find(c.Motivo), String::npos) << x.MotivoRetorno;
        EXPECT_EQ(Cache(), 0);
    }
    // a row cached for another taxpayer (by an older build) is passed over: the registry is asked
    Exec("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:C, 'GO', :X)",
         {{"C", String(kCliente)}, {"X", TRegistroLoopback::Resposta111(outroCnpj, "GO", "1", "OUTRO")}});
    registro.Respostas[kCliente] = registro111;
    const size_t antes = registro.Requisicoes.Quantas();
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "DO CLIENTE");
    EXPECT_EQ(registro.Requisicoes.Quantas(), antes + 1);
    EXPECT_EQ(Cache(), 1);
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    // the same customer written with its punctuation, and the state in lower case, are the one asked
    registro.Respostas[kCliente] =
        TRegistroLoopback::Resposta111("23.456.789/0001-01", "go", "1", "DO CLIENTE");
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "DO CLIENTE");
    EXPECT_EQ(Cache(), 1);
}

TEST_F(SefazTest, ACityGivenOnlyByItsIbgeCodeIsTakenFromTheCityTable) {
    registro.Respostas[kCliente] =
        TRegistroLoopback::Resposta111(kCliente, "GO", "1", "X", "1", "74000000", "-", "5201108");
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "Anápolis");
    // the code is looked up in the registration's state only
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    registro.Respostas[kCliente] =
        TRegistroLoopback::Resposta111(kCliente, "DF", "1", "X", "1", "74000000", "-", "5201108");
    EXPECT_EQ(Consulta(kCliente, "DF"), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "");
}

TEST_F(SefazTest, HeadersOnlyForMAndTheSettingsOfTheCompanyAskedFor) {
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "X");
    // company 2 asks another way: without the "M" headers and credentials, with its own CNPJ
    Configura(2, "http://127.0.0.1", registro.Port(), "E");
    Configura(1, "127.0.0.1", 1, "M");  // the session's company points nowhere
    EXPECT_EQ(Consulta(kCliente, "GO", 2), 0);
    auto reqs = registro.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].Headers.count("encode"), 0u);
    EXPECT_EQ(reqs[0].Headers.count("grupo"), 0u);
    EXPECT_EQ(reqs[0].Authorization, "");
    EXPECT_NE(reqs[0].Path.find("cnpj=12.345.678%2F0002-71"), std::string::npos);

    // a company without fiscal-document parameters
    host().Admin()->Execute("DELETE FROM TORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2");
    EXPECT_EQ(Consulta(kCliente, "GO", 2), -1);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
}

TEST_F(SefazTest, NoAnswerAtAllLeavesTheStatusEmptyAndNamesNoSecret) {
    // nothing listens
    Configura(1, "127.0.0.1", 1, "M");
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno, "");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("senha-edoc"), String::npos);

    // a server slower than the total time-out
    Configura(1, "127.0.0.1", registro.Port(), "E");
    ConfiguracaoServicos().Timeouts = {1000, 1000};
    registro.AtrasoMs = 2500;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(Consulta(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(2400));
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(Cache(), 0);
}

namespace {
class SefazKitTest : public SefazTest {
  protected:
    SefazKitTest()
        : seguro(hostsim::servicos::TServerTls::RequireClient, &pki),
          pasta(std::filesystem::temp_directory_path() / ("torva-kit-" + std::to_string(::getpid()))) {
        seguro.Start();
        std::filesystem::create_directories(pasta);
        SetHostExeName((pasta / "torva-host").string());
        ConfiguracaoServicos().Autoridades = pki.CaFile();
        Exec(
            "UPDATE TORVA_FIS.EMPRESA SET MENSAGEIRO = 'N', CAMINHO_CERTIFICADO = :C, SENHA_CERTIFICADO = :S "
            "WHERE "
            "CODIGO_EMPRESA = 1",
            {{"C", String(pki.ClientP12File())},
             {"S", String(hostsim::servicos::TTestPki::kClientP12Password)}});
    }
    ~SefazKitTest() override {
        SetHostExeName("");
        std::filesystem::remove_all(pasta);
    }
    void EscreveConfiguracao() {
        std::ofstream f(pasta / "nfeConfig.ini");
        f << "[ConsultaCadastro]\nGO=" << seguro.BaseUrl() << "/ws/cadconsultacadastro4\n";
    }
    hostsim::servicos::TTestPki pki;
    TRegistroLoopback seguro;
    std::filesystem::path pasta;
};
}  // namespace

TEST_F(SefazKitTest, TheStatesServiceIsAskedWithTheCompanysClientCertificate) {
    seguro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "PELA SEFAZ");
    // not configured: no answer at all
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("não configurada"), String::npos);

    EscreveConfiguracao();
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "PELA SEFAZ");
    auto reqs = seguro.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_NE(reqs[0].Body.find(TConsultaCadastroSefaz::MensagemConsCad(kCliente, "GO")), std::string::npos);
    EXPECT_NE(reqs[0].Headers["content-type"].find("application/soap+xml"), std::string::npos);
    EXPECT_EQ(registro.Requisicoes.Quantas(), 0u);

    // a wrong certificate password: refused, and the password is named nowhere
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    Exec("UPDATE TORVA_FIS.EMPRESA SET SENHA_CERTIFICADO = 'senha-errada-xyz' WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.find("senha-errada-xyz"), String::npos);
    // without a certificate the service refuses the handshake
    Exec("UPDATE TORVA_FIS.EMPRESA SET CAMINHO_CERTIFICADO = NULL WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(seguro.Requisicoes.Quantas(), 1u);
}

// The state's service is read through the same reader: an answer pretty-printed (line breaks and
// indentation around its status and its situation) is the registration it says, not enabled here,
// and is kept for the day.
TEST_F(SefazKitTest, APrettyPrintedAnswerOfTheStatesServiceIsTheRegistrationItSays) {
    EscreveConfiguracao();
    std::string r = TRegistroLoopback::Resposta111(kCliente, "GO", "0", "PELA SEFAZ");
    r.replace(r.find("<cStat>111</cStat>"), 18, "<cStat>\n      111\n    </cStat>");
    r.replace(r.find("<cSit>0</cSit>"), 14, "<cSit>\n      0\n    </cSit>");
    seguro.Respostas[kCliente] = r;
    EXPECT_EQ(Consulta(), 1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "111");
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoCadastro, "0");
    EXPECT_EQ(Cache(), 1);
}

// The request is the public layout's: checked against its schema (ConsCad, version 2.00, infCons with
// xServ, UF and CNPJ), as the state's service checks it.
TEST_F(SefazKitTest, TheRequestIsTheLayoutsConsCad) {
    EscreveConfiguracao();
    seguro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "PELA SEFAZ");
    EXPECT_EQ(Consulta(kCliente, "go"), 0);
    auto reqs = seguro.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 1u);
    const std::string& corpo = reqs[0].Body;
    EXPECT_STRICT_XML(corpo);
    const size_t inicio = corpo.find("<ConsCad"), fim = corpo.find("</ConsCad>");
    ASSERT_NE(inicio, std::string::npos);
    ASSERT_NE(fim, std::string::npos);
    const std::string pedido = corpo.substr(inicio, fim + 10 - inicio);
    const std::string xsd = std::string(TORVA_SERVICES_TEST_DATA) + "/consCad_v2.00.xsd";
    EXPECT_EQ(testxml::XmlLintSchema(pedido, xsd), "") << pedido;
    EXPECT_EQ(
        pedido,
        R"(<ConsCad xmlns="http://www.portalfiscal.inf.br/nfe" versao="2.00"><infCons><xServ>CONS-CAD</xServ>)"
        "<UF>GO</UF><CNPJ>23456789000101</CNPJ></infCons></ConsCad>");
    // the schema tells the root's case apart
    std::string minusculas = pedido;
    minusculas.replace(1, 7, "consCad");
    minusculas.replace(minusculas.size() - 8, 7, "consCad");
    EXPECT_NE(testxml::XmlLintSchema(minusculas, xsd), "");
}

// The state's service answering a Fault with HTTP 200, a registration in its detail: a failure.
TEST_F(SefazKitTest, AFaultOfTheStatesServiceIsRefusedWhateverItsDetailHolds) {
    EscreveConfiguracao();
    const std::string registro111 = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "PELA SEFAZ");
    for (const std::string& falha :
         {R"(<soap12:Fault><soap12:Code><soap12:Value>soap12:Receiver</soap12:Value></soap12:Code>)"
          R"(<soap12:Reason><soap12:Text xml:lang="pt">Serviço paralisado</soap12:Text></soap12:Reason>)"
          "<soap12:Detail>" +
              registro111 + "</soap12:Detail></soap12:Fault>",
          "<Fault xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Reason><Text>Serviço paralisado</Text>"
          "</Reason><Detail>" +
              registro111 + "</Detail></Fault>"}) {
        seguro.EnvelopeSefaz =
            R"(<?xml version="1.0" encoding="utf-8"?><soap12:Envelope xmlns:soap12="http://www.w3.org/2003/05/soap-envelope">)"
            "<soap12:Body>" +
            falha + "</soap12:Body></soap12:Envelope>";
        EXPECT_EQ(Consulta(), -1);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
        EXPECT_EQ(sefaz->XMLCadastro.Nome, "");
        EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("falha SOAP: Serviço paralisado"), String::npos)
            << sefaz->XMLCadastro.MotivoRetorno;
        EXPECT_EQ(Cache(), 0);
    }
}

TEST_F(SefazKitTest, TheStatesAnswerIsReadInItsCharsetAndAnHttpErrorIsRefused) {
    EscreveConfiguracao();
    seguro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "A\xC7OUGUE");
    seguro.Charset = "ISO-8859-1";
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "AÇOUGUE");
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    seguro.Charset = "utf-8";
    EXPECT_EQ(Consulta(), -1);
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("que não é UTF-8"), String::npos);
    seguro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "AÇOUGUE");
    seguro.StatusHttp = 500;
    EXPECT_EQ(Consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    EXPECT_EQ(Cache(), 0);
}

TEST(TagsCadastro, TagsBlocksAndReferences) {
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<a><cStat>111</cStat></a>"), "111");
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "</cStat><cStat>1"), "");
    EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat>111"), "");
    EXPECT_EQ(cadastro::DecodificaHtml("A&amp;B &#233;&#xE9; &bogus; &#0; &"), "A&B éé &bogus; &#0; &");
    EXPECT_EQ(cadastro::BlocosInfCad("<infCad>1</infCad><infCad>2</infCad><infCad>3").size(), 2u);
    EXPECT_TRUE(TF_SEFAZ::FindString("EXC", "AN EXCEPTION"));
}

TEST_F(SefazTest, TheDialogComparesThePostalCodeAndTakesTheAddressChosen) {
    hostsim::servicos::TCepLoopback cep;
    cep.Ceps = {{"5208707", "74043010", "Avenida Anhanguera", "GO", "Goiânia", "Setor Central"}};
    cep.Start();
    ConfiguracaoServicos().EnderecoCep = cep.BaseUrl();
    ConfiguracaoServicos().HashAutCep = cep.HashAut;
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "1", "BOM");

    ui.OnModal("F_SEFAZ", [this](TCustomForm&) {
        EXPECT_FALSE(sefaz->pnlInferior->Visible());
        EXPECT_EQ(sefaz->L_Documento->Caption(), kCliente);
        ui.Pick(sefaz->cbUF, "GO");
        ui.Click(sefaz->B_Prosseguir);
        EXPECT_TRUE(sefaz->pnlInferior->Visible());
        EXPECT_EQ(sefaz->L_Progresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
        EXPECT_EQ(sefaz->R_endereco2->Caption(), "Avenida Anhanguera Setor Central Goiânia-GO");
        ui.Click(sefaz->R_endereco2);
        ui.Click(sefaz->B_Confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, kCliente), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "Avenida Anhanguera");
    EXPECT_EQ(sefaz->XMLCadastro.Numero, "");
    EXPECT_EQ(sefaz->XMLCadastro.Bairro, "Setor Central");

    // no usable answer: the question, and No closes the dialog
    ui.OnModal("F_SEFAZ", [this](TCustomForm&) {
        ui.Pick(sefaz->cbUF, "SP");
        ui.ExpectMessage("Deseja efetuar nova consulta?", mrNo);
        ui.Click(sefaz->B_Prosseguir);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11111111000111"), -1);
    EXPECT_TRUE(ui.AllMessagesShown());
}

TEST_F(SefazTest, TheOrderListsHandOffIsTheRegistryForm) {
    registro.Respostas[kCliente] = TRegistroLoopback::Resposta111(kCliente, "GO", "0", "BOM");
    const TCriaConsultaSefaz& cria = ConsultaSefazRegistrada();
    ASSERT_TRUE(cria);
    TComponent* dono = New<TComponent>(nullptr);
    const TConsultaSefazCriada criado = cria(dono);
    EXPECT_EQ(criado.Componente->ClassName(), "TF_SEFAZ");
    EXPECT_EQ(criado.Consulta->ConsultaCNPJ(1, kCliente, "GO"), 1);
    EXPECT_EQ(criado.Consulta->SituacaoRetorno(), "111");
    EXPECT_NE(criado.Consulta->XMLCadastroXML().find("<cSit>0</cSit>"), String::npos);
    dono->Free();  // the form goes with its owner
}
