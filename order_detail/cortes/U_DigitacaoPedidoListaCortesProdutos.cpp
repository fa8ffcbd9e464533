// The cut list: pending and discarded cuts, their discard and their redemption into the open order.
#include "order_detail/cortes/U_DigitacaoPedidoListaCortesProdutos.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/Confirmacao.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

// Shows a customer's cut order items in two grids, pending and discarded, and lets the user
// discard pending cuts or put them back into the open order. The order comes from the detail form
// that opened this one, and with the radio group it sets the parameters of both list queries.
// Ticks live in the FLAG column of the pending rows; CortesMarcados turns them into a snapshot of
// what the user saw. Before anything is written, ConfereEListaCortes compares that snapshot with
// the database and fills the IN list of key 19, which the discard and redemption SQL then read.
// That order matters: the SQL acts on whatever the key holds.
TComponentRef<TF_DigitacaoPedidoListaCortesProdutos> F_DigitacaoPedidoListaCortesProdutos;

// Runs the list as a modal form owned by Detalhe, through which the form later finds the open
// order. The global reference is set before ShowModal, and the cleanup frees the form whether
// ShowModal returns or throws.
void MostraListaCortesProdutos(TComponent* Detalhe) {
    F_DigitacaoPedidoListaCortesProdutos = New<TF_DigitacaoPedidoListaCortesProdutos>(Detalhe);
    TFinally libera([] {
        if (F_DigitacaoPedidoListaCortesProdutos) F_DigitacaoPedidoListaCortesProdutos->Free();
    });
    F_DigitacaoPedidoListaCortesProdutos->ShowModal();
}

