// The roads of the order detail that post the order (TGravacaoDoDetalhe) and the order list as the
// detail reaches it (TListaDoDetalhe), without the form: a detail of the test owned by a list of the
// test, which counts the saves it is asked to open and close.
#include "order_detail/detalhe/GravacaoDoDetalhe.h"
#include "order_detail/detalhe/ListaDoDetalhe.h"
#include "orders/comum/ListaPedidos.h"
#include "tests/order_detail/ParteDoDetalhe.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"

namespace {

class ListaDoTeste : public TComponent, public TListaPedidos {
    TORVA_CLASS(ListaDoTeste, TComponent)
  public:
    explicit ListaDoTeste(TComponent* Owner) : TComponent(Owner) {
        pedido = New<TDataSource>(this);
        observacoes = New<TDataSource>(this);
        empresa = New<TDataSource>(this);
    }
    TParametrosVenda ParametrosVenda() const override { return {.BuscaEspecieCobrancaVenda = 1}; }
    std::optional<Int64> EmpresaSelecionada() const override { return 7; }
    bool ProducaoSobEncomenda() const override { return false; }
    int ExpedicaoManualSimplificada() const override { return 0; }
    bool VisualizaTodosPedidos() const override { return false; }
    String Origem() const override { return "CA"; }
    bool GeraRomaneioPedido() const override { return false; }
    String CalculoFaturamento() const override { return ""; }
    bool QtdeNegociadaMix() const override { return true; }
    bool QtdeNegociadaPorItem() const override { return false; }
    void DefineQtdeNegociada(bool, bool) override {}
    TQuery* Pedido() const override { return nullptr; }
    void AbreObservacoes(const Variant&) override {}
    void GravaObservacoes(bool Inseridas) override { gravacoesObservacoes.push_back(Inseridas); }
    void LimpaObservacaoNotaRemessa() override {}
    TDataSource* FontePedido() const override { return pedido; }
    TDataSource* FonteObservacoes() const override { return observacoes; }
    TDataSource* FonteEmpresa() const override { return empresa; }
    void IniciaNovoPedido() override {}
    void ConsultaClienteNotaRemessaSituacaoSEFAZ() override {}
    void AbreGravacao() override { ++abertas; }
    void FechaGravacao() override { ++fechadas; }

    TDataSource *pedido, *observacoes, *empresa;
    std::vector<bool> gravacoesObservacoes;
    int abertas = 0, fechadas = 0;
};

class GravacaoDoDetalhe : public ParteDoDetalhe {
  protected:
    GravacaoDoDetalhe() : lista(New<ListaDoTeste>(nullptr)), detalhe(New<TForm>(lista.Get())) {
        agente = Cria<TDBEdit>(detalhe.Get(), detalhe.Get(), "DBEdit1");
        agente->SetDataField("CODIGO_REPRESENTANTE");
        cliente = Cria<TSpeedButton>(detalhe.Get(), detalhe.Get(), "B_Cliente");
        empresa = Cria<TDBText>(detalhe.Get(), detalhe.Get(), "DBText_Empresa");
        empresa->SetDataField("NOME");
        memo = Cria<TDBMemo>(detalhe.Get(), detalhe.Get(), "DBMemo5");
        memo->SetDataField("OBSERVACAO");
        itens = Consulta("SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL");
        distribuicao = Consulta("SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL");
        daLista = New<TListaDoDetalhe>(detalhe.Get(), TControlesLista{.Q_Item_Pedido = itens,
                                                                      .Q_ItemDistribuicaoRede = distribuicao,
                                                                      .DBText_Empresa = empresa,
                                                                      .Observacoes = {memo}});
        parte = New<TGravacaoDoDetalhe>(detalhe.Get(), Estado, gravando, *daLista,
                                        std::vector<TControl*>{agente, cliente});
        cliente->SetEnabled(false);
    }
    ~GravacaoDoDetalhe() override { lista->Free(); }

    // What a road changes: the leaving and closing state, the save flag and both locks.
    void MudaTudo() {
        Estado.Saindo = !Estado.Saindo;
        Estado.PermiteFechar = !Estado.PermiteFechar;
        Estado.Fechando = !Estado.Fechando;
        Estado.AvisaPedidoMinimo = !Estado.AvisaPedidoMinimo;
        gravando = !gravando;
        agente->SetEnabled(!agente->Enabled());
        cliente->SetEnabled(!cliente->Enabled());
    }
    // The state and the locks, as one text.
    String Situacao() const {
        auto b = [](bool v) { return String(v ? "1" : "0"); };
        return b(Estado.Saindo) + b(Estado.PermiteFechar) + b(Estado.Fechando) + b(Estado.AvisaPedidoMinimo) +
               b(gravando) + b(agente->Enabled()) + b(cliente->Enabled());
    }

