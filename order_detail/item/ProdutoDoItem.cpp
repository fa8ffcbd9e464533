// The product of one order item: its lookup and checks, the commission, the stock and the FIFO
// campaign.
#include "order_detail/item/ProdutoDoItem.h"

#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DetalheDoItem.h"
#include "order_detail/regras/CampanhaFifo.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/Produto.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/DateUtils.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Real;

namespace consultas_item {

// Reads the rights of the database user in session, matched without regard to case. NVL turns a
// null flag into 0, and Usuario grants a right on exactly 1, so an unset flag and an employee
// without a row both deny it.
const char SqlParametroFuncionario[] =
    "SELECT /*PRG#271*/ NVL(F.PERMITE_VISUALIZAR_COMISSAO, 0) PERMITE_VISUALIZAR_COMISSAO, "
    "NVL(F.MODO_ALTERACAO_COMISSAO, 0) MODO_ALTERACAO_COMISSAO, "
    "NVL(F.PERMITE_DESATIVAR_VALIDACAO, 0) PERMITE_DESATIVAR_VALIDACAO "
    "FROM TORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(USER)";

namespace {

// The left joins keep the order's row when its agent, commission type or company parameters are
// missing; ComissaoProposta reads the resulting nulls as "no type" and "may not change". The
// category is an inner join, so an order without one returns no row and gets no commission.
const char* const SqlComissao =
    "SELECT /*PRG#271*/ C.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, TC.COMPOSICAO, "
    "PA.ALTERA_COMISSAO_ITEM_PEDIDO "
    "FROM TORVA_VEN.PEDIDO P "
    "JOIN TORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
    "P.SEQUENCIAL_CATEGORIA_PEDIDO "
    "CROSS JOIN TORVA.CONFIG_TORVA C "
    "LEFT JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
    "LEFT JOIN TORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO "
    "LEFT JOIN TORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// The newest order comes first, and within it the newest item, because PropoeCodigoProdutoCliente
// reads just the first row. The order being edited is excluded, and items without a customer code
// are skipped rather than ending the search.
const char* const SqlCodigoProdutoCliente =
    "SELECT /*PRG#271*/ IP.CODIGO_PRODUTO_CLIENTE FROM TORVA_VEN.ITEM_PEDIDO IP "
    "JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
    "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
    "WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE "
    "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO "
    "AND IP.CODIGO_PRODUTO_CLIENTE IS NOT NULL "
    "ORDER BY P.SEQUENCIAL_PEDIDO DESC, IP.SEQUENCIAL_ITEM_PEDIDO DESC";

// The commercial stock: of the two branches only the one of the configuration's version of the
// commercial stock returns rows.
const char* const SqlEstoqueVenda =
    "SELECT /*PRG#271*/ S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO "
    "DISPONIVEL_PESO, NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA "
    "FROM TORVA_VEN.PRODUTO P, "
    "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, "
    ":CODIGO_ALMOXARIFADO, P.CODIGO_MATERIAL, TRUNC(SYSDATE))) S "
    "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO "
    "AND (SELECT C.VERSAO_ESTOQUE_COMERCIAL FROM TORVA.CONFIG_TORVA C WHERE ROWNUM = 1) = 1 "
    "UNION ALL "
    "SELECT S.QUANTIDADE_DISPONIVEL, S.PESO_DISPONIVEL, NVL(P.CODIGO_UNIDADE_PESO, "
    "P.CODIGO_UNIDADE_MEDIDA) "
    "FROM TORVA_VEN.PRODUTO P, "
    "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL(:CODIGO_ALMOXARIFADO, "
    "P.CODIGO_MATERIAL, TRUNC(SYSDATE), :DATA_EMBARQUE)) S "
    "WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO "
    "AND (SELECT C.VERSAO_ESTOQUE_COMERCIAL FROM TORVA.CONFIG_TORVA C WHERE ROWNUM = 1) = 2";

}  // namespace

// Fields are looked up by these names, so a column renamed in the SELECT must be renamed here too.
constexpr const char* CamposComissao[] = {"UTILIZA_COMISSAO_PEDIDO", "ID_TIPO_COMISSAO", "COMPOSICAO",
                                          "ALTERA_COMISSAO_ITEM_PEDIDO"};
constexpr colunas::TConsulta Comissao{.Campos = CamposComissao, .Sql = SqlComissao};
constexpr const char* CamposCodigoProdutoCliente[] = {"CODIGO_PRODUTO_CLIENTE"};
constexpr colunas::TConsulta CodigoProdutoCliente{.Campos = CamposCodigoProdutoCliente,
                                                  .Sql = SqlCodigoProdutoCliente};
// The names are the aliases of the first branch of the UNION ALL. The second branch is matched by
// position, so its columns must keep the same order and types.
constexpr const char* CamposEstoqueVenda[] = {"DISPONIVEL_CAIXA", "DISPONIVEL_PESO", "UNIDADE_MEDIDA"};
constexpr colunas::TConsulta EstoqueVenda{.Campos = CamposEstoqueVenda, .Sql = SqlEstoqueVenda};

}  // namespace consultas_item