namespace {

// The IN-list key that carries the ticked items to the discard and redeem blocks.
constexpr Integer ChaveItensCorte = 19;

// What is still cut on an item, in the item's own unit: the cut less what was already redeemed.
#define PENDENTE "(NVL(IP.QUANTIDADE_CORTE, 0) - NVL(IP.QUANTIDADE_RESGATADA, 0))"
// The kilograms and the boxes of it: a weight item's boxes rounded up by its average weight (one box
// when the item has none), a unit item's kilograms by the same weight.
#define PESO_CORTE                                                      \
    "DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', " PENDENTE ", ROUND(" PENDENTE \
    " * NVL(IP.PESO_MEDIO_ESTOQUE, 0), 3))"
#define QTDE_CORTE                                   \
    "DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', " PENDENTE  \
    ", CASE WHEN NVL(IP.PESO_MEDIO_ESTOQUE, 0) > 0 " \
    "THEN ROUND(" PENDENTE " / IP.PESO_MEDIO_ESTOQUE + 0.499) ELSE 1 END)"
// Zero switches a filter off. CODIGO_CLIENTE 0 takes cuts of every customer, and LISTA_PEDIDOS 0
// takes every order, otherwise only SEQUENCIAL_PEDIDO counts. A cut of 10 with 4 redeemed still
// shows with 6 pending; with 10 redeemed the difference is 0 and the row leaves both lists.
#define SELECAO_CORTES                                                          \
    "   AND (PD.CODIGO_CLIENTE = :CODIGO_CLIENTE OR :CODIGO_CLIENTE = 0) "      \
    "   AND (PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO OR :LISTA_PEDIDOS = 0) " \
    "   AND NVL(IP.QUANTIDADE_CORTE, 0) > 0 "                                   \
    "   AND ABS(NVL(IP.QUANTIDADE_CORTE, 0) - NVL(IP.QUANTIDADE_RESGATADA, 0)) > 0 "
// The function takes its arguments from PD and PR, so this must come after both tables in the FROM
// clause.
#define ESTOQUE                                                                                         \
    "TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PD.CODIGO_EMPRESA, 0, PR.CODIGO_MATERIAL, " \
    "TRUNC(SYSDATE))) S"

// The outer select exists because the total uses the aliases PESO_CORTE and QTDE_CORTE, which the
// inner level can't refer to. The price follows the product's unit, not the item's: 12.5 kg at
// 8.00 of a KG product gives 100.00, and another product multiplies its boxes instead. The join
// with the stock function drops a cut whose material gets no stock row. Sorting by TO_NUMBER puts
// product 9 before 10 and needs numeric product codes.
const char* const SqlPendentes =
    "SELECT /*PRG #8959*/ X.*, "
    "       CASE WHEN X.UNIDADE_MEDIDA_PRODUTO = 'KG' THEN ROUND(X.PESO_CORTE * X.VALOR_UNITARIO, 2) "
    "            ELSE ROUND(X.QTDE_CORTE * X.VALOR_UNITARIO, 2) END VALOR_TOTAL_ITEM "
    "  FROM (SELECT 0 FLAG, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, "
    "               PR.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRODUTO, PD.NUMERO_PEDIDO, " PESO_CORTE
    " PESO_CORTE, " QTDE_CORTE
    " QTDE_CORTE, "
    "               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDO, "
    "IP.VALOR_UNITARIO, "
    "               S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO, "
    "               IP.DATA_CORTE, IP.USUARIO_CORTE, IP.JUSTIFICATIVA_CORTE, IP.DATA_DESCARTE, "
    "               IP.USUARIO_DESCARTE, IP.SEQUENCIAL_ITEM_PEDIDO "
    "          FROM TORVA_VEN.PEDIDO PD, TORVA_VEN.ITEM_PEDIDO IP, TORVA_VEN.PRODUTO PR, " ESTOQUE
    "         WHERE IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO "
    "           AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
    "           AND S.CODIGO_MATERIAL = PR.CODIGO_MATERIAL "
    "           AND IP.DATA_DESCARTE IS NULL AND IP.USUARIO_DESCARTE IS NULL " SELECAO_CORTES
    ") X "
    " ORDER BY TO_NUMBER(X.CODIGO_PRODUTO), X.DATA_CORTE";

// The pending cuts' fields, in the select's order.
constexpr const char* NomesPendentes[] = {"FLAG",
                                          "CODIGO_PRODUTO",
                                          "DESCRICAO_PRODUTO",
                                          "UNIDADE_MEDIDA_PRODUTO",
                                          "NUMERO_PEDIDO",
                                          "PESO_CORTE",
                                          "QTDE_CORTE",
                                          "CODIGO_UNIDADE_MEDIDO",
                                          "VALOR_UNITARIO",
                                          "DISPONIVEL_CAIXA",
                                          "DISPONIVEL_PESO",
                                          "DATA_CORTE",
                                          "USUARIO_CORTE",
                                          "JUSTIFICATIVA_CORTE",
                                          "DATA_DESCARTE",
                                          "USUARIO_DESCARTE",
                                          "SEQUENCIAL_ITEM_PEDIDO",
                                          "VALOR_TOTAL_ITEM"};
// VALOR_TOTAL_ITEM closes the name list because the outer select adds it after X.*. A column added
// to the inner select therefore goes before it, in the matching place.
constexpr colunas::TConsulta Pendentes{NomesPendentes};

// Stock isn't joined here, so a discarded cut is listed whether or not its material has a stock
// row. Date and user must both be filled, the mirror of the pending query, which wants both null;
// SqlDescarte writes the two together.
const char* const SqlDescartados =
    "SELECT /*PRG #8959*/ PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PD.NUMERO_PEDIDO, " PESO_CORTE
    " PESO_CORTE, " QTDE_CORTE
    " QTDE_CORTE, "
    "       DECODE(IP.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'UN') CODIGO_UNIDADE_MEDIDO, IP.VALOR_UNITARIO, "
    "       IP.DATA_DESCARTE, IP.USUARIO_DESCARTE "
    "  FROM TORVA_VEN.PEDIDO PD, TORVA_VEN.ITEM_PEDIDO IP, TORVA_VEN.PRODUTO PR "
    " WHERE IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO "
    "   AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
    "   AND IP.DATA_DESCARTE IS NOT NULL AND IP.USUARIO_DESCARTE IS NOT NULL " SELECAO_CORTES
    " ORDER BY TO_NUMBER(PR.CODIGO_PRODUTO), IP.DATA_DESCARTE DESC";

// Only a cut still pending is discarded: the count of what it touched is checked against the ticks.
const char* const SqlDescarte =
    "UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = USER "
    " WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 19) "
    "   AND DATA_DESCARTE IS NULL AND USUARIO_DESCARTE IS NULL";

// One pending cut as the list's own query reads it now.
String SqlPendenteAgora() {
    // Wraps the whole list query, so it needs the three list parameters as well as ITEM. No row
    // comes back once the cut was discarded or wholly redeemed, and a partly redeemed one comes
    // back with smaller weight and boxes.
    return String("SELECT * FROM (") + SqlPendentes + ") P WHERE P.SEQUENCIAL_ITEM_PEDIDO = :ITEM";
}

// Each ticked cut is redeemed as far as the stock serves it, in its own unit: kilograms of a weight
// item, boxes of a unit item. The open order's items of the product grow by that (converted to their
// unit through the cut's average weight), or a new item takes it; the cut records it as redeemed, so
// a cut wholly redeemed leaves the pending list.
const char* const SqlResgate =
    "DECLARE "
    "  V_RESGATE NUMBER; "
    "  V_QTDE NUMBER; "
    "  V_PESO NUMBER; "
    "BEGIN "
    "  FOR R IN (SELECT /*PRG #8959*/ IP.SEQUENCIAL_ITEM_PEDIDO, IP.SEQUENCIAL_PRODUTO, "
    "                   " PENDENTE
    " PENDENTE, IP.VALOR_UNITARIO, IP.MODO_EMBARQUE, IP.VALOR_UNITARIO_TABELA, "
    "                   IP.TIPO_UNIDADE_MEDIDA, NVL(IP.PESO_MEDIO_ESTOQUE, 0) PESO_MEDIO, "
    "                   NVL(S.QTDE_DISPONIVEL_PRODUCAO, 0) DISPONIVEL_CAIXA, "
    "                   NVL(S.PESO_DISPONIVEL_PRODUCAO, 0) DISPONIVEL_PESO "
    "              FROM TORVA_VEN.PEDIDO PD, TORVA_VEN.ITEM_PEDIDO IP, TORVA_VEN.PRODUTO PR, " ESTOQUE
    "             WHERE IP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO "
    "               AND PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
    "               AND S.CODIGO_MATERIAL = PR.CODIGO_MATERIAL "
    "               AND IP.SEQUENCIAL_ITEM_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 19) "
    "               AND IP.DATA_DESCARTE IS NULL AND IP.USUARIO_DESCARTE IS NULL "
    "             ORDER BY IP.SEQUENCIAL_ITEM_PEDIDO) LOOP "
    "    IF R.TIPO_UNIDADE_MEDIDA = 'P' THEN "
    "      V_RESGATE := LEAST(R.PENDENTE, R.DISPONIVEL_PESO); "
    "      V_PESO := V_RESGATE; "
    "      IF R.PESO_MEDIO > 0 THEN "
    "        V_QTDE := ROUND(V_RESGATE / R.PESO_MEDIO + 0.499); "
    "      ELSE "
    "        V_QTDE := 1; "
    "      END IF; "
    "    ELSE "
    "      V_RESGATE := LEAST(R.PENDENTE, R.DISPONIVEL_CAIXA); "
    "      V_QTDE := V_RESGATE; "
    "      V_PESO := ROUND(V_RESGATE * R.PESO_MEDIO, 3); "
    "    END IF; "
    "    IF V_RESGATE > 0 THEN "
    "      UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO "
    "         SET QUANTIDADE = QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', V_PESO, V_QTDE), "
    "             EXPEDIDO = CASE WHEN QUANTIDADE + DECODE(TIPO_UNIDADE_MEDIDA, 'P', V_PESO, V_QTDE) = 0 "
    "                             THEN 1 ELSE 0 END "
    "       WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO; "
    "      IF SQL%ROWCOUNT = 0 THEN "
    "        INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
    "SEQUENCIAL_PEDIDO, "
    "               QUANTIDADE, VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA, TIPO_UNIDADE_MEDIDA) "
    "        VALUES (TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, R.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, V_RESGATE, "
    "               R.VALOR_UNITARIO, R.MODO_EMBARQUE, R.VALOR_UNITARIO_TABELA, R.TIPO_UNIDADE_MEDIDA); "
    "      END IF; "
    "      TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; "
    "      BEGIN "
    "        UPDATE /*PRG #8959*/ TORVA_VEN.ITEM_PEDIDO "
    "           SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + V_RESGATE "
    "         WHERE SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO; "
    "      EXCEPTION "
    "        WHEN OTHERS THEN "
    "          TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; "
    "          RAISE; "
    "      END; "
    "      TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; "
    "    END IF; "
    "  END LOOP; "
    "  COMMIT; "
    "END;";

#undef PENDENTE
#undef PESO_CORTE
#undef QTDE_CORTE
#undef SELECAO_CORTES
#undef ESTOQUE

}  // namespace

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// Builds the form in dependency order: the data sources come before the grids that bind to them,
// and the pages before the grids placed on them. No query is opened here; that waits for FormShow.
TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
    SetName("F_DigitacaoPedidoListaCortesProdutos");
    SetCaption("Lista de Cortes de Produtos");

    btnRecuperar = CriaBotao(this, ToolBar1, "btnRecuperar", "&Recuperar", "Recuperar Produto");
    btnRecuperar->OnClick = [this](TObject* s) { btnRecuperarClick(s); };
    btnDescartar = CriaBotao(this, ToolBar1, "btnDescartar", "&Descartar", "Descartar Produto");
    btnDescartar->OnClick = [this](TObject* s) { btnDescartarClick(s); };
    Recuperar1 = CriaItemMenu(this, PopupMenu3, "Recuperar1", "&Recuperar", 0);
    // The menu items get the toolbar buttons as their action controls instead of handlers of their
    // own, so the click logic stays in one place.
    Recuperar1->SetActionControl(btnRecuperar);
    Descartar1 = CriaItemMenu(this, PopupMenu3, "Descartar1", "&Descartar", 0);
    Descartar1->SetActionControl(btnDescartar);

    rdgTipoFiltro = Cria<TRadioGroup>(this, this, "rdgTipoFiltro", "");
    rdgTipoFiltro->SetAlign(alTop);
    rdgTipoFiltro->Items()->Add("Todos");
    rdgTipoFiltro->Items()->Add("Meu Pedido");
    rdgTipoFiltro->SetColumns(2);
    // Set before OnClick is assigned, so choosing the initial filter can't reach AbreListas while
    // the queries don't exist yet.
    rdgTipoFiltro->SetItemIndex(0);
    rdgTipoFiltro->OnClick = [this](TObject* s) { rdgTipoFiltroClick(s); };

    CriaDados();
    CriaPaginas();
    CriaGradePendentes();
    CriaGradeDescartados();
}

