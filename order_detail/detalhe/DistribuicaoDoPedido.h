// TDistribuicaoDoPedido: the chain-store distribution of an order on the detail: its grid of the items'
// quantities per store (a row an item, a column a store of the customer's network), the rows and
// store columns it needs, the checks of each store's quantity and of the item's total, and the stores
// dialog (DialogosDoDetalhe.h, owned by the detail). The statements it shares with the stores dialog
// are DialogosDoDetalhe.h's.
//
// The detail makes it once its controls are made, owned by the detail (New<TDistribuicaoDoPedido>(this,
// ...)), answers the order row and its save (TDetalheDaDistribuicao) and wires the check box, the
// stores button, the grid's columns and exit and the dataset's events to it.
#pragma once

#include "rtl/Component.h"
#include "rtl/Variants.h"

class TCheckBox;
class TDataSet;
class TcxGridDBBandedTableView;
class TQuery;
class TTabSheet;

// What the distribution asks of the detail.
class TDetalheDaDistribuicao {
  public:
    virtual ~TDetalheDaDistribuicao() = default;
    // The order row the detail edits (the order list's MainTable).
    virtual TQuery* PedidoDoDetalhe() const = 0;
    // Saves the row and puts it back in edit state.
    virtual void SalvaEVoltaAEditar() = 0;
};

// The detail's controls and datasets the distribution works on, under the detail's names.
struct TControlesDistribuicao {
    TComponentRef<TCheckBox> ckbDistribuicaoRede;
    TComponentRef<TTabSheet> tabDistribuicaoRede;
    TComponentRef<TcxGridDBBandedTableView> cxGridDistribuicaoRedeDBBTV;
    TComponentRef<TQuery> Q_ItemDistribuicaoRede;  // the grid's rows
    TComponentRef<TQuery> Q_LocalizaColuna;        // the store columns in use
};

class TDistribuicaoDoPedido : public TComponent {
    TORVA_CLASS(TDistribuicaoDoPedido, TComponent)
  public:
    TDistribuicaoDoPedido(TComponent* Detalhe, TDetalheDaDistribuicao& Pedido,
                          const TControlesDistribuicao& Controles);

    void ckbDistribuicaoRedeClick(TObject* Sender);
    // The order is a child of a network distribution (its origin order distributes); the order is a
    // network distribution with child orders.
    bool PedidoDistribuicaoRede() const;
    bool PossuiPedidosFilhos() const;
    // The check box by the credit panel's columns (ColunasDoCliente: what the panel's
    // MostraColunasDoCliente answered for the order's customer).
    void ExibeLimitesMatrizRede(bool ColunasDoCliente);
    // The grid's rows read again, with a column for each store in use.
    void MontaColunasDistribuicaoRede();
    void btnDestinosClick(TObject* Sender);
    void Q_ItemDistribuicaoRedeAfterOpen(TDataSet* DataSet);
    void Q_ItemDistribuicaoRedeBeforePost(TDataSet* DataSet);
    void Q_ItemDistribuicaoRedeAfterPost(TDataSet* DataSet);
    void cxGridDistribuicaoRedeExit(TObject* Sender);
    // The validator of store column Coluna (1 to 50): cxGridDistribuicaoRedeDBBTVQUANTIDADE_<n>.
    void cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int Coluna, TObject* Sender,
                                                                 Variant& DisplayValue, String& ErrorText,
                                                                 bool& Error);

  private:
    TDetalheDaDistribuicao& detalhe_;
    TControlesDistribuicao c_;

    TQuery* Pedido() const { return detalhe_.PedidoDoDetalhe(); }
    void PreparaDistribuicaoRede();
    double calculaTotalDistribuido(const Variant& novoValor, int coluna);
};
