// TF_AdicionaPedidoRomaneio: the load-list assembly ("Adiciona Pedido ao Romaneio"). The user moves
// closed orders from the candidates (DBGrid1 over Q_Pedidos) into a load list (DBGrid2 over
// Q_Pedido_Romaneio), takes them out again, changes their loading order and sends the list to
// expedition. The order list opens it modally from its "Gerar Romaneio" button (AbreMontagemRomaneio)
// and supplies, as its opener, the company, the period, the team or region and the user's rights
// (TListaRomaneio, orders/comum/ListaRomaneio.h).
//
// TF_AdicionaPedidoRomaneioCarregamento is the same form for companies that load by loading order: it
// is this class with other options (its candidate texts, gross weight, one cost object per list, the
// registry batch at every send, no reversal of the loading order, no close while the list holds
// orders), not a copy.
//
// Orders joining a list always take the positions after the list's highest loading order, one each,
// so no two orders of a list share a position. Closing with "No" takes out only the orders added while
// the form was open and never an order with expedited product batches.
#pragma once

#include <set>
#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/Dados.h"
#include "orders/romaneio/EscolhaRomaneio.h"
#include "ui/DBGrids.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

class TQuery;
class TDataSource;
class TListaRomaneio;

// The controls and datasets of the form, under the names the host and scripts address them by.
struct Ui_TF_AdicionaPedidoRomaneio {
    // ---- datasets ----
    TQuery* Q_Pedidos = nullptr;
    TDataSource* DS_Pedidos = nullptr;
    TQuery* Q_Pedido_Romaneio = nullptr;
    TDataSource* DS_Pedido_Romaneio = nullptr;
    TQuery* Q_OrdemCarregamento = nullptr;
    TQuery* Q_Marchant = nullptr;
    TQuery* Q_VerificaRoteirizacao = nullptr;
    TQuery* Q_Inverte_Ordem = nullptr;
    // The design-time candidate texts; the launch may restrict the first two ("/*FILTRO_PEDIDOS*/").
    TQuery* Q_PedidosRegiao = nullptr;
    TQuery* Q_PedidosEquipe = nullptr;
    TQuery* Q_PedidoRegiaoFiltroData = nullptr;
    TQuery* Q_PedidoEquipeFiltroData = nullptr;

    // ---- controls ----
    TGroupBox* GroupBox1 = nullptr;  // "Pedidos"
    TDBGrid* DBGrid1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;  // "Romaneio"
    TDBGrid* DBGrid2 = nullptr;
    TButton* b_Adiciona_Todos = nullptr;
    TButton* b_Adiciona = nullptr;
    TButton* b_Remove_Todos = nullptr;
    TButton* b_Remove = nullptr;
    TButton* b_Sobe = nullptr;
    TButton* b_Desce = nullptr;
    TSpeedButton* b_enviar = nullptr;
    TSpeedButton* b_Romaneio = nullptr;
    TCheckBox* chkMeusPedidos = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TCheckBox* CHK_FiltroData = nullptr;
    TcxDateEdit* EDT_DataInicial = nullptr;
    TcxDateEdit* EDT_DataFinal = nullptr;
    TButton* B_Filtrar = nullptr;
    TRadioGroup* rdgNomeSocialRazaoSocial = nullptr;
    TLabel* Label4 = nullptr;  // number of orders in the list
    TLabel* Label5 = nullptr;  // weight of the list
};

