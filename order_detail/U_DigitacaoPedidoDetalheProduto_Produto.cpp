// The item's product: lookup, entry and exit steps, the commission proposal and its permission, the
// FIFO campaign and the stock panels.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/DetalheDoItem.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/CampanhaFifo.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/Produto.h"
#include "orders/ListaPedidos.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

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
    TQuery* pedido = Pedido();
    // Every value of the order travels as a literal number; the lookup takes no parameters.
    auto numero = [pedido](const char* campo) {
        return FormatFloat("0", pedido->FieldByName(campo)->AsFloat());
    };
    String sql =
        "SELECT SUBSTR(P.DESCRICAO, 1, 70) \"Descrição\", P.CODIGO_PRODUTO \"Código\" FROM TORVA_VEN.PRODUTO "
        "P "
        "JOIN TORVA_VEN.LINHA_REPRESENTANTE L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
        "JOIN TORVA_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
        "WHERE L.CODIGO_REPRESENTANTE = " +
        numero("CODIGO_REPRESENTANTE") +
        " AND I.SEQUENCIAL_TABELA_PRECO = " + IntToStr(vSequencialTabelaPreco);
    if (pedido->FieldByName("TIPO_PRECO")->AsString() == "CO")
        sql += " AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = " + numero("SEQUENCIAL_CONDICAO_PAGAMENTO");
    if (pedido->FieldByName("NOTA_DEVOLUCAO")->AsFloat() > 0)
        sql += SubstituiTodos(regras::SqlProdutosNotaDevolucao, ":NOTA_DEVOLUCAO", numero("NOTA_DEVOLUCAO"));
    sql += " GROUP BY SUBSTR(P.DESCRICAO, 1, 70), P.CODIGO_PRODUTO ORDER BY 1";
    const Variant escolhido = PesquisaItem("Pesquisa", sql, 2, 1, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("CODIGO_PRODUTO")->SetValue(escolhido);
    Codigo_ProdutoExit(Codigo_Produto);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(TObject*) {
    Old_produto = Item()->FieldByName("CODIGO_PRODUTO")->AsString();
    DBEdit3->SetEnabled(true);
}

// The product typed: it must be in the item's price table; then its steps (PassosProduto), the
// commission proposal, the stock, the customer's own code of the product, the FIFO campaign offer and
// the shipping mode's permission.
void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject*) {
    Q_Disponibilidade->Close();
    const String codigo = Trim(Item()->FieldByName("CODIGO_PRODUTO")->AsString());
    if (!codigo.empty()) {
        New_produto = codigo;
        RecusaProdutoForaDaTabela(codigo);
        if (!PassosProduto(codigo)) return;
    }
    PropoeComissao();
    if (!codigo.empty()) {
        Estoque_Vendas(dados::ChaveDe(Variant(codigo)).value_or(0));
        PropoeCodigoProdutoCliente(codigo);
    }
    OfereceCampanhaFifo(codigo);
    AplicaPermissaoFormaExpedicao();
    Application->ProcessMessages();
}