// The pending cuts (cached, recovered or discarded in one apply) and the discarded ones.
void TF_DigitacaoPedidoListaCortesProdutos::CriaDados() {
    Q_Pendentes = dados::CriaQuery(this, "Q_Pendentes", SqlPendentes);
    UPD_Pendentes = New<TUpdateSQL>(this);
    UPD_Pendentes->SetName("UPD_Pendentes");
    // FLAG is a constant of the select, not a table column. With cached updates, Marca and the
    // grid can edit and post it without writing to the database; the real changes are made by
    // SqlDescarte and SqlResgate.
    Q_Pendentes->SetCachedUpdates(true);
    Q_Pendentes->SetUpdateObject(UPD_Pendentes);
    // The handler runs at each open, so the buttons and formats follow every change of filter
    // without AbreLista having to know about them.
    Q_Pendentes->AfterOpen = [this](TDataSet* d) { Q_PendentesAfterOpen(d); };
    DS_Pendentes = dados::CriaFonte(this, "DS_Pendentes", Q_Pendentes);
    Q_Descartados = dados::CriaQuery(this, "Q_Descartados", SqlDescartados);
    Q_Descartados->AfterOpen = [this](TDataSet* d) { Q_DescartadosAfterOpen(d); };
    DS_Descartados = dados::CriaFonte(this, "DS_Descartados", Q_Descartados);
}

