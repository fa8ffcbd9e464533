// The postal-code service client and the search form against the service's loopback stand-in
// (RPC/encoded SOAP over HTTP): the request envelope, a found code and the host tables brought up to
// date once, an unknown code, a Fault, and the search form acting as the user.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Fixture.h"
#include "db/DBClient.h"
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