// A product out of the item's price table is emptied and refused.
void TF_DigitacaoPedidoDetalheProduto::RecusaProdutoForaDaTabela(const String& Codigo) {
    TQuery* item = Item();
    TQuery* pedido = Pedido();
    regras::TProdutoNaTabela produto;
    produto.Codigo = Codigo;
    produto.TabelaPreco = vSequencialTabelaPreco;
    produto.PorCondicao = pedido->FieldByName("TIPO_PRECO")->AsString() == "CO";
    produto.CondicaoPagamento = ChaveDe(pedido->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    produto.NotaDevolucao = ChaveDe(pedido->FieldByName("NOTA_DEVOLUCAO")->Value()).value_or(0);
    if (TVeredito recusa = regras::ProdutoNaTabela(produto)) {
        if (!EmEdicaoOuInsercao()) item->Edit();
        item->FieldByName("CODIGO_PRODUTO")->Clear();
        item->FieldByName("NOME")->Clear();
        Recusa(this, *recusa, item);
    }
}

// The customer's code of the product as its last order gave it, where the customer's invoices need
// one and none is typed.
void TF_DigitacaoPedidoDetalheProduto::PropoeCodigoProdutoCliente(const String& Codigo) {
    TDetalheDoItem* d = Detalhe();
    if (d == nullptr || !d->ExigePedidoCompraXML() || !Trim(edtCodigoProdutoCliente->Text()).empty()) return;
    TQuery* pedido = Pedido();
    TQuery* anterior = Q_CodigoProdutoClienteAnterior;
    anterior->Close();
    anterior->ParamByName("CODIGO_PRODUTO")->SetAsString(Codigo);
    for (const char* nome : {"CODIGO_CLIENTE", "CODIGO_EMPRESA", "SEQUENCIAL_PEDIDO"})
        anterior->ParamByName(nome)->SetValue(pedido->FieldByName(nome)->Value());
    anterior->Open();
    TFinally fecha([anterior] { anterior->Close(); });
    if (anterior->IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()
        ->FieldByName("CODIGO_PRODUTO_CLIENTE")
        ->SetValue(anterior->FieldByName("CODIGO_PRODUTO_CLIENTE")->Value());
}

// A product of a FIFO campaign of the order's agent (by the code of the agent's entity, as the order
// holds it) and table in force on the emission date shows the campaign's panel; any other hides it and loses
// the campaign it had.
void TF_DigitacaoPedidoDetalheProduto::OfereceCampanhaFifo(const String& Codigo) {
    TQuery* pedido = Pedido();
    TQuery* item = Item();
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
            {{"EMPRESA", pedido->FieldByName("CODIGO_EMPRESA")->Value()},
             {"DATA", pedido->FieldByName("DATA_EMISSAO")->Value()},
             {"ENTIDADE", pedido->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->Value()},
             {"NUMERO_TABELA", pedido->FieldByName("NUMERO_TABELA")->Value()},
             {"CODIGO", Codigo}});
    PnlItemPedidoCampanhaFIFO->SetVisible(campanha);
    if (campanha) {
        Foca(edtI_CamanhaFIFO);
    } else if (!Codigo.empty() && item->FieldByName("ID_CAMPANHA_FIFO")->AsFloat() != 0) {
        if (!EmEdicaoOuInsercao()) item->Edit();
        item->FieldByName("ID_CAMPANHA_FIFO")->Clear();
    }
}

// Steps of the product exit for a product of the price table: the new item's defaults, the agent's
// line (false when the product is not in it: the code is emptied and the exit ends there), the
// product's name and flags, the blocked material, the line and the price.
bool TF_DigitacaoPedidoDetalheProduto::PassosProduto(const String& codigo) {
    TQuery* item = Item();
    TQuery* pedido = Pedido();
    if (!EmEdicaoOuInsercao()) item->Edit();
    auto p = dados::Abre(
        "SELECT /*PRG#271*/ P.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.TIPO_CLASSIFICACAO, "
        "P.CODIGO_MATERIAL, "
        "P.TIPO_UNIDADE_EXPEDICAO, P.FORMA_EXPEDICAO_PADRAO, P.PERMITE_CARREGAR_PRODUCAO_DIA, "
        "NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, U.DESCRICAO "
        "DESC_UNIDADE_PRODUTO, "
        "M.TIPO_MATERIAL, NVL(M.PERMITE_PRODUCAO_ENCOMENDA, 0) PERMITE_PRODUCAO_ENCOMENDA "
        "FROM TORVA_VEN.PRODUTO P LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
        "P.CODIGO_UNIDADE_MEDIDA "
        "LEFT JOIN TORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL WHERE P.CODIGO_PRODUTO = "
        ":CODIGO",
        {{"CODIGO", codigo}});
    // Another product than the one the item took its defaults from: a save that runs this exit again
    // keeps the unit type and flags chosen since.
    const bool outroProduto = codigo != produtoDosPadroes_;
    if (!p->IsEmpty() && Inserindo() && New_produto != Old_produto && outroProduto &&
        pedido->FieldByName("NOTA_DEVOLUCAO")->AsFloat() <= 0)
        PadroesNovoItem(*p);
    // The agent's line refuses without aborting: the exit ends with the code emptied.
    if (TVeredito recusa =
            regras::LinhaDoRepresentante(ChaveDe(p->FieldByName("SEQUENCIAL_LINHA")->Value()),
                                         ChaveDe(pedido->FieldByName("CODIGO_REPRESENTANTE")->Value()))) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, {mbOK}, 0);
        item->FieldByName("CODIGO_PRODUTO")->Clear();
        Foca(Codigo_Produto);
        return false;
    }
    if (codigo != Old_produto && outroProduto) AplicaClassificacaoProduto(*p);
    produtoDosPadroes_ = codigo;
    item->FieldByName("NOME")->SetValue(
        BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo));
    if (TVeredito recusa = regras::MaterialLiberado(ChaveDe(p->FieldByName("CODIGO_MATERIAL")->Value()))) {
        Application->MessageBox(recusa->Mensagem, "Material bloqueado", MB_OK | MB_ICONWARNING);
        Foca(Codigo_Produto);
        Abort();
    }
    // The product's line goes to the price lookups of the detail.
    if (TDetalheDoItem* d = Detalhe())
        d->DefineLinhaProduto(dados::ChaveDe(p->FieldByName("SEQUENCIAL_LINHA")).value_or(0));
    sequencial_produto = dados::ChaveDe(p->FieldByName("SEQUENCIAL_PRODUTO")).value_or(0);
    AbreDisponibilidade();
    PropoePrecoProduto(codigo, p->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString());
    return true;
}