// The two pages and the selection buttons of the pending one.
void TF_DigitacaoPedidoListaCortesProdutos::CriaPaginas() {
    pgCtlListaCortesProdutos = Cria<TPageControl>(this, this, "pgCtlListaCortesProdutos");
    pgCtlListaCortesProdutos->SetAlign(alClient);
    // Created without a parent and placed by SetPageControl. The pending page is attached first,
    // which makes it index 0, the page FormShow activates.
    tabPendentes = Cria<TTabSheet>(this, nullptr, "tabPendentes", "Pendentes");
    tabPendentes->SetPageControl(pgCtlListaCortesProdutos);
    tabDescartados = Cria<TTabSheet>(this, nullptr, "tabDescartados", "Descartados");
    tabDescartados->SetPageControl(pgCtlListaCortesProdutos);

    // The panel groups the three selection buttons so that Q_PendentesAfterOpen can enable or
    // disable them in one call.
    pnlBotoes = Cria<TPanel>(this, tabPendentes, "pnlBotoes", "");
    pnlBotoes->SetAlign(alRight);
    btnSelecionarTodos = Cria<TButton>(this, pnlBotoes, "btnSelecionarTodos", "Selecionar Todos");
    btnSelecionarTodos->OnClick = [this](TObject* s) { btnSelecionarTodosClick(s); };
    btnDesmarcarTodos = Cria<TButton>(this, pnlBotoes, "btnDesmarcarTodos", "Desmarcar Todos");
    btnDesmarcarTodos->OnClick = [this](TObject* s) { btnDesmarcarTodosClick(s); };
    btnInverterSelecao = Cria<TButton>(this, pnlBotoes, "btnInverterSelecao", "Inverter Seleção");
    btnInverterSelecao->OnClick = [this](TObject* s) { btnInverterSelecaoClick(s); };
}

