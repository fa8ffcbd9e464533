#include "services/Cielo.API.Checkout.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "net/Http.h"
#include "net/Json.h"
#include "rtl/DateUtils.h"
#include "services/CamposDasConsultas.h"
#include "services/CamposJson.h"
#include "services/DataIso.h"
#include "services/LeituraResposta.h"
#include "services/QuorvaneCheckout.API.Conn.h"

enum class TCieloCheckout::TOperacao {
    Criar,
    Atualizar,
    ConsultarLink,
    Excluir,
    PagamentosLink,
    PagamentoOrderNumber,
    Capturar,
    Cancelar
};

namespace {
using TOp = TCieloCheckout::TOperacao;

// A statement of the client's that writes, alone in a unit of work on its connection.
void ExecutaNumaUnidade(TQuery& q) {
    TUnitOfWork trabalho = dados::UnidadeDeTrabalho(q.Database(), acoes::Id::GuardaTransacaoCartao);
    q.ExecSQL();
    trabalho.Commit();
}

const String kRetornoVazio = "Retorno da API vazio. Por favor verifique.";

struct TDescricaoOperacao {
    const char* Recurso;
    const char* Letra;  // method and log kind
};

TDescricaoOperacao Descricao(TOp op) {
    switch (op) {
        case TOp::Criar:
            return {"CriarLinkPagamento", "I"};
        case TOp::Atualizar:
            return {"AtualizarLinkPagamento", "U"};
        case TOp::ConsultarLink:
            return {"ConsultarLinkPagamento", "G"};
        case TOp::Excluir:
            return {"ExcluirLinkPagamento", "D"};
        case TOp::PagamentosLink:
            return {"ConsultarPagamentoIDLink", "G"};
        case TOp::PagamentoOrderNumber:
            return {"ConsultarPagamentoCheckoutOrderNumber", "G"};
        case TOp::Capturar:
            return {"CapturarTransacao", "U"};
        case TOp::Cancelar:
            return {"CancelarTransacao", "U"};
    }
    return {"", "G"};
}

// ---- the service's answers ------------------------------------------------------------------------
// An answer is read whole before anything is written: every member the operation reads must be there
// with the type it expects (texts as JSON strings, amounts in cents as JSON integers or texts of
// digits, dates as ISO 8601 texts) and a text must fit the column it goes to. Any other answer is
// refused with the message users know for an answer the operation cannot use, and its log row is
// turned into a failure.

// Sizes of the columns that keep the service's texts (characters).
constexpr Integer kTamanhoIdLink = 100;     // PEDIDO.ID_LINK, PEDIDO.ORDER_NUMBER_LINK
constexpr Integer kTamanhoUrlLink = 500;    // PEDIDO.URL_LINK, HISTORICO_TRANSACAO_CARTAO.LINK_PREAUTORIZACAO
constexpr Integer kTamanhoCodigo = 30;      // HISTORICO_TRANSACAO_CARTAO.BANDEIRA, CODIGO_AUTORIZACAO
constexpr Integer kTamanhoToken = 4000;     // INTEGRACAO_API.TOKEN
constexpr Integer kSemLimite = 0x7FFFFFFF;  // a text that is compared, not kept
// HISTORICO_TRANSACAO_CARTAO.VALOR is NUMBER(15,2): at most 15 digits of cents.
constexpr Int64 kMaximoCentavos = 999'999'999'999'999;

// An answer the operation cannot use; Mensagem is what the user is told.
struct ERespostaInvalida {
    String Mensagem = kRetornoVazio;
};

// The service answered that the link the order holds is no longer there (404, 410) to its update or
// its delete: it no longer knows that link.
struct ELinkDesconhecido {};

// The member, or null when it is absent or JSON null.
const net::TJson* Membro(const net::TJson& obj, const char* nome) {
    if (!obj.is_object()) throw ERespostaInvalida{};
    auto it = obj.find(nome);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

const net::TJson& Objeto(const net::TJson* valor) {
    if (valor == nullptr || !valor->is_object()) throw ERespostaInvalida{};
    return *valor;
}

// A string member read by its kind (resposta::Texto composes a text; resposta::Codigo takes a code,
// an id, a link or a token as a token, never altering its letters); absent, null or "" gives "" when
// the member is optional. One holding a control character, or longer than its column, is an answer
// the operation cannot use.
enum class TTipo { Texto, Codigo };
String Cadeia(const net::TJson& obj, const char* nome, Integer tamanho, bool obrigatorio, TTipo tipo) {
    const net::TJson* v = Membro(obj, nome);
    if (v == nullptr) {
        if (obrigatorio) throw ERespostaInvalida{};
        return {};
    }
    if (!v->is_string()) throw ERespostaInvalida{};
    const std::string& bruto = v->get_ref<const std::string&>();
    String t =
        tipo == TTipo::Texto ? resposta::TextoLiteral(nome, bruto) : resposta::CodigoLiteral(nome, bruto);
    if ((obrigatorio && t.empty()) || Length(t) > tamanho) throw ERespostaInvalida{};
    return t;
}

String Texto(const net::TJson& obj, const char* nome, Integer tamanho, bool obrigatorio) {
    return Cadeia(obj, nome, tamanho, obrigatorio, TTipo::Texto);
}

String Codigo(const net::TJson& obj, const char* nome, Integer tamanho, bool obrigatorio) {
    return Cadeia(obj, nome, tamanho, obrigatorio, TTipo::Codigo);
}

// A link as it is stored: one check for every link (EnderecoDeLink).
String Endereco(const net::TJson& obj, const char* nome) {
    String url = Codigo(obj, nome, kTamanhoUrlLink, true);
    if (!EnderecoDeLink(url)) throw ERespostaInvalida{};
    return url;
}

// An id of the service (a link's, an order number) goes into later paths as one segment: it holds
// no control character (a NUL would end the path where it stands) and is not "." or "..", which a
// path reads as a step; anything else it holds is percent-encoded there (Segmento).
bool IdDeSegmento(const String& id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

String Segmento(const String& id) {
    return net::UrlEncode(id);
}

// An id member; one that cannot be a path segment is an answer the operation cannot use.
String Id(const net::TJson& obj, const char* nome, bool obrigatorio) {
    String id = Codigo(obj, nome, kTamanhoIdLink, obrigatorio);
    if (!id.empty() && !IdDeSegmento(id)) throw ERespostaInvalida{};
    return id;
}

// A whole number member (a JSON integer, or a text of digits with an optional sign); absent or null
// gives seAusente when one is given.
Int64 Inteiro(const net::TJson& obj, const char* nome, std::optional<Int64> seAusente = std::nullopt) {
    const net::TJson* v = Membro(obj, nome);
    if (v == nullptr) {
        if (!seAusente) throw ERespostaInvalida{};
        return *seAusente;
    }
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(INT64_MAX)) throw ERespostaInvalida{};
        return static_cast<Int64>(n);
    }
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (!v->is_string()) throw ERespostaInvalida{};
    return resposta::Inteiro(nome, v->get<std::string>(), -INT64_MAX, INT64_MAX);
}

// An amount in cents that HISTORICO_TRANSACAO_CARTAO.VALOR can hold: a JSON integer from zero, or a
// text of digits only (resposta::Centavos); a sign, below zero or not, is no amount of the service.
Int64 Centavos(const net::TJson& obj, const char* nome, std::optional<Int64> seAusente = std::nullopt) {
    const net::TJson* v = Membro(obj, nome);
    if (v == nullptr) {
        if (!seAusente) throw ERespostaInvalida{};
        return *seAusente;
    }
    if (v->is_number_unsigned()) {
        const auto n = v->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(kMaximoCentavos)) throw ERespostaInvalida{};
        return static_cast<Int64>(n);
    }
    if (!v->is_string()) throw ERespostaInvalida{};
    return resposta::Centavos(nome, v->get_ref<const std::string&>(), kMaximoCentavos);
}

