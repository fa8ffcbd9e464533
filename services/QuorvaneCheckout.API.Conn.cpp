#include "services/QuorvaneCheckout.API.Conn.h"

#include <atomic>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "net/Charset.h"
#include "net/Http.h"
#include "services/CamposDasConsultas.h"
#include "services/ConfiguracaoServicos.h"
#include "services/DataIso.h"

namespace {
// The integration row (its address without a closing slash), a resource by name, the routine that
// names a resource's service and the integration log's next number.
const char* const kDadosApiSql = R"SQL(SELECT ID_INTEGRACAO_API, NOME,
       CASE WHEN SUBSTR(URL, LENGTH(URL), 1) = '/' THEN SUBSTR(URL, 1, LENGTH(URL) - 1) ELSE URL END URL,
       TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA, TRIM(TOKEN) TOKEN
  FROM TORVA_MAT.INTEGRACAO_API
 WHERE ID_INTEGRACAO_API = :id_integracao_api)SQL";
const char* const kRecursoSql = R"SQL(SELECT ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
       STORED_PROCEDURE, FREQUENCIA, ID_JOB, PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM, RESOLVE_AUTOMATICO
  FROM TORVA_MAT.INTEGRACAO_RECURSO
 WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)
   AND ID_INTEGRACAO_API = :id_integracao_api
 ORDER BY ID_INTEGRACAO_RECURSO)SQL";
const char* const kServicoSql = R"SQL(SELECT R.STORED_PROCEDURE
  FROM TORVA_MAT.INTEGRACAO_RECURSO R, TORVA_MAT.INTEGRACAO_API A
 WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API
   AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)
   AND R.ID_INTEGRACAO_API = :id_integracao_api
   AND A.URL IS NOT NULL
 ORDER BY R.ID_INTEGRACAO_RECURSO)SQL";
const char* const kSequenciaLog = "torva_mat.sq_integracao_log";
const char* const kSequenciaLogSql = "SELECT torva_mat.sq_integracao_log.NEXTVAL SEQUENCIAL FROM DUAL";
}  // namespace

namespace consultas_servicos {

constexpr const char* CamposDadosApi[] = {"ID_INTEGRACAO_API", "NOME", "URL", "USUARIO", "SENHA", "TOKEN"};
constexpr colunas::TConsulta DadosApi{CamposDadosApi, kDadosApiSql};
constexpr const char* CamposRecurso[] = {"ID_INTEGRACAO_RECURSO", "ID_INTEGRACAO_API", "NOME_RECURSO",
                                         "STORED_PROCEDURE",      "FREQUENCIA",        "ID_JOB",
                                         "PONTEIRO_INTEGRACAO",   "ULTIMA_MENSAGEM",   "RESOLVE_AUTOMATICO"};
constexpr colunas::TConsulta Recurso{CamposRecurso, kRecursoSql};
constexpr const char* CamposServico[] = {"STORED_PROCEDURE"};
constexpr colunas::TConsulta Servico{CamposServico, kServicoSql};
constexpr const char* CamposSequenciaLog[] = {"SEQUENCIAL"};
constexpr colunas::TConsulta SequenciaLog{CamposSequenciaLog, kSequenciaLogSql};

}  // namespace consultas_servicos

using consultas_servicos::DadosApi;
using consultas_servicos::Recurso;
using consultas_servicos::SequenciaLog;
using consultas_servicos::Servico;

