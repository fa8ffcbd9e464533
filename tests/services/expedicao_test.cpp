// The expedition-time registry consultation of a load list and the confirming login, acting as the user:
// the report's lines and colours, the orders' registry columns, the occurrence and block rows, and the
// send of a list with customers that could not be consulted.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "services/U_SEFAZ.h"
#include "ui/Dialogs.h"

using hostsim::servicos::TRegistroLoopback;

namespace {

class ExpedicaoTest : public ServicosTest {
  protected:
    ExpedicaoTest() {
        registro.Start();
        Exec(
            "UPDATE TORVA_FIS.EMPRESA SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, MENSAGEIRO = 'E' WHERE "
            "CODIGO_EMPRESA = 1",
            {{"P", registro.Port()}});
        // load list 1: order 1 (customer 100), order 3 (customer 102) and order 5 (customer 105, a person)
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1, CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_PEDIDO "
            "IN (1, 3, "
            "5)");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO IN (1, 3, "
            "5)");
        Exec("UPDATE TORVA_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 0 WHERE ID_ENTIDADE = 1003");
        registro.Respostas["23456789000101"] =
            TRegistroLoopback::Resposta111("23456789000101", "GO", "1", "BOM");
        registro.Respostas["45678901000123"] =
            TRegistroLoopback::Resposta111("45678901000123", "DF", "0", "PLANALTO");
        form = New<TF_ExpedicaoNovoConsultaClienteSefaz>(nullptr);
    }
    ~ExpedicaoTest() override { form->Free(); }

    // The report as shown when the form is activated.
    std::vector<String> Consulta(double romaneio = 1) {
        std::vector<String> linhas;
        ui.OnModal("F_ExpedicaoNovoConsultaClienteSefaz", [this, &linhas](TCustomForm& f) {
            for (int i = 0; i < form->redtResultado->Lines()->Count(); ++i)
                linhas.push_back(form->redtResultado->Lines()->Get(i));
            f.SetModalResult(mrOk);
        });
        form->gerenciaConsultaClienteSefaz(romaneio);
        return linhas;
    }
    String Situacao(int pedido, const char* coluna = "SITUACAO_SEFAZ_EXPEDICAO") {
        Variant v = Value(String("SELECT ") + coluna + " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                          {{"P", pedido}});
        return v.IsNull() ? String() : v.AsString();
    }
    int Conta(const char* sql) { return Value(sql).AsInteger(); }

    TRegistroLoopback registro;
    TF_ExpedicaoNovoConsultaClienteSefaz* form = nullptr;
};

}  // namespace

TEST_F(ExpedicaoTest, EachCustomerIsConsultedRecordedAndReported) {
    const std::vector<String> linhas = Consulta();
    ASSERT_EQ(linhas.size(), 7u);
    EXPECT_EQ(linhas[0], "+--------+-------------------------------+-----------------+------------+");
    EXPECT_EQ(linhas[1], "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");
    EXPECT_EQ(linhas[3], "|       1|     100-BOM PREÇO             | HABILITADO      |     NÃO    |");
    EXPECT_EQ(linhas[4], "|       3|     102-CHURRASCARIA PLANALTO | BLOQUEADO       |     SIM    |");
    EXPECT_EQ(linhas[5], "|       5|     105-JOÃO DO ESPETINHO     | HABILITADO      |     NÃO    |");
    EXPECT_EQ(linhas[6], linhas[0]);
    EXPECT_EQ(form->CoresResultado, (std::vector<int>{kCorPreto, kCorPreto, kCorPreto, kCorVerde,
                                                      kCorVermelho, kCorVerde, kCorPreto}));
    EXPECT_TRUE(form->bloqueado);
    EXPECT_EQ(form->sMsg, "102\r");
    EXPECT_EQ(form->qtdeNaoConsultado, 0);
    EXPECT_EQ(Situacao(1), "H");
    EXPECT_EQ(Situacao(3), "B");
    EXPECT_EQ(Situacao(5), "H");
    // the two companies' answers are kept as occurrences (the person's is not), the refused one blocked
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE TIPO_CONSULTA = 'Z' AND HISTORICO = "
              "'Consulta Automática Sefaz' AND ARQUIVO LIKE '%retConsCad%'"),
        2);
    EXPECT_EQ(
        Value("SELECT NOME_ARQUIVO FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 102").AsString(),
        "4567890100012315032024.xml");
    EXPECT_EQ(
        Conta(
            "SELECT COUNT(*) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 102 AND TIPO = "
            "'B' AND TIPO_MOTIVO = 7 AND MOTIVO = 'NEGATIVADO - INATIVO NA SEFAZ'"),
        1);

    // again: the blocked customer is not consulted
    const size_t consultas = registro.Requisicoes.Quantas();
    const std::vector<String> de_novo = Consulta();
    EXPECT_EQ(de_novo[4], "|       3|     102-CHURRASCARIA PLANALTO | NAO CONSULTADO  |     SIM    |");
    EXPECT_EQ(registro.Requisicoes.Quantas(), consultas);  // 100 from the cache, 102 blocked
}

