// The checkout connection's request core and the payment-link client against the checkout's loopback
// stand-in, over real HTTP (and HTTPS): what is sent, what is written to the order, its card history
// and the integration log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "Fixture.h"
#include "hostsim/servicos/ServicosLoopback.h"
#include "net/Json.h"
#include "rtl/DateUtils.h"
#include "services/Cielo.API.Checkout.h"
#include "services/QuorvaneCheckout.API.Conn.h"

using hostsim::servicos::TCheckoutLoopback;

namespace {

// The integration row 1 pointed at a service, with Basic credentials and no token.
void ApontaIntegracao(testdb::HostDatabase& host, const std::string& url, const TCheckoutLoopback* checkout) {
    host.Exec(
        "UPDATE TORVA_MAT.INTEGRACAO_API SET URL = :U, USUARIO = :USUARIO, SENHA = :SENHA, TOKEN = NULL, "
        "VALIDADE_TOKEN = NULL WHERE ID_INTEGRACAO_API = 1",
        {{"U", String(url)},
         {"USUARIO", String(checkout ? checkout->Usuario : "x")},
         {"SENHA", String(checkout ? checkout->Senha : "x")}});
}

class RequestJsonTest : public ServicosTest {
  protected:
    RequestJsonTest() {
        auto& r = servidor.Routes();
        r.Get(R"(/api/public/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::atoi(req.matches[1].str().c_str());
            res.set_content(req.has_param("vazio") ? "" : R"({"answer":"from the service"})",
                            "application/json");
        });
        servidor.Start();
        ApontaIntegracao(host(), servidor.BaseUrl() + "/api/public/", nullptr);
        Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'token-secreto-123' WHERE ID_INTEGRACAO_API = 1");
        Exec(
            "INSERT INTO TORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, "
            "STORED_PROCEDURE) VALUES (50, 1, 'Estado', 'status')");
    }

    struct TChamada {
        String Resultado;
        int Status;
        String Retorno;
    };
    TChamada Chama(const String& parametro, const String& operacao = "G", bool vigencia = false,
                   bool vigente = true) {
        auto conn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
        TChamada c{"", 0, ""};
        c.Resultado =
            conn->RequestJson("1", operacao, "status", "estado", "4711", net::TJson::object(), parametro,
                              c.Status, c.Retorno, operacao, TAutenticacao::OAUTH2, vigencia, vigente);
        return c;
    }
    // The newest log row: situacao, resolve_integracao, json_retorno, identificador; and the resource's
    // ultima_mensagem.
    std::vector<String> UltimoLog() {
        ora::Result r = Exec(
            "SELECT SITUACAO, RESOLVE_INTEGRACAO, JSON_RETORNO, IDENTIFICADOR, CHAVE, JSON_ENVIO FROM "
            "TORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC");
        if (r.Rows.empty()) return {};
        std::vector<String> v;
        for (const Variant& x : r.Rows[0]) v.push_back(x.IsNull() ? String() : x.AsString());
        v.push_back(
            Value("SELECT ULTIMA_MENSAGEM FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 50")
                .AsString());
        return v;
    }

    hostsim::servicos::TLoopbackServer servidor;
};

}  // namespace

TEST_F(RequestJsonTest, StatusBandsDecideTheResultAndTheLogRow) {
    struct Caso {
        const char* Parametro;
        bool Ok;
        int Status;
        const char* Situacao;
        const char* Resolve;
        const char* UltimaMensagem;
    } casos[] = {
        {"200", true, 200, "Integração Concluida", "0", "Integração OK"},
        {"299", true, 299, "Integração Concluida", "0", "Integração OK"},
        {"300", false, 300, "Integração Pendente (Cliente)", "1", "Integração com pendências"},
        {"414", false, 414, "Integração Pendente (Cliente)", "1", "Integração com pendências"},
        {"415", false, 415, "ERRO DESCONHECIDO", "1", "Integração com pendências"},
        {"500", false, 500, "Integração Pendente (Servidor)", "1", "Integração com pendências"},
        {"511", false, 511, "Integração Pendente (Servidor)", "1", "Integração com pendências"},
        {"512", false, 512, "ERRO DESCONHECIDO", "1", "Integração com pendências"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Parametro);
        const TChamada r = Chama(c.Parametro);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.Resultado == "OK", c.Ok) << r.Resultado;
        EXPECT_EQ(r.Retorno, R"({"answer":"from the service"})");
        if (!c.Ok) {
            // the status named as it came
            EXPECT_EQ(
                r.Resultado,
                R"({"errorCode":")" + std::string(c.Parametro) +
                    R"(","status":"Erro","message":"Erro ao executar {\"answer\":\"from the service\"}"})");
        }
        const std::vector<String> log = UltimoLog();
        ASSERT_EQ(log.size(), 7u);
        EXPECT_EQ(log[0], c.Situacao);
        EXPECT_EQ(log[1], c.Resolve);
        EXPECT_EQ(log[2], c.Ok ? r.Retorno : r.Resultado);
        EXPECT_EQ(log[3], "CONSULTA");
        EXPECT_EQ(log[4], "4711");
        EXPECT_EQ(log[5], "{}");
        EXPECT_EQ(log[6], c.UltimaMensagem);
    }
}

TEST_F(RequestJsonTest, MethodsFollowTheFirstLetterAndTheResourceIsJoinedOnce) {
    hostsim::servicos::TCaptureServer captura("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 10);
    // A base URL stored with its trailing "/": used without it.
    ApontaIntegracao(host(), captura.BaseUrl() + "/api/public/", nullptr);
    Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'token-secreto-123' WHERE ID_INTEGRACAO_API = 1");
    struct Caso {
        const char* Operacao;
        const char* Parametro;
        const char* Linha;
        const char* Identificador;
    } casos[] = {
        {"Inclusao", "", "POST /api/public/status HTTP/1.1", "INCLUSÃO"},
        {"update", "abc", "PUT /api/public/status/abc HTTP/1.1", "ALTERAÇÃO"},
        {"G", "abc/payments", "GET /api/public/status/abc/payments HTTP/1.1", "CONSULTA"},
        {"D", "abc", "DELETE /api/public/status/abc HTTP/1.1", "EXCLUSÃO"},
        {"X", "9?amount=100", "PATCH /api/public/status/9?amount=100 HTTP/1.1", "PATCH"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Operacao);
        auto conn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
        int status = 0;
        String retorno;
        net::TJson corpo = net::TJson::object();
        corpo["b"] = 1;
        corpo["a"] = "x";
        EXPECT_EQ(conn->RequestJson("1", c.Operacao, "status", "Estado", "7", corpo, c.Parametro, status,
                                    retorno, c.Operacao, TAutenticacao::OAUTH2, false, false),
                  "OK");
        EXPECT_EQ(UltimoLog()[3], c.Identificador);
    }
    const auto recebidas = captura.Received();
    ASSERT_EQ(recebidas.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(recebidas[i].substr(0, recebidas[i].find("\r\n")), casos[i].Linha);
        // every method carries the JSON body, members in the order written, with the bearer token
        EXPECT_NE(recebidas[i].find("\r\n\r\n{\"b\":1,\"a\":\"x\"}"), std::string::npos) << recebidas[i];
        EXPECT_NE(recebidas[i].find("Authorization: Bearer token-secreto-123"), std::string::npos);
        EXPECT_NE(recebidas[i].find("Content-Type: application/json"), std::string::npos);
    }
}

TEST_F(RequestJsonTest, NoUrlNoResourceRowRefusedConnectionAndTheExpiredAnswer) {
    // no row for the resource name: executed, not logged
    auto conn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
    int status = 0;
    String retorno;
    EXPECT_EQ(conn->RequestJson("1", "G", "status", "SemRegistro", "1", net::TJson::object(), "200", status,
                                retorno, "G", TAutenticacao::OAUTH2, false, false),
              "OK");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_MAT.INTEGRACAO_LOG").AsInteger(), 0);

    // 404 with an empty body: a failure, unless the link's authorisation lapsed
    TChamada r = Chama("404?vazio=1", "G", true, true);
    EXPECT_EQ(r.Status, 404);
    EXPECT_NE(r.Resultado, "OK") << r.Retorno;
    r = Chama("404?vazio=1", "G", true, false);
    EXPECT_EQ(r.Resultado, "OK");
    EXPECT_EQ(r.Status, 404);
    const net::TJson expirado = net::ParseJson(r.Retorno);
    EXPECT_EQ(expirado["orders"][0]["payment"]["status"], "EXPIRED");
    EXPECT_EQ(expirado["orders"][0]["payment"]["price"], "0");
    EXPECT_EQ(r.Retorno.substr(0, 31), R"({"$id":"1","productId":"","crea)");
    EXPECT_EQ(String(expirado["createdDate"]), "2024-03-15T10:30:00.000Z");
    // a 404 with a body stays a failure even with both switches set
    r = Chama("404", "G", true, false);
    EXPECT_NE(r.Resultado, "OK");

    // the integration without a URL: status 500 and the error object, no request
    Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = NULL WHERE ID_INTEGRACAO_API = 1");
    const int antes = servidor.Requests();
    r = Chama("200");
    EXPECT_EQ(r.Status, 500);
    EXPECT_EQ(r.Resultado, R"({"errorCode":"500","status":"Erro","message":"URL API não informado."})");
    EXPECT_EQ(r.Retorno, r.Resultado);
    EXPECT_EQ(servidor.Requests(), antes);
    EXPECT_FALSE(NewOwned<TQuorvaneCheckoutConn>(nullptr)->RecursoHabilitado("1", "ESTADO"));

    // nothing listens: the refused connection's own band
    Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:1/api' WHERE ID_INTEGRACAO_API = 1");
    r = Chama("200");
    EXPECT_EQ(
        r.Resultado.rfind(
            R"({"errorCode":"10061","status":"Erro","message":"Erro ao executar (a conexão com 127.0.0.1 foi )"
            "recusada, o servidor não está online: ",
            0),
        0u)
        << r.Resultado;
    EXPECT_EQ(UltimoLog()[0], "Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(UltimoLog()[6], "Não Houve Integração");
}

// A broken service's answer of any size is logged as a bounded prefix with its full length noted, the
// prefix ending on a whole character; the caller still gets the whole answer.
TEST_F(RequestJsonTest, ALogRowKeepsABoundedPrefixOfAHugeAnswer) {
    std::string enorme = R"({"erro":")";
    for (int i = 0; i < 600000; ++i) enorme += "é";
    enorme += R"("})";
    servidor.Stop();
    hostsim::servicos::TLoopbackServer grande;
    grande.Routes().Get(R"(/api/public/status/(\d+))",
                        [&](const httplib::Request& req, httplib::Response& res) {
                            res.status = std::atoi(req.matches[1].str().c_str());
                            res.set_content(enorme, "application/json");
                        });
    grande.Start();
    ApontaIntegracao(host(), grande.BaseUrl() + "/api/public/", nullptr);
    for (const char* status : {"200", "500"}) {
        SCOPED_TRACE(status);
        const TChamada r = Chama(status);
        EXPECT_EQ(r.Retorno, enorme);
        const String logado = r.Resultado == "OK" ? r.Retorno : r.Resultado;
        EXPECT_GT(logado.size(), 1000000u);
        const String nota =
            "... [truncado: " + IntToStr(static_cast<Int64>(logado.size())) + " bytes ao todo]";
        ora::Result log = Exec(
            "SELECT JSON_RETORNO, MENSAGEM_RETORNO FROM TORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG "
            "DESC");
        for (const Variant& coluna : log.Rows[0]) {
            const String texto = coluna.AsString();
            ASSERT_LE(texto.size(), TQuorvaneCheckoutConn::kLimiteLog + nota.size());
            ASSERT_GT(texto.size(), TQuorvaneCheckoutConn::kLimiteLog - 4 + nota.size());
            EXPECT_EQ(texto.substr(texto.size() - nota.size()), nota);
            const String prefixo = texto.substr(0, texto.size() - nota.size());
            EXPECT_EQ(logado.substr(0, prefixo.size()), prefixo);
            EXPECT_NE(static_cast<unsigned char>(logado[prefixo.size()]) & 0xC0, 0x80u);  // a whole character
        }
    }
}

