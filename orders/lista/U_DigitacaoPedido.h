// TF_DigitacaoPedido: the sales-order list ("Digitação Pedido Venda"), opened by the host through
// Ex_F_DigitacaoPedido. MainTable holds one row per order (the order row that the order detail form
// edits in place); the top panel chooses the company, the period, one search field and the states
// to list. The unit registers the form under "TF_DigitacaoPedido" when the library loads, so the
// entry points create it without including this unit.
#pragma once

#include <functional>

#include "framework/C_DetailGrid5.h"
#include "orders/comum/ConsultaSefaz.h"
#include "orders/comum/DetalhePedido.h"
#include "orders/comum/ImpressaoPedidos.h"
#include "orders/comum/MoverPedido.h"
#include "orders/lista/DadosDaLista.h"
#include "orders/lista/FiltroDaLista.h"
#include "orders/lista/GravacaoDaLista.h"
#include "orders/lista/MarcasDaLista.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Gravacao.h"

struct TcxCanvas;
struct TcxGridTableDataCellViewInfo;
class TF_DigitacaoPedido;

class TF_DigitacaoPedido : public TDadosDaLista {
    TORVA_CLASS(TF_DigitacaoPedido, TF_EntryGrid5)
  public:
    explicit TF_DigitacaoPedido(TComponent* AOwner);
    // A list whose registry consultation CriaConsulta creates (a test: a double) instead of the form
    // put in place for the list (ConsultaSefazRegistrada).
    TF_DigitacaoPedido(TComponent* AOwner, TCriaConsultaSefaz CriaConsulta);

    // ---- what the order detail reads and asks of the list (TListaPedidos) ----
    void IniciaNovoPedido() override;
    // The registry status of the row's remittance customer (SITUACAO_SEFAZ_REMESSA) and the detail's
    // remittance-status panel; needs the detail.
    void ConsultaClienteNotaRemessaSituacaoSEFAZ() override;
    // One save of the order (the detail's roads and the save validation open it; TListaNaGravacao).
    void AbreGravacao() override;
    void FechaGravacao() override;

    // ---- what the load-list assembly and the dialogs read and ask of the list ----
    bool validaClienteInadimplenteRomaneio(dados::Chave codigoCliente, dados::Chave codigoEmpresa) override;
    bool ValidaTipoFretePedidoRomaneio(dados::Chave pSequencialRomaneio) override;

    // ---- the list's operations on its rows and rights ----
    // Deletions of route-planner and order rows, each committed at once: public operations of the list
    // for code that holds it; no routine of the library calls them. excluiPedido deletes the order of
    // that company with its items and integration rows in one transaction (nothing for another company).
    void excluiPedidoRoteirizador(dados::Chave codigoEmpresa, dados::Chave idRoteirizadorPedido);
    void excluiIntegracao(dados::Chave codigoEmpresa, dados::Chave sequencialPedido);
    void excluiPedido(dados::Chave codigoEmpresa, dados::Chave sequencialPedido);
    // Replaces the order's reserved invoice number by NUMERO_RESERVADO_NOTA (inside the save's
    // transaction); a number another order holds is refused with a warning and a silent abort.
    void geraRegistroNumeroReservado();
    // The print marks of the orders the grid shows (their count, ticking them all, inverting them).
    TMarcasDaLista& Marcas() { return *marcas_; }

    // ---- the list's state as its description names it: no control shows it, the tests read and set it ----
    // novo 1 after the list started a new order (New sets novo 1 and altera 0); ChamadaTelaDetalhe 1
    // while the list reloads itself after the detail closed; vSelecao while the list posts its own
    // print mark (the save validation and the after-post rules then do nothing); vValidouDuplicidadePedido
    // the user refused to go on after the duplicate-delivery warning in the save under way;
    // validarGravacaoPedido 1: the save validation runs; vFiltro_digitacao_pedido "R" (by sales region) or
    // "E" (by sales team); v_controla_numeracao_pedido 1: each new order gets an occurrence row;
    // codigo_agente the agent of the last row validated.
    Integer novo = 0;
    Integer altera = 0;
    Integer v_controla_numeracao_pedido = 0;
    bool vSelecao = false;
    bool vValidouDuplicidadePedido = false;
    Integer validarGravacaoPedido = 0;
    Integer ChamadaTelaDetalhe = 0;
    dados::Chave codigo_agente = 0;