using consultas_item::CodigoProdutoCliente;
using consultas_item::Comissao;
using consultas_item::EstoqueVenda;
using consultas_item::ParametroFuncionario;
using TNomeProduto = colunas::TNomeCampo<consultas_item::Produto>;

// Sets up the queries and data sources under the form's ownership without opening them. The
// methods below open each query when they need it, so code that reads one must allow for it still
// being closed.
TProdutoDoItem::TProdutoDoItem(TVisaoDoItem Visao) : v_(std::move(Visao)) {
    Q_Estoque_venda = dados::CriaQuery(v_.Dono, "Q_Estoque_venda", "");
    DS_Estoque_venda = New<TDataSource>(v_.Dono);
    DS_Estoque_venda->SetName("DS_Estoque_venda");
    DS_Estoque_venda->SetDataSet(Q_Estoque_venda);
    Q_Disponibilidade = dados::CriaQuery(v_.Dono, "Q_Disponibilidade", "");
    // Both stock queries show their two numbers with three decimals.
    auto formata = [](std::initializer_list<const char*> Campos) {
        // The handler runs long after formata has returned, when the array behind the initializer
        // list is gone, so the names are copied into a vector it owns. The pointers themselves
        // stay valid because they point to string literals.
        return [Campos = std::vector<const char*>(Campos)](TDataSet* q) {
            // A field the open query does not have is skipped instead of raising an error.
            for (const char* c : Campos)
                if (TField* f = q->FindField(c)) f->SetDisplayFormat(",0.000");
            // the controls showed the row before the formats were set
            q->DisableControls();
            // Enabling the controls again makes the dataset notify them, and that redraws the row
            // with the new format.
            q->EnableControls();
        };
    };
    // The formats are set after each opening because the fields exist once the query is open. A
    // stock of 1234.5 shows as 1,234.500, with the separators of the regional settings.
    Q_Estoque_venda->AfterOpen = formata({"DISPONIVEL_CAIXA", "DISPONIVEL_PESO"});
    Q_Disponibilidade->AfterOpen = formata({"DISPONIVEL", "DISPONIVEL_PESO"});
    DS_Disponibilidade = New<TDataSource>(v_.Dono);
    DS_Disponibilidade->SetName("DS_Disponibilidade");
    DS_Disponibilidade->SetDataSet(Q_Disponibilidade);
    Q_Parametro_Funcionario =
        dados::CriaQuery(v_.Dono, "Q_Parametro_Funcionario", consultas_item::SqlParametroFuncionario);
    Q_Comissao = dados::CriaQuery(v_.Dono, "Q_Comissao", Comissao.Sql);
    // Finds the type of the material's latest history entry: the subquery takes the highest date
    // and the outer query the row holding it. A material without history returns no row, and two
    // entries of the same date return both. The parameter appears twice but is bound once by name.
    Q_Verifica =
        dados::CriaQuery(v_.Dono, "Q_Verifica",
                         "SELECT /*PRG#271*/ H.TIPO FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H "
                         "WHERE H.CODIGO_MATERIAL = :codigo_material "
                         "AND H.DATA = (SELECT MAX(H2.DATA) FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2 "
                         "WHERE H2.CODIGO_MATERIAL = :codigo_material)");
    Q_Linha = dados::CriaQuery(v_.Dono, "Q_Linha",
                               "SELECT /*PRG#271*/ SEQUENCIAL_LINHA FROM TORVA_VEN.PRODUTO "
                               "WHERE CODIGO_PRODUTO = :codigo_produto");
    // The type is fixed before a value arrives, so the product code is bound as text.
    Q_Linha->ParamByName("codigo_produto")->SetDataType(ftString);
    Q_CodigoProdutoClienteAnterior =
        dados::CriaQuery(v_.Dono, "Q_CodigoProdutoClienteAnterior", CodigoProdutoCliente.Sql);
}