TEST_F(RequestJsonTest, ResourceLookUpsAndOperationNames) {
    auto conn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
    EXPECT_TRUE(conn->RecursoHabilitado("1", "eStAdO"));
    EXPECT_FALSE(conn->RecursoHabilitado("1", "Outro"));
    EXPECT_FALSE(conn->RecursoHabilitado("2", "Estado"));
    EXPECT_EQ(conn->RetornaNomeServico("1", "ESTADO"), "status");
    EXPECT_EQ(conn->RetornaNomeServico("1", "Outro"), "Outro");
    EXPECT_THROW(conn->RetornaNomeServico("um", "Estado"), EConvertError);
    EXPECT_EQ(TQuorvaneCheckoutConn::RetornaOperacao("Delete"), "delete");
    EXPECT_EQ(TQuorvaneCheckoutConn::RetornaOperacao("I"), "insert");
    EXPECT_EQ(TQuorvaneCheckoutConn::RetornaOperacao("G"), "update");
}

TEST_F(RequestJsonTest, LoopbackIgnoresTheEnvironmentsProxy) {
    setenv("http_proxy", "http://127.0.0.2:9", 1);
    setenv("HTTPS_PROXY", "http://127.0.0.2:9", 1);
    const TChamada r = Chama("200");
    unsetenv("http_proxy");
    unsetenv("HTTPS_PROXY");
    EXPECT_EQ(r.Resultado, "OK");
}

TEST_F(RequestJsonTest, TheModulesConnectionNeedsTheSharedDataModule) {
    auto conn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
    DataModule_Library->Database1->SetHandle(nullptr);
    TDataModule_Library* modulo = DataModule_Library;
    DataModule_Library = nullptr;
    try {
        conn->FDConnection->Open();
        ADD_FAILURE() << "connected";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Não foi possível conectar ao banco de dados.");
    }
    DataModule_Library = modulo;
    DataModule_Library->Database1->SetHandle(&session());
}

// ---- payment links ------------------------------------------------------------------------------------

namespace {
class CieloTest : public ServicosTest {
  protected:
    CieloTest() {
        checkout.Start();
        ApontaIntegracao(host(), checkout.BaseUrl(), &checkout);
    }
    String Opera(String (TCieloCheckout::*op)(const String&, String&), const String& pedido = "3") {
        TCieloCheckout* c = New<TCieloCheckout>(nullptr);
        retorno.clear();
        const String r = (c->*op)(pedido, retorno);
        gravado = c->Gravado;
        c->Free();
        return r;
    }
    TCieloCheckout::TLinkGravado gravado;  // what the last operation told it stored on the order
    std::vector<String> Pedido() {
        ora::Result r = Exec(
            "SELECT ID_LINK, URL_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO, SITUACAO FROM TORVA_VEN.PEDIDO "
            "WHERE "
            "SEQUENCIAL_PEDIDO = 3");
        std::vector<String> v;
        for (const Variant& x : r.Rows[0]) v.push_back(x.IsNull() ? String() : x.AsString());
        return v;
    }
    // OPERACAO, VALOR, STATUS, LINK_PREAUTORIZACAO, VIGENCIA_AUTORIZACAO of the newest history row.
    std::vector<String> UltimoHistorico() {
        ora::Result r = Exec(
            "SELECT OPERACAO, VALOR, STATUS, LINK_PREAUTORIZACAO, TO_CHAR(VIGENCIA_AUTORIZACAO, 'DD/MM/YYYY "
            "HH24:MI'), BANDEIRA FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 3 ORDER "
            "BY "
            "ID_HISTORICO_TRANSACAO_CARTAO DESC");
        if (r.Rows.empty()) return {};
        std::vector<String> v;
        for (const Variant& x : r.Rows[0]) v.push_back(x.IsNull() ? String() : x.AsString());
        return v;
    }
    int Historicos() {
        return Value("SELECT COUNT(*) FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO").AsInteger();
    }
    std::vector<hostsim::servicos::TRequisicao> Enviadas(const std::string& metodo) {
        std::vector<hostsim::servicos::TRequisicao> v;
        for (const auto& r : checkout.Requisicoes.Todas())
            if (r.Method == metodo) v.push_back(r);
        return v;
    }

    TCheckoutLoopback checkout;
    String retorno;
};
}  // namespace

TEST_F(CieloTest, CreatingALinkGetsATokenSendsTheOrderAndRecordsTheLink) {
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    const auto reqs = checkout.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].Path, "/api/public/v2/token");
    EXPECT_EQ(reqs[1].Method, "POST");
    EXPECT_EQ(reqs[1].Path, "/api/public/v1/products");
    EXPECT_EQ(reqs[1].Authorization, "Bearer " + checkout.UltimoToken);
    // amounts in cents, weight in grams, every value a string, members in the order written
    EXPECT_EQ(
        reqs[1].Body,
        R"js({"Type":"Asset","name":"Pedido (1003)","description":"CONTRA-FILÉ BOVINO R -     50,000(KG) -            R$2.700,00|","showDescription":"true","price":"270000","weight":"50000","shipping":{"type":"Free"},"SoftDescriptor":"Pedido1003"})js");
    const std::vector<String> p = Pedido();
    EXPECT_EQ(p[0], "a1b2c3d4-1");
    EXPECT_EQ(p[1], "https://cielolink.com.br/a1b2c3d4");
    EXPECT_EQ(p[3], "P");
    EXPECT_EQ(p[4], "E");
    // the answer tells what was stored: the link and the order's columns with their values
    EXPECT_EQ(gravado.IdLink, p[0]);
    EXPECT_EQ(gravado.UrlLink, p[1]);
    EXPECT_EQ(gravado.Pedido,
              (std::vector<std::pair<String, String>>{
                  {"ID_LINK", p[0]}, {"URL_LINK", p[1]}, {"SITUACAO", p[4]}, {"CARTAO_SITUACAO", p[3]}}));
    EXPECT_EQ(UltimoHistorico(), (std::vector<String>{"A", "2700", "1", "https://cielolink.com.br/a1b2c3d4",
                                                      "14/04/2024 10:30", ""}));
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM TORVA_VEN.NOTIFICACAO_LINK_PGTO WHERE SEQUENCIAL_PEDIDO = 3").AsInteger(),
        1);
    // the token is kept with its validity, never logged
    EXPECT_EQ(Value("SELECT TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1").AsString(),
              checkout.UltimoToken);
    EXPECT_EQ(Value("SELECT TO_CHAR(VALIDADE_TOKEN, 'HH24:MI') FROM TORVA_MAT.INTEGRACAO_API").AsString(),
              "10:50");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%' || :T || '%' OR "
                    "JSON_RETORNO LIKE '%' || :T || '%' OR JSON_RETORNO LIKE '%' || :S || '%'",
                    {{"T", String(checkout.UltimoToken)}, {"S", String(checkout.Senha)}})
                  .AsInteger(),
              0);
    EXPECT_EQ(Value("SELECT IDENTIFICADOR FROM TORVA_MAT.INTEGRACAO_LOG").AsString(), "INCLUSÃO");

    // a valid token is reused; an update sends no showDescription
    EXPECT_EQ(Opera(&TCieloCheckout::AtualizarLinkPagamento), "OK") << retorno;
    const auto puts = Enviadas("PUT");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].Path, "/api/public/v1/products/a1b2c3d4-1");
    EXPECT_EQ(puts[0].Body.find("showDescription"), std::string::npos);
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 3u);
}

