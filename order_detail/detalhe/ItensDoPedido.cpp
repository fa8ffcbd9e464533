/*
 * Carries an order's items between the item form, the item dataset and the database, and keeps the
 * order's total in step with them. The constructor hands the queries their statements and routes
 * the item dataset's events to this class; the add, alter and delete buttons then open an item
 * form, whose work on the dataset sets off those events. Before a post, item and order are copied
 * into plain structures for the rules, the computed columns are written back and the item's value
 * is added to the order. After the post the cached row is written, and a failed write takes that
 * value off again. valorPendenteItem_ and quantidadeAntesDaEdicao_ carry numbers from the first of
 * these handlers to the second, so the two must run as a pair.
 */
#include "order_detail/detalhe/ItensDoPedido.h"

#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/comum/FormularioItem.h"
#include "order_detail/detalhe/ConsultasDoCliente.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/MixProdutos.h"
#include "order_detail/regras/Sefaz.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "orders/comum/ListaPedidos.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

using dados::Inteiro;
using dados::Real;

namespace {

// The order's items: one row per item with its product, table and derived columns, the order's
// totals over the items not labelled "CANCELADO", and the row number.
const char* const SqlItensPedido = R"SQL(SELECT /*PRG#270*/ ITENS.*, ROWNUM - 1 NUM_LINHA
  FROM (SELECT ITEM.*,
               SUM(CASE WHEN NVL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN ITEM.VALOR_TOTAL ELSE 0 END) OVER () VALOR_TOTAL_GERAL_PEDIDO,
               SUM(CASE WHEN NVL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN ITEM.QUANTIDADE_ITEM_FATOR ELSE 0 END) OVER () TOTAL_QUANTIDADE_ITEM,
               SUM(CASE WHEN NVL(ITEM.ROTULO, ' ') <> 'CANCELADO' THEN NVL(ITEM.PRODUTO_ENCOMENDA, 0) ELSE 0 END) OVER () TOTAL_PRODUTO_ENCOMENDA
          FROM (SELECT @COLUNAS_ITEM@,
                       DECODE(IT.PERMITE_CARREGAR_PRODUCAO_DIA, 1, 'Sim', 'Não') SITUACAO_PERMITE_CARREGAR,
                       IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO VALOR_TOTAL_FATURAMENTO,
                       DEST.DESCRICAO DESCRICAO_DESTINO_ABATE, UN.DESCRICAO DESC_UNIDADE_MEDIDA_FAT,
                       OV.DESCRICAO DESC_ORDEM_VENDA,
                       UNP.DESCRICAO DESC_UNIDADE_PRODUTO,
                       PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, PF.DESCRICAO NOME_PRODUTO_FATURAMENTO,
                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG', IT.TIPO_UNIDADE_MEDIDA) TIPO_UNIDADE_MEDIDA,
                       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,
                       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.SEQUENCIAL_LINHA, PR.TIPO_CLASSIFICACAO,
                       PR.QUANTIDADE_EMBALAGEM,
                       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,
                       CASE WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN PR.PESO_LIQUIDO
                            ELSE PR.PESO_LIQUIDO / PR.QUANTIDADE_EMBALAGEM END PESO_BRUTO,
                       TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO,
                              IT.VALOR_UNITARIO, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                              PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
                              CONFIG_TORVA.CODIGO_PAIS_EMPRESA, :V_INDICE_DOLAR, CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2) VALOR_TOTAL,
                       IT.VALOR_UNITARIO_US - IT.ACRESCIMO_FINANCEIRO * IT.QUANTIDADE VALOR_TOTAL_US,
                       (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_LOTE L
                         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,
                       CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                            ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM,
                       CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)
                            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)
                            WHEN IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) >= 1
                              THEN ROUND(IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0))
                            ELSE 1 END QUANTIDADE_ITEM,
                       TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(TP.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO,
                              CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)
                                   WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0)
                                   ELSE IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) END) QUANTIDADE_ITEM_FATOR,
                       TO_CHAR(0, 'FM0.0000') PRECO_MINIMO,
                       NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) PESO_MEDIO,
                       TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA
                  FROM TORVA_VEN.ITEM_PEDIDO IT
                  JOIN TORVA_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
                  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                  CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA
                  JOIN TORVA_VEN.TABELA_PRECO TP
                    ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, PEDIDO.SEQUENCIAL_TABELA_PRECO)
                  LEFT JOIN TORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO
                  LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UN ON UN.CODIGO_UNIDADE_MEDIDA = IT.UNIDADE_MEDIDA_FATURAMENTO
                  LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UNP ON UNP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA
                  LEFT JOIN TORVA_PEC.DESTINO_ABATE DEST ON DEST.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE
                  LEFT JOIN TORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA
                 WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                   AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) ITEM
         ORDER BY ITEM.SEQUENCIAL_ITEM_PEDIDO) ITENS)SQL";

// Finds the row by the key's old value, the one it was read with. The two variants differ only in
// the Comissao flag handed to colunas::Alteracao: the dataset's own update goes without it,
// Q_UpdateItemPedido with it.
String SqlModificaItem(bool comComissao) {
    return colunas::Alteracao("TORVA_VEN.ITEM_PEDIDO", "/*PRG#270*/", item_pedido::Colunas,
                              "SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO",
                              comComissao ? item_pedido::Comissao : 0);
}

