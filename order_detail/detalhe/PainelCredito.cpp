/*
 * Builds the order detail's side panel with the customer's credit figures and decides whether the
 * order goes over its credit, per-order or per-day limit. AtualizaCreditoCliente is the hub: it
 * reopens the customer row, puts the live or the replicated statement into Q_Credito_Cliente and
 * opens it, and the open event then sets colours, logo and buttons. The limit checks read that
 * open row through CreditoDoPainel and the order through PedidoDoCredito, pass both to the rules
 * and treat an excess above 0 as a refusal. The panel's buttons refresh the figures, request
 * credit, show the payment history and release an order by hand.
 */
#include "order_detail/detalhe/PainelCredito.h"

#include <optional>
#include <thread>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/HistoricoTransacaoPagamento.h"
#include "order_detail/comum/SolicitacaoLimiteCredito.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/regras/LimitesCredito.h"
#include "order_detail/regras/Sefaz.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/regras/Limites.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/StdCtrls.h"

using dados::Inteiro;
using dados::Real;

namespace {

// The order's value by its stored items, as the order list computes it.
const char* const SqlValorGravado =
    "SELECT /*PRG#270*/ NVL(SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL("
    "         IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,"
    "         IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,"
    "         PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,"
    "         CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TABELA_PRECO.CODIGO_INDICE,"
    "         CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2)), 0)"
    "  FROM TORVA_VEN.PEDIDO PEDIDO"
    "  JOIN TORVA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO"
    "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"
    "  JOIN TORVA_VEN.TABELA_PRECO TABELA_PRECO"
    "    ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO"
    " CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA"
    " WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The columns both credit texts return, over the customer row C, its situation S, the head office's
// per-order limit and the figures X. The due dates are counted from the delivery date only where the
// last instalment still falls within the calendar (up to 31/12/9999): a later one has none to show.
const char* const SqlColunasCredito =
    R"SQL(UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,
       C.UF, C.TIPO_PESSOA, C.CODIGO_CLIENTE, C.FORMA_ANALISE_CREDITO, S.DESCRICAO DESCRICAO_SITUACAO,
       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
       CASE WHEN :data_entrega <= TO_DATE('31/12/9999', 'DD/MM/YYYY') - NVL((SELECT MAX(PC.DIAS) FROM TORVA_VEN.PARCELA_CONDICAO PC
                                     WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = :sequencial_condicao_pagamento), 0)
            THEN SUBSTR(TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento, :codigo_empresa), 1, 100)
       END VENCIMENTOS,
)SQL";

// The live text computes the figures on the spot with the finance package. The nesting is needed
// because a select cannot use its own aliases: Y gets the limit, X adds the category's tolerance
// on it, and the outer select subtracts the debts. With a limit of 10000, a tolerance of 5, a
// financial debt of 4000 and 3000 in pending orders, the tolerance is 500 and the available value
// 10000 + 500 - 4000 - 3000 = 3500. This text has no :sequencial_pedido parameter, unlike the
// replicated one.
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
                       NVL(H.VALOR_DEBITO_TOTAL, 0) - NVL((SELECT SUM(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
                                                                IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                                                                IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                                                                P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA, P.PESO_LIQUIDO,
                                                                CF.CODIGO_PAIS_EMPRESA, TP.CODIGO_INDICE, CF.MOEDA_ESTRANGEIRA1, 2))
                                                      FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO P, TORVA.CONFIG_TORVA CF,
                                                           TORVA_VEN.PEDIDO PE
                                                      LEFT JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PE.SEQUENCIAL_TABELA_PRECO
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

// Returns a row only for a customer whose FORMA_ANALISE_CREDITO is '2' and who has an analysis
// type, the same form that Q_Credito_ClienteAfterOpen tests before it opens this query.
const char* const SqlLogoAnaliseCredito =
    R"SQL(SELECT /*PRG#270*/ T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO
  FROM TORVA_FIN.CLIENTE C, TORVA_FIN.TIPO_ANALISE_CREDITO T
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND C.FORMA_ANALISE_CREDITO = '2'
   AND T.ID_TIPO_ANALISE_CREDITO = C.ID_TIPO_ANALISE_CREDITO)SQL";

using painel_credito::Credito;

// The company's credit analysis and the user's right to request credit.
const char* const SqlValidaBotaoSolicitaCredito =
    R"SQL(SELECT /*PRG#270*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM TORVA_VEN.PARAMETROS P
  JOIN TORVA_VEN.PERMISSAO_ANALISE_CREDITO AC ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND AC.USUARIO = USER
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)SQL";
using painel_credito::Analise;

String ComColunas(const char* Sql) {
    // Each credit text holds the mark once, so a replacement without flags is enough. The shared
    // columns end in a comma, which is why the mark must stay in front of another column.
    return StringReplace(Sql, "%COLUNAS%", SqlColunasCredito, {});
}

}  // namespace

// The wait is a function handed to the constructor, so whoever makes the panel decides how the
// retries pause. This one blocks the calling thread for the whole time.
TPausaCredito PausaDoRelogio() {
    return [](int Milissegundos) { std::this_thread::sleep_for(std::chrono::milliseconds(Milissegundos)); };
}

