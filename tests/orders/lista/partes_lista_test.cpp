// The order list's parts without the list: the filter panel on controls of the test's own form, and
// the save road's count of saves and its before-post gate with a validation of the test in place.
#include "Fixture.h"
#include "framework/C_Componentes.h"
#include "orders/lista/FiltroDaLista.h"
#include "orders/lista/GravacaoDaLista.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

namespace {

class FiltroSemLista : public FormsTest {
  protected:
    FiltroSemLista() : Dono(New<TForm>(nullptr)) {
        Dono->SetName("F_DigitacaoPedido");
        TForm* d = Dono.Get();
        c.ComboCampo = Cria<TComboBox>(d, d, "ComboCampo");
        for (const char* i : {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente",
                              "Equipe de Venda", "Região de Venda"})
            c.ComboCampo->Items()->Add(i);
        c.ComboOperador = Cria<TComboBox>(d, d, "ComboOperador");
        for (const char* i : {"Contendo", "Iniciado", "Finalizado", "="}) c.ComboOperador->Items()->Add(i);
        c.Word_Search = Cria<TEdit>(d, d, "Word_Search");
        c.pnPesqCliente = Cria<TPanel>(d, d, "pnPesqCliente");
        c.lbCliente = Cria<TLabel>(d, d, "lbCliente");
        c.pnPesqEquipeVendas = Cria<TPanel>(d, d, "pnPesqEquipeVendas");
        c.lbEquipeVendas = Cria<TLabel>(d, d, "lbEquipeVendas");
        c.pnPesqRegiaoVenda = Cria<TPanel>(d, d, "pnPesqRegiaoVenda");
        c.lbRegiaoVenda = Cria<TLabel>(d, d, "lbRegiaoVenda");
        c.lbPeriodo = Cria<TLabel>(d, d, "lbPeriodo");
        c.ComboTipoData = Cria<TComboBox>(d, d, "ComboTipoData");
        c.ComboPeriodo = Cria<TComboBox>(d, d, "ComboPeriodo");
        c.pnData = Cria<TPanel>(d, d, "pnData");
        c.Data = Cria<TcxDateEdit>(d, d, "Data");
        c.lb1 = Cria<TLabel>(d, d, "lb1");
        c.DataFinal = Cria<TcxDateEdit>(d, d, "DataFinal");
        c.cb_somente_aguardando_liberacao = Cria<TCheckBox>(d, d, "cb_somente_aguardando_liberacao");
        c.gbSituacoes = Cria<TGroupBox>(d, d, "gbSituacoes");
        const std::pair<TCheckBox**, const char*> caixas[] = {
            {&c.cbSituacoes, "cbSituacoes"},         {&c.cbIncompletos, "cbIncompletos"},
            {&c.cbPendentes, "cbPendentes"},         {&c.cbAprovados, "cbAprovados"},
            {&c.cbEmExpedicao, "cbEmExpedicao"},     {&c.cbFaturados, "cbFaturados"},
            {&c.cbCancelados, "cbCancelados"},       {&c.cbReprovados, "cbReprovados"},
            {&c.cbExpedidos, "cbExpedidos"},         {&c.ckbProducaoSobEncomenda, "ckbProducaoSobEncomenda"},
            {&c.ckbPlanejamento, "ckbPlanejamento"}, {&c.ckbProduzindo, "ckbProduzindo"},
            {&c.ckbFinalizado, "ckbFinalizado"},     {&c.ckbEstoque, "ckbEstoque"},
        };
        for (const auto& [caixa, nome] : caixas) {
            *caixa = Cria<TCheckBox>(d, d, nome);
            (*caixa)->SetChecked(true);
        }
        c.pnlProducaoEncomenda = Cria<TPanel>(d, d, "pnlProducaoEncomenda");
        Filtro = New<TFiltroDaLista>(d, c, TListaDoFiltro{[this] { ++permissoesLidas; }});
    }
    ~FiltroSemLista() override { Dono->Free(); }

    // The ticks of the production stages, in their order.
    std::vector<bool> Etapas() const {
        return {c.ckbPlanejamento->Checked(), c.ckbProduzindo->Checked(), c.ckbFinalizado->Checked(),
                c.ckbEstoque->Checked()};
    }

    TComponentRef<TForm> Dono;
    TControlesFiltro c;
    TFiltroDaLista* Filtro = nullptr;
    int permissoesLidas = 0;
};

}  // namespace

// The production stages never all go unticked: unticking the last one ticks the stage after it (the
// last's after it is the first); the "production to order" box ticks or unticks them all.
TEST_F(FiltroSemLista, TheLastProductionStageUntickedTicksTheNextOne) {
    for (TCheckBox* e : {c.ckbPlanejamento, c.ckbProduzindo, c.ckbFinalizado}) e->SetChecked(false);
    Filtro->verificaTodasProducaoEncomenda(c.ckbFinalizado);
    EXPECT_EQ(Etapas(), (std::vector<bool>{false, false, false, true}));  // one still ticked: kept

    c.ckbEstoque->SetChecked(false);
    Filtro->verificaTodasProducaoEncomenda(c.ckbEstoque);
    EXPECT_EQ(Etapas(), (std::vector<bool>{true, false, false, false}));

    c.ckbProducaoSobEncomenda->SetChecked(false);
    Filtro->ckbProducaoSobEncomendaClick(c.ckbProducaoSobEncomenda);
    EXPECT_EQ(Etapas(), (std::vector<bool>{false, false, false, false}));
    c.ckbProducaoSobEncomenda->SetChecked(true);
    Filtro->ckbProducaoSobEncomendaClick(c.ckbProducaoSobEncomenda);
    EXPECT_EQ(Etapas(), (std::vector<bool>{true, true, true, true}));
}