// A new item takes its shipping mode (a service, a counter sale or an export item ships as sold,
// else as the product's default), its made-to-order flag and its units from the product.
void TF_DigitacaoPedidoDetalheProduto::PadroesNovoItem(TQuery& Produto) {
    TQuery* item = Item();
    TDetalheDoItem* d = Detalhe();
    auto produto = [&Produto](const char* nome) { return Produto.FieldByName(nome); };
    String modo;
    if (produto("TIPO_MATERIAL")->AsString() == "S" || ProcessoSimplificado()) {
        AdrockDBRadioGroup2->SetEnabled(false);
        modo = "B";
    } else if (TabSheetExport->TabVisible()) {
        modo = "B";
    } else {
        modo = produto("FORMA_EXPEDICAO_PADRAO")->AsString() == "L" ? "L" : "B";
    }
    item->FieldByName("MODO_EMBARQUE")->SetAsString(modo);
    item->FieldByName("PRODUTO_ENCOMENDA")
        ->SetAsInteger(d != nullptr && d->ProducaoSobEncomenda()
                           ? produto("PERMITE_PRODUCAO_ENCOMENDA")->AsInteger()
                           : 0);
    item->FieldByName("DESC_UNIDADE_PRODUTO")->SetValue(produto("DESC_UNIDADE_PRODUTO")->Value());
    item->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(produto("TIPO_UNIDADE_EXPEDICAO")->Value());
    item->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetValue(produto("CODIGO_UNIDADE_MEDIDA")->Value());
}

