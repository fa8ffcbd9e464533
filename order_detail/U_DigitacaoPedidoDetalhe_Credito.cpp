// The order detail's credit panel and limit checks: the credit query (live, or the replicated credit
// history refreshed by the server), the credit, per-order and per-day limits, the panel's layout and
// colours, and the refresh on demand.
#include <thread>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "order_detail/HistoricoTransacaoPagamento.h"
#include "order_detail/SolicitacaoLimiteCredito.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/LimitesCredito.h"
#include "order_detail/regras/Sefaz.h"
#include "rtl/DateUtils.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// The columns both credit texts return, over the customer row C, its situation S, the head office's
// per-order limit and the figures X.
const char* const SqlColunasCredito =
    R"SQL(UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,
       C.UF, C.TIPO_PESSOA, C.CODIGO_CLIENTE, C.FORMA_ANALISE_CREDITO, S.DESCRICAO DESCRICAO_SITUACAO,
       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
       SUBSTR(TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento, :codigo_empresa), 1, 100) VENCIMENTOS,
)SQL";

const char* const SqlCreditoCliente = R"SQL(SELECT /*PRG#270*/ X.*,
       NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_TOTAL,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT Y.*, NVL(Y.VALOR_CREDITO_TOTAL, 0) * NVL((SELECT CP.TOLERANCIA / 100 FROM TORVA_VEN.CATEGORIA_PEDIDO CP
                                                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) VALOR_TOLERANCIA_CTG
          FROM (SELECT %COLUNAS%
                       NVL((SELECT M.LIMITE_PEDIDO FROM TORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ AND ROWNUM = 1), 0) VALOR_LIMITE_PEDIDO_REDE,
                       TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,
                       TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,
                       TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,
                       TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,
                       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO
                  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.SITUACAO_CLIENTE S
                 WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE
                   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) Y) X)SQL";