// A link created for a close that then lost to another session's: undone, it is deleted at the
// service by its own id, its history row goes, and the order forgets it only while it still holds it
// (not once another session's link replaced it).
TEST_F(CieloTest, ALinkCreatedForALostCloseIsDeletedAndForgotten) {
    ASSERT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    auto desfaz = [&](const String& id, const String& url) {
        TCieloCheckout* c = New<TCieloCheckout>(nullptr);
        retorno.clear();
        const String r = c->DesfazerLinkCriado("3", id, url, retorno);
        c->Free();
        return r;
    };
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'outro-1', URL_LINK = 'https://cielolink.com.br/outro' WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    EXPECT_EQ(desfaz("a1b2c3d4-1", "https://cielolink.com.br/a1b2c3d4"), "OK") << retorno;
    const auto deletes = Enviadas("DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].Path, "/api/public/v1/products/a1b2c3d4-1");
    EXPECT_EQ(Pedido()[0], "outro-1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 3")
                  .AsInteger(),
              0);
    // the order still holding the link: it forgets it
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'a1b2c3d4-1' WHERE SEQUENCIAL_PEDIDO = 3");
    EXPECT_EQ(desfaz("a1b2c3d4-1", "https://cielolink.com.br/a1b2c3d4"), "OK") << retorno;
    EXPECT_EQ(Pedido()[0], "");
    EXPECT_EQ(Pedido()[3], "");
}

TEST_F(CieloTest, TheTokenIsRenewedWhenLapsedAndARefusalStopsTheOperation) {
    Exec(
        "UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'velho', VALIDADE_TOKEN = TO_DATE('15/03/2024 10:29', "
        "'DD/MM/YYYY HH24:MI')");
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    EXPECT_EQ(checkout.Requisicoes.Todas().front().Path, "/api/public/v2/token");

    Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = NULL");
    checkout.StatusToken = 401;
    const size_t antes = checkout.Requisicoes.Quantas();
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento),
              "Falha ao gerar novo token. O serviço respondeu com o status HTTP 401.");
    EXPECT_EQ(checkout.Requisicoes.Quantas(), antes + 1);  // the token request only

    // a disabled Token resource is a failed refresh as well
    checkout.StatusToken = 200;
    Exec("DELETE FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Token'");
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento),
              "Falha ao gerar novo token. O recurso Token não está configurado.");
}

TEST_F(CieloTest, RefusalsBeforeAnyRequest) {
    struct Caso {
        const char* Preparo;
        String (TCieloCheckout::*Op)(const String&, String&);
        const char* Pedido;
        const char* Mensagem;
    } casos[] = {
        {"", &TCieloCheckout::CriarLinkPagamento, "999", "Pedido não foi encontrado, Verifique."},
        {"", &TCieloCheckout::CriarLinkPagamento, "1",
         "Espécie de Cobrança não configurada para Checkout Cielo, Verifique."},
        {"", &TCieloCheckout::AtualizarLinkPagamento, "3",
         "ID Link Checkout Cielo não localizado, Verifique."},
        {"", &TCieloCheckout::ConsultarLinkPagamento, "3",
         "ID Link Checkout Cielo não localizado, Verifique."},
        {"", &TCieloCheckout::ConsultarPagamentoIDLink, "3",
         "ID Link Checkout Cielo não localizado, Verifique."},
        {"", &TCieloCheckout::ExcluirLinkPagamento, "3", "ID Link Checkout Cielo não localizado, Verifique."},
        {"", &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber, "3",
         "Order Number Link não gerado para o pedido, Verifique."},
        {"UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 3",
         &TCieloCheckout::CancelarTransacao, "3",
         "A Transação já está cancelado no sistema Cielo, Verifique."},
        {"BEGIN INSERT INTO TORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (9001, 1, 102, 'T1', SYSDATE, SYSDATE, "
         "1000); "
         "INSERT INTO TORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES "
         "(9001, 3); "
         "END;",
         &TCieloCheckout::CapturarTransacao, "3",
         "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique."},
    };
    Exec(
        "INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, VALOR, STATUS) VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 3, 'A', 999.99, "
        "1)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        if (*c.Preparo) Exec(c.Preparo);
        EXPECT_EQ(Opera(c.Op, c.Pedido), c.Mensagem);
    }
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 0u);
    EXPECT_EQ(Historicos(), 1);
}

TEST_F(CieloTest, PaymentsByLinkFollowTheStatusTableAndTheExpiredAnswer) {
    ASSERT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    struct Caso {
        const char* Status;
        const char* Situacao;
        const char* Cartao;
        const char* Operacao;
        const char* Codigo;
    } casos[] = {
        {"Paid", "A", "A", "P", "2"},
        {"AUTHORIZED", "A", "A", "P", "7"},
        {"Denied", "C", "R", "C", "3"},
        {"Expired", "C", "C", "C", "4"},
        {"Voided", "C", "C", "C", "5"},
        {"chargeback", "C", "C", "C", "8"},
        {"Pending", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Status);
        Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        checkout.StatusPagamento = c.Status;
        const int antes = Historicos();
        EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
        const std::vector<String> p = Pedido();
        if (c.Situacao == nullptr) {
            EXPECT_EQ(Historicos(), antes);
            EXPECT_EQ(p[3], "P");
            continue;
        }
        EXPECT_EQ(p[2], "7f3e9a01");
        EXPECT_EQ(p[4], c.Situacao);
        EXPECT_EQ(p[3], c.Cartao);
        const std::vector<String> h = UltimoHistorico();
        EXPECT_EQ(h[0], c.Operacao);
        EXPECT_EQ(h[1], "1234,56");
        EXPECT_EQ(h[2], c.Codigo);
        EXPECT_EQ(h[3], "");
        EXPECT_EQ(h[4], "30/03/2024 10:30");  // now + 360 hours
    }
    EXPECT_EQ(Enviadas("GET").back().Path, "/api/public/v1/products/a1b2c3d4-1/payments");

    // 404 with an empty body while the authorisation still holds: a failure, nothing written
    checkout.PagamentosNaoEncontrados = true;
    Exec("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'E', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
    int antes = Historicos();
    EXPECT_NE(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(Historicos(), antes);
    // after it lapsed: the link is recorded as expired
    Exec(
        "UPDATE TORVA_VEN.HISTORICO_TRANSACAO_CARTAO SET VIGENCIA_AUTORIZACAO = SYSDATE - 1 WHERE OPERACAO = "
        "'A'");
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
    EXPECT_EQ(Pedido()[3], "C");
    EXPECT_EQ(Pedido()[4], "C");
    const std::vector<String> h = UltimoHistorico();
    EXPECT_EQ(h[0], "C");
    EXPECT_EQ(h[1], "0");
    EXPECT_EQ(h[2], "4");
}

TEST_F(CieloTest, CaptureAndVoidSendThePartialAmountOnlyWhenItDiffers) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = '7f3e9a01', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, VALOR, STATUS) VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, 3, 'A', 2700, 1)");
    // no invoice yet: the invoiced amount is the amount sent
    EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao), "OK") << retorno;
    EXPECT_EQ(Enviadas("PUT").back().Path, "/api/public/v2/orders/7f3e9a01/capture");
    EXPECT_EQ(Pedido()[3], "A");
    std::vector<String> h = UltimoHistorico();
    EXPECT_EQ(h[0], "V");
    EXPECT_EQ(h[1], "2700");
    EXPECT_EQ(h[2], "2");

    // an invoice lower than the amount sent
    Exec(
        "INSERT INTO TORVA_FIN.TITULO_RECEBER (ID_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "NUMERO_TITULO, "
        "DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (9001, 1, 102, 'T1', SYSDATE, SYSDATE, 2500.5)");
    Exec(
        "INSERT INTO TORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES "
        "(9001, "
        "3)");
    // the newest history row is now the capture (2,700.00): the invoice is lower, so a partial amount
    EXPECT_EQ(Opera(&TCieloCheckout::CancelarTransacao), "OK") << retorno;
    EXPECT_EQ(Enviadas("PUT").back().Path, "/api/public/v2/orders/7f3e9a01/void?amount=250050");
    EXPECT_EQ(Pedido()[3], "C");
    h = UltimoHistorico();
    EXPECT_EQ(h[0], "C");
    EXPECT_EQ(h[1], "2500,5");

    // a capture answered "expired" fails and writes nothing
    Exec("UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 3");
    Exec("UPDATE TORVA_FIN.TITULO_RECEBER SET VALOR = 2500.50 WHERE ID_TITULO_RECEBER = 9001");
    checkout.StatusCaptura = 4;
    const int antes = Historicos();
    EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao), "Erro ao capturar a transação: Transação expirada");
    EXPECT_EQ(Historicos(), antes);
    EXPECT_EQ(Pedido()[3], "A");
}

TEST_F(CieloTest, PaymentByOrderNumberRecordsBrandAndAuthorisation) {
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = '7f3e9a01', CARTAO_SITUACAO = 'P' WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber), "OK") << retorno;
    EXPECT_EQ(Pedido()[3], "A");
    const std::vector<String> h = UltimoHistorico();
    EXPECT_EQ(h[0], "F");
    EXPECT_EQ(h[1], "1234,56");
    EXPECT_EQ(h[2], "7");
    EXPECT_EQ(h[4], "30/03/2024 09:06");  // finished + 360 hours
    EXPECT_EQ(h[5], "Visa");
}

