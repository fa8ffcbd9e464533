// The store dialog of a chain-store distribution.
#include "order_detail/distribuicao/U_DigitacaoPedidoDetalhesRedeLojas.h"

#include <set>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_Componentes.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "orders/comum/ColunasPedido.h"
#include "ui/Dialogs.h"
#include "ui/cxGrid.h"

// Holds the dialog while MostraLojasDaRede shows it, from its creation until it is freed on the
// way out.
TComponentRef<TF_DigitacaoPedidoDetalhesRedeLojas> F_DigitacaoPedidoDetalhesRedeLojas;

// Blocks until the dialog closes. The release is registered before ShowModal, so the dialog is
// freed on a normal close and on an exception alike. The order detail is passed as owner, and
// Pedido() later needs to find it as the dialog's opener.
void MostraLojasDaRede(TComponent* Detalhe) {
    F_DigitacaoPedidoDetalhesRedeLojas = New<TF_DigitacaoPedidoDetalhesRedeLojas>(Detalhe);
    TFinally libera([] {
        if (F_DigitacaoPedidoDetalhesRedeLojas) F_DigitacaoPedidoDetalhesRedeLojas->Free();
    });
    F_DigitacaoPedidoDetalhesRedeLojas->ShowModal();
}

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

// Turns a column number into text for the numbered columns, so 7 gives CODIGO_CLIENTE_7,
// QUANTIDADE_7 or the count alias C7.
String N(int n) {
    return std::to_string(n);
}

// The network of the order's customer, the stores already placed first (in column order).
String SqlRedesLojas() {
    // The same subselect of placed stores serves twice: counted as a whole for QTDE_ADICIONADA,
    // which is therefore equal on each row, and joined to each store to give its column. A store
    // without a column starts unticked and sorts as 9999, after columns 1 to 50. The blocking
    // state comes from the highest history id on the customer's latest date (of ids 10 and 12 on
    // one day, 12 decides), and is 'D' without history.
    const String colunas = SqlColunasLojas();
    return "SELECT /*PRG#270*/ DECODE(X.COLUNA, NULL, 0, 1) SELECIONADO, DECODE(X.COLUNA, NULL, 0, 1) "
           "OLD_SELECAO, "
           "(SELECT COUNT(*) FROM (" +
           colunas +
           ")) QTDE_ADICIONADA, X.COLUNA, CL.CODIGO_CLIENTE, CL.CGC, CL.NOME_FANTAZIA, CL.RAZAO_SOCIAL, "
           "NVL((SELECT H.TIPO FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H "
           "      WHERE H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO) "
           "                                         FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H2 "
           "                                        WHERE H2.CODIGO_CLIENTE = CL.CODIGO_CLIENTE "
           "                                          AND H2.DATA = (SELECT MAX(H3.DATA) "
           "                                                           FROM "
           "TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE H3 "
           "                                                          WHERE H3.CODIGO_CLIENTE = "
           "CL.CODIGO_CLIENTE))), 'D') SITUACAO_CLIENTE "
           "FROM TORVA_FIN.CLIENTE CL LEFT JOIN (" +
           colunas +
           ") X ON X.CODIGO_CLIENTE = CL.CODIGO_CLIENTE "
           "WHERE CL.CGC_MATRIZ = (SELECT NVL(C.CGC_MATRIZ, C.CGC) FROM TORVA_VEN.PEDIDO P, "
           "TORVA_FIN.CLIENTE C "
           "                        WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND P.SEQUENCIAL_PEDIDO = "
           ":SEQUENCIAL_PEDIDO) "
           "ORDER BY NVL(X.COLUNA, 9999), CL.RAZAO_SOCIAL, CL.CODIGO_CLIENTE";
}

// The network's stores as the grid lists them, in the select's order.
constexpr const char* NomesRedesLojas[] = {
    "SELECIONADO", "OLD_SELECAO",   "QTDE_ADICIONADA", "COLUNA",           "CODIGO_CLIENTE",
    "CGC",         "NOME_FANTAZIA", "RAZAO_SOCIAL",    "SITUACAO_CLIENTE", "DESCRICAO_SIT_CLIENTE"};
// DESCRICAO_SIT_CLIENTE is not part of SqlRedesLojas; the outer select in the constructor adds it
// from SITUACAO_CLIENTE.
constexpr colunas::TConsulta RedesLojas{NomesRedesLojas};
// The stores placed on the order's rows as stored now (a store's columns are the column finder's
// fields, ColunaDaLoja).
constexpr const char* NomesLojasGravadas[] = {"CODIGO_CLIENTE"};
// Used for the fresh read in ConfereLojasMostradas, which needs only which stores are placed, not
// where.
constexpr colunas::TConsulta LojasGravadas{NomesLojasGravadas};