// The order of the body matters: CriaLateral binds its controls to the data sources CriaDados has
// made, and the column lists and click events need the controls of CriaLateral. The events capture
// this object, so they rely on it living as long as the buttons; the controls and the panel are
// all owned by the detail.
TPainelCredito::TPainelCredito(TWinControl* Detalhe, TDetalheDoCredito& Pedido, const TDadosDoCredito& Dados,
                               const TPausaCredito& Pausa)
    : TComponent(Detalhe), dono_(Detalhe), detalhe_(Pedido), d_(Dados), pausa_(Pausa) {
    CriaDados();
    CriaLateral();
    // The lists take the texts as they stand at this moment, so they can be filled only after
    // CriaLateral. MostraColunas walks them to switch between the network's and the customer's
    // column.
    colunaRede_ = {c_.dbLimitePedidoR, c_.dbLimiteCreditoR, c_.dbTolLimiteCreditoR,
                   c_.dbDebitoR,       c_.dbSaldoR,         c_.dbPedPendenteR};
    colunaCliente_ = {c_.dbLimiteCreditoC, c_.dbTolLimiteCreditoC, c_.dbSaldoC, c_.dbLimitePedidoC,
                      c_.dbPedPendenteC};
    c_.B_SolicitaCredito->OnClick = [this](TObject* s) { B_SolicitaCreditoClick(s); };
    c_.btnSituacaoPagamento->OnClick = [this](TObject* s) { btnSituacaoPagamentoClick(s); };
    c_.btnAtualizaLimiteCredito->OnClick = [this](TObject* s) { btnAtualizaLimiteCreditoClick(s); };
    c_.btnHabilitaPedido->OnClick = [this](TObject* s) { btnHabilitaPedidoClick(s); };
}

// The customer's credit (its two texts: live and replicated), the history refresh, the outside
// analyst's logo, the company's credit analysis and the day's orders.
void TPainelCredito::CriaDados() {
    // The query the panel shows. Its statement is not fixed: AtualizaCreditoCliente copies one of
    // the two texts below into it on each refresh, so its parameters have to be filled again each
    // time.
    c_.Q_Credito_Cliente = dados::CriaQuery(dono_, "Q_Credito_Cliente", "");
    // Colours, logo and buttons hang on this event, so whatever opens the query also brings the
    // panel's look up to date.
    c_.Q_Credito_Cliente->AfterOpen = [this](TDataSet* d) { Q_Credito_ClienteAfterOpen(d); };
    c_.DsQ_Credito_Cliente = dados::CriaFonte(dono_, "DsQ_Credito_Cliente", c_.Q_Credito_Cliente);
    // This query and the replicated one below are holders of statements: the refresh reads their
    // SQL text and runs it in Q_Credito_Cliente, without opening them.
    c_.Q_CreditoCliente = dados::CriaQuery(dono_, "Q_CreditoCliente", ComColunas(SqlCreditoCliente));
    c_.Q_CreditoClienteRPL = dados::CriaQuery(dono_, "Q_CreditoClienteRPL", ComColunas(SqlCreditoClienteRPL));
    c_.prcAtualizaHistCreditoCliente = dados::CriaProcedimento(dono_, "prcAtualizaHistCreditoCliente",
                                                               "TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE");
    c_.Q_ValidaBotaoSolicitaCredito =
        dados::CriaQuery(dono_, "Q_ValidaBotaoSolicitaCredito", SqlValidaBotaoSolicitaCredito);
    c_.Q_LogoAnaliseCredito = dados::CriaQuery(dono_, "Q_LogoAnaliseCredito", SqlLogoAnaliseCredito);
    c_.DsLogoAnaliseCredito = dados::CriaFonte(dono_, "DsLogoAnaliseCredito", c_.Q_LogoAnaliseCredito);
    c_.Q_Pedidos_Dia = dados::CriaQuery(dono_, "Q_Pedidos_Dia", regras::SqlPedidosDia);
}

// The side panel: the customer's credit situation and, right below it, the taxpayer registry's.
void TPainelCredito::CriaLateral() {
    c_.gbSituacaoCliente =
        NewControl<TGroupBox>(dono_, dono_, "gbSituacaoCliente",
                              {.Caption = "Situação do Cliente ", .Width = 300, .Align = alRight});
    // The first three sections dock to the top of the customer's group and the fourth fills what
    // they leave. The registry's group stands on the detail itself, outside this one, and gets its
    // place from AjustaPainelSituacaoCliente.
    CriaFigurasCredito();
    CriaVencimentos();
    CriaSituacaoPagamento();
    CriaAtualizacaoCredito();
    CriaConsultaSefaz();
}

