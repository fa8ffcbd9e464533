// TF_LiberacaoPrecoDetalhe ("Detalhes da Liberação de Preço"): the record editor of one price
// release, the current row of the release list's MainTable (F_LiberacaoPreco). Each key field is
// typed by code, with a lookup on F3, and cascades on exit; the save is the base's, and its post
// runs the list's release check. The order detail hands it the order item to release in
// vLiberacaoTelaPedido.
#pragma once

#include <vector>

#include "framework/C_DetailGrid5.h"
#include "rtl/SysUtils.h"

class TQuery;
class TDBEdit;
class TDBText;
class TDBCheckBox;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TGroupBox;
class TLabel;
class TCheckBox;

// An order item to release, as the order detail describes it (the release's columns it goes into
// are named after each field).
struct TLiberacaoTelaPedido {
    double CODIGO_CLIENTE = 0;  // the customer's entity code
    double CODIGO_EMPRESA = 0;
    double CODIGO_REPRESENTANTE = 0;  // the agent's entity code
    double SEQUENCIAL_TABELA_PRECO = 0;
    String NUMERO_TABELA;
    double CODIGO_PRODUTO = 0;
    double PRECO_ANTERIOR = 0;
    double PRECO_LIBERADO = 0;
    TDateTime DATA = 0;
    double COMISSAO = 0;
    double ALTERA_COMISSAO = 0;
    double PRECO_CUSTO_ANTERIOR = 0;
    double PRECO_CUSTO_LIBERADO = 0;
    double ALTERA_PRECO_CUSTO = 0;
    double VENDA_LIBERADA = 0;
    double LIBERADO_PRECO_FORA_ALCADA = 0;
    double PESO_MINIMO_LIBERACAO = 0;
    double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    String CODIGO_CONDICAO_PAGAMENTO;
    double SEQUENCIAL_ITEM_PEDIDO = 0;
};

class TCF_LiberacaoPrecoDetalhe : public TF_DetailGrid5 {
    TORVA_CLASS(TCF_LiberacaoPrecoDetalhe, TF_DetailGrid5)
  public:
    explicit TCF_LiberacaoPrecoDetalhe(TComponent* AOwner);

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TDBEdit* DBEdit3 = nullptr;  // agent entity code
    TDBText* DBText3 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TDBEdit* DBEdit1 = nullptr;  // customer entity code
    TDBText* DBText1 = nullptr;
    TSpeedButton* SpeedButton8 = nullptr;
    TDBCheckBox* ckhLiberarRede = nullptr;
    TDBEdit* DBEdit5 = nullptr;  // price table number
    TDBText* DBText5 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TDBEdit* DBEdit6 = nullptr;  // payment condition code
    TDBText* DBText6 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TDBEdit* DBEdit2 = nullptr;  // product code
    TDBText* DBText2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TcxDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;
    TLabel* Label9 = nullptr;
    TDBEdit* DBEdit9 = nullptr;  // expected quantity
    TDBText* DBText4 = nullptr;  // previous price
    TLabel* Label6 = nullptr;
    TDBEdit* DBEdit4 = nullptr;  // released price
    TDBCheckBox* DBChk_VendaLiberada = nullptr;
    TDBText* DBText8 = nullptr;
    TDBEdit* DBEdit8 = nullptr;
    TcxDBCheckBox* cxDBCheckBox1 = nullptr;
    TDBEdit* DBEdit7 = nullptr;
    TDBCheckBox* AdrockDBCheckBox1 = nullptr;
    TDBText* DBText7 = nullptr;
    TGroupBox* gbAcordoComercial = nullptr;
    TLabel* dblblDescontoFixo = nullptr;
    TLabel* lblVlrValorTabela = nullptr;
    TCheckBox* chkDescontoAcrescido = nullptr;
};

class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe {
    TORVA_CLASS(TF_LiberacaoPrecoDetalhe, TCF_LiberacaoPrecoDetalhe)
  public:
    explicit TF_LiberacaoPrecoDetalhe(TComponent* AOwner);

    TQuery* Q_Entidade = nullptr;
    TQuery* qryAcordoComercial = nullptr;

    std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
    bool Ativo = false;

    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;

    void carregaLiberacaoTelaPedido();
    void carregaAcordoComercial();

    void DBEdit3Exit(TObject* Sender);
    void DBEdit1Exit(TObject* Sender);
    void DBEdit5Exit(TObject* Sender);
    void DBEdit6Exit(TObject* Sender);
    void DBEdit2Exit(TObject* Sender);
    void AdrockDBDateTimeEdit1Exit(TObject* Sender);
    void DBEdit9Exit(TObject* Sender);
    void DBEdit4Exit(TObject* Sender);
    void AdrockDBCheckBox1Click(TObject* Sender);
    void cxDBCheckBox1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);

  private:
    bool CondicaoAtiva = true;
    TQuery* Tabela() const;
    void EntidadeExit(bool Agente);
    void sugereTabelaCondicao();
    void sugereTabelaPreco();
    void sugereCondicaoPagamento();
    void habilitaCondicaoPagamento(bool Habilita);
    void exibeQuantidadePrevista(bool PorQuantidade);
    void exibeValorTabela(const Variant& Acrescido, const Variant& DescontoFixo, double PrecoTabela);
    void HabilitaEdicaoComCheck(TWinControl* Edit, bool Marcado, const char* Campo);
    void TravaChaves(bool Travar);
    void Pesquisa(TWinControl* Edit, TSpeedButton* Botao, const String& Sql, int Resultado, int Campo,
                  int Operador, const char* CampoDestino, void (TF_LiberacaoPrecoDetalhe::*Saida)(TObject*));
};

extern TComponentRef<TF_LiberacaoPrecoDetalhe> F_LiberacaoPrecoDetalhe;
