// TF_DigitacaoPedidoListaCortesProdutos ("Lista de Cortes de Produtos"): the cuts of the open order's
// customer (or of the open order only) with the stock now available. Ticked pending cuts can be
// redeemed into the open order, as far as the stock goes, or discarded; discarded cuts are listed
// apart. The dialog reads the open order through the detail form that opened it.
#pragma once

#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/Recusa.h"

class TQuery;
class TUpdateSQL;
class TDataSource;
class TDataSet;
class TRadioGroup;
class TPageControl;
class TTabSheet;
class TPanel;
class TButton;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
class TItensDoDetalhe;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_DigitacaoPedidoListaCortesProdutos {
    TSpeedButton* btnRecuperar = nullptr;  // "&Recuperar"
    TSpeedButton* btnDescartar = nullptr;  // "&Descartar"
    TMenuItem* Recuperar1 = nullptr;
    TMenuItem* Descartar1 = nullptr;
    TRadioGroup* rdgTipoFiltro = nullptr;  // "Todos" (0), "Meu Pedido" (1)
    TPageControl* pgCtlListaCortesProdutos = nullptr;
    TTabSheet* tabPendentes = nullptr;
    TTabSheet* tabDescartados = nullptr;
    TPanel* pnlBotoes = nullptr;
    TButton* btnSelecionarTodos = nullptr;
    TButton* btnDesmarcarTodos = nullptr;
    TButton* btnInverterSelecao = nullptr;
    TcxGrid* cxGridPendentes = nullptr;
    TcxGridLevel* cxGridPendentesLevel = nullptr;
    TcxGridDBBandedTableView* cxGridPendentesDBBTV = nullptr;
    TcxGrid* cxGridDescartados = nullptr;
    TcxGridLevel* cxGridDescartadosLevel = nullptr;
    TcxGridDBTableView* cxGridDescartadosDBTV = nullptr;

    TQuery* Q_Pendentes = nullptr;  // cached: the ticks (FLAG) stay in the dialog
    TUpdateSQL* UPD_Pendentes = nullptr;
    TDataSource* DS_Pendentes = nullptr;
    TQuery* Q_Descartados = nullptr;
    TDataSource* DS_Descartados = nullptr;
};

class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5,
                                              private Ui_TF_DigitacaoPedidoListaCortesProdutos {
    TORVA_CLASS(TF_DigitacaoPedidoListaCortesProdutos, TF_Single_Form5)
  public:
    explicit TF_DigitacaoPedidoListaCortesProdutos(TComponent* AOwner);

  private:
    void CriaDados();
    void CriaPaginas();
    void CriaGradePendentes();
    void CriaGradeDescartados();
    void FormShow(TObject* Sender) override;
    void Q_PendentesAfterOpen(TDataSet* DataSet);
    void Q_DescartadosAfterOpen(TDataSet* DataSet);
    void rdgTipoFiltroClick(TObject* Sender);
    void btnSelecionarTodosClick(TObject* Sender);
    void btnDesmarcarTodosClick(TObject* Sender);
    void btnInverterSelecaoClick(TObject* Sender);
    void btnDescartarClick(TObject* Sender);
    void btnRecuperarClick(TObject* Sender);

    TItensDoDetalhe* Detalhe() const;
    void AbreListas();
    void AbreLista(TQuery* Q);
    // Sets FLAG of every row of the pending grid, in grid order: 1, 0, or its opposite (-1).
    void Marca(int Valor);

    // A ticked cut as the list shows it: its item, product and order, and its weight and boxes.
    struct TCorteMostrado {
        Variant Item;
        String Produto, Pedido;
        Variant Peso, Caixas;
    };
    // The ticked cuts (only those with stock when SoComEstoque), how many are ticked (Quantos) and the
    // value of those returned.
    std::vector<TCorteMostrado> CortesMarcados(bool SoComEstoque, int& Quantos, double& Pendente);
    void ConfereEListaCortes(const std::vector<TCorteMostrado>& Cortes);
    // The discard and the redeem, each one unit of work.
    void DescartaCortes(const std::vector<TCorteMostrado>& Cortes);
    TVeredito ResgataCortes(const std::vector<TCorteMostrado>& Cortes, int Marcados, double Pendente);

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoListaCortesProdutos& Ui(TF_DigitacaoPedidoListaCortesProdutos& F) {
        return F;
    }
};

extern TComponentRef<TF_DigitacaoPedidoListaCortesProdutos> F_DigitacaoPedidoListaCortesProdutos;