// A date member; absent, null or "" gives nullopt.
std::optional<TDateTime> Data(const net::TJson& obj, const char* nome) {
    return resposta::Data(nome, Codigo(obj, nome, kSemLimite, false));
}

// The link as created, updated or queried.
struct TRespostaLink {
    String Id;
    String Url;
    Int64 Centavos = 0;
    std::optional<TDateTime> Vigencia;
};

TRespostaLink LeLink(const net::TJson& j) {
    return {Id(j, "id", true), Endereco(j, "shortUrl"), Centavos(j, "price"), Data(j, "expirationDate")};
}

// The first payment made through a link.
struct TPagamentoLink {
    String OrderNumber;
    std::optional<TDateTime> Criado;
    int Codigo = 0;
    Int64 Centavos = 0;
};

// The link's latest order and its payment; nullopt when the link has no orders. A link paid after
// a refusal lists both orders: the payment's state is the latest one's, by its payment's date (else
// the order's), and by its place in the list where a date is missing or the same. Every order is
// read, so an answer with one that cannot be read is refused whole.
std::optional<TPagamentoLink> LePagamentosLink(const net::TJson& j) {
    const net::TJson* ordens = Membro(j, "orders");
    if (ordens == nullptr || !ordens->is_array()) throw ERespostaInvalida{};
    std::optional<TPagamentoLink> ultimo;
    std::optional<TDateTime> quandoUltimo;
    for (const net::TJson& ordem : *ordens) {
        const net::TJson& pagamento = Objeto(Membro(ordem, "payment"));
        TPagamentoLink p{Id(ordem, "orderNumber", false), Data(pagamento, "createdDate"),
                         TCieloCheckout::CodigoStatus(Codigo(pagamento, "status", kSemLimite, true)),
                         Centavos(pagamento, "price")};
        std::optional<TDateTime> quando = p.Criado ? p.Criado : Data(ordem, "createdDate");
        if (!ultimo || !quando || !quandoUltimo || quando->Value >= quandoUltimo->Value) {
            ultimo = std::move(p);
            quandoUltimo = quando;
        }
    }
    return ultimo;
}

// A payment queried by its order number.
struct TPagamentoPedido {
    Int64 Centavos = 0;  // of the cart's first item
    std::optional<TDateTime> Criado;
    std::optional<TDateTime> Finalizado;
    int Codigo = 0;
    String Autorizacao;
    String Bandeira;
};

TPagamentoPedido LePagamentoPedido(const net::TJson& j) {
    const net::TJson* carrinho = Membro(j, "cart");
    const net::TJson* itens =
        carrinho != nullptr && carrinho->is_object() ? Membro(*carrinho, "items") : nullptr;
    if (itens == nullptr || !itens->is_array() || itens->empty())
        throw ERespostaInvalida{"Retorno da API sem itens no carrinho."};
    const net::TJson& pagamento = Objeto(Membro(j, "payment"));
    return {Centavos((*itens)[0], "unitPrice", 0),
            Data(pagamento, "createdDate"),
            Data(pagamento, "finishedDate"),
            TCieloCheckout::CodigoStatus(Codigo(pagamento, "status", kSemLimite, true)),
            Codigo(pagamento, "authorizationCode", kTamanhoCodigo, false),
            Texto(pagamento, "brand", kTamanhoCodigo, false)};
}

// The status code of a capture or a void.
int LeCodigoTransacao(const net::TJson& j) {
    const Int64 codigo = Inteiro(j, "status");
    return codigo >= 1 && codigo <= 8 ? static_cast<int>(codigo) : 0;
}

// The answer read by leitor; an answer it cannot read is refused (see above).
template <class F>
auto LeResposta(TQuorvaneCheckoutConn& conn, const String& resposta, F leitor) {
    String mensagem;
    try {
        if (Trim(resposta).empty()) throw ERespostaInvalida{};
        const net::TJson j = net::ParseJson(resposta);
        if (!j.is_object()) throw ERespostaInvalida{};
        return leitor(j);
    } catch (const ERespostaInvalida& e) {
        mensagem = e.Mensagem;
    } catch (const resposta::EValorInvalido&) {
        mensagem = kRetornoVazio;
    } catch (const net::EJsonError&) {
        mensagem = kRetornoVazio;
    } catch (const net::TJson::exception&) {
        mensagem = kRetornoVazio;
    }
    conn.RegistraRespostaRecusada(mensagem);
    throw Exception(mensagem);
}

