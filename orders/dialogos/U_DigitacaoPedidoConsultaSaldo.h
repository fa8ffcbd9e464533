// TF_DigitacaoPedidoConsultaSaldo: the stock available for sale ("Consulta Saldo Estoque"). For the
// order list's company and date it shows how much of each product the day's availability allotted to
// the sales region (FILTRO_DIGITACAO_PEDIDO "R") or the sales team ("E") typed in the list's search,
// what has been sold of it and what remains ("Saldo p/ Venda", negative when sold beyond the share),
// and previews it as a report. Any other filter kind shows nothing. The order list opens it from its
// stock button (DialogoSaldo) and is read through TListaSaldo (orders/comum/SaldoEstoque.h).
#pragma once

#include "framework/C_Single_Form5.h"
#include "report/ppReport.h"
#include "ui/DBGrids.h"

class TQuery;
class TDataSource;
class TListaSaldo;

// The controls, datasets and reports of the dialog, under the names the host and scripts address
// them by.
struct Ui_TF_DigitacaoPedidoConsultaSaldo {
    TQuery* Q_ConsultaEstoqueR = nullptr;  // by sales region
    TQuery* Q_ConsultaEstoqueE = nullptr;  // by sales team
    TDataSource* DS_ConsultaEstoque = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TSpeedButton* B_Imprime = nullptr;  // "&Imprime"
    TppReport* RB_RelatorioR = nullptr;
    TppReport* RB_RelatorioE = nullptr;
};

class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5, private Ui_TF_DigitacaoPedidoConsultaSaldo {
    TORVA_CLASS(TF_DigitacaoPedidoConsultaSaldo, TF_Single_Form5)
  public:
    // Lista: the order list whose company, search and date the dialog shows.
    TF_DigitacaoPedidoConsultaSaldo(TComponent* AOwner, TListaSaldo* Lista);

  private:
    String vFiltro_digitacao_pedido;

    void FormShow(TObject* Sender) override;
    void B_ImprimeClick(TObject* Sender);
    void MontaRelatorio(TppReport* Relatorio, TQuery* Dados, bool Regiao);
    TListaSaldo* lista_;

    // For the tests, which drive the dialog as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedidoConsultaSaldo& Ui(TF_DigitacaoPedidoConsultaSaldo& F) { return F; }
};