// The credit figures: a row a figure, the customer's column and its network's.
void TPainelCredito::CriaFigurasCredito() {
    c_.pnlSituacao = NewControl<TPanel>(dono_, c_.gbSituacaoCliente, "pnlSituacao",
                                        {.Caption = "", .Height = 116, .Align = alTop});
    // Cliente and Rede are references to the fields of c_, so the loop that walks the table stores
    // each control it makes directly in its own field.
    struct Linha {
        const char* Legenda;  // none: Label20
        TComponentRef<TDBText>& Cliente;
        const char* NomeCliente;
        const char* CampoCliente;
        TComponentRef<TDBText>& Rede;
        const char* NomeRede;
        const char* CampoRede;
    };
    // The array's order is the order on screen. Both columns read the same credit row, and in five
    // of the six lines the same field; only the per-order limit differs, with VALOR_LIMITE_PEDIDO
    // for the customer and VALOR_LIMITE_PEDIDO_REDE for the head office.
    const Linha linhas[] = {
        {"Limite Crédito", c_.dbLimiteCreditoC, "dbLimiteCreditoC", "VALOR_CREDITO_TOTAL",
         c_.dbLimiteCreditoR, "dbLimiteCreditoR", "VALOR_CREDITO_TOTAL"},
        {"Débito", c_.dbDebitoC, "dbDebitoC", "VALOR_DEBITO_FINANCEIRO", c_.dbDebitoR, "dbDebitoR",
         "VALOR_DEBITO_FINANCEIRO"},
        {"Saldo", c_.dbSaldoC, "dbSaldoC", "VALOR_DISPONIVEL_EXIBICAO", c_.dbSaldoR, "dbSaldoR",
         "VALOR_DISPONIVEL_EXIBICAO"},
        {nullptr, c_.dbLimitePedidoC, "dbLimitePedidoC", "VALOR_LIMITE_PEDIDO", c_.dbLimitePedidoR,
         "dbLimitePedidoR", "VALOR_LIMITE_PEDIDO_REDE"},
        {"Pedidos Pendentes", c_.dbPedPendenteC, "dbPedPendenteC", "VALOR_DEBITO_PED_EXIBICAO",
         c_.dbPedPendenteR, "dbPedPendenteR", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Tolerância Categ.", c_.dbTolLimiteCreditoC, "dbTolLimiteCreditoC", "VALOR_TOLERANCIA_CTG",
         c_.dbTolLimiteCreditoR, "dbTolLimiteCreditoR", "VALOR_TOLERANCIA_CTG"},
    };
    NewControl<TLabel>(dono_, c_.pnlSituacao, "lblColunaCliente",
                       {.Caption = "Cliente", .Left = 110, .Top = 2});
    NewControl<TLabel>(dono_, c_.pnlSituacao, "lblColunaRede", {.Caption = "Rede", .Left = 200, .Top = 2});
    // Six lines of 14 pixels start at 16, so they stand at 16, 30, 44, 58, 72 and 86, and the
    // customer's situation lands at 100, inside the panel's height of 116. Another line needs a
    // taller panel here and in AjustaPainelSituacaoCliente, which sets 116 again.
    int topo = 16;
    int n = 0;
    for (const Linha& l : linhas) {
        // The counter moves only for lines with a caption, so the labels are lblSituacao1 to
        // lblSituacao5 without a gap: \"Pedidos Pendentes\", the fifth line, is lblSituacao4.
        // Moving a captioned line changes the names of the labels.
        if (l.Legenda != nullptr)
            NewControl<TLabel>(dono_, c_.pnlSituacao, "lblSituacao" + IntToStr(++n),
                               {.Caption = l.Legenda, .Left = 4, .Top = topo});
        else
            c_.Label20 = NewControl<TLabel>(dono_, c_.pnlSituacao, "Label20",
                                            {.Caption = "Limite p/ Pedido", .Left = 4, .Top = topo});
        l.Cliente =
            CriaDB<TDBText>(dono_, c_.pnlSituacao, l.NomeCliente, c_.DsQ_Credito_Cliente, l.CampoCliente);
        l.Rede = CriaDB<TDBText>(dono_, c_.pnlSituacao, l.NomeRede, c_.DsQ_Credito_Cliente, l.CampoRede);
        SetControlProps(l.Cliente, {.Left = 110, .Top = topo, .Width = 85});
        SetControlProps(l.Rede, {.Left = 200, .Top = topo, .Width = 85});
        topo += 14;
    }
    NewControl<TLabel>(dono_, c_.pnlSituacao, "lblSituacaoCliente",
                       {.Caption = "Situação Cliente", .Left = 4, .Top = topo});
    c_.dbDescricaoSituacao = CriaDB<TDBText>(dono_, c_.pnlSituacao, "dbDescricaoSituacao",
                                             c_.DsQ_Credito_Cliente, "DESCRICAO_SITUACAO");
    SetControlProps(c_.dbDescricaoSituacao, {.Left = 110, .Top = topo, .Width = 175});
}

// The due dates of the payment condition, the credit request and the minimum instalment.
void TPainelCredito::CriaVencimentos() {
    c_.pnlVencimentos = NewControl<TPanel>(dono_, c_.gbSituacaoCliente, "pnlVencimentos",
                                           {.Caption = "", .Height = 35, .Align = alTop});
    NewControl<TLabel>(dono_, c_.pnlVencimentos, "lblVencimentos",
                       {.Caption = "Vencimentos", .Left = 4, .Top = 2});
    c_.dbSitVencimento =
        CriaDB<TDBText>(dono_, c_.pnlVencimentos, "dbSitVencimento", c_.DsQ_Credito_Cliente, "VENCIMENTOS");
    SetControlProps(c_.dbSitVencimento, {.Left = 80, .Top = 2, .Width = 210});
    // Top 16 plus height 19 gives the 35 pixels of the panel; AjustaPainelSituacaoCliente takes
    // the 19 away again while the button is hidden.
    c_.B_SolicitaCredito =
        NewControl<TButton>(dono_, c_.pnlVencimentos, "B_SolicitaCredito",
                            {.Caption = "Solicitar &Crédito", .Left = 4, .Top = 16, .Height = 19});
    NewControl<TLabel>(dono_, c_.pnlVencimentos, "lblMinimoParcela",
                       {.Caption = "Mínimo Parcela", .Left = 110, .Top = 18});
    // the order row's text: bound to the list's order row with the header
    c_.dbMinimoParcela = Cria<TDBText>(dono_, c_.pnlVencimentos, "dbMinimoParcela");
    c_.dbMinimoParcela->SetDataField("DESCR_VALOR_MIN_PARCELA");
    SetControlProps(c_.dbMinimoParcela, {.Left = 190, .Top = 18, .Width = 100});
}

// The card payment's situation (card collection only).
void TPainelCredito::CriaSituacaoPagamento() {
    // Made hidden, so its 24 pixels enter the height of the group only when something shows it and
    // AjustaPainelSituacaoCliente runs afterwards.
    c_.pnlSituacaoPagamento =
        NewControl<TPanel>(dono_, c_.gbSituacaoCliente, "pnlSituacaoPagamento",
                           {.Caption = "", .Height = 24, .Align = alTop, .Visible = false});
    NewControl<TLabel>(dono_, c_.pnlSituacaoPagamento, "lblSituacaoPagamento",
                       {.Caption = "Situação Pagamento", .Left = 4, .Top = 4});
    c_.dbSituacaoPagamento = Cria<TDBText>(dono_, c_.pnlSituacaoPagamento, "dbSituacaoPagamento");
    // Only the field is named, with no data source. TListaDoDetalhe::LigaAosDadosDaLista gives the
    // order row to the detail's controls that have a field and no source, and skips those that
    // already have one, so a source set here would keep this text off the list's row.
    c_.dbSituacaoPagamento->SetDataField("DESCRICAO_CARTAO_SITUACAO");
    SetControlProps(c_.dbSituacaoPagamento, {.Left = 110, .Top = 4, .Width = 150});
    c_.btnSituacaoPagamento =
        NewControl<TButton>(dono_, c_.pnlSituacaoPagamento, "btnSituacaoPagamento",
                            {.Caption = "Situação Pagamento",
                             .Left = 264,
                             .Top = 2,
                             .Width = 22,
                             .Hint = "Consultar Histórico das Transações de Pagamento"});
}

