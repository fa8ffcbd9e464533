// The export links of one order item: the export tab's kind for the order's category, the entry
// invoices of indirect export and the quantity they must add up to.
#include "order_detail/item/ExportacaoDoItem.h"

#include "db/DBTables.h"
#include "framework/C_DetailGrid5.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/regras/Exportacao.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace consultas_item {

// The left joins keep a link in the list even when its invoice or supplier row is not found; those
// columns then come back null. QUANTIDADE is summed in a subquery, not joined, so an invoice with
// several lines of the same material still gives one row per link.
const char SqlNotasExportacao[] =
    "SELECT /*PRG#271*/ E.ID_ITEM_PEDIDO_EXPORTACAO, E.SEQUENCIAL_NOTA_ENTRADA, E.CODIGO_MATERIAL, "
    "E.SEQUENCIAL_ITEM_PEDIDO, E.QUANTIDADE_EXPORTADA, E.NUMERO_RE, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, "
    "N.DATA_ENTRADA, F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR, "
    "(SELECT SUM(I.QUANTIDADE) FROM TORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = "
    "E.SEQUENCIAL_NOTA_ENTRADA AND I.CODIGO_MATERIAL = E.CODIGO_MATERIAL) QUANTIDADE "
    "FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO E "
    "LEFT JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
    "WHERE E.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY E.ID_ITEM_PEDIDO_EXPORTACAO";

namespace {

const char* const SqlCategoriaExportacao =
    "SELECT /*PRG#271*/ SUB_OPERACAO, VENDA_EXPORTACAO_INDIRETA FROM TORVA_VEN.CATEGORIA_PEDIDO "
    "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO";

}  // namespace

// Keep these names in step with the select list of SqlCategoriaExportacao, since Configura reads
// the row through them.
constexpr const char* CamposCategoriaExportacao[] = {"SUB_OPERACAO", "VENDA_EXPORTACAO_INDIRETA"};
constexpr colunas::TConsulta CategoriaExportacao{.Campos = CamposCategoriaExportacao,
                                                 .Sql = SqlCategoriaExportacao};

}  // namespace consultas_item

using consultas_item::CategoriaExportacao;
using consultas_item::NotasExportacao;

// The query, update object and data source belong to the form (v_.Dono), but the event handlers
// capture this object, so it must live as long as the query can still raise them.
TExportacaoDoItem::TExportacaoDoItem(TVisaoDoItem Visao) : v_(std::move(Visao)) {
    Q_ItemPedidoExportacao = dados::CriaQuery(v_.Dono, "Q_ItemPedidoExportacao", NotasExportacao.Sql);
    Upd_ItemPedidoExportacao = New<TUpdateSQL>(v_.Dono);
    Upd_ItemPedidoExportacao->SetName("Upd_ItemPedidoExportacao");
    // Only the link's own columns are written; the invoice, supplier and purchased quantity shown
    // beside them come from joins. The OLD_ parameter carries the key as it was read, so the right
    // row is found whatever the edit changed.
    Upd_ItemPedidoExportacao->ModifySQL().SetText(
        "UPDATE TORVA_VEN.ITEM_PEDIDO_EXPORTACAO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL = :CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, "
        "QUANTIDADE_EXPORTADA = :QUANTIDADE_EXPORTADA, NUMERO_RE = :NUMERO_RE "
        "WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO");
    Upd_ItemPedidoExportacao->InsertSQL().SetText(
        "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE_EXPORTADA, NUMERO_RE) VALUES "
        "(:ID_ITEM_PEDIDO_EXPORTACAO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :SEQUENCIAL_ITEM_PEDIDO, "
        ":QUANTIDADE_EXPORTADA, :NUMERO_RE)");
    Upd_ItemPedidoExportacao->DeleteSQL().SetText(
        "DELETE FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = "
        ":OLD_ID_ITEM_PEDIDO_EXPORTACAO");
    // With cached updates a posted link waits in memory until the updates are applied through the
    // SQL above. AbreNotas closes the query, which drops what is still waiting, so links must be
    // applied before it runs.
    Q_ItemPedidoExportacao->SetCachedUpdates(true);
    Q_ItemPedidoExportacao->SetUpdateObject(Upd_ItemPedidoExportacao);
    Q_ItemPedidoExportacao->OnNewRecord = [this](TDataSet* d) { NovoLink(d); };
    Q_ItemPedidoExportacao->BeforePost = [this](TDataSet* d) { ConfereLink(d); };
    DS_ItemPedidoExportacao = New<TDataSource>(v_.Dono);
    DS_ItemPedidoExportacao->SetName("DS_ItemPedidoExportacao");
    DS_ItemPedidoExportacao->SetDataSet(Q_ItemPedidoExportacao);
}

