// The item's product: lookup, entry and exit steps, the commission proposal and its permission, the
// FIFO campaign and the stock panels.
#include "db/DBTables.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/ListaPedidos.h"
#include "rtl/DateUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

using namespace detalhe;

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

void Recusa(const String& Mensagem, TWinControl* Foco) {
    MessageDlg(Mensagem, mtWarning, {mbOK}, 0);
    if (Foco != nullptr && Foco->CanFocus()) Foco->SetFocus();
    Abort();
}

// The products of the order's return note (the materials of its entry items).
const char* const RestricaoNotaDevolucao =
    " AND P.CODIGO_PRODUTO IN (SELECT P2.CODIGO_PRODUTO FROM TORVA_VEN.PRODUTO P2 WHERE P2.CODIGO_MATERIAL "
    "IN "
    "(SELECT IE.CODIGO_MATERIAL FROM TORVA_MAT.ITEM_ENTRADA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = "
    ":NOTA_DEVOLUCAO))";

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
        " AND I.SEQUENCIAL_TABELA_PRECO = " + FormatFloat("0", vSequencialTabelaPreco);
    if (pedido->FieldByName("TIPO_PRECO")->AsString() == "CO")
        sql += " AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = " + numero("SEQUENCIAL_CONDICAO_PAGAMENTO");
    if (pedido->FieldByName("NOTA_DEVOLUCAO")->AsFloat() > 0)
        sql += SubstituiTodos(RestricaoNotaDevolucao, ":NOTA_DEVOLUCAO", numero("NOTA_DEVOLUCAO"));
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

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject*) {
    TQuery* item = Item();
    TQuery* pedido = Pedido();
    TF_DigitacaoPedidoDetalhe* d = Detalhe();
    Q_Disponibilidade->Close();
    const String codigo = Trim(item->FieldByName("CODIGO_PRODUTO")->AsString());
    if (!codigo.empty()) {
        New_produto = codigo;
        // Membership of the price table (for the payment condition on a "CO" table, among the return
        // note's products when there is one).
        String sql =
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.ITEM_PRECO I JOIN TORVA_VEN.PRODUTO P "
            "ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA "
            "AND P.CODIGO_PRODUTO = :CODIGO";
        const bool co = pedido->FieldByName("TIPO_PRECO")->AsString() == "CO";
        const bool devolucao = pedido->FieldByName("NOTA_DEVOLUCAO")->AsFloat() > 0;
        if (co) sql += " AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO";
        if (devolucao) sql += RestricaoNotaDevolucao;
        TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
        q->SetDatabaseName(NomeBancoDados);
        q->SQL().SetText(sql);
        q->ParamByName("TABELA")->SetAsFloat(vSequencialTabelaPreco);
        q->ParamByName("CODIGO")->SetAsString(codigo);
        if (co)
            q->ParamByName("CONDICAO")
                ->SetValue(pedido->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
        if (devolucao)
            q->ParamByName("NOTA_DEVOLUCAO")->SetValue(pedido->FieldByName("NOTA_DEVOLUCAO")->Value());
        q->Open();
        if (q->IsEmpty()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            item->FieldByName("CODIGO_PRODUTO")->Clear();
            item->FieldByName("NOME")->Clear();
            Recusa("Este produto não pertence à tabela de preço selecionada ! ", Codigo_Produto);
        }
        if (!PassosProduto(codigo)) return;
    }
    PropoeComissao();
    if (!codigo.empty()) Estoque_Vendas(StrToFloatDef(codigo, 0));
    if (!codigo.empty() && d != nullptr && d->vExigeInfPedidoCompraXML == 1 &&
        Trim(edtCodigoProdutoCliente->Text()).empty()) {
        TQuery* anterior = Q_CodigoProdutoClienteAnterior;
        anterior->Close();
        anterior->ParamByName("CODIGO_PRODUTO")->SetAsString(codigo);
        for (const char* nome : {"CODIGO_CLIENTE", "CODIGO_EMPRESA", "SEQUENCIAL_PEDIDO"})
            anterior->ParamByName(nome)->SetValue(pedido->FieldByName(nome)->Value());
        anterior->Open();
        TFinally fecha([anterior] { anterior->Close(); });
        if (!anterior->IsEmpty()) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            item->FieldByName("CODIGO_PRODUTO_CLIENTE")
                ->SetValue(anterior->FieldByName("CODIGO_PRODUTO_CLIENTE")->Value());
        }
    }
    // The FIFO campaign offer.
    bool campanha = false;
    if (!codigo.empty())
        campanha = Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.CAMPANHA_FIFO C "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_ITEM CI ON CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO CT ON CT.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE CR ON CR.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO "
            "JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE "
            "WHERE C.CODIGO_EMPRESA = :EMPRESA AND :DATA BETWEEN C.DATA_VIGENCIA_INICIAL AND "
            "C.DATA_VIGENCIA_FINAL "
            "AND R.ID_ENTIDADE = :ENTIDADE AND CT.NUMERO_TABELA = :NUMERO_TABELA AND P.CODIGO_PRODUTO = "
            ":CODIGO",
            {{"EMPRESA", pedido->FieldByName("CODIGO_EMPRESA")->Value()},
             {"DATA", pedido->FieldByName("DATA_EMISSAO")->Value()},
             {"ENTIDADE", pedido->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->Value()},
             {"NUMERO_TABELA", pedido->FieldByName("NUMERO_TABELA")->Value()},
             {"CODIGO", codigo}});
    if (campanha) {
        PnlItemPedidoCampanhaFIFO->SetVisible(true);
        if (edtI_CamanhaFIFO->CanFocus()) edtI_CamanhaFIFO->SetFocus();
    } else {
        PnlItemPedidoCampanhaFIFO->SetVisible(false);
        if (!codigo.empty() && item->FieldByName("ID_CAMPANHA_FIFO")->AsFloat() != 0) {
            if (!EmEdicaoOuInsercao()) item->Edit();
            item->FieldByName("ID_CAMPANHA_FIFO")->Clear();
        }
    }
    AplicaPermissaoFormaExpedicao();
    Application->ProcessMessages();
}

