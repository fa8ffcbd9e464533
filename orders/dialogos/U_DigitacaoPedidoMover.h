// TF_DigitacaoPedidoMover: moving the order the list stands on to another company of the group
// ("Mover Pedido"), or, with vDesfazer, taking such a move back: the copy in the destination company
// is deleted and the source order gets back the state it had before the move. A copy on a load list or
// with an output invoice cannot be taken back.
#pragma once

#include "framework/C_Single_Form5.h"
#include "orders/comum/MoverPedido.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;

// The controls and datasets of the dialog, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoMover {
    TQuery* Q_Empresa = nullptr;
    TDataSource* DS_Empresa = nullptr;
    TGroupBox* GroupBox1 = nullptr;  // "Pedido Origem"
    TEdit* txtEmpresa = nullptr;
    TEdit* txtPedido = nullptr;
    TEdit* txtAgente = nullptr;
    TEdit* txtCliente = nullptr;
    TEdit* txtCategoria = nullptr;
    TEdit* txtTotalPedido = nullptr;
    TLabel* Label1 = nullptr;
    TDBLookupComboBox* ComboEmpresa = nullptr;  // "Empresa Destino"
    TSpeedButton* B_Confirmar = nullptr;
};

class TF_DigitacaoPedidoMover : public TF_Single_Form5, private Ui_TF_DigitacaoPedidoMover {
    TORVA_CLASS(TF_DigitacaoPedidoMover, TF_Single_Form5)
  public:
    // Lista: the order list whose current order the dialog moves.
    TF_DigitacaoPedidoMover(TComponent* AOwner, TPedidoDaLista* Lista);

    bool vDesfazer = false;  // the opener's argument, set before showing: take a move back

  private:
    void FormShow(TObject* Sender) override;
    void B_ConfirmarClick(TObject* Sender);
    TPedidoDaLista* lista_;
    void Move();
    void Desfaz();
    // ---- the writing actions, each one unit of work that confirms what it relies on ----
    TVeredito movePedido(const pedidos::regras::TPedidoMovido& Mostrado, const Variant& Destino);
    void desfazMovimentacao(const pedidos::regras::TPedidoMovido& Mostrado, const Variant& Origem,
                            const Variant& Situacao);

    // For the tests, which drive the dialog as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoMover& Ui(TF_DigitacaoPedidoMover& F) { return F; }
};
