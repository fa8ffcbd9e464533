// The postal-code service client and the search form against the service's loopback stand-in
// (RPC/encoded SOAP over HTTP): the request envelope, a found code and the host tables brought up to
// date once, an unknown code, a Fault, and the search form acting as the user.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "Fixture.h"
#include "db/DBClient.h"
#include "hostsim/servicos/LoopbackServer.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "services/U_CEP.h"
#include "services/WS_CEP.h"
#include "ui/DBGrids.h"

using hostsim::servicos::TCepLoopback;

namespace {

std::string Golden(const char* nome) {
    std::ifstream f(std::string(TORVA_SERVICES_TEST_DATA) + "/" + nome);
    std::stringstream s;
    s << f.rdbuf();
    std::string t = s.str();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

class CepTest : public ServicosTest {
  protected:
    CepTest() {
        cep.Ceps = {
            {"5208707", "74043010", "Avenida Anhanguera", "GO", "Goiânia", "Setor Central"},
            {"5201108", "75020010", "Rua Barão do Rio Branco", "GO", "Anápolis", "Centro"},
            {"5300108", "70040010", "Esplanada dos Ministérios", "DF", "Brasília",
             "Zona Cívico-Administrativa"},
            {"3550308", "01001000", "Praça da Sé", "SP", "São Paulo", "Sé"},
            {"3550308", "01002000", "Rua Direita", "SP", "São Paulo", "Sé"},
        };
        cep.Start();
        ConfiguracaoServicos().EnderecoCep = cep.BaseUrl() + "/";
        ConfiguracaoServicos().HashAutCep = cep.HashAut;
        form = New<TF_CEP>(nullptr);
    }
    ~CepTest() override { form->Free(); }
    int Cidades() { return Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE").AsInteger(); }
    int Ceps() { return Value("SELECT COUNT(*) FROM TORVA_FIN.CEP").AsInteger(); }

    TCepLoopback cep;
    TF_CEP* form = nullptr;
};

}  // namespace

TEST_F(CepTest, TheRequestEnvelopeIsTheGoldenOne) {
    auto cliente = GetIVTQCep(false, cep.BaseUrl() + WS_CEP::kCaminhoSoap, nullptr);
    EXPECT_EQ(cliente->ConsultaCep(cep.HashAut, "01001000", "SR:servidor CL:estacao").size(), 1u);
    const auto reqs = cep.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].Headers.at("soapaction"), "\"urn:U_VTQ-IVTQCep#ConsultaCep\"");
    EXPECT_EQ(reqs[0].Body, Golden("ConsultaCep.xml"));
    cliente->ConsultaEndereco(cep.HashAut, "RUA", "", "São Paulo", "SP", 0, "i");
    EXPECT_EQ(cep.Requisicoes.Todas()[1].Body, Golden("ConsultaEndereco.xml"));
}

TEST_F(CepTest, AKnownCodeFillsTheRecordAndTheHostTablesOnce) {
    const int cidades = Cidades(), ceps = Ceps();
    ASSERT_EQ(form->Consulta("01001-000"), 0);
    EXPECT_EQ(form->Dados.CEP, "01001-000");
    EXPECT_EQ(form->Dados.Endereco, "Praça da Sé");
    EXPECT_EQ(form->Dados.Municipio, "São Paulo");
    EXPECT_EQ(form->Dados.UF, "SP");
    EXPECT_EQ(form->Dados.CodigoMunicipio, "3550308");
    EXPECT_EQ(Cidades(), cidades + 1);
    EXPECT_EQ(Ceps(), ceps + 1);
    // a new city gets its own id as its code, and the IBGE code as a number
    ora::Result r = Exec(
        "SELECT ID_CIDADE, CODIGO, CODIGO_MUNICIPIO_IBGE FROM TORVA_FIN.CIDADE WHERE DESCRICAO = 'São "
        "Paulo'");
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0][0].AsString(), r.Rows[0][1].AsString());
    EXPECT_EQ(r.Rows[0][2].AsInteger(), 3550308);
    EXPECT_DOUBLE_EQ(form->Dados.IDCidade, r.Rows[0][0].AsFloat());
    EXPECT_EQ(
        Value("SELECT LOGRADOURO || '/' || BAIRRO || '/' || CODIGO_CIDADE FROM TORVA_FIN.CEP WHERE CEP = "
              "'01001-000'")
            .AsString(),
        "Praça da Sé/Sé/" + r.Rows[0][0].AsString());
    // the same code again, and another code of that city: no second city, one new code
    ASSERT_EQ(form->Consulta("01001-000"), 0);
    ASSERT_EQ(form->Consulta("01002-000"), 0);
    EXPECT_EQ(Cidades(), cidades + 1);
    EXPECT_EQ(Ceps(), ceps + 2);
    // a city known by name and state is reused whatever IBGE code the service gives
    Exec("UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 1 WHERE DESCRICAO = 'Goiânia'");
    ASSERT_EQ(form->Consulta("74043-010"), 0);
    EXPECT_DOUBLE_EQ(form->Dados.IDCidade, 1);
    EXPECT_EQ(Cidades(), cidades + 1);
}

