// Credit-limit change requests (TORVA_FIN.LIMITE_SOLICITACAO): TF_Solicita_Alteracao_Limite_Credito
// ("Solicitação de Limite de Crédito") lists the requests of a period, optionally of one customer, and
// closes itself for a user without the request right; TF_Solicita_Alteracao_Limite_Credito_Detalhe
// ("Detalhes Solicitação de Limite de Crédito") edits the list's current request beside the customer's
// credit situation, reading the list that made it through TListaSolicitacoesCredito. The order detail
// files a request for its customer without showing the list (order_detail/comum/SolicitacaoLimiteCredito.h).
#pragma once

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/Dados.h"
#include "order_detail/credito/ListaSolicitacoesCredito.h"

class TQuery;
class TDataSet;
class TDBEdit;
class TRxDBCalcEdit;
class TDBText;
class TDBMemo;
class TLabel;
class TGroupBox;
class TNumEdit;
class TcxDateEdit;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;
class TcxGridTableView;
class TcxCanvas;
struct TcxGridTableDataCellViewInfo;
class TF_Solicita_Alteracao_Limite_Credito_Detalhe;

// The controls and datasets of the list, under the names the host and scripts address them by.
struct Ui_TF_Solicita_Alteracao_Limite_Credito {
    TPanel* Panel_Top = nullptr;
    TcxDateEdit* edtDataInicial = nullptr;
    TcxDateEdit* edtDataFinal = nullptr;
    TNumEdit* edtCliente = nullptr;
    TSpeedButton* B_ClienteSolicitaLimite = nullptr;
    TLabel* lblCliente = nullptr;
    TcxGrid* gridManutencaoCredito = nullptr;
    TcxGridLevel* gridManutencaoCreditoLevel1 = nullptr;
    TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1 = nullptr;
    TMenuItem* Localiza1 = nullptr;  // "&Localiza", F9
    TQuery* Q_ValidaUsuario = nullptr;
};

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5,
                                             private Ui_TF_Solicita_Alteracao_Limite_Credito,
                                             public TListaSolicitacoesCredito {
    TORVA_CLASS(TF_Solicita_Alteracao_Limite_Credito, TF_EntryGrid5)
  public:
    explicit TF_Solicita_Alteracao_Limite_Credito(TComponent* AOwner);

    // A new request of customer CodigoCliente with origin Origem, in the list's editor shown modally
    // (the list itself not shown).
    void SolicitaDoCliente(dados::Chave CodigoCliente, const String& Origem);

    // ---- what the editor reads of the list (TListaSolicitacoesCredito) ----
    TQuery* Solicitacoes() const override;
    TDataSource* FonteSolicitacoes() const override;

  private:
    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void B_LocalizaClick(TObject* Sender) override;
    void B_AlteraClick(TObject* Sender) override;
    void B_ExcluiClick(TObject* Sender) override;
    void B_NovoClick(TObject* Sender);
    void MainTableAfterOpen(TDataSet* DataSet) override;
    void MainTableAfterInsert(TDataSet* DataSet);
    void edtClienteExit(TObject* Sender);
    void edtClienteKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void B_ClienteSolicitaLimiteClick(TObject* Sender);
    void Localiza1Click(TObject* Sender);
    // Pending requests in red, the selected row white on dark blue.
    void gridManutencaoCreditoDBBandedTableView1CustomDrawCell(TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                                               TcxGridTableDataCellViewInfo* AViewInfo,
                                                               bool& ADone);
    // Keeps the form open for a user who may request credit; otherwise says why and closes it once
    // the message is dismissed.
    void ValidaPermissaoSolicitacao();

    void CriaGrade();
    void AbreSolicitacoes();
    // The request editor the list made.
    TComponentRef<TF_Solicita_Alteracao_Limite_Credito_Detalhe> editor_;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_Solicita_Alteracao_Limite_Credito& Ui(TF_Solicita_Alteracao_Limite_Credito& F) { return F; }
};

// The controls and datasets of the editor, under the names the host and scripts address them by.
struct Ui_TF_Solicita_Alteracao_Limite_Credito_Detalhe {
    TDBEdit* DBE_Codigo = nullptr;
    TSpeedButton* B_ProcuraCliente = nullptr;
    TLabel* LBL_CNPJ = nullptr;
    TDBText* DBT_CNPJ = nullptr;
    TLabel* LBL_RazaoSocial = nullptr;
    TDBText* DBT_RazaoSocial = nullptr;
    TDBText* DBT_NomeFantasia = nullptr;
    TRxDBCalcEdit* DBE_LimiteSolicitado = nullptr;
    TDBMemo* DBM_Motivo = nullptr;
    TDBText* DBT_Situacao = nullptr;
    TDBText* DBT_User = nullptr;
    TDBText* DBT_DataUser = nullptr;
    TDBText* DBT_AprovadoPor = nullptr;
    TDBText* DBT_Origem = nullptr;
    TGroupBox* gbEstaSolicitacao = nullptr;  // "Esta Solicitação": situation, requester, approver, origin
    TLabel* LBL_ColunaRede = nullptr;        // the network's column, shown with it
    TGroupBox* gbSituacaoCliente = nullptr;
    TDBText* DBT_Dias = nullptr;
    // "Cliente" and "Rede" columns of the customer's credit situation.
    TDBText *dbLimiteCreditoC = nullptr, *dbLimiteCreditoR = nullptr, *dbTolLimiteCreditoC = nullptr,
            *dbTolLimiteCreditoR = nullptr, *dbDebitoC = nullptr, *dbDebitoR = nullptr,
            *dbPedPendenteC = nullptr, *dbPedPendenteR = nullptr, *dbLimitePedidoC = nullptr,
            *dbLimitePedidoR = nullptr, *dbSaldoC = nullptr, *dbSaldoR = nullptr;
    TQuery* Q_Situacao_Cliente = nullptr;
    TDataSource* DS_Situacao_Cliente = nullptr;
};

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5,
                                                     private Ui_TF_Solicita_Alteracao_Limite_Credito_Detalhe {
    TORVA_CLASS(TF_Solicita_Alteracao_Limite_Credito_Detalhe, TF_DetailGrid5)
  public:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* AOwner);

    // A new request of the customer with the given origin ("PD": from the order), the customer locked;
    // shows the editor modally.
    void DadosCliente(dados::Chave ACodigoCliente, const String& AOrigem);

  private:
    void CriaSolicitacao(TDataSource* ds);
    void CriaSituacaoDaSolicitacao(TDataSource* ds);
    void CriaSituacaoDoCliente();
    void ConfiguraMascaraValorSolicitado();
    void ConfiguraTipoPessoa(const String& TipoPessoa);
    void ExibeValoresRede();
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void DBE_CodigoExit(TObject* Sender);
    void B_ProcuraClienteClick(TObject* Sender);
    void Q_Situacao_ClienteAfterOpen(TDataSet* DataSet);
    // The list whose row the editor edits (its opener), or null.
    TListaSolicitacoesCredito* Lista() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_Solicita_Alteracao_Limite_Credito_Detalhe& Ui(
        TF_Solicita_Alteracao_Limite_Credito_Detalhe& F) {
        return F;
    }
};

extern TComponentRef<TF_Solicita_Alteracao_Limite_Credito> F_Solicita_Alteracao_Limite_Credito;
extern TComponentRef<TF_Solicita_Alteracao_Limite_Credito_Detalhe>
    F_Solicita_Alteracao_Limite_Credito_Detalhe;
