// A stand-in for the order detail form (TF_DigitacaoPedidoDetalhe) answering the list's seam
// (TDetalhePedido) over controls like the real detail's: New and Alter of the list open it through the form
// registry and it edits the list's row through the record editor's real save. Its answers (registry
// consultation applies, credit limits exceeded) are settable, and every control starts as the real detail
// shows it for an ordinary order. A test scripts what the user does while it is shown (TUiDriver::OnModal).
#pragma once

#include "framework/C_DetailGrid5.h"
#include "orders/DetalhePedido.h"

class TPanel;
class TPageControl;
class TTabSheet;
class TEdit;
class TCheckBox;
class TLabel;
class TSpeedButton;
class TDBLookupComboBox;
class TDataSource;
class TQuery;

class TF_DetalhePedidoSubstituto : public TF_DetailGrid5, public TDetalhePedido {
    TORVA_CLASS(TF_DetalhePedidoSubstituto, TF_DetailGrid5)
  public:
    explicit TF_DetalhePedidoSubstituto(TComponent* AOwner);

    TEdit* DBEdit1 = nullptr;  // agent
    TEdit* DBEdit3 = nullptr;  // category
    TEdit* DBEdit5 = nullptr;  // price table
    TSpeedButton* B_TabelaPreco = nullptr;
    TEdit* DBEdit11 = nullptr;  // collection type
    TEdit* dbEquipeVenda = nullptr;
    TPanel* Panel_AgenteCliente = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Tab_Exp = nullptr;  // page 5
    TEdit* DBEdit14 = nullptr;     // export port, on Tab_Exp
    TPanel* pnlNumeroReservado = nullptr;
    TPanel* pnlNotaDevolucao = nullptr;
    TEdit* DBNotaDevolucao = nullptr;
    TDBLookupComboBox* DBLookupComboBox2 = nullptr;  // delivery place, on Q_LocalEntrega
    TDataSource* DS_LocalEntrega = nullptr;
    TQuery* Q_LocalEntrega = nullptr;
    TQuery* Q_Item_Pedido = nullptr;  // the order's items
    TCheckBox* CheckBox1 = nullptr;   // delivery date given
    TEdit* AdrockDBDateTimeEdit1 = nullptr;
    TSpeedButton* btnHabilitaPedido = nullptr;
    TLabel* txtSituacaoConsultaSefaz = nullptr;
    TPanel* tabRemessaContaOrdemPanelSituacaoSEFAZ = nullptr;

    // the detail's state the list reads or changes
    bool GravandoPedido = false;
    Integer especie_pagamento_cliente = 0;
    bool modifica_item = false;
    bool Categoria_OK = false;
    double promocional_ate = 0;
    double especial_ate = 0;
    double financeiro_ate = 0;

    bool ConsultaSefazAtiva = false;
    bool LimiteCreditoUltrapassado = false;
    bool LimitePedidoUltrapassado = false;
    int PerguntasLimiteCredito = 0;
    double IndiceDolar = -1;

    bool ativaConsultaSEFAZ(double categoriaPedido) override;
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) override;
    bool UltrapassouLimitePedido(double valorPendente) override;
    bool UltrapassouLimiteDia(double valorPendente) override;
    void DefineIndiceDolar(double Codigo) override;
    bool Gravando() const override;
    bool EspecieCobrancaDoCliente() const override;
    bool AlterandoItem() const override;
    void PedeCategoriaNovamente() override;
    TLimitesDesconto LimitesDesconto() const override;
    bool PedeNumeroReservado() const override;
    bool PedeNotaDevolucao() const override;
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
    bool FocaCampo(const String& Campo) override;
    bool FocaPaginas() override;
    void FocaInicio() override;
};

// Registers the stand-in as "TF_DigitacaoPedidoDetalhe" for the object's lifetime.
class TRegistroDetalheSubstituto {
  public:
    TRegistroDetalheSubstituto();
    ~TRegistroDetalheSubstituto();
    TRegistroDetalheSubstituto(const TRegistroDetalheSubstituto&) = delete;
    TRegistroDetalheSubstituto& operator=(const TRegistroDetalheSubstituto&) = delete;
};