TEST_F(CepTest, UnknownMalformedFaultAndNoService) {
    EXPECT_EQ(form->Consulta("99999-999"), -1);  // an empty array
    EXPECT_EQ(cep.Requisicoes.Quantas(), 1u);
    EXPECT_EQ(form->Consulta("01001000"), -1);  // not "99999-999": no call
    EXPECT_EQ(form->Consulta("0100-1000"), -1);
    EXPECT_EQ(cep.Requisicoes.Quantas(), 1u);
    EXPECT_EQ(form->Dados.CEP, "");

    ConfiguracaoServicos().HashAutCep = "outro";  // the service answers a Fault
    EXPECT_EQ(form->Consulta("01001-000"), 9);
    ConfiguracaoServicos().HashAutCep = cep.HashAut;
    ConfiguracaoServicos().EnderecoCep = "http://127.0.0.1:1";
    EXPECT_EQ(form->Consulta("01001-000"), 9);
    ConfiguracaoServicos().EnderecoCep = "";
    EXPECT_EQ(form->Consulta("01001-000"), 9);
}

// Every call carries the installation's pHashAut: a redirect to another scheme, host or port is not
// followed, so the secret never reaches that server and its answer never reaches the host's tables.
// A redirect on the configured server itself is followed.
TEST_F(CepTest, TheHashGoesToTheConfiguredServerOnlyWhateverRedirectsSay) {
    hostsim::servicos::TTestPki pki;
    hostsim::servicos::TLoopbackServer frente;
    hostsim::servicos::TLoopbackServer seguro(hostsim::servicos::TServerTls::Trusted, &pki);
    std::string destino;  // where the front sends the client
    int status = 307;
    auto redireciona = [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(destino, status);
    };
    frente.Routes().Post(WS_CEP::kCaminhoSoap, redireciona);
    seguro.Routes().Post(WS_CEP::kCaminhoSoap, redireciona);
    frente.Start();
    seguro.Start();
    const std::string soap = cep.BaseUrl() + WS_CEP::kCaminhoSoap;
    struct Caso {
        const char* Nome;
        std::string Endereco;  // the configured server
        std::string Destino;
        int Status;
    } casos[] = {
        {"307 to another port", frente.BaseUrl(), soap, 307},
        {"308 to another port", frente.BaseUrl(), soap, 308},
        {"307 to another host name", frente.BaseUrl(),
         "http://localhost:" + std::to_string(frente.Port()) + WS_CEP::kCaminhoSoap, 307},
        {"307 from https to plain http", seguro.BaseUrl(), soap, 307},
    };
    ConfiguracaoServicos().Autoridades = pki.CaFile();
    const int cidades = Cidades(), ceps = Ceps();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ConfiguracaoServicos().EnderecoCep = c.Endereco;
        destino = c.Destino;
        status = c.Status;
        EXPECT_EQ(form->Consulta("01001-000"), 9);
    }
    EXPECT_EQ(cep.Requisicoes.Quantas(), 0u);
    EXPECT_EQ(Cidades(), cidades);
    EXPECT_EQ(Ceps(), ceps);

    // on the configured server itself a redirect is followed, the body sent again
    TCepLoopback mesmo;
    mesmo.Ceps = cep.Ceps;
    mesmo.Server().Routes().Post("/antigo", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(WS_CEP::kCaminhoSoap, 307);
    });
    mesmo.Start();
    auto cliente = GetIVTQCep(false, mesmo.BaseUrl() + "/antigo", nullptr);
    EXPECT_EQ(cliente->ConsultaCep(mesmo.HashAut, "01001000", "i").size(), 1u);
    ASSERT_EQ(mesmo.Requisicoes.Quantas(), 1u);
    EXPECT_NE(mesmo.Requisicoes.Todas()[0].Body.find(mesmo.HashAut), std::string::npos);
}