// A product out of the item's price table is emptied and refused.
void TProdutoDoItem::RecusaForaDaTabela(const String& Codigo, dados::Chave TabelaPreco) {
    TQuery* item = v_.Item();
    TQuery* pedido = v_.Pedido();
    regras::TProdutoNaTabela produto;
    // The rule receives the code as passed in, not the one in the row, together with the order's
    // pricing terms.
    produto.Codigo = Codigo;
    produto.TabelaPreco = TabelaPreco;
    // Under "CO" the price depends on the order's payment condition too. EscolheProduto makes the
    // same test when it lists products, and the two must agree, or the search would offer products
    // that are refused here.
    produto.PorCondicao = pedido::Campo(pedido, "TIPO_PRECO")->AsString() == "CO";
    produto.CondicaoPagamento = ChaveDe(pedido::Campo(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    // An order without a return invoice gives 0, the value that stands for none.
    produto.NotaDevolucao = ChaveDe(pedido::Campo(pedido, "NOTA_DEVOLUCAO")->Value()).value_or(0);
    // A filled verdict means refusal; with an empty one the item is left untouched and does not
    // enter edit state.
    if (TVeredito recusa = regras::ProdutoNaTabela(produto)) {
        // A field can be written only while the dataset is editing or inserting, so a row that is
        // just being browsed is put into edit first.
        if (!v_.EmEdicaoOuInsercao()) item->Edit();
        // Code and name go before the message, so the row no longer holds the refused product
        // whatever follows the refusal.
        item_pedido::Campo(item, "CODIGO_PRODUTO")->Clear();
        item_pedido::Campo(item, "NOME")->Clear();
        Recusa(v_.Dono, *recusa, item);
    }
}

// The customer's code of the product as its last order gave it, where the customer's invoices need
// one and none is typed.
void TProdutoDoItem::PropoeCodigoProdutoCliente(const String& Codigo, bool Digitado) {
    TDetalheDoItem* d = v_.Detalhe();
    // The order of the tests matters: the detail must exist before it is asked. A code the user
    // typed is not replaced.
    if (d == nullptr || !d->ExigePedidoCompraXML() || Digitado) return;
    TQuery* pedido = v_.Pedido();
    TQuery* anterior = Q_CodigoProdutoClienteAnterior;
    anterior->Close();
    anterior->ParamByName("CODIGO_PRODUTO")->SetAsString(Codigo);
    // The query's parameters bear the names of the order's fields, so one list serves to read the
    // value and to bind it.
    const pedido::TNome chaves[] = {"CODIGO_CLIENTE", "CODIGO_EMPRESA", "SEQUENCIAL_PEDIDO"};
    for (const pedido::TNome nome : chaves)
        anterior->ParamByName(nome.Texto)->SetValue(pedido::Campo(pedido, nome)->Value());
    anterior->Open();
    // Closes the query on each way out, including the early return below and an exception.
    TFinally fecha([anterior] { anterior->Close(); });
    if (anterior->IsEmpty()) return;
    // The item enters edit state only once there is a code to write, so a customer without an
    // earlier one leaves the row unchanged.
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "CODIGO_PRODUTO_CLIENTE")
        ->SetValue(colunas::Campo<CodigoProdutoCliente>(anterior, "CODIGO_PRODUTO_CLIENTE")->Value());
}

// A product of a FIFO campaign of the order's agent (by the code of the agent's entity, as the order
// holds it) and table in force on the emission date shows the campaign's panel; any other hides it and loses
// the campaign it had.
bool TProdutoDoItem::OfereceCampanhaFifo(const String& Codigo) {
    TQuery* pedido = v_.Pedido();
    TQuery* item = v_.Item();
    // An empty code settles the answer without asking the server. Otherwise company, emission
    // date, agent, price table and product must all match one campaign, and both ends of its
    // period count as in force.
    const bool campanha =
        !Codigo.empty() &&
        dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.CAMPANHA_FIFO C "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_ITEM CI ON CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO CT ON CT.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE CR ON CR.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE "
            "JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE "
            "WHERE C.CODIGO_EMPRESA = :EMPRESA AND :DATA BETWEEN C.DATA_VIGENCIA_INICIAL AND "
            "C.DATA_VIGENCIA_FINAL "
            "AND E.CODIGO_ENTIDADE = :ENTIDADE AND CT.NUMERO_TABELA = :NUMERO_TABELA AND P.CODIGO_PRODUTO = "
            ":CODIGO",
            {{"EMPRESA", pedido::Campo(pedido, "CODIGO_EMPRESA")->Value()},
             {"DATA", pedido::Campo(pedido, "DATA_EMISSAO")->Value()},
             {"ENTIDADE", pedido::Campo(pedido, "CODIGO_ENTIDADE_REPRESENTANTE")->Value()},
             {"NUMERO_TABELA", pedido::Campo(pedido, "NUMERO_TABELA")->Value()},
             {"CODIGO", Codigo}});
    // An empty code returns false as well but leaves the item's campaign in place. A null campaign
    // reads as 0, so an item without one is not put into edit for nothing.
    if (!campanha && !Codigo.empty() && item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->AsFloat() != 0) {
        if (!v_.EmEdicaoOuInsercao()) item->Edit();
        item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->Clear();
    }
    return campanha;
}