class TF_AdicionaPedidoRomaneio : public TF_Single_Form5,
                                  private Ui_TF_AdicionaPedidoRomaneio,
                                  public TEscolhaRomaneio {
    TORVA_CLASS(TF_AdicionaPedidoRomaneio, TF_Single_Form5)
  public:
    explicit TF_AdicionaPedidoRomaneio(TComponent* AOwner);
    // The selection dialog's choice: the list the form goes on with (TEscolhaRomaneio).
    void RomaneioEscolhido(const String& Numero) override;
    // The company scope of the lists the form offers and writes: the order list's company.
    dados::Chave EmpresaDoRomaneio() const override;

    // The sum of TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO (or, loading by loading order, of the items' gross
    // weight) over the orders Chaves; the keys are bound, 1,000 to a statement.
    double PesoPedidos(const std::vector<dados::Chave>& Chaves);

    // The opener's argument, set before showing: "R" the company works by sales region, "E" by team.
    String vFiltro_digitacao_pedido = "R";
    // ---- the form's state as its description names it: no control shows it, the tests read it ----
    String sequencial_romaneio;  // the list on the screen (text; empty when none)
    bool existe_romaneio = false;

  protected:
    struct TOpcoes {
        bool Carregamento = false;  // the form of companies that load by loading order
        const char* Tag = "/*PRG# 0231*/";
    };
    TF_AdicionaPedidoRomaneio(TComponent* AOwner, const TOpcoes& Opcoes);
    TOpcoes opcoes;

  private:
    friend void AbreMontagemRomaneio(TComponent* Lista, bool Carregamento,
                                     const String& FiltroDigitacaoPedido, const String& FiltroPedidos);
    // ---- state ----
    String FSQLRomaneio;  // the candidate text chosen at show (team or region)
    bool FIsRegiao = false;
    bool FIsEquipe = false;

    // ---- handlers ----
    void FormShow(TObject* Sender) override;
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void b_AdicionaClick(TObject* Sender);
    void b_Adiciona_TodosClick(TObject* Sender);
    void b_RemoveClick(TObject* Sender);
    void b_Remove_TodosClick(TObject* Sender);
    void b_SobeClick(TObject* Sender);
    void b_DesceClick(TObject* Sender);
    void b_EnviarClick(TObject* Sender);
    void b_RomaneioClick(TObject* Sender);
    void chkMeusPedidosClick(TObject* Sender);
    // The delivery-date filter: the box sets both dates to today and enables them and B_Filtrar;
    // B_Filtrar lists the candidates delivered between the two dates (unchecked: the text of the show).
    void CHK_FiltroDataClick(TObject* Sender);
    void B_FiltrarClick(TObject* Sender);
    // A title click sorts the grid's rows by the column's field (ascending).
    void CliqueTitulo(TColumn* Column);
    // Places the two group boxes side by side, each half the width left by the button columns.
    void ajustaLayout();
    void Q_Pedido_RomaneioAfterScroll(TDataSet* DataSet);
    // Re-opens the list and returns to the same order.
    void ReposicionaRegistro();

    void Monta();
    // The candidate, list and loading-order queries, each with the form's tag.
    void criaConsultas();
    TListaRomaneio* Lista() const;
    // FimDaCaixa: the period ends at the order list's DataFinal box instead of its current row's end.
    void preparaParametrosPedidos(bool FimDaCaixa = false);
    void abreCandidatos(bool FimDaCaixa = false);
    void abreRomaneio();
    void atualizaBotoesCandidatos();
    void habilitaBotaoRomaneio();
    void semRomaneio();
    void atualizaPeso();
    void renumera();
    int maiorOrdem();
    // The modality of the list made for the focused candidate: its own, else the company's default.
    String freteDoRomaneio();
    // A new list of the session's user for the focused candidate, its number in sequencial_romaneio.
    void criaRomaneio(const String& Frete);
    bool geraOuSelecionaRomaneio();
    void incluiPedidosRomaneio(const std::vector<dados::Chave>& Chaves);
    // ---- the writing actions, each one unit of work that confirms what it relies on ----
    bool incluiPedidoNoRomaneio(dados::Chave Pedido);
    void removePedidosDoRomaneio(const std::vector<dados::Chave>& Chaves, bool Todos);
    void gravaEnvioRomaneio();
    void moveNaOrdemCarregamento(bool Sobe);
    dados::Chave vizinhoMostrado(dados::Chave Pedido, int Ordem, bool Sobe);
    void confirmaRomaneio();
    void avisaPedidoEmOutroRomaneio(dados::Chave Pedido, const String& Numero);
    void validaPermissaoRoteirizacao(const String& Romaneio);
    // Loading by loading order: the first order whose category has another cost object than the list
    // stops the whole batch before any order joins it.
    void validaObjetoCustoRomaneio(const std::vector<dados::Chave>& Chaves);
    void remove(const std::vector<dados::Chave>& Chaves, bool Todos);
    // The orders to add (all the candidates or the grid's selection), the Marchant agent's apart.
    struct TCandidatos {
        std::vector<dados::Chave> Marchant, Outros;
        String TextoMarchant;  // the Marchant orders' keys, each followed by ", "
    };
    TCandidatos candidatosEscolhidos(bool Todos);
    void adiciona(bool Todos);
    // Loading by loading order: a Marchant order alone, every order with the list's cost object.
    void adicionaComOrdem(const TCandidatos& Candidatos, bool Todos);
    // Otherwise the Marchant orders stay out of a list other orders join.
    void adicionaSemOrdem(const TCandidatos& Candidatos, bool Todos);
    // The orders join the list, which is then shown renumbered and weighed.
    void incluiLote(const std::vector<dados::Chave>& Chaves);
    void adicionaUmAUm(const std::vector<dados::Chave>& Chaves);
    bool enviaRomaneio();
    std::vector<dados::Chave> chavesDoRomaneio();

    void abreCandidatosTexto(const String& Sql);
    int filtrarData_ = 1;
    std::set<dados::Chave> adicionadosNestaExibicao_;  // orders this showing put into a list
    bool fechando_ = false;

    // For the tests, which drive the form as its user does (clicks, typing) and read what it shows.
    friend Ui_TF_AdicionaPedidoRomaneio& Ui(TF_AdicionaPedidoRomaneio& F) { return F; }
};

class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneio {
    TORVA_CLASS(TF_AdicionaPedidoRomaneioCarregamento, TF_AdicionaPedidoRomaneio)
  public:
    explicit TF_AdicionaPedidoRomaneioCarregamento(TComponent* AOwner);
};

extern TComponentRef<TF_AdicionaPedidoRomaneio> F_AdicionaPedidoRomaneio;
extern TComponentRef<TF_AdicionaPedidoRomaneioCarregamento> F_AdicionaPedidoRomaneioCarregamento;
