// The order's items as the detail makes and wires their parts: the items and their validation
// (order_detail/ItensDoPedido.h), the item grid's buttons, colours and hint (GradeItens.h), the
// re-invoicing of a return report's products (RefaturamentoDoPedido.h), a mix order (MixDoPedido.h),
// the price release of an item (LiberacaoDoItem.h) and the chain-store distribution
// (DistribuicaoDoPedido.h); and the pricing helpers the detail publishes.
#include "db/DBTables.h"
#include "order_detail/DistribuicaoDoPedido.h"
#include "order_detail/GradeItens.h"
#include "order_detail/ItensDoPedido.h"
#include "order_detail/LiberacaoDoItem.h"
#include "order_detail/MixDoPedido.h"
#include "order_detail/PainelCredito.h"
#include "order_detail/RefaturamentoDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/cxClasses.h"
#include "ui/cxGrid.h"

namespace {

using Ui = Ui_TF_DigitacaoPedidoDetalhe;

// Builds the objects that run the order's items and connects them to the form. CriaItens makes the
// mix, release, distribution, item, grid and re-invoicing parts, handing them form controls and,
// where they need the detail or a sibling part, callbacks that capture the form. LigaItens then
// points the buttons' and grid's events at the finished parts. The later methods mostly forward to
// itens_ or mix_, so CriaItens has to run before they are called; the rounding helpers go straight
// to regras and need no part.
TControlesItens ControlesItens(const Ui& F) {
    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // a control added here goes at the same position as in TControlesItens or the code does not
    // compile.
    return {.UpdQ_Item_Pedido = F.UpdQ_Item_Pedido,
            .Q_UpdateItemPedido = F.Q_UpdateItemPedido,
            .Q_PPL_TABELA_PRECO = F.Q_PPL_TABELA_PRECO,
            .Q_CALCULA_FATOR = F.Q_CALCULA_FATOR,
            .Q_TipoComissao = F.Q_TipoComissao,
            .Q_Valor = F.Q_Valor,
            .Q_VerificaExpedicao = F.Q_VerificaExpedicao,
            .Q_Credito_Cliente = F.Q_Credito_Cliente,
            .Q_Peso = F.Q_Peso,
            .Q_Categoria = F.Q_Categoria,
            .pnlNotaDevolucao = F.pnlNotaDevolucao,
            .B_Adiciona = F.B_Adiciona,
            .B_Altera = F.B_Altera,
            .edtQuantidadePrevista = F.edtQuantidadePrevista,
            .InicioDoCabecalho = {F.DBEdit1, F.dbEquipeVenda, F.Panel_AgenteCliente, F.PageControl1}};
}

TControlesGrade ControlesGrade(const Ui& F) {
    return {.B_Adiciona = F.B_Adiciona,
            .B_Altera = F.B_Altera,
            .B_Exclui = F.B_Exclui,
            .btnListaCortesProdutos = F.btnListaCortesProdutos,
            .btnCortarProdutoPedido = F.btnCortarProdutoPedido,
            .btnCalcular = F.btnCalcular,
            .Panel2 = F.Panel2,
            .cxGridItens = F.cxGridItens,
            .cxGridItensDBTV = F.cxGridItensDBTV,
            .cxGridItensDBTVUNIDADES_VENDIDAS = F.cxGridItensDBTVUNIDADES_VENDIDAS,
            .cxHintStyleController1 = F.cxHintStyleController1,
            .pnlMensagemGrid = F.pnlMensagemGrid};
}

TControlesDistribuicao ControlesDistribuicao(const Ui& F) {
    return {.ckbDistribuicaoRede = F.ckbDistribuicaoRede,
            .tabDistribuicaoRede = F.tabDistribuicaoRede,
            .cxGridDistribuicaoRedeDBBTV = F.cxGridDistribuicaoRedeDBBTV,
            .Q_ItemDistribuicaoRede = F.Q_ItemDistribuicaoRede,
            .Q_LocalizaColuna = F.Q_LocalizaColuna};
}

// The item buttons, the planned quantity's exit, the grid's drawing, mouse and double click (which
// alters the item), the re-invoicing button and its popup entry, the price release's button.
void LigaItens(Ui& F, TItensDoPedido* Itens, TGradeItens* Grade, TRefaturamentoDoPedido* Refaturamento,
               TLiberacaoDoItem* Liberacao) {
    // The handlers capture the part's pointer by value, not the form. A part created anew later
    // would not be reached by them until this wiring runs again.
    F.edtQuantidadePrevista->OnExit = [Itens](TObject* s) { Itens->edtQuantidadePrevistaExit(s); };
    F.B_Adiciona->OnClick = [Itens](TObject* s) { Itens->B_AdicionaClick(s); };
    F.B_Altera->OnClick = [Itens](TObject* s) { Itens->B_AlteraClick(s); };
    F.B_Exclui->OnClick = [Itens](TObject* s) { Itens->B_ExcluiClick(s); };
    F.cxGridItensDBTV->OnCustomDrawCell = [Grade](TcxGridTableView* v, TcxCanvas* c,
                                                  TcxGridTableDataCellViewInfo* i, bool& feito) {
        // feito is handed on by reference, so the part's answer on whether it has drawn the cell
        // itself gets back to the grid.
        Grade->cxGridItensDBTVCustomDrawCell(v, c, i, feito);
    };
    F.cxGridItensDBTV->OnMouseMove = [Grade](TObject* s, TShiftState sh, int x, int y) {
        Grade->cxGridItensDBTVMouseMove(s, sh, x, y);
    };
    F.cxGridItensDBTV->OnMouseLeave = [Grade](TObject* s) { Grade->cxGridItensDBTVMouseLeave(s); };
    F.cxGridItensDBTV->OnCellDblClick = [Itens](TcxGridTableView* v, TcxGridTableDataCellViewInfo*,
                                                TMouseButton, TShiftState, bool& handled) {
        // Set before the call on purpose: the alteration may leave by an exception, and the grid
        // must still see the double click as handled. The view goes along as the sender, where a
        // click on B_Altera passes the button.
        handled = true;
        Itens->B_AlteraClick(v);
    };
    F.B_AdicionaItens->OnClick = [Refaturamento](TObject* s) { Refaturamento->B_AdicionaItensClick(s); };
    // The popup entry shares the handler of B_AdicionaItens, so both ways of starting the
    // re-invoicing follow the same path; only the sender differs.
    F.IncluirProdutodoBoletimOcorrncia1->OnClick = [Refaturamento](TObject* s) {
        Refaturamento->B_AdicionaItensClick(s);
    };
    F.btnLiberarPrecoVenda->OnClick = [Liberacao](TObject* s) { Liberacao->btnLiberarPrecoVendaClick(s); };
}

}  // namespace

