// TPainelCredito: the order detail's credit panel ("Situação do Cliente", the side panel) and the
// customer's limits it measures. It reads the customer's credit (live, or the replicated credit history
// the server refreshes), shows the customer's or its network's figures with their colours, the outside
// analyst's logo and the credit request of the company's analysis, and answers the credit, per-order
// and per-day limits with a pending value. Its buttons: the refresh, the credit request, the card
// payment history, and the release of an order the taxpayer registry refused (a second person's
// confirmation and a reason).
//
// The detail makes it once its datasets are made, where the side panel goes among its controls, owned
// by the detail (New<TPainelCredito>(this, ...)): the panel makes its own datasets and controls on the
// detail (TControlesCredito, which the detail keeps naming), binds their events to itself, reads the
// detail's customer, category and items (TDadosDoCredito) and asks the rest of the order
// (TDetalheDoCredito).
#pragma once

#include <functional>
#include <vector>

#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/Component.h"

// The fields of the panel's datasets the detail's other parts read too (Q_Credito_Cliente and
// Q_ValidaBotaoSolicitaCredito).
namespace painel_credito {

// The fields both credit texts give, in their order, and the history's figure only the replicated one gives.
inline constexpr const char* NomesCredito[] = {
    "INSCRICAO_ESTADUAL",
    "UF",
    "TIPO_PESSOA",
    "CODIGO_CLIENTE",
    "FORMA_ANALISE_CREDITO",
    "DESCRICAO_SITUACAO",
    "BLOQUEIO_LIMITE_CLIENTE",
    "VALOR_LIMITE_PEDIDO",
    "VENCIMENTOS",
    "VALOR_LIMITE_PEDIDO_REDE",
    "VALOR_CREDITO_TOTAL",
    "VALOR_DEBITO_FINANCEIRO",
    "VALOR_DEBITO_PEDIDOS_PENDENTES",
    "VALOR_DEBITO_PED_EXIBICAO",
    "VALOR_DEBITO_TOTAL",
    "OBSERVACAO_ATUALIZACAO",
    "SITUACAO_ATUALIZACAO",
    "VALOR_TOLERANCIA_CTG",
    "VALOR_DISPONIVEL",
    "VALOR_DISPONIVEL_EXIBICAO",
};
inline constexpr const char* NomesSoReplicado[] = {"HIST_DISPONIVEL"};
inline constexpr colunas::TConsulta Credito{.Campos = NomesCredito, .Opcionais = NomesSoReplicado};

// The company's credit analysis and the user's right to request credit.
inline constexpr const char* NomesAnalise[] = {"ATIVAR_CONTROLE_ANALI_CREDITO", "SOLICITAR_CREDITO"};
inline constexpr colunas::TConsulta Analise{NomesAnalise};

}  // namespace painel_credito

namespace regras {
struct TCreditoCliente;
struct TPedidoCredito;
}  // namespace regras
class TButton;
class TDataSet;
class TDataSource;
class TDBImage;
class TDBMemo;
class TDBText;
class TGroupBox;
class TLabel;
class TPanel;
class TQuery;
class TStoredProc;
class TWinControl;

// The pause between two tries of the server's credit-history refresh (milliseconds).
using TPausaCredito = std::function<void(int Milissegundos)>;
// The pause of the clock (the thread sleeps).
TPausaCredito PausaDoRelogio();

// What the panel asks of the detail that shows it.
class TDetalheDoCredito {
  public:
    virtual ~TDetalheDoCredito() = default;
    // The order row the detail edits (the order list's MainTable).
    virtual TQuery* PedidoDoDetalhe() const = 0;
    // Saves the order as the detail's save button does (in the transaction the caller opened, if any).
    virtual void GravaPedido() = 0;
    // Puts the focus on the header's customer field when it can take it, else (OuSeuPainel) on the
    // panel that holds it: where a refusal for want of a customer sends the user.
    virtual void FocaCampoCliente(bool OuSeuPainel) = 0;
};

// What the panel reads of the detail's data: the order's customer (its entity on the order row) and
// category, which the header opens too, and the order's items (the current one keeps the available
// credit its limits saw).
struct TDadosDoCredito {
    TComponentRef<TQuery> Q_Cliente;
    TComponentRef<TQuery> Q_Categoria;
    TComponentRef<TQuery> Q_Item_Pedido;
};

