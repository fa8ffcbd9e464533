// The order's items as the detail makes and wires their parts: the items and their validation
// (order_detail/detalhe/ItensDoPedido.h), the item grid's buttons, colours and hint (GradeItens.h), the
// re-invoicing of a return report's products (RefaturamentoDoPedido.h), a mix order (MixDoPedido.h),
// the price release of an item (LiberacaoDoItem.h) and the chain-store distribution
// (DistribuicaoDoPedido.h).
#include "db/DBTables.h"
#include "order_detail/detalhe/DistribuicaoDoPedido.h"
#include "order_detail/detalhe/GradeItens.h"
#include "order_detail/detalhe/ItensDoPedido.h"
#include "order_detail/detalhe/LiberacaoDoItem.h"
#include "order_detail/detalhe/MixDoPedido.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/PainelCredito.h"
#include "order_detail/detalhe/RefaturamentoDoPedido.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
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

// Makes the parts that work on the order's items and ties the products tab to them. The Controles
// functions pick the form's controls for each part, CriaItens makes the parts with lambdas through
// which they reach the form and one another, and LigaItens hangs the event handlers on the
// controls. The controls must therefore exist before CriaItens runs. The form methods at the end
// forward to parts made here and can be called only after it.
TControlesItens ControlesItens(const Ui& F) {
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

// The add and alter buttons go to the item part as well, and btnCalcular, the grid and the message
// panel also to the mix part, so a change of their state in one part shows in the others. The
// UNIDADES_VENDIDAS column is a member that CriaGradeItens fills through its column table.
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

// The view handed over is the banded one from CriaPaginaDistribuicao, whose 50 quantity columns
// start hidden.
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
    // The handlers hold plain pointers to the parts, so a part has to live as long as the controls
    // that call it.
    F.edtQuantidadePrevista->OnExit = [Itens](TObject* s) { Itens->edtQuantidadePrevistaExit(s); };
    F.B_Adiciona->OnClick = [Itens](TObject* s) { Itens->B_AdicionaClick(s); };
    F.B_Altera->OnClick = [Itens](TObject* s) { Itens->B_AlteraClick(s); };
    F.B_Exclui->OnClick = [Itens](TObject* s) { Itens->B_ExcluiClick(s); };
    // The last argument is a reference, through which the grid part tells the grid whether it has
    // drawn the cell itself.
    F.cxGridItensDBTV->OnCustomDrawCell = [Grade](TcxGridTableView* v, TcxCanvas* c,
                                                  TcxGridTableDataCellViewInfo* i, bool& feito) {
        Grade->cxGridItensDBTVCustomDrawCell(v, c, i, feito);
    };
    F.cxGridItensDBTV->OnMouseMove = [Grade](TObject* s, TShiftState sh, int x, int y) {
        Grade->cxGridItensDBTVMouseMove(s, sh, x, y);
    };
    F.cxGridItensDBTV->OnMouseLeave = [Grade](TObject* s) { Grade->cxGridItensDBTVMouseLeave(s); };
    // A double click is marked as handled before the item is altered, so the grid adds no action
    // of its own. The handler is called directly with the view as its sender, not the alter
    // button.
    F.cxGridItensDBTV->OnCellDblClick = [Itens](TcxGridTableView* v, TcxGridTableDataCellViewInfo*,
                                                TMouseButton, TShiftState, bool& handled) {
        handled = true;
        Itens->B_AlteraClick(v);
    };
    // The button and the popup entry below share one handler, so re-invoicing works the same from
    // either place.
    F.B_AdicionaItens->OnClick = [Refaturamento](TObject* s) { Refaturamento->B_AdicionaItensClick(s); };
    F.IncluirProdutodoBoletimOcorrncia1->OnClick = [Refaturamento](TObject* s) {
        Refaturamento->B_AdicionaItensClick(s);
    };
    F.btnLiberarPrecoVenda->OnClick = [Liberacao](TObject* s) { Liberacao->btnLiberarPrecoVendaClick(s); };
}

}  // namespace