TEST_F(ExpedicaoTest, RemittanceCustomersAnswersWithoutRegistrationAndNoAnswerAtAll) {
    Exec(
        "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERAR_NOTA_REMESSA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 101 WHERE SEQUENCIAL_PEDIDO = 1");
    registro.Respostas.erase("45678901000123");  // 102: the registry answers 259
    const std::vector<String> linhas = Consulta();
    ASSERT_EQ(linhas.size(), 8u);
    EXPECT_EQ(linhas[4], "|       1|     101-BOI GORDO             | ISENTO          |     NÃO    |");
    EXPECT_EQ(Situacao(1, "SITUACAO_SEFAZ_REMESSA"), "H");
    EXPECT_EQ(Situacao(3), "H");
    EXPECT_FALSE(form->bloqueado);

    // the registry does not answer at all: not consulted, and the send will ask for a login
    Exec("DELETE FROM TORVA.CACHE_CADASTRO");
    Exec("UPDATE TORVA_FIS.EMPRESA SET EDOC_PORTA = 1 WHERE CODIGO_EMPRESA = 1");
    const std::vector<String> sem = Consulta();
    EXPECT_EQ(sem[3], "|       1|     100-BOM PREÇO             | NAO CONSULTADO  |     NÃO    |");
    EXPECT_EQ(form->CoresResultado[3], kCorVermelho);
    EXPECT_EQ(Situacao(1), "N");
    EXPECT_EQ(Situacao(1, "SITUACAO_SEFAZ_REMESSA"), "N");
    EXPECT_EQ(form->qtdeNaoConsultado, 3);
    EXPECT_FALSE(form->bloqueado);
}

