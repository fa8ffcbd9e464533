// TF_LiberacaoPreco ("Liberação de Preço"): the browse list of a company's price releases
// (TORVA_VEN.LIBERACAO_PRECO) and the release check that every save of a release runs
// (MainTableBeforePost). The record editor TF_LiberacaoPrecoDetalhe edits the current row of its
// MainTable; the order detail creates the list hidden and drives it through B_LocalizaClick and
// B_NovoClick to release the price of an order item.
#pragma once

#include "framework/C_EntryGrid5.h"
#include "rtl/Variants.h"

class TQuery;
class TDataSource;
class TDataSet;
class TDBGrid;
class TDBLookupComboBox;
class TLabel;
class TF_LiberacaoPrecoDetalhe;
namespace regras {
struct TLiberacao;
}

// TCF_LiberacaoPreco: the grid and the company selector of the list.
class TCF_LiberacaoPreco : public TF_EntryGrid5 {
    TORVA_CLASS(TCF_LiberacaoPreco, TF_EntryGrid5)
  public:
    explicit TCF_LiberacaoPreco(TComponent* AOwner);

    TDBGrid* DBGrid1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TDBLookupComboBox* DBLookupComboBox1 = nullptr;
};

class TF_LiberacaoPreco : public TCF_LiberacaoPreco {
    TORVA_CLASS(TF_LiberacaoPreco, TCF_LiberacaoPreco)
  public:
    explicit TF_LiberacaoPreco(TComponent* AOwner);

    TQuery* Q_Empresa = nullptr;
    TDataSource* DS_Empresa = nullptr;
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_PermissaoUsuario = nullptr;
    TPanel* Panel2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;  // "Planilha de Liberação"

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void B_LocalizaClick(TObject* Sender) override;
    void B_PrintClick(TObject* Sender) override;
    // Shared by B_Novo, B_Altera, B_Exclui and the grid's double click.
    void B_NovoClick(TObject* Sender);
    void DBLookupComboBox1CloseUp(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);

    void MainTableAfterOpen(TDataSet* DataSet) override;
    void MainTableAfterInsert(TDataSet* DataSet);
    void MainTableBeforePost(TDataSet* DataSet);

    // The selected company (the current row of Q_Empresa).
    Variant EmpresaSelecionada() const;
    bool TabelaPrecoDescentralizada() const;

    // ---- what the order detail asks of the list (the price release of an order's item) ----
    // Lists the releases of company Empresa, as when the user chooses it and searches.
    void MostraLiberacoesDaEmpresa(const Variant& Empresa);
    // Makes the release IdLiberacao the current one; false when the list does not show it.
    bool LocalizaLiberacao(const Variant& IdLiberacao);
    // Opens the release editor on the current release, or on a new one.
    void AlteraLiberacao();
    void NovaLiberacao();

  private:
    void AbreParametros();
    regras::TLiberacao LeLiberacao() const;
};

extern TComponentRef<TF_LiberacaoPreco> F_LiberacaoPreco;