// Choosing a search field clears the box and its name labels, shows only that field's lookup, and
// the period and states are disabled only while an order or load-list number is typed.
TEST_F(FiltroSemLista, ASearchFieldShowsItsLookupAndANumberDisablesThePeriod) {
    c.lbCliente->SetCaption("CLIENTE 102");
    c.Word_Search->SetText("102");
    c.ComboCampo->SetItemIndex(TFiltroDaLista::cCliente);
    Filtro->ComboCampoCloseUp(c.ComboCampo);
    EXPECT_EQ(c.Word_Search->Text(), "");
    EXPECT_EQ(c.lbCliente->Caption(), "");
    EXPECT_TRUE(c.pnPesqCliente->Visible());
    EXPECT_FALSE(c.pnPesqEquipeVendas->Visible());
    EXPECT_FALSE(c.pnPesqRegiaoVenda->Visible());
    EXPECT_EQ(c.ComboOperador->ItemIndex(), 3);

    struct Caso {
        int campo;
        const char* texto;
        bool periodo;
    };
    for (const Caso& k :
         {Caso{TFiltroDaLista::cNumeroPedido, "1003", false}, Caso{TFiltroDaLista::cRomaneio, "7", false},
          Caso{TFiltroDaLista::cNumeroPedido, "", true}, Caso{TFiltroDaLista::cCliente, "102", true}}) {
        c.ComboCampo->SetItemIndex(k.campo);
        Filtro->ComboCampoCloseUp(c.ComboCampo);
        c.Word_Search->SetText(k.texto);
        c.Word_Search->SetModified(true);
        Filtro->Word_SearchChange(c.Word_Search);
        for (TControl* p :
             std::initializer_list<TControl*>{c.ComboPeriodo, c.Data, c.DataFinal, c.cbSituacoes,
                                              c.cbPendentes, c.cb_somente_aguardando_liberacao})
            EXPECT_EQ(p->Enabled(), k.periodo) << k.campo << " '" << k.texto << "' " << p->Name();
    }
}

// Entering the search box reads the user's rights again only for a team or region search.
TEST_F(FiltroSemLista, EnteringTheBoxReadsTheRightsForATeamOrRegion) {
    for (int campo : {TFiltroDaLista::cNumeroPedido, TFiltroDaLista::cCliente, TFiltroDaLista::cEquipeVenda,
                      TFiltroDaLista::cRegiaoVenda}) {
        c.ComboCampo->SetItemIndex(campo);
        Filtro->Word_SearchEnter(c.Word_Search);
    }
    EXPECT_EQ(permissoesLidas, 2);
}

namespace {

class GravacaoSemLista : public FormsTest {
  protected:
    GravacaoSemLista() {
        c.vSelecao = &selecao;
        c.validarGravacaoPedido = &validar;
        c.vFiltro_digitacao_pedido = &filtro;
        c.vValidouDuplicidadePedido = &duplicidade;
        c.codigo_agente = &agente;
        TListaDaGravacao pede;
        pede.Detalhe = [] { return nullptr; };
        pede.Titulo = [] { return String("Digitação Pedido Venda"); };
        G = NewOwned<TGravacaoDaLista>(nullptr, c, std::move(pede));
        anterior = RegistraValidacaoGravacao([this](TListaNaGravacao& Lista, TDetalhePedido*) {
            ++validacoes;
            EXPECT_EQ(&Lista, static_cast<TListaNaGravacao*>(G.get()));
        });
    }
    ~GravacaoSemLista() override { RegistraValidacaoGravacao(anterior); }

    bool selecao = false;
    Integer validar = 1;
    String filtro = "R";
    bool duplicidade = false;
    dados::Chave agente = 0;
    TControlesGravacao c;
    TOwned<TGravacaoDaLista> G;
    TValidaGravacaoPedido anterior;
    int validacoes = 0;
};

}  // namespace

// The No to another order for the same delivery day belongs to the save under way: a save opened
// inside another keeps it, the outermost one's end clears it, and a close without an open save
// counts nothing (the next save still clears its own answer at its end).
TEST_F(GravacaoSemLista, TheDuplicateDeliveryAnswerLastsUntilTheOutermostSaveEnds) {
    G->AbreGravacao();
    G->AbreGravacao();
    G->RecusaDuplicidade();
    G->FechaGravacao();
    EXPECT_TRUE(G->DuplicidadeRecusada());
    EXPECT_TRUE(duplicidade);  // the list's own mark, which its tests read
    G->FechaGravacao();
    EXPECT_FALSE(G->DuplicidadeRecusada());

    G->FechaGravacao();
    G->AbreGravacao();
    G->RecusaDuplicidade();
    G->FechaGravacao();
    EXPECT_FALSE(duplicidade);

    G->AgenteValidado(55);
    EXPECT_EQ(agente, 55);
    EXPECT_EQ(G->TituloDaLista(), "Digitação Pedido Venda");
}

// The before-post hands the row to the save validation only while the list is not posting its own
// print mark and the validation is on.
TEST_F(GravacaoSemLista, TheBeforePostValidatesOnlyOutsideTheListsOwnMarks) {
    struct Caso {
        bool selecao;
        Integer validar;
        int validacoes;
    };
    for (const Caso& k : {Caso{false, 1, 1}, Caso{true, 1, 0}, Caso{false, 0, 0}}) {
        selecao = k.selecao;
        validar = k.validar;
        validacoes = 0;
        G->MainTableBeforePost(nullptr);
        EXPECT_EQ(validacoes, k.validacoes) << k.selecao << " " << k.validar;
    }
}