// Answers that are not about the customer asked are not taken for it in the batch: each customer
// so answered is not consulted ("N"), nothing is cached, and the other taxpayer's answer is kept as
// nobody's occurrence.
TEST_F(ExpedicaoTest, AnAnswerAboutAnotherTaxpayerOrNoneIsNotTakenForTheCustomer) {
    const std::string outro = TRegistroLoopback::Resposta111("99888777000166", "GO", "1", "OUTRO");
    auto comNamespace = [](std::string xml) {
        for (size_t p = xml.find("<CNPJ>"); p != std::string::npos; p = xml.find("<CNPJ>", p + 1))
            xml.replace(p, 6, R"(<CNPJ xmlns="http://www.portalfiscal.inf.br/nfe">)");
        return xml;
    };
    struct Caso {
        const char* Nome;
        std::string Resposta100, Resposta102;
    } casos[] = {
        {"another taxpayer's CNPJ in elements with a namespace", comNamespace(outro), comNamespace(outro)},
        {"another taxpayer's CNPJ in elements with blanks",
         [&] {
             std::string xml = outro;
             for (size_t p = xml.find("<CNPJ>"); p != std::string::npos; p = xml.find("<CNPJ>", p + 1))
                 xml.replace(p, 6, "<CNPJ\t>");
             return xml;
         }(),
         outro},
        {"no taxpayer named",
         "<retConsCad><infCons><cStat>111</cStat><infCad><cSit>1</cSit></infCad></infCons></retConsCad>",
         "<retConsCad><infCons><cStat>111</cStat><infCad><cSit>0</cSit></infCad></infCons></retConsCad>"},
        {"a SOAP 1.2 Fault holding a registration",
         R"(<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope"><e:Body><e:Fault><e:Reason><e:Text>)"
         "Falha</e:Text></e:Reason><e:Detail>" +
             TRegistroLoopback::Resposta111("23456789000101", "GO", "1", "BOM") +
             "</e:Detail></e:Fault></e:Body></e:Envelope>",
         R"(<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope"><e:Body><e:Fault><e:Reason><e:Text>)"
         "Falha</e:Text></e:Reason><e:Detail>" +
             TRegistroLoopback::Resposta111("45678901000123", "DF", "1", "PLANALTO") +
             "</e:Detail></e:Fault></e:Body></e:Envelope>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = NULL");
        registro.Respostas["23456789000101"] = c.Resposta100;
        registro.Respostas["45678901000123"] = c.Resposta102;
        const std::vector<String> linhas = Consulta();
        ASSERT_EQ(linhas.size(), 7u);
        EXPECT_EQ(linhas[3], "|       1|     100-BOM PREÇO             | NAO CONSULTADO  |     NÃO    |");
        EXPECT_EQ(linhas[4], "|       3|     102-CHURRASCARIA PLANALTO | NAO CONSULTADO  |     NÃO    |");
        EXPECT_EQ(Situacao(1), "N");
        EXPECT_EQ(Situacao(3), "N");
        EXPECT_FALSE(form->bloqueado);
        EXPECT_EQ(form->qtdeNaoConsultado, 2);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO"), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE ARQUIVO IS NOT NULL"), 0);
    }
}

TEST_F(ExpedicaoTest, NothingToConsult) {
    // categories that do not consult: the form is not even shown
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
    form->bloqueado = true;
    form->gerenciaConsultaClienteSefaz(1);
    EXPECT_FALSE(form->bloqueado);
    EXPECT_EQ(registro.Requisicoes.Quantas(), 0u);

    // only excluded entities
    Exec("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1");
    Exec("UPDATE TORVA_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 1");
    EXPECT_EQ(Consulta(), (std::vector<String>{"NÃO EXISTEM PEDIDOS PARA CONSULTAR"}));

    // a load list of the "M" place consults only its orders of place "L"
    Exec("UPDATE TORVA_VEN.ENTIDADE SET IGNORAR_CONSULTA_SEFAZ = 0");
    Exec("UPDATE TORVA_VEN.ROMANEIO SET LOCAL_EXPEDICAO = 'M' WHERE SEQUENCIAL_ROMANEIO = 1");
    Exec("UPDATE TORVA_VEN.PEDIDO SET LOCAL_EXPEDICAO = 'L' WHERE SEQUENCIAL_PEDIDO = 5");
    const std::vector<String> linhas = Consulta();
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_NE(linhas[3].find("105-"), String::npos);
}

