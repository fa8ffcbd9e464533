// TF_DigitacaoPedidoMover: moving the order the list stands on to another company of the group
// ("Mover Pedido"), or, with vDesfazer, taking such a move back: the copy in the destination company
// is deleted and the source order gets back the state it had before the move. A copy on a load list or
// with an output invoice cannot be taken back.
#pragma once

#include "framework/C_Single_Form5.h"
#include "orders/MoverPedido.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

class TQuery;
class TDataSource;

class TF_DigitacaoPedidoMover : public TF_Single_Form5 {
    TORVA_CLASS(TF_DigitacaoPedidoMover, TF_Single_Form5)
  public:
    TF_DigitacaoPedidoMover(TComponent* AOwner, TListaMover* Lista);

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

    bool vDesfazer = false;

    void FormShow(TObject* Sender) override;
    virtual void B_ConfirmarClick(TObject* Sender);

  private:
    TListaMover* lista_;
    void Move();
    void Desfaz();
};