// A new item takes its shipping mode (a service, a counter sale or an export item ships as sold,
// else as the product's default), its made-to-order flag and its units from the product.
bool TProdutoDoItem::PadroesNovoItem(TQuery& Produto, bool Exportacao) {
    // The writes below do not put the item into edit state themselves, so the caller must already
    // have it inserting or editing.
    TQuery* item = v_.Item();
    TDetalheDoItem* d = v_.Detalhe();
    auto produto = [&Produto](TNomeProduto nome) {
        return colunas::Campo<consultas_item::Produto>(&Produto, nome);
    };
    String modo;
    // Returned to tell the caller that the shipping mode is fixed. Services and the simplified
    // process set it; an export item also gets "B" but returns false.
    bool travado = false;
    if (produto("TIPO_MATERIAL")->AsString() == "S" || ProcessoSimplificado()) {
        travado = true;
        modo = "B";
    } else if (Exportacao) {
        modo = "B";
    } else {
        // Whatever is not "L", a null default included, becomes "B".
        modo = produto("FORMA_EXPEDICAO_PADRAO")->AsString() == "L" ? "L" : "B";
    }
    item_pedido::Campo(item, "MODO_EMBARQUE")->SetAsString(modo);
    // The product's flag counts only when the detail works with made-to-order production; without
    // a detail, or without that setting, the item gets 0.
    item_pedido::Campo(item, "PRODUTO_ENCOMENDA")
        ->SetAsInteger(d != nullptr && d->ProducaoSobEncomenda()
                           ? produto("PERMITE_PRODUCAO_ENCOMENDA")->AsInteger()
                           : 0);
    item_pedido::Campo(item, "DESC_UNIDADE_PRODUTO")->SetValue(produto("DESC_UNIDADE_PRODUTO")->Value());
    // The item's unit type comes from the product's shipping unit type, not from its unit of
    // measure, which goes to the next field.
    item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->SetValue(produto("TIPO_UNIDADE_EXPEDICAO")->Value());
    item_pedido::Campo(item, "CODIGO_UNIDADE_MEDIDA")->SetValue(produto("CODIGO_UNIDADE_MEDIDA")->Value());
    return travado;
}

// A product changed: its production-day flag, and the slaughter destination, which only a product
// classified "CCO" has.
bool TProdutoDoItem::AplicaClassificacao(TQuery& Produto) {
    TQuery* item = v_.Item();
    // As in PadroesNovoItem, the row must already be in edit or insert state here.
    item_pedido::Campo(item, "PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetValue(
            colunas::Campo<consultas_item::Produto>(&Produto, "PERMITE_CARREGAR_PRODUCAO_DIA")->Value());
    const bool cco =
        colunas::Campo<consultas_item::Produto>(&Produto, "TIPO_CLASSIFICACAO")->AsString() == "CCO";
    // Key and description are cleared together, so that the description does not outlive the
    // destination it names.
    if (!cco) {
        item_pedido::Campo(item, "ID_DESTINO_ABATE")->Clear();
        item_pedido::Campo(item, "DESCRICAO_DESTINO_ABATE")->Clear();
    }
    return cco;
}

