/*
 * Answers questions about the state of the order detail and switches its controls. The answers
 * come from flags held by the object or straight from the controls in c_ (visible, enabled,
 * checked), so switching a control here can change a later answer. The focus methods go through
 * FocaSePuder and report whether a control took the focus, except FocaInicio, which tries its
 * candidates in order and reports nothing.
 */
#include "order_detail/DetalhePedidoComum.h"

#include <initializer_list>

#include "db/DB.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

bool TDetalhePedidoComum::Gravando() const {
    return GravandoPedido;
}

bool TDetalhePedidoComum::EspecieCobrancaDoCliente() const {
    return especie_pagamento_cliente != 0;
}

bool TDetalhePedidoComum::AlterandoItem() const {
    return modifica_item;
}

void TDetalhePedidoComum::PedeCategoriaNovamente() {
    Categoria_OK = false;
}

TLimitesDesconto TDetalhePedidoComum::LimitesDesconto() const {
    // Filled by position, so the order promotional, special, financial has to match the members of
    // TLimitesDesconto.
    return {promocional_ate, especial_ate, financeiro_ate};
}

bool TDetalhePedidoComum::PedeNumeroReservado() const {
    return c_.pnlNumeroReservado->Visible();
}

bool TDetalhePedidoComum::PedeNotaDevolucao() const {
    return c_.pnlNotaDevolucao->Visible();
}

bool TDetalhePedidoComum::TabelaPrecoAberta() const {
    return c_.B_TabelaPreco->Enabled();
}

bool TDetalhePedidoComum::DataEntregaMarcada() const {
    return c_.CheckBox1->Checked();
}

bool TDetalhePedidoComum::ExportacaoComItens() const {
    return c_.Tab_Exp->TabVisible() && c_.Q_Item_Pedido->Active() && !c_.Q_Item_Pedido->IsEmpty();
}

// The lookup's key only tells whether something is chosen; the value returned is read from the
// current row of Q_LocalEntrega. A Null or blank key, or a closed or empty query, gives Null.
Variant TDetalhePedidoComum::LocalEntregaEscolhido() const {
    const Variant escolhido = c_.DBLookupComboBox2->KeyValue();
    if (escolhido.IsNull() || VarToStr(escolhido) == "" || !c_.Q_LocalEntrega->Active() ||
        c_.Q_LocalEntrega->IsEmpty())
        return Null;
    return c_.Q_LocalEntrega->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->Value();
}

void TDetalhePedidoComum::FechaTabelaPreco() {
    c_.DBEdit5->SetEnabled(false);
    c_.DBEdit5->SetColor(clBtnFace);
    // TabelaPrecoAberta reads this button, so from here on it answers false.
    c_.B_TabelaPreco->SetEnabled(false);
}

void TDetalhePedidoComum::MarcaDataEntrega() {
    c_.CheckBox1->SetChecked(true);
}

void TDetalhePedidoComum::AbreEspecieCobranca() {
    c_.DBEdit11->SetEnabled(true);
    c_.DBEdit11->SetColor(clWhite);
}

void TDetalhePedidoComum::AbreAgente() {
    c_.DBEdit1->SetEnabled(true);
}

void TDetalhePedidoComum::MostraSituacaoSefaz(const String& Situacao) {
    c_.txtSituacaoConsultaSefaz->SetCaption(Situacao);
}

void TDetalhePedidoComum::PermiteHabilitarPedido(bool Permite) {
    c_.btnHabilitaPedido->SetEnabled(Permite);
}

void TDetalhePedidoComum::MostraBloqueioRemessa(bool Bloqueado) {
    c_.tabRemessaContaOrdemPanelSituacaoSEFAZ->SetVisible(Bloqueado);
}

namespace {

bool FocaSePuder(TWinControl* c) {
    if (c == nullptr || !c->CanFocus()) return false;
    c->SetFocus();
    return true;
}

}  // namespace

TWinControl* TDetalhePedidoComum::OutroControleDoCampo(const String&) {
    return nullptr;
}

// The first matching name, compared without regard to case, decides the result: when its control
// cannot take the focus the answer is false and OutroControleDoCampo is not tried. The page
// changes before the search because a control on a hidden page cannot be focused.
bool TDetalhePedidoComum::FocaCampo(const String& Campo) {
    const struct {
        const char* campo;
        TWinControl* controle;
    } controles[] = {
        {"CODIGO_ENTIDADE_REPRESENTANTE", c_.DBEdit1},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", c_.DBEdit3},
        {"CODIGO_EQUIPE_VENDA", c_.dbEquipeVenda},
        {"ID_ESPECIE_COBRANCA", c_.DBEdit11},
        {"SEQUENCIAL_PORTO", c_.DBEdit14},
        {"NOTA_DEVOLUCAO", c_.DBNotaDevolucao},
        {"DATA_ENTREGA", c_.AdrockDBDateTimeEdit1},
    };
    // the export port is typed on the export page, shown first
    if (SameText(Campo, "SEQUENCIAL_PORTO")) c_.PageControl1->SetActivePage(c_.Tab_Exp);
    for (const auto& c : controles)
        if (SameText(Campo, c.campo)) return FocaSePuder(c.controle);
    return FocaSePuder(OutroControleDoCampo(Campo));
}

bool TDetalhePedidoComum::FocaPaginas() {
    return FocaSePuder(c_.PageControl1);
}

void TDetalhePedidoComum::FocaInicio() {
    for (TWinControl* c : std::initializer_list<TWinControl*>{c_.DBEdit1, c_.dbEquipeVenda,
                                                              c_.Panel_AgenteCliente, c_.PageControl1}) {
        // An exception from one control must not end the search, so the loop swallows it and goes
        // on.
        try {
            if (FocaSePuder(c)) return;
        } catch (const Exception&) {
            // the next control
        }
    }
}