// An amount as the service's fields take it: whole hundredths (cents) or thousandths (grams of a
// weight in kilograms), from 0 to 15 digits (what the card history's VALOR keeps); nullopt outside,
// or for a value that is not a number.
std::optional<Int64> Inteiros(double valor, int casas) {
    const double v = std::round(valor * (casas == 3 ? 1000.0 : 100.0));
    if (!std::isfinite(v) || v < 0 || v > static_cast<double>(kMaximoCentavos)) return std::nullopt;
    return static_cast<Int64>(v);
}

// Refuses, before anything is sent, an amount the service's field cannot take (see Inteiros).
void ConfereValor(double valor, int casas, const String& oque) {
    if (Inteiros(valor, casas)) return;
    const String limite = casas == 3 ? "0,000 a 999.999.999.999,999 kg" : "R$ 0,00 a R$ 9.999.999.999.999,99";
    const String mostrado = std::isfinite(valor) && std::fabs(valor) < 1e300
                                ? FormatFloat(casas == 3 ? "#,##0.000" : "#,##0.00", valor)
                                : String("inválido");
    throw Exception(oque + " (" + mostrado + ") está fora do que o Checkout Cielo aceita (de " + limite +
                    "): nada foi enviado. Verifique.");
}

// Digits of an amount in hundredths (or thousandths) without separators: 1234.56 -> "123456"; the
// amount was checked (ConfereValor).
String Digitos(double valor, int casas) {
    return IntToStr(Inteiros(valor, casas).value_or(0));
}

const char* const kPedidoSql =
    R"SQL(SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,
       P.DATA_ENTREGA, EC.TIPO_INTEGRACAO_API, EC.ID_INTEGRACAO_API,
       NVL(TORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,
       NVL((SELECT H.VALOR
              FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H
             WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
               AND H.ID_HISTORICO_TRANSACAO_CARTAO =
                   (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)
                      FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2
                     WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0) VALOR_ENVIADO,
       (SELECT SUM(T.VALOR)
          FROM TORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R, TORVA_FIN.TITULO_RECEBER T
         WHERE R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
           AND T.ID_TITULO_RECEBER = R.ID_TITULO_RECEBER) VALOR_TITULOS
  FROM TORVA_VEN.PEDIDO P, TORVA_FIN.ESPECIE_COBRANCA EC
 WHERE EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL";

// The integration's credentials and its bearer token with the token's validity; the order's card
// authorisations; the order's payment link address.
const char* const kDadosApiSql =
    R"SQL(SELECT ID_INTEGRACAO_API, NOME, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA,
       TRIM(TOKEN) TOKEN, VALIDADE_TOKEN
  FROM TORVA_MAT.INTEGRACAO_API
 WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API)SQL";

const char* const kAutorizacaoSql = R"SQL(SELECT MAX(VIGENCIA_AUTORIZACAO) VIGENCIA, COUNT(*) QTDE
  FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND OPERACAO = 'A')SQL";

const char* const kUrlLinkSql =
    "SELECT URL_LINK FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The items with their weight and value as the link's description shows them (average weight: the
// item's stock average, else the product's net weight, else 0).
const char* const kItensSql = R"SQL(SELECT RPAD(SUBSTR(PR.DESCRICAO, 1, 20), 20) || ' - ' ||
         TO_CHAR(CASE WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L' THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                      WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                        THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                      ELSE I.QUANTIDADE END, '9G999D000') || '(KG) - ' ||
         TO_CHAR(ROUND(I.VALOR_UNITARIO *
           CASE WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U'
                     AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                  THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0),
                           I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0)))
                WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U'
                  THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)
                WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                  THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                ELSE I.QUANTIDADE END, 2), 'L999G999D00') || '|' PECA,
       CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
            WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
              THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
            ELSE I.QUANTIDADE END PESO
  FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR
 WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
 ORDER BY I.SEQUENCIAL_ITEM_PEDIDO)SQL";

}  // namespace

namespace consultas_servicos {

constexpr const char* CamposPedidoCielo[] = {"NUMERO_PEDIDO",       "SEQUENCIAL_PEDIDO", "ID_LINK",
                                             "ORDER_NUMBER_LINK",   "CARTAO_SITUACAO",   "DATA_ENTREGA",
                                             "TIPO_INTEGRACAO_API", "ID_INTEGRACAO_API", "VALOR_TOTAL",
                                             "VALOR_ENVIADO",       "VALOR_TITULOS"};
constexpr colunas::TConsulta PedidoCielo{CamposPedidoCielo, kPedidoSql};
constexpr const char* CamposItensCielo[] = {"PECA", "PESO"};
constexpr colunas::TConsulta ItensCielo{CamposItensCielo, kItensSql};
constexpr const char* CamposDadosApiCielo[] = {"ID_INTEGRACAO_API", "NOME", "USUARIO", "SENHA", "TOKEN",
                                               "VALIDADE_TOKEN"};
constexpr colunas::TConsulta DadosApiCielo{CamposDadosApiCielo, kDadosApiSql};
constexpr const char* CamposAutorizacaoCielo[] = {"VIGENCIA", "QTDE"};
constexpr colunas::TConsulta AutorizacaoCielo{CamposAutorizacaoCielo, kAutorizacaoSql};
constexpr const char* CamposUrlLinkCielo[] = {"URL_LINK"};
constexpr colunas::TConsulta UrlLinkCielo{CamposUrlLinkCielo, kUrlLinkSql};

}  // namespace consultas_servicos