// The refresh, the outside analyst's logo and the note of the last credit update.
void TPainelCredito::CriaAtualizacaoCredito() {
    c_.Panel5 = NewControl<TPanel>(dono_, c_.gbSituacaoCliente, "Panel5", {.Caption = "", .Align = alClient});
    c_.btnAtualizaLimiteCredito = NewControl<TButton>(
        dono_, c_.Panel5, "btnAtualizaLimiteCredito",
        {.Caption = "Atualizar", .Left = 4, .Top = 2, .Hint = "Atualizar Situação do Cliente"});
    // Shares Panel5 with the refresh button and the note. Q_Credito_ClienteAfterOpen shows this
    // panel in their place for a customer analysed by an outside analyst, and hides it for the
    // others.
    c_.pnlLogoAnaliseCredito = NewControl<TPanel>(
        dono_, c_.Panel5, "pnlLogoAnaliseCredito",
        {.Caption = "", .Left = 4, .Top = 28, .Width = 290, .Height = 48, .Visible = false});
    // The outside analyst's logo (a JPEG), stretched keeping its proportions; decoded at the size
    // the panel shows it, however large the stored picture.
    c_.imgFoto = NewControl<TDBImage>(dono_, c_.pnlLogoAnaliseCredito, "imgFoto",
                                      {.Width = 290, .Height = 48, .Align = alClient});
    c_.imgFoto->SetStretch(true);
    c_.imgFoto->SetProportional(true);
    c_.imgFoto->SetDataSource(c_.DsLogoAnaliseCredito);
    c_.imgFoto->SetDataField("SUPPLIER_LOGOTIPO");
    // Shows the note that comes with the figures. In the replicated text a customer without a
    // history row gets a fixed warning here, and the open event colours it red.
    c_.dbObsAtualizacaoLimiteCredito =
        NewControl<TDBMemo>(dono_, c_.Panel5, "dbObsAtualizacaoLimiteCredito", {.Align = alClient});
    c_.dbObsAtualizacaoLimiteCredito->SetReadOnly(true);
    c_.dbObsAtualizacaoLimiteCredito->SetDataSource(c_.DsQ_Credito_Cliente);
    c_.dbObsAtualizacaoLimiteCredito->SetDataField("OBSERVACAO_ATUALIZACAO");
}

// The taxpayer registry's situation and the release of an order it refused.
void TPainelCredito::CriaConsultaSefaz() {
    // No position is given because AjustaPainelSituacaoCliente puts the group under the customer's
    // one, whose height changes.
    c_.gbConsultaSefaz = NewControl<TGroupBox>(dono_, dono_, "gbConsultaSefaz",
                                               {.Caption = "Situação Cliente Sefaz", .Width = 300});
    // This caption is also an input: btnHabilitaPedidoClick hands it to the rule that decides
    // whether the order may be released, then replaces it, and puts the old text back if the save
    // fails. A change of its wording can therefore change that decision.
    c_.txtSituacaoConsultaSefaz = Cria<TLabel>(dono_, c_.gbConsultaSefaz, "txtSituacaoConsultaSefaz", "");
    c_.btnHabilitaPedido = Cria<TButton>(dono_, c_.gbConsultaSefaz, "btnHabilitaPedido", "&Habilitar Pedido");
}

// The panel's height follows what it shows: the due dates' line loses the request button's height
// when the button is hidden, the card situation counts only for card orders; the registry's group
// sits right below.
void TPainelCredito::AjustaPainelSituacaoCliente() {
    // Must come before the sum below, which reads this height back. The line is 35 pixels high
    // with the request button and 35 - 19 = 16 without it.
    c_.pnlVencimentos->SetHeight(c_.B_SolicitaCredito->Visible() ? 35 : 35 - c_.B_SolicitaCredito->Height());
    c_.pnlSituacao->SetHeight(116);
    // The height starts from a fixed base and adds only the visible optional panels. With the
    // request button shown and no card payment it is 168 + 35 = 203; the card panel makes it 227;
    // with the button hidden and no card panel it is 184.
    int altura = 168;
    if (c_.pnlSituacaoPagamento->Visible()) altura += c_.pnlSituacaoPagamento->Height();
    if (c_.pnlVencimentos->Visible()) altura += c_.pnlVencimentos->Height();
    c_.gbSituacaoCliente->SetHeight(altura);
    c_.gbConsultaSefaz->SetLeft(c_.gbSituacaoCliente->Left());
    c_.gbConsultaSefaz->SetTop(c_.gbSituacaoCliente->Top() + c_.gbSituacaoCliente->Height());
}

// Shows one list of texts and hides the other. The captions above the columns are not in the lists
// and stay as they are.
void TPainelCredito::MostraColunas(bool Rede) {
    for (TDBText* t : colunaRede_) t->SetVisible(Rede);
    for (TDBText* t : colunaCliente_) t->SetVisible(!Rede);
}

// Chooses the column from the customer row, so Q_Cliente must be open on the order's customer. The
// network's column is shown when the head office's CGC is neither null nor blank and the customer
// is not marked with 1 to ignore the head office's limit; otherwise the customer's own is shown.
// The answer tells the caller which one was chosen.
bool TPainelCredito::MostraColunasDoCliente() {
    TQuery* cliente = d_.Q_Cliente;
    const bool rede =
        !colunas::Campo<consultas_detalhe::CamposCliente>(cliente, "CGC_MATRIZ")->IsNull() &&
        !Trim(colunas::Campo<consultas_detalhe::CamposCliente>(cliente, "CGC_MATRIZ")->AsString()).empty() &&
        Inteiro(colunas::Campo<consultas_detalhe::CamposCliente>(cliente, "IGNORAR_LIMITE_CREDITO_MATRIZ")
                    ->Value()) != 1;
    MostraColunas(rede);
    return rede;
}