// Steps of the product exit for a product of the price table: the new item's defaults, the agent's
// line (false when the product is not in it: the code is emptied and the exit ends there), the
// product's name and flags, the blocked material, the line and the price.
bool TF_DigitacaoPedidoDetalheProduto::PassosProduto(const String& codigo) {
    TQuery* item = Item();
    TQuery* pedido = Pedido();
    TF_DigitacaoPedidoDetalhe* d = Detalhe();
    TListaPedidos* lista = Lista();
    if (!EmEdicaoOuInsercao()) item->Edit();
    TOwned<TQuery> p = NewOwned<TQuery>(nullptr);
    p->SetDatabaseName(NomeBancoDados);
    p->SQL().SetText(
        "SELECT /*PRG#271*/ P.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.TIPO_CLASSIFICACAO, "
        "P.CODIGO_MATERIAL, "
        "P.TIPO_UNIDADE_EXPEDICAO, P.FORMA_EXPEDICAO_PADRAO, P.PERMITE_CARREGAR_PRODUCAO_DIA, "
        "NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, U.DESCRICAO "
        "DESC_UNIDADE_PRODUTO, "
        "M.TIPO_MATERIAL, NVL(M.PERMITE_PRODUCAO_ENCOMENDA, 0) PERMITE_PRODUCAO_ENCOMENDA "
        "FROM TORVA_VEN.PRODUTO P LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
        "P.CODIGO_UNIDADE_MEDIDA "
        "LEFT JOIN TORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL WHERE P.CODIGO_PRODUTO = "
        ":CODIGO");
    p->ParamByName("CODIGO")->SetAsString(codigo);
    p->Open();
    auto produto = [&p](const char* nome) { return p->FieldByName(nome); };
    // the new item's defaults
    if (!p->IsEmpty() && Inserindo() && New_produto != Old_produto &&
        pedido->FieldByName("NOTA_DEVOLUCAO")->AsFloat() <= 0) {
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
            ->SetAsInteger(d != nullptr && d->vProducaoSobEncomenda
                               ? produto("PERMITE_PRODUCAO_ENCOMENDA")->AsInteger()
                               : 0);
        item->FieldByName("DESC_UNIDADE_PRODUTO")->SetValue(produto("DESC_UNIDADE_PRODUTO")->Value());
        item->FieldByName("TIPO_UNIDADE_MEDIDA")->SetValue(produto("TIPO_UNIDADE_EXPEDICAO")->Value());
        item->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetValue(produto("CODIGO_UNIDADE_MEDIDA")->Value());
    }
    // the agent's product line
    if (!Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :AGENTE "
            "AND SEQUENCIAL_LINHA = :LINHA",
            {{"AGENTE", pedido->FieldByName("CODIGO_REPRESENTANTE")->Value()},
             {"LINHA", p->IsEmpty() ? Variant() : produto("SEQUENCIAL_LINHA")->Value()}})) {
        MessageDlg(
            "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
            "preferências do "
            "cadastro do agente.",
            mtWarning, {mbOK}, 0);
        item->FieldByName("CODIGO_PRODUTO")->Clear();
        if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
        return false;
    }
    // a product changed: its production-day flag and the slaughter destination
    if (codigo != Old_produto) {
        item->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
            ->SetValue(produto("PERMITE_CARREGAR_PRODUCAO_DIA")->Value());
        const bool cco = produto("TIPO_CLASSIFICACAO")->AsString() == "CCO";
        for (TControl* c :
             std::initializer_list<TControl*>{lblDestinoAbate, dbedtDestinoAbate, btnDestinoAbate, DBText15})
            c->SetVisible(cco);
        if (!cco) {
            item->FieldByName("ID_DESTINO_ABATE")->Clear();
            item->FieldByName("DESCRICAO_DESTINO_ABATE")->Clear();
        }
    }
    // the product's name
    item->FieldByName("NOME")->SetValue(
        BuscaValor("TORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO", "", codigo));
    // a blocked material: the latest blocking of the material says so
    Q_Verifica->Close();
    Q_Verifica->ParamByName("codigo_material")->SetValue(produto("CODIGO_MATERIAL")->Value());
    Q_Verifica->Open();
    const bool bloqueado = !Q_Verifica->IsEmpty() && Q_Verifica->FieldByName("TIPO")->AsString() == "B";
    Q_Verifica->Close();
    if (bloqueado) {
        Application->MessageBox("Não é possível realizar esta operação com um material bloqueado",
                                "Material bloqueado", MB_OK | MB_ICONWARNING);
        if (Codigo_Produto->CanFocus()) Codigo_Produto->SetFocus();
        Abort();
    }
    // the product's line goes to the price lookups of the detail
    Q_Linha->Close();
    Q_Linha->ParamByName("codigo_produto")->SetAsString(codigo);
    Q_Linha->Open();
    if (d != nullptr)
        d->sequencial_linha =
            Q_Linha->IsEmpty() ? 0 : Real(Q_Linha->FieldByName("SEQUENCIAL_LINHA")->Value());
    Q_Linha->Close();
    sequencial_produto = Real(produto("SEQUENCIAL_PRODUTO")->Value());
    const String unidade = produto("CODIGO_UNIDADE_MEDIDA")->AsString();
    AbreDisponibilidade();
    // the price
    const bool precoLivre =
        AlteraPreco && pedido->FieldByName("CONDICAO_DESCONTO_ACRESCER")->AsInteger() != 1;
    TField* valor = item->FieldByName("VALOR_UNITARIO");
    if (lista != nullptr && lista->QtdeNegociadaPorItem()) {
        valor->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    } else if (Inserindo()) {
        if (d != nullptr && d->vExigeInfQtdeAuxiliar == 1)
            item->FieldByName("CODIGO_UNIDADE_MEDIDA")->SetAsString(unidade);
        if (!precoLivre) valor->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    } else if (Editando()) {
        const bool trocou = item->FieldByName("CODIGO_PRODUTO")->AsString() !=
                            item->FieldByName("CODIGO_PRODUTO")->OldValue().AsString();
        if ((valor->IsNull() && !precoLivre) || trocou) valor->SetAsFloat(BuscaPrecoTabelaItem(codigo));
    }
    return true;
}