  protected:
    void MainTableAfterOpen(TDataSet* DataSet) override;

  private:
    // ---- state ----
    String MainTableOriginal;
    String SqlItemPedido;

    // ---- load lists (U_DigitacaoPedido_Romaneio.cpp) ----
    // "&Gerar Romaneio": hands the orders the grid shows (after its filter) to the assembly form.
    void B_CarregamentoClick(TObject* Sender);

    // ---- handlers ----
    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void Ativa_Desativa_Botoes() override;
    void B_LocalizaClick(TObject* Sender) override;
    void ComboEmpresaCloseUp(TObject* Sender);
    // Loads the item level for the listed orders (TORVA.CLAUSULA_IN key 2).
    void carregaItensPedidos();
    // New-order defaults of the row MainTable just inserted, the occurrence row and the alerts.
    void MainTableAfterInsert(TDataSet* DataSet);
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();

    // ---- New, Alter and the row's enabling ----
    // Opens the order detail on a new row (novo 1), then reloads the list and returns to the order.
    void B_NovoClick(TObject* Sender);
    // Opens the order detail on the focused order, unless the user may not alter an expedited or an
    // approved order; then reloads the list and returns to the order.
    void B_AlteraClick(TObject* Sender) override;
    // The buttons that follow the focused order (rights read again).
    void view_PedidoFocusedRecordChanged();
    // After the row is saved: the delivery-date limit and the list's save flags.
    void MainTableAfterPost(TDataSet* DataSet) override;

    // ---- actions ----
    void B_CancelaClick(TObject* Sender);
    // Asks about a route planner holding the order, then opens the cancellation dialog for it.
    void Cancela_Pedido(dados::Chave pedido);
    void B_MoverPedidoClick(TObject* Sender);
    void B_PrintClick(TObject* Sender) override;
    void B_Pesquisa_PrincipalClick(TObject* Sender);
    // The move button's caption for the current row ("Desfazer &Mover" on a moved order's copy).
    void AtualizaLegendaMover();
    // Reopens MainTable with its current statement and returns to the current order.
    void recarregaMantendoPosicao();
    void cxButton1Click(TObject* Sender);

    // The detail of one New or Alter, through the detail's factory; raises naming a missing form.
    TF_DetailGrid5* CriaDetalhe();
    // The detail this list opened (it owns it), editing the row, or null: with two lists open, each
    // one's rules see its own detail.
    TForm* FormDetalhe() const;
    // The detail editing the row as the list's rules see it, or null.
    TDetalhePedido* Detalhe() const;
    void RecarregaAposDetalhe();
    void MainTableAfterScroll(TDataSet* DataSet);
    void view_PedidoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo);
    IConsultaCadastroSefaz* consultaSefaz_ = nullptr;
    TCriaConsultaSefaz criaConsultaSefaz_;
    // B_Localiza's steps: the filter panel's filters on the list's statement (TFiltroDaLista), and
    // the list opened with its binds. A failed search leaves the list closed: the actions on its rows are
    // disabled until a search opens it again, which gives back those that were enabled.
    void FechaAcoesDaLista();
    void ReabreAcoesDaLista();
    std::vector<TControl*> acoesFechadas_;
    std::vector<TMenuItem*> itensFechados_;
    void AbreLista();
    TFiltroDaLista* filtro_ = nullptr;
    TGravacaoDaLista* gravacao_ = nullptr;
    TMarcasDaLista* marcas_ = nullptr;
    void CriaPedidos();
    void CriaObservacoes();
    void CriaConsultas();
    void CriaFiltro();
    void CriaSituacoes();
    void CriaProducaoEncomenda();
    void AjustaBarraDeFerramentas();
    void CriaBarrasInferiores();
    void CriaGrade();
    void CriaFiltroDaLista();
    void CriaGravacaoDaLista();
    void CriaRodapePedidos();
    void CriaVisaoItens();

    // For the tests, which drive the list as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_DigitacaoPedido& Ui(TF_DigitacaoPedido& F) { return F; }
};

// The route planner's hold on an order: both 0 unless TORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO has a row
// for the order and company.
struct TRetornoPedido {
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
};
TRetornoPedido verificaPedidoTemRoteirizador(dados::Chave codigoEmpresa, dados::Chave pedido);

// The list opened by the host (the latest one), or null.
extern TComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;
