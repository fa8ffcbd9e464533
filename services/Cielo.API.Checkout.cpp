#include "services/Cielo.API.Checkout.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "net/Json.h"
#include "rtl/DateUtils.h"
#include "services/CamposJson.h"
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

// A failure of an operation: its message becomes the result.
struct EFalha {
    String Mensagem;
};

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

// A text member; absent, null or "" gives "" when the member is optional.
String Texto(const net::TJson& obj, const char* nome, Integer tamanho, bool obrigatorio) {
    const net::TJson* v = Membro(obj, nome);
    if (v == nullptr) {
        if (obrigatorio) throw ERespostaInvalida{};
        return {};
    }
    if (!v->is_string()) throw ERespostaInvalida{};
    String t = v->get<std::string>();
    if ((obrigatorio && t.empty()) || Length(t) > tamanho) throw ERespostaInvalida{};
    return t;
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
    const String t = v->get<std::string>();
    const size_t inicio = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (t.size() == inicio || t.size() - inicio > 18 ||
        t.find_first_not_of("0123456789", inicio) != String::npos)
        throw ERespostaInvalida{};
    return std::stoll(t);
}

// An amount in cents that HISTORICO_TRANSACAO_CARTAO.VALOR can hold.
Int64 Centavos(const net::TJson& obj, const char* nome, std::optional<Int64> seAusente = std::nullopt) {
    const Int64 c = Inteiro(obj, nome, seAusente);
    if (c > kMaximoCentavos || c < -kMaximoCentavos) throw ERespostaInvalida{};
    return c;
}

// ISO 8601 ("2024-03-15", or with "T10:30" and optional seconds; a fraction and a zone marker after
// them are taken as written) as a date-time; nullopt when the text is not one.
std::optional<TDateTime> LeDataIso(const String& t) {
    auto numero = [&t](size_t pos, size_t tamanho, int& valor) {
        if (pos + tamanho > t.size()) return false;
        valor = 0;
        for (size_t i = pos; i < pos + tamanho; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            valor = valor * 10 + (t[i] - '0');
        }
        return true;
    };
    int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    if (!numero(0, 4, a) || t.size() < 10 || t[4] != '-' || !numero(5, 2, m) || t[7] != '-' ||
        !numero(8, 2, d))
        return std::nullopt;
    if (t.size() > 10) {
        if (t[10] != 'T' || !numero(11, 2, h) || t.size() < 16 || t[13] != ':' || !numero(14, 2, n))
            return std::nullopt;
        if (t.size() > 16 && t[16] == ':' && !numero(17, 2, s)) return std::nullopt;
    }
    TDateTime data = 0, hora = 0;
    if (!TryEncodeDate(static_cast<Word>(a), static_cast<Word>(m), static_cast<Word>(d), data) ||
        !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), 0, hora))
        return std::nullopt;
    return EncodeDateTime(static_cast<Word>(a), static_cast<Word>(m), static_cast<Word>(d),
                          static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), 0);
}

// A date member; absent, null or "" gives nullopt.
std::optional<TDateTime> Data(const net::TJson& obj, const char* nome) {
    const String t = Texto(obj, nome, kSemLimite, false);
    if (t.empty()) return std::nullopt;
    std::optional<TDateTime> data = LeDataIso(t);
    if (!data) throw ERespostaInvalida{};
    return data;
}

// The link as created, updated or queried.
struct TRespostaLink {
    String Id;
    String Url;
    Int64 Centavos = 0;
    std::optional<TDateTime> Vigencia;
};

TRespostaLink LeLink(const net::TJson& j) {
    return {Texto(j, "id", kTamanhoIdLink, true), Texto(j, "shortUrl", kTamanhoUrlLink, true),
            Centavos(j, "price"), Data(j, "expirationDate")};
}

// The first payment made through a link.
struct TPagamentoLink {
    String OrderNumber;
    std::optional<TDateTime> Criado;
    int Codigo = 0;
    Int64 Centavos = 0;
};