// One statement of the dialog's unit of work.
void Bloco(const String& Sql, dados::Vinculos Vinculos) {
    dados::Executa(Sql, Vinculos);
}

}  // namespace

// Builds the queries and the grid but opens nothing; the order number is bound and the stores are
// read in FormShow.
TF_DigitacaoPedidoDetalhesRedeLojas::TF_DigitacaoPedidoDetalhesRedeLojas(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
    SetName("F_DigitacaoPedidoDetalhesRedeLojas");
    SetCaption("Redes Lojas");
    ToolButton1 = NewControl<TToolButton>(this, ToolBar1, "ToolButton1", {.Width = 8});
    ToolButton1->SetStyle(tbsSeparator);
    B_Adicionar = CriaBotao(this, ToolBar1, "B_Adicionar", "&Confirmar", "Adicionar Lojas Selecionadas");
    B_Adicionar->OnClick = [this](TObject* s) { B_AdicionarClick(s); };

    Q_RedesLojas =
        dados::CriaQuery(this, "Q_RedesLojas",
                         "SELECT X.*, DECODE(X.SITUACAO_CLIENTE, 'B', 'Bloqueado', 'Desbloqueado') "
                         "DESCRICAO_SIT_CLIENTE FROM (" +
                             SqlRedesLojas() + ") X");
    UPD_RedesLojas = New<TUpdateSQL>(this);
    UPD_RedesLojas->SetName("UPD_RedesLojas");
    // With cached updates, posting a ticked row stays in the dataset's memory and sends nothing to
    // the database. The real writes are the statements of GravaLojas.
    Q_RedesLojas->SetCachedUpdates(true);
    Q_RedesLojas->SetUpdateObject(UPD_RedesLojas);
    // a store's tick lives only in the grid's rows (ticking writes the order's distribution itself)
    Q_RedesLojas->AfterOpen = [](TDataSet* d) {
        if (TField* marca = d->FindField("SELECIONADO")) marca->SetRowOnly(true);
    };
    DS_RedesLojas = New<TDataSource>(this);
    DS_RedesLojas->SetName("DS_RedesLojas");
    DS_RedesLojas->SetDataSet(Q_RedesLojas);
    // Takes two parameters, the order number used inside SqlColunasLojas and the store. It returns
    // one row for each column the store holds, and GravaLojas reopens it for each store that was
    // unticked.
    Q_LocalizaColuna =
        dados::CriaQuery(this, "Q_LocalizaColuna",
                         "SELECT /*PRG#270*/ X.COLUNA, X.CODIGO_CLIENTE FROM (" + SqlColunasLojas() +
                             ") X WHERE X.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY X.COLUNA");

    cxGridRedesLojas = Cria<TcxGrid>(this, this, "cxGridRedesLojas");
    cxGridRedesLojas->SetAlign(alClient);
    cxGridRedesLojasDBTV = New<TcxGridDBTableView>(this);
    cxGridRedesLojasDBTV->SetName("cxGridRedesLojasDBTV");
    cxGridRedesLojasDBTV->DataController().SetDataSource(DS_RedesLojas);
    cxGridRedesLojasDBTV->DataController().KeyFieldNames = "CODIGO_CLIENTE";
    cxGridRedesLojasDBTV->OptionsData.Inserting = false;
    cxGridRedesLojasDBTV->OptionsData.Deleting = false;
    cxGridRedesLojasDBTV->OptionsView.GroupByBox = false;
    const std::pair<const char*, const char*> colunas[] = {{"", "SELECIONADO"},
                                                           {"", "OLD_SELECAO"},
                                                           {"", "COLUNA"},
                                                           {"", "SITUACAO_CLIENTE"},
                                                           {"Código", "CODIGO_CLIENTE"},
                                                           {"CNPJ", "CGC"},
                                                           {"Fantasia", "NOME_FANTAZIA"},
                                                           {"Razão Social", "RAZAO_SOCIAL"},
                                                           {"Situação", "DESCRICAO_SIT_CLIENTE"}};
    // The field name is also the end of the component name, as in cxGridRedesLojasDBTVSELECIONADO.
    // Only the tick can be edited; the other columns are for reading.
    for (const auto& [legenda, campo] : colunas) {
        TcxGridDBColumn* col = cxGridRedesLojasDBTV->CreateColumn();
        col->SetName(String("cxGridRedesLojasDBTV") + campo);
        col->SetCaption(legenda);
        col->FieldName = campo;
        col->Options.Editing = String(campo) == "SELECIONADO";
    }
    // Hidden from the user but still in use: the cell drawing reads SITUACAO_CLIENTE through the
    // view, and saving compares the tick with OLD_SELECAO.
    for (const char* oculta : {"OLD_SELECAO", "COLUNA", "SITUACAO_CLIENTE"})
        cxGridRedesLojasDBTV->GetColumnByFieldName(oculta)->SetVisible(false);
    TcxGridColumn* marca = cxGridRedesLojasDBTV->GetColumnByFieldName("SELECIONADO");
    marca->Properties.CheckBox = true;
    // The values match the 1 and 0 that the select gives SELECIONADO, so stores already placed
    // open ticked.
    marca->Properties.ValueChecked = 1;
    marca->Properties.ValueUnchecked = 0;
    // The tick reaches the dataset at once, so the change handler finds the new value in
    // SELECIONADO instead of the one from before the click.
    marca->Properties.ImmediatePost = true;
    marca->Properties.OnEditValueChanged = [this](TObject* s) {
        cxGridRedesLojasDBTVSELECIONADOPropertiesChange(s);
    };
    cxGridRedesLojasDBTV->OnCustomDrawCell = [this](TcxGridTableView* v, TcxCanvas* c,
                                                    TcxGridTableDataCellViewInfo* i, bool& feito) {
        cxGridRedesLojasDBTVCustomDrawCell(v, c, i, feito);
    };
    cxGridRedesLojasLevel = cxGridRedesLojas->AddLevel(cxGridRedesLojasDBTV);
    cxGridRedesLojasLevel->SetName("cxGridRedesLojasLevel");
}