    TComponentRef<ListaDoTeste> lista;
    TComponentRef<TForm> detalhe;
    TDBEdit* agente;
    TDBText* empresa;
    TSpeedButton* cliente;
    TDBMemo* memo;
    TQuery *itens, *distribuicao;
    TComponentRef<TListaDoDetalhe> daLista;
    TComponentRef<TGravacaoDoDetalhe> parte;
    bool gravando = false;
};

// Each road is one save of the list's, opened and closed also when refused; a refusal puts back what the
// road changed, a road that passes keeps it.
TEST_F(GravacaoDoDetalhe, ARefusedRoadPutsBackWhatItChanged) {
    const String antes = Situacao();
    EXPECT_THROW(parte->UmaGravacao([&] {
        MudaTudo();
        Abort();
    }),
                 EAbort);
    EXPECT_EQ(Situacao(), antes);
    EXPECT_EQ(lista->abertas, 1);
    EXPECT_EQ(lista->fechadas, 1);

    parte->UmaGravacao([&] { MudaTudo(); });
    EXPECT_NE(Situacao(), antes);
    EXPECT_EQ(lista->abertas, 2);
    EXPECT_EQ(lista->fechadas, 2);
}

// Leaving begins at the close question: a refused close puts back what stood before the question, once;
// the next close without a question puts back what stood when it began.
TEST_F(GravacaoDoDetalhe, ARefusedCloseGoesBackToBeforeTheCloseQuestion) {
    const String antesDaPergunta = Situacao();
    parte->GuardaAntesDeSair();
    MudaTudo();  // what the close question changed
    const String depoisDaPergunta = Situacao();
    auto recusa = [&] {
        MudaTudo();
        Abort();
    };
    EXPECT_THROW(parte->UmaGravacaoAoSair(recusa), EAbort);
    EXPECT_EQ(Situacao(), antesDaPergunta);

    MudaTudo();
    EXPECT_EQ(Situacao(), depoisDaPergunta);
    EXPECT_THROW(parte->UmaGravacaoAoSair(recusa), EAbort);
    EXPECT_EQ(Situacao(), depoisDaPergunta);
    EXPECT_EQ(lista->abertas, 2);
    EXPECT_EQ(lista->fechadas, 2);
}

// The list's answers, the binding of the data-aware controls (once: a control the test unbinds stays
// unbound) and the observations posted after a save alone.
TEST_F(GravacaoDoDetalhe, TheListBindsTheControlsOnceAndPostsItsObservationsAfterASave) {
    EXPECT_EQ(daLista->Lista(), lista.Get());
    EXPECT_EQ(daLista->ParametrosDaLista().BuscaEspecieCobrancaVenda, 1);
    EXPECT_EQ(daLista->EmpresaDaLista(), 7);
    EXPECT_TRUE(daLista->QtdeNegociadaMix());

    daLista->LigaAosDadosDaLista();
    EXPECT_EQ(agente->DataSource(), lista->pedido);
    EXPECT_EQ(empresa->DataSource(), lista->empresa);
    EXPECT_EQ(memo->DataSource(), lista->observacoes);
    EXPECT_EQ(itens->MasterSource(), lista->pedido);
    EXPECT_EQ(distribuicao->MasterSource(), lista->pedido);
    agente->SetDataSource(nullptr);
    daLista->LigaAosDadosDaLista();
    EXPECT_EQ(agente->DataSource(), nullptr);

    daLista->PostObservacoesAoGravar(1);
    daLista->PostObservacoesAoGravar(0);
    EXPECT_EQ(lista->gravacoesObservacoes, std::vector<bool>{false});
}

// A detail opened by no list: empty answers, nothing bound, nothing posted.
TEST_F(ParteDoDetalhe, WithoutAListTheDetailsListAnswersNothing) {
    auto* campo = Controle<TDBEdit>("DBEdit1");
    campo->SetDataField("CODIGO_REPRESENTANTE");
    TQuery* itens = Consulta("SELECT 5 SEQUENCIAL_ITEM_PEDIDO FROM DUAL");
    auto* semLista = New<TListaDoDetalhe>(Dono.Get(), TControlesLista{.Q_Item_Pedido = itens});
    EXPECT_EQ(semLista->Lista(), nullptr);
    EXPECT_EQ(semLista->ParametrosDaLista().BuscaEspecieCobrancaVenda, 0);
    EXPECT_EQ(semLista->EmpresaDaLista(), 0);
    EXPECT_FALSE(semLista->QtdeNegociadaMix());
    semLista->LigaAosDadosDaLista();
    EXPECT_EQ(campo->DataSource(), nullptr);
    EXPECT_NO_THROW(semLista->PostObservacoesAoGravar(0));
}

}  // namespace