// ---- commission ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::PropoeComissao() {
    TQuery* pedido = Pedido();
    TQuery* item = Item();
    Q_Comissao->Close();
    Q_Comissao->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Comissao->Open();
    if (!Q_Parametro_Funcionario->Active()) LeParametroFuncionario();
    if (Q_Comissao->IsEmpty() || Q_Comissao->FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO")->AsInteger() != 1 ||
        Q_Parametro_Funcionario->IsEmpty() ||
        Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO")->AsInteger() != 1)
        return;
    const Variant seqProduto = Primeiro(
        "SELECT /*PRG#271*/ SEQUENCIAL_PRODUTO FROM TORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
        {{"CODIGO", item->FieldByName("CODIGO_PRODUTO")->AsString()}});
    const bool existe = !seqProduto.IsNull() && !seqProduto.IsEmpty();
    Variant proposta;
    if (existe)
        proposta =
            Primeiro("SELECT /*PRG#271*/ TORVA_VEN.PKG_PEDIDO.COMISSAO(:PEDIDO, :PRODUTO, :TABELA) FROM DUAL",
                     {{"PEDIDO", pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value()},
                      {"PRODUTO", seqProduto},
                      {"TABELA", item->FieldByName("SEQUENCIAL_TABELA_PRECO")->Value()}});
    const bool semValor = proposta.IsNull() || proposta.IsEmpty();
    if (existe && semValor && Q_Comissao->FieldByName("UTILIZA_COMISSAO_PEDIDO")->AsInteger() == 0 &&
        !Q_Comissao->FieldByName("ID_TIPO_COMISSAO")->IsNull() &&
        Q_Comissao->FieldByName("COMPOSICAO")->AsString() != "R")
        Recusa("Verifique a configuração do Tipo de Comissão do Agente: !", nullptr);
    const double valor = semValor ? 0 : proposta.AsFloat();
    if (!EmEdicaoOuInsercao()) item->Edit();
    if (Inserindo() || item->FieldByName("COMISSAO")->IsNull()) {
        item->FieldByName("COMISSAO")->SetAsFloat(valor);
        OldComissao = valor;
    } else {
        OldComissao = valor;
    }
    DBEdit1->SetVisible(true);
    lblComissao->SetVisible(true);
    lblComissaoPercentual->SetVisible(true);
}

bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Value) {
    LeParametroFuncionario();
    if (Q_Parametro_Funcionario->IsEmpty() ||
        Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO")->AsInteger() != 1)
        return true;
    const Integer modo = Q_Parametro_Funcionario->FieldByName("MODO_ALTERACAO_COMISSAO")->AsInteger();
    if (modo == 0 && Value < OldComissao) {
        MessageDlg("Usuário não possui permissão para reduzir o percentual de comissão!", mtInformation,
                   {mbOK}, 0);
        return false;
    }
    if (modo == 1 && Value > OldComissao) {
        MessageDlg("Usuário não possui permissão para aumentar o percentual de comissão!", mtInformation,
                   {mbOK}, 0);
        return false;
    }
    return true;
}

// ---- stock ------------------------------------------------------------------------------------------------

// The commercial stock and the sales quota come from the stock server functions, which this host does
// not provide yet: the panels stay empty (closed queries).
// The commercial stock: of the two branches only the one of the configuration's version of the
// commercial stock returns rows.
void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(double Codigo_Produto) {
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
    Q_Estoque_venda->ParamByName("CODIGO_ALMOXARIFADO")->SetAsFloat(Codigo_Almoxarifado);
    Q_Estoque_venda->ParamByName("CODIGO_PRODUTO")->SetAsString(FormatFloat("0", Codigo_Produto));
    Q_Estoque_venda->ParamByName("DATA_EMBARQUE")->SetAsDateTime(embarque.AsDateTime());
    Q_Estoque_venda->Open();
}

// The sales-quota stock of the item's product for the order's region and sector on its emission date.
void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade() {
    TQuery* pedido = Pedido();
    TQuery* item = Item();
    Q_Disponibilidade->Close();
    const Variant produto = Primeiro(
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
    if (!codigo.empty()) Estoque_Vendas(StrToFloatDef(codigo, 0));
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
        FormatFloat("0", sequencial_produto) + ") AND TO_DATE('" +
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

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit(TObject*) {
    TQuery* item = Item();
    TField* descricao = item->FindField("DESCRICAO_CAMPANHA");
    const double campanha = item->FieldByName("ID_CAMPANHA_FIFO")->AsFloat();
    if (campanha != 0) {
        const Variant nome = BuscaValor("TORVA_VEN.CAMPANHA_FIFO", "DESCRICAO", "ID_CAMPANHA_FIFO", "",
                                        item->FieldByName("ID_CAMPANHA_FIFO")->Value());
        if (!nome.IsNull() && !nome.IsEmpty()) {
            if (!ValidaCampanhaFifoProduto(item->FieldByName("CODIGO_PRODUTO")->AsString()))
                Recusa("Data de vigência da campanha " + item->FieldByName("ID_CAMPANHA_FIFO")->AsString() +
                           " está fora da data de emissão deste pedido!",
                       edtI_CamanhaFIFO);
            if (!EmEdicaoOuInsercao()) item->Edit();
            if (descricao != nullptr) descricao->SetValue(nome);
            lblDescricaoCampanha->SetCaption(nome.AsString());
            item->FieldByName("VALOR_UNITARIO")
                ->SetAsFloat(BuscaPrecoTabelaItem(item->FieldByName("CODIGO_PRODUTO")->AsString()));
        } else if (edtI_CamanhaFIFO->CanFocus()) {
            MessageDlg("Não foi localizado Campanha. Por favor verifique.", mtWarning, {mbOK}, 0);
            if (descricao != nullptr) descricao->Clear();
            lblDescricaoCampanha->SetCaption("");
            edtI_CamanhaFIFO->SetFocus();
            Abort();
        }
    } else {
        if (descricao != nullptr && EmEdicaoOuInsercao()) descricao->Clear();
        lblDescricaoCampanha->SetCaption("");
    }
    if (!Trim(item->FieldByName("CODIGO_PRODUTO")->AsString()).empty()) AbreDisponibilidade();
}

bool TF_DigitacaoPedidoDetalheProduto::ValidaCampanhaFifoProduto(const String& CodigoProduto) {
    TQuery* pedido = Pedido();
    return Existe(
        "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.CAMPANHA_FIFO C JOIN TORVA_VEN.CAMPANHA_FIFO_ITEM CI "
        "ON CI.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO JOIN TORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
        "CI.SEQUENCIAL_PRODUTO "
        "WHERE C.ID_CAMPANHA_FIFO = :CAMPANHA AND C.CODIGO_EMPRESA = :EMPRESA "
        "AND :DATA BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL AND P.CODIGO_PRODUTO = :CODIGO",
        {{"CAMPANHA", Item()->FieldByName("ID_CAMPANHA_FIFO")->Value()},
         {"EMPRESA", pedido->FieldByName("CODIGO_EMPRESA")->Value()},
         {"DATA", pedido->FieldByName("DATA_EMISSAO")->Value()},
         {"CODIGO", CodigoProduto}});
}
