// A stand-in for the order detail form (TF_DigitacaoPedidoDetalhe) answering the list's seam
// (TDetalhePedido) over controls like the real detail's, through the detail's own answers
// (TDetalhePedidoComum): New and Alter of the list open it through the detail's factory and it edits the
// list's row through the record editor's real save. The answers that read the database in the detail
// (registry consultation applies, credit limits exceeded) are settable, and every control starts as the
// real detail shows it for an ordinary order. A test scripts what the user does while it is shown
// (TUiDriver::OnModal).
#pragma once

#include "framework/C_DetailGrid5.h"
#include "order_detail/detalhe/DetalhePedidoComum.h"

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

class TF_DetalhePedidoSubstituto : public TF_DetailGrid5, public TDetalhePedidoComum {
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

    bool ConsultaSefazAtiva = false;
    bool LimiteCreditoUltrapassado = false;
    bool LimitePedidoUltrapassado = false;
    int PerguntasLimiteCredito = 0;
    dados::Chave IndiceDolar = -1;

    bool ativaConsultaSEFAZ(dados::Chave categoriaPedido) override;
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) override;
    bool UltrapassouLimitePedido(double valorPendente) override;
    bool UltrapassouLimiteDia(double valorPendente) override;
    void DefineIndiceDolar(dados::Chave Codigo) override;
};

// The latest stand-in a list created, as the detail's unit keeps F_DigitacaoPedidoDetalhe.
extern TComponentRef<TF_DetalhePedidoSubstituto> F_DetalhePedidoSubstituto;

// Puts the stand-in in place of the detail's factory for the object's lifetime.
class TRegistroDetalheSubstituto {
  public:
    TRegistroDetalheSubstituto();
    ~TRegistroDetalheSubstituto();
    TRegistroDetalheSubstituto(const TRegistroDetalheSubstituto&) = delete;
    TRegistroDetalheSubstituto& operator=(const TRegistroDetalheSubstituto&) = delete;

  private:
    TCriaDetalhePedido anterior_;
};