// A product changed: its production-day flag, and the slaughter destination, which only a product
// classified "CCO" has.
void TF_DigitacaoPedidoDetalheProduto::AplicaClassificacaoProduto(TQuery& Produto) {
    TQuery* item = Item();
    item->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetValue(Produto.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")->Value());
    const bool cco = Produto.FieldByName("TIPO_CLASSIFICACAO")->AsString() == "CCO";
    for (TControl* c :
         std::initializer_list<TControl*>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->SetVisible(cco);
    if (!cco) {
        item->FieldByName("ID_DESTINO_ABATE")->Clear();
        item->FieldByName("DESCRICAO_DESTINO_ABATE")->Clear();
    }
}

// The table's price for the product: always where the quantity is negotiated per item; for a new
// item unless its price is free (then a counter sale with an auxiliary quantity takes the product's
// unit); for an edited item when it has none and its price is not free, or when its product changed.
void TF_DigitacaoPedidoDetalheProduto::PropoePrecoProduto(const String& Codigo, const String& Unidade) {
    TQuery* item = Item();
    TDetalheDoItem* d = Detalhe();
    TListaPedidos* lista = Lista();
    const bool precoLivre =
        AlteraPreco && Pedido()->FieldByName("CONDICAO_DESCONTO_ACRESCER")->AsInteger() != 1;
    TField* valor = item->FieldByName("VALOR_UNITARIO");
    if (lista != nullptr && lista->QtdeNegociadaPorItem()) {
        valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    } else if (Inserindo()) {
        if (d != nullptr && d->ExigeQtdeAuxiliar())
            item->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetAsString(Unidade);
        if (!precoLivre) valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    } else if (Editando()) {
        const bool trocou = item->FieldByName("CODIGO_PRODUTO")->AsString() !=
                            item->FieldByName("CODIGO_PRODUTO")->OldValue().AsString();
        if ((valor->IsNull() && !precoLivre) || trocou) valor->SetAsFloat(BuscaPrecoTabelaItem(Codigo));
    }
}

// ---- commission ----------------------------------------------------------------------------------------

// Where the company lets the item's commission change and the user sees it: the commission the
// server proposes for the item's product (0 when it proposes none); nothing elsewhere. A product
// without a proposal is refused (ComRecusa) where the agent's commission type needs one.
std::optional<double> TF_DigitacaoPedidoDetalheProduto::ComissaoProposta(bool ComRecusa) {
    TQuery* pedido = Pedido();
    TQuery* item = Item();
    Q_Comissao->Close();
    Q_Comissao->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Comissao->Open();
    if (!Q_Parametro_Funcionario->Active()) LeParametroFuncionario();
    if (Q_Comissao->IsEmpty() || Q_Comissao->FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO")->AsInteger() != 1 ||
        Q_Parametro_Funcionario->IsEmpty() ||
        Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO")->AsInteger() != 1)
        return std::nullopt;
    const Variant seqProduto = dados::Primeiro(
        "SELECT /*PRG#271*/ SEQUENCIAL_PRODUTO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", item->FieldByName("CODIGO_PRODUTO")->AsString()}});
    const bool existe = !seqProduto.IsNull() && !seqProduto.IsEmpty();
    Variant proposta;
    if (existe)
        proposta = dados::Primeiro(
            "SELECT /*PRG#271*/ TORVA_VEN.PKG_PEDIDO.COMISSAO(:PEDIDO, :PRODUTO, :TABELA) FROM DUAL",
            {{"PEDIDO", pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value()},
             {"PRODUTO", seqProduto},
             {"TABELA", item->FieldByName("SEQUENCIAL_TABELA_PRECO")->Value()}});
    const bool semValor = proposta.IsNull() || proposta.IsEmpty();
    if (ComRecusa) {
        regras::TComissaoDoItem comissao;
        comissao.ProdutoCadastrado = existe;
        comissao.ComProposta = !semValor;
        comissao.ComissaoPorPedido = Q_Comissao->FieldByName("UTILIZA_COMISSAO_PEDIDO")->AsInteger() != 0;
        comissao.AgenteComTipo = !Q_Comissao->FieldByName("ID_TIPO_COMISSAO")->IsNull();
        comissao.Composicao = Q_Comissao->FieldByName("COMPOSICAO")->AsString();
        if (TVeredito recusa = regras::ComissaoProposta(comissao)) Recusa(this, *recusa, item);
    }
    return semValor ? 0 : proposta.AsFloat();
}

void TF_DigitacaoPedidoDetalheProduto::PropoeComissao() {
    const std::optional<double> proposta = ComissaoProposta(true);
    if (!proposta) return;
    TQuery* item = Item();
    if (!EmEdicaoOuInsercao()) item->Edit();
    // A new item, or one without a commission, takes the proposal; an edited item keeps its own, and
    // so does a commission typed over the proposal.
    if (Inserindo() || item->FieldByName("COMISSAO")->IsNull())
        Propoe(item->FieldByName("COMISSAO"), *proposta);
    OldComissao = *proposta;
    DBEdit1->SetVisible(true);
    lblComissao->SetVisible(true);
    lblComissaoPercentual->SetVisible(true);
}

bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Value) {
    LeParametroFuncionario();
    if (Q_Parametro_Funcionario->IsEmpty() ||
        Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO")->AsInteger() != 1)
        return true;
    // The refusal is only explained here: the item validation that asks aborts the post itself.
    if (TVeredito recusa = regras::AlteracaoComissao(
            Q_Parametro_Funcionario->FieldByName("MODO_ALTERACAO_COMISSAO")->AsInteger(), Value,
            OldComissao)) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, {mbOK}, 0);
        return false;
    }
    return true;
}

// ---- stock ------------------------------------------------------------------------------------------------