// Runs the server's refresh of the customer's credit history: at most three tries, a second's pause
// after each failure. A transaction open before (the order's save) is the owner's; a try commits only
// the transaction it started.
void TPainelCredito::AtualizaHistoricoCredito() {
    TStoredProc* proc = c_.prcAtualizaHistCreditoCliente;
    // Preparing and filling the parameters stay outside the retry loop: an error here is not
    // retried and goes to AtualizaCreditoCliente, which still opens the figures before passing it
    // on.
    if (!proc->Prepared()) proc->Prepare();
    proc->ParamByName("P_CODIGO_CLIENTE")
        ->SetValue(colunas::Campo<consultas_detalhe::CamposCliente>(d_.Q_Cliente, "codigo_cliente")->Value());
    proc->ParamByName("P_EMPRESA_LOCAL")->SetValue(pedido::Campo(Pedido(), "codigo_empresa")->Value());
    TDatabase* db = proc->Database();
    int tentativas = 0;
    bool atualizou = false;
    // The loop ends when the procedure has reported 1 or after the third try. A try that runs but
    // does not report 1 is committed and repeated at once; only an exception brings the pause, so
    // three failing tries hold the caller for about three seconds.
    do {
        try {
            // Declared inside the try so that an exception destroys the unit before the handler
            // starts to wait, and each new try begins with its own.
            TUnitOfWork trabalho = dados::UnidadeDeTrabalho(db, acoes::Id::AtualizaCreditoCliente);
            // Cleared before each run, so that a 1 can only come from this execution and not from
            // an earlier one.
            proc->ParamByName("P_ATUALIZOU")->SetAsInteger(0);
            proc->ExecProc();
            atualizou = Inteiro(proc->ParamByName("P_ATUALIZOU")->Value()) == 1;
            trabalho.Commit();
        } catch (const Exception&) {
            pausa_(1000);
        }
        ++tentativas;
    } while (!atualizou && tentativas < 3);
    // Set even when no try succeeded: later refreshes then read the figures directly instead of
    // going through the tries and pauses again. btnAtualizaLimiteCreditoClick clears it when the
    // user asks for a new update.
    atualizado_ = true;
}

// Reloads the customer and the credit figures for the order row as it is now. The limit checks
// call it when the panel is closed, so it must leave the credit query either open with this
// customer's figures or closed.
void TPainelCredito::AtualizaCreditoCliente() {
    AjustaPainelSituacaoCliente();
    TQuery* credito = c_.Q_Credito_Cliente;
    TQuery* cliente = d_.Q_Cliente;
    TQuery* pedido = Pedido();
    // Closed before anything else, so that if the customer is not found the figures of the
    // previous one do not remain in the panel or in the limit checks.
    credito->Close();
    cliente->Close();
    cliente->ParamByName("CODIGO_ENTIDADE")
        ->SetValue(pedido::Campo(pedido, "CODIGO_ENTIDADE_CLIENTE")->Value());
    cliente->ParamByName("CODIGO_EMPRESA")->SetValue(pedido::Campo(pedido, "CODIGO_EMPRESA")->Value());
    cliente->Open();
    // Without a customer the credit query stays closed. The checks see this through Active() and
    // then report no limit exceeded.
    if (cliente->IsEmpty()) return;
    const bool replicado = limiteReplicado_ == 1;
    // Changing the text replaces the statement's parameters, so it has to happen before they are
    // filled in the function below.
    credito->SQL().SetText(replicado ? c_.Q_CreditoClienteRPL->SQL().Text()
                                     : c_.Q_CreditoCliente->SQL().Text());
    // A local function because the figures are opened in two places, after a normal update and
    // after a failed one, with the same parameters.
    auto abre = [credito, cliente, pedido] {
        credito->ParamByName("CODIGO_CLIENTE")
            ->SetValue(colunas::Campo<consultas_detalhe::CamposCliente>(cliente, "CODIGO_CLIENTE")->Value());
        // Only the replicated text has this parameter, to take the order being viewed out of the
        // debit total. ParamByName would fail on the live text, hence the search that may find
        // nothing.
        if (TParam* p = credito->Params().FindParam("sequencial_pedido")) {
            p->SetDataType(ftFloat);
            p->SetValue(pedido::Campo(pedido, "sequencial_pedido")->Value());
        }
        TParam* entrega = credito->ParamByName("data_entrega");
        entrega->SetDataType(ftDateTime);
        entrega->SetValue(pedido::Campo(pedido, "data_entrega")->Value());
        // These names are the same in the statements and in the order row, so one name serves both
        // lookups; a column renamed on one side breaks the loop.
        for (const char* nome :
             {"sequencial_condicao_pagamento", "codigo_empresa", "sequencial_categoria_pedido"})
            credito->ParamByName(nome)->SetValue(pedido->FieldByName(nome)->Value());
        credito->Open();
    };
    // The server's history update runs before the query is opened, so that the figures come from
    // the row it has just written. It is needed only in the replicated mode, once until the flag
    // is cleared, and only when the order has a customer.
    try {
        if (replicado && !atualizado_ &&
            !Trim(pedido::Campo(pedido, "codigo_entidade_cliente")->AsString()).empty())
            AtualizaHistoricoCredito();
    } catch (...) {
        // The procedure's own failures are swallowed by the retries, so what arrives here is an
        // error of another kind, such as a failed preparation. The panel still shows the stored
        // figures, and the caller still gets the error.
        abre();  // also after an error
        throw;
    }
    abre();
}