// Must run before Inclui, Altera or Exclui, because NoEditor uses editor_ without checking it.
void TExportacaoDoItem::CriaEditor() {
    editor_ = CriaEditorNotaExportacao(v_.Dialogos());
}

void TExportacaoDoItem::AbreNotas() {
    // Closed first so that the reopening reads the rows for the current item's key.
    Q_ItemPedidoExportacao->Close();
    Q_ItemPedidoExportacao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_ItemPedidoExportacao->Open();
    AplicaFormatos(Q_ItemPedidoExportacao);
}

// Reads the row in the database, so edits still pending in the form do not count. NVL replaces
// only a null average: null with a net weight of 12.5 gives 12.5, while a stored average of 0
// stays 0.
double TExportacaoDoItem::PesoMedioArmazenado() const {
    return Real(dados::Primeiro(
        "SELECT /*PRG#271*/ NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) FROM TORVA_VEN.ITEM_PEDIDO IT "
        "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
        "WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->Value()}}));
}

TExportacaoDoItem::TQuantidade TExportacaoDoItem::QuantidadeNaAba(const String& TipoMedida) {
    TQuery* item = v_.Item();
    // TipoMedida is what the radio shows and may differ from the item's own unit type, which is
    // read separately below.
    if (TipoMedida != "U") return {FloatToStr(item_pedido::Campo(item, "QUANTIDADE")->AsFloat()), "Quilos"};
    double peso = item_pedido::Campo(item, "PESO_MEDIO")->AsFloat();
    const String tipo = item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString();
    // Only an item sold by unit has its missing weight looked up. For another item shown as "U", a
    // weight of 0 stays and the result is 0.
    if ((tipo == "UN" || tipo == "U") && peso == 0) {
        if (v_.EmEdicaoOuInsercao()) {
            // The save comes before PesoMedioArmazenado, which can only see the stored row.
            v_.GravaPendente();
            item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->SetAsString("U");
        }
        peso = PesoMedioArmazenado();
    }
    // For example, 10 units at an average weight of 2.5 show "25".
    return {FloatToStr(item_pedido::Campo(item, "QUANTIDADE_ITEM")->AsFloat() * peso), "Unidade"};
}

// Shared frame of the three link actions. Saving first gives the links a stored item to refer to,
// and the query is opened if Configura has not done so. Passo then works on the current link.
template <class Passo>
void TExportacaoDoItem::NoEditor(bool ExigeLink, const Passo& passo) {
    v_.GravaPendente();
    if (!Q_ItemPedidoExportacao->Active()) AbreNotas();
    // Returns before the guard below exists, so with no link to alter or delete nothing is
    // reopened.
    if (ExigeLink && Q_ItemPedidoExportacao->IsEmpty()) return;
    // the links written by the dialog stay shown: reopened afterwards, also when the dialog fails
    TFinally reabre([this] { AbreNotas(); });
    passo(*editor_);
}

void TExportacaoDoItem::Inclui() {
    NoEditor(false, [this](TF_DetailGrid5& e) { e.NovoRegistro(Q_ItemPedidoExportacao); });
}

void TExportacaoDoItem::Altera() {
    NoEditor(true, [this](TF_DetailGrid5& e) { e.AlteraRegistro(Q_ItemPedidoExportacao); });
}

void TExportacaoDoItem::Exclui() {
    NoEditor(true, [this](TF_DetailGrid5& e) { e.ExcluiRegistro(Q_ItemPedidoExportacao, true, mrNone); });
}

// Runs for each inserted link, before the user types. The key is drawn from the sequence at once,
// so an abandoned link leaves a gap in the numbering. Invoice, quantity and NUMERO_RE are left to
// be filled in.
void TExportacaoDoItem::NovoLink(TDataSet* DataSet) {
    TQuery* item = v_.Item();
    colunas::Campo<NotasExportacao>(DataSet, "ID_ITEM_PEDIDO_EXPORTACAO")
        ->SetAsFloat(ProximoSequencial("torva_Ven.sq_item_pedido_exportacao"));
    colunas::Campo<NotasExportacao>(DataSet, "SEQUENCIAL_ITEM_PEDIDO")
        ->SetValue(item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")->Value());
    // The item knows its product, but entry invoices are recorded by material, so the material is
    // looked up here; SqlNotasEntrada matches links on that same code.
    colunas::Campo<NotasExportacao>(DataSet, "CODIGO_MATERIAL")
        ->SetValue(dados::Primeiro(
            "SELECT /*PRG#271*/ CODIGO_MATERIAL FROM TORVA_VEN.PRODUTO WHERE "
            "SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
            {{"SEQUENCIAL_PRODUTO", item_pedido::Campo(item, "SEQUENCIAL_PRODUTO")->Value()}}));
}

// The quantity is judged as its column would keep it, not as typed, so the check and the stored
// row agree. An empty verdict lets the post go on.
void TExportacaoDoItem::ConfereLink(TDataSet* DataSet) {
    if (TVeredito recusa = regras::LinkExportacao(
            colunas::Campo<NotasExportacao>(DataSet, "NUMERO_RE")->AsString(),
            dados::ComoGravado(colunas::Campo<NotasExportacao>(DataSet, "QUANTIDADE_EXPORTADA")->AsFloat(),
                               "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO.QUANTIDADE_EXPORTADA")))
        Recusa(editor_.Get(), *recusa, DataSet);
}

// aba_ starts at Nenhuma and is raised one step at a time, so each early return leaves the last
// level reached. ConfereQuantidade relies on the result, so this must run again when the order's
// category changes.
TExportacaoDoItem::TAba TExportacaoDoItem::Configura() {
    aba_ = TAba::Nenhuma;
    if (Inteiro(dados::Primeiro("SELECT /*PRG#271*/ UTILIZA_EXPORTACAO FROM TORVA.CONFIG_TORVA")) != 0)
        return aba_;
    TQuery* pedido = v_.Pedido();
    if (pedido == nullptr) return aba_;
    auto categoria = dados::Abre(
        CategoriaExportacao.Sql,
        {{"SEQUENCIAL_CATEGORIA_PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")->Value()}});
    auto campo = [&categoria](colunas::TNomeCampo<CategoriaExportacao> nome) {
        return colunas::Campo<CategoriaExportacao>(categoria, nome);
    };
    // The empty test comes first so that no field is read from a category that was not found.
    if (categoria->IsEmpty() || campo("SUB_OPERACAO")->AsString() != "EXP") return aba_;
    aba_ = TAba::Exportacao;
    if (Inteiro(campo("VENDA_EXPORTACAO_INDIRETA")->Value()) != 1) return aba_;
    aba_ = TAba::Indireta;
    AbreNotas();
    TQuery* item = v_.Item();
    TField* modo = item_pedido::Campo(item, "MODO_EMBARQUE");
    // Tested before writing, so an item already at "B" is not put into edit and marked as changed
    // just by showing the tab.
    if (modo->AsString() != "B") {
        if (!v_.EmEdicaoOuInsercao()) item->Edit();
        modo->SetAsString("B");
    }
    return aba_;
}

// An empty result means accepted. The first test also protects the next line: aba_ becomes
// Indireta only after Configura has found an order.
TVeredito TExportacaoDoItem::ConfereQuantidade() {
    if (aba_ != TAba::Indireta) return std::nullopt;
    if (pedido::Campo(v_.Pedido(), "FECHADO")->AsInteger() != 0) return std::nullopt;
    TQuery* item = v_.Item();
    const String tipo = item_pedido::Campo(item, "TIPO_UNIDADE_MEDIDA")->AsString();
    const bool unidade = tipo == "U" || tipo == "UN";
    double peso = item_pedido::Campo(item, "PESO_MEDIO")->AsFloat();
    // Same fallback as QuantidadeNaAba, but without saving the item: a check must not write.
    if (unidade && peso == 0) peso = PesoMedioArmazenado();
    // Both cases end in kilos: 40 units at 2.5 give 100, while a weight item uses QUANTIDADE as it
    // is.
    const double quantidade = unidade ? item_pedido::Campo(item, "QUANTIDADE_ITEM")->AsFloat() * peso
                                      : item_pedido::Campo(item, "QUANTIDADE")->AsFloat();
    return regras::QuantidadeExportada(ChaveDe(item_pedido::Campo(item, "SEQUENCIAL_ITEM_PEDIDO")->Value()),
                                       quantidade);
}

// The keys are joined into the text, not bound as parameters. The "0" format writes them as plain
// whole numbers, with no separator or exponent that would break the SQL.
String TExportacaoDoItem::SqlNotasEntrada() const {
    const String item = FormatFloat("0", item_pedido::Campo(v_.Item(), "SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    const String produto = FormatFloat("0", item_pedido::Campo(v_.Item(), "SEQUENCIAL_PRODUTO")->AsFloat());
    // Saldo for 1000 bought, 300 on issued service invoices and 200 linked by orders not cancelled
    // is 500. Each NVL matters: a sum over no rows is null, which would make the balance null and
    // hide an untouched invoice. The outer SELECT is there because Oracle cannot filter on a
    // column alias at the level that defines it. TRUNC lets natures with decimals, such as
    // 1501.01, match too.
    return "SELECT * FROM (SELECT /*PRG#271*/ N.SEQUENCIAL_NOTA_ENTRADA \"Código\", N.DATA_ENTRADA \"Data "
           "Entrada\", "
           "NF.ESPECIE \"Espécie\", NF.SERIE \"Série\", N.NOTA_ENTRADA \"Documento\", "
           "F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL \"Fornecedor\", I.QUANTIDADE \"Quantidade Compra\", "
           "I.CODIGO_UNIDADE_MEDIDA \"Unidade Medida\", "
           "I.QUANTIDADE - NVL((SELECT SUM(X.QUANTIDADE) FROM TORVA_MAT.ITEM_NOTA_EXPORTACAO X "
           "JOIN TORVA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA_SERVICO = X.ID_ITEM_NOTA_SERVICO "
           "JOIN TORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_SAIDA = S.ID_NOTA_SAIDA "
           "WHERE NS.SITUACAO = 'I' AND X.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
           "AND X.CODIGO_MATERIAL = I.CODIGO_MATERIAL), 0) "
           "- NVL((SELECT SUM(L.QUANTIDADE_EXPORTADA) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO L "
           "JOIN TORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
           "JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
           "WHERE P.SITUACAO <> 'C' AND L.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
           "AND L.CODIGO_MATERIAL = I.CODIGO_MATERIAL), 0) \"Saldo\" "
           "FROM TORVA_MAT.NOTA_ENTRADA N "
           "JOIN TORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
           "JOIN TORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
           "JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
           "JOIN TORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
           "WHERE TRUNC(I.CODIGO_NATUREZA_OPERACAO) IN (1501, 2501) AND PR.SEQUENCIAL_PRODUTO = " +
           produto +
           " AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO J WHERE J.SEQUENCIAL_ITEM_PEDIDO "
           "= " +
           item +
           " AND J.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND J.CODIGO_MATERIAL = "
           "I.CODIGO_MATERIAL)) "
           "WHERE \"Saldo\" > 0";
}