// Where the company lets the item's commission change and the user sees it: the commission the
// server proposes for the item's product (0 when it proposes none); nothing elsewhere. A product
// without a proposal is refused (ComRecusa) where the agent's commission type needs one.
std::optional<double> TProdutoDoItem::ComissaoProposta(bool ComRecusa) {
    TQuery* pedido = v_.Pedido();
    TQuery* item = v_.Item();
    // Reopened on each call, so the settings are those of the current order even after its agent
    // or category changed.
    Q_Comissao->Close();
    Q_Comissao->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value());
    Q_Comissao->Open();
    // Rights already read are reused here; PermiteComissao reads them afresh.
    if (!Q_Parametro_Funcionario->Active()) LeParametroFuncionario();
    // Emptiness is tested first, so no field is read from a query without rows. The empty optional
    // means the commission is not offered at all, which callers must keep apart from a proposal of
    // 0.
    if (Q_Comissao->IsEmpty() ||
        colunas::Campo<Comissao>(Q_Comissao, "ALTERA_COMISSAO_ITEM_PEDIDO")->AsInteger() != 1 ||
        !Usuario("PERMITE_VISUALIZAR_COMISSAO"))
        return std::nullopt;
    // The item holds the product's code while the server function wants its key, hence this lookup
    // first.
    const Variant seqProduto = dados::Primeiro(
        "SELECT /*PRG#271*/ SEQUENCIAL_PRODUTO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString()}});
    const bool existe = !seqProduto.IsNull() && !seqProduto.IsEmpty();
    Variant proposta;
    // For an unknown product the function is not called, and the untouched variant counts below as
    // no proposal.
    if (existe)
        proposta = dados::Primeiro(
            "SELECT /*PRG#271*/ TORVA_VEN.PKG_PEDIDO.COMISSAO(:PEDIDO, :PRODUTO, :TABELA) FROM DUAL",
            {{"PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()},
             {"PRODUTO", seqProduto},
             {"TABELA", item_pedido::Campo(item, "SEQUENCIAL_TABELA_PRECO")->Value()}});
    const bool semValor = proposta.IsNull() || proposta.IsEmpty();
    // The rule gets the unknown product and the missing proposal as separate facts, so it can tell
    // one case from the other.
    if (ComRecusa) {
        regras::TComissaoDoItem comissao;
        comissao.ProdutoCadastrado = existe;
        comissao.ComProposta = !semValor;
        comissao.ComissaoPorPedido =
            colunas::Campo<Comissao>(Q_Comissao, "UTILIZA_COMISSAO_PEDIDO")->AsInteger() != 0;
        // The type is null when the agent has none, or when the order has no agent, thanks to the
        // left joins.
        comissao.AgenteComTipo = !colunas::Campo<Comissao>(Q_Comissao, "ID_TIPO_COMISSAO")->IsNull();
        comissao.Composicao = colunas::Campo<Comissao>(Q_Comissao, "COMPOSICAO")->AsString();
        if (TVeredito recusa = regras::ComissaoProposta(comissao)) Recusa(v_.Dono, *recusa, item);
    }
    // If the refusal returns, or was not asked for, a missing proposal still yields 0, not an
    // empty optional.
    return semValor ? 0 : proposta.AsFloat();
}

// Returns whether the commission is to be shown, and leaves in OldComissao the value against which
// PermiteComissao later judges a change.
bool TProdutoDoItem::PropoeComissao() {
    const std::optional<double> proposta = ComissaoProposta(true);
    TQuery* item = v_.Item();
    // Without a proposal the commission does not show: the item's own is the one the user keeps.
    if (!proposta) {
        OldComissao = dados::Real(item_pedido::Campo(item, "COMISSAO")->Value());
        return false;
    }
    if (!v_.EmEdicaoOuInsercao()) item->Edit();
    // A new item, or one without a commission, takes the proposal; an edited item keeps its own, and
    // so does a commission typed over the proposal.
    if (v_.Inserindo() || item_pedido::Campo(item, "COMISSAO")->IsNull())
        v_.Propoe(item_pedido::Campo(item, "COMISSAO"), *proposta);
    // The reference is the proposal even when the item keeps its own commission: with 3 in the
    // item and 5 proposed, the field stays at 3 and OldComissao becomes 5.
    OldComissao = *proposta;
    return true;
}

// Checks a commission against the user's mode of change and OldComissao, so PropoeComissao must
// have run for this item first. The rights are reread on each call, so a right changed meanwhile
// takes effect. A user who does not see commissions passes, having had none to change.
bool TProdutoDoItem::PermiteComissao(double Value) {
    LeParametroFuncionario();
    if (!Usuario("PERMITE_VISUALIZAR_COMISSAO")) return true;
    // The refusal is only explained here: the item validation that asks aborts the post itself.
    if (TVeredito recusa = regras::AlteracaoComissao(
            colunas::Campo<ParametroFuncionario>(Q_Parametro_Funcionario, "MODO_ALTERACAO_COMISSAO")
                ->AsInteger(),
            Value, OldComissao)) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, {mbOK}, 0);
        return false;
    }
    return true;
}