// The distribution row of a network order's item: one per item, its stores copied from another
// item of the order (none yet: fifty empty stores).
String SqlLinhaDistribuicao() {
    // colunas and somas begin with a comma because they follow the key columns in the statement;
    // copia opens a select list and must not.
    String colunas, somas;
    for (int n = 1; n <= 50; ++n) {
        const String c = "CODIGO_CLIENTE_" + std::to_string(n);
        colunas += ", " + c;
        somas += ", SUM(" + c + ")";
    }
    String nulos;
    // One NULL for each store column, so that both sides of the UNION ALL have the same fifty
    // columns.
    for (int n = 1; n <= 50; ++n) nulos += n == 1 ? "NULL" : ", NULL";
    String copia;
    for (int n = 1; n <= 50; ++n)
        copia += (n == 1 ? "" : ", ") + String("CODIGO_CLIENTE_") + std::to_string(n);
    // The UPDATE sets the key to itself and so changes no value: it only tells, through
    // SQL%NOTFOUND, whether the item already has its row. The INSERT sums at most one row of
    // another item with a row of NULLs. SUM skips NULL, so a store 120 in the copied row gives
    // 120, and without such a row the result is NULL. An aggregate without GROUP BY returns one
    // row in both cases, so one row is inserted.
    return "BEGIN\n"
           "  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = "
           ":SEQUENCIAL_ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
           "  IF SQL%NOTFOUND THEN\n"
           "    INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
           "SEQUENCIAL_ITEM_PEDIDO" +
           colunas +
           ")\n"
           "    SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO" +
           somas + " FROM (SELECT " + copia +
           " FROM (SELECT D.* FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I"
           " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "
           ":SEQUENCIAL_PEDIDO) WHERE ROWNUM = 1 UNION ALL SELECT " +
           nulos +
           " FROM DUAL);\n"
           "  END IF;\n"
           "END;";
}

}  // namespace

String SqlItemPedido() {
    // The columns come from item_pedido::Colunas, the list the insert and the updates are also
    // built from, so reading and writing follow one definition.
    return SubstituiTodos(SqlItensPedido, "@COLUNAS_ITEM@", colunas::Selecao(item_pedido::Colunas, "IT", 23));
}

// Sets the statements and the events once. The handlers capture this, so the datasets must not
// fire them after this object is gone. The item query's own select is not set here; SqlItemPedido
// gives it out.
TItensDoPedido::TItensDoPedido(TComponent* Detalhe, TItensDoDetalhe& Itens, TDetalheDosItens Pedido,
                               TEstadoDosItens Estado, const TControlesItens& Controles)
    : TComponent(Detalhe), itens_(Itens), pedido_(std::move(Pedido)), estado_(Estado), c_(Controles) {
    c_.UpdQ_Item_Pedido->InsertSQL().SetText(
        colunas::Insercao("TORVA_VEN.ITEM_PEDIDO", "/*PRG#270*/", item_pedido::Colunas));
    c_.UpdQ_Item_Pedido->ModifySQL().SetText(SqlModificaItem(false));
    c_.Q_UpdateItemPedido->SQL().SetText(SqlModificaItem(true));
    c_.Q_PPL_TABELA_PRECO->SQL().SetText(regras::SqlPrecoTabela);
    c_.Q_CALCULA_FATOR->SQL().SetText(regras::SqlCalculaFator);
    c_.Q_TipoComissao->SQL().SetText(regras::SqlTipoComissao);
    c_.Q_Valor->SQL().SetText(regras::SqlValor);
    c_.Q_VerificaExpedicao->SQL().SetText(regras::SqlVerificaExpedicao);
    // Itens is the constructor's parameter here and hides the method of the same name.
    TQuery* itens = Itens.ItensDoDetalhe();
    itens->BeforeOpen = [this](TDataSet* d) { Q_Item_PedidoBeforeOpen(d); };
    itens->AfterOpen = [this](TDataSet* d) { Q_Item_PedidoAfterOpen(d); };
    itens->BeforeInsert = [this](TDataSet* d) { Q_Item_PedidoBeforeInsert(d); };
    itens->AfterInsert = [this](TDataSet* d) { Q_Item_PedidoAfterInsert(d); };
    itens->BeforePost = [this](TDataSet* d) { Q_Item_PedidoBeforePost(d); };
    itens->AfterPost = [this](TDataSet* d) { Q_Item_PedidoAfterPost(d); };
    itens->BeforeDelete = [this](TDataSet* d) { Q_Item_PedidoBeforeDelete(d); };
    itens->AfterDelete = [this](TDataSet* d) { Q_Item_PedidoAfterDelete(d); };
    c_.Q_Peso->AfterOpen = [this](TDataSet* d) { Q_PesoAfterOpen(d); };
}

// Pedido and Itens ask the detail on each call instead of keeping a pointer here.
TQuery* TItensDoPedido::Pedido() const {
    return itens_.PedidoDoDetalhe();
}

TQuery* TItensDoPedido::Itens() const {
    return itens_.ItensDoDetalhe();
}

// The order list whose row the detail edits (the detail's opener), or null.
TListaPedidos* TItensDoPedido::Lista() const {
    return Abridor<TListaPedidos>(this);
}

// Without a list the caller gets default-made parameters, so it needs no null test of its own.
TParametrosVenda TItensDoPedido::ParametrosDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->ParametrosVenda() : TParametrosVenda{};
}

// Gives 0 both without a list and with a list that has no company selected; a caller cannot tell
// the two apart.
Int64 TItensDoPedido::EmpresaDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->EmpresaSelecionada().value_or(0) : 0;
}

bool TItensDoPedido::QtdeNegociadaMix() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr && lista->QtdeNegociadaMix();
}

