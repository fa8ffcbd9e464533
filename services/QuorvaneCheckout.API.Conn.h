// TQuorvaneCheckoutConn: everything the payment-link client needs to talk to an outside REST/JSON
// service. A connection of its own to the host's database (the shared database's parameters, the
// role TORVA_USER and the NLS parameters), the integration tables in which the service's address,
// credentials, resources and call history live (torva_mat.integracao_api, integracao_recurso,
// integracao_log), one request routine RequestJson and the log of every call.
//
// One module per operation: created without owner, used, and freed by the caller (its connection
// closes with it). RequestJson never raises: a missing address, a transport failure or a status
// above 299 come back as the text of an error object {"errorCode":"502","status":"Erro","message":...},
// errorCode the status the call reached as it came (see ObjetoErro).
// Credentials (the Basic password, the bearer token) never reach a log row or a message. A logged text
// longer than 64 KiB keeps its first 64 KiB and a note of its full length.
#pragma once

#include "net/Json.h"
#include "rtl/Component.h"

namespace net {
struct THttpRequest;
}
class TDatabase;
class TQuery;

enum class TAutenticacao { BASIC, OAUTH2 };

class TQuorvaneCheckoutConn : public TComponent {
    TORVA_CLASS(TQuorvaneCheckoutConn, TComponent)
  public:
    explicit TQuorvaneCheckoutConn(TComponent* AOwner);
    ~TQuorvaneCheckoutConn() override;

    TDatabase* FDConnection = nullptr;     // connects on first use
    TQuery* TDadosAPI = nullptr;           // the integration row by :id_integracao_api
    TQuery* TIntegracaoRecurso = nullptr;  // a resource row by name (any case) and integration
    TQuery* TIntegracaoLog = nullptr;      // log rows (opened only to insert one)

    // The name under which the module's queries find FDConnection.
    const String& NomeConexao() const { return nomeConexao_; }

    // Sends one request and logs it; "OK" or the error object's text. AOperacao's first letter
    // chooses the method (I POST, U PUT, G GET, D DELETE, other PATCH), AMetodoLog's the log's kind
    // of call. The resource is AServico, or AServico + "/" + AParametro when AParametro is not empty.
    // With AVerificaVigencia and not ADataVigente, an empty answer that says the link is no longer
    // there (LinkNaoExiste) answers the EXPIRED payment object and counts as success.
    String RequestJson(const String& AIdAPI, const String& AOperacao, const String& AServico,
                       const String& ARecurso, const String& Aid_integracao, const net::TJson& AJson,
                       const String& AParametro, int& AStatusCode, String& AJsonRetorno,
                       const String& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                       bool ADataVigente);

    // Why the last RequestJson failed, as the user is told it ("" after a success): what kept an answer
    // from coming (the certificate, the handshake or the host of a TLS failure, a host not found, a
    // refused connection, a time-out, with the transport's own text), the HTTP status an answer came
    // with, or the missing address.
    const String& CausaUltimaFalha() const { return causa_; }
    // A status that says the resource is no longer there: 404 Not Found, 410 Gone.
    static bool LinkNaoExiste(int Status) { return Status == 404 || Status == 410; }
    // The caller refused the answer of the last RequestJson (a success by its status): its log row, if
    // one was written, becomes a failure of the unknown band with Mensagem as the error object.
    void RegistraRespostaRecusada(const String& Mensagem);

    // A resource of that name (any case) exists for the integration, and the integration has a url.
    bool RecursoHabilitado(const String& AIdAPI, const String& ANomeRecurso);
    // That resource's path (its stored_procedure), or ANomeRecurso itself; AIdAPI must be an integer
    // in text form (EConvertError otherwise).
    String RetornaNomeServico(const String& AIdAPI, const String& ANomeRecurso);
    // "delete" for D, "insert" for I, "update" for anything else.
    static String RetornaOperacao(const String& AOperacao);

    // The EXPIRED payment answer, "now" in ISO 8601 with the UTC marker.
    static String RespostaExpirada(TDateTime Agora);
    // The log row's texts for a status: situacao, ultima_mensagem, resolve_integracao.
    struct TFaixaStatus {
        String Situacao;
        String UltimaMensagem;
        int Resolve;
    };
    static TFaixaStatus FaixaStatus(int Status);

    // The largest answer taken (bytes): a payment answer is a few kilobytes, and one read whole must
    // stay small in memory; a larger answer is a failure of the call ("Erro ao executar ").
    static constexpr size_t kLimiteResposta = 2u << 20;

    // The most of a text a log row keeps (bytes), and the text as a log row keeps it.
    static constexpr size_t kLimiteLog = 64 * 1024;
    static String TextoLog(const String& Texto);

  private:
    void ConectaSeNecessario();
    // The request to the integration row open in TDadosAPI.
    net::THttpRequest Requisicao(const String& AOperacao, const String& ARecurso, const String& ACorpo,
                                 TAutenticacao AAutenticacao) const;
    void RegistraLog(const String& AIdAPI, const String& ARecurso, const String& Aid_integracao,
                     const String& AMetodoLog, int Status, const String& Enviado, const String& Retorno);
    String nomeConexao_;
    struct TUltimoLog {
        double IdLog = 0;
        double IdRecurso = 0;
        int Status = 0;
    } ultimoLog_;  // the log row of the last RequestJson (none: 0)
    String causa_;
};