// The credit panel's row as the limits read it; the per-order limits are unread (no limit) when the
// panel is closed or empty, or its row cannot be read.
regras::TCreditoCliente TPainelCredito::CreditoDoPainel() const {
    regras::TCreditoCliente c;
    TQuery* credito = c_.Q_Credito_Cliente;
    if (!credito->Active() || credito->IsEmpty()) return c;
    // Read outside the try below: an error in the available value or in the block flag reaches the
    // caller, while the per-order limits may fail quietly.
    c.Disponivel = colunas::Campo<Credito>(credito, "valor_disponivel")->AsFloat();
    c.BloqueioLimite = colunas::Campo<Credito>(credito, "bloqueio_limite_cliente")->AsInteger() == 1;
    try {
        c.LimitePedido = Real(colunas::Campo<Credito>(credito, "valor_limite_pedido")->Value());
        c.LimitePedidoRede = Real(colunas::Campo<Credito>(credito, "valor_limite_pedido_rede")->Value());
    } catch (const Exception&) {
        // Both limits are dropped together, because a failure on the second would otherwise leave
        // the first one set and the row half read.
        c.LimitePedido = c.LimitePedidoRede = std::nullopt;
    }
    return c;
}

// The order row as the limits read it (the customer and the category are read by the checks that
// need them).
regras::TPedidoCredito TPainelCredito::PedidoDoCredito() const {
    regras::TPedidoCredito p;
    TQuery* pedido = Pedido();
    const Variant sequencial = pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value();
    // The key stays unset when the row has none, and this decides below where the order's value
    // comes from.
    if (!sequencial.IsNull() && !sequencial.IsEmpty()) p.Sequencial = sequencial.AsInt64();
    p.EspecieCobranca = pedido::Campo(pedido, "TIPO_ESPECIE_COBRANCA")->AsString();
    // the order's value by its items as stored now (the items another session added count), as the
    // order list computes it; an order not stored yet has the value its row holds
    const std::optional<double> gravado =
        p.Sequencial ? dados::Valor<double>(SqlValorGravado, {{"SEQUENCIAL_PEDIDO", *p.Sequencial}})
                     : std::nullopt;
    // The statement sums with NVL and no grouping, so it returns a row even for an order without
    // items: a stored order that lost its items counts as 0, not as the value still in its row.
    // The row's value serves an order that has no key yet.
    p.ValorTotal = gravado ? *gravado : Real(pedido::Campo(pedido, "valor_total")->Value());
    p.DataEmissao = pedido::Campo(pedido, "DATA_EMISSAO")->AsDateTime();
    return p;
}

// Tells whether the order, with valorPendente on top, goes over the customer's available credit.
// With atualizaItem it also writes the available credit into the current item, whether or not the
// limit is exceeded.
bool TPainelCredito::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
    regras::TPedidoCredito pedido = PedidoDoCredito();
    // Tested first, so a card order neither refreshes the credit nor touches the item row.
    if (regras::PedidoCartao(pedido)) return false;
    TQuery* credito = c_.Q_Credito_Cliente;
    // In the live mode each check reads the figures again, because orders and debts change all the
    // time. In the replicated mode an open panel is used as it is.
    if (!credito->Active() || limiteReplicado_ == 0) AtualizaCreditoCliente();
    if (!credito->Active() || credito->IsEmpty()) return false;
    const regras::TCreditoCliente disponivel = CreditoDoPainel();
    if (atualizaItem) {
        TQuery* item = d_.Q_Item_Pedido;
        // The item is put into edit if needed and left there; posting it is up to the caller.
        if (!dados::EmEdicao(item)) item->Edit();
        item_pedido::Campo(item, "LIMITE_CREDITO_CLIENTE")->SetAsFloat(disponivel.Disponivel);
    }
    TQuery* categoria = d_.Q_Categoria;
    // Read again on each check, as the category in the order row may have changed since the last
    // one. A category that is not found does not block.
    categoria->Close();
    categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "sequencial_categoria_pedido")->Value());
    categoria->Open();
    pedido.CategoriaBloqueia =
        !categoria->IsEmpty() &&
        colunas::Campo<consultas_detalhe::CamposCategoria>(categoria, "BLOQUEIO_POR_LIMITE")->AsInteger() ==
            1;
    // Only an excess above 0 counts, so an order that uses up the credit exactly passes.
    return regras::ExcessoCredito(pedido, disponivel, valorPendente) > 0;
}

// Checks an order again by what the database holds. Credit is tested only if the stored items are
// worth more than the screen shows: with 1000.00 on screen and 1200.00 stored, because another
// session added an item, it is tested; with equal values it is not. The per-order limit is tested
// in both cases, unless credit has already refused.
TVeredito TPainelCredito::LimitesDoPedidoGravado() {
    // Forces a fresh reading in both modes; in the replicated mode the checks would otherwise
    // reuse the row already open.
    c_.Q_Credito_Cliente->Close();
    AtualizaCreditoCliente();
    pedidos::regras::TLimitesUltrapassados limites;
    const double naTela = dados::ComoGravado(Real(pedido::Campo(Pedido(), "VALOR_TOTAL")->Value()), 2);
    // The comparison stands first so that, when nothing was added, the credit check and its
    // queries are skipped. Nothing is pending here, as the stored value already holds all the
    // items, hence the 0.
    limites.Credito = PedidoDoCredito().ValorTotal > naTela && UltrapassouLimiteCredito(0, false);
    if (!limites.Credito) limites.Pedido = UltrapassouLimitePedido(0);
    return pedidos::regras::LimitesCredito(limites);
}