namespace {
using consultas_servicos::AutorizacaoCielo;
using consultas_servicos::DadosApiCielo;
using consultas_servicos::ItensCielo;
using consultas_servicos::PedidoCielo;
using consultas_servicos::UrlLinkCielo;

// The order as the operations read it.
struct TDadosPedido {
    String NumeroPedido;
    String IdLink;
    String OrderNumberLink;
    String CartaoSituacao;
    std::optional<TDateTime> DataEntrega;
    String TipoIntegracao;
    String IdIntegracao;
    double ValorTotal = 0;
    double ValorEnviado = 0;
    double ValorTotalNota = 0;
    double Peso = 0;
    String DescricaoProdutos;
};

// One row of the order's card history; an empty text is written as null.
struct THistorico {
    String Operacao;
    TDateTime DataEvento = 0;
    std::optional<TDateTime> Vigencia;
    std::optional<double> Valor;
    int Status = 0;
    String Bandeira;
    String CodigoAutorizacao;
    String Link;
};

void Vincula(TParam* p, TFieldType tipo, const String& v) {
    p->SetDataType(tipo);
    if (v.empty())
        p->Clear();
    else
        p->SetAsString(v);
}

template <class T>
void Vincula(TParam* p, TFieldType tipo, const std::optional<T>& v) {
    p->SetDataType(tipo);
    if (!v)
        p->Clear();
    else if constexpr (std::is_same_v<T, TDateTime>)
        p->SetAsDateTime(*v);
    else
        p->SetAsFloat(*v);
}

// The token refresh's failure: the message users know, then its cause as a sentence.
String FalhaDoToken(const String& causa) {
    if (causa.empty()) return "Falha ao gerar novo token.";
    return "Falha ao gerar novo token. " + UpperCase(causa.substr(0, 1)) + causa.substr(1) + ".";
}

// The order's key: AIdPedido read as a number, 0 when it is not a whole one.
Int64 ChaveDoPedido(const String& AIdPedido) {
    Extended e = 0;
    if (!TryStrToFloat(Trim(AIdPedido), e) || e != std::floor(e) || std::fabs(e) > 1e15) return 0;
    return static_cast<Int64>(e);
}

// One operation on one order. It owns the checkout module whose connection every statement of the
// operation runs on: the module goes with the operation, and closing its connection rolls back a
// block a failure left unfinished. Every failure raises an Exception whose message is the operation's
// result; TCieloCheckout::Executa is the one place that turns it into that result.
class TExecucao {
  public:
    TExecucao(TOp op, const String& AIdPedido, TQuery& dadosApi, TQuery& pedido)
        : op_(op),
          desc_(Descricao(op)),
          idPedido_(AIdPedido),
          sequencial_(ChaveDoPedido(AIdPedido)),
          conn_(NewOwned<TQuorvaneCheckoutConn>(nullptr)),
          q_(NewOwned<TQuery>(nullptr)),
          dadosApi_(dadosApi),
          pedido_(pedido) {
        const String base = conn_->NomeConexao();
        dadosApi_.SetDatabaseName(base);
        pedido_.SetDatabaseName(base);
        q_->SetDatabaseName(base);
    }

    // True when the update found the order's link unknown to the service and dropped it: the order
    // then has no link, and the caller creates one. A delete that finds it unknown drops it too.
    bool Executa(String& AJsonRetorno) {
        conn_->FDConnection->Open();
        if (op_ == TOp::Criar && !idPedido_.empty() && idPedido_ != "0") AtualizaPercentualPreAutorizacao();
        LePedido();
        if (!linkCriado_.empty()) p_.IdLink = linkCriado_;
        ConfereOperacao();
        if (op_ == TOp::Criar || op_ == TOp::Atualizar) LeItens();
        // A resource that is not configured sends nothing; its handler sees an empty answer.
        const bool enviado = conn_->RecursoHabilitado(p_.IdIntegracao, desc_.Recurso);
        try {
            if (enviado) Envia(AJsonRetorno);
        } catch (const ELinkDesconhecido&) {
            DescartaLink();
            return op_ == TOp::Atualizar;
        }
        Grava(enviado ? AJsonRetorno : String(), enviado);
        return false;
    }

  private:
    TQuery& Comando(const String& sql) {
        q_->Close();
        q_->SQL().SetText(sql);
        return *q_;
    }

    // One block on the module's connection: one unit of work, committed whole, or rolled back when a
    // statement fails.
    template <class F>
    void Bloco(F corpo) {
        TUnitOfWork trabalho =
            dados::UnidadeDeTrabalho(conn_->FDConnection, acoes::Id::GuardaTransacaoCartao);
        corpo();
        trabalho.Commit();
    }

    void AtualizaPercentualPreAutorizacao();
    void LePedido();
    void ConfereOperacao() const;
    void LeItens();
    void RenovaTokenVencido();
    net::TJson Corpo() const;
    TRespostaLink LinkPedido(const net::TJson& j) const;
    String Parametro() const;
    bool AutorizacaoVigente();
    void Envia(String& AJsonRetorno);
    void Grava(const String& resposta, bool enviado);
    void GravaLink(const TRespostaLink& link);
    void GravaExclusao();
    void DesfazGravacaoLink();
    void DescartaLink();
    void GravaPagamentosLink(const TPagamentoLink& pagamento);
    void GravaPagamentoPedido(const TPagamentoPedido& pagamento);
    void GravaTransacao(int codigo);
    void InsereHistorico(const THistorico& h);

  public:
    // A delete of the link this session created (its id and address) in place of the order's own:
    // what creating it stored is taken back, whatever link the order holds now.
    void DesfazCriado(const String& IdLink, const String& UrlLink) {
        linkCriado_ = IdLink;
        urlCriada_ = UrlLink;
    }
    // Where the operation tells what it stored on the order once its block is committed.
    void Anota(TCieloCheckout::TLinkGravado* Gravado) { gravado_ = Gravado; }

