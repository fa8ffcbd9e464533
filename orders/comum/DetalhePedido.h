// What the order list reads and asks of the order detail form that is editing its row. The detail
// belongs to a later subsystem: it derives from TDetalhePedido, the list creates it through the factory
// its unit puts in place (CriaDetalhePedido), and the list that opened it (its owner) reaches it with
// DetalhePedido(), never by including it, never through a global and never by a control's
// name: the detail's controls and state are its own, and each operation below says what the list
// reads or asks of them.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "orders/regras/Gravacao.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"
#include "ui/Forms.h"

// The largest discounts the detail allows for the order (0: no limit).
struct TLimitesDesconto {
    double Promocional = 0;
    double Especial = 0;
    double Financeiro = 0;
};

class TDataSet;

// What the order row's save validation reads and changes of the list whose row the detail edits: the
// row, the user's and company's part of it, the registry consultation the list holds and the list's
// two marks. The list derives from it and hands itself to the save validation (ValidaGravacaoPedido).
class TListaNaGravacao {
  public:
    virtual ~TListaNaGravacao() = default;
    // The order row being saved (the list's row, edited in place by the detail).
    virtual TDataSet& LinhaGravada() = 0;
    // The list's part of the row as the save's rules read it: the user's filter and rights, the list's
    // companies and the company's parameters.
    virtual void LeContextoGravacao(pedidos::regras::TPedidoGravado& Pedido) = 0;
    // The list's caption (the title of the items' ICMS groups refusal).
    virtual String TituloDaLista() const = 0;
    // The registry status letter of a customer for a company ("H", "B" or "N"), the consultation's
    // occurrence and block rows written.
    virtual String SituacaoSefazCliente(dados::Chave Cliente, dados::Chave Empresa) = 0;
    // The remittance customer's registry status, read again and shown in the detail.
    virtual void SituacaoSefazRemessa() = 0;
    // The agent of the row being validated, which the list remembers.
    virtual void AgenteValidado(dados::Chave Agente) = 0;
    // The user answered No to another order for the same delivery day in the save under way, and
    // marking that answer.
    virtual bool DuplicidadeRecusada() const = 0;
    virtual void RecusaDuplicidade() = 0;

    // ---- one save of the order ----
    // Every road that posts the row (the detail's save, save-and-new, close, leave with save,
    // re-invoicing, a post of the list's own) is one save: opened before its first post, closed when it
    // ends, refused or not (TGravacaoDoPedido); a save opened inside another is part of it, and a post
    // outside any is a save of its own. What the rules remember from one post to another (the answer
    // No to the duplicate-delivery question) is the save's: it goes when the outermost save ends.
    virtual void AbreGravacao() = 0;
    virtual void FechaGravacao() = 0;
};

// One save of the order on the list, for as long as it lives.
template <class TLista>
class TGravacaoDoPedido {
  public:
    explicit TGravacaoDoPedido(TLista& Lista) : l_(Lista) { l_.AbreGravacao(); }
    ~TGravacaoDoPedido() { l_.FechaGravacao(); }
    TGravacaoDoPedido(const TGravacaoDoPedido&) = delete;
    TGravacaoDoPedido& operator=(const TGravacaoDoPedido&) = delete;

  private:
    TLista& l_;
};

class TDetalhePedido {
  public:
    virtual ~TDetalhePedido() = default;

    // ---- the detail's state the save validation reads or changes ----
    // A save, save-and-new or close of the form is under way.
    virtual bool Gravando() const = 0;
    // The customer has collection types of its own for the payment condition.
    virtual bool EspecieCobrancaDoCliente() const = 0;
    // An item quantity is being changed.
    virtual bool AlterandoItem() const = 0;
    // The category must be asked for again before the order is saved.
    virtual void PedeCategoriaNovamente() = 0;
    virtual TLimitesDesconto LimitesDesconto() const = 0;