bool TPainelCredito::UltrapassouLimitePedido(double valorPendente) {
    const regras::TPedidoCredito pedido = PedidoDoCredito();
    if (regras::PedidoCartao(pedido)) return false;
    // There is no test for an empty panel afterwards because CreditoDoPainel already answers with
    // unread limits in that case.
    if (!c_.Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    return regras::ExcessoPedido(pedido, CreditoDoPainel(), valorPendente) > 0;
}

bool TPainelCredito::UltrapassouLimiteDia(double valorPendente) {
    TQuery* credito = c_.Q_Credito_Cliente;
    if (!credito->Active()) AtualizaCreditoCliente();
    if (!credito->Active() || credito->IsEmpty()) return false;
    regras::TPedidoCredito pedido = PedidoDoCredito();
    const Variant cliente =
        colunas::Campo<consultas_detalhe::CamposCliente>(d_.Q_Cliente, "CODIGO_CLIENTE")->Value();
    // PedidoDoCredito leaves the customer out, so this check fills it in from the customer row; a
    // null code leaves it unset.
    if (!cliente.IsNull() && !cliente.IsEmpty()) pedido.Cliente = cliente.AsInt64();
    return regras::ExcessoDia(pedido, CreditoDoPainel(), valorPendente) > 0;
}

// Runs the checks in a fixed order and returns the first refusal, or nothing when the order fits.
// Credit is tested for either kind of customer; after it comes the limit per day if the customer's
// TIPO_LIMITE_PEDIDO is \"D\", else the limit per order, never both.
TVeredito TPainelCredito::LimitesDoCliente(double Pendente, bool AtualizaItem) {
    using regras::TLimite;
    if (UltrapassouLimiteCredito(Pendente, AtualizaItem)) return regras::RecusaLimite(TLimite::Credito);
    TQuery* cliente = d_.Q_Cliente;
    // Read after the credit check because that one may reopen the customer query. If there is no
    // customer row, the limit per order applies.
    const bool porDia =
        !cliente->IsEmpty() &&
        colunas::Campo<consultas_detalhe::CamposCliente>(cliente, "TIPO_LIMITE_PEDIDO")->AsString() == "D";
    if (!porDia && UltrapassouLimitePedido(Pendente)) return regras::RecusaLimite(TLimite::Pedido);
    if (porDia && UltrapassouLimiteDia(Pendente)) return regras::RecusaLimite(TLimite::Dia);
    return std::nullopt;
}

TVeredito TPainelCredito::LimitesComPendente(double Pendente) {
    TQuery* cliente = d_.Q_Cliente;
    // Reopened here because the credit check may skip its refresh, for a card order or an open
    // replicated panel, and LimitesDoCliente would then choose between day and order by the
    // previous customer's row.
    cliente->Close();
    cliente->ParamByName("CODIGO_ENTIDADE")
        ->SetValue(pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE")->Value());
    cliente->Open();
    return LimitesDoCliente(Pendente, true);
}

void TPainelCredito::Q_Credito_ClienteAfterOpen(TDataSet*) {
    TQuery* credito = c_.Q_Credito_Cliente;
    for (const char* campo :
         {"valor_limite_pedido_rede", "valor_limite_pedido", "valor_debito_total", "valor_credito_total",
          "valor_disponivel", "valor_disponivel_exibicao", "valor_debito_financeiro", "valor_tolerancia_ctg",
          "valor_debito_pedidos_pendentes", "VALOR_DEBITO_PED_EXIBICAO"})
        if (auto* f = dynamic_cast<TNumericField*>(credito->FindField(campo)))
            f->SetDisplayFormat("#,###,###,##0.00");
    // With no row there is nothing to judge, so colours and buttons keep the state of the last
    // customer shown.
    if (credito->IsEmpty()) return;
    // The live text returns 1 at all times and so gives black. The replicated one returns 0 for a
    // customer without history, which turns the note red.
    c_.dbObsAtualizacaoLimiteCredito->Font()->SetColor(
        Inteiro(colunas::Campo<Credito>(credito, "situacao_atualizacao")->Value()) != 0 ? clBlack : clRed);
    // A balance of exactly 0 is red too. The colour follows valor_disponivel, the figure the
    // limits use, while the texts show valor_disponivel_exibicao.
    const TColor saldo = colunas::Campo<Credito>(credito, "valor_disponivel")->AsFloat() > 0 ? clNavy : clRed;
    c_.dbSaldoC->Font()->SetColor(saldo);
    c_.dbSaldoR->Font()->SetColor(saldo);
    TQuery* logo = c_.Q_LogoAnaliseCredito;
    // Credit analysed outside: the logo takes the place of the note, and the refresh and the
    // request are withdrawn. The return keeps the company's analysis below from showing the
    // request button again.
    if (colunas::Campo<Credito>(credito, "forma_analise_credito")->AsString() == "2") {
        c_.pnlLogoAnaliseCredito->SetVisible(true);
        c_.dbObsAtualizacaoLimiteCredito->SetVisible(false);
        c_.btnAtualizaLimiteCredito->SetVisible(false);
        c_.B_SolicitaCredito->SetVisible(false);
        logo->Close();
        logo->ParamByName("CODIGO_CLIENTE")
            ->SetValue(colunas::Campo<Credito>(credito, "CODIGO_CLIENTE")->Value());
        logo->Open();
        return;
    }
    c_.pnlLogoAnaliseCredito->SetVisible(false);
    logo->Close();
    // Brings the note and the refresh back after a customer with outside analysis. This applies to
    // the replicated mode; otherwise their visibility is not changed here.
    if (limiteReplicado_ == 1) {
        c_.dbObsAtualizacaoLimiteCredito->SetVisible(true);
        c_.btnAtualizaLimiteCredito->SetVisible(true);
    }
    TQuery* analise = c_.Q_ValidaBotaoSolicitaCredito;
    analise->Close();
    analise->ParamByName("CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    analise->Open();
    // The company's setting shows the request button and the user's right enables it. The query
    // joins the two, so a user without a permission row for the company gets no row, and the
    // button is hidden as well as disabled.
    const bool ativo =
        !analise->IsEmpty() &&
        Inteiro(colunas::Campo<Analise>(analise, "ATIVAR_CONTROLE_ANALI_CREDITO")->Value()) == 1;
    c_.B_SolicitaCredito->SetVisible(ativo);
    c_.B_SolicitaCredito->SetEnabled(
        !analise->IsEmpty() && Inteiro(colunas::Campo<Analise>(analise, "SOLICITAR_CREDITO")->Value()) == 1);
}

void TPainelCredito::btnAtualizaLimiteCreditoClick(TObject*) {
    if (MessageDlgCaption(
            ".:: Atenção ::.",
            "Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
            mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    if (Trim(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->AsString()).empty()) {
        MessageDlgCaption(".:: Advertência ::.",
                          "É necessário informar o cliente para poder atualizar a Situação !!", mtWarning,
                          {mbOK});
        detalhe_.FocaCampoCliente(true);
        return;
    }
    // Answering no keeps the flag, so the figures are still read again below but the server's
    // procedure is not run; answering yes clears it and lets the procedure run once more. In the
    // live mode the flag has no effect.
    if (atualizado_ &&
        MessageDlgCaption(
            ".:: Atenção ::.",
            "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados novamente?",
            mtWarning, {mbYes, mbNo}) == mrYes)
        atualizado_ = false;
    AtualizaCreditoCliente();
}

// ---- release of an order whose registry consultation failed -------------------------------------------

void TPainelCredito::RegistraOcorrenciaCliente(const String& Motivo, dados::Chave CodigoCliente) {
    // The key, the dates and the user come from the database, so the occurrence carries the
    // connected user and not the person who confirmed the login. It has to run inside the unit of
    // work btnHabilitaPedidoClick opens, to be undone together with the order.
    dados::Executa(
        acoes::Id::RegistraOcorrenciaCredito,
        "INSERT INTO TORVA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
        "TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO) VALUES "
        "(TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'O', 0, :HISTORICO, SYSDATE, "
        "USER)",
        {{"CODIGO_CLIENTE", CodigoCliente}, {"HISTORICO", Motivo}});
}

// The login is a second person's confirmation; the right is the connected user's. The status 'F' and
// the occurrence that records why are saved together or not at all.
void TPainelCredito::btnHabilitaPedidoClick(TObject*) {
    TQuery* pedido = Pedido();
    TField* situacao = pedido::Campo(pedido, "SITUACAO_SINTEGRA");
    // Kept from before any change, because the error path has to put it back into the row.
    const String atual = situacao->AsString();
    if (auto recusa = regras::VerificaHabilitacaoPedido(atual, c_.txtSituacaoConsultaSefaz->Caption())) {
        MostraRecusa(*recusa);
        return;
    }
    if (auto recusa = regras::VerificaPermissaoHabilitarPedido()) {
        MostraRecusa(*recusa);
        // Abort ends the whole click with a silent exception, since the refusal has already been
        // shown.
        Abort();
    }
    if (!ConfirmaLogin(Owner())) return;
    String motivo;
    bool confirmou = false;
    {
        // The form is freed at the end of this block, also when an exception leaves it, so the
        // answer and the text are copied out before that.
        F_MotivoSintegra = New<TF_MotivoSintegra>(Owner());
        TFinally liberaMotivo([] {
            if (F_MotivoSintegra) F_MotivoSintegra->Free();
        });
        F_MotivoSintegra->ShowModal();
        confirmou = F_MotivoSintegra->ok;
        motivo = F_MotivoSintegra->Memo1->Lines()->Text();
    }
    const String legenda = c_.txtSituacaoConsultaSefaz->Caption();
    TDatabase* db = c_.Q_Credito_Cliente->Database();
    // the occurrence and the order's save in one unit of work
    std::optional<TUnitOfWork> trabalho;
    try {
        // If the reason is not confirmed, status and occurrence are skipped, but the order is
        // still saved below.
        if (confirmou) {
            if (!dados::EmEdicao(pedido)) pedido->Edit();
            trabalho.emplace(db, acoes::De(acoes::Id::RegistraOcorrenciaCredito).Trava,
                             dados::AcaoDaUnidade(acoes::Id::RegistraOcorrenciaCredito));
            situacao->SetAsString("F");
            c_.txtSituacaoConsultaSefaz->SetCaption("HABILITADO PELO USUÁRIO");
            RegistraOcorrenciaCliente(motivo, pedido::Campo(pedido, "CODIGO_CLIENTE")->AsLargeInt());
        }
        detalhe_.GravaPedido();  // commits the occurrence with the order
        if (trabalho) trabalho->Commit();
    } catch (...) {
        // The unit goes first, then any transaction still open on the connection is rolled back.
        // Only after that is the row restored, so the old status is not written into the failed
        // transaction.
        trabalho.reset();
        if (db->InTransaction()) db->Rollback();
        // A rollback undoes the database but not the row in memory or the caption, so both return
        // to the values taken earlier. The save may have left the row outside edit, hence the
        // test.
        if (confirmou) {
            if (!dados::EmEdicao(pedido)) pedido->Edit();
            situacao->SetAsString(atual);
            c_.txtSituacaoConsultaSefaz->SetCaption(legenda);
        }
        throw;
    }
    // Done only after the commit, so a failed release can be tried again.
    if (confirmou) c_.btnHabilitaPedido->SetEnabled(false);
    // The save may take the row out of edit; the detail goes on with it being edited, whether or
    // not the reason was confirmed.
    pedido->Edit();
}

// ---- card-payment history -------------------------------------------------------------------------------

void TPainelCredito::btnSituacaoPagamentoClick(TObject*) {
    MostraHistoricoTransacaoPagamento(Owner(), pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->AsLargeInt());
}

// ---- credit-limit request ------------------------------------------------------------------------------

void TPainelCredito::B_SolicitaCreditoClick(TObject*) {
    // Without a customer the request has no one to refer to: the user is told, the cursor goes to
    // the customer field and Abort ends the click before the request opens.
    if (pedido::Campo(Pedido(), "CODIGO_ENTIDADE_CLIENTE")->IsNull()) {
        MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", mtInformation, {mbOK}, 0);
        detalhe_.FocaCampoCliente(false);
        Abort();
    }
    SolicitaLimiteCredito(pedido::Campo(Pedido(), "CODIGO_CLIENTE")->AsLargeInt(), "PD");
}
