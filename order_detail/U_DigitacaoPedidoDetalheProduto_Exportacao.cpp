// The order item form's export tab: the entry invoices an item of indirect export takes its goods
// from, edited one by one in the link editor, and the item's quantity in kilos they must add up to.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/regras/Exportacao.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

void TF_DigitacaoPedidoDetalheProduto::CriaExportacao(TDataSource* ds) {
    TPanel* produto = Cria<TPanel>(this, TabSheetExport, "pnlProdutoExportacao", "");
    produto->SetAlign(alTop);
    Cria<TLabel>(this, produto, "lblProdutoExportacao", "Produto");
    CriaDB<TDBText>(this, produto, "DBTextNomeExportacao", ds, "NOME");
    Cria<TLabel>(this, produto, "lblQuantidadeExportacao", "Quantidade");
    lblQuantExpt = Cria<TLabel>(this, produto, "lblQuantExpt", "");
    lblpesoexpr = Cria<TLabel>(this, produto, "lblpesoexpr", "Quilos");
    Cria<TLabel>(this, produto, "lblDrawback", "Drawnback");
    edtDrawback = CriaDB<TDBEdit>(this, produto, "DBEditdrAWN", ds, "NUMERO_DRAWNBACK");

    Q_ItemPedidoExportacao = dados::CriaQuery(
        this, "Q_ItemPedidoExportacao",
        "SELECT /*PRG#271*/ E.ID_ITEM_PEDIDO_EXPORTACAO, E.SEQUENCIAL_NOTA_ENTRADA, E.CODIGO_MATERIAL, "
        "E.SEQUENCIAL_ITEM_PEDIDO, E.QUANTIDADE_EXPORTADA, E.NUMERO_RE, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, "
        "N.DATA_ENTRADA, F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR, "
        "(SELECT SUM(I.QUANTIDADE) FROM TORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = "
        "E.SEQUENCIAL_NOTA_ENTRADA AND I.CODIGO_MATERIAL = E.CODIGO_MATERIAL) QUANTIDADE "
        "FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO E "
        "LEFT JOIN TORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA "
        "LEFT JOIN TORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "WHERE E.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY E.ID_ITEM_PEDIDO_EXPORTACAO");
    Upd_ItemPedidoExportacao = New<TUpdateSQL>(this);
    Upd_ItemPedidoExportacao->SetName("Upd_ItemPedidoExportacao");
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
    Q_ItemPedidoExportacao->SetCachedUpdates(true);
    Q_ItemPedidoExportacao->SetUpdateObject(Upd_ItemPedidoExportacao);
    Q_ItemPedidoExportacao->OnNewRecord = [this](TDataSet* d) { Q_ItemPedidoExportacaoNewRecord(d); };
    Q_ItemPedidoExportacao->BeforePost = [this](TDataSet* d) { Q_ItemPedidoExportacaoBeforePost(d); };
    DS_ItemPedidoExportacao = New<TDataSource>(this);
    DS_ItemPedidoExportacao->SetName("DS_ItemPedidoExportacao");
    DS_ItemPedidoExportacao->SetDataSet(Q_ItemPedidoExportacao);

    GroupBoxExp = Cria<TGroupBox>(this, TabSheetExport, "GroupBoxExp",
                                  "Nota Entrada Referenciada (Exportação Indireta)");
    GroupBoxExp->SetAlign(alClient);
    grdNotaExportacao = Cria<TDBGrid>(this, GroupBoxExp, "grdNotaExportacao");
    grdNotaExportacao->SetDataSource(DS_ItemPedidoExportacao);
    grdNotaExportacao->SetReadOnly(true);
    for (const auto& [campo, titulo] :
         {std::pair("ESPECIE", "Espécie"), std::pair("SERIE", "Série"),
          std::pair("NOTA_ENTRADA", "Documento"), std::pair("FORNECEDOR", "Fornecedor"),
          std::pair("DATA_ENTRADA", "Emissão"), std::pair("QUANTIDADE", "Qtd. Compra"),
          std::pair("QUANTIDADE_EXPORTADA", "Qtd. Exportada"), std::pair("NUMERO_RE", "Nro. RE")}) {
        TColumn* c = grdNotaExportacao->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
    }
    Panel5expindireta = Cria<TPanel>(this, GroupBoxExp, "Panel5expindireta", "");
    Panel5expindireta->SetAlign(alRight);
    btnincluiNEEXP = Cria<TSpeedButton>(this, Panel5expindireta, "btnincluiNEEXP");
    btnincluiNEEXP->SetHint("Inclui Nota Referenciada");
    btnAlteraItemExp = Cria<TSpeedButton>(this, Panel5expindireta, "btnAlteraItemExp");
    btnAlteraItemExp->SetHint("Altera Nota Relacionada de exportação");
    btnexcluiItemExp = Cria<TSpeedButton>(this, Panel5expindireta, "btnexcluiItemExp");
    btnexcluiItemExp->SetHint("Exclui Nota Relacionada de Exportação");
    btnincluiNEEXP->OnClick = [this](TObject* s) { btnincluiNEEXPClick(s); };
    btnAlteraItemExp->OnClick = [this](TObject* s) { btnAlteraItemExpClick(s); };
    btnexcluiItemExp->OnClick = [this](TObject* s) { btnexcluiItemExpClick(s); };
    PageControl1->OnChange = [this](TObject*) { AtualizaQuantidadeExportacao(); };
}

void TF_DigitacaoPedidoDetalheProduto::AbreNotasExportacao() {
    Q_ItemPedidoExportacao->Close();
    Q_ItemPedidoExportacao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    Q_ItemPedidoExportacao->Open();
    Q_ItemPedidoExportacao->FieldByName("QUANTIDADE_EXPORTADA")->SetDisplayFormat("###,###0.000");
    Q_ItemPedidoExportacao->FieldByName("QUANTIDADE")->SetDisplayFormat("###,###0.000");
}

double TF_DigitacaoPedidoDetalheProduto::PesoMedioArmazenado() {
    return Real(dados::Primeiro(
        "SELECT /*PRG#271*/ NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) FROM TORVA_VEN.ITEM_PEDIDO IT "
        "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
        "WHERE IT.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value()}}));
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaQuantidadeExportacao() {
    TQuery* item = Item();
    if (item == nullptr || !item->Active()) return;
    if (dbRgTipoUnidadeMedida->Value() != "U") {
        lblpesoexpr->SetCaption("Quilos");
        lblQuantExpt->SetCaption(FloatToStr(item->FieldByName("QUANTIDADE")->AsFloat()));
        return;
    }
    double peso = item->FieldByName("PESO_MEDIO")->AsFloat();
    const String tipo = item->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    if ((tipo == "UN" || tipo == "U") && peso == 0) {
        if (EmEdicaoOuInsercao()) {
            Grava();
            if (!EmEdicaoOuInsercao()) item->Edit();
            item->FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
        }
        peso = PesoMedioArmazenado();
    }
    lblpesoexpr->SetCaption("Unidade");
    lblQuantExpt->SetCaption(FloatToStr(item->FieldByName("QUANTIDADE_ITEM")->AsFloat() * peso));
}

void TF_DigitacaoPedidoDetalheProduto::btnincluiNEEXPClick(TObject*) {
    GravaItemPendente();
    if (!Q_ItemPedidoExportacao->Active()) AbreNotasExportacao();
    // the links written by the dialog stay shown: reopened afterwards, also when the dialog fails
    TFinally reabre([this] { AbreNotasExportacao(); });
    editorExportacao_->NovoRegistro(Q_ItemPedidoExportacao);
}

void TF_DigitacaoPedidoDetalheProduto::btnAlteraItemExpClick(TObject*) {
    GravaItemPendente();
    if (!Q_ItemPedidoExportacao->Active()) AbreNotasExportacao();
    if (Q_ItemPedidoExportacao->IsEmpty()) return;
    // the links written by the dialog stay shown: reopened afterwards, also when the dialog fails
    TFinally reabre([this] { AbreNotasExportacao(); });
    editorExportacao_->AlteraRegistro(Q_ItemPedidoExportacao);
}

void TF_DigitacaoPedidoDetalheProduto::btnexcluiItemExpClick(TObject*) {
    GravaItemPendente();
    if (!Q_ItemPedidoExportacao->Active()) AbreNotasExportacao();
    if (Q_ItemPedidoExportacao->IsEmpty()) return;
    // the links written by the dialog stay shown: reopened afterwards, also when the dialog fails
    TFinally reabre([this] { AbreNotasExportacao(); });
    editorExportacao_->ExcluiRegistro(Q_ItemPedidoExportacao, true, mrNone);
}

void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoNewRecord(TDataSet* DataSet) {
    DataSet->FieldByName("ID_ITEM_PEDIDO_EXPORTACAO")
        ->SetAsFloat(ProximoSequencial("torva_Ven.sq_item_pedido_exportacao"));
    DataSet->FieldByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetValue(Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value());
    DataSet->FieldByName("CODIGO_MATERIAL")
        ->SetValue(
            dados::Primeiro("SELECT /*PRG#271*/ CODIGO_MATERIAL FROM TORVA_VEN.PRODUTO WHERE "
                            "SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO",
                            {{"SEQUENCIAL_PRODUTO", Item()->FieldByName("SEQUENCIAL_PRODUTO")->Value()}}));
}

void TF_DigitacaoPedidoDetalheProduto::Q_ItemPedidoExportacaoBeforePost(TDataSet* DataSet) {
    if (TVeredito recusa = regras::LinkExportacao(
            DataSet->FieldByName("NUMERO_RE")->AsString(),
            dados::ComoGravado(DataSet->FieldByName("QUANTIDADE_EXPORTADA")->AsFloat(),
                               "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO.QUANTIDADE_EXPORTADA")))
        Recusa(editorExportacao_.Get(), *recusa, DataSet);
}

Variant TF_DigitacaoPedidoDetalheProduto::PesquisaNotaEntrada() {
    return PesquisaItem("Pesquisa", SqlNotasEntradaExportacao(), 1, 2, 1);
}

String TF_DigitacaoPedidoDetalheProduto::SqlNotasEntradaExportacao() {
    const String item = FormatFloat("0", Item()->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
    const String produto = FormatFloat("0", Item()->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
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
