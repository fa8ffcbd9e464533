// TF_LiberacaoPrecoDetalhe ("Detalhes da Liberação de Preço"): the record editor of one price
// release, the current row of its release list's MainTable (the list that made it, read through
// TListaDoEditorLiberacao). Each key field is typed by code, with a lookup on F3, and cascades on
// exit; the save is the base's, and its post runs the list's release check. The list hands it the
// order item to release (TEditorLiberacaoPreco::DefineItemDoPedido).
#pragma once

#include <optional>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "order_detail/liberacao/EditorLiberacaoPreco.h"
#include "order_detail/liberacao/ListaDoEditorLiberacao.h"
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
class TListaDoEditorLiberacao;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_LiberacaoPrecoDetalhe {
    // The panels and edit controls (TCF_LiberacaoPrecoDetalhe).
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
    // The editor's queries (TF_LiberacaoPrecoDetalhe).
    TQuery* Q_Entidade = nullptr;
    TQuery* qryAcordoComercial = nullptr;
};

class TCF_LiberacaoPrecoDetalhe : public TF_DetailGrid5, protected Ui_TF_LiberacaoPrecoDetalhe {
    TORVA_CLASS(TCF_LiberacaoPrecoDetalhe, TF_DetailGrid5)
  public:
    explicit TCF_LiberacaoPrecoDetalhe(TComponent* AOwner);
};

class TF_LiberacaoPrecoDetalhe : public TCF_LiberacaoPrecoDetalhe, public TEditorLiberacaoPreco {
    TORVA_CLASS(TF_LiberacaoPrecoDetalhe, TCF_LiberacaoPrecoDetalhe)
  public:
    explicit TF_LiberacaoPrecoDetalhe(TComponent* AOwner);

    // ---- what the release list asks of its editor (TEditorLiberacaoPreco) ----
    void NovaLiberacao(TQuery* Liberacoes) override;
    void AlteraLiberacao(TQuery* Liberacoes) override;
    void ExcluiLiberacao(TQuery* Liberacoes) override;
    void DefineItemDoPedido(const TLiberacaoTelaPedido* Item) override;
    [[noreturn]] void RecusaLiberacao(const TRecusa& Recusada, TQuery* Liberacoes) override;

  private:
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void B_NovoClick(TObject* Sender) override;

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

    // The order item being released: one element while the list has the editor open on it.
    std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
    // The item's price proposed for an existing release (the release's stored price beside it),
    // while the editor shows that release.
    struct TPrecoProposto {
        Variant Gravado;
        double Proposto = 0;
    };
    std::optional<TPrecoProposto> precoProposto_;
    // True from the end of the show until the form closes.
    bool Ativo = false;
    bool CondicaoAtiva = true;
    // The list whose row the editor edits (its opener), or null.
    TListaDoEditorLiberacao* Lista() const;
    bool Descentralizada() const;
    TQuery* Tabela() const;
    void EntidadeExit(bool Agente);
    void sugereTabelaCondicao();
    void sugereTabelaPreco();
    void sugereCondicaoPagamento();
    void habilitaCondicaoPagamento(bool Habilita);
    void exibeQuantidadePrevista(bool PorQuantidade);
    void exibeValorTabela(const Variant& Acrescido, const Variant& DescontoFixo, double PrecoTabela);
    void HabilitaEdicaoComCheck(TWinControl* Edit, bool Marcado, liberacao_preco::TNome Campo);
    void TravaChaves(bool Travar);
    void Pesquisa(TWinControl* Edit, TSpeedButton* Botao, const String& Sql, int Resultado, int Campo,
                  int Operador, liberacao_preco::TNome CampoDestino,
                  void (TF_LiberacaoPrecoDetalhe::*Saida)(TObject*));

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_LiberacaoPrecoDetalhe& Ui(TF_LiberacaoPrecoDetalhe& F) { return F; }
};

extern TComponentRef<TF_LiberacaoPrecoDetalhe> F_LiberacaoPrecoDetalhe;
