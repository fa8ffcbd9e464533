// The small services of the order detail: the minimum order value of the agent's collection type, the
// delivery date, the item count and the payment condition's enabling.
#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/Fechamento.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/cxDBEdits.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

bool TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimoEspecie() {
    qtd_item_expedido = 0;
    estado_.AvisaPedidoMinimo = true;
    if (especie_pagamento_cliente != 0) return true;

    const bool semItens = !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty();
    const regras::TVereditoMinimo minimo = regras::VerificaMinimoEspecie(
        {pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->Value(),
         pedido::Campo(MainTable, "ID_ESPECIE_COBRANCA")->Value(),
         pedido::Campo(MainTable, "ID_ESPECIE_COBRANCA")->AsString(),
         pedido::Campo(MainTable, "CODIGO_REPRESENTANTE")->Value(), semItens,
         semItens ? 0 : item_pedido::Campo(Q_Item_Pedido, "VALOR_TOTAL_GERAL_PEDIDO")->AsFloat()});
    qtd_item_expedido = minimo.ItensExpedidosSemQuantidade;
    if (!minimo.Aplica) return true;
    // Below the minimum, a save or close is refused; leaving the form asks whether to go on typing.
    if (minimo.Recusa && (GravandoPedido || estado_.Fechando)) {
        const String texto = minimo.Recusa->Mensagem;
        if (!estado_.Saindo) {
            MessageDlg(texto, mtError, {mbOK}, 0);
            GravandoPedido = false;
            estado_.PermiteFechar = false;
            estado_.Fechando = false;
            estado_.AvisaPedidoMinimo = false;
            Abort();
        }
        if (MessageDlg(texto + "\rDeseja continuar digitando o pedido?", mtError, {mbOK, mbCancel}, 0) ==
            mrOk) {
            GravandoPedido = false;
            estado_.Saindo = false;
            estado_.PermiteFechar = false;
            estado_.Fechando = false;
            estado_.AvisaPedidoMinimo = false;
            Abort();
        }
        // Cancel leaves the form and keeps the items: the order stays below its minimum ("Incompleto")
        // and cannot be closed until it reaches it.
        estado_.PermiteFechar = true;
        estado_.Fechando = false;
    } else {
        if (EmEdicaoOuInsercao() && !estado_.Saindo) SalvaEVoltaAEditar();
        estado_.PermiteFechar = true;
    }
    estado_.AvisaPedidoMinimo = false;
    return true;
}

void TF_DigitacaoPedidoDetalhe::AtualizaDataEntrega() {
    const bool marcado = CheckBox1->Checked();
    AdrockDBDateTimeEdit1->SetEnabled(marcado);
    if (marcado) {
        AdrockDBDateTimeEdit1->SetColor(clWindow);
    } else {
        if (EmEdicaoOuInsercao() && !pedido::Campo(MainTable, "DATA_ENTREGA")->IsNull())
            pedido::Campo(MainTable, "DATA_ENTREGA")->Clear();
        AdrockDBDateTimeEdit1->SetColor(clMenu);
    }
}

double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(dados::Chave seqPedido) {
    const Variant n = dados::Primeiro(
        "SELECT /*PRG#4189*/ count(1) QTD_ITENS FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
        {{"PEDIDO", seqPedido}});
    return n.IsNull() ? 0 : n.AsFloat();
}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento() {
    const bool semItens =
        QuantidadeItensPedido(dados::ChaveDe(pedido::Campo(MainTable, "sequencial_pedido")).value_or(0)) <= 0;
    HabilitaCampo(DBEdit6, semItens);
    B_CondicaoPagamento->SetEnabled(semItens);
}
