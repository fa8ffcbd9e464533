/*
 * Keeps the delivery date, delivery place and freight of an order header consistent between the
 * order row and the controls. The two place boxes exclude each other: each click handler changes
 * the other box, reopens Q_LocalEntrega and refreshes the address labels through
 * DBLookupComboBox2Exit. Freight runs as a chain: the default modality is put in a new order, the
 * modality decides whether freight may be charged, and the charge box decides whether the value
 * can be typed. Saving, credit figures and header completion are left to the detail's callbacks in
 * d_, which must be set before an event arrives.
 */
#include "order_detail/detalhe/EntregaDoPedido.h"

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

namespace {

// The default freight modes, in the select's order.
constexpr const char* NomesModalidadePadrao[] = {"CODIGO_MODALIDADE_FRETE", "DESC_MODALIDADE", "PADRAO",
                                                 "COBRAR_FRETE_VENDA"};
constexpr colunas::TConsulta ModalidadePadrao{NomesModalidadePadrao};

}  // namespace

namespace {

// Focuses a control that can take the focus (a failed focus change is ignored).
void Foca(TWinControl* c) {
    try {
        if (c != nullptr && c->CanFocus()) c->SetFocus();
    } catch (const std::exception&) {
    }
}

}  // namespace

// The freight modalities offered: the company's and the customer's own (both marked default), the
// modalities 3 and 4 only from layout 4 of the electronic invoice on.
const char* const SqlModalidadePadrao =
    "SELECT /*PRG#270*/ X.* FROM (SELECT M.CODIGO_MODALIDADE_FRETE, "
    "SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120) DESC_MODALIDADE, "
    "CASE WHEN TO_CHAR(M.CODIGO_MODALIDADE_FRETE) = P.FRETE_PADRAO THEN 1 ELSE 0 END PADRAO, 0 COBRAR_FRETE_VENDA "
    "FROM TORVA_FIS.MODALIDADE_FRETE_NFE M, TORVA_VEN.PARAMETROS P, TORVA_FIN.CLIENTE C "
    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND M.CODIGO_MODALIDADE_FRETE <> NVL(C.CODIGO_MODALIDADE_FRETE, -1) "
    "AND (TO_NUMBER(SUBSTR(NVL(P.VERSAO_XML_NFE, '0'), 1, 1)) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, "
    "4)) "
    "UNION ALL SELECT M.CODIGO_MODALIDADE_FRETE, "
    "SUBSTR(M.CODIGO_MODALIDADE_FRETE || ' - ' || M.DESCRICAO, 1, 120), 1, NVL(C.COBRAR_FRETE_VENDA, 0) "
    "FROM TORVA_FIS.MODALIDADE_FRETE_NFE M, TORVA_VEN.PARAMETROS P, TORVA_FIN.CLIENTE C "
    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND M.CODIGO_MODALIDADE_FRETE = C.CODIGO_MODALIDADE_FRETE "
    "AND (TO_NUMBER(SUBSTR(NVL(P.VERSAO_XML_NFE, '0'), 1, 1)) >= 4 OR M.CODIGO_MODALIDADE_FRETE NOT IN (3, "
    "4))) X "
    "ORDER BY X.PADRAO DESC, X.CODIGO_MODALIDADE_FRETE";

// The controls and callbacks are copied, while the state, the global search and the header
// searches are only referred to and must outlive this object. The modality query gets its text
// here, so BuscaModalidadeFretePadrao has only to bind and open it.
TEntregaDoPedido::TEntregaDoPedido(TComponent* Detalhe, const TDetalheDaEntrega& Detalhe_,
                                   const TControlesEntrega& Controles, TEstadoDoDetalhe& Estado,
                                   const TPesquisaGlobalDetalhe& PesquisaGlobal_,
                                   TPesquisasDoCabecalho& Pesquisas)
    : TComponent(Detalhe),
      TControlesEntrega(Controles),
      d_(Detalhe_),
      estado_(Estado),
      PesquisaGlobal(PesquisaGlobal_),
      pesquisas_(&Pesquisas) {
    Q_ModalidadePadrao->SQL().SetText(SqlModalidadePadrao);
}