// Reads the number from the order detail's current row at each call, and throws when the dialog
// was not opened from a detail, before any statement could run without an order.
Variant TF_DigitacaoPedidoDetalhesRedeLojas::Pedido() const {
    TItensDoDetalhe* d = Abridor<TItensDoDetalhe>(this);
    if (!d) throw Exception("O detalhe do pedido não está aberto.");
    return pedido::Campo(d->PedidoDoDetalhe(), "SEQUENCIAL_PEDIDO")->Value();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // the separator at the left edge, then Confirmar, then Sair
    ToolButton1->SetLeft(0);
    B_Adicionar->SetLeft(ToolButton1->Left() + ToolButton1->Width());
    B_Sair->SetLeft(B_Adicionar->Left() + B_Adicionar->Width());
    // Closed first so that each showing reads the stores again with the current order number.
    Q_RedesLojas->Close();
    Q_RedesLojas->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido());
    Q_RedesLojas->Open();
    // The first row is enough because each row carries the same total: with 3 stores placed out of
    // 10 in the network, all ten rows say 3. An empty network has no row to read and counts as 0.
    qtdeAdicionada = Q_RedesLojas->IsEmpty()
                         ? 0
                         : colunas::Campo<RedesLojas>(Q_RedesLojas, "QTDE_ADICIONADA")->AsInteger();
}

// A tick counts; a blocked store or a 51st is refused and unticked again.
void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVSELECIONADOPropertiesChange(TObject*) {
    TField* marca = colunas::Campo<RedesLojas>(Q_RedesLojas, "SELECIONADO");
    // The count drops only for a real 0; a null tick leaves it alone. qtdeAdicionada has to follow
    // the ticks exactly, because GravaLojas deletes the whole distribution when it reaches 0.
    if (marca->AsInteger() != 1) {
        if (!marca->IsNull() && marca->AsInteger() == 0) --qtdeAdicionada;
        return;
    }
    // A store refused is unticked again.
    if (auto recusa = regras::VerificaLojaEscolhida(
            colunas::Campo<RedesLojas>(Q_RedesLojas, "SITUACAO_CLIENTE")->AsString(), qtdeAdicionada)) {
        MessageDlg(recusa->Mensagem, recusa->Tipo, {mbOK}, 0);
        // The refused store was never added to the count, so this branch takes nothing off. The 0
        // is posted so that the row does not stay in edit mode with the old tick.
        marca->SetAsInteger(0);
        Q_RedesLojas->Post();
        // Ends the event silently, since the user has already had the message, and keeps the count
        // below from rising.
        Abort();
    }
    ++qtdeAdicionada;
}

