// TSituacaoDoPedido: the order's situation on the detail. It reads the situation the server gives the
// order (its text and condition), colours the text, and enables what the user may change in that state:
// an open order everything but its fixed fields, a closed, invoiced, cancelled or re-invoiced one
// nothing but what still applies; a child order only its delivery date; the observations of a network
// distribution's order always. It answers whether the order may still change.
//
// The detail makes it once its controls are made, owned by the detail (New<TSituacaoDoPedido>(this,
// ...)), names the controls and datasets it works on (TControlesSituacao) and answers what
// it asks of the form (TDetalheDaSituacao).
#pragma once

#include <functional>

#include "rtl/Component.h"
#include "rtl/SysUtils.h"

class TButton;
class TCheckBox;
class TDBEdit;
class TDBMemo;
class TDBText;
class TPanel;
class TQuery;
class TSpeedButton;
class TWinControl;
class TcxDBDateEdit;
class TcxGrid;
class TcxGridDBBandedTableView;
struct TEstadoDoDetalhe;
struct TParametrosVenda;

// What the situation asks of the detail.
struct TDetalheDaSituacao {
    // The order row the detail edits (the order list's MainTable).
    std::function<TQuery*()> Pedido;
    // The order list's sales parameters.
    std::function<TParametrosVenda()> Parametros;
    // The order has child orders (its network distribution).
    std::function<bool()> PossuiPedidosFilhos;
    // The order is a child of a network distribution.
    std::function<bool()> PedidoDistribuicaoRede;
    // The payment condition is enabled by the order's customer and items.
    std::function<void()> HabilitaCondicaoPagamento;
    // The item buttons follow the current item (the items' scroll).
    std::function<void()> MostraItemAtual;
    // The detail's own controls, all of them, and its save and leave buttons.
    TComponentRef<TWinControl> Detalhe;
    TComponentRef<TSpeedButton> B_Grava;
    TComponentRef<TSpeedButton> B_Sair;
};

// The detail's controls and datasets the situation reads and enables, under the detail's names.
struct TControlesSituacao {
    TQuery* Q_BuscaSituacao = nullptr;
    TDBText* txtSituacaoPedido = nullptr;
    TSpeedButton* B_FecharPedido = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TPanel* pnlDataEntrega = nullptr;
    TcxDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;
    TSpeedButton* b_representante = nullptr;
    TSpeedButton* B_Cliente = nullptr;
    TCheckBox* ckbDistribuicaoRede = nullptr;
    TQuery* Q_Cliente = nullptr;
    TDBEdit* DBEdit9 = nullptr;
    TSpeedButton* b_secao = nullptr;
    TQuery* Q_Item_Pedido = nullptr;
    TDBEdit* DBEdit5 = nullptr;
    TSpeedButton* B_TabelaPreco = nullptr;
    TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV = nullptr;
    TcxGrid* cxGridItens = nullptr;
    TButton* btnSituacaoPagamento = nullptr;
    TDBMemo* DBMemo5 = nullptr;
    TDBEdit* DBEdit11 = nullptr;
    TSpeedButton* B_EspeciePagamento = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TDBMemo* DBMemo2 = nullptr;
    TDBMemo* DBMemo3 = nullptr;
};

// The controls of a form that names them as the detail does.
template <class Formulario>
TControlesSituacao ControlesDaSituacao(const Formulario& F) {
    TControlesSituacao c;
    c.Q_BuscaSituacao = F.Q_BuscaSituacao;
    c.txtSituacaoPedido = F.txtSituacaoPedido;
    c.B_FecharPedido = F.B_FecharPedido;
    c.CheckBox1 = F.CheckBox1;
    c.pnlDataEntrega = F.pnlDataEntrega;
    c.AdrockDBDateTimeEdit1 = F.AdrockDBDateTimeEdit1;
    c.b_representante = F.b_representante;
    c.B_Cliente = F.B_Cliente;
    c.ckbDistribuicaoRede = F.ckbDistribuicaoRede;
    c.Q_Cliente = F.Q_Cliente;
    c.DBEdit9 = F.DBEdit9;
    c.b_secao = F.b_secao;
    c.Q_Item_Pedido = F.Q_Item_Pedido;
    c.DBEdit5 = F.DBEdit5;
    c.B_TabelaPreco = F.B_TabelaPreco;
    c.cxGridDistribuicaoRedeDBBTV = F.cxGridDistribuicaoRedeDBBTV;
    c.cxGridItens = F.cxGridItens;
    c.btnSituacaoPagamento = F.btnSituacaoPagamento;
    c.DBMemo5 = F.DBMemo5;
    c.DBEdit11 = F.DBEdit11;
    c.B_EspeciePagamento = F.B_EspeciePagamento;
    c.DBMemo1 = F.DBMemo1;
    c.DBMemo2 = F.DBMemo2;
    c.DBMemo3 = F.DBMemo3;
    return c;
}

class TSituacaoDoPedido : public TComponent {
    TORVA_CLASS(TSituacaoDoPedido, TComponent)
  public:
    // EspeciePagamentoCliente: the customer's own collection types for the condition (the detail's).
    TSituacaoDoPedido(TComponent* Detalhe, TEstadoDoDetalhe& Estado, Integer& EspeciePagamentoCliente,
                      const TControlesSituacao& Controles, TDetalheDaSituacao Pedido);

    // The order may still change: no child, not closed, invoiced, re-invoiced, sealed, nor cancelled
    // (but a cancelled network distribution with child orders).
    bool alterarPedido();
    // The situation read again from the server (written to the row when it is edited), then its
    // colour and the controls by it.
    void atualizaSituacao();
    void atualizaCorSituacaoPedido();
    void HabilitaControlesPorSituacao();
    void HabilitaObservacoes();
    // A child order whose invoice is not authorised (its customer's purchase order stays open).
    bool PedidoFilhoSemNotaAutorizada();

  private:
    TEstadoDoDetalhe& estado_;
    Integer& especiePagamentoCliente_;
    TControlesSituacao c_;
    TDetalheDaSituacao detalhe_;

    TQuery* Pedido() const { return detalhe_.Pedido(); }
    void HabilitaPedidoAberto();
    void TravaPedidoEncerrado();
    void HabilitaEspecieCobrancaPorCliente();
};