// The commercial stock and the sales quota come from the stock server functions, which this host does
// not provide yet: the panels stay empty (closed queries).
void TProdutoDoItem::Estoque_Vendas(dados::Chave Codigo_Produto, dados::Chave Codigo_Almoxarifado) {
    // Returns before touching the query, so nothing is read for a panel that is not visible.
    if (!EstoqueVisivel()) return;
    TQuery* pedido = v_.Pedido();
    Q_Estoque_venda->Close();
    // The text is set on first use and kept; later calls change only the parameters.
    if (Q_Estoque_venda->SQL().Text().empty()) Q_Estoque_venda->SQL().SetText(EstoqueVenda.Sql);
    // The stock is asked for the shipping date, else the delivery date, else today by the server's
    // clock without the time. An order with no shipping date but delivery on the 10th asks for the
    // 10th.
    Variant embarque = pedido::Campo(pedido, "DATA_EMBARQUE")->Value();
    if (embarque.IsNull() || embarque.IsEmpty()) embarque = pedido::Campo(pedido, "DATA_ENTREGA")->Value();
    if (embarque.IsNull() || embarque.IsEmpty()) embarque = Variant(DateOf(DataHoraServidor()));
    Q_Estoque_venda->ParamByName("CODIGO_EMPRESA")
        ->SetValue(pedido::Campo(pedido, "CODIGO_EMPRESA")->Value());
    Q_Estoque_venda->ParamByName("CODIGO_ALMOXARIFADO")->SetValue(Codigo_Almoxarifado);
    Q_Estoque_venda->ParamByName("CODIGO_PRODUTO")->SetAsString(IntToStr(Codigo_Produto));
    // Only the second branch of the statement uses the date, but the server picks the branch, so
    // it is bound in either case.
    Q_Estoque_venda->ParamByName("DATA_EMBARQUE")->SetAsDateTime(embarque.AsDateTime());
    Q_Estoque_venda->Open();
}

// The sales-quota stock of the item's product for the order's region and sector on its emission date.
void TProdutoDoItem::AbreDisponibilidade() {
    TQuery* pedido = v_.Pedido();
    TQuery* item = v_.Item();
    // Closed before the product is looked up, so an unknown product leaves the panel empty instead
    // of showing the previous product's stock.
    Q_Disponibilidade->Close();
    const Variant produto = dados::Primeiro(
        "SELECT /*PRG#271*/ SEQUENCIAL_PRODUTO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", item_pedido::Campo(item, "CODIGO_PRODUTO")->AsString()}});
    if (produto.IsNull() || produto.IsEmpty()) return;
    // The weight is the available quantity times the product's net weight, a missing weight
    // counting as 0: 40 units of 2.5 show 100.000.
    if (Q_Disponibilidade->SQL().Text().empty())
        Q_Disponibilidade->SQL().SetText(
            "SELECT /*PRG#271*/ D.DISPONIVEL, D.DISPONIVEL * NVL(D.PESO_LIQUIDO, 0) DISPONIVEL_PESO, "
            "D.UNIDADE_MEDIDA FROM (SELECT TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA("
            ":P_CODIGO_EMPRESA, :P_SEQUENCIAL_PRODUTO, :P_SEQUENCIAL_REGIAO_VENDA, "
            ":P_SEQUENCIAL_SETOR_VENDA, "
            ":P_DATA, :P_ID_CAMPANHA_FIFO) DISPONIVEL, P.PESO_LIQUIDO, NVL(P.CODIGO_UNIDADE_PESO, "
            "P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA FROM TORVA_VEN.PRODUTO P "
            "WHERE P.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO) D");
    // The type is set explicitly because several of these values may be null, and a null does not
    // tell the server what type it is.
    auto parametro = [this](const char* nome, const Variant& valor, TFieldType tipo) {
        TParam* p = Q_Disponibilidade->ParamByName(nome);
        p->SetDataType(tipo);
        p->SetValue(valor);
    };
    // Looks the field up leniently: a column the order's query lacks is sent as null instead of
    // raising an error.
    auto campo = [pedido](pedido::TNome nome) {
        TField* f = pedido->FindField(nome.Texto);
        return f != nullptr ? f->Value() : Variant(Null);
    };
    parametro("P_CODIGO_EMPRESA", campo("CODIGO_EMPRESA"), ftFloat);
    parametro("P_SEQUENCIAL_PRODUTO", produto, ftFloat);
    parametro("P_SEQUENCIAL_REGIAO_VENDA", campo("SEQUENCIAL_REGIAO_VENDA"), ftFloat);
    parametro("P_SEQUENCIAL_SETOR_VENDA", campo("SEQUENCIAL_SETOR_VENDA"), ftFloat);
    parametro("P_DATA", campo("DATA_EMISSAO"), ftDateTime);
    // The campaign comes from the item, not the order, so this must run again once the item's
    // campaign changes.
    parametro("P_ID_CAMPANHA_FIFO", item_pedido::Campo(item, "ID_CAMPANHA_FIFO")->Value(), ftFloat);
    Q_Disponibilidade->Open();
}

