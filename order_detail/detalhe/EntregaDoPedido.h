// TEntregaDoPedido: the order header's delivery and freight. The delivery date is given or not (its
// box), a child order stores each change of it at once; the delivery place is the customer's main
// address or another of its places (the two boxes, the places' lookup and the address labels); the
// freight takes the customer's default modality, charges the customer only under modalities 0 and 3,
// and is typed only while charged.
//
// The detail makes it with the header (New<TEntregaDoPedido>(this, ...)) over its controls and datasets
// (TControlesEntrega, under the detail's names) and wires their events to it; the header's customer
// cascade asks it for the customer's delivery place and freight.
#pragma once

#include <functional>

#include "order_detail/detalhe/PesquisasDoCabecalho.h"
#include "rtl/Component.h"
#include "ui/Controls.h"

class TCheckBox;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TLabel;
class TQuery;
class TSpeedButton;
struct TEstadoDoDetalhe;

// The delivery's and freight's controls and datasets, as (type, name) under the detail's names.
// clang-format off
#define TORVA_CONTROLES_ENTREGA(X) \
    X(TCheckBox, CheckBox1) \
    X(TcxDBDateEdit, AdrockDBDateTimeEdit1) \
    X(TSpeedButton, B_FecharPedido) \
    X(TCheckBox, check_enderecoprincipal) \
    X(TCheckBox, check_outro) \
    X(TDBLookupComboBox, DBLookupComboBox2) \
    X(TSpeedButton, B_Local_Entrega) \
    X(TLabel, lb_bairro_local_entrega) \
    X(TLabel, lb_cidade_local_entrega) \
    X(TLabel, lb_cep_local_entrega) \
    X(TLabel, lb_uf_local_entrega) \
    X(TDBLookupComboBox, dblkModalidadeFrete) \
    X(TcxDBCheckBox, chkCobrarFrete) \
    X(TDBEdit, edtValorFrete) \
    X(TQuery, Q_LocalEntrega) \
    X(TQuery, Q_ModalidadePadrao)
// clang-format on

struct TControlesEntrega {
#define TORVA_CONTROLE_ENTREGA(Tipo, Nome) Tipo* Nome = nullptr;
    TORVA_CONTROLES_ENTREGA(TORVA_CONTROLE_ENTREGA)
#undef TORVA_CONTROLE_ENTREGA
};

// The controls of a form that names them as the detail does.
template <class Formulario>
TControlesEntrega ControlesEntrega(const Formulario& F) {
    TControlesEntrega c;
#define TORVA_CONTROLE_ENTREGA(Tipo, Nome) c.Nome = F.Nome;
    TORVA_CONTROLES_ENTREGA(TORVA_CONTROLE_ENTREGA)
#undef TORVA_CONTROLE_ENTREGA
    return c;
}

// What the delivery asks of the detail.
struct TDetalheDaEntrega {
    std::function<TQuery*()> Pedido;                     // the order row
    std::function<void()> AtualizaCredito;               // the customer's credit figures read again
    std::function<void()> AtualizaDataEntrega;           // the delivery date follows its box
    std::function<void()> SalvaEVoltaAEditar;            // saves the row and edits it again
    std::function<void()> CompletaCabecalho;             // the header-completion step, without focus moves
    std::function<void(const String&)> RecusaNoCliente;  // warns, focuses the customer field, aborts
};

class TEntregaDoPedido : public TComponent, private TControlesEntrega {
    TORVA_CLASS(TEntregaDoPedido, TComponent)
  public:
    TEntregaDoPedido(TComponent* Detalhe, const TDetalheDaEntrega& Detalhe_,
                     const TControlesEntrega& Controles, TEstadoDoDetalhe& Estado,
                     const TPesquisaGlobalDetalhe& PesquisaGlobal, TPesquisasDoCabecalho& Pesquisas);

    // ---- delivery date ----
    void CheckBox1Click(TObject* Sender);
    void AdrockDBDateTimeEdit1Enter(TObject* Sender);
    void AdrockDBDateTimeEdit1Exit(TObject* Sender);
    void AdrockDBDateTimeEdit1PropertiesChange(TObject* Sender);

    // ---- delivery place ----
    // The customer's delivery place: its main address, or the other place the order names.
    void MostraLocalEntregaDoCliente();
    void DBLookupComboBox2Exit(TObject* Sender);
    void check_enderecoprincipalClick(TObject* Sender);
    void check_outroClick(TObject* Sender);
    void B_Local_EntregaClick(TObject* Sender);

    // ---- freight ----
    // The customer's default modality, for a new order.
    void BuscaModalidadeFretePadrao();
    void dblkModalidadeFreteCloseUp(TObject* Sender);
    void cxDBCheckBox1PropertiesChange(TObject* Sender);

  private:
    TDetalheDaEntrega d_;
    TEstadoDoDetalhe& estado_;
    const TPesquisaGlobalDetalhe& PesquisaGlobal;
    TPesquisasDoCabecalho* pesquisas_;

    TQuery* Pedido() const { return d_.Pedido(); }
    bool EmEdicaoOuInsercao() const;
};