TEST_F(CieloTest, DeletingClearsTheLinkOnlyWhenTheServiceWasAsked) {
    ASSERT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    // the delete resource not configured: nothing sent, the link stays as it is
    Exec(
        "UPDATE TORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'ExcluirLinkPagamentoDesligado' WHERE "
        "NOME_RECURSO = 'ExcluirLinkPagamento'");
    const String r = Opera(&TCieloCheckout::ExcluirLinkPagamento);
    EXPECT_NE(r, "OK");
    EXPECT_NE(r.find("não foi excluído"), String::npos) << r;
    EXPECT_EQ(Pedido()[0], "a1b2c3d4-1");
    EXPECT_EQ(Pedido()[3], "P");
    EXPECT_TRUE(Enviadas("DELETE").empty());

    Exec(
        "UPDATE TORVA_MAT.INTEGRACAO_RECURSO SET NOME_RECURSO = 'ExcluirLinkPagamento' WHERE NOME_RECURSO = "
        "'ExcluirLinkPagamentoDesligado'");
    EXPECT_EQ(Opera(&TCieloCheckout::ExcluirLinkPagamento), "OK") << retorno;
    EXPECT_EQ(Enviadas("DELETE").back().Path, "/api/public/v1/products/a1b2c3d4-1");
    const std::vector<String> p = Pedido();
    EXPECT_EQ(p[0], "");
    EXPECT_EQ(p[1], "");
    EXPECT_EQ(p[3], "C");
    const std::vector<String> h = UltimoHistorico();
    EXPECT_EQ(h[0], "C");
    EXPECT_EQ(h[1], "");
    EXPECT_EQ(h[2], "5");
}

TEST_F(CieloTest, AnOperationNotConfiguredFailsInItsHandlerAndALinkWithoutValidityGets360Hours) {
    Exec("DELETE FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'CriarLinkPagamento'");
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "Retorno da API vazio. Por favor verifique.");
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 0u);
    Exec(
        "INSERT INTO TORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE) VALUES (1, 1, 'CriarLinkPagamento', 'v1/products')");
    checkout.LinkSemValidade = true;
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    EXPECT_EQ(UltimoHistorico()[4], "30/03/2024 10:30");
}

// A link that lapsed or was removed at the service (it answers the update 404) never blocks the
// order: the stored link is dropped, its address kept in the card history, and a new link created.
TEST_F(CieloTest, AnUpdateOfALinkTheServiceNoLongerKnowsDropsItAndCreatesANewOne) {
    ASSERT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    checkout.LinksRemovidos.insert("a1b2c3d4-1");
    EXPECT_EQ(Opera(&TCieloCheckout::AtualizarLinkPagamento), "OK") << retorno;
    std::vector<String> p = Pedido();
    EXPECT_EQ(p[0], "a1b2c3d4-2");
    EXPECT_EQ(p[1], "https://cielolink.com.br/a1b2c3d42");  // the new link's own address
    EXPECT_EQ(p[3], "P");
    EXPECT_EQ(p[4], "E");
    const auto reqs = checkout.Requisicoes.Todas();
    ASSERT_EQ(reqs.size(), 4u);  // token, create, the refused update, the new link
    EXPECT_EQ(reqs[2].Method + " " + reqs[2].Path, "PUT /api/public/v1/products/a1b2c3d4-1");
    EXPECT_EQ(reqs[3].Method + " " + reqs[3].Path, "POST /api/public/v1/products");
    EXPECT_NE(reqs[3].Body.find(R"("showDescription":"true")"), std::string::npos);
    ora::Result h = Exec(
        "SELECT OPERACAO, STATUS, LINK_PREAUTORIZACAO FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE "
        "SEQUENCIAL_PEDIDO = 3 ORDER BY ID_HISTORICO_TRANSACAO_CARTAO");
    ASSERT_EQ(h.Rows.size(), 3u);
    EXPECT_EQ(h.Rows[1][0].AsString() + h.Rows[1][1].AsString() + " " + h.Rows[1][2].AsString(),
              "C4 https://cielolink.com.br/a1b2c3d4");
    EXPECT_EQ(h.Rows[2][0].AsString() + " " + h.Rows[2][2].AsString(),
              "A https://cielolink.com.br/a1b2c3d42");
    ora::Result log =
        Exec("SELECT IDENTIFICADOR, SITUACAO FROM TORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG");
    ASSERT_EQ(log.Rows.size(), 3u);
    EXPECT_EQ(log.Rows[1][0].AsString() + "/" + log.Rows[1][1].AsString(),
              "ALTERAÇÃO/Integração Pendente (Cliente)");
    EXPECT_EQ(log.Rows[2][0].AsString() + "/" + log.Rows[2][1].AsString(), "INCLUSÃO/Integração Concluida");

    // any other refusal of the update keeps the link and fails as before
    checkout.StatusHttpLink = 422;
    EXPECT_NE(Opera(&TCieloCheckout::AtualizarLinkPagamento), "OK");
    EXPECT_EQ(Pedido()[0], "a1b2c3d4-2");
    EXPECT_EQ(Historicos(), 3);
}

// Every status that says a stored link is no longer there (404 Not Found, 410 Gone) is handled alike:
// the update drops the link and makes a new one, the delete finds it gone and clears it.
TEST_F(CieloTest, AStoredLinkTheServiceSaysIsGoneIsDroppedWhateverTheStatusSaysSo) {
    for (const int status : {404, 410}) {
        SCOPED_TRACE(status);
        checkout.StatusLinkRemovido = status;
        checkout.LinksRemovidos.clear();
        ASSERT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
        const String velho = Pedido()[0];
        checkout.LinksRemovidos.insert(velho);
        EXPECT_EQ(Opera(&TCieloCheckout::AtualizarLinkPagamento), "OK") << retorno;
        const std::vector<String> p = Pedido();
        EXPECT_NE(p[0], velho);
        EXPECT_FALSE(p[0].empty());
        EXPECT_EQ(p[3], "P");

        checkout.LinksRemovidos.insert(p[0]);
        const int antes = Historicos();
        EXPECT_EQ(Opera(&TCieloCheckout::ExcluirLinkPagamento), "OK") << retorno;
        EXPECT_EQ(Pedido()[0], "");
        EXPECT_EQ(Pedido()[3], "C");
        EXPECT_EQ(Historicos(), antes + 1);
        EXPECT_EQ(UltimoHistorico()[0] + UltimoHistorico()[2], "C4");
    }
}

// The token goes into the Authorization header as it stands: one with a line break (an extra header
// at the service) is neither kept nor sent, and one stored so before is not sent either.
TEST_F(CieloTest, ATokenThatAHeaderCannotCarryIsNeitherKeptNorSent) {
    checkout.ProximoToken = "tok\r\nX-Injetado: 1";
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento),
              "Falha ao gerar novo token. A resposta do serviço não traz um token utilizável.");
    EXPECT_TRUE(Value("SELECT TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1").IsNull());
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 1u);  // the token request only

    Exec(
        "UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'tok' || CHR(13) || CHR(10) || 'X-Injetado: 1', "
        "VALIDADE_TOKEN = TO_DATE('31/12/2099', 'DD/MM/YYYY') WHERE ID_INTEGRACAO_API = 1");
    EXPECT_NE(Opera(&TCieloCheckout::CriarLinkPagamento), "OK");
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 1u);
    for (const auto& r : checkout.Requisicoes.Todas()) EXPECT_EQ(r.Headers.count("x-injetado"), 0u);
    EXPECT_EQ(Pedido()[0], "");
}

