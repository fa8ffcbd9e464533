// The order detail's credit panel as the form wires it (order_detail/PainelCredito.h holds the panel),
// the seam's limits it answers through the panel, the network's column and the commission tab.
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/PainelCredito.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using dados::Inteiro;

namespace {

// The agent's commission entries of the order, with their signed total.
const char* const SqlItemComissao =
    R"SQL(SELECT /*PRG#270*/ C.DATA_CRIACAO, C.DATA DATA_LIBERACAO, E.NOME, C.OPERACAO, C.DOCUMENTO,
       C.SEQUENCIAL_TITULO_LIBERACAO, C.VALOR_BASE, C.ALIQUOTA_COMISSAO, C.VALOR VALOR_COMISSAO,
       SUM(DECODE(C.OPERACAO, 'C', C.VALOR, -C.VALOR)) OVER () VALOR_COMISSAO_TOTAL
  FROM TORVA_FIN.CONTA_CORRENTE_AGENTE C, TORVA_FIN.ESPECIE_COMISSAO E
 WHERE E.ID_ESPECIE_COMISSAO = C.ID_ESPECIE_COMISSAO
   AND C.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY C.DATA_CRIACAO)SQL";

}  // namespace

// The panel is made once the controls it names are; its buttons and its query's opening reach it.
void TF_DigitacaoPedidoDetalhe::CriaPainelCredito() {
    painelCredito_ =
        New<TPainelCredito>(this, *this,
                            TControlesCredito{
                                .gbSituacaoCliente = gbSituacaoCliente,
                                .pnlSituacao = pnlSituacao,
                                .pnlVencimentos = pnlVencimentos,
                                .B_SolicitaCredito = B_SolicitaCredito,
                                .pnlSituacaoPagamento = pnlSituacaoPagamento,
                                .ColunaRede = {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR,
                                               dbDebitoR, dbSaldoR, dbPedPendenteR},
                                .ColunaCliente = {dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC,
                                                  dbLimitePedidoC, dbPedPendenteC},
                                .dbSaldoC = dbSaldoC,
                                .dbSaldoR = dbSaldoR,
                                .btnAtualizaLimiteCredito = btnAtualizaLimiteCredito,
                                .pnlLogoAnaliseCredito = pnlLogoAnaliseCredito,
                                .dbObsAtualizacaoLimiteCredito = dbObsAtualizacaoLimiteCredito,
                                .gbConsultaSefaz = gbConsultaSefaz,
                                .txtSituacaoConsultaSefaz = txtSituacaoConsultaSefaz,
                                .btnHabilitaPedido = btnHabilitaPedido,
                                .DBEdit4 = DBEdit4,
                                .Panel_AgenteCliente = Panel_AgenteCliente,
                                .Q_Credito_Cliente = Q_Credito_Cliente,
                                .Q_CreditoCliente = Q_CreditoCliente,
                                .Q_CreditoClienteRPL = Q_CreditoClienteRPL,
                                .prcAtualizaHistCreditoCliente = prcAtualizaHistCreditoCliente,
                                .Q_Cliente = Q_Cliente,
                                .Q_Categoria = Q_Categoria,
                                .Q_Pedidos_Dia = Q_Pedidos_Dia,
                                .Q_LogoAnaliseCredito = Q_LogoAnaliseCredito,
                                .Q_ValidaBotaoSolicitaCredito = Q_ValidaBotaoSolicitaCredito,
                                .Q_Item_Pedido = Q_Item_Pedido,
                            },
                            PausaCredito);
    painelCredito_->AjustaPainelSituacaoCliente();
    B_SolicitaCredito->OnClick = [this](TObject* s) { painelCredito_->B_SolicitaCreditoClick(s); };
    btnSituacaoPagamento->OnClick = [this](TObject* s) { painelCredito_->btnSituacaoPagamentoClick(s); };
    btnAtualizaLimiteCredito->OnClick = [this](TObject* s) {
        painelCredito_->btnAtualizaLimiteCreditoClick(s);
    };
    btnHabilitaPedido->OnClick = [this](TObject* s) { painelCredito_->btnHabilitaPedidoClick(s); };
    Q_ItemComissao->SQL().SetText(SqlItemComissao);
    Q_ItemComissao->AfterOpen = [this](TDataSet* d) { Q_ItemComissaoAfterOpen(d); };
}

void TF_DigitacaoPedidoDetalhe::GravaPedido() {
    Grava();
}

bool TF_DigitacaoPedidoDetalhe::CreditoAtualizado() const {
    return painelCredito_->CreditoAtualizado();
}

void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
    painelCredito_->AtualizaCreditoCliente();
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
    return painelCredito_->UltrapassouLimiteCredito(valorPendente, atualizaItem);
}

TVeredito TF_DigitacaoPedidoDetalhe::LimitesDoPedidoGravado() {
    return painelCredito_->LimitesDoPedidoGravado();
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
    return painelCredito_->UltrapassouLimitePedido(valorPendente);
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
    return painelCredito_->UltrapassouLimiteDia(valorPendente);
}

TVeredito TF_DigitacaoPedidoDetalhe::LimitesDoCliente(double Pendente, bool AtualizaItem) {
    return painelCredito_->LimitesDoCliente(Pendente, AtualizaItem);
}

// A branch of a network whose limits are the head office's shows the network's column (the per-order
// limit is the head office's) and may distribute the order among the network's stores, unless the
// order was generated from another; any other customer shows its own column and no distribution.
void TF_DigitacaoPedidoDetalhe::ExibeLimitesMatrizRede() {
    const bool rede = !Q_Cliente->FieldByName("CGC_MATRIZ")->IsNull() &&
                      !Trim(Q_Cliente->FieldByName("CGC_MATRIZ")->AsString()).empty() &&
                      Inteiro(Q_Cliente->FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ")->Value()) != 1;
    painelCredito_->MostraColunas(rede);
    if (rede) {
        ckbDistribuicaoRede->SetEnabled(MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    } else {
        ckbDistribuicaoRede->SetChecked(false);
        ckbDistribuicaoRede->SetEnabled(false);
    }
}

void TF_DigitacaoPedidoDetalhe::AbreComissao() {
    Q_ItemComissao->Close();
    Q_ItemComissao->ParamByName("sequencial_pedido")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_ItemComissao->Open();
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(TDataSet*) {
    for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
        if (auto* f = dynamic_cast<TNumericField*>(Q_ItemComissao->FindField(campo)))
            f->SetDisplayFormat("###,###0.00");
}