TEST_F(CepTest, AnAnswerThatIsNotWellFormedAddsNoCity) {
    // an entity HTML knows and XML does not: the answer is refused, not stored as written
    cep.Ceps = {{"3550308", "01003000", "Rua Boa Vista", "SP", "S&atilde;o Paulo", "Centro"}};
    cep.TextosComoEscritos = true;
    const int cidades = Cidades(), ceps = Ceps();
    EXPECT_EQ(form->Consulta("01003-000"), 9);
    EXPECT_EQ(Cidades(), cidades);
    EXPECT_EQ(Ceps(), ceps);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE WHERE DESCRICAO LIKE '%&%'").AsInteger(), 0);
}

TEST_F(CepTest, TheSearchFormListsTheServicesRowsAndConsultsTheChosenOne) {
    ui.OnModal("F_CEP", [this](TCustomForm&) {
        ui.Type(form->edtMunic, "são paulo");
        ui.Type(form->edtUf, "sp");
        ui.Type(form->edtEnd, "R");
        ui.Click(form->B_Localiza);
        EXPECT_EQ(form->CDS->RecordCount(), 2);
        EXPECT_EQ(form->CDS->FieldByName("Cep")->AsString(), "01001-000");
        ui.ClickCell(form->Grid, 1);
        ui.Click(form->B_OK);
    });
    EXPECT_EQ(form->Pesquisa(), 0);
    EXPECT_EQ(form->Dados.CEP, "01002-000");
    const auto reqs = cep.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_NE(reqs[0].Body.find("<nome_munic xsi:type=\"xsd:string\">SÃO PAULO</nome_munic>"),
              std::string::npos)
        << reqs[0].Body;
    EXPECT_NE(reqs[0].Body.find("<limit xsi:type=\"xsd:int\">30</limit>"), std::string::npos);

    ui.OnModal("F_CEP", [this](TCustomForm&) { ui.Click(form->B_Cancela); });
    EXPECT_EQ(form->Pesquisa(), -2);
}

namespace {
// A postal-code service that answers every call with the Body the case sets.
class RespostaCepTest : public ServicosTest {
  protected:
    RespostaCepTest() {
        servico.Routes().Post(WS_CEP::kCaminhoSoap, [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(
                declaracao_ +
                    R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
                    R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                    R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body>)" +
                    corpo_ + "</SOAP-ENV:Body></SOAP-ENV:Envelope>",
                tipo_);
        });
        servico.Start();
        ConfiguracaoServicos().EnderecoCep = servico.BaseUrl();
        ConfiguracaoServicos().HashAutCep = "hash";
        form = New<TF_CEP>(nullptr);
    }
    ~RespostaCepTest() override { form->Free(); }
    void Responde(std::string corpo, std::string tipo = "text/xml; charset=utf-8",
                  std::string declaracao = R"(<?xml version="1.0"?>)") {
        std::lock_guard lock(mutex_);
        corpo_ = std::move(corpo);
        tipo_ = std::move(tipo);
        declaracao_ = std::move(declaracao);
    }
    // The answer's array of one entry of these elements' contents, as written.
    static std::string Item(const std::string& cod, const std::string& cep, const std::string& endereco,
                            const std::string& uf, const std::string& municipio, const std::string& bairro) {
        return R"(<NS1:ConsultaCepResponse xmlns:NS1="urn:U_VTQ-IVTQCep"><return xsi:type="SOAP-ENC:Array" )"
               R"(xmlns:NS2="urn:ActionWebService"><item xsi:type="NS2:CepStruct"><cod_munic>)" +
               cod + "</cod_munic><cep>" + cep + "</cep><endereco>" + endereco + "</endereco><uf>" + uf +
               "</uf><nome_munic>" + municipio + "</nome_munic><bairro>" + bairro +
               "</bairro></item></return></NS1:ConsultaCepResponse>";
    }
    // The answer's array of the codes given, each with the rest of a real entry.
    static std::string Lista(std::initializer_list<std::string> ceps) {
        std::string itens;
        for (const std::string& c : ceps)
            itens += R"(<item xsi:type="NS2:CepStruct"><cod_munic>3550308</cod_munic><cep>)" + c +
                     "</cep><endereco>Rua Nova</endereco><uf>SP</uf><nome_munic>Cidade Nova</nome_munic>"
                     "<bairro>Centro</bairro></item>";
        return R"(<NS1:ConsultaCepResponse xmlns:NS1="urn:U_VTQ-IVTQCep"><return xsi:type="SOAP-ENC:Array" )"
               R"(xmlns:NS2="urn:ActionWebService">)" +
               itens + "</return></NS1:ConsultaCepResponse>";
    }
    int Linhas() {
        return Value(
                   "SELECT (SELECT COUNT(*) FROM TORVA_FIN.CIDADE) + (SELECT COUNT(*) FROM TORVA_FIN.CEP) FROM "
                   "DUAL")
            .AsInteger();
    }