TEST_F(CieloTest, AServiceErrorComesBackAsTheErrorObjectAndLeavesTheOrder) {
    checkout.StatusHttpLink = 422;
    const String r = Opera(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_EQ(
        r,
        R"({"errorCode":"422","status":"Erro","message":"Erro ao executar {\"message\":\"link recusado\"}"})");
    EXPECT_EQ(Pedido()[0], "");
    EXPECT_EQ(Historicos(), 0);
    EXPECT_EQ(
        Value("SELECT SITUACAO FROM TORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'INCLUSÃO'").AsString(),
        "ERRO DESCONHECIDO");
}

// A statement of the handler's block that fails takes the block's other writes with it: the order keeps
// no link the customer was never told of, and the result is the database's message.
TEST_F(CieloTest, AFailedBlockLeavesTheOrderAsItWas) {
    host().Admin()->Execute("DROP SEQUENCE TORVA_VEN.SQ_NOTIFICACAO_LINK_PGTO");
    const String r = Opera(&TCieloCheckout::CriarLinkPagamento);
    EXPECT_NE(r.find("ORA-02289"), String::npos) << r;
    EXPECT_EQ(Pedido()[0], "");
    EXPECT_EQ(Pedido()[3], "");
    EXPECT_EQ(Historicos(), 0);
    // the call itself went through and stays logged as such
    EXPECT_EQ(
        Value("SELECT SITUACAO FROM TORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'INCLUSÃO'").AsString(),
        "Integração Concluida");
}

TEST_F(CieloTest, OverHttpsTheServiceCertificateIsVerified) {
    hostsim::servicos::TTestPki pki;
    TCheckoutLoopback seguro(hostsim::servicos::TServerTls::Trusted, &pki);
    seguro.Start();
    ApontaIntegracao(host(), seguro.BaseUrl(), &seguro);
    ConfiguracaoServicos().Autoridades = pki.CaFile();
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;

    TCheckoutLoopback estranho(hostsim::servicos::TServerTls::Untrusted, &pki);
    estranho.Start();
    ApontaIntegracao(host(), estranho.BaseUrl(), &estranho);
    EXPECT_EQ(
        Opera(&TCieloCheckout::ConsultarLinkPagamento)
            .rfind("Falha ao gerar novo token. O certificado do servidor 127.0.0.1 não é confiável: ", 0),
        0u);
    EXPECT_EQ(estranho.Requisicoes.Quantas(), 0u);
}

// A TLS failure names its cause after the refresh's own text: the certificate nobody trusts, the
// certificate of another host, the handshake that failed; the request that gets no answer names it too.
TEST_F(CieloTest, ATlsFailureNamesItsCause) {
    hostsim::servicos::TTestPki pki;
    ConfiguracaoServicos().Autoridades = pki.CaFile();
    using hostsim::servicos::TServerTls;
    TCheckoutLoopback estranho(TServerTls::Untrusted, &pki), outroHost(TServerTls::OtherHost, &pki);
    estranho.Start();
    outroHost.Start();
    TCheckoutLoopback semTls;  // plain HTTP, asked for HTTPS
    semTls.Start();
    const std::string semTlsUrl = "https://" + semTls.BaseUrl().substr(7);
    struct Caso {
        const char* Nome;
        std::string Url;
        TCheckoutLoopback* Servico;
        const char* Causa;
    } casos[] = {
        {"an untrusted certificate", estranho.BaseUrl(), &estranho,
         "O certificado do servidor 127.0.0.1 não é confiável: "},
        {"a certificate of another host", outroHost.BaseUrl(), &outroHost,
         "O certificado do servidor não é do host 127.0.0.1: "},
        {"a handshake with a server that speaks no TLS", semTlsUrl, nullptr,
         "A negociação TLS com o servidor 127.0.0.1 falhou: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        ApontaIntegracao(host(), c.Url, c.Servico);
        Exec("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = NULL, VALIDADE_TOKEN = NULL");
        const String r = Opera(&TCieloCheckout::CriarLinkPagamento);
        EXPECT_EQ(r.rfind(String("Falha ao gerar novo token. ") + c.Causa, 0), 0u) << r;
        // with a token still valid the request itself names it
        Exec(
            "UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'vigente', VALIDADE_TOKEN = TO_DATE('31/12/2099', "
            "'DD/MM/YYYY')");
        const String p = Opera(&TCieloCheckout::CriarLinkPagamento);
        EXPECT_NE(p.find(String("Erro ao executar (") + LowerCase(String(c.Causa).substr(0, 1)) +
                         String(c.Causa).substr(1)),
                  String::npos)
            << p;
    }
    EXPECT_EQ(estranho.Requisicoes.Quantas() + outroHost.Requisicoes.Quantas() + semTls.Requisicoes.Quantas(),
              0u);
}

// ---- answers the operations cannot use ------------------------------------------------------------------

namespace {
// A checkout that answers every call with the body the case sets (status 200); the bearer token is
// still valid, so each operation makes exactly one request. Order 3 holds a link and an order number.
class RespostaCheckoutTest : public CieloTest {
  protected:
    RespostaCheckoutTest() {
        auto responde = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            alvos_.push_back(req.method + " " + req.target);
            res.status = status_;
            res.set_content(corpo_, tipo_);
        };
        auto& r = servico.Routes();
        r.Get(".*", responde);
        r.Post(".*", responde);
        r.Put(".*", responde);
        r.Delete(".*", responde);
        servico.Start();
        ApontaIntegracao(host(), servico.BaseUrl() + "/api/public/", nullptr);
        Exec(
            "UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'token-vigente', VALIDADE_TOKEN = "
            "TO_DATE('31/12/2099', 'DD/MM/YYYY')");
        Exec(
            "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-1', ORDER_NUMBER_LINK = 'N-1', CARTAO_SITUACAO = 'P' "
            "WHERE SEQUENCIAL_PEDIDO = 3");
    }
    void Responde(std::string corpo, int status = 200, std::string tipo = "application/json") {
        std::lock_guard lock(mutex_);
        corpo_ = std::move(corpo);
        status_ = status;
        tipo_ = std::move(tipo);
    }
    int Logs() { return Value("SELECT COUNT(*) FROM TORVA_MAT.INTEGRACAO_LOG").AsInteger(); }
    // The method and target (path and query, as sent) of every request so far.
    std::vector<std::string> Alvos() {
        std::lock_guard lock(mutex_);
        return alvos_;
    }

    hostsim::servicos::TLoopbackServer servico;

  private:
    std::mutex mutex_;
    std::string corpo_;
    int status_ = 200;
    std::string tipo_ = "application/json";
    std::vector<std::string> alvos_;
};
}  // namespace

TEST_F(RespostaCheckoutTest, AnAnswerMissingWhatTheOperationReadsIsAFailureLoggedWithABoundedBody) {
    using TOp = String (TCieloCheckout::*)(const String&, String&);
    const TOp criar = &TCieloCheckout::CriarLinkPagamento;
    const TOp pagamentos = &TCieloCheckout::ConsultarPagamentoIDLink;
    const TOp pedido = &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber;
    const TOp capturar = &TCieloCheckout::CapturarTransacao;
    const std::string vazio = "Retorno da API vazio. Por favor verifique.";
    const std::string url = R"("shortUrl":"https://cielolink.com.br/x")";
    auto pagamento = [](const std::string& membros) {
        return R"({"orders":[{"orderNumber":"N-2","payment":{)" + membros + "}}]}";
    };
    struct Caso {
        const char* Nome;
        TOp Op;
        std::string Corpo;
        std::string Mensagem;
    } casos[] = {
        {"an empty body", criar, "", vazio},
        {"not JSON", criar, "<html>Service Unavailable</html>", vazio},
        {"an array", criar, R"([{"id":"L-2"}])", vazio},
        {"null id and url", criar, R"({"id":null,"shortUrl":null,"price":100})", vazio},
        {"the id an object", criar, R"({"id":{"a":1},)" + url + R"(,"price":100})", vazio},
        {"the id a number", criar, R"({"id":17,)" + url + R"(,"price":100})", vazio},
        {"the id empty", criar, R"({"id":"",)" + url + R"(,"price":100})", vazio},
        {"no price", criar, R"({"id":"L-2",)" + url + "}", vazio},
        {"a price beyond a double", criar, R"({"id":"L-2",)" + url + R"(,"price":1e400})", vazio},
        {"a price with a fraction of a cent", criar, R"({"id":"L-2",)" + url + R"(,"price":12.5})", vazio},
        {"a price VALOR cannot hold", criar, R"({"id":"L-2",)" + url + R"(,"price":1000000000000000})",
         vazio},
        {"a price text not of digits", criar, R"({"id":"L-2",)" + url + R"(,"price":"12,50"})", vazio},
        {"an expiration not a date", criar,
         R"({"id":"L-2",)" + url + R"(,"price":1,"expirationDate":"amanhã"})", vazio},
        {"an expiration that never was", criar,
         R"({"id":"L-2",)" + url + R"(,"price":1,"expirationDate":"2024-02-30T10:00:00"})", vazio},
        {"an id longer than ID_LINK", criar,
         R"({"id":")" + std::string(101, 'x') + R"(",)" + url + R"(,"price":1})", vazio},
        {"an id of 100 000 characters", criar,
         R"({"id":")" + std::string(100000, 'x') + R"(",)" + url + R"(,"price":1})", vazio},
        {"an id with a NUL", criar, R"({"id":"L-1\u0000X",)" + url + R"(,"price":1})", vazio},
        {"an id with a line feed", criar, R"({"id":"L-1\nX",)" + url + R"(,"price":1})", vazio},
        {"an id that is a step up", criar, R"({"id":"..",)" + url + R"(,"price":1})", vazio},
        {"an id that is a step", criar, R"({"id":".",)" + url + R"(,"price":1})", vazio},
        {"an order number with a NUL", pagamentos,
         R"({"orders":[{"orderNumber":"N-2\u0000","payment":{"status":"Paid","price":1}}]})", vazio},
        {"a url longer than URL_LINK", criar,
         R"({"id":"L-2","shortUrl":"https://)" + std::string(493, 'u') + R"(","price":1})", vazio},
        {"payments without orders", pagamentos, R"({"productId":"L-1"})", vazio},
        {"orders not a list", pagamentos, R"({"orders":{"orderNumber":"N-2"}})", vazio},
        {"an order not an object", pagamentos, R"({"orders":[7]})", vazio},
        {"an order without payment", pagamentos, R"({"orders":[{"orderNumber":"N-2"}]})", vazio},
        {"a payment status not a text", pagamentos, pagamento(R"("status":2,"price":100)"), vazio},
        {"a payment without price", pagamentos, pagamento(R"("status":"Paid")"), vazio},
        {"an order number longer than its column", pagamentos,
         R"({"orders":[{"orderNumber":")" + std::string(101, '9') +
             R"(","payment":{"status":"Paid","price":1}}]})",
         vazio},
        {"a cart without items", pedido, R"({"cart":{"items":[]},"payment":{"status":"Paid"}})",
         "Retorno da API sem itens no carrinho."},
        {"an order without payment", pedido, R"({"cart":{"items":[{"unitPrice":100}]}})", vazio},
        {"a brand longer than BANDEIRA", pedido,
         R"({"cart":{"items":[{"unitPrice":100}]},"payment":{"status":"Paid","brand":")" +
             std::string(31, 'V') + R"("}})",
         vazio},
        {"a capture without status", capturar, R"({"success":true})", vazio},
        {"a capture status not a number", capturar, R"({"status":"dois"})", vazio},
        {"a capture status with a fraction", capturar, R"({"status":2.5})", vazio},
        {"a link, a NUL and more text", criar,
         R"({"id":"L-2",)" + url + R"(,"price":1})" + std::string(1, '\0') + "texto depois", vazio},
        {"a NUL inside a member's text", criar,
         R"({"id":"L-)" + std::string(1, '\0') + R"(2",)" + url + R"(,"price":1})", vazio},
        {"a link nested deeper than any answer", criar,
         R"({"id":"L-2",)" + url + R"(,"price":1,"extra":)" + std::string(net::kMaxJsonDepth, '[') +
             std::string(net::kMaxJsonDepth, ']') + "}",
         vazio},
        {"payments nested 100 000 deep", pagamentos,
         pagamento(R"("status":"Paid","price":1,"x":)" + std::string(100000, '[') + std::string(100000, ']')),
         vazio},
    };
    const std::vector<String> antes = Pedido();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Responde(c.Corpo);
        const int logs = Logs();
        EXPECT_EQ(Opera(c.Op), c.Mensagem);
        EXPECT_EQ(Pedido(), antes);
        EXPECT_EQ(Historicos(), 0);
        ora::Result log = Exec(
            "SELECT SITUACAO, RESOLVE_INTEGRACAO, JSON_RETORNO, MENSAGEM_RETORNO, ID_INTEGRACAO_RECURSO FROM "
            "TORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC");
        ASSERT_EQ(Logs(), logs + 1);
        const auto& row = log.Rows[0];
        EXPECT_EQ(row[0].AsString(), "ERRO DESCONHECIDO");
        EXPECT_EQ(row[1].AsInteger(), 1);
        EXPECT_EQ(row[2].IsNull() ? String() : row[2].AsString(), TQuorvaneCheckoutConn::TextoLog(c.Corpo));
        EXPECT_LE(row[2].IsNull() ? 0u : row[2].AsString().size(), TQuorvaneCheckoutConn::kLimiteLog + 64);
        EXPECT_EQ(row[3].AsString(),
                  R"({"errorCode":"200","status":"Erro","message":")" + c.Mensagem + "\"}");
        EXPECT_EQ(
            Value("SELECT ULTIMA_MENSAGEM FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = :R",
                  {{"R", row[4]}})
                .AsString(),
            "Integração com pendências");
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TORVA_VEN.NOTIFICACAO_LINK_PGTO").AsInteger(), 0);
}