namespace {
std::atomic<int> contadorConexoes{0};

char Letra(const String& s) {
    return s.empty() ? '\0' : static_cast<char>(UpperCase(s.substr(0, 1))[0]);
}

String Metodo(const String& AOperacao) {
    switch (Letra(AOperacao)) {
        case 'I':
            return "POST";
        case 'U':
            return "PUT";
        case 'G':
            return "GET";
        case 'D':
            return "DELETE";
        default:
            return "PATCH";
    }
}

String Identificador(const String& AMetodoLog) {
    switch (Letra(AMetodoLog)) {
        case 'I':
            return "INCLUSÃO";
        case 'U':
            return "ALTERAÇÃO";
        case 'G':
            return "CONSULTA";
        case 'D':
            return "EXCLUSÃO";
        default:
            return "PATCH";
    }
}

const String kSemUrl = "URL API não informado.";

// The error object of a failed call; errorCode names the status the call reached as it came (the
// HTTP status of an answer, 500 for a missing address, the socket's code of a refused connection, 0
// when nothing answered), never one it did not.
String ObjetoErro(const String& Mensagem, int Status) {
    net::TJson erro = net::TJson::object();
    erro["errorCode"] = IntToStr(Status);
    erro["status"] = "Erro";
    erro["message"] = Mensagem;
    return net::JsonText(erro);
}

// The host of a URL ("https://host:port/path" -> "host").
String HostDe(const String& url) {
    size_t inicio = url.find("://");
    inicio = inicio == String::npos ? 0 : inicio + 3;
    size_t fim =
        inicio < url.size() && url[inicio] == '[' ? url.find(']', inicio) : url.find_first_of(":/?#", inicio);
    if (fim != String::npos && url[fim] == ']') ++fim;
    return url.substr(inicio, fim == String::npos ? String::npos : fim - inicio);
}

// What kept an answer from coming, as the user is told it: the certificate, the handshake or the host
// of a TLS failure, the host that was not found, the refused connection, the time-out.
String CausaSemResposta(const net::THttpResponse& resp, const String& url) {
    String causa;
    switch (resp.Error) {
        case net::TTransportError::Tls:
            switch (resp.Tls) {
                case net::TTlsFailure::Certificate:
                    causa = "o certificado do servidor " + HostDe(url) + " não é confiável";
                    break;
                case net::TTlsFailure::HostName:
                    causa = "o certificado do servidor não é do host " + HostDe(url);
                    break;
                case net::TTlsFailure::ClientCertificate:
                    causa = "o certificado do cliente não pôde ser usado";
                    break;
                default:
                    causa = "a negociação TLS com o servidor " + HostDe(url) + " falhou";
                    break;
            }
            break;
        case net::TTransportError::HostNotFound:
            causa = "o host " + HostDe(url) + " não foi encontrado";
            break;
        case net::TTransportError::ConnectionRefused:
            causa = "a conexão com " + HostDe(url) + " foi recusada, o servidor não está online";
            break;
        case net::TTransportError::Timeout:
            causa = "o servidor " + HostDe(url) + " não respondeu no tempo de espera";
            break;
        default:
            causa = "a comunicação com o servidor " + HostDe(url) + " falhou";
            break;
    }
    const String texto = Trim(resp.ErrorText);
    return texto.empty() ? causa : causa + ": " + texto;
}

// The failure message of an answer, or empty when the call succeeded. The answer's content and status
// go to the caller; a refused connection has its own band in the log (the socket error it stands
// for), and a call that got no answer says why. With the expired-link switches, an empty answer that
// says the link is no longer there (404, 410) answers the EXPIRED payment object.
String Desfecho(const net::THttpResponse& resp, const String& url, bool AVerificaVigencia, bool ADataVigente,
                int& AStatusCode, String& AJsonRetorno, String& Causa) {
    if (!resp.Answered()) {
        if (resp.Error == net::TTransportError::ConnectionRefused) AStatusCode = 10061;
        Causa = CausaSemResposta(resp, url);
        return "Erro ao executar (" + Causa + ")";
    }
    AStatusCode = resp.Status;
    // the answer in the charset it declares, as every client reads its answers (net::BodyText); one
    // that is not of its charset goes on as it came, for the operation to refuse as an answer it
    // cannot use
    try {
        AJsonRetorno = net::BodyText(resp.Body, resp.Header("Content-Type"));
    } catch (const net::ECharsetError&) {
        AJsonRetorno = resp.Body;
    }
    if (resp.Status <= 299) return {};
    Causa = "o serviço respondeu com o status HTTP " + IntToStr(resp.Status);
    if (AVerificaVigencia && !ADataVigente && TQuorvaneCheckoutConn::LinkNaoExiste(resp.Status) &&
        resp.Body.empty()) {
        AJsonRetorno = TQuorvaneCheckoutConn::RespostaExpirada(Now());
        return {};
    }
    return "Erro ao executar " + AJsonRetorno;
}
}  // namespace