// Makes the parts first and wires the events last. Within it, refaturamento_ must exist before its
// datasets are published, and the four parts that LigaItens receives must exist before it copies
// their pointers.
void TF_DigitacaoPedidoDetalhe::CriaItens() {
    Ui& F = *this;
    mix_ = New<TMixDoPedido>(this, *this, *this, modifica_item,
                             TControlesMix{.btnCalcular = btnCalcular,
                                           .cxGridItens = cxGridItens,
                                           .pnlMensagemGrid = pnlMensagemGrid,
                                           .Q_Item_Pedido = Q_Item_Pedido});
    liberacao_ =
        New<TLiberacaoDoItem>(this, *this, TControlesLiberacao{.Q_LiberacaoPreco = Q_LiberacaoPreco});
    distribuicao_ = New<TDistribuicaoDoPedido>(this, *this, ControlesDistribuicao(F));
    // The callbacks capture the form and look up mix_ and painelCredito_ when they run, not when
    // they are made. painelCredito_ is not created in this method, so it has to be set by the time
    // the items first ask for a credit check.
    itens_ = New<TItensDoPedido>(
        this, *this,
        TDetalheDosItens{.Grava = [this] { Grava(); },
                         .AbreItens = [this] { AbreItens(); },
                         .AlterarPedido = [this] { return alterarPedido(); },
                         .VisualizaDescontos = [this] { Visualiza_Descontos(); },
                         .AtualizaCreditoCliente = [this] { AtualizaCreditoCliente(); },
                         .PedeNovaAtualizacaoCredito = [this] { painelCredito_->PedeNovaAtualizacao(); },
                         .LimitesDoCliente =
                             [this](double Pendente, bool AtualizaItem) {
                                 // The item code chooses AtualizaItem for each check; the
                                 // re-invoicing callback further down takes no such argument and
                                 // fixes it at false.
                                 return painelCredito_->LimitesDoCliente(Pendente, AtualizaItem);
                             },
                         .HabilitaCondicaoPagamento = [this] { HabilitaCondicaoPagamento(); },
                         .AtualizaRestanteMix = [this] { mix_->AtualizaRestanteMix(); },
                         .AtualizaPrecoMinimoItens = [this] { AtualizaPrecoMinimoItens(); },
                         .PrecoMinimoItem = [this](dados::Chave Item) { return PrecoMinimoItem(Item); }},
        TEstadoDosItens{.Detalhe = estado_,
                        .AlterandoItem = modifica_item,
                        .CategoriaAceita = Categoria_OK,
                        .LimiteItens = limite_itens_pedido,
                        .CodigoPaisEmpresa = v_codigo_pais_empresa,
                        .TotalItensNota = v_total_itens_nota,
                        .ExigePedidoCompraXML = vExigeInfPedidoCompraXML,
                        .ExigeQtdeAuxiliar = vExigeInfQtdeAuxiliar,
                        .AdiaPrecoMinimo = adiaPrecoMinimo_,
                        .Linha = sequencial_linha,
                        .ProdutoAnterior = old_sequencial_produto,
                        .IndiceDolar = vIndiceDolar},
        ControlesItens(F));
    // The grid part asks for the planned-quantity mode, the release permission and the minimum
    // price through callbacks, so it gets the value of the moment at each call instead of the one
    // at creation.
    grade_ = New<TGradeItens>(
        this, *this,
        TDetalheDaGrade{.QtdeNegociadaMix = [this] { return QtdeNegociadaMix(); },
                        .PermiteLiberarPreco = [this] { return vPERMITE_LIBERAR_PRECO_VENDA; },
                        .PrecoMinimoItem = [this](dados::Chave Item) { return PrecoMinimoItem(Item); }},
        ControlesGrade(F));
    refaturamento_ = New<TRefaturamentoDoPedido>(
        this, *this,
        TDetalheDoRefaturamento{
            .Boletim = [this] { return vBoletimRefaturamento; },
            .Grava = [this] { Grava(); },
            .AbreItens = [this] { AbreItens(); },
            .LimitesDoCliente =
                [this](double Pendente) { return painelCredito_->LimitesDoCliente(Pendente, false); }},
        TControlesRefaturamento{.B_AdicionaItens = B_AdicionaItens, .Q_Cliente = Q_Cliente});
    // The form's own dataset members are pointed at the objects the re-invoicing part holds. Code
    // that uses the form's names therefore works on the same queries, and a change of state made
    // through one name shows through the other.
    const TDadosRefaturamento& refaturamento = refaturamento_->Dados();
    Q_boletim_ocorrencia_dev_item = refaturamento.Q_boletim_ocorrencia_dev_item;
    spQuantidadeRefaturar = refaturamento.spQuantidadeRefaturar;
    Q_IncluirItemRefaturamento = refaturamento.Q_IncluirItemRefaturamento;
    UpdQ_Item_Refaturado = refaturamento.UpdQ_Item_Refaturado;
    // Comes last because the handlers copy these four pointers; wired earlier, they would keep
    // whatever the members held before the parts were made.
    LigaItens(F, itens_, grade_, refaturamento_, liberacao_);
}