// The limits are those of the columns, counted in characters; a date alone and a price as digits are
// answers of the service as well.
TEST_F(RespostaCheckoutTest, AnAnswerThatJustFitsIsRecorded) {
    std::string id;
    for (int i = 0; i < 100; ++i) id += "é";
    const std::string url = "https://" + std::string(492, 'u');
    Responde(R"({"id":")" + id + R"(","shortUrl":")" + url +
             R"(","price":"270000","expirationDate":"2024-04-14"})");
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    const std::vector<String> p = Pedido();
    EXPECT_EQ(p[0], id);
    EXPECT_EQ(p[1], url);
    EXPECT_EQ(UltimoHistorico(), (std::vector<String>{"A", "2700", "1", url, "14/04/2024 00:00", ""}));
    EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA_MAT.INTEGRACAO_LOG").AsString(), "Integração Concluida");
}

// An id the service hands back is one path segment of the later requests: what a path reads in it
// (steps, a query, a fragment, blanks) is percent-encoded, so the request reaches that id's resource.
TEST_F(RespostaCheckoutTest, AnIdOfTheServiceIsOnePathSegmentOfLaterRequests) {
    const std::string link = "a/../../v2/orders/X?amount=1#";
    Responde(R"({"id":")" + link + R"(","shortUrl":"https://cielolink.com.br/x","price":270000})");
    Exec("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = NULL, ORDER_NUMBER_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 3");
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento), "OK") << retorno;
    EXPECT_EQ(Pedido()[0], link);  // kept as the service wrote it
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento), "OK") << retorno;
    const std::string numero = "7 /../../products/L-9?x=%41";
    Responde(R"({"orders":[{"orderNumber":")" + numero +
             R"(","payment":{"status":"Paid","price":100,"createdDate":"2024-03-15T09:05:00"}}]})");
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
    EXPECT_EQ(Pedido()[2], numero);
    Responde(R"({"status":2})");
    EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao), "OK") << retorno;
    Responde("");
    EXPECT_EQ(Opera(&TCieloCheckout::ExcluirLinkPagamento), "OK") << retorno;
    const std::string segmento = "a%2F..%2F..%2Fv2%2Forders%2FX%3Famount%3D1%23";
    EXPECT_EQ(Alvos(), (std::vector<std::string>{
                           "POST /api/public/v1/products",
                           "GET /api/public/v1/products/" + segmento,
                           "GET /api/public/v1/products/" + segmento + "/payments",
                           "PUT /api/public/v2/orders/7%20%2F..%2F..%2Fproducts%2FL-9%3Fx%3D%2541/capture",
                           "DELETE /api/public/v1/products/" + segmento,
                       }));
}

namespace {
// The process's zone, set for the life of the object (a POSIX rule: no zone database needed).
class TZona {
  public:
    explicit TZona(const char* zona) {
        if (const char* tz = std::getenv("TZ")) antes_ = tz;
        setenv("TZ", zona, 1);
        tzset();
    }
    ~TZona() {
        if (antes_)
            setenv("TZ", antes_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> antes_;
};
}  // namespace

// The service's dates are instants where they name a zone: kept in the host's local time. A
// payment listed after another (a refusal, then the payment) is the link's state.
TEST_F(RespostaCheckoutTest, ZonedDatesAreLocalTimeAndTheLatestOrderIsThePaymentsState) {
    const TZona brasilia("BRT3");  // UTC-3
    auto evento = [this] {
        return Value(
                   "SELECT TO_CHAR(DATA_EVENTO, 'DD/MM/YYYY HH24:MI:SS') FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO "
                   "ORDER BY ID_HISTORICO_TRANSACAO_CARTAO DESC")
            .AsString();
    };
    auto pagamento = [](const std::string& data) {
        return R"({"orders":[{"orderNumber":"N-2","payment":{"status":"Paid","price":100,"createdDate":")" +
               data + R"("}}]})";
    };
    struct Caso {
        const char* Data;
        const char* Local;  // nullptr: the answer is refused
    } casos[] = {
        {"2024-03-15T12:00:00Z", "15/03/2024 09:00:00"},
        {"2024-03-15T12:00:00.123Z", "15/03/2024 09:00:00"},
        {"2024-03-15T12:00Z", "15/03/2024 09:00:00"},
        {"2024-03-15T01:30:15Z", "14/03/2024 22:30:15"},
        {"2024-03-15T12:00:00-03:00", "15/03/2024 12:00:00"},
        {"2024-03-15T12:00:00+01:00", "15/03/2024 08:00:00"},
        {"2024-03-15T12:00:00+0530", "15/03/2024 03:30:00"},
        {"2024-03-15T12:00:00-02", "15/03/2024 11:00:00"},
        {"2024-03-15T12:00:00", "15/03/2024 12:00:00"},  // no zone: local time as written
        {"2024-03-15T12:00:00.5", "15/03/2024 12:00:00"},
        {"2024-03-15T12:00:00 UTC", nullptr},
        {"2024-03-15T12:00:00Z+", nullptr},
        {"2024-03-15T12:00:00+25:00", nullptr},
        {"2024-03-15T12:00:00+03:6", nullptr},
        {"2024-03-15T12:00:00.Z", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Data);
        Responde(pagamento(c.Data));
        const int antes = Historicos();
        if (c.Local == nullptr) {
            EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink),
                      "Retorno da API vazio. Por favor verifique.");
            EXPECT_EQ(Historicos(), antes);
            continue;
        }
        EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
        EXPECT_EQ(evento(), c.Local);
    }

    // the expired answer the request core makes names the UTC instant of the local time it stands for
    EXPECT_NE(TQuorvaneCheckoutConn::RespostaExpirada(EncodeDateTime(2024, 3, 15, 10, 30, 0, 0))
                  .find(R"("createdDate":"2024-03-15T13:30:00.000Z")"),
              String::npos);

    // several orders: the latest one's payment, by its date, else by its place in the list
    auto ordem = [](const char* numero, const char* status, int preco, const char* data) {
        std::string o = R"({"orderNumber":")" + std::string(numero) + R"(","payment":{"status":")" + status +
                        R"(","price":)" + std::to_string(preco);
        if (*data) o += R"(,"createdDate":")" + std::string(data) + "\"";
        return o + "}}";
    };
    struct Lista {
        const char* Nome;
        std::string Corpo;
        const char* Numero;
        const char* Cartao;
        const char* Valor;
    } listas[] = {
        {"denied, then paid",
         "{\"orders\":[" + ordem("N-A", "Denied", 100, "2024-03-15T09:00:00") + "," +
             ordem("N-B", "Paid", 200, "2024-03-15T09:05:00") + "]}",
         "N-B", "A", "2"},
        {"paid listed first, but later",
         "{\"orders\":[" + ordem("N-B", "Paid", 200, "2024-03-15T12:05:00Z") + "," +
             ordem("N-A", "Denied", 100, "2024-03-15T09:00:00") + "]}",
         "N-B", "A", "2"},
        {"no dates: the last listed",
         "{\"orders\":[" + ordem("N-A", "Paid", 100, "") + "," + ordem("N-B", "Denied", 200, "") + "]}",
         "N-B", "R", "2"},
    };
    for (const Lista& l : listas) {
        SCOPED_TRACE(l.Nome);
        Exec("UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 3");
        Responde(l.Corpo);
        EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
        EXPECT_EQ(Pedido()[2], l.Numero);
        EXPECT_EQ(Pedido()[3], l.Cartao);
        EXPECT_EQ(UltimoHistorico()[1], l.Valor);
    }
    // an order that cannot be read refuses the answer, wherever it stands
    Responde("{\"orders\":[" + ordem("N-A", "Paid", 100, "") + R"(,{"orderNumber":"N-B"}]})");
    const int antes = Historicos();
    EXPECT_NE(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK");
    EXPECT_EQ(Historicos(), antes);
}