    // ---- checks the save validation calls ----
    // Whether the taxpayer-registry consultation applies to the order with that category.
    virtual bool ativaConsultaSEFAZ(dados::Chave categoriaPedido) = 0;
    // Whether the order plus valorPendente passes the customer's credit, per-order or per-day limit.
    virtual bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) = 0;
    virtual bool UltrapassouLimitePedido(double valorPendente) = 0;
    virtual bool UltrapassouLimiteDia(double valorPendente) = 0;
    // The currency index code of the order's price table (companies of country 5860); the list sets
    // it back to 0 for a new order.
    virtual void DefineIndiceDolar(dados::Chave Codigo) = 0;

    // ---- what the detail shows of the order ----
    // The reserved invoice number is asked for (its panel shown).
    virtual bool PedeNumeroReservado() const = 0;
    // The category demands the return invoice (its panel shown).
    // The customer demands its purchase-order number (PEDIDO_CLIENTE) and the order has items.
    virtual bool ExigePedidoCliente() const = 0;
    virtual bool PedeNotaDevolucao() const = 0;
    // The price table may still be chosen (its lookup enabled).
    virtual bool TabelaPrecoAberta() const = 0;
    // The delivery date is given (its box ticked).
    virtual bool DataEntregaMarcada() const = 0;
    // The export page is shown and the order has items.
    virtual bool ExportacaoComItens() const = 0;
    // The delivery place chosen, Null when none.
    virtual Variant LocalEntregaEscolhido() const = 0;

    // ---- what the list changes in the detail ----
    // After a save the price table stays as saved: its field and lookup are closed.
    virtual void FechaTabelaPreco() = 0;
    // The delivery date is required: its box ticked.
    virtual void MarcaDataEntrega() = 0;
    // The collection type may be typed again (a refused customer's collection type).
    virtual void AbreEspecieCobranca() = 0;
    // The agent may be typed (a new order).
    virtual void AbreAgente() = 0;
    // The customer's registry status as the user reads it, and whether the user may enable the order.
    virtual void MostraSituacaoSefaz(const String& Situacao) = 0;
    virtual void PermiteHabilitarPedido(bool Permite) = 0;
    // The remittance customer is blocked as inactive at the registry.
    virtual void MostraBloqueioRemessa(bool Bloqueado) = 0;

    // ---- the focus ----
    // Moves the focus to the control showing the order's column Campo (showing its page first);
    // false when there is none or it cannot take the focus.
    virtual bool FocaCampo(const String& Campo) = 0;
    // Moves the focus to the detail's pages.
    virtual bool FocaPaginas() = 0;
    // After a save: the focus back to the top of the header (the agent, the sales team, the agent and
    // customer panel or the pages, the first that takes it).
    virtual void FocaInicio() = 0;
};

// ---- how the list creates its detail ---------------------------------------------------------------
// The detail belongs to a later subsystem, which the list does not link: its unit puts the factory in
// place when the library loads (a test puts a stand-in there).

class TF_DetailGrid5;

// The detail made for one New or Alter: the record editor that edits the list's row, and what the
// list reads and asks of it.
struct TDetalheCriado {
    TF_DetailGrid5* Editor = nullptr;
    TDetalhePedido* Detalhe = nullptr;
};
// Creates the detail owned by Lista, the order list whose row it edits (the detail reaches the list as
// its opener).
using TCriaDetalhePedido = std::function<TDetalheCriado(TComponent* Lista)>;

// Puts Cria in place (empty: no detail) and gives back the factory it replaces.
TCriaDetalhePedido RegistraDetalhePedido(TCriaDetalhePedido Cria);
// The detail for the list Lista; raises "Formulário TF_DigitacaoPedidoDetalhe não disponível nesta
// biblioteca." while no factory is in place.
TDetalheCriado CriaDetalhePedido(TComponent* Lista);

// ---- the order row's save validation ---------------------------------------------------------------
// The order's save rules belong to the detail's subsystem, which puts them in place when the library
// loads (with the detail's answers); the list's before-post runs them on its row with the detail
// editing it (null: none). The first refusal shows its message, moves the focus and stops the post.

using TValidaGravacaoPedido = std::function<void(TListaNaGravacao& Lista, TDetalhePedido* Detalhe)>;

// Puts Valida in place (empty: none) and gives back the one it replaces.
TValidaGravacaoPedido RegistraValidacaoGravacao(TValidaGravacaoPedido Valida);
// Runs the validation in place on the list's row; raises "Formulário TF_DigitacaoPedidoDetalhe não
// disponível nesta biblioteca." while none is in place.
void ValidaGravacaoPedido(TListaNaGravacao& Lista, TDetalhePedido* Detalhe);

// The detail form as the list sees it, or null (no form, or a form of another class).
inline TDetalhePedido* DetalhePedido(TForm* Detalhe) {
    return dynamic_cast<TDetalhePedido*>(Detalhe);
}
