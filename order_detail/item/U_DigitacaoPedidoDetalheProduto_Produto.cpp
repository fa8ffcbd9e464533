// The item's product: lookup, entry and exit steps, the commission proposal and its permission, the
// FIFO campaign and the stock panels.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/CampanhaFifo.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/Produto.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace consultas_item {

const char SqlProduto[] =
    "SELECT /*PRG#271*/ P.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.TIPO_CLASSIFICACAO, "
    "P.CODIGO_MATERIAL, "
    "P.TIPO_UNIDADE_EXPEDICAO, P.FORMA_EXPEDICAO_PADRAO, P.PERMITE_CARREGAR_PRODUCAO_DIA, "
    "NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, U.DESCRICAO "
    "DESC_UNIDADE_PRODUTO, "
    "M.TIPO_MATERIAL, NVL(M.PERMITE_PRODUCAO_ENCOMENDA, 0) PERMITE_PRODUCAO_ENCOMENDA "
    "FROM TORVA_VEN.PRODUTO P LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
    "P.CODIGO_UNIDADE_MEDIDA "
    "LEFT JOIN TORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL WHERE P.CODIGO_PRODUTO = "
    ":CODIGO";

}  // namespace consultas_item

TPesquisaItem PesquisaItemDaBiblioteca() {
    return [](const String& Titulo, const String& Sql, int Resultado, int Campo, int Operador) {
        if (!F_PesquisaGlobal5)
            throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
        F_PesquisaGlobal5->SetCaption(Titulo);
        Variant v;
        try {
            v = F_PesquisaGlobal5->Open(Sql, Resultado, Campo, Operador, pgWordSearch, "");
        } catch (...) {
            F_PesquisaGlobal5->SetCaption("Pesquisa");
            throw;
        }
        F_PesquisaGlobal5->SetCaption("Pesquisa");
        return v;
    };
}

namespace {

void Foca(TWinControl* c) {
    if (c != nullptr && c->CanFocus()) c->SetFocus();
}

}  // namespace

// ---- lookup, entry and exit -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(TObject*) {
    if (!B_Produto->Enabled()) return;
    if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
    if (produto_->EscolheProduto(tabela_->Sequencial())) Codigo_ProdutoExit(Codigo_Produto);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(TObject*) {
    Old_produto = item_pedido::Campo(visao_.Item(), "CODIGO_PRODUTO")->AsString();
    DBEdit3->SetEnabled(true);
}

// The product typed: it must be in the item's price table; then its steps (PassosProduto), the
// commission proposal, the stock, the customer's own code of the product, the FIFO campaign offer and
// the shipping mode's permission.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject*) {
    Q_Disponibilidade->Close();
    const String codigo = Trim(item_pedido::Campo(visao_.Item(), "CODIGO_PRODUTO")->AsString());
    if (!codigo.empty()) {
        New_produto = codigo;
        produto_->RecusaForaDaTabela(codigo, tabela_->Sequencial());
        if (!PassosProduto(codigo)) return;
    }
    if (produto_->PropoeComissao())
        for (TControl* c : std::initializer_list<TControl*>{DBEdit1, lblComissao, lblComissaoPercentual})
            c->SetVisible(true);
    if (!codigo.empty()) {
        produto_->Estoque_Vendas(dados::ChaveDe(Variant(codigo)).value_or(0), Codigo_Almoxarifado);
        produto_->PropoeCodigoProdutoCliente(codigo, !Trim(edtCodigoProdutoCliente->Text()).empty());
    }
    // A product of a FIFO campaign shows the campaign's panel.
    const bool campanha = produto_->OfereceCampanhaFifo(codigo);
    PnlItemPedidoCampanhaFIFO->SetVisible(campanha);
    if (campanha) Foca(edtI_CamanhaFIFO);
    AplicaPermissaoFormaExpedicao();
    Application->ProcessMessages();
}