// The commercial stock and the sales quota come from the stock server functions, which this host does
// not provide yet: the panels stay empty (closed queries).
// The commercial stock: of the two branches only the one of the configuration's version of the
// commercial stock returns rows.
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(dados::Chave Codigo_Produto) {
    if (!gbEstoqueVirtual->Visible()) return;
    TQuery* pedido = Pedido();
    Q_Estoque_venda->Close();
    if (Q_Estoque_venda->SQL().Text().empty())
        Q_Estoque_venda->SQL().SetText(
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
            "AND (SELECT C.VERSAO_ESTOQUE_COMERCIAL FROM TORVA.CONFIG_TORVA C WHERE ROWNUM = 1) = 2");
    Variant embarque = pedido->FieldByName("DATA_EMBARQUE")->Value();
    if (embarque.IsNull() || embarque.IsEmpty()) embarque = pedido->FieldByName("DATA_ENTREGA")->Value();
    if (embarque.IsNull() || embarque.IsEmpty()) embarque = Variant(DateOf(DataHoraServidor()));
    Q_Estoque_venda->ParamByName("CODIGO_EMPRESA")->SetValue(pedido->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Estoque_venda->ParamByName("CODIGO_ALMOXARIFADO")->SetValue(Codigo_Almoxarifado);
    Q_Estoque_venda->ParamByName("CODIGO_PRODUTO")->SetAsString(IntToStr(Codigo_Produto));
    Q_Estoque_venda->ParamByName("DATA_EMBARQUE")->SetAsDateTime(embarque.AsDateTime());
    Q_Estoque_venda->Open();
}

// The sales-quota stock of the item's product for the order's region and sector on its emission date.
void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade() {
    TQuery* pedido = Pedido();
    TQuery* item = Item();
    Q_Disponibilidade->Close();
    const Variant produto = dados::Primeiro(
        "SELECT /*PRG#271*/ SEQUENCIAL_PRODUTO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", item->FieldByName("CODIGO_PRODUTO")->AsString()}});
    if (produto.IsNull() || produto.IsEmpty()) return;
    if (Q_Disponibilidade->SQL().Text().empty())
        Q_Disponibilidade->SQL().SetText(
            "SELECT /*PRG#271*/ D.DISPONIVEL, D.DISPONIVEL * NVL(D.PESO_LIQUIDO, 0) DISPONIVEL_PESO, "
            "D.UNIDADE_MEDIDA FROM (SELECT TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA("
            ":P_CODIGO_EMPRESA, :P_SEQUENCIAL_PRODUTO, :P_SEQUENCIAL_REGIAO_VENDA, "
            ":P_SEQUENCIAL_SETOR_VENDA, "
            ":P_DATA, :P_ID_CAMPANHA_FIFO) DISPONIVEL, P.PESO_LIQUIDO, NVL(P.CODIGO_UNIDADE_PESO, "
            "P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA FROM TORVA_VEN.PRODUTO P "
            "WHERE P.SEQUENCIAL_PRODUTO = :P_SEQUENCIAL_PRODUTO) D");
    auto parametro = [this](const char* nome, const Variant& valor, TFieldType tipo) {
        TParam* p = Q_Disponibilidade->ParamByName(nome);
        p->SetDataType(tipo);
        p->SetValue(valor);
    };
    auto campo = [pedido](const char* nome) {
        TField* f = pedido->FindField(nome);
        return f != nullptr ? f->Value() : Variant(Null);
    };
    parametro("P_CODIGO_EMPRESA", campo("CODIGO_EMPRESA"), ftFloat);
    parametro("P_SEQUENCIAL_PRODUTO", produto, ftFloat);
    parametro("P_SEQUENCIAL_REGIAO_VENDA", campo("SEQUENCIAL_REGIAO_VENDA"), ftFloat);
    parametro("P_SEQUENCIAL_SETOR_VENDA", campo("SEQUENCIAL_SETOR_VENDA"), ftFloat);
    parametro("P_DATA", campo("DATA_EMISSAO"), ftDateTime);
    parametro("P_ID_CAMPANHA_FIFO", item->FieldByName("ID_CAMPANHA_FIFO")->Value(), ftFloat);
    Q_Disponibilidade->Open();
}

void TF_DigitacaoPedidoDetalheProduto::btnAtualizaEstoqueClick(TObject*) {
    Q_Estoque_venda->Close();
    const String codigo = Trim(Codigo_Produto->Text());
    if (!codigo.empty()) Estoque_Vendas(dados::ChaveDe(Variant(codigo)).value_or(0));
}

void TF_DigitacaoPedidoDetalheProduto::SpeedButton1Click(TObject*) {
    Q_Disponibilidade->Close();
    if (!Q_Disponibilidade->SQL().Text().empty()) Q_Disponibilidade->Open();
}