// The pending cuts' grid: the mark, the cut, the stock available, who cut and why.
void TF_DigitacaoPedidoListaCortesProdutos::CriaGradePendentes() {
    // Binds the pending rows to a banded view in which the tick is the one editable column.
    // Columns are built from a table of caption, field and band, then FLAG and the key are
    // adjusted by looking them up by field name.
    cxGridPendentes = Cria<TcxGrid>(this, tabPendentes, "cxGridPendentes");
    cxGridPendentes->SetAlign(alClient);
    cxGridPendentesDBBTV = New<TcxGridDBBandedTableView>(this);
    cxGridPendentesDBBTV->SetName("cxGridPendentesDBBTV");
    cxGridPendentesDBBTV->DataController().SetDataSource(DS_Pendentes);
    // The item's sequence identifies a row; Marca and CortesMarcados use the same field to find
    // rows again.
    cxGridPendentesDBBTV->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    cxGridPendentesDBBTV->OptionsData.Inserting = false;
    cxGridPendentesDBBTV->OptionsData.Deleting = false;
    cxGridPendentesDBBTV->OptionsView.Footer = true;
    cxGridPendentesDBBTV->OptionsView.GroupByBox = false;
    // Columns refer to bands by position in this list: 0 holds the tick, 1 the cut quantities and
    // values, 2 the product and order, 3 the stock, 4 who cut and why. Inserting a band shifts the
    // numbers used below.
    for (const char* banda : {"", "Corte", "", "Estoque Diponível", ""}) cxGridPendentesDBBTV->AddBand(banda);
    // One grid column: its caption, the field it shows and the index of its band.
    struct Coluna {
        const char* legenda;
        const char* campo;
        int banda;
    };
    // "Qtde" and "KG" appear twice on purpose; the band tells the cut from the available stock.
    // Each field appears once, which keeps the component names built from it distinct.
    const Coluna pendentes[] = {{"...", "FLAG", 0},
                                {"Código", "CODIGO_PRODUTO", 2},
                                {"Descrição", "DESCRICAO_PRODUTO", 2},
                                {"Pedido", "NUMERO_PEDIDO", 2},
                                {"Qtde", "QTDE_CORTE", 1},
                                {"KG", "PESO_CORTE", 1},
                                {"Unid.", "CODIGO_UNIDADE_MEDIDO", 1},
                                {"Vlr. Unit.", "VALOR_UNITARIO", 1},
                                {"Vlr. Total Item", "VALOR_TOTAL_ITEM", 1},
                                {"Qtde", "DISPONIVEL_CAIXA", 3},
                                {"KG", "DISPONIVEL_PESO", 3},
                                {"Data Corte", "DATA_CORTE", 4},
                                {"Usuário Corte", "USUARIO_CORTE", 4},
                                {"Justificativa Corte", "JUSTIFICATIVA_CORTE", 4},
                                {"", "SEQUENCIAL_ITEM_PEDIDO", 4}};
    for (const Coluna& c : pendentes) {
        TcxGridDBBandedColumn* col = cxGridPendentesDBBTV->CreateColumn();
        col->SetName(String("cxGridPendentesDBBTV") + c.campo);
        col->SetCaption(c.legenda);
        col->FieldName = c.campo;
        col->Position.BandIndex = c.banda;
        // Typing is open for the tick alone; all the other columns come from the query as
        // information.
        col->Options.Editing = String(c.campo) == "FLAG";
    }
    TcxGridColumn* flag = cxGridPendentesDBBTV->GetColumnByFieldName("FLAG");
    flag->Properties.CheckBox = true;
    // These values must match what Marca writes and what CortesMarcados tests, which is FLAG equal
    // to 1.
    flag->Properties.ValueChecked = 1;
    flag->Properties.ValueUnchecked = 0;
    flag->Properties.ImmediatePost = true;
    // Hidden but still needed: Marca reads the key of each grid row through this column, so
    // removing it would break the selection buttons.
    cxGridPendentesDBBTV->GetColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO")->SetVisible(false);
    {
        auto& dc = cxGridPendentesDBBTV->DataController();
        // The box totals have no decimals and the weights have three, the precision to which
        // PESO_CORTE is rounded.
        dc.AddFooterSummary(cxGridPendentesDBBTV->GetColumnByFieldName("QTDE_CORTE"), skSum, "###,##0");
        dc.AddFooterSummary(cxGridPendentesDBBTV->GetColumnByFieldName("PESO_CORTE"), skSum, "###,##0.000");
        dc.AddFooterSummary(cxGridPendentesDBBTV->GetColumnByFieldName("DISPONIVEL_CAIXA"), skSum, "###,##0");
        dc.AddFooterSummary(cxGridPendentesDBBTV->GetColumnByFieldName("DISPONIVEL_PESO"), skSum,
                            "###,##0.000");
    }
    cxGridPendentesLevel = cxGridPendentes->AddLevel(cxGridPendentesDBBTV);
    cxGridPendentesLevel->SetName("cxGridPendentesLevel");
    cxGridPendentes->SetPopupMenu(PopupMenu3);
}