// Runs the price query for one combination of table, product, customer and terms, and returns the
// query itself, open. The next call closes and reopens the same dataset, so a caller must read
// what it needs before asking for another price, and must not free the result.
TDataSet* TItensDoPedido::AbrePrecoTabela(dados::Chave TabelaPreco, dados::Chave Produto,
                                          dados::Chave Empresa, dados::Chave Cliente,
                                          dados::Chave CondicaoPagamento, dados::Chave Linha,
                                          dados::Chave RegiaoVenda, dados::Chave Representante,
                                          dados::Chave EspecieCobranca, dados::Chave SecaoComercial,
                                          double Peso, double Quantidade, dados::Chave ItemPedido,
                                          dados::Chave CampanhaFifo, TDateTime Data) {
    c_.Q_PPL_TABELA_PRECO->Close();
    // The twelve keys share one type and go through one loop; weight, quantity and date follow
    // with their own setters. They must be in place before Open, which runs the query with them.
    const std::pair<const char*, dados::Chave> chaves[] = {{"SEQ_TABELA_PRECO", TabelaPreco},
                                                           {"SEQ_PRODUTO", Produto},
                                                           {"CODIGO_EMPRESA", Empresa},
                                                           {"CODIGO_CLIENTE", Cliente},
                                                           {"SEQ_CONDICAO_PAGAMENTO", CondicaoPagamento},
                                                           {"SEQUENCIAL_LINHA", Linha},
                                                           {"SEQUENCIAL_REGIAO_VENDA", RegiaoVenda},
                                                           {"CODIGO_REPRESENTANTE", Representante},
                                                           {"SEQ_ESPECIE_COBRANCA", EspecieCobranca},
                                                           {"ID_SECAO_COMERCIAL", SecaoComercial},
                                                           {"SEQUENCIAL_ITEM_PEDIDO", ItemPedido},
                                                           {"ID_CAMPANHA_FIFO", CampanhaFifo}};
    for (const auto& [nome, chave] : chaves) c_.Q_PPL_TABELA_PRECO->ParamByName(nome)->SetValue(chave);
    c_.Q_PPL_TABELA_PRECO->ParamByName("PESO")->SetAsFloat(Peso);
    c_.Q_PPL_TABELA_PRECO->ParamByName("QUANTIDADE_PREVISTA")->SetAsFloat(Quantidade);
    c_.Q_PPL_TABELA_PRECO->ParamByName("DATA")->SetAsDateTime(Data);
    c_.Q_PPL_TABELA_PRECO->Open();
    return c_.Q_PPL_TABELA_PRECO;
}

// The price ceiling rule on the order's category as the detail reads it (Q_Categoria).
void TItensDoPedido::ValidaPrecoMaximo(double PrecoUnitario, double, double PrecoLiberado,
                                       double PrecoMaximo) {
    // The category is read again and the shared flag renewed before the rule looks at it, so a
    // category changed since the last check counts.
    estado_.Detalhe.NecessitaAprovacao = CategoriaNecessitaAprovacao();
    const dados::Chave campanha = Inteiro(item_pedido::Campo(Itens(), "ID_CAMPANHA_FIFO")->Value());
    // The rule has two ways to speak: a warning goes through the lambda, which shows it and lets
    // the check go on, while a returned verdict is a refusal and goes to Recusa with the item
    // dataset.
    if (TVeredito recusa = regras::ValidaPrecoMaximo(
            PrecoUnitario, PrecoLiberado, PrecoMaximo, campanha, estado_.Detalhe.NecessitaAprovacao,
            [](const TRecusa& aviso) { MessageDlg(aviso.Mensagem, aviso.Tipo, {mbOK}, 0); }))
        Recusa(Owner(), *recusa, Itens());
}

// Queries on each call, so the answer fits the category the order holds at that moment.
bool TItensDoPedido::CategoriaNecessitaAprovacao() {
    c_.Q_Categoria->Close();
    c_.Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    c_.Q_Categoria->Open();
    // IsEmpty comes first, so the field is read only when there is a row. An order whose category
    // finds none needs no approval, and a value other than "S" counts as no.
    return !c_.Q_Categoria->IsEmpty() &&
           colunas::Campo<consultas_detalhe::CamposCategoria>(c_.Q_Categoria, "NECESSITA_APROVACAO")
                   ->AsString() == "S";
}

// Both checks run before the dataset enters insert, so a refusal leaves no half-made item behind.
// The order's SITUACAO_SINTEGRA is looked at first, the planned quantity of a mix second.
void TItensDoPedido::Q_Item_PedidoBeforeInsert(TDataSet*) {
    if (auto recusa = regras::VerificaSefazNovoItem(pedido::Campo(Pedido(), "SITUACAO_SINTEGRA")->AsString()))
        Recusa(Owner(), *recusa, Pedido());
    RecusaMixSemQuantidadePrevista();
}

// A price table that negotiates a quantity per order (mix of products) needs the planned quantity
// before any item is entered.
void TItensDoPedido::RecusaMixSemQuantidadePrevista() {
    // The quantity is judged as its column would store it, not as it was typed. Without a list the
    // mix flag passed to the rule is false.
    TListaPedidos* lista = Lista();
    if (auto recusa = regras::VerificaMixQuantidadePrevista(
            lista != nullptr && lista->QtdeNegociadaMix(),
            dados::ComoGravado(pedido::Campo(Pedido(), "QUANTIDADE_PREVISTA")->AsFloat(),
                               "TORVA_VEN.PEDIDO.QUANTIDADE_PREVISTA"))) {
        // Abort raises a silent exception, so the message has to come first. It stops whoever
        // called: the insert of an item, or B_AdicionaClick before it saves the order.
        MostraRecusa(*recusa);
        Abort();
    }
}