// The replicated text: the customer's latest history row (latest update, then highest key); the order
// being viewed leaves the debit total.
const char* const SqlCreditoClienteRPL =
    R"SQL(SELECT /*PRG#270*/ X.*, NVL(X.HIST_DISPONIVEL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) VALOR_DISPONIVEL,
       NVL(X.HIST_DISPONIVEL, 0) + NVL(X.VALOR_TOLERANCIA_CTG, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT Y.*, Y.VALOR_CREDITO_TOTAL * NVL((SELECT CP.TOLERANCIA / 100 FROM TORVA_VEN.CATEGORIA_PEDIDO CP
                                                  WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) VALOR_TOLERANCIA_CTG
          FROM (SELECT %COLUNAS%
                       (SELECT M.LIMITE_PEDIDO FROM TORVA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ AND ROWNUM = 1) VALOR_LIMITE_PEDIDO_REDE,
                       NVL(H.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL,
                       NVL(H.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,
                       NVL(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,
                       NVL(H.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PED_EXIBICAO,
                       NVL(H.VALOR_DEBITO_TOTAL, 0) - NVL((SELECT SUM(CASE WHEN NVL(IT.EXPEDIDO, 0) = 1
                                                                THEN NVL(NULLIF(IT.QUANTIDADE_PESO, 0), NVL(IT.QUANTIDADE_EXPEDIDO, 0)) * IT.VALOR_UNITARIO
                                                                WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND P.CODIGO_UNIDADE_MEDIDA = 'KG'
                                                                THEN IT.QUANTIDADE * NVL(P.PESO_LIQUIDO, 0) * IT.VALOR_UNITARIO
                                                                ELSE IT.QUANTIDADE * IT.VALOR_UNITARIO END)
                                                      FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO P, TORVA_VEN.PEDIDO PE
                                                     WHERE IT.SEQUENCIAL_PEDIDO = :sequencial_pedido
                                                       AND P.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                                                       AND PE.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
                                                       AND PE.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) VALOR_DEBITO_TOTAL,
                       H.VALOR_DISPONIVEL HIST_DISPONIVEL,
                       NVL(H.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO,
                       NVL(H.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO
                  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.SITUACAO_CLIENTE S,
                       (SELECT H1.* FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL H1
                         WHERE H1.ID_HISTORICO_LIMITE_CREDITO =
                               (SELECT MAX(H2.ID_HISTORICO_LIMITE_CREDITO) FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL H2
                                 WHERE H2.CODIGO_CLIENTE = H1.CODIGO_CLIENTE
                                   AND H2.DATA_ATUALIZACAO = (SELECT MAX(H3.DATA_ATUALIZACAO)
                                                                FROM TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL H3
                                                               WHERE H3.CODIGO_CLIENTE = H1.CODIGO_CLIENTE))) H
                 WHERE S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE
                   AND H.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE
                   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) Y) X)SQL";

// The agent's commission entries of the order, with their signed total.
const char* const SqlItemComissao =
    R"SQL(SELECT /*PRG#270*/ C.DATA_CRIACAO, C.DATA DATA_LIBERACAO, E.NOME, C.OPERACAO, C.DOCUMENTO,
       C.SEQUENCIAL_TITULO_LIBERACAO, C.VALOR_BASE, C.ALIQUOTA_COMISSAO, C.VALOR VALOR_COMISSAO,
       SUM(DECODE(C.OPERACAO, 'C', C.VALOR, -C.VALOR)) OVER () VALOR_COMISSAO_TOTAL
  FROM TORVA_FIN.CONTA_CORRENTE_AGENTE C, TORVA_FIN.ESPECIE_COMISSAO E
 WHERE E.ID_ESPECIE_COMISSAO = C.ID_ESPECIE_COMISSAO
   AND C.SEQUENCIAL_PEDIDO = :sequencial_pedido
 ORDER BY C.DATA_CRIACAO)SQL";

const char* const SqlLogoAnaliseCredito =
    R"SQL(SELECT /*PRG#270*/ T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.TIPO_ANALISE_CREDITO T
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND C.FORMA_ANALISE_CREDITO = '2'
   AND T.ID_TIPO_ANALISE_CREDITO = C.ID_TIPO_ANALISE_CREDITO)SQL";

String ComColunas(const char* Sql) {
    return StringReplace(Sql, "%COLUNAS%", SqlColunasCredito, {});
}

}  // namespace

TPausaCredito PausaDoRelogio() {
    return [](int Milissegundos) { std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos)); };
}

void TF_DigitacaoPedidoDetalhe::CriaCredito() {
    Q_CreditoCliente->SQL().SetText(ComColunas(SqlCreditoCliente));
    Q_CreditoClienteRPL->SQL().SetText(ComColunas(SqlCreditoClienteRPL));
    Q_Pedidos_Dia->SQL().SetText(regras::SqlPedidosDia);
    btnHabilitaPedido->OnClick = [this](TObject* s) { btnHabilitaPedidoClick(s); };
    Q_ItemComissao->SQL().SetText(SqlItemComissao);
    Q_ItemComissao->AfterOpen = [this](TDataSet* d) { Q_ItemComissaoAfterOpen(d); };
    Q_LogoAnaliseCredito->SQL().SetText(SqlLogoAnaliseCredito);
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

// The panel's height follows what it shows: the due dates' line loses the request button's height
// when the button is hidden, the card situation counts only for card orders; the registry's group
// sits right below.
void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente() {
    pnlVencimentos->SetHeight(B_SolicitaCredito->Visible() ? 35 : 35 - B_SolicitaCredito->Height());
    pnlSituacao->SetHeight(116);
    int altura = 168;
    if (pnlSituacaoPagamento->Visible()) altura += pnlSituacaoPagamento->Height();
    if (pnlVencimentos->Visible()) altura += pnlVencimentos->Height();
    gbSituacaoCliente->SetHeight(altura);
    gbConsultaSefaz->SetLeft(gbSituacaoCliente->Left());
    gbConsultaSefaz->SetTop(gbSituacaoCliente->Top() + gbSituacaoCliente->Height());
}

// A branch of a network whose limits are the head office's shows the network's column (the per-order
// limit is the head office's) and may distribute the order among the network's stores, unless the
// order was generated from another; any other customer shows its own column and no distribution.
void TF_DigitacaoPedidoDetalhe::ExibeLimitesMatrizRede() {
    const bool rede = !Q_Cliente->FieldByName("CGC_MATRIZ")->IsNull() &&
                      !Trim(Q_Cliente->FieldByName("CGC_MATRIZ")->AsString()).empty() &&
                      Inteiro(Q_Cliente->FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ")->Value()) != 1;
    for (TDBText* t :
         {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbSaldoR, dbPedPendenteR})
        t->SetVisible(rede);
    for (TDBText* t : {dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC})
        t->SetVisible(!rede);
    if (rede) {
        ckbDistribuicaoRede->SetEnabled(MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull());
    } else {
        ckbDistribuicaoRede->SetChecked(false);
        ckbDistribuicaoRede->SetEnabled(false);
    }
}

// Runs the server's refresh of the customer's credit history: at most three tries, a second's pause
// after each failure. A transaction open before (the order's save) is the owner's; a try commits only
// the transaction it started.
void TF_DigitacaoPedidoDetalhe::AtualizaHistoricoCredito() {
    if (!prcAtualizaHistCreditoCliente->Prepared()) prcAtualizaHistCreditoCliente->Prepare();
    prcAtualizaHistCreditoCliente->ParamByName("P_CODIGO_CLIENTE")
        ->SetValue(Q_Cliente->FieldByName("codigo_cliente")->Value());
    prcAtualizaHistCreditoCliente->ParamByName("P_EMPRESA_LOCAL")
        ->SetValue(MainTable->FieldByName("codigo_empresa")->Value());
    TDatabase* db = prcAtualizaHistCreditoCliente->Database();
    int tentativas = 0;
    bool atualizou = false;
    do {
        const bool minha = !db->InTransaction();
        if (minha) db->StartTransaction();
        try {
            prcAtualizaHistCreditoCliente->ParamByName("P_ATUALIZOU")->SetAsInteger(0);
            prcAtualizaHistCreditoCliente->ExecProc();
            atualizou = Inteiro(prcAtualizaHistCreditoCliente->ParamByName("P_ATUALIZOU")->Value()) == 1;
            if (minha) db->Commit();
        } catch (const Exception&) {
            if (minha && db->InTransaction()) db->Rollback();
            PausaCredito(1000);
        }
        ++tentativas;
    } while (!atualizou && tentativas < 3);
    vExecutouAtualizacaoLimiteCredCliente = true;
}

void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
    AjustaPainelSituacaoCliente();
    Q_Credito_Cliente->Close();
    Q_Cliente->Close();
    Q_Cliente->ParamByName("CODIGO_ENTIDADE")
        ->SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->Value());
    Q_Cliente->ParamByName("CODIGO_EMPRESA")->SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Cliente->Open();
    if (Q_Cliente->IsEmpty()) return;
    const bool replicado = Inteiro(vUtilizaLimiteCreditoRpl) == 1;
    Q_Credito_Cliente->SQL().SetText(replicado ? Q_CreditoClienteRPL->SQL().Text()
                                               : Q_CreditoCliente->SQL().Text());
    auto abre = [this] {
        Q_Credito_Cliente->ParamByName("CODIGO_CLIENTE")
            ->SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
        if (TParam* p = Q_Credito_Cliente->Params().FindParam("sequencial_pedido")) {
            p->SetDataType(ftFloat);
            p->SetValue(MainTable->FieldByName("sequencial_pedido")->Value());
        }
        TParam* entrega = Q_Credito_Cliente->ParamByName("data_entrega");
        entrega->SetDataType(ftDateTime);
        entrega->SetValue(MainTable->FieldByName("data_entrega")->Value());
        for (const char* nome :
             {"sequencial_condicao_pagamento", "codigo_empresa", "sequencial_categoria_pedido"})
            Q_Credito_Cliente->ParamByName(nome)->SetValue(MainTable->FieldByName(nome)->Value());
        Q_Credito_Cliente->Open();
    };
    try {
        if (replicado && !vExecutouAtualizacaoLimiteCredCliente &&
            !Trim(MainTable->FieldByName("codigo_entidade_cliente")->AsString()).empty())
            AtualizaHistoricoCredito();
    } catch (...) {
        abre();  // also after an error
        throw;
    }
    abre();
}

// The credit panel's row as the limits read it; the per-order limits are unread (no limit) when the
// panel is closed or empty, or its row cannot be read.
regras::TCreditoCliente TF_DigitacaoPedidoDetalhe::CreditoDoPainel() const {
    regras::TCreditoCliente c;
    if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return c;
    c.Disponivel = Q_Credito_Cliente->FieldByName("valor_disponivel")->AsFloat();
    c.BloqueioLimite = Q_Credito_Cliente->FieldByName("bloqueio_limite_cliente")->AsInteger() == 1;
    try {
        c.LimitePedido = Real(Q_Credito_Cliente->FieldByName("valor_limite_pedido")->Value());
        c.LimitePedidoRede = Real(Q_Credito_Cliente->FieldByName("valor_limite_pedido_rede")->Value());
    } catch (const Exception&) {
        c.LimitePedido = c.LimitePedidoRede = std::nullopt;
    }
    return c;
}

// The order row as the limits read it (the customer and the category are read by the checks that
// need them).
regras::TPedidoCredito TF_DigitacaoPedidoDetalhe::PedidoDoCredito() const {
    regras::TPedidoCredito p;
    const Variant sequencial = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    if (!sequencial.IsNull() && !sequencial.IsEmpty()) p.Sequencial = sequencial.AsInt64();
    p.EspecieCobranca = MainTable->FieldByName("TIPO_ESPECIE_COBRANCA")->AsString();
    p.ValorTotal = Real(MainTable->FieldByName("valor_total")->Value());
    p.DataEmissao = MainTable->FieldByName("DATA_EMISSAO")->AsDateTime();
    return p;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
    regras::TPedidoCredito pedido = PedidoDoCredito();
    if (regras::PedidoCartao(pedido)) return false;
    if (!Q_Credito_Cliente->Active() || Inteiro(vUtilizaLimiteCreditoRpl) == 0) AtualizaCreditoCliente();
    if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return false;
    const regras::TCreditoCliente credito = CreditoDoPainel();
    if (atualizaItem) {
        if (Q_Item_Pedido->State() != dsEdit && Q_Item_Pedido->State() != dsInsert) Q_Item_Pedido->Edit();
        Q_Item_Pedido->FieldByName("LIMITE_CREDITO_CLIENTE")->SetAsFloat(credito.Disponivel);
    }
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(MainTable->FieldByName("sequencial_categoria_pedido")->Value());
    Q_Categoria->Open();
    pedido.CategoriaBloqueia =
        !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("BLOQUEIO_POR_LIMITE")->AsInteger() == 1;
    return regras::ExcessoCredito(pedido, credito, valorPendente) > 0;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
    const regras::TPedidoCredito pedido = PedidoDoCredito();
    if (regras::PedidoCartao(pedido)) return false;
    if (!Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    return regras::ExcessoPedido(pedido, CreditoDoPainel(), valorPendente) > 0;
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
    if (!Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return false;
    regras::TPedidoCredito pedido = PedidoDoCredito();
    const Variant cliente = Q_Cliente->FieldByName("CODIGO_CLIENTE")->Value();
    if (!cliente.IsNull() && !cliente.IsEmpty()) pedido.Cliente = cliente.AsInt64();
    return regras::ExcessoDia(pedido, CreditoDoPainel(), valorPendente) > 0;
}

// The credit, then the per-day limit for a customer limited per day, else the per-order one.
TVeredito TF_DigitacaoPedidoDetalhe::LimitesDoCliente(double Pendente, bool AtualizaItem) {
    using regras::TLimite;
    if (UltrapassouLimiteCredito(Pendente, AtualizaItem)) return regras::RecusaLimite(TLimite::Credito);
    const bool porDia =
        !Q_Cliente->IsEmpty() && Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D";
    if (!porDia && UltrapassouLimitePedido(Pendente)) return regras::RecusaLimite(TLimite::Pedido);
    if (porDia && UltrapassouLimiteDia(Pendente)) return regras::RecusaLimite(TLimite::Dia);
    return std::nullopt;
}

void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(TDataSet*) {
    for (const char* campo :
         {"valor_limite_pedido_rede", "valor_limite_pedido", "valor_debito_total", "valor_credito_total",
          "valor_disponivel", "valor_disponivel_exibicao", "valor_debito_financeiro", "valor_tolerancia_ctg",
          "valor_debito_pedidos_pendentes", "VALOR_DEBITO_PED_EXIBICAO"})
        if (auto* f = dynamic_cast<TNumericField*>(Q_Credito_Cliente->FindField(campo)))
            f->SetDisplayFormat("#,###,###,##0.00");
    if (Q_Credito_Cliente->IsEmpty()) return;
    dbObsAtualizacaoLimiteCredito->Font()->SetColor(
        Inteiro(Q_Credito_Cliente->FieldByName("situacao_atualizacao")->Value()) != 0 ? clBlack : clRed);
    const TColor saldo = Q_Credito_Cliente->FieldByName("valor_disponivel")->AsFloat() > 0 ? clNavy : clRed;
    dbSaldoC->Font()->SetColor(saldo);
    dbSaldoR->Font()->SetColor(saldo);
    if (Q_Credito_Cliente->FieldByName("forma_analise_credito")->AsString() == "2") {
        pnlLogoAnaliseCredito->SetVisible(true);
        dbObsAtualizacaoLimiteCredito->SetVisible(false);
        btnAtualizaLimiteCredito->SetVisible(false);
        B_SolicitaCredito->SetVisible(false);
        Q_LogoAnaliseCredito->Close();
        Q_LogoAnaliseCredito->ParamByName("CODIGO_CLIENTE")
            ->SetValue(Q_Credito_Cliente->FieldByName("CODIGO_CLIENTE")->Value());
        Q_LogoAnaliseCredito->Open();
        return;
    }
    pnlLogoAnaliseCredito->SetVisible(false);
    Q_LogoAnaliseCredito->Close();
    if (Inteiro(vUtilizaLimiteCreditoRpl) == 1) {
        dbObsAtualizacaoLimiteCredito->SetVisible(true);
        btnAtualizaLimiteCredito->SetVisible(true);
    }
    Q_ValidaBotaoSolicitaCredito->Close();
    Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    const bool ativo =
        !Q_ValidaBotaoSolicitaCredito->IsEmpty() &&
        Inteiro(Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->Value()) == 1;
    B_SolicitaCredito->SetVisible(ativo);
    B_SolicitaCredito->SetEnabled(
        !Q_ValidaBotaoSolicitaCredito->IsEmpty() &&
        Inteiro(Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO")->Value()) == 1);
}

void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(TObject*) {
    if (MessageDlgCaption(
            ".:: Atenção ::.",
            "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
            mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    if (Trim(MainTable->FieldByName("CODIGO_CLIENTE")->AsString()).empty()) {
        MessageDlgCaption(".:: Advertência ::.",
                          "É necessário informar o cliente para poder atualizar a Situação !!", mtWarning,
                          {mbOK});
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        else if (Panel_AgenteCliente->CanFocus())
            Panel_AgenteCliente->SetFocus();
        return;
    }
    if (vExecutouAtualizacaoLimiteCredCliente &&
        MessageDlgCaption(
            ".:: Atenção ::.",
            "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados novamente?",
            mtWarning, {mbYes, mbNo}) == mrYes)
        vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaCreditoCliente();
}

// ---- release of an order whose registry consultation failed -------------------------------------------

void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const String& Motivo, dados::Chave CodigoCliente) {
    dados::Executa(
        "INSERT INTO TORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
        "TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO) VALUES "
        "(TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, :HISTORICO, SYSDATE, "
        "USER)",
        {{"CODIGO_CLIENTE", CodigoCliente}, {"HISTORICO", Motivo}});
}

// The login is a second person's confirmation; the right is the connected user's. The status 'F' and
// the occurrence that records why are saved together or not at all.
void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick(TObject*) {
    TField* situacao = MainTable->FieldByName("SITUACAO_SINTEGRA");
    const String atual = situacao->AsString();
    if (auto recusa = regras::VerificaHabilitacaoPedido(atual, txtSituacaoConsultaSefaz->Caption())) {
        MostraRecusa(*recusa);
        return;
    }
    if (auto recusa = regras::VerificaPermissaoHabilitarPedido()) {
        MostraRecusa(*recusa);
        Abort();
    }
    if (!ConfirmaLogin(this)) return;
    String motivo;
    bool confirmou = false;
    {
        F_MotivoSintegra = New<TF_MotivoSintegra>(this);
        TFinally liberaMotivo([] {
            if (F_MotivoSintegra) F_MotivoSintegra->Free();
        });
        F_MotivoSintegra->ShowModal();
        confirmou = F_MotivoSintegra->ok;
        motivo = F_MotivoSintegra->Memo1->Lines()->Text();
    }
    const String legenda = txtSituacaoConsultaSefaz->Caption();
    TDatabase* db = Q_Credito_Cliente->Database();
    try {
        if (confirmou) {
            if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
            db->StartTransaction();
            situacao->SetAsString("F");
            txtSituacaoConsultaSefaz->SetCaption("HABILITADO PELO USUÁRIO");
            RegistraOcorrenciaCliente(motivo, MainTable->FieldByName("CODIGO_CLIENTE")->AsLargeInt());
        }
        Grava();  // commits the occurrence with the order
    } catch (...) {
        if (db->InTransaction()) db->Rollback();
        if (confirmou) {
            if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
            situacao->SetAsString(atual);
            txtSituacaoConsultaSefaz->SetCaption(legenda);
        }
        throw;
    }
    if (confirmou) btnHabilitaPedido->SetEnabled(false);
    MainTable->Edit();
}

// ---- card-payment history -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(TObject*) {
    MostraHistoricoTransacaoPagamento(this, MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsLargeInt());
}

// ---- credit-limit request ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(TObject*) {
    if (MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE")->IsNull()) {
        MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", mtInformation, {mbOK}, 0);
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        Abort();
    }
    SolicitaLimiteCredito(MainTable->FieldByName("CODIGO_CLIENTE")->AsLargeInt(), "PD");
}