    hostsim::servicos::TLoopbackServer servico;
    TF_CEP* form = nullptr;

  private:
    std::mutex mutex_;
    std::string corpo_;
    std::string tipo_ = "text/xml; charset=utf-8";
    std::string declaracao_ = R"(<?xml version="1.0"?>)";
};
}  // namespace

// Hostile answers to a lookup, each read by its kind or refused whole (9, nothing written): an answer
// about another code than the one asked, an IBGE code that is not seven digits, the blanks a
// pretty-printer puts around every value (dropped), the charset the header names (over a stale
// declaration, or alone), decomposed accents (composed: the city stored composed is found), and a
// street past its column (the city inserted before it undone). The rows stored read back after each.
TEST_F(RespostaCepTest, HostileAnswersAreReadByTheirKindOrRefusedWholeWithNothingLeft) {
    const std::string utf8 = "text/xml; charset=utf-8";
    const std::string decomposto = "Sa\xCC\x83o Paulo";  // "a" + U+0303
    struct Caso {
        const char* Nome;
        String Pergunta;
        std::string Corpo;
        std::string Tipo;
        std::string Declaracao;
        int Resultado;
        const char* Cep;  // the postal code's row as stored: CEP/LOGRADOURO/BAIRRO/CIDADE/UF/IBGE ("" none)
    } casos[] = {
        {"another code answered", "01001-000", Item("3550308", "99999999", "Rua X", "SP", "São Paulo", "Sé"),
         utf8, "", 9, ""},
        {"an IBGE code with a sign", "01001-000",
         Item("-3550308", "01001000", "Rua X", "SP", "São Paulo", "Sé"), utf8, "", 9, ""},
        {"an IBGE code with an exponent", "01001-000",
         Item("1e3", "01001000", "Rua X", "SP", "São Paulo", "Sé"), utf8, "", 9, ""},
        {"a state that is no code", "01001-000",
         Item("3550308", "01001000", "Rua X", "S P", "São Paulo", "Sé"), utf8, "", 9, ""},
        {"blanks around every value", "01001-000",
         Item("\n  3550308\n", "\n  01001000\n", "\n  Praça  da Sé\n", " SP ", "\n\tSão Paulo\n", " Sé "),
         utf8, "", 0, "01001-000/Praça da Sé/Sé/São Paulo/SP/3550308"},
        {"ISO-8859-1 named only by the header", "01002-000",
         Item("3550308", "01002000", "Rua Dire\xE7\xE3o", "SP", "S\xE3o Paulo", "S\xE9"),
         "text/xml; charset=ISO-8859-1", "", 0, "01002-000/Rua Direção/Sé/São Paulo/SP/3550308"},
        {"a stale ISO-8859-1 declaration over UTF-8", "01003-000",
         Item("3550308", "01003000", "Rua Boa Vista", "SP", "São Paulo", "Sé"), utf8,
         R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", 0,
         "01003-000/Rua Boa Vista/Sé/São Paulo/SP/3550308"},
        {"decomposed accents", "01004-000",
         Item("3550308", "01004000", "Rua Sa\xCC\x83o Bento", "SP", decomposto, "Se\xCC\x81"), utf8, "", 0,
         "01004-000/Rua São Bento/Sé/São Paulo/SP/3550308"},
        {"a street past its column", "74900-000",
         Item("5201405", "74900000", std::string(101, 'R'), "GO", "Aparecida de Goiânia", "Centro"), utf8, "",
         9, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Responde(c.Corpo, c.Tipo, c.Declaracao);
        const int antes = Linhas();
        EXPECT_EQ(form->Consulta(c.Pergunta), c.Resultado);
        const String guardado =
            Value(
                "SELECT MAX(P.CEP || '/' || P.LOGRADOURO || '/' || P.BAIRRO || '/' || C.DESCRICAO || '/' || C.UF || "
                "'/' || C.CODIGO_MUNICIPIO_IBGE) FROM TORVA_FIN.CEP P, TORVA_FIN.CIDADE C WHERE C.ID_CIDADE = "
                "P.CODIGO_CIDADE AND P.CEP = :CEP",
                {{"CEP", c.Pergunta}})
                .AsString();
        EXPECT_EQ(guardado, c.Cep);
        if (c.Resultado != 0) {
            EXPECT_EQ(Linhas(), antes);
        }
    }
    // one city of São Paulo, stored composed, whatever form its name came in
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE WHERE UF = 'SP'").AsInteger(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_FIN.CIDADE WHERE DESCRICAO LIKE 'Aparecida%'").AsInteger(),
              0);

    // the search's grid shows the answer as read: composed, between no blanks
    Responde(Item(" 3550308 ", "\n01005000\n", "Rua Sa\xCC\x83o Bento", " SP ", decomposto, "Se\xCC\x81"));
    form->B_LocalizaClick(nullptr);
    ASSERT_EQ(form->CDS->RecordCount(), 1);
    EXPECT_EQ(form->CDS->FieldByName("Cep")->AsString(), "01005-000");
    EXPECT_EQ(form->CDS->FieldByName("Endereco")->AsString(), "Rua São Bento");
    EXPECT_EQ(form->CDS->FieldByName("Municipio")->AsString(), "São Paulo");
    EXPECT_EQ(form->CDS->FieldByName("Uf")->AsString(), "SP");
}