// The discarded cuts' grid.
void TF_DigitacaoPedidoListaCortesProdutos::CriaGradeDescartados() {
    // A plain, read-only table without bands. It has no tick and no popup menu, because a
    // discarded cut can't be redeemed or discarded again from here.
    cxGridDescartados = Cria<TcxGrid>(this, tabDescartados, "cxGridDescartados");
    cxGridDescartados->SetAlign(alClient);
    cxGridDescartadosDBTV = New<TcxGridDBTableView>(this);
    cxGridDescartadosDBTV->SetName("cxGridDescartadosDBTV");
    cxGridDescartadosDBTV->DataController().SetDataSource(DS_Descartados);
    cxGridDescartadosDBTV->OptionsData.Editing = false;
    cxGridDescartadosDBTV->OptionsData.Inserting = false;
    cxGridDescartadosDBTV->OptionsData.Deleting = false;
    cxGridDescartadosDBTV->OptionsView.Footer = true;
    cxGridDescartadosDBTV->OptionsView.GroupByBox = false;
    // Each field named here must be a column of SqlDescartados, which has neither the stock nor
    // the item key that the pending grid shows.
    const std::pair<const char*, const char*> descartados[] = {{"Código", "CODIGO_PRODUTO"},
                                                               {"Descrição", "DESCRICAO_PRODUTO"},
                                                               {"Pedido", "NUMERO_PEDIDO"},
                                                               {"Qtde", "QTDE_CORTE"},
                                                               {"KG", "PESO_CORTE"},
                                                               {"Unid.", "CODIGO_UNIDADE_MEDIDO"},
                                                               {"Vlr. Unit.", "VALOR_UNITARIO"},
                                                               {"Data Descarte", "DATA_DESCARTE"},
                                                               {"Usuário Descarte", "USUARIO_DESCARTE"}};
    for (const auto& [legenda, campo] : descartados) {
        TcxGridDBColumn* col = cxGridDescartadosDBTV->CreateColumn();
        col->SetName(String("cxGridDescartadosDBTV") + campo);
        col->SetCaption(legenda);
        col->FieldName = campo;
        col->Options.Editing = false;
    }
    {
        auto& dc = cxGridDescartadosDBTV->DataController();
        dc.AddFooterSummary(cxGridDescartadosDBTV->GetColumnByFieldName("QTDE_CORTE"), skSum, "###,##0");
        dc.AddFooterSummary(cxGridDescartadosDBTV->GetColumnByFieldName("PESO_CORTE"), skSum, "###,##0.000");
    }
    cxGridDescartadosLevel = cxGridDescartados->AddLevel(cxGridDescartadosDBTV);
    cxGridDescartadosLevel->SetName("cxGridDescartadosLevel");
}

// Finds the detail form that opened this one and throws when there is none, so callers can use the
// result without a null test.
TItensDoDetalhe* TF_DigitacaoPedidoListaCortesProdutos::Detalhe() const {
    TItensDoDetalhe* d = Abridor<TItensDoDetalhe>(this);
    if (!d) throw Exception("O detalhe do pedido não está aberto.");
    return d;
}

// Each showing starts on the pending page with both lists read afresh for the order now open in
// the detail.
void TF_DigitacaoPedidoListaCortesProdutos::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    pgCtlListaCortesProdutos->SetActivePageIndex(0);
    AbreListas();
}

// Serves both queries, since SELECAO_CORTES gives them the same three parameters. The query is
// closed first so that opening it again runs with the new values; this also drops any ticks in the
// pending list.
void TF_DigitacaoPedidoListaCortesProdutos::AbreLista(TQuery* Q) {
    TDataSet* pedido = Detalhe()->PedidoDoDetalhe();
    Q->Close();
    Q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(Real(pedido::Campo(pedido, "CODIGO_CLIENTE")->Value()));
    Q->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetAsFloat(Real(pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()));
    Q->ParamByName("LISTA_PEDIDOS")->SetAsInteger(rdgTipoFiltro->ItemIndex());
    Q->Open();
}