  private:
    TOp op_;
    TDescricaoOperacao desc_;
    String idPedido_;
    String linkCriado_, urlCriada_;
    TCieloCheckout::TLinkGravado* gravado_ = nullptr;
    Int64 sequencial_;
    TOwned<TQuorvaneCheckoutConn> conn_;
    TOwned<TQuery> q_;  // the operation's statements, on conn_ (goes before it)
    TQuery& dadosApi_;
    TQuery& pedido_;
    TDadosPedido p_;
};

// The pre-authorisation percentage of the order, brought up to date before the order is read.
void TExecucao::AtualizaPercentualPreAutorizacao() {
    TQuery& q = Comando(
        "begin\r\n  torva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido);\r\n  "
        "commit;\r\nend;");
    q.ParamByName("p_sequencial_pedido")->SetValue(sequencial_);
    ExecutaNumaUnidade(q);
}

void TExecucao::LePedido() {
    pedido_.Close();
    pedido_.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
    pedido_.Open();
    if (pedido_.IsEmpty()) throw Exception("Pedido não foi encontrado, Verifique.");
    auto campo = [this](colunas::TNomeCampo<PedidoCielo> nome) {
        return colunas::Campo<PedidoCielo>(&pedido_, nome);
    };
    p_.NumeroPedido = campo("NUMERO_PEDIDO")->AsString();
    p_.IdLink = campo("ID_LINK")->AsString();
    p_.OrderNumberLink = campo("ORDER_NUMBER_LINK")->AsString();
    p_.CartaoSituacao = campo("CARTAO_SITUACAO")->AsString();
    if (!campo("DATA_ENTREGA")->IsNull()) p_.DataEntrega = campo("DATA_ENTREGA")->AsDateTime();
    p_.TipoIntegracao = Trim(campo("TIPO_INTEGRACAO_API")->AsString());
    p_.IdIntegracao = campo("ID_INTEGRACAO_API")->AsString();
    p_.ValorTotal = campo("VALOR_TOTAL")->AsFloat();
    p_.ValorEnviado = campo("VALOR_ENVIADO")->AsFloat();
    // Without receivable titles the invoiced amount is the amount sent.
    p_.ValorTotalNota =
        campo("VALOR_TITULOS")->IsNull() ? p_.ValorEnviado : campo("VALOR_TITULOS")->AsFloat();
    pedido_.Close();
}

// The refusals of an order before any request. Amounts compare as numbers, in whole cents.
void TExecucao::ConfereOperacao() const {
    if (p_.TipoIntegracao != "1")
        throw Exception("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    const bool precisaLink = op_ == TOp::Atualizar || op_ == TOp::ConsultarLink ||
                             op_ == TOp::PagamentosLink || op_ == TOp::Excluir;
    if (precisaLink && Trim(p_.IdLink).empty())
        throw Exception("ID Link Checkout Cielo não localizado, Verifique.");
    if (op_ == TOp::PagamentoOrderNumber && p_.OrderNumberLink.empty())
        throw Exception("Order Number Link não gerado para o pedido, Verifique.");
    // a stored id that cannot be a path segment is sent nowhere
    if (precisaLink && !IdDeSegmento(p_.IdLink))
        throw Exception("ID Link Checkout Cielo inválido, Verifique.");
    const bool precisaOrderNumber =
        op_ == TOp::PagamentoOrderNumber || op_ == TOp::Capturar || op_ == TOp::Cancelar;
    if (precisaOrderNumber && !p_.OrderNumberLink.empty() && !IdDeSegmento(p_.OrderNumberLink))
        throw Exception("Order Number Link inválido para o pedido, Verifique.");
    if (op_ == TOp::Cancelar && p_.CartaoSituacao == "C")
        throw Exception("A Transação já está cancelado no sistema Cielo, Verifique.");
    if (op_ == TOp::Capturar || op_ == TOp::Cancelar) {
        ConfereValor(p_.ValorEnviado, 2, "O valor enviado para pagamento");
        ConfereValor(p_.ValorTotalNota, 2, "O valor total da nota fiscal");
    }
    if ((op_ == TOp::Capturar || op_ == TOp::Cancelar) &&
        *Inteiros(p_.ValorEnviado, 2) < *Inteiros(p_.ValorTotalNota, 2))
        throw Exception(
            "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
}

// The order's weight and the link's description (at most 512 characters), from its items.
void TExecucao::LeItens() {
    TQuery& q = Comando(kItensSql);
    q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        p_.Peso += colunas::Campo<ItensCielo>(&q, "PESO")->AsFloat();
        p_.DescricaoProdutos += colunas::Campo<ItensCielo>(&q, "PECA")->AsString();
    }
    q.Close();
    p_.DescricaoProdutos = Copy(p_.DescricaoProdutos, 1, 512);
    // the link's price and weight, refused before anything is sent when the service cannot take them
    ConfereValor(p_.ValorTotal, 2, "O valor do pedido");
    ConfereValor(p_.Peso, 3, "O peso do pedido");
}

// A lapsed (or missing) bearer token is renewed before the request, through a checkout module of its
// own and the integration's Basic credentials; the token request is not logged (no resource name).
void TExecucao::RenovaTokenVencido() {
    dadosApi_.Close();
    dadosApi_.ParamByName("ID_INTEGRACAO_API")->SetAsString(p_.IdIntegracao);
    dadosApi_.Open();
    const bool vigente = !colunas::Campo<DadosApiCielo>(&dadosApi_, "VALIDADE_TOKEN")->IsNull() &&
                         Now() < colunas::Campo<DadosApiCielo>(&dadosApi_, "VALIDADE_TOKEN")->AsDateTime();
    dadosApi_.Close();
    if (vigente) return;
    String causa;  // why the token could not be had, as the user is told it
    try {
        auto token = NewOwned<TQuorvaneCheckoutConn>(nullptr);
        causa = "o recurso Token não está configurado";
        if (!token->RecursoHabilitado(p_.IdIntegracao, "Token")) throw ERespostaInvalida{};
        int status = 0;
        String resposta;
        const String r = token->RequestJson(
            p_.IdIntegracao, "I", token->RetornaNomeServico(p_.IdIntegracao, "Token"), "", idPedido_,
            net::TJson::object(), "", status, resposta, "I", TAutenticacao::BASIC, false, false);
        causa = token->CausaUltimaFalha();
        if (r != "OK" || status < 200 || status > 299) throw ERespostaInvalida{};
        causa = "a resposta do serviço não traz um token utilizável";
        const net::TJson j = net::ParseJson(resposta);
        const String acesso = Codigo(j, "access_token", kTamanhoToken, true);
        // The token goes into the Authorization header as it stands: one holding a control
        // character (a line break would start a header of the service's choosing) is not kept.
        for (unsigned char c : acesso)
            if (c < 0x20 || c == 0x7F) throw ERespostaInvalida{};
        const Int64 expira = Inteiro(j, "expires_in", 0);
        causa = "o token não pôde ser gravado";
        TQuery& q = Comando(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_API
   SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN
 WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API)SQL");
        q.ParamByName("TOKEN")->SetAsString(acesso);
        q.ParamByName("VALIDADE_TOKEN")->SetAsDateTime(IncSecond(Now(), expira));
        q.ParamByName("ID_INTEGRACAO_API")->SetAsString(p_.IdIntegracao);
        ExecutaNumaUnidade(q);
    } catch (...) {  // a refusal, an answer without a usable token, a database error
        throw Exception(FalhaDoToken(causa));
    }
}

// The link's body, for create and update (every value a JSON string); an empty object otherwise.
net::TJson TExecucao::Corpo() const {
    net::TJson corpo = net::TJson::object();
    if (op_ != TOp::Criar && op_ != TOp::Atualizar) return corpo;
    corpo["Type"] = "Asset";
    corpo["name"] = "Pedido (" + p_.NumeroPedido + ")";
    corpo["description"] = p_.DescricaoProdutos;
    if (op_ == TOp::Criar) corpo["showDescription"] = "true";
    corpo["price"] = Digitos(p_.ValorTotal, 2);
    corpo["weight"] = Digitos(p_.Peso, 3);
    corpo["shipping"] = net::TJson::object({{"type", "Free"}});
    corpo["SoftDescriptor"] = "Pedido" + p_.NumeroPedido;
    return corpo;
}

// The path below the resource. Capture and void name a partial amount (the invoiced cents) only when
// it differs from the amount sent.
String TExecucao::Parametro() const {
    switch (op_) {
        case TOp::Criar:
            return {};
        case TOp::Atualizar:
        case TOp::ConsultarLink:
        case TOp::Excluir:
            return Segmento(p_.IdLink);
        case TOp::PagamentosLink:
            return Segmento(p_.IdLink) + "/payments";
        case TOp::PagamentoOrderNumber:
            return Segmento(p_.OrderNumberLink);
        case TOp::Capturar:
        case TOp::Cancelar: {
            String parametro = Segmento(p_.OrderNumberLink) + (op_ == TOp::Capturar ? "/capture" : "/void");
            const Int64 nota = Inteiros(p_.ValorTotalNota, 2).value_or(0);
            if (Inteiros(p_.ValorEnviado, 2).value_or(0) != nota) parametro += "?amount=" + IntToStr(nota);
            return parametro;
        }
    }
    return {};
}

// The link's authorisation still holds: the latest validity of its authorisations, or the order's
// delivery date when none has one, is not before the database's clock.
bool TExecucao::AutorizacaoVigente() {
    TQuery& q = Comando(kAutorizacaoSql);
    q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
    q.Open();
    bool vigente = false;
    if (colunas::Campo<AutorizacaoCielo>(&q, "QTDE")->AsInteger() > 0) {
        const TDateTime agora = DataHoraServidor();
        if (!colunas::Campo<AutorizacaoCielo>(&q, "VIGENCIA")->IsNull())
            vigente = colunas::Campo<AutorizacaoCielo>(&q, "VIGENCIA")->AsDateTime() >= agora;
        else if (p_.DataEntrega)
            vigente = *p_.DataEntrega >= agora;
    }
    q.Close();
    return vigente;
}

// The request, with the bearer token; the payments of a link switch on the expired-link answer once
// the authorisation lapsed. A failure of the request core raises its error object's text.
void TExecucao::Envia(String& AJsonRetorno) {
    RenovaTokenVencido();
    const String servico = conn_->RetornaNomeServico(p_.IdIntegracao, desc_.Recurso);
    const bool pagamentos = op_ == TOp::PagamentosLink;
    const bool vigente = pagamentos && AutorizacaoVigente();
    int status = 0;
    const String r = conn_->RequestJson(p_.IdIntegracao, desc_.Letra, servico, desc_.Recurso, idPedido_,
                                        Corpo(), Parametro(), status, AJsonRetorno, desc_.Letra,
                                        TAutenticacao::OAUTH2, pagamentos, vigente);
    // a stored link the service says is no longer there (404, 410): the update makes a new one, the
    // delete finds it gone already
    if (r != "OK" && (op_ == TOp::Atualizar || op_ == TOp::Excluir) &&
        TQuorvaneCheckoutConn::LinkNaoExiste(status))
        throw ELinkDesconhecido{};
    if (r != "OK") throw Exception(r);
}

// The answer's handler: the answer is read whole (refused as a whole), then written in one block.
void TExecucao::Grava(const String& resposta, bool enviado) {
    switch (op_) {
        case TOp::Criar:
        case TOp::Atualizar:
        case TOp::ConsultarLink:
            return GravaLink(
                LeResposta(*conn_, resposta, [this](const net::TJson& j) { return LinkPedido(j); }));
        case TOp::Excluir:
            // Nothing was sent (the resource is not configured): the link stays payable at the
            // service, so it is not cleared here either.
            if (!enviado)
                throw Exception(
                    "Recurso ExcluirLinkPagamento não configurado: o link de pagamento não foi excluído.");
            return linkCriado_.empty() ? GravaExclusao() : DesfazGravacaoLink();
        case TOp::PagamentosLink:
            if (const auto pagamento = LeResposta(*conn_, resposta, LePagamentosLink))
                GravaPagamentosLink(*pagamento);
            return;
        case TOp::PagamentoOrderNumber:
            return GravaPagamentoPedido(LeResposta(*conn_, resposta, LePagamentoPedido));
        case TOp::Capturar:
        case TOp::Cancelar:
            return GravaTransacao(LeResposta(*conn_, resposta, LeCodigoTransacao));
    }
}

// The link as answered, about what was asked: a link created or updated is of the amount sent, one
// updated or queried is the order's link; an answer about another is refused as one not of its kind.
TRespostaLink TExecucao::LinkPedido(const net::TJson& j) const {
    TRespostaLink link = LeLink(j);
    if ((op_ == TOp::Criar || op_ == TOp::Atualizar) &&
        link.Centavos != Inteiros(p_.ValorTotal, 2).value_or(-1))
        throw ERespostaInvalida{"Retorno da API com o link de outro valor (" +
                                FormatFloat("#,##0.00", static_cast<double>(link.Centavos) / 100) +
                                ") que o do pedido (" + FormatFloat("#,##0.00", p_.ValorTotal) +
                                "): o link não foi gravado."};
    if (op_ != TOp::Criar && link.Id != p_.IdLink)
        throw ERespostaInvalida{"Retorno da API sobre outro link (" + link.Id + ") que o do pedido (" +
                                p_.IdLink + "): o link não foi gravado."};
    return link;
}

// A link created, updated or queried: the order holds it and waits for the payment ("E"/"P"), and
// the customer is notified.
void TExecucao::GravaLink(const TRespostaLink& link) {
    const TDateTime agora = Now();
    Bloco([&] {
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, SITUACAO = 'E', CARTAO_SITUACAO = 'P'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
        q.ParamByName("ID_LINK")->SetAsString(link.Id);
        q.ParamByName("URL_LINK")->SetAsString(link.Url);
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ExecSQL();
        InsereHistorico({"A", agora, link.Vigencia.value_or(IncHour(agora, 360)),
                         static_cast<double>(link.Centavos) / 100, 1, "", "", link.Url});
        TQuery& n =
            Comando("BEGIN TORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO); END;");
        n.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        n.ExecSQL();
    });
    if (gravado_ != nullptr)
        *gravado_ = {
            link.Id,
            link.Url,
            {{"ID_LINK", link.Id}, {"URL_LINK", link.Url}, {"SITUACAO", "E"}, {"CARTAO_SITUACAO", "P"}}};
}

// A link deleted at the service: the order no longer holds it, and its card state is cancelled.
void TExecucao::GravaExclusao() {
    Bloco([&] {
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ExecSQL();
        InsereHistorico({"C", Now(), std::nullopt, std::nullopt, 5, "", "", ""});
    });
}

// A link this session created and then deleted at the service, its close having lost to another
// session's: its history row goes, and the order forgets it only where it still holds it.
void TExecucao::DesfazGravacaoLink() {
    Bloco([&] {
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = NULL
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND ID_LINK = :ID_LINK)SQL");
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ParamByName("ID_LINK")->SetAsString(linkCriado_);
        q.ExecSQL();
        TQuery& h = Comando(R"SQL(DELETE FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND OPERACAO = 'A' AND LINK_PREAUTORIZACAO = :LINK)SQL");
        h.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        h.ParamByName("LINK")->SetAsString(urlCriada_);
        h.ExecSQL();
    });
}

// A link the service no longer knows (it lapsed, or was removed there): the order drops it, and its
// card history keeps the dropped link's address with the state of a lapsed link (the request and its
// 404 stay in the integration log).
void TExecucao::DescartaLink() {
    TQuery& q = Comando(kUrlLinkSql);
    q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
    q.Open();
    const String url = q.IsEmpty() ? String() : colunas::Campo<UrlLinkCielo>(&q, "URL_LINK")->AsString();
    q.Close();
    Bloco([&] {
        TQuery& u = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
        u.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        u.ExecSQL();
        InsereHistorico({"C", Now(), std::nullopt, std::nullopt, 4, "", "", url});
    });
}

// A payment made through the link: refused (3), lapsed or cancelled (4, 5, 8), or paid or authorised
// (2, 7) move the order and its card state; the other codes write nothing. Written with replication
// mode on.
void TExecucao::GravaPagamentosLink(const TPagamentoLink& pagamento) {
    const int codigo = pagamento.Codigo;
    const char *situacao = "A", *cartao = "A", *operacao = "P";
    if (codigo == 3)
        situacao = "C", cartao = "R", operacao = "C";
    else if (codigo == 4 || codigo == 5 || codigo == 8)
        situacao = "C", cartao = "C", operacao = "C";
    else if (codigo != 2 && codigo != 7)
        return;
    const TDateTime agora = Now();
    Bloco([&] {
        Comando("BEGIN TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;").ExecSQL();
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK), SITUACAO = :SITUACAO,
       CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA_ALTERACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
        Vincula(q.ParamByName("ORDER_NUMBER_LINK"), ftString, pagamento.OrderNumber);
        q.ParamByName("SITUACAO")->SetAsString(situacao);
        q.ParamByName("CARTAO_SITUACAO")->SetAsString(cartao);
        q.ParamByName("DATA_ALTERACAO")->SetAsDateTime(agora);
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ExecSQL();
        InsereHistorico({operacao, pagamento.Criado.value_or(agora), IncHour(agora, 360),
                         static_cast<double>(pagamento.Centavos) / 100, codigo, "", "", ""});
    });
    Comando("BEGIN TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;").ExecSQL();
}