String TQuorvaneCheckoutConn::TextoLog(const String& Texto) {
    if (Texto.size() <= kLimiteLog) return Texto;
    size_t corte = kLimiteLog;
    while (corte > 0 && (static_cast<unsigned char>(Texto[corte]) & 0xC0) == 0x80)
        --corte;  // whole characters
    return Texto.substr(0, corte) + "... [truncado: " + IntToStr(static_cast<Int64>(Texto.size())) +
           " bytes ao todo]";
}

TQuorvaneCheckoutConn::TQuorvaneCheckoutConn(TComponent* AOwner) : TComponent(AOwner) {
    nomeConexao_ = "QuorvaneCheckout_" + IntToStr(++contadorConexoes);
    FDConnection = New<TDatabase>(this);
    FDConnection->SetName("FDConnection");
    FDConnection->SetDatabaseName(nomeConexao_);
    FDConnection->LoginPrompt = false;
    FDConnection->BeforeConnect = [](TObject* Sender) {
        TDatabase* compartilhado = TDatabase::FindDatabase(NomeBancoDados);
        if (DataModule_Library == nullptr || compartilhado == nullptr)
            throw Exception("Não foi possível conectar ao banco de dados.");
        TStrings& p = static_cast<TDatabase*>(Sender)->Params();
        p.Clear();
        for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD"})
            p.SetValues(nome, compartilhado->Params().Values(nome));
    };
    FDConnection->AfterConnect = [](TObject* Sender) {
        auto* banco = static_cast<TDatabase*>(Sender);
        // The password served the connection; it is not kept with the module.
        banco->Params().SetValues("PASSWORD", "");
        DataModule_Library->HabilitaPapel(banco);
    };

    auto consulta = [this](const char* nome, const char* sql) {
        TQuery* q = New<TQuery>(this);
        q->SetName(nome);
        q->SetDatabaseName(nomeConexao_);
        q->SQL().SetText(sql);
        return q;
    };
    TDadosAPI = consulta("TDadosAPI", kDadosApiSql);
    TIntegracaoRecurso = consulta("TIntegracaoRecurso", kRecursoSql);
    TIntegracaoLog = consulta("TIntegracaoLog", R"SQL(INSERT INTO TORVA_MAT.INTEGRACAO_LOG
  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, RESOLVE_INTEGRACAO)
VALUES (:id_integracao_log, :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao,
  :resolve_integracao))SQL");
}

TQuorvaneCheckoutConn::~TQuorvaneCheckoutConn() {
    // Closing the connection rolls back a block left unfinished by a failure.
    try {
        if (FDConnection != nullptr) FDConnection->Close();
    } catch (...) {
        // a destructor raises nothing; the connection goes with the module all the same
    }
}

void TQuorvaneCheckoutConn::ConectaSeNecessario() {
    if (!FDConnection->Connected()) FDConnection->Open();
}

String TQuorvaneCheckoutConn::RetornaOperacao(const String& AOperacao) {
    switch (Letra(AOperacao)) {
        case 'D':
            return "delete";
        case 'I':
            return "insert";
        default:
            return "update";
    }
}