void TF_DigitacaoPedidoListaCortesProdutos::AbreListas() {
    AbreLista(Q_Pendentes);
    AbreLista(Q_Descartados);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(TDataSet*) {
    // a cut's tick lives only in the list's rows
    if (TField* marca = Q_Pendentes->FindField("FLAG")) marca->SetRowOnly(true);
    // An empty list disables the actions and the selection buttons. The two action handlers test
    // the button's Enabled state themselves, so this also decides whether they run.
    const bool temLinhas = !Q_Pendentes->IsEmpty();
    btnRecuperar->SetEnabled(temLinhas);
    btnDescartar->SetEnabled(temLinhas);
    HabilitaControles(pnlBotoes, temLinhas);
    AplicaFormatos(Q_Pendentes);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(TDataSet*) {
    AplicaFormatos(Q_Descartados);
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(TObject*) {
    AbreListas();
}

// Sets the tick of the rows listed in the grid view: 1 ticks, 0 unticks and a negative value
// inverts each row. Does nothing while the query is closed.
void TF_DigitacaoPedidoListaCortesProdutos::Marca(int Valor) {
    if (!Q_Pendentes->Active()) return;
    TcxGridColumn* chave = cxGridPendentesDBBTV->GetColumnByFieldName("SEQUENCIAL_ITEM_PEDIDO");
    const std::vector<int> linhas = cxGridPendentesDBBTV->RowRecordIndexes();
    // All keys are collected before the first edit, because the loop below moves and posts the
    // same dataset the grid is showing, and record indexes might not hold through that.
    std::vector<Variant> itens;
    for (int r : linhas) itens.push_back(chave->Values(r));
    for (const Variant& item : itens) {
        // A key no longer found in the dataset is passed over and the rest are still marked.
        if (!Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", item)) continue;
        TField* flag = colunas::Campo<Pendentes>(Q_Pendentes, "FLAG");
        // When inverting, 1 becomes 0 and anything else becomes 1. When Valor is 0 or more, the
        // row's present tick plays no part.
        const int novo = Valor >= 0 ? Valor : (flag->AsInteger() == 1 ? 0 : 1);
        // Rows that already have the wanted value aren't edited. A null tick is still written,
        // even when the new value is 0, so that it ends up as a real 0.
        if (flag->AsInteger() == novo && !flag->IsNull()) continue;
        Q_Pendentes->Edit();
        flag->SetAsInteger(novo);
        Q_Pendentes->Post();
    }
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(TObject*) {
    Marca(1);
}
void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(TObject*) {
    Marca(0);
}
void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(TObject*) {
    Marca(-1);
}

std::vector<TF_DigitacaoPedidoListaCortesProdutos::TCorteMostrado>
TF_DigitacaoPedidoListaCortesProdutos::CortesMarcados(bool SoComEstoque, int& Quantos, double& Pendente) {
    // A tick just clicked may still sit in a row under edit; posting it first makes the scan count
    // it.
    if (Q_Pendentes->State() == dsEdit) Q_Pendentes->Post();
    // Remembers the current row by key, because the scan leaves the cursor at the end. On an empty
    // list the value stays null and nothing is restored.
    const Variant atual = Q_Pendentes->IsEmpty()
                              ? Variant()
                              : colunas::Campo<Pendentes>(Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO")->Value();
    std::vector<TCorteMostrado> cortes;
    Quantos = 0;
    Pendente = 0;
    for (Q_Pendentes->First(); !Q_Pendentes->Eof(); Q_Pendentes->Next()) {
        if (colunas::Campo<Pendentes>(Q_Pendentes, "FLAG")->AsInteger() != 1) continue;
        // Counted before the stock test, so callers can tell "nothing ticked" from "ticked, but
        // without stock".
        ++Quantos;
        // Weight and boxes must both be above zero, whatever the item's unit; 30 kg available with
        // 0 boxes leaves the cut out.
        if (SoComEstoque && !(colunas::Campo<Pendentes>(Q_Pendentes, "DISPONIVEL_PESO")->AsFloat() > 0 &&
                              colunas::Campo<Pendentes>(Q_Pendentes, "DISPONIVEL_CAIXA")->AsFloat() > 0))
            continue;
        cortes.push_back({colunas::Campo<Pendentes>(Q_Pendentes, "SEQUENCIAL_ITEM_PEDIDO")->Value(),
                          colunas::Campo<Pendentes>(Q_Pendentes, "CODIGO_PRODUTO")->AsString(),
                          colunas::Campo<Pendentes>(Q_Pendentes, "NUMERO_PEDIDO")->AsString(),
                          colunas::Campo<Pendentes>(Q_Pendentes, "PESO_CORTE")->Value(),
                          colunas::Campo<Pendentes>(Q_Pendentes, "QTDE_CORTE")->Value()});
        Pendente += colunas::Campo<Pendentes>(Q_Pendentes, "VALOR_TOTAL_ITEM")->AsFloat();
    }
    if (!atual.IsNull()) Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", atual);
    return cortes;
}

// The cuts carried to the discard and redeem blocks (the IN list of key 19), each first confirmed as
// the list showed it by the list's own query: still pending, not discarded, of the same weight and
// boxes. One another session redeemed, discarded or changed meanwhile is the stale refusal. Run in the
// action's unit of work.
void TF_DigitacaoPedidoListaCortesProdutos::ConfereEListaCortes(const std::vector<TCorteMostrado>& Cortes) {
    // Empties the key first, so items left from an earlier action can't be discarded or redeemed
    // along with the present ones.
    LimpaClausulaIn(ChaveItensCorte);
    for (const TCorteMostrado& c : Cortes) {
        // The parameters are taken from the query as it was opened, not from the radio group or
        // the order, so the check uses the same selection that produced the rows on screen.
        regras::ConfereComoMostrado(
            "o corte do produto " + c.Produto + " do pedido " + c.Pedido, SqlPendenteAgora(),
            {{"CODIGO_CLIENTE", Q_Pendentes->ParamByName("CODIGO_CLIENTE")->Value()},
             {"SEQUENCIAL_PEDIDO", Q_Pendentes->ParamByName("SEQUENCIAL_PEDIDO")->Value()},
             {"LISTA_PEDIDOS", Q_Pendentes->ParamByName("LISTA_PEDIDOS")->Value()},
             {"ITEM", c.Item}},
            {{"PESO_CORTE", c.Peso}, {"QTDE_CORTE", c.Caixas}});
        // Reached only after the cut's own check has returned, so a refused cut never enters the
        // list.
        InsereClausulaIn(ChaveItensCorte, c.Item);
    }
}

// The ticked cuts discarded in one unit of work, each as the list showed it.
void TF_DigitacaoPedidoListaCortesProdutos::DescartaCortes(const std::vector<TCorteMostrado>& Cortes) {
    // The unit of work opens before the checks, so the checks, the IN list and the update belong
    // together.
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::DescartaCortes);
    ConfereEListaCortes(Cortes);
    // The update skips rows already discarded, so its count exposes a change made after the
    // checks: with 3 cuts ticked and one discarded elsewhere, it touches 2 and the comparison is 2
    // against 3. It must stay ahead of the commit.
    regras::ConfereTocadas(dados::Executa(SqlDescarte, {}), static_cast<int>(Cortes.size()),
                           "os cortes marcados");
    trabalho.Commit();
}

// The customer's limits with what the order takes on, then the ticked cuts back into the order, in one
// unit of work: each cut as the list showed it, into the order only while it is stored as the detail
// read it (another session's cancel, close, change or delete of it meanwhile is the stale refusal);
// the order's value is its items' then. Nothing ticked: only the limits.
TVeredito TF_DigitacaoPedidoListaCortesProdutos::ResgataCortes(const std::vector<TCorteMostrado>& Cortes,
                                                               int Marcados, double Pendente) {
    TItensDoDetalhe* d = Detalhe();
    TQuery* pedido = d->PedidoDoDetalhe();
    // Filled inside the lambda through the reference capture, which is how the verdict gets out of
    // WriteRowAsRead.
    TVeredito recusa;
    bool resgatou = false;
    auto resgata = [&] {
        // The limits come first, before the IN list or any item is touched; a refusal leaves the
        // lambda with resgatou still false.
        recusa = d->LimitesComPendente(Pendente);
        if (recusa || Marcados == 0) return;
        ConfereEListaCortes(Cortes);
        // Worked case: 50 kg pending, 30 kg in stock, 12 kg average weight. The block redeems 30
        // kg, which is ROUND(2.5 + 0.499) = 3 boxes; an order item kept in kilograms grows by 30,
        // one kept in units by 3, and the cut stays listed with 20 kg pending.
        dados::Executa(SqlResgate,
                       {{"SEQUENCIAL_PEDIDO", pedido::Campo(pedido, "SEQUENCIAL_PEDIDO")->Value()}});
        resgatou = true;
    };
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::ResgataCortes);
    // With nothing ticked the lambda runs directly, since there is no change to the order that
    // would need its row compared with what the detail read.
    if (Marcados == 0)
        resgata();
    else
        pedido->WriteRowAsRead(resgata);
    if (resgatou) trabalho.Commit();
    return recusa;
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(TObject*) {
    // The button is disabled while the pending list is empty, so there is nothing to work on.
    if (!btnDescartar->Enabled()) return;
    int marcados = 0;
    double pendente = 0;
    // Stock doesn't matter for a discard, hence false. The value sum is a by-product of the call
    // and isn't used here.
    const std::vector<TCorteMostrado> cortes = CortesMarcados(false, marcados, pendente);
    if (marcados == 0) {
        MessageDlg("Não há itens selecionados para realizar o descarte!", mtWarning, {mbOK}, 0);
        return;
    }
    // Any answer other than Yes leaves the cuts and their ticks as they are.
    if (MessageDlg(
            "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. Confirma Operação?",
            mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
        return;
    DescartaCortes(cortes);
    // Both lists are read again because the cuts move from one to the other. The form stays open
    // for further work, unlike after a redemption.
    AbreListas();
}

// The ticked cuts that have stock are redeemed; their value is what the order takes on.
void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(TObject*) {
    if (!btnRecuperar->Enabled()) return;
    int marcados = 0;
    double pendente = 0;
    // Ticked cuts without stock are left out of the result and of the value, but still count in
    // marcados, so the "nothing selected" message below doesn't appear for them.
    const std::vector<TCorteMostrado> cortes = CortesMarcados(true, marcados, pendente);
    // Called even with nothing ticked, so a refusal by the customer's limits is shown before the
    // message about the empty selection. Abort then ends the handler silently, with the form still
    // open and the ticks kept.
    if (TVeredito recusa = ResgataCortes(cortes, marcados, pendente)) {
        MessageBox(0, recusa->Mensagem, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        Abort();
    }
    // nothing ticked, nothing to redeem
    if (marcados == 0) {
        MessageDlg("Não há itens selecionados para recuperar!", mtWarning, {mbOK}, 0);
        return;
    }
    // the list of pending cuts is read again
    AbreLista(Q_Pendentes);
    // Ends ShowModal and returns to the detail form, so the user goes back to the order that
    // received the items.
    Close();
}