// Makes the parts first and wires the events last. The lambdas look up mix_, painelCredito_ and
// the other members when they are called, not when they are made, so a part may name another that
// is created later. None of them may be called before the member it uses is set.
void TMontagemDoDetalhe::CriaItens() {
    // The lambdas capture this local pointer to the form instead of the builder, so they don't
    // depend on the builder still existing when they run.
    TF_DigitacaoPedidoDetalhe* const f = f_;
    Ui& F = *f;
    f->mix_ = New<TMixDoPedido>(f, *f, *f, f->modifica_item,
                                TControlesMix{.btnCalcular = f->btnCalcular,
                                              .cxGridItens = f->cxGridItens,
                                              .pnlMensagemGrid = f->pnlMensagemGrid,
                                              .Q_Item_Pedido = f->Q_Item_Pedido});
    f->liberacao_ =
        New<TLiberacaoDoItem>(f, *f, TControlesLiberacao{.Q_LiberacaoPreco = f->Q_LiberacaoPreco});
    f->distribuicao_ = New<TDistribuicaoDoPedido>(f, *f, ControlesDistribuicao(F));
    // The members named in TEstadoDosItens include several that CriaExibicaoESaida also gives to
    // the show step, among them modifica_item, Categoria_OK and limite_itens_pedido. A change to
    // what one of them means has to be checked in both parts.
    f->itens_ = New<TItensDoPedido>(
        f, *f,
        TDetalheDosItens{
            .Grava = [f] { f->Grava(); },
            .AbreItens = [f] { f->AbreItens(); },
            .AlterarPedido = [f] { return f->alterarPedido(); },
            .VisualizaDescontos = [f] { f->Visualiza_Descontos(); },
            .AtualizaCreditoCliente = [f] { f->AtualizaCreditoCliente(); },
            .PedeNovaAtualizacaoCredito = [f] { f->painelCredito_->PedeNovaAtualizacao(); },
            .LimitesDoCliente =
                [f](double Pendente, bool AtualizaItem) {
                    // Both arguments come from the item part. The re-invoicing part further down
                    // passes only the pending value and has AtualizaItem fixed at false.
                    return f->painelCredito_->LimitesDoCliente(Pendente, AtualizaItem);
                },
            .HabilitaCondicaoPagamento = [f] { f->HabilitaCondicaoPagamento(); },
            .AtualizaRestanteMix = [f] { f->mix_->AtualizaRestanteMix(); },
            .AtualizaPrecoMinimoItens = [f] { f->AtualizaPrecoMinimoItens(); },
            .PrecoMinimoItem = [f](dados::Chave Item) { return f->mix_->PrecoMinimoItem(Item); }},
        TEstadoDosItens{.Detalhe = f->estado_,
                        .AlterandoItem = f->modifica_item,
                        .CategoriaAceita = f->Categoria_OK,
                        .LimiteItens = f->limite_itens_pedido,
                        .CodigoPaisEmpresa = f->v_codigo_pais_empresa,
                        .TotalItensNota = f->v_total_itens_nota,
                        .ExigePedidoCompraXML = f->vExigeInfPedidoCompraXML,
                        .ExigeQtdeAuxiliar = f->vExigeInfQtdeAuxiliar,
                        .AdiaPrecoMinimo = f->adiaPrecoMinimo_,
                        .Linha = f->sequencial_linha,
                        .ProdutoAnterior = f->old_sequencial_produto,
                        .IndiceDolar = f->vIndiceDolar},
        ControlesItens(F));
    // The mix setting and the price-release permission are given as lambdas, so the grid reads
    // their current value at each use, after the show step has loaded the settings for the order
    // on display.
    f->grade_ = New<TGradeItens>(
        f, *f,
        TDetalheDaGrade{.QtdeNegociadaMix = [f] { return f->QtdeNegociadaMix(); },
                        .PermiteLiberarPreco = [f] { return f->vPERMITE_LIBERAR_PRECO_VENDA; },
                        .PrecoMinimoItem = [f](dados::Chave Item) { return f->mix_->PrecoMinimoItem(Item); }},
        ControlesGrade(F));
    // The report to re-invoice is also read at each use, because vBoletimRefaturamento may change
    // after the part is made.
    f->refaturamento_ = New<TRefaturamentoDoPedido>(
        f, *f,
        TDetalheDoRefaturamento{
            .Boletim = [f] { return f->vBoletimRefaturamento; },
            .Grava = [f] { f->Grava(); },
            .AbreItens = [f] { f->AbreItens(); },
            .LimitesDoCliente =
                [f](double Pendente) { return f->painelCredito_->LimitesDoCliente(Pendente, false); }},
        TControlesRefaturamento{.B_AdicionaItens = f->B_AdicionaItens, .Q_Cliente = f->Q_Cliente});
    // These datasets come from the part, so the form's own names for them can be set only once the
    // part exists.
    const TDadosRefaturamento& refaturamento = f->refaturamento_->Dados();
    f->Q_boletim_ocorrencia_dev_item = refaturamento.Q_boletim_ocorrencia_dev_item;
    f->spQuantidadeRefaturar = refaturamento.spQuantidadeRefaturar;
    f->Q_IncluirItemRefaturamento = refaturamento.Q_IncluirItemRefaturamento;
    f->UpdQ_Item_Refaturado = refaturamento.UpdQ_Item_Refaturado;
    // This has to be the last step: the handlers copy the four pointers as they are now, and a
    // part made afterwards would leave a null pointer in them.
    LigaItens(F, f->itens_, f->grade_, f->refaturamento_, f->liberacao_);
}

void TF_DigitacaoPedidoDetalhe::ItemFechado() {
    itens_->ItemFechado();
}

// The show step and the item part both arrive here through their lambdas, so the minimum prices
// have a single way of being refreshed, in the mix part.
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() {
    mix_->AtualizaPrecoMinimoItens();
}

// Ten keys of the same type follow one another here, then two doubles, then two more keys. The
// compiler can't notice two of them swapped, so a caller must keep exactly this order.
TDataSet* TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(
    dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa, dados::Chave Cliente,
    dados::Chave CondicaoPagamento, dados::Chave Linha, dados::Chave RegiaoVenda, dados::Chave Representante,
    dados::Chave EspecieCobranca, dados::Chave SecaoComercial, double Peso, double Quantidade,
    dados::Chave ItemPedido, dados::Chave CampanhaFifo, TDateTime Data) {
    return itens_->AbrePrecoTabela(TabelaPreco, Produto, Empresa, Cliente, CondicaoPagamento, Linha,
                                   RegiaoVenda, Representante, EspecieCobranca, SecaoComercial, Peso,
                                   Quantidade, ItemPedido, CampanhaFifo, Data);
}