// Reads the quota again with the parameters last bound, for instance after a save. It does not
// look at the item, so a changed product or campaign needs AbreDisponibilidade; before that has
// first set the statement, the query just stays closed.
void TProdutoDoItem::AtualizaDisponibilidade() {
    Q_Disponibilidade->Close();
    if (!Q_Disponibilidade->SQL().Text().empty()) Q_Disponibilidade->Open();
}

// Lets the user pick among the company's campaigns for the product and returns whether one was
// chosen. The emission date goes without its time and the start is truncated to the day, so a
// campaign starting at 08:00 on the order's own day is offered. Unlike OfereceCampanhaFifo, the
// list is not narrowed by agent or price table.
bool TProdutoDoItem::EscolheCampanha(dados::Chave Produto) {
    TQuery* pedido = v_.Pedido();
    // The order's values travel as literals of fixed formats: a number and an explicit date format.
    const String sql =
        "SELECT C.ID_CAMPANHA_FIFO \"Código\", C.DESCRICAO \"Descrição\", C.DATA_VIGENCIA_INICIAL \"Vigência "
        "Inicial\", "
        "C.DATA_VIGENCIA_FINAL \"Vigência Final\" FROM TORVA_VEN.CAMPANHA_FIFO C WHERE EXISTS (SELECT 1 FROM "
        "TORVA_VEN.CAMPANHA_FIFO_ITEM CI JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "CI.SEQUENCIAL_PRODUTO "
        "WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND P.SEQUENCIAL_PRODUTO = " +
        IntToStr(Produto) + ") AND TO_DATE('" +
        FormatDateTime("dd/mm/yyyy", pedido::Campo(pedido, "DATA_EMISSAO")->AsDateTime()) +
        "', 'DD/MM/YYYY') BETWEEN TRUNC(C.DATA_VIGENCIA_INICIAL) AND C.DATA_VIGENCIA_FINAL AND "
        "C.CODIGO_EMPRESA = " +
        FormatFloat("0", pedido::Campo(pedido, "CODIGO_EMPRESA")->AsFloat()) +
        " ORDER BY C.DATA_VIGENCIA_INICIAL DESC";
    const Variant escolhido = v_.Pesquisa("Pesquisa Campanha FIFO", sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return false;
    // Edit state is entered only after a choice, so a cancelled search leaves the row as it was.
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "ID_CAMPANHA_FIFO")->SetValue(escolhido);
    return true;
}

// Gathers what the campaign rule needs from the item and the order. The product code comes from
// the caller, so a code not yet written to the row can be checked.
regras::TCampanhaDoItem TProdutoDoItem::CampanhaDoItem(const String& CodigoProduto) const {
    TQuery* pedido = v_.Pedido();
    regras::TCampanhaDoItem c;
    // An item without a campaign goes to the rule as 0.
    c.Campanha = ChaveDe(item_pedido::Campo(v_.Item(), "ID_CAMPANHA_FIFO")->Value()).value_or(0);
    c.CodigoProduto = CodigoProduto;
    c.Empresa = ChaveDe(pedido::Campo(pedido, "CODIGO_EMPRESA")->Value());
    c.DataEmissao = pedido::Campo(pedido, "DATA_EMISSAO")->Value();
    return c;
}

