// TF_LiberacaoPrecoProdutoPadrao ("Produtos Padrão"): the default product list of the release sheet
// (TORVA_VEN.LIBERACAO_PRECO_PRODUTO), opened modally from the sheet.
#pragma once

#include "framework/C_Single_Form5.h"

class TQuery;
class TDataSource;
class TDBGrid;

class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5 {
    TORVA_CLASS(TF_LiberacaoPrecoProdutoPadrao, TF_Single_Form5)
  public:
    explicit TF_LiberacaoPrecoProdutoPadrao(TComponent* AOwner);

    TQuery* Q_ProdutosPadrao = nullptr;
    TDataSource* DS_ProdutosPadrao = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Exclui = nullptr;

    void FormShow(TObject* Sender) override;
    void B_AdicionaClick(TObject* Sender);
    void B_ExcluiClick(TObject* Sender);
};
