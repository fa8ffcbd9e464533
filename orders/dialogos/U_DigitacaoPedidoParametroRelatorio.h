// TF_DigitacaoPedidoParametroRelatorio: the print of the orders chosen in the order list
// ("Impressão de Pedidos"). The list puts the orders under key 2 of TORVA.CLAUSULA_IN, replaces
// "/*FILTRO*/" of Q_Pedidos by the condition on that key and shows the dialog modally.
//
// Layouts: "Venda" (Report1), "Distribuição" (Report2, optionally only the orders not printed yet),
// "Venda (Matricial)" (the dot-matrix layout on RDprint1, one or two orders per sheet of 33 or 66
// lines) and, for a company whose orders print in model B, RepModeloB whatever was chosen. A report
// that reaches the printer (directly or from its preview) marks printed (IMPRESSO = 1) the orders on
// the pages the printer received, committed once after the job; a preview alone and the dot-matrix
// layout mark nothing.
#pragma once

#include <vector>

#include "framework/C_Print_Form5.h"
#include "orders/comum/ImpressaoPedidos.h"
#include "ui/StdCtrls.h"

class TDataSet;
class TQuery;
class TDataSource;
class TppReport;
class TReport;
class TReportBand;
class TRDprint;

// The controls, datasets, reports and printer of the dialog, under the names the host and scripts
// address them by.
struct Ui_TF_DigitacaoPedidoParametroRelatorio {
    TRadioGroup* RadioGroup1 = nullptr;  // "Layout"
    TRadioGroup* RadioGroup2 = nullptr;  // "Formato Página"
    TCheckBox* CheckBox2 = nullptr;      // "Somente Pedidos não Impressos"
    TLabel* Label1 = nullptr;            // "Empresa"
    TLabel* Label2 = nullptr;            // the list's company
    TQuery* Q_Pedidos = nullptr;
    TDataSource* DS_Pedidos = nullptr;
    TQuery* Q_ItemPedido = nullptr;
    TDataSource* DS_ItemPedido = nullptr;
    TppReport* Report1 = nullptr;
    TppReport* Report2 = nullptr;
    TppReport* RepModeloB = nullptr;
    TRDprint* RDprint1 = nullptr;
};

class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5,
                                             private Ui_TF_DigitacaoPedidoParametroRelatorio {
    TORVA_CLASS(TF_DigitacaoPedidoParametroRelatorio, TF_Print_Form5)
  public:
    explicit TF_DigitacaoPedidoParametroRelatorio(TComponent* AOwner);

    // The order list that opened the dialog (its current order's print model and its company), the
    // opener's argument, set before showing; none: model A and no company shown.
    TPedidoDaLista* Lista = nullptr;
    // Keeps the dialog to the orders Filtro selects (it replaces "/*FILTRO*/" in Q_Pedidos).
    void FiltraPedidos(const String& Filtro);

    // Whether the orders print in model B (the list's current order, read on show).
    bool ModeloB() const { return modeloB_; }

  private:
    int vQtdePedidos = 0;  // orders printed on the current sheet
    String codigo_representante;

    void FormShow(TObject* Sender) override;
    void B_VisualizaClick(TObject* Sender) override;
    void B_ImprimeClick(TObject* Sender) override;
    void RadioGroup1Click(TObject* Sender);
    void RadioGroup2Click(TObject* Sender);

    void Imprime(bool Impressora);
    void ImprimeMatricial(bool Impressora);
    // One order's dot-matrix layout from row s (continued on the next pages when it has more items).
    void ImprimePedidoMatricial(int s);
    void AbreItens();
    void PreparaRelatorio(TppReport* Relatorio);
    void EnviaRelatorio(TppReport* Relatorio, bool Impressora);
    void MarcaImpressos(const TppReport& Relatorio);
    void GuardaImpresso(const TReportBand& Banda);
    // The orders on each page of the report bound for the printer, as it lays them out: the page
    // (from 1) and the order (SEQUENCIAL_PEDIDO) of each band placed on it.
    struct TPedidoNaPagina {
        int Pagina;
        Int64 Pedido;
    };
    std::vector<TPedidoNaPagina> impressos_;
    bool guardaImpressos_ = false;
    int pagina_ = 0;          // the page being laid out
    Int64 pedidoAtual_ = -1;  // the order whose group is being printed
    // The three reports of the listed orders, and the parts they share.
    struct TColunaItem {
        const char* Titulo;
        const char* Campo;
        double Largura;
        const char* Formato;
        TAlignment Alinhamento;
    };
    void CriaRelatorios();
    void CriaVenda();
    void CriaDistribuicao();
    void CriaModeloB();
    TppReport* NovoRelatorio(const char* Nome, const String& Titulo);
    TReportBand& GrupoDoPedido(TReport& L, double Altura);
    void CnpjDoPedido(TReportBand& G, const char* Campo, double X, double Y);
    void CabecalhoVenda(TReportBand& G, bool ModeloB);
    void RodapeVenda(TReport& L, bool Usuario);
    void ItensDoPedido(TReportBand& G, const std::vector<TColunaItem>& Colunas,
                       const std::vector<std::pair<const char*, const char*>>& Totais, double Tamanho = 8,
                       double Folga = 0);

    bool modeloB_ = false;
    bool divergencia_ = false;  // an item of the first order has a registration problem
    String logo_;               // the company logo's picture, loaded once per report
    bool logoCarregado_ = false;
    bool ajustandoFormato_ = false;

    // For the tests, which drive the dialog as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoParametroRelatorio& Ui(TF_DigitacaoPedidoParametroRelatorio& F) { return F; }
};

extern TComponentRef<TF_DigitacaoPedidoParametroRelatorio> F_DigitacaoPedidoParametroRelatorio;
