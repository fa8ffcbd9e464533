// The order's save: the ordered table of its rules, which the order detail runs on the list's order
// row at every post of it (the list's before-post hands the row to the detail editing it).
//
// Each row of the table is one rule: its name, the refusals' messages as the user reads them, the
// order's columns it reads, the column whose control takes the focus on a refusal, and its check; a
// row without messages only fills values of the row (the freight type, the region, the price table's
// and the condition's keys, the agreement's discount ...). The rules run in the table's order; the
// first that refuses stops the save, and the ones after it do not run.
//
// Adding a refusal is one row (with its message, columns, focus and check) and one case in the table
// of the rules' test (tests/order_detail/regras/regras_gravacao_test.cpp).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/Recusa.h"
#include "orders/regras/Gravacao.h"

class TDataSet;

namespace regras {

// What the save's rules read and change besides the database: the order row being saved, the detail
// editing it and the list it belongs to, and the user's answer to a question. The detail's subsystem
// implements it over the list and its detail (order_detail/detalhe/DetalhePedidoComum.cpp; without a detail,
// what the detail shows and does is left out); the rules' test over a row of its own.
class TGravacaoPedido {
  public:
    virtual ~TGravacaoPedido() = default;

    // ---- the row ----
    // The order row being saved: the rules read it and write the values they fill.
    virtual TDataSet& Linha() = 0;
    // The list's and the detail's part of the row as the rules read it (the user's filter and rights,
    // the companies, the company's parameters, what the detail shows).
    virtual void LeContexto(pedidos::regras::TPedidoGravado& Pedido) = 0;

    // ---- the detail ----
    // The order passes the customer's credit limit, or its per-order limit (nothing pending).
    virtual bool UltrapassouLimiteCredito() = 0;
    virtual bool UltrapassouLimitePedido() = 0;
    // The taxpayer-registry consultation applies to the order with that category.
    virtual bool ConsultaSefazAtiva(dados::Chave Categoria) = 0;
    // The delivery place chosen, Null when none; nothing without a detail (the row keeps its own).
    virtual std::optional<Variant> LocalEntregaEscolhido() = 0;
    // The collection type may be typed again; the category must be asked for again; the delivery
    // date's box ticked.
    virtual void AbreEspecieCobranca() = 0;
    virtual void PedeCategoriaNovamente() = 0;
    virtual void MarcaDataEntrega() = 0;
    // The customer's registry status as the user reads it, and whether he may enable the order.
    virtual void MostraSituacaoSefaz(const String& Situacao, bool PermiteHabilitar) = 0;
    // A save of the detail under way drops the row's changes and closes the detail.
    virtual void DescartaGravacao() = 0;

    // ---- the list ----
    virtual String TituloDaLista() = 0;
    // The registry status letter of a customer for a company, the consultation's rows written.
    virtual String SituacaoSefazCliente(dados::Chave Cliente, dados::Chave Empresa) = 0;
    // The remittance customer's registry status, read again and shown in the detail.
    virtual void SituacaoSefazRemessa() = 0;
    // The agent of the row, which the list remembers.
    virtual void AgenteValidado(dados::Chave Agente) = 0;
    // The user answered No to another order for the same delivery day, and marking that answer.
    virtual bool DuplicidadeRecusada() = 0;
    virtual void RecusaDuplicidade() = 0;

    // ---- the user ----
    // Asks the question (Yes and No); true: Yes.
    virtual bool Confirma(const String& Pergunta) = 0;
};

// What one run of the table carries from a rule to a later one.
struct TCorridaGravacao {
    // The category allowed returns goods processed for a third party (set by the category's rule,
    // read by the customer-of-the-agent rule).
    bool RetornoBeneficiamento = false;
};

struct TRegraGravacao {
    // The rule's name, as the refusal's report and the tests name it.
    const char* Nome = "";
    // The refusals' messages as the user reads them; a value the message names stands as «...».
    // A refusal with an empty message stops the save silently. None: the rule only fills values.
    std::vector<const char*> Mensagens;
    // The order's columns the check reads.
    std::vector<const char*> Colunas;
    // The columns whose control takes the focus on a refusal (each refusal names its own; none: the
    // focus stays).
    std::vector<const char*> Focos;
    // The focus column whose refusal, when its control cannot take the focus, focuses the detail's
    // pages instead ("": none).
    const char* PaginasSemFoco = "";
    // A rule with one message: its kind, and the check answering whether the row is refused (the
    // refusal is then the first message, of that kind, with the focus on the first of Focos).
    TMsgDlgType Tipo = mtError;
    std::function<bool(TGravacaoPedido&, TCorridaGravacao&)> Recusada;
    // A rule whose refusal names the row's values, or that fills values: the check answering the
    // refusal (with its own message, kind and focus column), or nothing.
    std::function<TVeredito(TGravacaoPedido&, TCorridaGravacao&)> Verifica;
};

// The save's rules in the order they run.
const std::vector<TRegraGravacao>& RegrasGravacaoPedido();

// A rule's refusal, and the rule that gave it.
struct TRecusaGravacao {
    const TRegraGravacao* Regra = nullptr;
    TRecusa Recusa;
};

// Runs the rules in their order on the row until the first refuses; its refusal, or none when the row
// passes every rule.
std::optional<TRecusaGravacao> PrimeiraRecusa(TGravacaoPedido& Gravacao);
// The same over the rules given, in their order.
std::optional<TRecusaGravacao> PrimeiraRecusa(TGravacaoPedido& Gravacao,
                                              const std::vector<TRegraGravacao>& Regras);

// The row as the rules read it now: its own values and state with the list's and the detail's part.
pedidos::regras::TPedidoGravado PedidoGravado(TGravacaoPedido& Gravacao);

}  // namespace regras
