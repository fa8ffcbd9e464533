// TF_LiberacaoPrecoProdutoPadrao ("Produtos Padrão"): the default product list of the release sheet
// (TORVA_VEN.LIBERACAO_PRECO_PRODUTO), opened modally from the sheet
// (order_detail/liberacao/ProdutosPadraoLiberacao.h).
#pragma once

#include "framework/C_Single_Form5.h"

class TQuery;
class TDataSource;
class TDBGrid;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_LiberacaoPrecoProdutoPadrao {
    TQuery* Q_ProdutosPadrao = nullptr;
    TDataSource* DS_ProdutosPadrao = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Exclui = nullptr;
};

class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5, private Ui_TF_LiberacaoPrecoProdutoPadrao {
    TORVA_CLASS(TF_LiberacaoPrecoProdutoPadrao, TF_Single_Form5)
  public:
    explicit TF_LiberacaoPrecoProdutoPadrao(TComponent* AOwner);

  private:
    void FormShow(TObject* Sender) override;
    void B_AdicionaClick(TObject* Sender);
    void B_ExcluiClick(TObject* Sender);

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_LiberacaoPrecoProdutoPadrao& Ui(TF_LiberacaoPrecoProdutoPadrao& F) { return F; }
};
