// TRefaturamentoDoPedido: re-invoicing a return report on the order detail. The products the report
// still has to re-invoice become items of the order, which goes on the report's load list. Only a
// return-report editor opens the detail that way (it hands the detail its editor and shows
// gbAdicionaItensBO); for orders entered through the order list the button stays hidden.
//
// The detail makes it once its controls are made, owned by the detail (New<TRefaturamentoDoPedido>(this,
// ...)); it makes the datasets only it uses (owned by the detail, under their names) and the detail's
// button "Incluir Produto do Boletim" and its popup entry are wired to it.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/Component.h"

class IEditorBoletimRefaturamento;
class TControl;
class TDataSet;
class TItensDoDetalhe;
class TQuery;
class TStoredProc;
class TUpdateSQL;

// What re-invoicing asks of the detail besides its order row.
struct TDetalheDoRefaturamento {
    // The return-report editor that opened the detail (null: none).
    std::function<IEditorBoletimRefaturamento*()> Boletim;
    // Saves the order row as the record editor does (a failing save raises).
    std::function<void()> Grava;
    // The items read again.
    std::function<void()> AbreItens;
    // The customer's credit, per-order and per-day limits with Pendente added to the order.
    std::function<TVeredito(double Pendente)> LimitesDoCliente;
};

// The detail's controls and dataset re-invoicing works on, under the detail's names.
struct TControlesRefaturamento {
    TComponentRef<TControl> B_AdicionaItens;
    TComponentRef<TQuery> Q_Cliente;  // the order's customer, read again before its limits
};

// The datasets re-invoicing makes, owned by the detail.
struct TDadosRefaturamento {
    TQuery* Q_boletim_ocorrencia_dev_item = nullptr;  // the report's products for the order's customer
    TStoredProc* spQuantidadeRefaturar = nullptr;     // what the server still has to re-invoice of one
    TQuery* Q_IncluirItemRefaturamento = nullptr;     // the order's items as re-invoicing inserts them
    TUpdateSQL* UpdQ_Item_Refaturado = nullptr;
};

class TRefaturamentoDoPedido : public TComponent {
    TORVA_CLASS(TRefaturamentoDoPedido, TComponent)
  public:
    // Detail owns it and answers as Itens (the order row); Pedido is what it asks of the detail.
    TRefaturamentoDoPedido(TComponent* Detalhe, TItensDoDetalhe& Itens, TDetalheDoRefaturamento Pedido,
                           const TControlesRefaturamento& Controles);

    const TDadosRefaturamento& Dados() const { return d_; }
    // Adds the products the report still has to re-invoice as items of the order.
    void B_AdicionaItensClick(TObject* Sender);
    void Q_IncluirItemRefaturamentoBeforePost(TDataSet* DataSet);

  private:
    TItensDoDetalhe& itens_;
    TDetalheDoRefaturamento pedido_;
    TControlesRefaturamento c_;
    TDadosRefaturamento d_;
    double valorItemRefaturado_ = 0;  // what the re-invoiced item being written added to the order

    TQuery* Pedido() const;
    void PoeNoRomaneioDoBoletim(IEditorBoletimRefaturamento& Boletim, dados::Chave IdBoletim);
    void IncluiItensDoBoletim(dados::Chave IdBoletim, const Variant& Pedido);
};