void TItensDoPedido::Q_Item_PedidoAfterInsert(TDataSet*) {
    TListaPedidos* lista = Lista();
    // The key is drawn at insert and not at post, so the item has its number while still being
    // edited. An insert that is cancelled uses up a number, so gaps in the sequence are normal.
    item_pedido::Campo(Itens(), "SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(ProximoSequencial("torva_ven.SQ_ITEM_PEDIDO"));
    item_pedido::Campo(Itens(), "SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
    item_pedido::Campo(Itens(), "TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    // These columns start at 0 instead of null.
    const item_pedido::TNome zerados[] = {"DESCONTO", "PRODUTO_ENCOMENDA", "PRECO_CUSTO",
                                          "DESATIVAR_CONTRATO"};
    for (const item_pedido::TNome nome : zerados) item_pedido::Campo(Itens(), nome)->SetAsFloat(0);
    // Either condition is enough for "B": a list whose ExpedicaoManualSimplificada is not 0, or
    // the return-note panel being shown. Other items start with "L", the one mode for which
    // AvisaCorteAutomatico gives its notice.
    const bool balcao =
        (lista != nullptr && lista->ExpedicaoManualSimplificada() != 0) || c_.pnlNotaDevolucao->Visible();
    item_pedido::Campo(Itens(), "MODO_EMBARQUE")->SetAsString(balcao ? "B" : "L");
    item_pedido::Campo(Itens(), "PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetAsInteger(LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_J" ? 1 : 0);
    c_.Q_Credito_Cliente->Close();
    // Reopened only when it holds a statement, since a query without SQL cannot be opened.
    if (!c_.Q_Credito_Cliente->SQL().Text().empty()) c_.Q_Credito_Cliente->Open();
}

// The item validation rule on the item being posted: the first check that fails stops the post with
// the item left in edit, holding what was completed before it. The order's value changes only once
// every check has passed.
void TItensDoPedido::Q_Item_PedidoBeforePost(TDataSet*) {
    // Whatever road saves the item (save, save and new, leave with save), its total is the one the
    // item form works out from what it holds now: the limits measure what is stored.
    if (TFormularioItem* f = FormularioItem()) f->Valor_Total();
    // Read after Valor_Total above, so that the snapshot holds the total just worked out.
    // Calculations made later in this handler do not show in it.
    const regras::TItemPedido item = LeItemPedido();
    // Kept for AvisaCorteAutomatico, which runs after the post and has no other source for the
    // quantity before the edit. A new item had none, so 0.
    quantidadeAntesDaEdicao_ = item.Novo ? 0 : Real(item_pedido::Campo(Itens(), "QUANTIDADE")->OldValue());
    TField* total = item_pedido::Campo(Itens(), "VALOR_TOTAL");
    // Credit is to be read again when the item is new or its total differs from the stored one; an
    // edit that leaves the total alone asks for nothing here.
    if (item.Novo || total->Value() != total->OldValue()) pedido_.PedeNovaAtualizacaoCredito();
    // Filled step by step by ValidaItem. EscreveItem empties its column list on each call, so it
    // can be written in the middle of the validation and again at the end without writing a column
    // twice.
    regras::TItemCalculado calculado;
    regras::TContextoItem contexto = ContextoItem();
    // The credit limits see the item as completed so far.
    contexto.LimitesCredito = [&](double Pendente) {
        EscreveItem(calculado);
        LimitesCreditoItem(Pendente);
    };
    TVeredito recusa;
    try {
        recusa = regras::ValidaItem(item, LePedidoDoItem(), contexto, calculado);
    } catch (...) {
        // Reached for example when the credit limits or the commission check abort. What was
        // computed so far still goes into the item before the exception travels on, so the user
        // finds it completed up to the failing check.
        EscreveItem(calculado);
        if (calculado.FocoNoItem) FocaItemAposMensagem();
        throw;
    }
    EscreveItem(calculado);
    // A refusal takes one of two paths. Without FocoNoItem it goes to Recusa with the detail as
    // owner; with it, the message is shown here, the item form gets the focus back and Abort stops
    // the post.
    if (recusa && !calculado.FocoNoItem) Recusa(Owner(), *recusa, Itens());
    if (recusa) {
        MostraRecusa(*recusa);
        FocaItemAposMensagem();
        Abort();
    }
    // The order's value, by what the item adds (the after-post handler takes it back when the item
    // cannot be written).
    if (Pedido()->State() == dsBrowse) Pedido()->Edit();
    // The order has to be in edit by now, or the field could not be set. With an order at 1000.00
    // and a Pendente of 50.00 it becomes 1050.00; if the item then cannot be written,
    // Q_Item_PedidoAfterPost subtracts the same 50.00.
    TField* valorPedido = pedido::Campo(Pedido(), "VALOR_TOTAL");
    valorPedido->SetAsFloat(valorPedido->AsFloat() + calculado.Pendente);
    valorPendenteItem_ = calculado.Pendente;
}

// Copies the dataset's current row into a plain structure, so that the rules work on values and
// need no dataset. It reads both current and old values and changes nothing.
regras::TItemPedido TItensDoPedido::LeItemPedido() const {
    TQuery* it = Itens();
    auto campo = [it](item_pedido::TNome nome) { return item_pedido::Campo(it, nome); };
    // Compares with the value the row was read with, so a field that was changed and then set back
    // counts as unaltered.
    auto alterou = [&](item_pedido::TNome nome) { return campo(nome)->Value() != campo(nome)->OldValue(); };
    regras::TItemPedido item;
    item.Novo = it->State() == dsInsert;
    // Keys without value_or stay empty when the column is null, which lets a rule tell "not
    // filled" from a key; where value_or(0) is used, a missing key becomes 0.
    item.Sequencial = dados::ChaveDe(campo("SEQUENCIAL_ITEM_PEDIDO")->Value());
    item.TabelaPreco = dados::ChaveDe(campo("SEQUENCIAL_TABELA_PRECO")->Value());
    item.Produto = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO")->Value());
    item.ProdutoOriginal = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO")->OldValue());
    item.CodigoProduto = campo("CODIGO_PRODUTO")->AsString();
    item.TipoUnidade = campo("TIPO_UNIDADE_MEDIDA")->AsString();
    // The item query takes the product's weight unit and falls back on its measure unit, so a
    // product measured in another unit but weighed in KG is true here.
    item.PrecoPorQuilo = campo("CODIGO_UNIDADE_MEDIDA")->AsString() == "KG";
    item.ModoEmbarque = campo("MODO_EMBARQUE")->AsString();
    item.ModoEmbarqueAlterado = alterou("MODO_EMBARQUE");
    // numbers as their columns store them: each check looks at what the save will write
    item.Quantidade = dados::ComoGravado(campo("QUANTIDADE")->AsFloat(), "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE");
    // The text goes along with the number because an empty quantity and a typed 0 both read as 0
    // when taken as a number.
    item.QuantidadeTexto = campo("QUANTIDADE")->AsString();
    item.QuantidadeAlterada = alterou("QUANTIDADE");
    item.QuantidadeFator = Real(campo("QUANTIDADE_ITEM_FATOR")->Value());
    item.CampanhaFifo = dados::ChaveDe(campo("ID_CAMPANHA_FIFO")->Value()).value_or(0);
    item.ValorUnitario = campo("VALOR_UNITARIO")->AsFloat();
    item.ValorTotal = Real(campo("VALOR_TOTAL")->Value());
    item.ValorTotalOriginal = Real(campo("VALOR_TOTAL")->OldValue());
    // Left at its default when the column is null, so a missing billing product is not turned into
    // an empty code.
    if (!campo("CODIGO_PRODUTO_FATURAMENTO")->IsNull())
        item.CodigoProdutoFaturamento = campo("CODIGO_PRODUTO_FATURAMENTO")->AsString();
    item.ProdutoFaturamentoOriginal = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO_FATURAMENTO")->OldValue());
    item.UnidadeFaturamento = campo("UNIDADE_MEDIDA_FATURAMENTO")->AsString();
    item.UnidadeFaturamentoAlterada = alterou("UNIDADE_MEDIDA_FATURAMENTO");
    item.QuantidadeFaturamentoAlterada = alterou("QUANTIDADE_FATURAMENTO");
    item.ValorUnitarioFaturamentoAlterado = alterou("VALOR_UNITARIO_FATURAMENTO");
    item.QuantidadeFaturamento = dados::ComoGravado(Real(campo("QUANTIDADE_FATURAMENTO")->Value()),
                                                    "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE_FATURAMENTO");
    item.ValorUnitarioFaturamento = dados::ComoGravado(Real(campo("VALOR_UNITARIO_FATURAMENTO")->Value()),
                                                       "TORVA_VEN.ITEM_PEDIDO.VALOR_UNITARIO_FATURAMENTO");
    item.CodigoItemPedidoCliente = dados::ChaveDe(campo("CODIGO_ITEM_PEDIDO_CLIENTE")).value_or(0);
    item.CodigoProdutoCliente = campo("CODIGO_PRODUTO_CLIENTE")->AsString();
    item.QuantidadeAuxiliar = dados::ComoGravado(Real(campo("QUANTIDADE_AUXILIAR")->Value()),
                                                 "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE_AUXILIAR");
    return item;
}

// The order's side of the validation, copied for the same reason as the item's: the rules get
// values, not the dataset.
regras::TPedidoDoItem TItensDoPedido::LePedidoDoItem() const {
    auto chave = [this](pedido::TNome nome) {
        return dados::ChaveDe(pedido::Campo(Pedido(), nome)->Value());
    };
    // The variable shares its name with the namespace. Before :: the compiler looks only for
    // namespaces and types, so pedido::Campo still reaches the right one.
    regras::TPedidoDoItem pedido;
    pedido.Sequencial = chave("SEQUENCIAL_PEDIDO").value_or(0);
    pedido.TabelaPreco = chave("SEQUENCIAL_TABELA_PRECO").value_or(0);
    // Customer, representative, payment condition and sales region stay optional, so a rule can
    // see that one is missing; the other keys fall back to 0.
    pedido.Cliente = chave("CODIGO_CLIENTE");
    pedido.Representante = chave("CODIGO_REPRESENTANTE");
    pedido.CondicaoPagamento = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
    pedido.RegiaoVenda = chave("SEQUENCIAL_REGIAO_VENDA");
    pedido.EspecieCobranca = chave("ID_ESPECIE_COBRANCA").value_or(0);
    pedido.SecaoComercial = chave("ID_SECAO_COMERCIAL").value_or(0);
    pedido.QuantidadePrevista = dados::ComoGravado(pedido::Campo(Pedido(), "QUANTIDADE_PREVISTA")->AsFloat(),
                                                   "TORVA_VEN.PEDIDO.QUANTIDADE_PREVISTA");
    pedido.DataEmissao = pedido::Campo(Pedido(), "DATA_EMISSAO")->AsDateTime();
    // Only the value 1 sets these three flags; another number leaves them false.
    pedido.CondicaoDescontoAcrescer =
        Inteiro(pedido::Campo(Pedido(), "CONDICAO_DESCONTO_ACRESCER")->Value()) == 1;
    pedido.PedidoPlataforma = Inteiro(pedido::Campo(Pedido(), "PEDIDO_PLATAFORMA")->Value()) == 1;
    pedido.DistribuicaoRede = Inteiro(pedido::Campo(Pedido(), "DISTRIBUICAO_REDE")->Value()) == 1;
    return pedido;
}

// Gathers what the rules need beyond item and order: the list's settings, the detail's state, the
// form's numbers and a few callbacks. Without a list the company is 0 and the list's flags are
// false.
regras::TContextoItem TItensDoPedido::ContextoItem() {
    TListaPedidos* lista = Lista();
    regras::TContextoItem c;
    c.LimiteItens = estado_.LimiteItens;
    c.QtdeNegociadaMix = lista != nullptr && lista->QtdeNegociadaMix();
    c.ExpedicaoManual = lista != nullptr && lista->ExpedicaoManualSimplificada() != 0;
    c.Empresa = EmpresaDaLista();
    c.AbaixoTabela = ParametrosDaLista().ItemPedidoAbaixoTabela;
    c.Linha = estado_.Linha;
    c.ProdutoAnterior = estado_.ProdutoAnterior;
    c.CodigoPaisEmpresa = estado_.CodigoPaisEmpresa;
    c.TotalItensNota = estado_.TotalItensNota;
    c.ExigePedidoCompraXML = estado_.ExigePedidoCompraXML == 1;
    c.ExigeQtdeAuxiliar = estado_.ExigeQtdeAuxiliar == 1;
    // Without an item form these members keep their defaults and the two form callbacks stay
    // unset. The lambdas hold the form's bare pointer, so the context must not outlive it;
    // Q_Item_PedidoBeforePost uses it within one call.
    if (TFormularioItem* f = FormularioItem()) {
        c.MediaExibida = f->MediaExibida();
        c.MediaQuantidade = f->UnidadesDaMedia();
        c.MediaPeso = f->PesoDaMedia();
        c.QuantidadeInicial = f->QuantidadeInicial();
        c.PesoMedio = f->PesoMedio();
        c.CriterioFaturamento = f->CriterioFaturamentoVisivel();
        c.UnidadeMedida = f->UnidadeMedida();
        c.TabelaDoItem = [f] { f->validaTabelaPrecoItem(); };
        // The shipped quantity, then the commission right of every item the user saves, new or
        // edited: the user may move its commission away from the proposal for its product only as
        // the user's mode allows (the form explains a refusal; the post aborts silently).
        c.VerificacoesFormulario = [this, f] {
            f->VerificaExpedicao();
            TField* comissao = item_pedido::Campo(Itens(), "COMISSAO");
            // A null commission skips both checks below, but the shipped quantity has been
            // verified by then.
            if (comissao->IsNull()) return;
            // Range and permission are both judged on the commission as its column would store it.
            // The range comes first and its refusal is given with the item form as owner, not the
            // detail.
            const double gravada = dados::ComoGravado(comissao->AsFloat(), "TORVA_VEN.ITEM_PEDIDO.COMISSAO");
            if (TVeredito fora = regras::FaixaComissao(gravada)) ::Recusa(&f->Formulario(), *fora, Itens());
            if (!f->ValidaPermissaoUsuario(gravada)) Abort();
        };
    }
    // Passed as a function, so the category is queried only if the rule gets to the point of
    // asking.
    c.NecessitaAprovacao = [this] { return CategoriaNecessitaAprovacao(); };
    c.Avisa = [](const TRecusa& aviso) { MessageDlg(aviso.Mensagem, aviso.Tipo, {mbOK}, 0); };
    return c;
}

// Writes what the item validation computed into the item (and takes it out of Calculado).
void TItensDoPedido::EscreveItem(regras::TItemCalculado& Calculado) {
    // The column names come from the rules, so a name the dataset lacks makes FieldByName raise an
    // exception.
    for (const auto& [coluna, valor] : Calculado.Colunas) Itens()->FieldByName(coluna)->SetValue(valor);
    // Emptied once written, so that a later call writes just the columns computed since.
    Calculado.Colunas.clear();
    // Both are optional results: when the rule sets none, the detail's state keeps its earlier
    // value.
    if (Calculado.ProdutoAnterior) estado_.ProdutoAnterior = *Calculado.ProdutoAnterior;
    if (Calculado.NecessitaAprovacao) estado_.Detalhe.NecessitaAprovacao = *Calculado.NecessitaAprovacao;
}

// The customer's credit, per-order and per-day limits with the value the item adds.
void TItensDoPedido::LimitesCreditoItem(double Pendente) {
    // Closed before the refresh, so that the limits are not measured on credit figures read
    // earlier.
    c_.Q_Credito_Cliente->Close();
    pedido_.AtualizaCreditoCliente();
    // The Abort below passes out through the rule that called this, into the catch of
    // Q_Item_PedidoBeforePost, which writes what was computed and rethrows.
    if (const TVeredito recusa = pedido_.LimitesDoCliente(Pendente, true)) {
        MessageBox(0, recusa->Mensagem, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        FocaItemAposMensagem();
        Abort();
    }
}

void TItensDoPedido::FocaItemAposMensagem() {
    TFormularioItem* f = FormularioItem();
    // Does nothing without a form or with a hidden one, whose controls cannot take the focus.
    if (f != nullptr && f->Formulario().Visible()) f->FocaEditAposMensagem();
}

void TItensDoPedido::Q_Item_PedidoAfterPost(TDataSet*) {
    // Copied and cleared before anything can fail, so the value of one post cannot be taken off
    // again by a later one.
    const double pendente = valorPendenteItem_;
    valorPendenteItem_ = 0;
    // The dataset caches its updates: the post has only put the row in the cache, and
    // AplicaAlteracoes is what writes it to the database.
    if (Itens()->UpdatesPending()) {
        try {
            dados::AplicaAlteracoes(Itens());
        } catch (...) {
            // The item was not written: the order's value goes back to what it was.
            TField* total = pedido::Campo(Pedido(), "VALOR_TOTAL");
            // The total can be set only while the order is in edit or insert. From 1050.00 with
            // 50.00 pending it returns to 1000.00, and the exception then goes on to whoever
            // posted the item.
            if (Pedido()->State() == dsEdit || Pedido()->State() == dsInsert)
                total->SetAsFloat(total->AsFloat() - pendente);
            throw;
        }
    }
    // Read again after the write, so that the weights take in the item just saved.
    c_.Q_Peso->Close();
    c_.Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
    c_.Q_Peso->Open();
    // The request comes before AtualizaCreditoCliente below, so that the refresh is already asked
    // for when it runs.
    pedido_.PedeNovaAtualizacaoCredito();
    pedido_.HabilitaCondicaoPagamento();
    pedido_.AtualizaCreditoCliente();
    AvisaCorteAutomatico();
    // Only for an order whose DISTRIBUICAO_REDE is 1. The statement leaves an existing row as it
    // is, so posting the same item again adds no second one.
    if (Inteiro(pedido::Campo(Pedido(), "DISTRIBUICAO_REDE")->Value()) == 1)
        dados::Executa(
            acoes::Id::GravaItemPedido, SqlLinhaDistribuicao(),
            {{"SEQUENCIAL_ITEM_PEDIDO", item_pedido::Campo(Itens(), "SEQUENCIAL_ITEM_PEDIDO")->Value()},
             {"SEQUENCIAL_PEDIDO", item_pedido::Campo(Itens(), "SEQUENCIAL_PEDIDO")->Value()}});
}

// Where the company cuts automatically, a scanned item for more than the stock the item form shows
// (an altered item's own quantity counted in) is told that what remains goes to the cut of orders;
// the item stays as posted. Without the item form there is no stock to compare with.
void TItensDoPedido::AvisaCorteAutomatico() {
    // Ends silently without an item form, without the automatic-cut setting or when the shipping
    // mode is not "L". Nothing here stops or changes the item, which is already posted.
    const TFormularioItem* f = FormularioItem();
    if (f == nullptr || !ParametrosDaLista().CorteAutomaticoPedido ||
        item_pedido::Campo(Itens(), "MODO_EMBARQUE")->AsString() != "L")
        return;
    // A new item is given "U", while the item query shows that unit as "UN", so both mean units
    // here.
    const String tipo = item_pedido::Campo(Itens(), "TIPO_UNIDADE_MEDIDA")->AsString();
    double disponivel = f->EstoqueDisponivel(tipo == "U" || tipo == "UN");
    // The stock shown does not count what this item already holds. With 30 available and an item
    // altered from 20 to 45, the limit is 50 and no message appears; at 55 it does. A quantity
    // equal to the limit passes.
    if (estado_.AlterandoItem) disponivel += quantidadeAntesDaEdicao_;
    if (item_pedido::Campo(Itens(), "QUANTIDADE")->AsFloat() > disponivel)
        MessageDlg(
            "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
            mtInformation, {mbOK}, 0);
}

void TItensDoPedido::Q_Item_PedidoBeforeDelete(TDataSet*) {
    // Remembers the product of the item being deleted while the row can still be read.
    estado_.ProdutoAnterior = dados::ChaveDe(item_pedido::Campo(Itens(), "SEQUENCIAL_PRODUTO")).value_or(0);
    // An order that is only being browsed goes into edit first, because its total is changed next.
    if (Pedido()->State() == dsBrowse) Pedido()->Edit();
    TField* total = pedido::Campo(Pedido(), "VALOR_TOTAL");
    // Takes the item's total off the order: 1000.00 with an item of 200.00 becomes 800.00.
    total->SetAsFloat(total->AsFloat() - Real(item_pedido::Campo(Itens(), "VALOR_TOTAL")->Value()));
    // The header's save, the item's own rows and then the item (refused when another session changed
    // it) are one piece of work: the record editor's delete unit, undone whole.
    if (dados::EmEdicao(Pedido())) {
        // Stores the reduced total before the item's rows are touched, then puts the order back in
        // edit so that the form can go on changing it.
        pedido_.Grava();
        Pedido()->Edit();
    }
    // Read once while the item is still the current row; the three statements below share it.
    const Variant item = item_pedido::Campo(Itens(), "SEQUENCIAL_ITEM_PEDIDO")->Value();
    // The dependent rows go first, since the item's own delete happens after this handler returns.
    // An exception in one of these statements stops that delete too.
    dados::Executa(acoes::Id::ExcluiItemPedido,
                   "DELETE /*PRG#270*/ FROM torva_ven.item_pedido_exportacao WHERE sequencial_item_pedido = "
                   ":SEQUENCIAL_ITEM_PEDIDO",
                   {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    // An item without a distribution row deletes nothing here, which is no error.
    dados::Executa(
        acoes::Id::ExcluiItemPedido,
        "BEGIN DELETE /*PRG#270*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = "
        ":SEQUENCIAL_ITEM_PEDIDO; END;",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    // what else hangs on the item goes with it: its boxes and pallets are free again, and no shipping
    // criterion is left for an item that is gone
    dados::Executa(
        acoes::Id::ExcluiItemPedido,
        "BEGIN\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_RESERVA_PALLET WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "END;",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
}

void TItensDoPedido::Q_PesoAfterOpen(TDataSet*) {
    // Applied on each opening, since the query is closed and opened again after an item is posted
    // or altered.
    AplicaFormatos(c_.Q_Peso);
}

// The item form for one add, alter or delete, owned by the detail (the item dataset's events read it
// as the detail's own item form).
TFormularioItem* TItensDoPedido::FormularioItem() const {
    // Null while no item form is open; the callers in this class test for that.
    return Proprio<TFormularioItem>(Owner());
}

void TItensDoPedido::LiberaFormularioItem() {
    // Looks the form up again instead of holding a pointer, so it does nothing when the form is
    // already gone.
    if (TFormularioItem* f = FormularioItem()) f->Formulario().Free();
}

void TItensDoPedido::ItemFechado() {
    estado_.Detalhe.ItemInserido = true;
    // Focus goes to the first control of the list that can take it, so the list's order is the
    // order of preference; null entries are skipped.
    for (TWinControl* c : c_.InicioDoCabecalho)
        if (c != nullptr && c->CanFocus()) {
            c->SetFocus();
            break;
        }
    // Closing the dataset would lose an item still in edit or insert, so the rows are read again
    // only when none is.
    if (Itens()->State() != dsEdit && Itens()->State() != dsInsert) {
        Itens()->Close();
        Itens()
            ->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
        Itens()->Open();
    }
}

void TItensDoPedido::B_AdicionaClick(TObject*) {
    // A mix order whose planned quantity shows 0 asks for it; one without any is refused as the new
    // item would be, before the order is saved.
    TListaPedidos* lista = Lista();
    // This check looks at the text in the edit box, the next one at the order's field. Both come
    // before the order is saved, so a refusal writes nothing.
    if (auto recusa = regras::VerificaMixQuantidadeInformada(lista != nullptr && lista->QtdeNegociadaMix(),
                                                             c_.edtQuantidadePrevista->Text()))
        Recusa(Owner(), *recusa, Pedido());
    RecusaMixSemQuantidadePrevista();
    pedido_.VisualizaDescontos();
    // An order with changes is saved first, so the item about to be added refers to a stored
    // order, and is then put back in edit. AlterandoItem is false here so that
    // AvisaCorteAutomatico does not count an earlier quantity as stock.
    if (dados::EmEdicao(Pedido())) {
        estado_.AlterandoItem = false;
        pedido_.Grava();
        Pedido()->Edit();
    }
    // Drops changes left in the cache, for example by an item whose write failed; otherwise they
    // would be written along with the new item.
    if (Itens()->UpdatesPending()) Itens()->CancelUpdates();
    // Set up before the form is made, so the form is freed even when IncluiItem ends in an
    // exception.
    TFinally libera([this] { LiberaFormularioItem(); });
    // Made with the detail as owner, which is how FormularioItem finds it while the dataset's
    // events run.
    CriaFormularioItem(Owner())->IncluiItem(Itens());
    // Reads the items again, because the order's totals and other derived columns come from the
    // query and not from the posted row.
    pedido_.AbreItens();
}

// Also the item grid's double click. The button's click handler is off while the item form is shown,
// so a second click meanwhile does nothing.
void TItensDoPedido::B_AlteraClick(TObject*) {
    if (!Itens()->Active() || Itens()->IsEmpty()) return;
    // Must be declared before the TFinally, which refers to it: locals are destroyed in reverse
    // order, so the handler is still there when it is put back, after an exception as well.
    TNotifyEvent clique = std::move(c_.B_Altera->OnClick);
    c_.B_Altera->OnClick = nullptr;
    TFinally fim([&] {
        c_.B_Altera->OnClick = std::move(clique);
        LiberaFormularioItem();
    });
    TFormularioItem* item = CriaFormularioItem(Owner());
    // The grid's double click arrives here even when the button is disabled. In that case nothing
    // is altered and only the weights below are read again.
    if (c_.B_Altera->Enabled()) {
        if (dados::EmEdicao(Pedido())) {
            // Tells AvisaCorteAutomatico to add the quantity the item had before the edit to the
            // available stock.
            estado_.AlterandoItem = true;
            // Depending on AlterarPedido, the order's pending changes are either saved or thrown
            // away; both ways the order is in edit again before the item form opens.
            if (pedido_.AlterarPedido())
                pedido_.Grava();
            else
                Pedido()->Cancel();
            Pedido()->Edit();
        }
        item->AlteraItem(Itens());
        // Closed and opened with the order's key, so the grid shows what is stored, with the
        // derived columns worked out anew.
        Itens()->Close();
        Itens()
            ->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
        Itens()->Open();
    }
    c_.Q_Peso->Close();
    c_.Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(pedido::Campo(Pedido(), "SEQUENCIAL_PEDIDO")->Value());
    c_.Q_Peso->Open();
}

// Deletes the current item after asking "Deseja excluir registro?".
void TItensDoPedido::B_ExcluiClick(TObject*) {
    // Without a current row there is nothing to delete, and no form is made.
    if (!Itens()->Active() || Itens()->IsEmpty()) return;
    TFinally libera([this] { LiberaFormularioItem(); });
    TFormularioItem* item = CriaFormularioItem(Owner());
    // Header changes are saved before the delete begins, so Q_Item_PedidoBeforeDelete starts from
    // a stored order and takes the item's value off that.
    if (Pedido()->State() == dsEdit) {
        pedido_.Grava();
        Pedido()->Edit();
    }
    // Deleting the row from the form sets off Q_Item_PedidoBeforeDelete and
    // Q_Item_PedidoAfterDelete.
    item->ExcluiItem(Itens());
    pedido_.AbreItens();
}

void TItensDoPedido::Q_Item_PedidoAfterOpen(TDataSet*) {
    // FindField gives null for a column the query lacks, so a missing column is skipped instead of
    // raising an exception.
    auto formato = [this](item_pedido::TNome nome, const char* f) {
        if (TField* c = Itens()->FindField(nome.Texto)) c->SetDisplayFormat(f);
    };
    // The general formats come first; the two foreign-currency formats below replace them for
    // their columns and would be lost in the reverse order.
    AplicaFormatos(Itens());
    // Both must hold: the company's country setting and an exchange rate in IndiceDolar equal to
    // the configured MOEDA_ESTRANGEIRA1.
    const bool moedaEstrangeira = Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                                  Real(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == estado_.IndiceDolar;
    if (moedaEstrangeira) {
        formato("VALOR_TOTAL", "###,###0.000");
        formato("VALOR_TOTAL_GERAL_PEDIDO", "###,##0.000");
    }
    // The minimum price a refresh found for the row's item, shown with four decimals.
    if (TField* minimo = Itens()->FindField("PRECO_MINIMO"))
        minimo->OnGetText = [this](TField* f, String& Texto, bool) {
            // The query delivers a constant 0 in this column, so the text shown comes from the
            // detail's refreshed prices, looked up by the key of the row being drawn. A row
            // without a key is looked up as 0.
            Texto = FormatFloat(
                "###,##0.0000",
                pedido_.PrecoMinimoItem(
                    dados::ChaveDe(item_pedido::Campo(f->DataSet(), "SEQUENCIAL_ITEM_PEDIDO")).value_or(0)));
        };
    if (QtdeNegociadaMix()) pedido_.AtualizaRestanteMix();
    // AdiaPrecoMinimo holds back the refresh of the minimum prices for this opening.
    if (!estado_.AdiaPrecoMinimo) pedido_.AtualizaPrecoMinimoItens();
}

void TItensDoPedido::edtQuantidadePrevistaExit(TObject*) {
    // Outside a negotiated mix, leaving the field has no effect here.
    if (!QtdeNegociadaMix()) return;
    pedido_.AtualizaRestanteMix();
    const bool inserindo = Pedido()->State() == dsInsert;
    TCamposAceitos& aceitos = estado_.Detalhe.Aceitos;
    // Counts as accepted only above 0; clearing the field takes the acceptance back.
    aceitos.QuantidadePrevista = Real(pedido::Campo(Pedido(), "QUANTIDADE_PREVISTA")->Value()) > 0;
    // On a new order with its header fields accepted, leaving this field goes straight on to the
    // first item, as if the add button had been clicked. One missing acceptance is enough to hold
    // it back. If B_AdicionaClick aborts, the refresh of minimum prices below is not reached.
    if (inserindo && aceitos.Agente && aceitos.Cliente && estado_.CategoriaAceita && aceitos.DataEntrega &&
        aceitos.TabelaPreco && aceitos.CondicaoPagamento && aceitos.EspeciePagamento &&
        aceitos.NotaDevolucao && aceitos.QuantidadePrevista)
        B_AdicionaClick(c_.B_Adiciona);
    pedido_.AtualizaPrecoMinimoItens();
}

void TItensDoPedido::Q_Item_PedidoBeforeOpen(TDataSet*) {
    // The parameter must be set before the query runs, as the item totals are calculated with it.
    // For another country the parameter is left alone and the kept rate goes to 0.
    if (Inteiro(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860)
        Itens()->ParamByName("V_INDICE_DOLAR")->SetValue(estado_.IndiceDolar);
    else
        estado_.IndiceDolar = 0;
}

void TItensDoPedido::Q_Item_PedidoAfterDelete(TDataSet*) {
    // The dataset has only marked the row as deleted in its cache; this writes the deletion. If it
    // fails, the exception leaves the refreshes below undone.
    if (Itens()->UpdatesPending()) dados::AplicaAlteracoes(Itens());
    pedido_.HabilitaCondicaoPagamento();
    // Asked for before the refresh that follows, in the same order as after a post.
    pedido_.PedeNovaAtualizacaoCredito();
    pedido_.AtualizaCreditoCliente();
}
