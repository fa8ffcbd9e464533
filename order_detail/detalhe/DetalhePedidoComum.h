// The order detail's answers to the list's seam (TDetalhePedido, orders/comum/DetalhePedido.h), from its
// state and its controls: the order detail form (TF_DigitacaoPedidoDetalhe) derives from
// TDetalhePedidoComum, and so does the list tests' stand-in, so that the list's rules are tested
// against the same answers the detail gives. The form names its controls once it has made them
// (LigaControles, ControlesDetalhePedido); the checks that read the database (the registry
// consultation, the credit limits) and the dollar index stay the form's own. The unit also puts the
// order's save validation in place for the list (the table of order_detail/regras/GravacaoPedido.h
// run with the detail's answers).
#pragma once

#include "orders/comum/DetalhePedido.h"

class TCheckBox;
class TControl;
class TDataSet;
class TDBLookupComboBox;
class TLabel;
class TPageControl;
class TTabSheet;
class TWinControl;

// The detail's controls the operations read and change, under the detail's names.
struct TControlesDetalhePedido {
    TWinControl* DBEdit1 = nullptr;                // agent
    TWinControl* dbEquipeVenda = nullptr;          // sales team
    TWinControl* Panel_AgenteCliente = nullptr;    // the agent and customer panel
    TWinControl* DBEdit3 = nullptr;                // category
    TWinControl* DBEdit5 = nullptr;                // price table
    TControl* B_TabelaPreco = nullptr;             // its lookup
    TWinControl* DBEdit11 = nullptr;               // collection type
    TCheckBox* CheckBox1 = nullptr;                // the delivery date is given
    TWinControl* AdrockDBDateTimeEdit1 = nullptr;  // delivery date
    TControl* pnlNumeroReservado = nullptr;
    TControl* pnlNotaDevolucao = nullptr;
    TWinControl* DBNotaDevolucao = nullptr;  // return invoice, on pnlNotaDevolucao
    TControl* btnHabilitaPedido = nullptr;
    TLabel* txtSituacaoConsultaSefaz = nullptr;
    TControl* tabRemessaContaOrdemPanelSituacaoSEFAZ = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Tab_Exp = nullptr;                    // the export page
    TWinControl* DBEdit14 = nullptr;                 // export port, on Tab_Exp
    TDBLookupComboBox* DBLookupComboBox2 = nullptr;  // delivery place, over Q_LocalEntrega
    TDataSet* Q_LocalEntrega = nullptr;
    TDataSet* Q_Item_Pedido = nullptr;  // the order's items
};

// The controls of a form that names them as the detail does (the detail, its stand-in).
template <class Formulario>
TControlesDetalhePedido ControlesDetalhePedido(const Formulario& F) {
    return {F.DBEdit1,
            F.dbEquipeVenda,
            F.Panel_AgenteCliente,
            F.DBEdit3,
            F.DBEdit5,
            F.B_TabelaPreco,
            F.DBEdit11,
            F.CheckBox1,
            F.AdrockDBDateTimeEdit1,
            F.pnlNumeroReservado,
            F.pnlNotaDevolucao,
            F.DBNotaDevolucao,
            F.btnHabilitaPedido,
            F.txtSituacaoConsultaSefaz,
            F.tabRemessaContaOrdemPanelSituacaoSEFAZ,
            F.PageControl1,
            F.Tab_Exp,
            F.DBEdit14,
            F.DBLookupComboBox2,
            F.Q_LocalEntrega,
            F.Q_Item_Pedido};
}

class TDetalhePedidoComum : public TDetalhePedido {
  public:
    // ---- the detail's state the save validation reads or changes ----
    bool GravandoPedido = false;            // a save, save-and-new or close of the form is under way
    Integer especie_pagamento_cliente = 0;  // the customer's own collection types for the condition
    bool modifica_item = false;             // an item quantity is being changed
    bool Categoria_OK = false;              // cleared by the list's validation to ask for the category again
    double promocional_ate = 0;             // largest discounts allowed for the order
    double especial_ate = 0;
    double financeiro_ate = 0;

    bool Gravando() const override;
    bool EspecieCobrancaDoCliente() const override;
    bool AlterandoItem() const override;
    void PedeCategoriaNovamente() override;
    TLimitesDesconto LimitesDesconto() const override;
    bool PedeNumeroReservado() const override;
    bool PedeNotaDevolucao() const override;
    // None here: the order detail's customer query tells (TF_DigitacaoPedidoDetalhe).
    bool ExigePedidoCliente() const override { return false; }
    bool TabelaPrecoAberta() const override;
    bool DataEntregaMarcada() const override;
    bool ExportacaoComItens() const override;
    Variant LocalEntregaEscolhido() const override;
    void FechaTabelaPreco() override;
    void MarcaDataEntrega() override;
    void AbreEspecieCobranca() override;
    void AbreAgente() override;
    void MostraSituacaoSefaz(const String& Situacao) override;
    void PermiteHabilitarPedido(bool Permite) override;
    void MostraBloqueioRemessa(bool Bloqueado) override;
    // The agent, category, team, collection type, export port (its page shown first), return invoice
    // and delivery date by their columns; any other column through OutroControleDoCampo.
    bool FocaCampo(const String& Campo) override;
    bool FocaPaginas() override;
    // The agent, the sales team, the agent and customer panel or the pages: the first that takes the
    // focus (one that raises is passed over).
    void FocaInicio() override;

  protected:
    void LigaControles(const TControlesDetalhePedido& Controles) { c_ = Controles; }
    // The control showing the order's column Campo when it is none of FocaCampo's own; null: none.
    virtual TWinControl* OutroControleDoCampo(const String& Campo);

  private:
    TControlesDetalhePedido c_;
};