// Hands the verdict back without showing it or changing the item; reporting a refusal is left to
// the caller.
TVeredito TProdutoDoItem::ValidaCampanhaFifoProduto(const String& CodigoProduto) const {
    return regras::CampanhaVigente(CampanhaDoItem(CodigoProduto));
}

bool TProdutoDoItem::EscolheProduto(dados::Chave TabelaPreco) {
    TQuery* pedido = v_.Pedido();
    // Every value of the order travels as a literal number; the lookup takes no parameters.
    auto numero = [pedido](pedido::TNome campo) {
        // The format writes a whole number without separators, so regional settings cannot break
        // the SQL: 1500 becomes "1500". A null field becomes 0 and the statement remains valid.
        return FormatFloat("0", pedido::Campo(pedido, campo)->AsFloat());
    };
    String sql =
        "SELECT SUBSTR(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\" FROM TORVA_VEN.PRODUTO "
        "P "
        "JOIN TORVA_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
        "JOIN TORVA_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
        "WHERE L.CODIGO_REPRESENTANTE = " +
        numero("CODIGO_REPRESENTANTE") + " AND I.SEQUENCIAL_TABELA_PRECO = " + IntToStr(TabelaPreco);
    // The same "CO" test as in RecusaForaDaTabela: here it keeps only products priced for the
    // order's payment condition.
    if (pedido::Campo(pedido, "TIPO_PRECO")->AsString() == "CO")
        sql += " AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = " + numero("SEQUENCIAL_CONDICAO_PAGAMENTO");
    // Null and 0 both mean no return invoice. The filter's text belongs to the product rules, and
    // its placeholder is replaced by the number because the search binds nothing.
    if (pedido::Campo(pedido, "NOTA_DEVOLUCAO")->AsFloat() > 0)
        sql += SubstituiTodos(regras::SqlProdutosNotaDevolucao, ":NOTA_DEVOLUCAO", numero("NOTA_DEVOLUCAO"));
    // A product with several price rows, such as one per payment condition, would appear
    // repeatedly; grouping leaves one line of it. The grouped expressions must stay equal to the
    // selected ones. The list is sorted by its first column, the description.
    sql += " GROUP BY SUBSTR(P.DESCRICAO, 1, 70), P.CODIGO_PRODUTO ORDER BY 1";
    const Variant escolhido = v_.Pesquisa("Pesquisa", sql, 2, 1, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return false;
    if (!v_.EmEdicaoOuInsercao()) v_.Item()->Edit();
    item_pedido::Campo(v_.Item(), "CODIGO_PRODUTO")->SetValue(escolhido);
    return true;
}

// Closing first forces a new read, since opening a query that is already open would keep the old
// rows.
void TProdutoDoItem::LeParametroFuncionario() {
    Q_Parametro_Funcionario->Close();
    Q_Parametro_Funcionario->Open();
}

// Gives the stock in units or in weight from the row Estoque_Vendas last read. A closed or empty
// query gives 0, so the caller cannot tell "not read" from "none left".
double TProdutoDoItem::EstoqueDisponivel(bool Unidades) const {
    if (!Q_Estoque_venda->Active() || Q_Estoque_venda->IsEmpty()) return 0;
    return Real((Unidades ? colunas::Campo<EstoqueVenda>(Q_Estoque_venda, "DISPONIVEL_CAIXA")
                          : colunas::Campo<EstoqueVenda>(Q_Estoque_venda, "DISPONIVEL_PESO"))
                    ->Value());
}

// Without an order list the answer is false, and PadroesNovoItem then leaves the shipping mode
// open for all but services.
bool TProdutoDoItem::ProcessoSimplificado() const {
    TListaPedidos* l = v_.Lista();
    return l != nullptr && l->ExpedicaoManualSimplificada() == 1;
}

// Emptiness is tested before the field is read, so a user without an employee row has no rights.
// LeParametroFuncionario must have run before; both callers here see to that.
bool TProdutoDoItem::Usuario(TDireitoUsuario Flag) const {
    return !Q_Parametro_Funcionario->IsEmpty() &&
           colunas::Campo<ParametroFuncionario>(Q_Parametro_Funcionario, Flag)->AsInteger() == 1;
}