// What the service answers is checked before anything is written: every code is eight digits, and
// references that would multiply a small answer are refused by the reader.
TEST_F(RespostaCepTest, AnAnswerWithACodeThatIsNotEightDigitsOrThatMultipliesIsRefused) {
    std::string referencias = R"(<NS1:ConsultaCepResponse xmlns:NS1="urn:U_VTQ-IVTQCep"><return href="#1"/>)"
                              "</NS1:ConsultaCepResponse>";
    for (int i = 1; i <= 30; ++i)
        referencias += "<multiRef id=\"" + std::to_string(i) + "\"><item href=\"#" + std::to_string(i + 1) +
                       "\"/><item href=\"#" + std::to_string(i + 1) + "\"/></multiRef>";
    referencias += "<multiRef id=\"31\"><cep>01001000</cep><uf>SP</uf><nome_munic>X</nome_munic></multiRef>";
    struct Caso {
        const char* Nome;
        std::string Corpo;
    } casos[] = {
        {"four digits", Lista({"0100"})},
        {"letters with a dash", Lista({"ABCDE-FGH"})},
        {"nine digits", Lista({"010010001"})},
        {"with its dash", Lista({"01001-000"})},
        {"a blank inside", Lista({"0100 1000"})},
        {"no code at all", Lista({""})},
        {"a good code, then a bad one", Lista({"01001000", "0100"})},
        {"references doubling 30 times", referencias},
    };
    const int antes = Linhas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Responde(c.Corpo);
        EXPECT_EQ(form->Consulta("01001-000"), 9);
        EXPECT_EQ(Linhas(), antes);
    }
    // the search refuses the answer as well, naming the code, and lists none of it
    Responde(Lista({"01001000", "ABCDE-FGH"}));
    try {
        form->B_LocalizaClick(nullptr);
        ADD_FAILURE() << "listed";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("CEP inválido (\"ABCDE-FGH\")"), String::npos) << e.Message;
    }
    EXPECT_TRUE(!form->CDS->Active() || form->CDS->IsEmpty());

    // eight digits are a code
    Responde(Lista({"01001000"}));
    EXPECT_EQ(form->Consulta("01001-000"), 0);
    EXPECT_EQ(form->Dados.CEP, "01001-000");
    EXPECT_EQ(Linhas(), antes + 2);
}