void TF_DigitacaoPedidoDetalhe::ItemFechado() {
    itens_->ItemFechado();
}

// Ends in the same mix_ call as the item part's AtualizaPrecoMinimoItens callback, so a refresh
// asked for by the form and one asked for by the items work on the same prices.
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() {
    mix_->AtualizaPrecoMinimoItens();
}

// Looks the price up in the mix part by the item's key and computes nothing here; the item and
// grid parts get their minimum price through this method too.
double TF_DigitacaoPedidoDetalhe::PrecoMinimoItem(dados::Chave Item) const {
    return mix_->PrecoMinimoItem(Item);
}

// ---- pricing helpers --------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::ArredondarCasas(Byte Casas, double Valor) {
    // Uses no member of the form, so it can be called before the parts exist.
    return regras::ArredondarCasas(Casas, Valor);
}

double TF_DigitacaoPedidoDetalhe::TruncarCasas(Byte Casas, double Valor) {
    return regras::TruncarCasas(Casas, Valor);
}

TDataSet* TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(
    dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa, dados::Chave Cliente,
    dados::Chave CondicaoPagamento, dados::Chave Linha, dados::Chave RegiaoVenda, dados::Chave Representante,
    dados::Chave EspecieCobranca, dados::Chave SecaoComercial, double Peso, double Quantidade,
    dados::Chave ItemPedido, dados::Chave CampanhaFifo, TDateTime Data) {
    // Twelve of the arguments are dados::Chave and two are plain doubles, so two swapped ones
    // would not be noticed by the compiler; keep the order equal to the declaration. The dataset
    // goes back to the caller just as itens_ returns it.
    return itens_->AbrePrecoTabela(TabelaPreco, Produto, Empresa, Cliente, CondicaoPagamento, Linha,
                                   RegiaoVenda, Representante, EspecieCobranca, SecaoComercial, Peso,
                                   Quantidade, ItemPedido, CampanhaFifo, Data);
}

void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double PrecoUnitario, double PrecoTabela,
                                                  double PrecoLiberado, double PrecoMaximo) {
    // The four prices are all doubles and told apart by position alone: unit, table, released,
    // maximum.
    itens_->ValidaPrecoMaximo(PrecoUnitario, PrecoTabela, PrecoLiberado, PrecoMaximo);
}
