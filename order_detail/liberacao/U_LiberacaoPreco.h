// TF_LiberacaoPreco ("Liberação de Preço"): the browse list of a company's price releases
// (TORVA_VEN.LIBERACAO_PRECO) and the release check that every save of a release runs
// (MainTableBeforePost). Its record editor (order_detail/liberacao/EditorLiberacaoPreco.h), one of its own
// components, edits the current row of its MainTable and reads the list through
// TListaDoEditorLiberacao; the order detail makes the list hidden (CriaListaLiberacaoPreco) and
// releases the price of an order item through TListaLiberacaoPreco.
#pragma once

#include "framework/C_EntryGrid5.h"
#include "order_detail/comum/ListaLiberacaoPreco.h"
#include "order_detail/liberacao/ListaDoEditorLiberacao.h"
#include "rtl/Variants.h"

class TQuery;
class TDataSource;
class TDataSet;
class TDBGrid;
class TDBLookupComboBox;
class TLabel;
class TEditorLiberacaoPreco;
namespace regras {
struct TLiberacao;
}

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_LiberacaoPreco {
    // The grid and the company selector (TCF_LiberacaoPreco).
    TDBGrid* DBGrid1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TDBLookupComboBox* DBLookupComboBox1 = nullptr;
    // The list's own (TF_LiberacaoPreco).
    TQuery* Q_Empresa = nullptr;
    TDataSource* DS_Empresa = nullptr;
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_PermissaoUsuario = nullptr;
    TPanel* Panel2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;  // "Planilha de Liberação"
};

// TCF_LiberacaoPreco: the grid and the company selector of the list.
class TCF_LiberacaoPreco : public TF_EntryGrid5, protected Ui_TF_LiberacaoPreco {
    TORVA_CLASS(TCF_LiberacaoPreco, TF_EntryGrid5)
  public:
    explicit TCF_LiberacaoPreco(TComponent* AOwner);
};

class TF_LiberacaoPreco : public TCF_LiberacaoPreco,
                          public TListaLiberacaoPreco,
                          public TListaDoEditorLiberacao {
    TORVA_CLASS(TF_LiberacaoPreco, TCF_LiberacaoPreco)
  public:
    explicit TF_LiberacaoPreco(TComponent* AOwner);

    // ---- what the order detail asks of the list (TListaLiberacaoPreco) ----
    void MostraLiberacoesDaEmpresa(const Variant& Empresa) override;
    bool LocalizaLiberacao(const Variant& IdLiberacao) override;
    void AlteraLiberacao(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao& Oferta) override;
    void NovaLiberacao(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao& Oferta) override;

    // ---- what the editor reads of the list (TListaDoEditorLiberacao) ----
    TDataSource* FonteLiberacoes() const override;
    // The selected company (the current row of Q_Empresa).
    Variant EmpresaSelecionada() const override;
    bool TabelaPrecoDescentralizada() const override;
    bool ListaNaTela() const override;

  private:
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

    // The record editor the list made (one of its components), or null.
    TEditorLiberacaoPreco* Editor() const;
    // Opens the editor through Sender (B_NovoClick) on the order item Item, whose release the detail
    // offered as Oferta: the release's save confirms the offer (while the editor is open).
    void LiberaItemDoPedido(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao& Oferta,
                            TObject* Sender);
    const regras::TOfertaLiberacao* oferta_ = nullptr;
    void AbreParametros();
    regras::TLiberacao LeLiberacao() const;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_LiberacaoPreco& Ui(TF_LiberacaoPreco& F) { return F; }
};

extern TComponentRef<TF_LiberacaoPreco> F_LiberacaoPreco;