// The dialog closes only after the save returns. An exception from it skips the click on B_Sair
// and leaves the dialog open with its ticks.
void TF_DigitacaoPedidoDetalhesRedeLojas::B_AdicionarClick(TObject*) {
    GravaLojasSelecionadas();
    B_Sair->Click();
}

// The stores placed on the order's rows as stored now against those the dialog showed placed: one
// another session placed or took off meanwhile is the stale refusal. Run in the dialog's unit of work.
void TF_DigitacaoPedidoDetalhesRedeLojas::ConfereLojasMostradas(const Variant& Pedido) {
    // Built from OLD_SELECAO, the state when the dialog opened, and not from the user's ticks. As
    // sets, the two sides are compared without regard to order or repeated stores: 10 and 20 shown
    // against 10, 20 and 30 stored is a difference and refuses the save.
    std::set<String> mostradas, agora;
    for (Q_RedesLojas->First(); !Q_RedesLojas->Eof(); Q_RedesLojas->Next())
        if (colunas::Campo<RedesLojas>(Q_RedesLojas, "OLD_SELECAO")->AsInteger() == 1)
            mostradas.insert(colunas::Campo<RedesLojas>(Q_RedesLojas, "CODIGO_CLIENTE")->AsString());
    TOwned<TQuery> gravadas =
        dados::Prepara("SELECT /*PRG#270*/ DISTINCT X.CODIGO_CLIENTE FROM (" + SqlColunasLojas() + ") X");
    gravadas->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido);
    gravadas->Open();
    for (; !gravadas->Eof(); gravadas->Next())
        agora.insert(colunas::Campo<LojasGravadas>(gravadas, "CODIGO_CLIENTE")->AsString());
    if (agora != mostradas) regras::MudouPorOutro("as lojas da distribuição deste pedido");
}

// In one unit of work, over the stores as the dialog showed them placed: unticked stores give their
// column back first (the store cleared, its quantities kept), then each new store takes the lowest
// column free on all the order's rows, its quantities empty.
void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojasSelecionadas() {
    // A row still being edited is posted first, so that its tick is in the dataset when GravaLojas
    // walks the rows.
    if (Q_RedesLojas->State() == dsEdit) Q_RedesLojas->Post();
    const Variant pedido = Pedido();
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::DistribuiLojas);
    // The check comes before any write and in the same transaction, so a refusal leaves the
    // distribution as the other session stored it.
    ConfereLojasMostradas(pedido);
    GravaLojas(pedido);
    trabalho.Commit();
}