// Steps of the product exit for a product of the price table: the new item's defaults, the agent's
// line (false when the product is not in it: the code is emptied and the exit ends there), the
// product's name and flags, the blocked material, the line and the price.
bool TF_DigitacaoPedidoDetalheProduto::PassosProduto(const String& codigo) {
    TQuery* item = visao_.Item();
    TQuery* pedido = visao_.Pedido();
    if (!visao_.EmEdicaoOuInsercao()) item->Edit();
    using consultas_item::Produto;
    auto p = dados::Abre(Produto.Sql, {{"CODIGO", codigo}});
    // Another product than the one the item took its defaults from: a save that runs this exit again
    // keeps the unit type and flags chosen since.
    const bool outroProduto = codigo != produtoDosPadroes_;
    if (!p->IsEmpty() && visao_.Inserindo() && New_produto != Old_produto && outroProduto &&
        pedido::Campo(pedido, "NOTA_DEVOLUCAO")->AsFloat() <= 0)
        if (produto_->PadroesNovoItem(*p, TabSheetExport->TabVisible()))
            AdrockDBRadioGroup2->SetEnabled(false);
    // The agent's line refuses without aborting: the exit ends with the code emptied.
    if (TVeredito recusa =
            regras::LinhaDoRepresentante(ChaveDe(colunas::Campo<Produto>(p, "SEQUENCIAL_LINHA")->Value()),
                                         ChaveDe(pedido::Campo(pedido, "CODIGO_REPRESENTANTE")->Value()))) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, {mbOK}, 0);
        item_pedido::Campo(item, "CODIGO_PRODUTO")->Clear();
        Foca(Codigo_Produto);
        return false;
    }
    if (codigo != Old_produto && outroProduto) {
        const bool cco = produto_->AplicaClassificacao(*p);
        for (TControl* c :
             std::initializer_list<TControl*>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate, DBText15})
            c->SetVisible(cco);
    }
    produtoDosPadroes_ = codigo;
    item_pedido::Campo(item, "NOME")
        ->SetValue(BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo));
    if (TVeredito recusa =
            regras::MaterialLiberado(ChaveDe(colunas::Campo<Produto>(p, "CODIGO_MATERIAL")->Value()))) {
        Application->MessageBox(recusa->Mensagem, "Material bloqueado", MB_OK | MB_ICONWARNING);
        Foca(Codigo_Produto);
        Abort();
    }
    // The product's line goes to the price lookups of the detail.
    if (TDetalheDoItem* d = visao_.Detalhe())
        d->DefineLinhaProduto(dados::ChaveDe(colunas::Campo<Produto>(p, "SEQUENCIAL_LINHA")).value_or(0));
    sequencial_produto = dados::ChaveDe(colunas::Campo<Produto>(p, "SEQUENCIAL_PRODUTO")).value_or(0);
    produto_->AbreDisponibilidade();
    preco_->PropoePrecoProduto(codigo, colunas::Campo<Produto>(p, "CODIGO_UNIDADE_MEDIDA")->AsString());
    return true;
}

// ---- commission ----------------------------------------------------------------------------------------

// ---- stock ------------------------------------------------------------------------------------------------

// ---- FIFO campaign
// -----------------------------------------------------------------------------------------

// The campaign typed: it must exist (refused only while its field can take the focus) and hold the
// item's product on the order's emission date; the price is the table's for it.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(TObject*) {
    TQuery* item = visao_.Item();
    TField* descricao = item->FindField("DESCRICAO_CAMPANHA");
    const dados::Chave campanha = ChaveDe(item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->Value()).value_or(0);
    if (campanha == 0) {
        if (descricao != nullptr && visao_.EmEdicaoOuInsercao()) descricao->Clear();
        lblDescricaoCampanha->SetCaption("");
    } else if (String nome; TVeredito recusa = regras::CampanhaCadastrada(campanha, nome)) {
        if (edtI_CamanhaFIFO->CanFocus()) {
            if (descricao != nullptr) descricao->Clear();
            lblDescricaoCampanha->SetCaption("");
            Recusa(this, *recusa, item);
        }
    } else {
        if (TVeredito fora =
                produto_->ValidaCampanhaFifoProduto(item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString()))
            Recusa(this, *fora, item);
        if (!visao_.EmEdicaoOuInsercao()) item->Edit();
        if (descricao != nullptr) descricao->SetValue(nome);
        lblDescricaoCampanha->SetCaption(nome);
        item_pedido::Campo(item, "VALOR_UNITARIO")
            ->SetAsFloat(
                preco_->BuscaPrecoTabelaItem(item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString()));
    }
    if (!Trim(item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString()).empty())
        produto_->AbreDisponibilidade();
}