// The panel's controls and datasets, which it makes on the detail (owned by it, under the names the
// host and the scripts address them by).
struct TControlesCredito {
    // ---- "Situação do Cliente" ----
    TComponentRef<TGroupBox> gbSituacaoCliente;
    TComponentRef<TPanel> pnlSituacao;
    TComponentRef<TLabel> Label20;  // "Limite p/ Pedido", or "Limite p/ Dia"
    // The customer's column ("Cliente") and its network's ("Rede") of the credit figures.
    TComponentRef<TDBText> dbLimiteCreditoC, dbLimiteCreditoR;
    TComponentRef<TDBText> dbDebitoC, dbDebitoR;
    TComponentRef<TDBText> dbSaldoC, dbSaldoR;
    TComponentRef<TDBText> dbLimitePedidoC, dbLimitePedidoR;
    TComponentRef<TDBText> dbPedPendenteC, dbPedPendenteR;
    TComponentRef<TDBText> dbTolLimiteCreditoC, dbTolLimiteCreditoR;
    TComponentRef<TDBText> dbDescricaoSituacao;
    TComponentRef<TPanel> pnlVencimentos;
    TComponentRef<TDBText> dbSitVencimento;
    TComponentRef<TButton> B_SolicitaCredito;
    TComponentRef<TDBText> dbMinimoParcela;  // the order row's text: the detail binds it to its order row
    TComponentRef<TPanel> pnlSituacaoPagamento;
    TComponentRef<TDBText> dbSituacaoPagamento;  // the order row's text too
    TComponentRef<TButton> btnSituacaoPagamento;
    TComponentRef<TPanel> Panel5;
    TComponentRef<TButton> btnAtualizaLimiteCredito;
    TComponentRef<TPanel> pnlLogoAnaliseCredito;
    TComponentRef<TDBImage> imgFoto;
    TComponentRef<TDBMemo> dbObsAtualizacaoLimiteCredito;
    // ---- "Situação Cliente Sefaz", right below it ----
    TComponentRef<TGroupBox> gbConsultaSefaz;
    TComponentRef<TLabel> txtSituacaoConsultaSefaz;
    TComponentRef<TButton> btnHabilitaPedido;
    // ---- datasets ----
    // The credit query the panel shows, its two texts (live and replicated) and the history refresh.
    TComponentRef<TQuery> Q_Credito_Cliente;
    TComponentRef<TDataSource> DsQ_Credito_Cliente;
    TComponentRef<TQuery> Q_CreditoCliente;
    TComponentRef<TQuery> Q_CreditoClienteRPL;
    TComponentRef<TStoredProc> prcAtualizaHistCreditoCliente;
    // The outside analyst's logo, the company's credit analysis and request right, the day's orders.
    TComponentRef<TQuery> Q_LogoAnaliseCredito;
    TComponentRef<TDataSource> DsLogoAnaliseCredito;
    TComponentRef<TQuery> Q_ValidaBotaoSolicitaCredito;
    TComponentRef<TQuery> Q_Pedidos_Dia;
};

class TPainelCredito : public TComponent {
    TORVA_CLASS(TPainelCredito, TComponent)
  public:
    // Detail owns the panel, and the datasets and controls the panel makes on it (the side panel on
    // its right); Pausa is the detail's pause between the history refresh's tries, read at each pause.
    TPainelCredito(TWinControl* Detalhe, TDetalheDoCredito& Pedido, const TDadosDoCredito& Dados,
                   const TPausaCredito& Pausa);
    // What it made, for the detail's names of them.
    const TControlesCredito& Controles() const { return c_; }

    // ---- the company's parameters and this showing's refresh ----
    // The company uses the replicated credit history (its sales parameter, 1), as the show step reads it.
    void DefineLimiteReplicado(int Utiliza) { limiteReplicado_ = Utiliza; }
    // The credit-history procedure already ran for this showing; PedeNovaAtualizacao makes the next
    // reading run it again.
    bool CreditoAtualizado() const { return atualizado_; }
    void PedeNovaAtualizacao() { atualizado_ = false; }

    // ---- the panel ----
    // Reads the order's customer (Q_Cliente) and its credit into the panel, after the server's history
    // refresh when the company replicates it and this showing has not refreshed it yet.
    void AtualizaCreditoCliente();
    // The panel's height follows what it shows.
    void AjustaPainelSituacaoCliente();
    // The network's column (Rede) or the customer's.
    void MostraColunas(bool Rede);
    // The network's column for a branch of a network whose limits are the head office's (the order's
    // customer, Q_Cliente, has a head office's tax number and does not ignore its limits), else the
    // customer's: true for the network's.
    bool MostraColunasDoCliente();
    void Q_Credito_ClienteAfterOpen(TDataSet* DataSet);
    void btnAtualizaLimiteCreditoClick(TObject* Sender);
    void B_SolicitaCreditoClick(TObject* Sender);
    void btnSituacaoPagamentoClick(TObject* Sender);
    void btnHabilitaPedidoClick(TObject* Sender);

    // ---- the limits ----
    bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem);
    bool UltrapassouLimitePedido(double valorPendente);
    bool UltrapassouLimiteDia(double valorPendente);
    // The credit, then the per-day limit for a customer limited per day, else the per-order one: the
    // refusal of the first one passed (order_detail/regras/LimitesCredito). AtualizaItem stores the
    // available credit in the current item.
    TVeredito LimitesDoCliente(double Pendente, bool AtualizaItem);
    // The customer's limits that the order's save checks (the per-order limit, and the credit limit when
    // the stored value is above the one the form shows), on the order and the customer's credit as
    // stored now: a write that the order's value decides runs them in its unit of work.
    TVeredito LimitesDoPedidoGravado();
    // The same with the order's customer read again first, the available credit stored in the
    // current item (what the detail's dialogs ask of it: TItensDoDetalhe::LimitesComPendente).
    TVeredito LimitesComPendente(double Pendente);

  private:
    TWinControl* const dono_;
    TDetalheDoCredito& detalhe_;
    TDadosDoCredito d_;
    TControlesCredito c_;
    // The network's column of figures and the customer's, in the order they are shown or hidden (the
    // debit of the customer's column is always shown).
    std::vector<TComponentRef<TDBText>> colunaRede_;
    std::vector<TComponentRef<TDBText>> colunaCliente_;
    const TPausaCredito& pausa_;
    int limiteReplicado_ = 0;
    bool atualizado_ = false;

    TQuery* Pedido() const { return detalhe_.PedidoDoDetalhe(); }
    void AtualizaHistoricoCredito();
    // The panel's row and the order row as the limits (order_detail/regras/LimitesCredito.h) read them.
    regras::TCreditoCliente CreditoDoPainel() const;
    regras::TPedidoCredito PedidoDoCredito() const;
    void RegistraOcorrenciaCliente(const String& Motivo, dados::Chave CodigoCliente);

    // ---- its making: the datasets, then the side panel ----
    void CriaDados();
    void CriaLateral();
    void CriaFigurasCredito();
    void CriaVencimentos();
    void CriaSituacaoPagamento();
    void CriaAtualizacaoCredito();
    void CriaConsultaSefaz();
};