// A payment queried by its order number: the card state follows the code (the history row is added
// also when the order already had that state); the other codes write nothing.
void TExecucao::GravaPagamentoPedido(const TPagamentoPedido& pagamento) {
    const int codigo = pagamento.Codigo;
    const char *cartao = "A", *operacao = "F";
    if (codigo == 3)
        cartao = "R", operacao = "C";
    else if (codigo == 4 || codigo == 5 || codigo == 8)
        cartao = "C", operacao = "C";
    else if (codigo != 2 && codigo != 7)
        return;
    const TDateTime agora = Now();
    Bloco([&] {
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET CARTAO_SITUACAO = :CARTAO_SITUACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND (CARTAO_SITUACAO IS NULL OR CARTAO_SITUACAO <> :CARTAO_SITUACAO))SQL");
        q.ParamByName("CARTAO_SITUACAO")->SetAsString(cartao);
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ExecSQL();
        std::optional<TDateTime> vigencia;
        if (pagamento.Finalizado) vigencia = IncHour(*pagamento.Finalizado, 360);
        InsereHistorico({operacao, pagamento.Criado.value_or(agora), vigencia,
                         static_cast<double>(pagamento.Centavos) / 100, codigo, pagamento.Bandeira,
                         pagamento.Autorizacao, ""});
    });
}

