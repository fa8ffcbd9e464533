// Loopback stand-ins of the three outside services the library talks to, on TLoopbackServer (real
// HTTP or HTTPS on 127.0.0.1, real JSON and XML), for the tests and for torva-host's demo:
//
// - TCheckoutLoopback: the card checkout's REST/JSON service below "/api/public/": a token for
//   Basic credentials (POST v2/token), payment links (POST/PUT/GET/DELETE v1/products[/id]), the
//   payments of a link (GET v1/products/id/payments), an order (GET v2/orders/n) and its capture and
//   void (PUT v2/orders/n/capture|void[?amount=]). Every call but the token needs the bearer token.
// - TRegistroLoopback: the document manager's registry query (GET /ManagerAPIWeb/nfe/conscad) and
//   the state's registry consultation service (POST /ws/cadconsultacadastro4, SOAP 1.2; a request
//   other than the layout's ConsCad of version 2.00 is a Fault), answering the XML kept for each CNPJ
//   (registry status 259, "not found", otherwise).
// - TCepLoopback: the postal-code SOAP service (RPC/encoded, /WS/ConsultaCepWS.dll/soap/IVTQCep)
//   answering ConsultaCep and ConsultaEndereco from its table of codes; a wrong pHashAut is a Fault.
//
// Every request is recorded. The knobs are plain members: set them before the requests they change.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hostsim/servicos/LoopbackServer.h"

namespace hostsim::servicos {

struct TRequisicao {
    std::string Method;
    std::string Path;  // with the query, as sent
    std::string Authorization;
    std::map<std::string, std::string> Headers;  // names in lower case
    std::string Body;
};

class TRegistroRequisicoes {
  public:
    void Registra(const httplib::Request& req);
    std::vector<TRequisicao> Todas() const;
    size_t Quantas() const;

  private:
    mutable std::mutex mutex_;
    std::vector<TRequisicao> lista_;
};

class TCheckoutLoopback {
  public:
    explicit TCheckoutLoopback(TServerTls tls = TServerTls::None, const TTestPki* pki = nullptr);
    void Start() { server_.Start(); }
    // "http://127.0.0.1:PORT/api/public/" (the integration's url).
    std::string BaseUrl() const { return server_.BaseUrl() + "/api/public/"; }
    TLoopbackServer& Server() { return server_; }
    TRegistroRequisicoes Requisicoes;

    std::string Usuario = "loja-demo";
    std::string Senha = "segredo-da-loja";
    int StatusToken = 200;                 // another status refuses the token
    int ExpiraEm = 1200;                   // expires_in of a new token, seconds
    std::string UltimoToken;               // the last token issued
    bool LinkSemValidade = false;          // link answers without "expirationDate"
    std::set<std::string> LinksRemovidos;  // links the service no longer knows: their calls answer
    int StatusLinkRemovido = 404;          // this status (404 Not Found, 410 Gone ...), their delete too
    std::string ProximoToken;              // when not empty: the access_token the next token request issues
    // The payments of a link: status text of its first order ("" = no orders); PagamentosNaoEncontrados
    // answers 404 with an empty body.
    std::string StatusPagamento = "Paid";
    bool PagamentosNaoEncontrados = false;
    std::string StatusPedido = "Authorized";  // the order by its number
    int StatusCaptura = 2;                    // "status" of a capture or void answer
    int StatusHttpLink = 0;                   // when not 0: every link call answers it with an error body
    int StatusHttpPedido = 0;                 // when not 0: a capture or void answers it with an error body

  private:
    TLoopbackServer server_;
    std::mutex mutex_;
    int links_ = 0;
};

class TRegistroLoopback {
  public:
    explicit TRegistroLoopback(TServerTls tls = TServerTls::None, const TTestPki* pki = nullptr);
    void Start() { server_.Start(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    int Port() const { return server_.Port(); }
    TLoopbackServer& Server() { return server_; }
    TRegistroRequisicoes Requisicoes;

    // The registry's answer (retConsCad) for each CNPJ (digits), as the bytes to send.
    std::map<std::string, std::string> Respostas;
    int AtrasoMs = 0;               // waits this long before answering
    int StatusHttp = 200;           // the status of every answer (the body is the answer all the same)
    std::string Charset = "utf-8";  // the charset parameter of every answer's Content-Type
    std::string EnvelopeSefaz;      // when not empty: the state service's whole answer, sent as it is

    // A retConsCad of status 111 for one registration (cSit "1" enabled, "0" not), with an address.
    static std::string Resposta111(const std::string& cnpj, const std::string& uf, const std::string& cSit,
                                   const std::string& nome, const std::string& ie = "123456789",
                                   const std::string& cep = "74043010", const std::string& xMun = "Goiânia",
                                   const std::string& cMun = "5208707");

  private:
    TLoopbackServer server_;
    std::mutex mutex_;
};

class TCepLoopback {
  public:
    struct TCep {
        std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
    };
    explicit TCepLoopback(TServerTls tls = TServerTls::None, const TTestPki* pki = nullptr);
    void Start() { server_.Start(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    TLoopbackServer& Server() { return server_; }
    TRegistroRequisicoes Requisicoes;

    std::string HashAut = "hash-da-instalacao";
    std::vector<TCep> Ceps;           // in the service's order
    bool TextosComoEscritos = false;  // the codes' texts go into the answer unescaped, as markup

  private:
    TLoopbackServer server_;
    std::mutex mutex_;
};

}  // namespace hostsim::servicos