// The link's first order and its payment; nullopt when the link has no orders.
std::optional<TPagamentoLink> LePagamentosLink(const net::TJson& j) {
    const net::TJson* ordens = Membro(j, "orders");
    if (ordens == nullptr || !ordens->is_array()) throw ERespostaInvalida{};
    if (ordens->empty()) return std::nullopt;
    const net::TJson& ordem = (*ordens)[0];
    const net::TJson& pagamento = Objeto(Membro(ordem, "payment"));
    return TPagamentoLink{Texto(ordem, "orderNumber", kTamanhoIdLink, false), Data(pagamento, "createdDate"),
                          TCieloCheckout::CodigoStatus(Texto(pagamento, "status", kSemLimite, true)),
                          Centavos(pagamento, "price")};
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
            TCieloCheckout::CodigoStatus(Texto(pagamento, "status", kSemLimite, true)),
            Texto(pagamento, "authorizationCode", kTamanhoCodigo, false),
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
    } catch (const net::EJsonError&) {
        mensagem = kRetornoVazio;
    } catch (const net::TJson::exception&) {
        mensagem = kRetornoVazio;
    }
    conn.RegistraRespostaRecusada(mensagem);
    throw EFalha{mensagem};
}

// Digits of an amount in hundredths (or thousandths) without separators: 1234.56 -> "123456".
String Digitos(double valor, int casas) {
    const double escala = casas == 3 ? 1000.0 : 100.0;
    const long long inteiro = std::llround(valor * escala);
    return IntToStr(inteiro);
}

const String kPedidoSql =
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

// The items with their weight and value as the link's description shows them (average weight: the
// item's stock average, else the product's net weight, else 0).
const String kItensSql = R"SQL(SELECT RPAD(SUBSTR(PR.DESCRICAO, 1, 20), 20) || ' - ' ||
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

// The order as the operations read it.
struct TDadosPedido {
    String NumeroPedido;
    String IdLink;
    String OrderNumberLink;
    String CartaoSituacao;
    TDateTime DataEntrega = 0;
    bool TemDataEntrega = false;
    String TipoIntegracao;
    String IdIntegracao;
    double ValorTotal = 0;
    double ValorEnviado = 0;
    double ValorTotalNota = 0;
    double Peso = 0;
    String DescricaoProdutos;
};

struct THistorico {
    String Operacao;
    TDateTime DataEvento = 0;
    bool TemVigencia = false;
    TDateTime Vigencia = 0;
    bool TemValor = false;
    double Valor = 0;
    int Status = 0;
    String Bandeira;
    String CodigoAutorizacao;
    bool TemLink = false;
    String Link;
};

void Vincula(TParam* p, const String& v) {
    if (v.empty())
        p->Clear();
    else
        p->SetAsString(v);
}

void InsereHistorico(TQuery* q, double sequencial, const THistorico& h) {
    q->SQL().SetText(R"SQL(INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO
  (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS,
   BANDEIRA, CODIGO_AUTORIZACAO, LINK_PREAUTORIZACAO)
VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA, :DATA_EVENTO,
  :VIGENCIA, :VALOR, :STATUS, :BANDEIRA, :CODIGO_AUTORIZACAO, :LINK))SQL");
    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
    q->ParamByName("OPERACAO")->SetAsString(h.Operacao);
    q->ParamByName("DATA")->SetAsDateTime(Now());
    q->ParamByName("DATA_EVENTO")->SetAsDateTime(h.DataEvento);
    if (h.TemVigencia)
        q->ParamByName("VIGENCIA")->SetAsDateTime(h.Vigencia);
    else {
        q->ParamByName("VIGENCIA")->SetDataType(ftDateTime);
        q->ParamByName("VIGENCIA")->Clear();
    }
    if (h.TemValor)
        q->ParamByName("VALOR")->SetAsFloat(h.Valor);
    else {
        q->ParamByName("VALOR")->SetDataType(ftFloat);
        q->ParamByName("VALOR")->Clear();
    }
    q->ParamByName("STATUS")->SetAsInteger(h.Status);
    q->ParamByName("BANDEIRA")->SetDataType(ftString);
    Vincula(q->ParamByName("BANDEIRA"), h.Bandeira);
    q->ParamByName("CODIGO_AUTORIZACAO")->SetDataType(ftString);
    Vincula(q->ParamByName("CODIGO_AUTORIZACAO"), h.CodigoAutorizacao);
    q->ParamByName("LINK")->SetDataType(ftString);
    Vincula(q->ParamByName("LINK"), h.TemLink ? h.Link : String());
    q->ExecSQL();
}
}  // namespace