TQuorvaneCheckoutConn::TFaixaStatus TQuorvaneCheckoutConn::FaixaStatus(int Status) {
    if (Status >= 200 && Status <= 299) return {"Integração Concluida", "Integração OK", 0};
    if (Status >= 300 && Status <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (Status >= 500 && Status <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (Status == 10061) return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

String TQuorvaneCheckoutConn::RespostaExpirada(TDateTime Agora) {
    // the UTC marker with the time in UTC, so that the answer is read back as the local time it was
    const String agora = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz\"Z\"", dataiso::ParaUtc(Agora));
    net::TJson pagamento = net::TJson::object();
    pagamento["$id"] = "3";
    pagamento["price"] = "0";
    pagamento["numberOfPayments"] = "1";
    pagamento["createdDate"] = agora;
    pagamento["status"] = "EXPIRED";
    net::TJson pedido = net::TJson::object();
    pedido["$id"] = "2";
    pedido["orderNumber"] = "";
    pedido["createdDate"] = agora;
    pedido["payment"] = pagamento;
    net::TJson raiz = net::TJson::object();
    raiz["$id"] = "1";
    raiz["productId"] = "";
    raiz["createdDate"] = agora;
    raiz["orders"] = net::TJson::array({pedido});
    return net::JsonText(raiz);
}

bool TQuorvaneCheckoutConn::RecursoHabilitado(const String& AIdAPI, const String& ANomeRecurso) {
    Integer id = 0;
    if (!TryStrToInt(Trim(AIdAPI), id)) return false;
    ConectaSeNecessario();
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(nomeConexao_);
    q->SQL().SetText(R"SQL(SELECT R.STORED_PROCEDURE
  FROM TORVA_MAT.INTEGRACAO_RECURSO R, TORVA_MAT.INTEGRACAO_API A
 WHERE A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API
   AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)
   AND R.ID_INTEGRACAO_API = :id_integracao_api
   AND A.URL IS NOT NULL)SQL");
    q->ParamByName("nome_recurso")->SetAsString(ANomeRecurso);
    q->ParamByName("id_integracao_api")->SetAsInteger(id);
    q->Open();
    return !q->IsEmpty();
}

String TQuorvaneCheckoutConn::RetornaNomeServico(const String& AIdAPI, const String& ANomeRecurso) {
    const Integer id = StrToInt(Trim(AIdAPI));
    ConectaSeNecessario();
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(nomeConexao_);
    q->SQL().SetText(kServicoSql);
    q->ParamByName("nome_recurso")->SetAsString(ANomeRecurso);
    q->ParamByName("id_integracao_api")->SetAsInteger(id);
    q->Open();
    if (q->IsEmpty()) return ANomeRecurso;
    return colunas::Campo<Servico>(q, "STORED_PROCEDURE")->AsString();
}

net::THttpRequest TQuorvaneCheckoutConn::Requisicao(const String& AOperacao, const String& ARecurso,
                                                    const String& ACorpo, TAutenticacao AAutenticacao) const {
    const TConfiguracaoServicos& config = ConfiguracaoServicos();
    net::THttpRequest req;
    req.Method = Metodo(AOperacao);
    req.Url = net::JoinUrl(colunas::Campo<DadosApi>(TDadosAPI, "URL")->AsString(), ARecurso);
    req.Body = ACorpo;
    req.ContentType = "application/json";
    req.CaFile = config.Autoridades;
    req.Timeouts = config.Timeouts;
    req.MaxResponseBytes = kLimiteResposta;
    if (AAutenticacao == TAutenticacao::BASIC) {
        req.Auth = net::TAuthKind::Basic;
        req.UserName = colunas::Campo<DadosApi>(TDadosAPI, "USUARIO")->AsString();
        req.Password = colunas::Campo<DadosApi>(TDadosAPI, "SENHA")->AsString();
    } else {
        req.Auth = net::TAuthKind::Bearer;
        req.Token = colunas::Campo<DadosApi>(TDadosAPI, "TOKEN")->AsString();
    }
    return req;
}

String TQuorvaneCheckoutConn::RequestJson(const String& AIdAPI, const String& AOperacao,
                                          const String& AServico, const String& ARecurso,
                                          const String& Aid_integracao, const net::TJson& AJson,
                                          const String& AParametro, int& AStatusCode, String& AJsonRetorno,
                                          const String& AMetodoLog, TAutenticacao AAutenticacao,
                                          bool AVerificaVigencia, bool ADataVigente) {
    AJsonRetorno.clear();
    ultimoLog_ = {};
    causa_.clear();
    const String enviado = net::JsonText(AJson.is_null() ? net::TJson::object() : AJson);
    String mensagem;
    try {
        ConectaSeNecessario();
        TDadosAPI->Close();
        TDadosAPI->ParamByName("id_integracao_api")->SetAsString(Trim(AIdAPI));
        TDadosAPI->Open();
        if (TDadosAPI->IsEmpty() || colunas::Campo<DadosApi>(TDadosAPI, "URL")->IsNull()) {
            AStatusCode = 500;
            AJsonRetorno = ObjetoErro(kSemUrl, AStatusCode);
            mensagem = kSemUrl;
            causa_ = kSemUrl;
        } else {
            const String recurso = AParametro.empty() ? AServico : AServico + "/" + AParametro;
            const net::THttpRequest req = Requisicao(AOperacao, recurso, enviado, AAutenticacao);
            TDadosAPI->Close();
            mensagem = Desfecho(net::THttpClient().Execute(req), req.Url, AVerificaVigencia, ADataVigente,
                                AStatusCode, AJsonRetorno, causa_);
        }
    } catch (const std::exception& e) {
        mensagem = e.what();
        causa_ = mensagem;
    }
    if (mensagem.empty()) {
        RegistraLog(AIdAPI, ARecurso, Aid_integracao, AMetodoLog, AStatusCode, enviado, AJsonRetorno);
        return "OK";
    }
    const String resultado = ObjetoErro(mensagem, AStatusCode);
    if (AJsonRetorno.empty()) AJsonRetorno = resultado;
    RegistraLog(AIdAPI, ARecurso, Aid_integracao, AMetodoLog, AStatusCode, enviado, resultado);
    return resultado;
}

void TQuorvaneCheckoutConn::RegistraRespostaRecusada(const String& Mensagem) {
    if (ultimoLog_.IdLog == 0) return;
    try {
        const TFaixaStatus faixa = FaixaStatus(0);
        auto q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(nomeConexao_);
        q->SQL().SetText(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_LOG
   SET SITUACAO = :situacao, RESOLVE_INTEGRACAO = :resolve_integracao, MENSAGEM_RETORNO = :mensagem_retorno
 WHERE ID_INTEGRACAO_LOG = :id_integracao_log)SQL");
        q->ParamByName("situacao")->SetAsString(faixa.Situacao);
        q->ParamByName("resolve_integracao")->SetAsInteger(faixa.Resolve);
        q->ParamByName("mensagem_retorno")->SetAsString(ObjetoErro(Mensagem, ultimoLog_.Status));
        q->ParamByName("id_integracao_log")->SetAsFloat(ultimoLog_.IdLog);
        TUnitOfWork trabalho = dados::UnidadeDeTrabalho(q->Database(), acoes::Id::GuardaIntegracaoRecurso);
        q->ExecSQL();
        q->SQL().SetText(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_RECURSO
   SET ULTIMA_MENSAGEM = :ultima_mensagem
 WHERE ID_INTEGRACAO_RECURSO = :id_integracao_recurso)SQL");
        q->ParamByName("ultima_mensagem")->SetAsString(faixa.UltimaMensagem);
        q->ParamByName("id_integracao_recurso")->SetAsFloat(ultimoLog_.IdRecurso);
        q->ExecSQL();
        trabalho.Commit();
    } catch (...) {
        // Logging never fails a call.
    }
}

void TQuorvaneCheckoutConn::RegistraLog(const String& AIdAPI, const String& ARecurso,
                                        const String& Aid_integracao, const String& AMetodoLog, int Status,
                                        const String& Enviado, const String& Retorno) {
    try {
        if (ARecurso.empty()) return;
        ConectaSeNecessario();
        TIntegracaoRecurso->Close();
        TIntegracaoRecurso->ParamByName("nome_recurso")->SetAsString(ARecurso);
        TIntegracaoRecurso->ParamByName("id_integracao_api")->SetAsString(Trim(AIdAPI));
        TIntegracaoRecurso->Open();
        if (TIntegracaoRecurso->IsEmpty()) return;
        const double idRecurso =
            colunas::Campo<Recurso>(TIntegracaoRecurso, "ID_INTEGRACAO_RECURSO")->AsFloat();
        TIntegracaoRecurso->Close();

        auto q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(nomeConexao_);
        const String sequencia = kSequenciaLog;
        double idLog = 0;
        try {
            q->SQL().SetText(kSequenciaLogSql);
            q->Open();
            idLog = colunas::Campo<SequenciaLog>(q, "SEQUENCIAL")->AsFloat();
            q->Close();
        } catch (const EDatabaseError& e) {
            if (!SequenciaAusente(e)) throw;
            throw Exception("Sequence " + sequencia + " não existe!");
        } catch (const std::exception&) {
            throw Exception("Sequence " + sequencia + " não existe!");
        }

        const TFaixaStatus faixa = FaixaStatus(Status);
        const TDateTime agora = Now();
        TIntegracaoLog->ParamByName("id_integracao_log")->SetAsFloat(idLog);
        TIntegracaoLog->ParamByName("id_integracao_recurso")->SetAsFloat(idRecurso);
        TIntegracaoLog->ParamByName("timestamp_log")->SetAsDateTime(agora);
        TIntegracaoLog->ParamByName("identificador")->SetAsString(Identificador(AMetodoLog));
        TIntegracaoLog->ParamByName("chave")->SetAsString(Aid_integracao);
        TIntegracaoLog->ParamByName("situacao")->SetAsString(faixa.Situacao);
        TIntegracaoLog->ParamByName("resolve_integracao")->SetAsInteger(faixa.Resolve);
        TUnitOfWork trabalho = dados::UnidadeDeTrabalho(q->Database(), acoes::Id::GuardaIntegracaoRecurso);
        TIntegracaoLog->ExecSQL();
        ultimoLog_ = {idLog, idRecurso, Status};

        q->SQL().SetText(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_LOG
   SET JSON_ENVIO = :json_envio, JSON_RETORNO = :json_retorno, MENSAGEM_RETORNO = :mensagem_retorno
 WHERE ID_INTEGRACAO_LOG = :id_integracao_log)SQL");
        q->ParamByName("json_envio")->SetAsString(TextoLog(Enviado));
        q->ParamByName("json_retorno")->SetAsString(TextoLog(Retorno));
        q->ParamByName("mensagem_retorno")->SetAsString(TextoLog(Retorno));
        q->ParamByName("id_integracao_log")->SetAsFloat(idLog);
        q->ExecSQL();

        q->SQL().SetText(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_RECURSO
   SET PONTEIRO_INTEGRACAO = :ponteiro, ULTIMA_MENSAGEM = :ultima_mensagem
 WHERE ID_INTEGRACAO_RECURSO = :id_integracao_recurso)SQL");
        q->ParamByName("ponteiro")->SetAsDateTime(agora);
        q->ParamByName("ultima_mensagem")->SetAsString(faixa.UltimaMensagem);
        q->ParamByName("id_integracao_recurso")->SetAsFloat(idRecurso);
        q->ExecSQL();
        trabalho.Commit();
    } catch (...) {
        // Logging never fails a call.
    }
}
