// TFiltroDaLista: the order list's filter panel. It keeps the panel's boxes in step (the "all" box of
// the states and of the production stages, the lookups and name labels of the search field chosen,
// the period and states disabled while a number is searched), names the customer, team or region typed
// in the search box, and puts the panel's choices on the list's statement: the search's condition with
// the typed value bound, the period, the states and the production stages.
//
// The list makes it once its controls are made, owned by the list (New<TFiltroDaLista>(this, ...)),
// names the controls it works on (TControlesFiltro), answers what it asks of the list (TListaDoFiltro)
// and binds the panel's events to it.
#pragma once

#include <functional>

#include "rtl/Component.h"
#include "rtl/SysUtils.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TQuery;
class TcxDateEdit;

// What the filter panel asks of the list.
struct TListaDoFiltro {
    // Reopens the user's rights (the list's Q_VerificaPermissao) for the current user.
    std::function<void()> BuscaPermissaoUsuario;
};

// The list's controls and datasets the filter panel works on, under the list's names.
struct TControlesFiltro {
    TQuery* MainTable = nullptr;  // the list's orders, whose statement the panel filters
    TQuery* Q_Empresa = nullptr;
    TQuery* Q_VerificaPermissao = nullptr;
    // the search
    TComboBox* ComboCampo = nullptr;
    TComboBox* ComboOperador = nullptr;
    TEdit* Word_Search = nullptr;
    TPanel* pnPesqCliente = nullptr;
    TLabel* lbCliente = nullptr;
    TPanel* pnPesqEquipeVendas = nullptr;
    TLabel* lbEquipeVendas = nullptr;
    TPanel* pnPesqRegiaoVenda = nullptr;
    TLabel* lbRegiaoVenda = nullptr;
    // the period
    TLabel* lbPeriodo = nullptr;
    TComboBox* ComboTipoData = nullptr;
    TComboBox* ComboPeriodo = nullptr;
    TPanel* pnData = nullptr;
    TcxDateEdit* Data = nullptr;
    TLabel* lb1 = nullptr;
    TcxDateEdit* DataFinal = nullptr;
    TCheckBox* cb_somente_aguardando_liberacao = nullptr;
    // the states
    TGroupBox* gbSituacoes = nullptr;
    TCheckBox* cbSituacoes = nullptr;
    TCheckBox* cbIncompletos = nullptr;
    TCheckBox* cbPendentes = nullptr;
    TCheckBox* cbAprovados = nullptr;
    TCheckBox* cbEmExpedicao = nullptr;
    TCheckBox* cbFaturados = nullptr;
    TCheckBox* cbCancelados = nullptr;
    TCheckBox* cbReprovados = nullptr;
    TCheckBox* cbExpedidos = nullptr;
    // the production stages
    TPanel* pnlProducaoEncomenda = nullptr;
    TCheckBox* ckbProducaoSobEncomenda = nullptr;
    TCheckBox* ckbPlanejamento = nullptr;
    TCheckBox* ckbProduzindo = nullptr;
    TCheckBox* ckbFinalizado = nullptr;
    TCheckBox* ckbEstoque = nullptr;
};

class TFiltroDaLista : public TComponent, private TControlesFiltro {
    TORVA_CLASS(TFiltroDaLista, TComponent)
  public:
    // The search fields of ComboCampo, in its order.
    enum Campo { cNumeroPedido, cCategoria, cRomaneio, cCliente, cCnpjCliente, cEquipeVenda, cRegiaoVenda };

    TFiltroDaLista(TComponent* Lista, const TControlesFiltro& Controles, TListaDoFiltro Pede);

    // The period bounds for a ComboPeriodo index on the server's date-time Hoje (custom period: the
    // dates of Data and DataFinal), truncated to the day.
    static void LimitesPeriodo(int Periodo, TDateTime Hoje, TDateTime Inicio, TDateTime Fim, TDateTime& De,
                               TDateTime& Ate);

    // The panel's filters on MainTable's statement (the list's original text, closed), with their
    // binds: the search (a value that does not fit its column raises), then, unless a number is
    // searched, the period and the states, and the production stages.
    void Filtra();
    // The search box's text as the search reads it.
    String TextoBusca() const;
    // The search is by order number.
    bool BuscaPorNumeroPedido() const;

    // ---- the panel's events ----
    void ComboCampoCloseUp(TObject* Sender);
    void ComboPeriodoCloseUp(TObject* Sender);
    void Word_SearchChange(TObject* Sender);
    // Entering the search box re-reads the rights for a team or region search; leaving it names the
    // customer, team or region typed (the name label beside the box).
    void Word_SearchEnter(TObject* Sender);
    void Word_SearchExit(TObject* Sender);
    // The lookups beside the search box: a chosen row's code goes into the box, which is then left.
    void btnPesquisaClienteClick(TObject* Sender);
    void btnPesqEquipeVendasClick(TObject* Sender);
    void btnPesqRegiaoVendaClick(TObject* Sender);
    void cbSituacoesClick(TObject* Sender);
    void verificaTodasSituacoes();
    void ckbProducaoSobEncomendaClick(TObject* Sender);
    void verificaTodasProducaoEncomenda(TCheckBox* Focado);
    // Unticks the awaiting-price-release box without the search its click runs.
    void DesmarcaAguardandoLiberacao();
    // A box is being set by the panel itself (its click does nothing more).
    bool MudandoCaixas() const { return mudandoCaixas_; }

  private:
    TListaDoFiltro lista_;
    bool mudandoCaixas_ = false;

    // The period and state controls are enabled unless the search is by order or load-list number
    // with a value.
    void habilitaFiltroPeriodo();
    // The search's condition on its column with the bound :VALOR_BUSCA, and the value to bind: Busca
    // (the text, with a LIKE's wildcards) unless Numerica, when the typed value binds as a number.
    String CondicaoBusca(const String& Valor, bool Texto, bool& Numerica, String& Busca) const;
    void FiltraBusca(const String& Texto);
    void FiltraPeriodo();
    void FiltraProducao();
    // The lookup's chosen code into the search box, which is then left as the user would.
    void Escolhido(const Variant& Valor);
};