bool TEntregaDoPedido::EmEdicaoOuInsercao() const {
    return dados::EmEdicao(Pedido());
}

// The customer's delivery place: its main address, or the other place the order names.
void TEntregaDoPedido::MostraLocalEntregaDoCliente() {
    const bool semLocal = pedido::Campo(Pedido(), "SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    // LOCAL_ENTREGA selects what the query looks for: 0 the main address, 1 another place.
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(semLocal ? 0 : 1);
    Q_LocalEntrega->Open();
    (semLocal ? check_enderecoprincipal : check_outro)->SetChecked(true);
    // Read after the box is ticked, because the click handlers close and reopen this query when
    // the tick sets them off.
    const bool vazio = Q_LocalEntrega->IsEmpty();
    auto texto = [&](const char* campo) {
        return vazio ? String() : Q_LocalEntrega->FieldByName(campo)->AsString();
    };
    lb_bairro_local_entrega->SetCaption(texto("BAIRRO_LOCAL_ENTREGA"));
    lb_cidade_local_entrega->SetCaption(texto("CIDADE_LOCAL_ENTREGA"));
    lb_cep_local_entrega->SetCaption(texto("CEP_LOCAL_ENTREGA"));
    lb_uf_local_entrega->SetCaption(texto("UF_LOCAL_ENTREGA"));
}

// ---- delivery date ----------------------------------------------------------------------------------------

void TEntregaDoPedido::CheckBox1Click(TObject*) {
    d_.AtualizaDataEntrega();
    d_.AtualizaCredito();
}

// With the box clear no date is given, so entering the field disables it and removes a date left
// in the row. The null test avoids changing a row that has none.
void TEntregaDoPedido::AdrockDBDateTimeEdit1Enter(TObject*) {
    if (CheckBox1->Checked()) return;
    AdrockDBDateTimeEdit1->SetEnabled(false);
    if (EmEdicaoOuInsercao() && !pedido::Campo(Pedido(), "DATA_ENTREGA")->IsNull())
        pedido::Campo(Pedido(), "DATA_ENTREGA")->Clear();
}

// A child order whose closing is not available stores each change of its delivery date at once.
void TEntregaDoPedido::AdrockDBDateTimeEdit1PropertiesChange(TObject*) {
    // The change can also arrive while no order is open, when there is no row to examine.
    if (Pedido() == nullptr || !Pedido()->Active()) return;
    // All three must hold for a save: a child order, closing not available, and a row that really
    // changed. The last one avoids a save with nothing to store.
    if (pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO_ORIGEM")->IsNull() || B_FecharPedido->Enabled() ||
        !RegistroAlterado(Pedido()))
        return;
    d_.SalvaEVoltaAEditar();
}

void TEntregaDoPedido::AdrockDBDateTimeEdit1Exit(TObject*) {
    d_.AtualizaCredito();
    // Set before the completion step, so that step finds the current answer in the shared state.
    // An empty date counts as not accepted.
    estado_.Aceitos.DataEntrega = !pedido::Campo(Pedido(), "DATA_ENTREGA")->IsNull();
    d_.CompletaCabecalho();
}

// ---- delivery place
// ----------------------------------------------------------------------------------------

namespace {
// When vazios is true the dataset is not touched at all, so the caller can pass one that is
// closed.
void PreencheRotulos(TDataSet* q, std::initializer_list<std::pair<TLabel*, const char*>> rotulos,
                     bool vazios) {
    for (const auto& [rotulo, campo] : rotulos)
        rotulo->SetCaption(vazios || q->IsEmpty() ? String() : q->FieldByName(campo)->AsString());
}
}  // namespace

// Also called directly after Q_LocalEntrega is reopened. Without a place key in the order the
// labels go blank even if the query has a row; MostraLocalEntregaDoCliente, by contrast, fills
// them from the main address.
void TEntregaDoPedido::DBLookupComboBox2Exit(TObject*) {
    const bool semChave = pedido::Campo(Pedido(), "SEQUENCIAL_LOCAL_ENTREGA")->IsNull();
    PreencheRotulos(Q_LocalEntrega,
                    {{lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA"},
                     {lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA"},
                     {lb_cep_local_entrega, "CEP_LOCAL_ENTREGA"},
                     {lb_uf_local_entrega, "UF_LOCAL_ENTREGA"}},
                    semChave || !Q_LocalEntrega->Active());
}

// The two boxes switch between the customer's main address and another delivery place; the place
// the combo keeps (the order's SEQUENCIAL_LOCAL_ENTREGA) is what the save stores.
void TEntregaDoPedido::check_enderecoprincipalClick(TObject*) {
    const bool principal = check_enderecoprincipal->Checked();
    if (principal == check_outro->Checked() || !principal) {
        // Cleared: the other place.
        if (!principal) {
            check_outro->SetEnabled(true);
            // Ticking the other box hands over to check_outroClick, which opens the combo and
            // reads the places; this handler then returns below.
            if (!check_outro->Checked()) check_outro->SetChecked(true);
            B_Local_Entrega->SetEnabled(true);
        }
    }
    if (!principal) return;
    // This box is already ticked, so check_outroClick returns at once and the two handlers do not
    // keep calling each other.
    if (check_outro->Checked()) check_outro->SetChecked(false);
    check_outro->SetEnabled(false);
    B_Local_Entrega->SetEnabled(false);
    DBLookupComboBox2->SetEnabled(false);
    TField* local = pedido::Campo(Pedido(), "SEQUENCIAL_LOCAL_ENTREGA");
    // A null key is how the order says main address. The row is put in edit state only when there
    // is a key to clear.
    if (!local->IsNull()) {
        if (!EmEdicaoOuInsercao()) Pedido()->Edit();
        local->Clear();
    }
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->Open();
    DBLookupComboBox2Exit(nullptr);
}

void TEntregaDoPedido::check_outroClick(TObject*) {
    const bool outro = check_outro->Checked();
    if (!outro) {
        // Both boxes may not stay clear: unticking this one falls back to the main address.
        if (!check_enderecoprincipal->Checked()) {
            check_enderecoprincipal->SetEnabled(true);
            check_enderecoprincipal->SetChecked(true);  // its handler empties the labels and the place
        }
        return;
    }
    DBLookupComboBox2->SetEnabled(true);
    // The other handler finds this box ticked, so it only enables controls and returns; the query
    // is read once, below.
    if (check_enderecoprincipal->Checked()) check_enderecoprincipal->SetChecked(false);
    check_enderecoprincipal->SetEnabled(false);
    B_Local_Entrega->SetEnabled(true);
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(1);
    Q_LocalEntrega->Open();
    // Ticking the box chooses no place yet, so the labels stay blank while the order's key is
    // null.
    DBLookupComboBox2Exit(nullptr);
}

void TEntregaDoPedido::B_Local_EntregaClick(TObject*) {
    TField* cliente = pedido::Campo(Pedido(), "CODIGO_CLIENTE");
    if (cliente->IsNull()) {
        d_.RecusaNoCliente("É necessário informar o Cliente!");
        // Keeps the search from running without a customer, even if the callback returns.
        Abort();
    }
    Foca(DBLookupComboBox2);
    if (!PesquisaNoPedido(PesquisaGlobal, Pedido(), "SEQUENCIAL_LOCAL_ENTREGA", pesquisas_->LocalEntrega(), 1,
                          1, 3))
        return;
    // Taken after the search, which works on this field of the order. A key of 12 binds 12 with
    // LOCAL_ENTREGA 1; a null key binds 0 there, for the main address.
    TField* local = pedido::Campo(Pedido(), "SEQUENCIAL_LOCAL_ENTREGA");
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE")->SetValue(cliente->Value());
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA")->SetValue(local->Value());
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA")->SetAsFloat(local->IsNull() ? 0 : 1);
    Q_LocalEntrega->Open();
    DBLookupComboBox2Exit(nullptr);
}

// ---- freight
// --------------------------------------------------------------------------------------------------

void TEntregaDoPedido::BuscaModalidadeFretePadrao() {
    Q_ModalidadePadrao->Close();
    Q_ModalidadePadrao->ParamByName("CODIGO_EMPRESA")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_EMPRESA")->Value());
    Q_ModalidadePadrao->ParamByName("CODIGO_CLIENTE")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->Value());
    Q_ModalidadePadrao->Open();
    // The list is opened for any order, but only one being inserted takes the default; an existing
    // order keeps its modality.
    if (Q_ModalidadePadrao->IsEmpty() || Pedido()->State() != dsInsert) return;
    // The query sorts marked modalities first and then by code, so if 1 and 2 are both marked, 1
    // is taken.
    Q_ModalidadePadrao->First();
    const Variant modalidade =
        colunas::Campo<ModalidadePadrao>(Q_ModalidadePadrao, "CODIGO_MODALIDADE_FRETE")->Value();
    pedido::Campo(Pedido(), "CODIGO_MODALIDADE_FRETE")->SetValue(modalidade);
    dblkModalidadeFrete->SetKeyValue(modalidade);
    const bool cobrar =
        colunas::Campo<ModalidadePadrao>(Q_ModalidadePadrao, "COBRAR_FRETE_VENDA")->AsInteger() == 1;
    // Setting the key in code is not a user's choice from the list, so the modality's rules are
    // run by hand.
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    if (chkCobrarFrete->Enabled() || !chkCobrarFrete->ReadOnly()) {
        if (chkCobrarFrete->Checked() != cobrar) chkCobrarFrete->SetChecked(cobrar);
        TField* f = pedido::Campo(Pedido(), "COBRAR_FRETE_VENDA");
        // A null field reads as 0, so it is left null when freight is not charged.
        if (f->AsInteger() != (cobrar ? 1 : 0)) f->SetAsInteger(cobrar ? 1 : 0);
    }
}

// Modalities other than 0 and 3 do not charge the freight to the customer.
void TEntregaDoPedido::dblkModalidadeFreteCloseUp(TObject*) {
    // An order with no modality reads as 0 and so may charge freight. Modality 1 unticks and
    // disables the box, while 3 enables it if the order is not closed.
    const double modalidade = pedido::Campo(Pedido(), "CODIGO_MODALIDADE_FRETE")->AsFloat();
    if (modalidade != 0 && modalidade != 3) {
        chkCobrarFrete->SetChecked(false);
        TField* cobrar = pedido::Campo(Pedido(), "COBRAR_FRETE_VENDA");
        if (EmEdicaoOuInsercao() && cobrar->AsInteger() != 0) cobrar->SetAsInteger(0);
        chkCobrarFrete->SetEnabled(false);
    } else if (pedido::Campo(Pedido(), "FECHADO")->AsInteger() == 0) {
        chkCobrarFrete->SetEnabled(true);
    }
    // Called directly because the box may not have changed, in which case no event would bring the
    // value field into line.
    cxDBCheckBox1PropertiesChange(chkCobrarFrete);
}

// The freight value is typed only while the freight is charged to the customer. The box's value is
// read, not the field: a user's tick reaches the field only after the box's change has run.
void TEntregaDoPedido::cxDBCheckBox1PropertiesChange(TObject*) {
    // Unticking locks the field and, in a row being edited, turns a freight of 35.50 into 0, so no
    // uncharged value is stored. A closed order with the box ticked keeps the field as it stands.
    if (!chkCobrarFrete->Checked()) {
        edtValorFrete->SetReadOnly(true);
        edtValorFrete->SetColor(clBtnFace);
        TField* valor = pedido::Campo(Pedido(), "VALOR_FRETE");
        if (EmEdicaoOuInsercao() && valor->AsFloat() > 0) valor->SetAsFloat(0);
    } else if (pedido::Campo(Pedido(), "FECHADO")->AsInteger() == 0) {
        edtValorFrete->SetReadOnly(false);
        edtValorFrete->SetColor(clWindow);
    }
}