// A capture or a void answered: a capture the service did not carry out fails with its reason and
// writes nothing; codes 1 to 8 record the invoiced amount (capture "A"/"V", void "C"/"C").
void TExecucao::GravaTransacao(int codigo) {
    const bool captura = op_ == TOp::Capturar;
    if (captura) {
        const char* motivo = nullptr;
        if (codigo == 1 || codigo == 6)
            motivo = "Transação em processamento";
        else if (codigo == 3)
            motivo = "Transação não autorizada";
        else if (codigo == 4)
            motivo = "Transação expirada";
        else if (codigo == 5)
            motivo = "Transação cancelada pelo logista";
        else if (codigo == 8)
            motivo = "Transação cancelada pelo cliente";
        if (motivo != nullptr) throw Exception("Erro ao capturar a transação: " + String(motivo));
    }
    if (codigo < 1 || codigo > 8) return;
    Bloco([&] {
        TQuery& q = Comando(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET CARTAO_SITUACAO = :CARTAO_SITUACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
        q.ParamByName("CARTAO_SITUACAO")->SetAsString(captura ? "A" : "C");
        q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
        q.ExecSQL();
        InsereHistorico({captura ? "V" : "C", Now(), std::nullopt, p_.ValorTotalNota, codigo, "", "", ""});
    });
}

void TExecucao::InsereHistorico(const THistorico& h) {
    TQuery& q = Comando(R"SQL(INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO
  (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS,
   BANDEIRA, CODIGO_AUTORIZACAO, LINK_PREAUTORIZACAO)
VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA, :DATA_EVENTO,
  :VIGENCIA, :VALOR, :STATUS, :BANDEIRA, :CODIGO_AUTORIZACAO, :LINK))SQL");
    q.ParamByName("SEQUENCIAL_PEDIDO")->SetValue(sequencial_);
    q.ParamByName("OPERACAO")->SetAsString(h.Operacao);
    q.ParamByName("DATA")->SetAsDateTime(Now());
    q.ParamByName("DATA_EVENTO")->SetAsDateTime(h.DataEvento);
    Vincula(q.ParamByName("VIGENCIA"), ftDateTime, h.Vigencia);
    Vincula(q.ParamByName("VALOR"), ftFloat, h.Valor);
    q.ParamByName("STATUS")->SetAsInteger(h.Status);
    Vincula(q.ParamByName("BANDEIRA"), ftString, h.Bandeira);
    Vincula(q.ParamByName("CODIGO_AUTORIZACAO"), ftString, h.CodigoAutorizacao);
    Vincula(q.ParamByName("LINK"), ftString, h.Link);
    ExecutaNumaUnidade(q);
}
}  // namespace