TCieloCheckout::TCieloCheckout(TComponent* AOwner) : TComponent(AOwner) {
    TDadosAPI = New<TQuery>(this);
    TDadosAPI->SetName("TDadosAPI");
    TDadosAPI->SQL().SetText(R"SQL(SELECT ID_INTEGRACAO_API, NOME, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA,
       TRIM(TOKEN) TOKEN, VALIDADE_TOKEN
  FROM TORVA_MAT.INTEGRACAO_API
 WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API)SQL");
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

String TCieloCheckout::Executa(TOperacao Operacao, const String& AIdPedido, String& AJsonRetorno) {
    const TDescricaoOperacao desc = Descricao(Operacao);
    String resultado = "OK";
    TQuorvaneCheckoutConn* conn = nullptr;
    try {
        conn = New<TQuorvaneCheckoutConn>(nullptr);
        const String base = conn->NomeConexao();
        TDadosAPI->SetDatabaseName(base);
        TPedido->SetDatabaseName(base);
        auto q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(base);
        conn->FDConnection->Open();

        double sequencial = 0;
        if (Extended e; TryStrToFloat(Trim(AIdPedido), e)) sequencial = static_cast<double>(e);

        // 2. the pre-authorisation percentage of the order, before it is read
        if (Operacao == TOperacao::Criar && !AIdPedido.empty() && AIdPedido != "0") {
            q->SQL().SetText(
                "begin\r\n  torva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido);\r\n  "
                "commit;\r\nend;");
            q->ParamByName("p_sequencial_pedido")->SetAsFloat(sequencial);
            q->ExecSQL();
        }

        // 3. the order and its checks
        TPedido->Close();
        TPedido->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
        TPedido->Open();
        if (TPedido->IsEmpty()) throw EFalha{"Pedido não foi encontrado, Verifique."};
        TDadosPedido p;
        p.NumeroPedido = TPedido->FieldByName("NUMERO_PEDIDO")->AsString();
        p.IdLink = TPedido->FieldByName("ID_LINK")->AsString();
        p.OrderNumberLink = TPedido->FieldByName("ORDER_NUMBER_LINK")->AsString();
        p.CartaoSituacao = TPedido->FieldByName("CARTAO_SITUACAO")->AsString();
        p.TemDataEntrega = !TPedido->FieldByName("DATA_ENTREGA")->IsNull();
        if (p.TemDataEntrega) p.DataEntrega = TPedido->FieldByName("DATA_ENTREGA")->AsDateTime();
        p.TipoIntegracao = Trim(TPedido->FieldByName("TIPO_INTEGRACAO_API")->AsString());
        p.IdIntegracao = TPedido->FieldByName("ID_INTEGRACAO_API")->AsString();
        p.ValorTotal = TPedido->FieldByName("VALOR_TOTAL")->AsFloat();
        p.ValorEnviado = TPedido->FieldByName("VALOR_ENVIADO")->AsFloat();
        p.ValorTotalNota = TPedido->FieldByName("VALOR_TITULOS")->IsNull()
                               ? p.ValorEnviado
                               : TPedido->FieldByName("VALOR_TITULOS")->AsFloat();
        TPedido->Close();

        if (p.TipoIntegracao != "1")
            throw EFalha{"Espécie de Cobrança não configurada para Checkout Cielo, Verifique."};
        const bool precisaLink = Operacao == TOperacao::Atualizar || Operacao == TOperacao::ConsultarLink ||
                                 Operacao == TOperacao::PagamentosLink || Operacao == TOperacao::Excluir;
        if (precisaLink && Trim(p.IdLink).empty())
            throw EFalha{"ID Link Checkout Cielo não localizado, Verifique."};
        if (Operacao == TOperacao::PagamentoOrderNumber && p.OrderNumberLink.empty())
            throw EFalha{"Order Number Link não gerado para o pedido, Verifique."};
        if (Operacao == TOperacao::Cancelar && p.CartaoSituacao == "C")
            throw EFalha{"A Transação já está cancelado no sistema Cielo, Verifique."};
        // Amounts compare as numbers, in whole cents.
        const long long centavosEnviado = std::llround(p.ValorEnviado * 100);
        const long long centavosNota = std::llround(p.ValorTotalNota * 100);
        if ((Operacao == TOperacao::Capturar || Operacao == TOperacao::Cancelar) &&
            centavosEnviado < centavosNota)
            throw EFalha{
                "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
                "Verifique."};

        if (Operacao == TOperacao::Criar || Operacao == TOperacao::Atualizar) {
            q->SQL().SetText(kItensSql);
            q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
            q->Open();
            while (!q->Eof()) {
                p.Peso += q->FieldByName("PESO")->AsFloat();
                p.DescricaoProdutos += q->FieldByName("PECA")->AsString();
                q->Next();
            }
            q->Close();
            p.DescricaoProdutos = Copy(p.DescricaoProdutos, 1, 512);
        }

        // 4. the request
        const bool habilitado = conn->RecursoHabilitado(p.IdIntegracao, desc.Recurso);
        bool enviado = false;
        if (habilitado) {
            // token refresh
            TDadosAPI->Close();
            TDadosAPI->ParamByName("ID_INTEGRACAO_API")->SetAsString(p.IdIntegracao);
            TDadosAPI->Open();
            const bool vigente = !TDadosAPI->FieldByName("VALIDADE_TOKEN")->IsNull() &&
                                 Now() < TDadosAPI->FieldByName("VALIDADE_TOKEN")->AsDateTime();
            TDadosAPI->Close();
            if (!vigente) {
                bool renovado = false;
                try {
                    auto tokenConn = NewOwned<TQuorvaneCheckoutConn>(nullptr);
                    if (tokenConn->RecursoHabilitado(p.IdIntegracao, "Token")) {
                        int status = 0;
                        String resposta;
                        const String r = tokenConn->RequestJson(
                            p.IdIntegracao, "I", tokenConn->RetornaNomeServico(p.IdIntegracao, "Token"), "",
                            AIdPedido, net::TJson::object(), "", status, resposta, "I", TAutenticacao::BASIC,
                            false, false);
                        if (r == "OK" && status >= 200 && status <= 299) {
                            const net::TJson j = net::ParseJson(resposta);
                            const String token = Texto(j, "access_token", kTamanhoToken, true);
                            const Int64 expira = Inteiro(j, "expires_in", 0);
                            if (!token.empty()) {
                                q->SQL().SetText(R"SQL(UPDATE TORVA_MAT.INTEGRACAO_API
   SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN
 WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API)SQL");
                                q->ParamByName("TOKEN")->SetAsString(token);
                                q->ParamByName("VALIDADE_TOKEN")->SetAsDateTime(IncSecond(Now(), expira));
                                q->ParamByName("ID_INTEGRACAO_API")->SetAsString(p.IdIntegracao);
                                q->ExecSQL();
                                renovado = true;
                            }
                        }
                    }
                    tokenConn->FDConnection->Close();
                } catch (...) {  // an answer without a usable token as well
                    renovado = false;
                }
                if (!renovado) throw EFalha{"Falha ao gerar novo token."};
            }

            const String servico = conn->RetornaNomeServico(p.IdIntegracao, desc.Recurso);
            net::TJson corpo = net::TJson::object();
            if (Operacao == TOperacao::Criar || Operacao == TOperacao::Atualizar) {
                corpo["Type"] = "Asset";
                corpo["name"] = "Pedido (" + p.NumeroPedido + ")";
                corpo["description"] = p.DescricaoProdutos;
                if (Operacao == TOperacao::Criar) corpo["showDescription"] = "true";
                corpo["price"] = Digitos(p.ValorTotal, 2);
                corpo["weight"] = Digitos(p.Peso, 3);
                corpo["shipping"] = net::TJson::object({{"type", "Free"}});
                corpo["SoftDescriptor"] = "Pedido" + p.NumeroPedido;
            }
            String parametro;
            switch (Operacao) {
                case TOperacao::Criar:
                    break;
                case TOperacao::Atualizar:
                case TOperacao::ConsultarLink:
                case TOperacao::Excluir:
                    parametro = p.IdLink;
                    break;
                case TOperacao::PagamentosLink:
                    parametro = p.IdLink + "/payments";
                    break;
                case TOperacao::PagamentoOrderNumber:
                    parametro = p.OrderNumberLink;
                    break;
                case TOperacao::Capturar:
                case TOperacao::Cancelar:
                    parametro = p.OrderNumberLink + (Operacao == TOperacao::Capturar ? "/capture" : "/void");
                    if (centavosEnviado != centavosNota) parametro += "?amount=" + IntToStr(centavosNota);
                    break;
            }
            bool autorizacaoVigente = false;
            if (Operacao == TOperacao::PagamentosLink) {
                q->SQL().SetText(R"SQL(SELECT MAX(VIGENCIA_AUTORIZACAO) VIGENCIA, COUNT(*) QTDE
  FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND OPERACAO = 'A')SQL");
                q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                q->Open();
                if (q->FieldByName("QTDE")->AsInteger() > 0) {
                    const TDateTime agora = DataHoraServidor();
                    if (!q->FieldByName("VIGENCIA")->IsNull())
                        autorizacaoVigente = q->FieldByName("VIGENCIA")->AsDateTime() >= agora;
                    else if (p.TemDataEntrega)
                        autorizacaoVigente = p.DataEntrega >= agora;
                }
                q->Close();
            }
            int status = 0;
            resultado = conn->RequestJson(p.IdIntegracao, desc.Letra, servico, desc.Recurso, AIdPedido, corpo,
                                          parametro, status, AJsonRetorno, desc.Letra, TAutenticacao::OAUTH2,
                                          Operacao == TOperacao::PagamentosLink, autorizacaoVigente);
            enviado = true;
        }

        // 5. the answer
        if (resultado == "OK") {
            const TDateTime agora = Now();
            switch (Operacao) {
                case TOperacao::Criar:
                case TOperacao::Atualizar:
                case TOperacao::ConsultarLink: {
                    const TRespostaLink link = LeResposta(*conn, AJsonRetorno, LeLink);
                    const String& id = link.Id;
                    const String& url = link.Url;
                    const double preco = static_cast<double>(link.Centavos);
                    const TDateTime vigencia = link.Vigencia.value_or(IncHour(agora, 360));
                    conn->FDConnection->StartTransaction();
                    q->SQL().SetText(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, SITUACAO = 'E', CARTAO_SITUACAO = 'P'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
                    q->ParamByName("ID_LINK")->SetAsString(id);
                    q->ParamByName("URL_LINK")->SetAsString(url);
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    THistorico h{"A", agora, true, vigencia, true, preco / 100, 1};
                    h.TemLink = true;
                    h.Link = url;
                    InsereHistorico(q.get(), sequencial, h);
                    q->SQL().SetText(
                        "BEGIN TORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO); END;");
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    conn->FDConnection->Commit();
                    break;
                }
                case TOperacao::Excluir: {
                    // Nothing was sent (the resource is not configured): the link stays payable at
                    // the service, so it is not cleared here either.
                    if (!enviado) {
                        resultado =
                            "Recurso ExcluirLinkPagamento não configurado: o link de pagamento não foi "
                            "excluído.";
                        break;
                    }
                    conn->FDConnection->StartTransaction();
                    q->SQL().SetText(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    THistorico h{"C", agora, false, TDateTime(), false, 0, 5};
                    h.TemLink = true;
                    InsereHistorico(q.get(), sequencial, h);
                    conn->FDConnection->Commit();
                    break;
                }
                case TOperacao::PagamentosLink: {
                    const std::optional<TPagamentoLink> pagamento =
                        LeResposta(*conn, AJsonRetorno, LePagamentosLink);
                    if (!pagamento) break;
                    const String& orderNumber = pagamento->OrderNumber;
                    const int codigo = pagamento->Codigo;
                    const double preco = static_cast<double>(pagamento->Centavos);
                    String situacao, cartao, operacao;
                    if (codigo == 3) {
                        situacao = "C", cartao = "R", operacao = "C";
                    } else if (codigo == 4 || codigo == 5 || codigo == 8) {
                        situacao = "C", cartao = "C", operacao = "C";
                    } else if (codigo == 2 || codigo == 7) {
                        situacao = "A", cartao = "A", operacao = "P";
                    } else {
                        break;
                    }
                    conn->FDConnection->StartTransaction();
                    q->SQL().SetText("BEGIN TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
                    q->ExecSQL();
                    q->SQL().SetText(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK), SITUACAO = :SITUACAO,
       CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA_ALTERACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
                    q->ParamByName("ORDER_NUMBER_LINK")->SetDataType(ftString);
                    Vincula(q->ParamByName("ORDER_NUMBER_LINK"), orderNumber);
                    q->ParamByName("SITUACAO")->SetAsString(situacao);
                    q->ParamByName("CARTAO_SITUACAO")->SetAsString(cartao);
                    q->ParamByName("DATA_ALTERACAO")->SetAsDateTime(agora);
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    THistorico h{operacao, pagamento->Criado.value_or(agora),
                                 true,     IncHour(agora, 360),
                                 true,     preco / 100,
                                 codigo};
                    InsereHistorico(q.get(), sequencial, h);
                    conn->FDConnection->Commit();
                    q->SQL().SetText("BEGIN TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
                    q->ExecSQL();
                    break;
                }
                case TOperacao::PagamentoOrderNumber: {
                    const TPagamentoPedido pagamento = LeResposta(*conn, AJsonRetorno, LePagamentoPedido);
                    const int codigo = pagamento.Codigo;
                    String cartao, operacao;
                    if (codigo == 3) {
                        cartao = "R", operacao = "C";
                    } else if (codigo == 4 || codigo == 5 || codigo == 8) {
                        cartao = "C", operacao = "C";
                    } else if (codigo == 2 || codigo == 7) {
                        cartao = "A", operacao = "F";
                    } else {
                        break;
                    }
                    conn->FDConnection->StartTransaction();
                    q->SQL().SetText(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET CARTAO_SITUACAO = :CARTAO_SITUACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   AND (CARTAO_SITUACAO IS NULL OR CARTAO_SITUACAO <> :CARTAO_SITUACAO))SQL");
                    q->ParamByName("CARTAO_SITUACAO")->SetAsString(cartao);
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    THistorico h{operacao,
                                 pagamento.Criado.value_or(agora),
                                 pagamento.Finalizado.has_value(),
                                 pagamento.Finalizado ? IncHour(*pagamento.Finalizado, 360) : TDateTime(),
                                 true,
                                 static_cast<double>(pagamento.Centavos) / 100,
                                 codigo};
                    h.Bandeira = pagamento.Bandeira;
                    h.CodigoAutorizacao = pagamento.Autorizacao;
                    InsereHistorico(q.get(), sequencial, h);
                    conn->FDConnection->Commit();
                    break;
                }
                case TOperacao::Capturar:
                case TOperacao::Cancelar: {
                    const int codigo = LeResposta(*conn, AJsonRetorno, LeCodigoTransacao);
                    if (Operacao == TOperacao::Capturar) {
                        String texto;
                        switch (codigo) {
                            case 1:
                            case 6:
                                texto = "Transação em processamento";
                                break;
                            case 3:
                                texto = "Transação não autorizada";
                                break;
                            case 4:
                                texto = "Transação expirada";
                                break;
                            case 5:
                                texto = "Transação cancelada pelo logista";
                                break;
                            case 8:
                                texto = "Transação cancelada pelo cliente";
                                break;
                            default:
                                break;
                        }
                        if (!texto.empty()) throw EFalha{"Erro ao capturar a transação: " + texto};
                    }
                    if (codigo < 1 || codigo > 8) break;
                    const bool captura = Operacao == TOperacao::Capturar;
                    conn->FDConnection->StartTransaction();
                    q->SQL().SetText(R"SQL(UPDATE TORVA_VEN.PEDIDO
   SET CARTAO_SITUACAO = :CARTAO_SITUACAO
 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)SQL");
                    q->ParamByName("CARTAO_SITUACAO")->SetAsString(captura ? "A" : "C");
                    q->ParamByName("SEQUENCIAL_PEDIDO")->SetAsFloat(sequencial);
                    q->ExecSQL();
                    THistorico h{captura ? "V" : "C", agora, false, TDateTime(), true,
                                 p.ValorTotalNota,    codigo};
                    InsereHistorico(q.get(), sequencial, h);
                    conn->FDConnection->Commit();
                    break;
                }
            }
        }
    } catch (const EFalha& f) {
        resultado = f.Mensagem;
    } catch (const std::exception& e) {
        resultado = e.what();
    }
    try {
        TPedido->Close();
        TDadosAPI->Close();
        if (conn != nullptr) {
            if (conn->FDConnection->InTransaction()) conn->FDConnection->Rollback();
            conn->FDConnection->Close();
        }
    } catch (...) {
    }
    if (conn != nullptr) conn->Free();
    return resultado;
}
