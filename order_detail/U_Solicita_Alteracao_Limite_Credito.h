// Credit-limit change requests (TORVA_FIN.LIMITE_SOLICITACAO): TF_Solicita_Alteracao_Limite_Credito
// ("Solicitação de Limite de Crédito") lists the requests of a period, optionally of one customer, and
// closes itself for a user without the request right; TF_Solicita_Alteracao_Limite_Credito_Detalhe
// ("Detalhes Solicitação de Limite de Crédito") edits the list's current request beside the customer's
// credit situation. The order detail files a request for its customer through DadosCliente without
// showing the list.
#pragma once

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"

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

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
    TORVA_CLASS(TF_Solicita_Alteracao_Limite_Credito, TF_EntryGrid5)
  public:
    explicit TF_Solicita_Alteracao_Limite_Credito(TComponent* AOwner);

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

  private:
    void CriaGrade();
    void AbreSolicitacoes();
};

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
    TORVA_CLASS(TF_Solicita_Alteracao_Limite_Credito_Detalhe, TF_DetailGrid5)
  public:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* AOwner);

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

    // A new request of the customer with the given origin ("PD": from the order), the customer locked;
    // shows the editor modally.
    void DadosCliente(double ACodigoCliente, const String& AOrigem);
    void ConfiguraMascaraValorSolicitado();
    void ConfiguraTipoPessoa(const String& TipoPessoa);
    void ExibeValoresRede();
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void DBE_CodigoExit(TObject* Sender);
    void B_ProcuraClienteClick(TObject* Sender);
    void Q_Situacao_ClienteAfterOpen(TDataSet* DataSet);
};

extern TComponentRef<TF_Solicita_Alteracao_Limite_Credito> F_Solicita_Alteracao_Limite_Credito;
extern TComponentRef<TF_Solicita_Alteracao_Limite_Credito_Detalhe>
    F_Solicita_Alteracao_Limite_Credito_Detalhe;