// A stored id that cannot be a path segment is sent nowhere.
TEST_F(RespostaCheckoutTest, AStoredIdThatCannotBeASegmentIsRefusedBeforeAnyRequest) {
    using TOp = String (TCieloCheckout::*)(const String&, String&);
    struct Caso {
        const char* IdLink;
        const char* OrderNumber;
        TOp Op;
        const char* Mensagem;
    } casos[] = {
        {"L-1' || CHR(10) || 'X", "N-1", &TCieloCheckout::ConsultarLinkPagamento,
         "ID Link Checkout Cielo inválido, Verifique."},
        {"..", "N-1", &TCieloCheckout::ExcluirLinkPagamento, "ID Link Checkout Cielo inválido, Verifique."},
        {"L-1", "N-1' || CHR(9) || '", &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber,
         "Order Number Link inválido para o pedido, Verifique."},
        {"L-1", ".", &TCieloCheckout::CapturarTransacao,
         "Order Number Link inválido para o pedido, Verifique."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        Exec(std::string("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = '") + c.IdLink + "', ORDER_NUMBER_LINK = '" +
             c.OrderNumber + "' WHERE SEQUENCIAL_PEDIDO = 3");
        const std::vector<String> antes = Pedido();
        EXPECT_EQ(Opera(c.Op), c.Mensagem);
        EXPECT_EQ(Pedido(), antes);
    }
    EXPECT_EQ(Alvos(), std::vector<std::string>{});
}

// A failed call names the status it came with, whatever the status; an empty payments answer that
// says the link is gone (404 or 410) once the authorisation lapsed is the link's expiry.
TEST_F(RespostaCheckoutTest, AFailureNamesTheStatusAsItCameAndGoneIsGoneWhateverItsNumber) {
    struct Caso {
        int Status;
        std::string Corpo;
    } casos[] = {{502, "<html>Bad Gateway</html>"}, {503, ""}, {410, "Gone"}, {404, ""}, {400, "{}"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Status);
        Responde(c.Corpo, c.Status);
        const String r = Opera(&TCieloCheckout::ConsultarLinkPagamento);
        EXPECT_EQ(r.rfind(R"({"errorCode":")" + std::to_string(c.Status) + R"(","status":"Erro",)", 0), 0u)
            << r;
        EXPECT_EQ(Pedido()[0], "L-1");
    }
    for (const int status : {404, 410}) {
        SCOPED_TRACE(status);
        Exec("UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P', SITUACAO = 'E' WHERE SEQUENCIAL_PEDIDO = 3");
        Responde("", status);
        EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink), "OK") << retorno;
        EXPECT_EQ(Pedido()[3], "C");
        EXPECT_EQ(UltimoHistorico()[2], "4");
    }
}

// An amount the service's field cannot take (beyond 15 digits of cents or grams, below zero) is
// refused before anything is sent, the order and its history untouched.
TEST_F(CieloTest, AnAmountTheServiceCannotTakeIsRefusedBeforeAnythingIsSent) {
    struct Caso {
        const char* Nome;
        const char* Itens;  // the SET of order 3's items
        const char* Motivo;
    } casos[] = {
        {"a negative quantity", "QUANTIDADE = -10", "O valor do pedido (-"},
        {"an absurd price", "QUANTIDADE = 999999999999, VALOR_UNITARIO = 99999999999", "O valor do pedido ("},
        {"an absurd weight at no price",
         "QUANTIDADE = 999999999999, VALOR_UNITARIO = 0, TIPO_UNIDADE_MEDIDA = 'U', PESO_MEDIO_ESTOQUE = 1000",
         "O peso do pedido ("},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Exec(String("UPDATE TORVA_VEN.ITEM_PEDIDO SET ") + c.Itens + " WHERE SEQUENCIAL_PEDIDO = 3");
        const std::vector<String> antes = Pedido();
        const String r = Opera(&TCieloCheckout::CriarLinkPagamento);
        EXPECT_EQ(r.rfind(c.Motivo, 0), 0u) << r;
        EXPECT_NE(r.find("está fora do que o Checkout Cielo aceita"), String::npos) << r;
        EXPECT_NE(r.find("nada foi enviado"), String::npos) << r;
        EXPECT_EQ(checkout.Requisicoes.Quantas(), 0u);
        EXPECT_EQ(Pedido(), antes);
        EXPECT_EQ(Historicos(), 0);
        Exec(
            "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1, VALOR_UNITARIO = 1 WHERE SEQUENCIAL_PEDIDO = 3");
    }
    // the amount a capture or a void names: the one sent below zero
    Exec(
        "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L-1', ORDER_NUMBER_LINK = 'N-1', CARTAO_SITUACAO = 'A' WHERE "
        "SEQUENCIAL_PEDIDO = 3");
    Exec(
        "INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
        "OPERACAO, DATA, VALOR, STATUS) VALUES (900, 3, 'A', SYSDATE, -5, 1)");
    for (auto op : {&TCieloCheckout::CapturarTransacao, &TCieloCheckout::CancelarTransacao}) {
        const String r = Opera(op);
        EXPECT_EQ(r.rfind("O valor enviado para pagamento (-5,00) está fora", 0), 0u) << r;
    }
    EXPECT_EQ(checkout.Requisicoes.Quantas(), 0u);
    EXPECT_EQ(Historicos(), 1);
}

// The texts the checkout hands back are kept only as what they must be: a link as an absolute https
// address (http only on the loopback host), and no text with a control character (a brand with a
// NUL, an authorisation code with a line break).
TEST_F(RespostaCheckoutTest, ALinkIsKeptOnlyAsAnHttpsAddressAndNoTextWithAControlCharacter) {
    using TOp = String (TCieloCheckout::*)(const String&, String&);
    const TOp criar = &TCieloCheckout::CriarLinkPagamento;
    const TOp pedido = &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber;
    auto link = [](const std::string& url) {
        return R"({"id":"L-9","shortUrl":")" + url + R"(","price":270000})";
    };
    auto pagamento = [](const std::string& bandeira, const std::string& autorizacao) {
        return R"({"cart":{"items":[{"unitPrice":100}]},"payment":{"status":"Paid","brand":")" + bandeira +
               R"(","authorizationCode":")" + autorizacao + R"("}})";
    };
    struct Caso {
        const char* Nome;
        TOp Op;
        std::string Resposta;
    } recusadas[] = {
        {"a javascript: link", criar, link("javascript:alert(1)")},
        {"a link with CR LF", criar, link(R"(https://cielolink.com.br/x\r\nSet-Cookie: a=1)")},
        {"a link with a NUL", criar, link(R"(https://cielolink.com.br/x\u0000y)")},
        {"a link with a C1 control", criar, link(R"(https://cielolink.com.br/x\u0085)")},
        {"a plain http link elsewhere", criar, link("http://cielolink.com.br/x")},
        {"a relative link", criar, link("/x/y")},
        {"a link without scheme", criar, link("cielolink.com.br/x")},
        {"a link with credentials", criar, link("https://127.0.0.1@evil.example/x")},
        {"http on a name that starts as loopback", criar, link("http://127.0.0.1.evil.example/x")},
        {"a link without host", criar, link("https:///x")},
        {"a link with a blank", criar, link("https://cielolink.com.br/a b")},
        {"a data: link", criar, link("data:text/html,<script>alert(1)</script>")},
        {"a port past 65535", criar, link("https://cielo.example:99999/pay")},
        {"port 0", criar, link("https://cielo.example:0/pay")},
        {"a port that is no number", criar, link("https://cielo.example:80a/pay")},
        {"a host that is no name", criar, link("https://-/pay")},
        {"a host with an empty label", criar, link("https://cielo..example/pay")},
        {"empty brackets", criar, link("https://[]/pagar")},
        {"a name in brackets", criar, link("https://[javascript]/x")},
        {"brackets around a host name", criar, link("https://[cielolink.com.br]/x")},
        {"an IPv6 address with a zone", criar, link("https://[fe80::1%25eth0]/x")},
        {"an IPv6 address of too many groups", criar, link("https://[1:2:3:4:5:6:7:8:9]/x")},
        {"two double colons", criar, link("https://[1::2::3]/x")},
        {"brackets never closed", criar, link("https://[::1/x")},
        {"plain http on an IPv6 address elsewhere", criar, link("http://[2001:db8::1]/x")},
        {"a brand with a NUL", pedido, pagamento(R"(Visa\u0000)", "123")},
        {"a brand with a tab", pedido, pagamento(R"(Vi\tsa)", "123")},
        {"an authorisation code with a line break", pedido, pagamento("Visa", R"(12\n3)")},
    };
    for (const Caso& c : recusadas) {
        SCOPED_TRACE(c.Nome);
        Responde(c.Resposta);
        const std::vector<String> antes = Pedido();
        const int historicos = Historicos();
        EXPECT_EQ(Opera(c.Op), "Retorno da API vazio. Por favor verifique.");
        EXPECT_EQ(Pedido(), antes);
        EXPECT_EQ(Historicos(), historicos);
    }
    for (const char* url : {"https://cielolink.com.br/x", "HTTPS://cielolink.com.br:8443/x?a=1",
                            "http://127.0.0.1:8080/x", "http://localhost/x", "http://[::1]:9/x",
                            "https://[2001:db8::1]/x", "https://[::ffff:192.0.2.1]:8443/x"}) {
        SCOPED_TRACE(url);
        Responde(link(url));
        EXPECT_EQ(Opera(criar), "OK") << retorno;
        EXPECT_EQ(Pedido()[1], url);
    }
    Responde(pagamento("Visa", "123"));
    EXPECT_EQ(Opera(pedido), "OK") << retorno;
    EXPECT_EQ(UltimoHistorico()[5], "Visa");
}