TEST_F(ExpedicaoTest, TheConfirmingLoginNeedsAnAccountHoldingTheRight) {
    // the user at the keyboard without the right: refused before any dialog
    Exec("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0");
    ui.ExpectMessage("Usuário sem permissão para Liberar Romaneio");
    EXPECT_THROW(form->validarPedidosSemConsulta(), EAbort);

    Exec("UPDATE TORVA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = 'ANA'");
    auto tenta = [this](const String& usuario, const String& senha) {
        ui.OnModal("F_ExpedicaoLogin", [this, usuario, senha](TCustomForm& f) {
            auto& login = static_cast<TF_ExpedicaoLogin&>(f);
            EXPECT_EQ(login.Usuario->Text(), "ANA");
            ui.Type(login.Usuario, usuario);
            ui.Type(login.Senha, senha);
            ui.Click(login.B_OK);
        });
        return form->validarPedidosSemConsulta();
    };
    EXPECT_TRUE(tenta("ANA", "ana2024"));
    ui.ExpectMessage("Senha e usuário não combinam !");
    EXPECT_FALSE(tenta("ANA", "errada"));
    // BRUNO's password is right, but BRUNO does not hold the right being confirmed
    ui.ExpectMessage("Usuário sem permissão para Liberar Romaneio");
    EXPECT_FALSE(tenta("BRUNO", "bruno2024"));
    EXPECT_TRUE(ui.AllMessagesShown());
}

// Registry answers as an XML pretty-printer writes them (blanks and line breaks around each value) are
// read as the registry means them; a status or situation that is not a code of digits refuses the
// answer (the customer recorded as not consulted, "N", nothing blocked), and so does one with no situation.
// The orders' columns, the block rows and the cache read back after each.
TEST_F(ExpedicaoTest, PrettyPrintedAndMalformedAnswersAreReadByTheirKind) {
    auto resposta = [](const char* cnpj, const char* uf, const char* cStat, const char* cSit) {
        std::string r = TRegistroLoopback::Resposta111(cnpj, uf, "X", "CLIENTE");
        r.replace(r.find("<cStat>111</cStat>"), 18, std::string("<cStat>") + cStat + "</cStat>");
        // a situation of nullptr is no element at all; one starting with "<" is the element as written
        const std::string sit = cSit == nullptr  ? std::string()
                                : cSit[0] == '<' ? std::string(cSit)
                                                 : std::string("<cSit>") + cSit + "</cSit>";
        r.replace(r.find("<cSit>X</cSit>"), 14, sit);
        return r;
    };
    struct Caso {
        const char* Nome;
        const char* cStat;
        const char* cSit;  // of customer 102's registration
        const char* Situacao;
        int Bloqueios;  // customer 102's block rows
        int Cache;      // cached answers of 102 (its state's)
    } casos[] = {
        {"a status and a situation between line breaks, not enabled", "\n 111\n", "\n  0\n", "B", 1, 1},
        {"a status and a situation between line breaks, enabled", "\n\t111 \n", " \n 1\n", "H", 0, 1},
        {"a status that is no code", "11 1", "1", "N", 0, 0},
        {"a situation that is no code", "111", "1a", "N", 0, 0},
        // an empty code is no code: no status, no situation, whatever blanks stand for it
        {"an empty status", "", "1", "N", 0, 0},
        {"a status of blanks only", " \n ", "1", "N", 0, 0},
        {"an empty situation", "111", "", "N", 0, 0},
        {"a situation of blanks only", "111", "   ", "N", 0, 0},
        {"a situation of a line break only", "111", "\n", "N", 0, 0},
        {"a situation written as an empty element", "111", "<cSit/>", "N", 0, 0},
        {"no situation at all", "111", nullptr, "N", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec("DELETE FROM TORVA.CACHE_CADASTRO");
        Exec("DELETE FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 102");
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = NULL WHERE SEQUENCIAL_PEDIDO IN (1, 3)");
        registro.Respostas["23456789000101"] = resposta("23456789000101", "GO", "\n  111\n", "\n  1\n");
        registro.Respostas["45678901000123"] = resposta("45678901000123", "DF", c.cStat, c.cSit);
        Consulta();
        EXPECT_EQ(Situacao(1), "H");  // customer 100, enabled
        EXPECT_EQ(Situacao(3), c.Situacao);
        EXPECT_EQ(
            Conta("SELECT COUNT(*) FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 102"),
            c.Bloqueios);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO WHERE UF = 'DF'"), c.Cache);
        EXPECT_EQ(form->bloqueado, c.Bloqueios > 0);
    }
}