TCieloCheckout::TCieloCheckout(TComponent* AOwner) : TComponent(AOwner) {
    TDadosAPI = New<TQuery>(this);
    TDadosAPI->SetName("TDadosAPI");
    TDadosAPI->SQL().SetText(kDadosApiSql);
    TPedido = New<TQuery>(this);
    TPedido->SetName("TPedido");
    TPedido->SQL().SetText(kPedidoSql);
}

TCieloCheckout::~TCieloCheckout() = default;

int TCieloCheckout::CodigoStatus(const String& Status) {
    const String s = UpperCase(Trim(Status));
    if (s == "PENDENTE" || s == "PENDING") return 1;
    if (s == "PAGO" || s == "PAID") return 2;
    if (s == "NEGADO" || s == "DENIED") return 3;
    if (s == "EXPIRADO" || s == "EXPIRED") return 4;
    if (s == "CANCELADO" || s == "CANCELED" || s == "ANULADO" || s == "VOIDED") return 5;
    if (s == "NÃO FINALIZADO" || s == "NOT FINISHED") return 6;
    if (s == "AUTORIZADO" || s == "AUTHORIZED") return 7;
    if (s == "CHARGEBACK") return 8;
    return 0;
}

String TCieloCheckout::getCamposJsonString(const String& json, const String& value) {
    return CampoJson(json, value);
}

String TCieloCheckout::CriarLinkPagamento(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::Criar, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::AtualizarLinkPagamento(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::Atualizar, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::ConsultarLinkPagamento(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::ConsultarLink, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::ExcluirLinkPagamento(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::Excluir, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::DesfazerLinkCriado(const String& AIdPedido, const String& AIdLink,
                                          const String& AUrlLink, String& AJsonRetorno) {
    try {
        TExecucao execucao(TOperacao::Excluir, AIdPedido, *TDadosAPI, *TPedido);
        execucao.DesfazCriado(AIdLink, AUrlLink);
        execucao.Executa(AJsonRetorno);
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}

String TCieloCheckout::ConsultarPagamentoIDLink(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::PagamentosLink, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::PagamentoOrderNumber, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::CapturarTransacao(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::Capturar, AIdPedido, AJsonRetorno);
}
String TCieloCheckout::CancelarTransacao(const String& AIdPedido, String& AJsonRetorno) {
    return Executa(TOperacao::Cancelar, AIdPedido, AJsonRetorno);
}

// The one place where an operation's failure becomes its result: nothing raises to the caller.
std::vector<String> TCieloCheckout::ColunasDoPedido() {
    return {"ID_LINK", "URL_LINK", "SITUACAO", "CARTAO_SITUACAO"};
}

String TCieloCheckout::Executa(TOperacao Operacao, const String& AIdPedido, String& AJsonRetorno) {
    Gravado = {};
    try {
        // An update of a link the service no longer knows drops it and creates the order's new link,
        // as a close does for an order without one: a lapsed link never blocks the order.
        const auto executa = [&](TOperacao Op) {
            TExecucao execucao(Op, AIdPedido, *TDadosAPI, *TPedido);
            execucao.Anota(&Gravado);
            return execucao.Executa(AJsonRetorno);
        };
        if (executa(Operacao)) executa(TOperacao::Criar);
        return "OK";
    } catch (const std::exception& e) {
        return e.what();
    }
}