// ---- FIFO campaign
// -----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick(TObject*) {
    if (edtI_CamanhaFIFO->CanFocus()) edtI_CamanhaFIFO->SetFocus();
    TQuery* pedido = Pedido();
    // The order's values travel as literals of fixed formats: a number and an explicit date format.
    const String sql =
        "SELECT C.ID_CAMPANHA_FIFO \"Código\", C.DESCRICAO \"Descrição\", C.DATA_VIGENCIA_INICIAL \"Vigência "
        "Inicial\", "
        "C.DATA_VIGENCIA_FINAL \"Vigência Final\" FROM TORVA_VEN.CAMPANHA_FIFO C WHERE EXISTS (SELECT 1 FROM "
        "TORVA_VEN.CAMPANHA_FIFO_ITEM CI JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "CI.SEQUENCIAL_PRODUTO "
        "WHERE CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND P.SEQUENCIAL_PRODUTO = " +
        IntToStr(sequencial_produto) + ") AND TO_DATE('" +
        FormatDateTime("dd/mm/yyyy", pedido->FieldByName("DATA_EMISSAO")->AsDateTime()) +
        "', 'DD/MM/YYYY') BETWEEN TRUNC(C.DATA_VIGENCIA_INICIAL) AND C.DATA_VIGENCIA_FINAL AND "
        "C.CODIGO_EMPRESA = " +
        FormatFloat("0", pedido->FieldByName("CODIGO_EMPRESA")->AsFloat()) +
        " ORDER BY C.DATA_VIGENCIA_INICIAL DESC";
    const Variant escolhido = PesquisaItem("Pesquisa Campanha FIFO", sql, 1, 2, 3);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    if (!EmEdicaoOuInsercao()) Item()->Edit();
    Item()->FieldByName("ID_CAMPANHA_FIFO")->SetValue(escolhido);
    edtI_CamanhaFIFOExit(edtI_CamanhaFIFO);
}

// The campaign typed: it must exist (refused only while its field can take the focus) and hold the
// item's product on the order's emission date; the price is the table's for it.
void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(TObject*) {
    TQuery* item = Item();
    TField* descricao = item->FindField("DESCRICAO_CAMPANHA");
    const dados::Chave campanha = ChaveDe(item->FieldByName("ID_CAMPANHA_FIFO")->Value()).value_or(0);
    if (campanha == 0) {
        if (descricao != nullptr && EmEdicaoOuInsercao()) descricao->Clear();
        lblDescricaoCampanha->SetCaption("");
    } else if (String nome; TVeredito recusa = regras::CampanhaCadastrada(campanha, nome)) {
        if (edtI_CamanhaFIFO->CanFocus()) {
            if (descricao != nullptr) descricao->Clear();
            lblDescricaoCampanha->SetCaption("");
            Recusa(this, *recusa, item);
        }
    } else {
        if (TVeredito fora = ValidaCampanhaFifoProduto(item->FieldByName("CODIGO_PRODUTO")->AsString()))
            Recusa(this, *fora, item);
        if (!EmEdicaoOuInsercao()) item->Edit();
        if (descricao != nullptr) descricao->SetValue(nome);
        lblDescricaoCampanha->SetCaption(nome);
        item->FieldByName("VALOR_UNITARIO")
            ->SetAsFloat(BuscaPrecoTabelaItem(item->FieldByName("CODIGO_PRODUTO")->AsString()));
    }
    if (!Trim(item->FieldByName("CODIGO_PRODUTO")->AsString()).empty()) AbreDisponibilidade();
}

regras::TCampanhaDoItem TF_DigitacaoPedidoDetalheProduto::CampanhaDoItem(const String& CodigoProduto) const {
    TQuery* pedido = Pedido();
    regras::TCampanhaDoItem c;
    c.Campanha = ChaveDe(Item()->FieldByName("ID_CAMPANHA_FIFO")->Value()).value_or(0);
    c.CodigoProduto = CodigoProduto;
    c.Empresa = ChaveDe(pedido->FieldByName("CODIGO_EMPRESA")->Value());
    c.DataEmissao = pedido->FieldByName("DATA_EMISSAO")->Value();
    return c;
}

TVeredito TF_DigitacaoPedidoDetalheProduto::ValidaCampanhaFifoProduto(const String& CodigoProduto) {
    return regras::CampanhaVigente(CampanhaDoItem(CodigoProduto));
}