void TF_DigitacaoPedidoDetalhesRedeLojas::GravaLojas(const Variant& pedido) {
    // The condition that limits a statement to the distribution rows of this order's items; each
    // statement that uses it has to bind :SEQUENCIAL_PEDIDO.
    const String itens = ItensDoPedido();
    // With no store left the order's distribution rows are deleted, and their quantities with
    // them. Unticking only some stores keeps the rows and clears just those stores' columns.
    if (qtdeAdicionada <= 0) {
        Bloco("DELETE /*PRG#270*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + itens,
              {{"SEQUENCIAL_PEDIDO", pedido}});
        return;
    }
    // Gives each item of the order a distribution row before any column is written, because the
    // updates below touch only rows that exist: with 3 items and 2 rows, one row is inserted. For
    // rows already there, CODIGO_CLIENTE_1 is set to itself, so their stores stay as they are.
    Bloco(
        "MERGE /*PRG#270*/ INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE PDR "
        "USING (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO IP "
        "        WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) IT "
        "ON (PDR.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) "
        "WHEN MATCHED THEN UPDATE SET PDR.CODIGO_CLIENTE_1 = PDR.CODIGO_CLIENTE_1 "
        "DELETE WHERE PDR.SEQUENCIAL_ITEM_PEDIDO NOT IN (SELECT I2.SEQUENCIAL_ITEM_PEDIDO FROM "
        "TORVA_VEN.ITEM_PEDIDO I2 WHERE I2.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) "
        "WHEN NOT MATCHED THEN INSERT (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO) "
        "VALUES (TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, IT.SEQUENCIAL_ITEM_PEDIDO)",
        {{"SEQUENCIAL_PEDIDO", pedido}});
    // New stores are only collected during the walk and placed after it, when the columns of the
    // unticked stores are free again. With 50 stores placed, one can so be swapped for another in
    // a single save.
    std::vector<Variant> novas;
    for (Q_RedesLojas->First(); !Q_RedesLojas->Eof(); Q_RedesLojas->Next()) {
        const int antes = colunas::Campo<RedesLojas>(Q_RedesLojas, "OLD_SELECAO")->AsInteger();
        const int agora = colunas::Campo<RedesLojas>(Q_RedesLojas, "SELECIONADO")->AsInteger();
        const Variant loja = colunas::Campo<RedesLojas>(Q_RedesLojas, "CODIGO_CLIENTE")->Value();
        if (antes == 0 && agora == 1) novas.push_back(loja);
        // Only the change from placed to unticked goes on: 0 to 1 was collected above, and a store
        // whose tick is the same as at opening needs no write.
        if (antes != 1 || agora != 0) continue;
        Q_LocalizaColuna->Close();
        Q_LocalizaColuna->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido);
        Q_LocalizaColuna->ParamByName("CODIGO_CLIENTE")->SetValue(loja);
        Q_LocalizaColuna->Open();
        // A store may hold more than one column, and all of them are given back.
        for (; !Q_LocalizaColuna->Eof(); Q_LocalizaColuna->Next()) {
            const int coluna = colunas::Campo<ColunaDaLoja>(Q_LocalizaColuna, "COLUNA")->AsInteger();
            // The number becomes part of a column name, and the table's store columns used here
            // run from 1 to 50; anything outside would name a column that the rest of this code
            // does not handle.
            if (coluna < 1 || coluna > 50) continue;
            // The column's quantities remain until a new store takes it, and that update empties
            // them.
            Bloco("UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + N(coluna) +
                      " = NULL WHERE " + itens,
                  {{"SEQUENCIAL_PEDIDO", pedido}});
        }
        Q_LocalizaColuna->Close();
    }
    if (novas.empty()) return;
    // Builds "COUNT(CODIGO_CLIENTE_1) C1, COUNT(CODIGO_CLIENTE_2) C2" and so on up to 50. COUNT
    // skips nulls, so a 0 means that no row of the order has a store in that column.
    String contagens;
    for (int n = 1; n <= 50; ++n)
        contagens += (n == 1 ? "" : ", ") + String("COUNT(CODIGO_CLIENTE_") + N(n) + ") C" + N(n);
    for (const Variant& loja : novas) {
        // Counted again for each new store, because the update for the one before has just filled
        // a column. With columns 1 and 3 taken, two new stores go to 2 and then 4.
        TOwned<TQuery> livres = dados::Prepara("SELECT /*PRG#270*/ " + contagens +
                                               " FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE " + itens);
        livres->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido);
        livres->Open();
        int coluna = 0;
        for (int n = 1; n <= 50 && coluna == 0; ++n) {
            const String contagem =
                "C" + N(n);  // the count of the store column n, named as the select names it
            if (livres->FieldByName(contagem)->AsInteger() == 0) coluna = n;
        }
        // The exception leaves before the commit in GravaLojasSelecionadas, so neither the columns
        // freed above nor the stores already placed in this run are kept.
        if (coluna == 0)
            throw Exception(
                "ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.");
        // The column number has to be written into the text, since a column name cannot be a bind
        // parameter; the store and the order are bound. The quantity is emptied in the same update
        // so that the new store does not inherit those of the store that held the column before.
        Bloco("UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" + N(coluna) +
                  " = :CODIGO_CLIENTE, QUANTIDADE_" + N(coluna) + " = NULL WHERE " + itens,
              {{"CODIGO_CLIENTE", loja}, {"SEQUENCIAL_PEDIDO", pedido}});
    }
}

void TF_DigitacaoPedidoDetalhesRedeLojas::cxGridRedesLojasDBTVCustomDrawCell(
    TcxGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    // Black is the starting point for each cell, and the tests below replace it in turn, the later
    // one winning.
    ACanvas->Font.SetColor(clBlack);
    // Read by the index of the record being painted, because the dataset's current row is usually
    // another one during drawing.
    const Variant situacao = AViewInfo->GridRecord.View->DataController().FieldValue(
        AViewInfo->GridRecord.RecordIndex, "SITUACAO_CLIENTE");
    if (!situacao.IsNull() && situacao.AsString() == "B") ACanvas->Font.SetColor(clRed);
    // Tested last, so the focused row has white text on its own background even when the store is
    // blocked. The handler does not report the cell as drawn, so the grid paints it with the
    // colours set here.
    if (AViewInfo->GridRecord.Focused()) {
        ACanvas->Font.SetColor(clWhite);
        ACanvas->Brush.Color = static_cast<TColor>(6956042);
    }
}