// The checkout's answers read as every client reads them: a JSON value as it stands (a code with a
// blank or a control character at an end is no code), the charset the answer's header names, a text
// composed; an amount not written as an integer or digits (a sign, a point, an exponent, a blank), a
// link of another amount than the order's, or bytes not of the charset, refuse the answer whole. The
// order and its card history read back after each.
TEST_F(RespostaCheckoutTest, HostileAnswersAreReadByTheirKindOrRefusedWhole) {
    using TOp = String (TCieloCheckout::*)(const String&, String&);
    const TOp criar = &TCieloCheckout::CriarLinkPagamento;
    const TOp pedido = &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber;
    const String vazio = "Retorno da API vazio. Por favor verifique.";
    auto pagamento = [](const std::string& preco, const std::string& bandeira) {
        return R"({"cart":{"items":[{"unitPrice":)" + preco + R"(}]},"payment":{"status":"Paid","brand":")" +
               bandeira + R"(","authorizationCode":"A1"}})";
    };
    struct Caso {
        const char* Nome;
        TOp Op;
        std::string Corpo;
        std::string Tipo;
        String Resultado;
        std::vector<String> Pedido;     // ID_LINK, URL_LINK after it ({}: not a link's answer)
        std::vector<String> Historico;  // the newest row's VALOR and BANDEIRA ({} for none added)
    } casos[] = {
        {"the price as a text of digits",
         criar,
         "{\"id\":\"L-7\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":\"270000\"}",
         "application/json",
         "OK",
         {"L-7", "https://cielolink.com.br/y"},
         {"2700", ""}},
        {"an id ending in a tab",
         criar,
         "{\"id\":\"L1\\t\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":270000}",
         "application/json",
         vazio,
         {},
         {}},
        {"a link ending in a line break",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\\n\",\"price\":270000}",
         "application/json",
         vazio,
         {},
         {}},
        {"a link between blanks",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"  https://cielolink.com.br/y \",\"price\":270000}",
         "application/json",
         vazio,
         {},
         {}},
        {"a price between blanks",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":\" 270000 \"}",
         "application/json",
         vazio,
         {},
         {}},
        {"a price below zero",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":-270000}",
         "application/json",
         vazio,
         {},
         {}},
        {"a price below zero as a text",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":\"-270000\"}",
         "application/json",
         vazio,
         {},
         {}},
        {"a price with a plus sign",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":\"+270000\"}",
         "application/json",
         vazio,
         {},
         {}},
        {"a link of another amount",
         criar,
         "{\"id\":\"L-8\",\"shortUrl\":\"https://cielolink.com.br/y\",\"price\":1}",
         "application/json",
         "Retorno da API com o link de outro valor (0,01) que o do pedido (2.700,00): o link não foi gravado.",
         {},
         {}},
        {"a price with an exponent",
         criar,
         R"({"id":"L-8","shortUrl":"https://cielolink.com.br/z","price":"1e3"})",
         "application/json",
         vazio,
         {},
         {}},
        {"a price with a point",
         criar,
         R"({"id":"L-8","shortUrl":"https://cielolink.com.br/z","price":"12.5"})",
         "application/json",
         vazio,
         {},
         {}},
        {"a price with a blank inside",
         criar,
         R"({"id":"L-8","shortUrl":"https://cielolink.com.br/z","price":"12 345"})",
         "application/json",
         vazio,
         {},
         {}},
        {"a bracketed host that is no address",
         criar,
         R"({"id":"L-8","shortUrl":"https://[]/pagar","price":1})",
         "application/json",
         vazio,
         {},
         {}},
        {"a brand in ISO-8859-1, named by the header",
         pedido,
         pagamento("\"100\"", "Visa El\xE9tron"),
         "application/json; charset=ISO-8859-1",
         "OK",
         {},
         {"1", "Visa Elétron"}},
        {"the same bytes without the header's charset",
         pedido,
         pagamento("100", "Visa El\xE9tron"),
         "application/json",
         vazio,
         {},
         {}},
        {"a decomposed brand with blanks around",
         pedido,
         pagamento("250", R"(  Visa Ele\u0301tron )"),
         "application/json",
         "OK",
         {},
         {"2,5", "Visa Elétron"}},
        {"a unit price with a sign and an exponent",
         pedido,
         pagamento("\"-1E2\"", "Visa"),
         "application/json",
         vazio,
         {},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        Responde(c.Corpo, 200, c.Tipo);
        const std::vector<String> antes = Pedido();
        const int historicos = Historicos();
        EXPECT_EQ(Opera(c.Op), c.Resultado) << retorno;
        const std::vector<String> depois = Pedido();
        if (c.Resultado != "OK") {
            EXPECT_EQ(depois, antes);
        } else if (!c.Pedido.empty()) {
            EXPECT_EQ(depois[0], c.Pedido[0]);
            EXPECT_EQ(depois[1], c.Pedido[1]);
        }
        if (c.Historico.empty()) {
            EXPECT_EQ(Historicos(), historicos);
        } else {
            ASSERT_EQ(Historicos(), historicos + 1);
            const std::vector<String> h = UltimoHistorico();
            EXPECT_EQ(FormatFloat("0.##", StrToFloat(h[1])), c.Historico[0]);
            EXPECT_EQ(h[5], c.Historico[1]);
        }
    }
}

// An answer larger than a payment answer can be is not read at all: the call fails as a transport
// failure would, logged, the order untouched.
TEST_F(RespostaCheckoutTest, AnAnswerLargerThanTheCapIsRefusedUnread) {
    Responde(R"({"id":"L-2","shortUrl":"https://cielolink.com.br/x","price":1,"x":")" +
             std::string(TQuorvaneCheckoutConn::kLimiteResposta, 'x') + R"("})");
    const std::vector<String> antes = Pedido();
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento),
              R"({"errorCode":"0","status":"Erro","message":"Erro ao executar (a comunicação com o servidor )"
              R"x(127.0.0.1 falhou: the answer is larger than the limit)"})x");
    EXPECT_EQ(Pedido(), antes);
    EXPECT_EQ(Historicos(), 0);
    EXPECT_EQ(Value("SELECT SITUACAO FROM TORVA_MAT.INTEGRACAO_LOG").AsString(), "ERRO DESCONHECIDO");
}

// Whatever the answer holds, the search gives a text and the host goes on: a NUL ends nothing (the
// text is not JSON), nesting beyond the bound is refused before it is walked, a match of any shape
// within the bound is its JSON text.
TEST(CamposJson, HostileAnswersGiveAnEmptyFieldAndNeverCrash) {
    const std::string nul(1, '\0');
    auto fundo = [](int n, const std::string& dentro) {
        return std::string(n, '[') + dentro + std::string(n, ']');
    };
    struct Caso {
        const char* Nome;
        std::string Json;
        const char* Esperado;
    } casos[] = {
        {"a NUL after the object", R"({"status":"PAID"})" + nul + R"({"status":"x"})", ""},
        {"a NUL before the member", R"({"a":1,)" + nul + R"("status":"PAID"})", ""},
        {"a match nested 100 000 deep", R"({"status":)" + fundo(100000, "1") + "}", ""},
        {"objects nested 100 000 deep",
         [] {
             std::string t;
             for (int i = 0; i < 100000; ++i) t += R"({"a":)";
             t += "1";
             return t + std::string(100000, '}');
         }(),
         ""},
        {"a match within the bound", R"({"status":)" + fundo(net::kMaxJsonDepth - 1, "7") + "}", nullptr},
        {"a match after deep text", R"({"t":")" + std::string(200000, '[') + R"(","status":"PAID"})", "PAID"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        const String v = TCieloCheckout::getCamposJsonString(c.Json, "status");
        if (c.Esperado == nullptr)
            EXPECT_EQ(v, fundo(net::kMaxJsonDepth - 1, "7"));
        else
            EXPECT_EQ(v, c.Esperado);
    }
}

TEST(CamposJson, FirstNonEmptyMemberDepthFirst) {
    const String json =
        R"({"a":{"Status":""},"list":[{"x":1,"status":"PAID"},{"status":"OTHER"}],"status":"late","n":{"price":12}})";
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(json, " STATUS "), "PAID");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(json, "price"), "12");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"l":[1,{"status":"x"}]})", "status"), "");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString("not json", "status"), "");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString("[{\"status\":\"x\"}]", "status"), "");
    EXPECT_EQ(TCieloCheckout::getCamposJsonString(R"({"status":null,"o":{"status":"y"}})", "status"), "y");
}

TEST(CodigoStatus, TextsOfThePaymentStatusTable) {
    EXPECT_EQ(TCieloCheckout::CodigoStatus("pending"), 1);
    EXPECT_EQ(TCieloCheckout::CodigoStatus("Pago"), 2);
    EXPECT_EQ(TCieloCheckout::CodigoStatus("NOT FINISHED"), 6);
    EXPECT_EQ(TCieloCheckout::CodigoStatus("NÃO FINALIZADO"), 6);
    EXPECT_EQ(TCieloCheckout::CodigoStatus("anulado"), 5);
    EXPECT_EQ(TCieloCheckout::CodigoStatus("whatever"), 0);
}
