// TF_LiberacaoPrecoProduto ("Planilha de Liberação"): releases prices for many products at once. For
// one company, agent, customer, price table, payment condition and period it lists the default
// products (TORVA_VEN.LIBERACAO_PRECO_PRODUTO) and every product already released for that
// combination; each row saved writes or updates one release of TORVA_VEN.LIBERACAO_PRECO valid for
// the period. Opened modally from the price-release list (order_detail/liberacao/PlanilhaLiberacao.h).
#pragma once

#include "framework/C_Single_Form5.h"
#include "framework/Dados.h"
#include "rtl/Variants.h"

class TQuery;
class TDataSource;
class TDataSet;
class TDBGrid;
class TDBLookupComboBox;
class TLabel;
class TNumEdit;
class TEdit;
class TCheckBox;
class TCustomEdit;
class TcxDateEdit;
class TField;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_LiberacaoPrecoProduto {
    TQuery* QEmpresa = nullptr;
    TDataSource* DS_Empresa = nullptr;
    TDBLookupComboBox* dblEmpresa = nullptr;
    TNumEdit* NumEdit2 = nullptr;  // customer entity code
    TLabel* Label5 = nullptr;
    TSpeedButton* SpeedButton8 = nullptr;  // "Pesquisa Clientes"
    TNumEdit* NumEdit1 = nullptr;          // agent entity code
    TLabel* Label2 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;  // "Pesquisa Representantes"
    TEdit* NumEdit3 = nullptr;             // price table number
    TLabel* Label6 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;  // "Pesquisa Tabela de Preços"
    TEdit* NumEdit4 = nullptr;             // payment condition code
    TLabel* Label9 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TcxDateEdit* AdrockDateTimeEdit1 = nullptr;
    TcxDateEdit* AdrockDateTimeEdit2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;  // "Rede"
    TSpeedButton* b_execute = nullptr;
    TSpeedButton* B_Adiciona = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    TSpeedButton* b_produtos = nullptr;  // "Produtos Padrão"
    TQuery* Q_Produtos = nullptr;
    TDataSource* DS_Produtos = nullptr;
    TDBGrid* DTVProduto = nullptr;
    TPanel* Panel1 = nullptr;
    TQuery* Q_Entidade = nullptr;  // ID_ENTIDADE by CODIGO_ENTIDADE
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_PermissaoUsuario = nullptr;
    TQuery* Q_Atualiza = nullptr;
};

// The combination the sheet's rows are read and written for, as the header chose it (0 for none).
struct TCombinacaoLiberacao {
    dados::Chave Representante = 0;
    dados::Chave Cliente = 0;
    dados::Chave TabelaPreco = 0;
    dados::Chave CondicaoPagamento = 0;
};

class TF_LiberacaoPrecoProduto : public TF_Single_Form5, private Ui_TF_LiberacaoPrecoProduto {
    TORVA_CLASS(TF_LiberacaoPrecoProduto, TF_Single_Form5)
  public:
    explicit TF_LiberacaoPrecoProduto(TComponent* AOwner);

    // The chosen combination's keys.
    TCombinacaoLiberacao Combinacao() const;

  private:
    void FormShow(TObject* Sender) override;
    void B_SairClick(TObject* Sender) override;
    void b_executeClick(TObject* Sender);
    void B_AdicionaClick(TObject* Sender);
    void B_ExcluiClick(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void b_produtosClick(TObject* Sender);
    void NumEdit2Exit(TObject* Sender);
    void NumEdit1Exit(TObject* Sender);
    void NumEdit3Exit(TObject* Sender);
    void NumEdit4Exit(TObject* Sender);
    // The header's lookups (F3 in the matching edit; a double click in the grid opens the customers').
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    // The product lookup of the grid's code column (its button, or F3 in that column).
    void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject* Sender);
    void DTVProdutoKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // A quantity typed in "Qtde Prevista" of a table that prices by quantity: the table price for
    // that quantity.
    void DTVProdutoPESO_MINIMOPropertiesValidate(const String& Texto);
    // Panel1's note while the forced-sale column has the focus.
    void AtualizaPainelDica();
    // A product code typed (or chosen) in the current row.
    void DTVProdutoCODIGO_PRODUTOPropertiesValidate(const String& Codigo);
    void FormKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void preencheProduto();

    void Q_ProdutosBeforeOpen(TDataSet* DataSet);
    void Q_ProdutosAfterOpen(TDataSet* DataSet);
    void Q_ProdutosAfterScroll(TDataSet* DataSet);
    void Q_ProdutosAfterInsert(TDataSet* DataSet);
    void Q_ProdutosBeforePost(TDataSet* DataSet);

    // The chosen combination's keys (0 for none).
    dados::Chave v_codigo_representante = 0;
    dados::Chave v_codigo_cliente = 0;
    dados::Chave v_sequencial_tabela_preco = 0;
    dados::Chave v_sequencial_condicao_pagamento = 0;
    dados::Chave v_codigo_empresa = 0;
    double v_variacao_unidade_vendida = 0;

    void CriaCabecalho(TPanel* Cabecalho);
    void CriaGrade();
    // The entity of the typed entity code, through Q_Entidade; Null when there is none.
    Variant IdEntidade(dados::Chave CodigoEntidade);
    // The company the rows are read with: the one chosen, or the current one for "<Todas>".
    dados::Chave EmpresaEscolhida() const;
    bool Escolhido() const;
    void PostaPendente();
    void AbreParametros();
    void AbreProdutos();
    // Opens the global lookup and, when a row is chosen, writes its value into Edit and runs Saida.
    void Pesquisa(TCustomEdit* Edit, const String& Sql, int Resultado, int Campo, int Operador,
                  void (TF_LiberacaoPrecoProduto::*Saida)(TObject*));

    TField* colunaTecla_ = nullptr;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_LiberacaoPrecoProduto& Ui(TF_LiberacaoPrecoProduto& F) { return F; }
};
