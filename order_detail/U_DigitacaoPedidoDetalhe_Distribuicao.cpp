// The chain-store distribution of an order: its grid of the items' quantities per store, the rows
// it needs, the store columns and the store dialog.
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/DialogosDoDetalhe.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/DistribuicaoRede.h"
#include "ui/Buttons.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"
#include "ui/cxGrid.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

String N(int n) {
    return std::to_string(n);
}

}  // namespace

// Builds the grid's query with one row per item of the order. The distribution row and the fifty
// customer joins are LEFT JOINs, so an item without a distribution row, or a store column without
// a customer, still brings its item, with nulls in those columns.
String SqlItemDistribuicaoRede() {
    String colunas, juncoes, total;
    for (int n = 1; n <= 50; ++n) {
        const String cl = "CL" + N(n);
        colunas += "PDR.CODIGO_CLIENTE_" + N(n) + ", ";
        // Only the first 15 stores bring their RAZAO_SOCIAL, so no field RAZAO_SOCIAL_16 or above
        // exists in the dataset.
        if (n <= 15) colunas += cl + ".RAZAO_SOCIAL RAZAO_SOCIAL_" + N(n) + ", ";
        colunas += cl + ".NOME_FANTAZIA NOME_FANTASIA_" + N(n) + ", PDR.QUANTIDADE_" + N(n) + ", ";
        // Each quantity gets its own NVL because in Oracle a sum with one null term is null: a
        // single empty store would blank the whole total.
        total += (n == 1 ? "NVL(PDR.QUANTIDADE_" : " + NVL(PDR.QUANTIDADE_") + N(n) + ", 0)";
        juncoes += " LEFT JOIN TORVA_FIN.CLIENTE " + cl + " ON " + cl +
                   ".CODIGO_CLIENTE = PDR.CODIGO_CLIENTE_" + N(n);
    }
    // A weight item without an average or a net weight counts as one unit.
    const String divisor = "NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";
    // For an item not shipped, PESO_ITEM turns units into weight and QUANTIDADE_ITEM turns weight
    // into units: 10 units averaging 2.5 give 25, and 100 kg averaging 20 give 5 units. Under one
    // whole unit the result is 1 (10 kg averaging 20). The test of the divisor against zero comes
    // before the division in the same CASE branch, so a zero weight falls to ELSE.
    return "SELECT /*PRG#270*/ PDR.ID_PEDIDO_DISTRIBUICAO_REDE, " + colunas + total +
           " TOTAL_DISTRIBUIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO, "
           "CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_PESO) "
           "WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * " +
           divisor +
           " ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM, "
           "CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_EXPEDIDO) "
           "WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1) "
           "WHEN " +
           divisor + " > 0 AND IT.QUANTIDADE / " + divisor + " >= 1 THEN IT.QUANTIDADE / " + divisor +
           " ELSE 1 END QUANTIDADE_ITEM, "
           "IT.QUANTIDADE, DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'KG') TIPO_UNIDADE_MEDIDA "
           "FROM TORVA_VEN.ITEM_PEDIDO IT "
           "JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
           "LEFT JOIN TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE PDR ON PDR.SEQUENCIAL_ITEM_PEDIDO = "
           "IT.SEQUENCIAL_ITEM_PEDIDO" +
           juncoes + " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO";
}

// Writes back only the fifty quantities; the store codes are written by PreparaDistribuicaoRede,
// and the calculated columns of the grid's query have no place in the table. The row is found by
// the key it had before the edit.
String SqlModificaDistribuicaoRede() {
    String sets;
    for (int n = 1; n <= 50; ++n)
        sets += (n == 1 ? "" : ", ") + String("QUANTIDADE_") + N(n) + " = :QUANTIDADE_" + N(n);
    return "UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + sets +
           " WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE";
}

// Gives one row per store column in use, with its number and customer. Each of the fifty branches
// takes a single non-null code (ROWNUM = 1), whichever of the order's rows comes first, so it
// relies on a column holding the same store in all of them.
String SqlColunasLojas() {
    String sql;
    for (int n = 1; n <= 50; ++n) {
        if (n > 1) sql += " UNION ALL ";
        sql += "SELECT " + N(n) + " COLUNA, CODIGO_CLIENTE FROM (SELECT PDR.CODIGO_CLIENTE_" + N(n) +
               " CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE PDR, TORVA_VEN.ITEM_PEDIDO IP "
               "WHERE IP.SEQUENCIAL_ITEM_PEDIDO = PDR.SEQUENCIAL_ITEM_PEDIDO AND IP.SEQUENCIAL_PEDIDO = "
               ":SEQUENCIAL_PEDIDO AND PDR.CODIGO_CLIENTE_" +
               N(n) + " IS NOT NULL AND ROWNUM = 1)";
    }
    return sql;
}

String SqlLocalizaColuna() {
    return "SELECT /*PRG#270*/ X.COLUNA, X.CODIGO_CLIENTE FROM (" + SqlColunasLojas() +
           ") X ORDER BY X.COLUNA";
}

// A WHERE fragment that limits an update to the order's rows; the statement that takes it must
// bind :SEQUENCIAL_PEDIDO.
String ItensDoPedido() {
    return "SEQUENCIAL_ITEM_PEDIDO IN (SELECT IP.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO IP WHERE "
           "IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(TObject*) {
    if (!ckbDistribuicaoRede->Enabled()) return;
    const int marcado = ckbDistribuicaoRede->Checked() ? 1 : 0;
    TField* campo = MainTable->FieldByName("DISTRIBUICAO_REDE");
    // The field is written only when the order is being edited or inserted and the value differs;
    // the tab below follows the box in either case.
    if (EmEdicaoOuInsercao() && campo->AsInteger() != marcado) campo->SetAsInteger(marcado);
    if (marcado == 1) {
        tabDistribuicaoRede->SetTabVisible(true);
        Q_ItemDistribuicaoRede->Close();
        Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_ItemDistribuicaoRede->Open();
    } else {
        Q_ItemDistribuicaoRede->Close();
        tabDistribuicaoRede->SetTabVisible(false);
    }
}

// Every item gets its row (committed at once: the grid updates these rows right after), then every
// store column in use is spread over all the order's rows, unless the order is cancelled.
void TF_DigitacaoPedidoDetalhe::PreparaDistribuicaoRede() {
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value();
    dados::Executa(
        "BEGIN\n"
        "  INSERT INTO /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
        "SEQUENCIAL_ITEM_PEDIDO)\n"
        "  SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, IP.SEQUENCIAL_ITEM_PEDIDO\n"
        "    FROM TORVA_VEN.ITEM_PEDIDO IP\n"
        "   WHERE IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "     AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
        "                      WHERE D.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO);\n"
        "  COMMIT;\n"
        "END;",
        {{"SEQUENCIAL_PEDIDO", pedido}});
    Q_LocalizaColuna->Close();
    Q_LocalizaColuna->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido);
    Q_LocalizaColuna->Open();
    // Closes the query on every way out, including the return for a cancelled order and a failing
    // update.
    TFinally fecha([this] { Q_LocalizaColuna->Close(); });
    if (MainTable->FieldByName("SITUACAO")->AsString() == "C") return;
    for (Q_LocalizaColuna->First(); !Q_LocalizaColuna->Eof(); Q_LocalizaColuna->Next()) {
        const int coluna = Q_LocalizaColuna->FieldByName("COLUNA")->AsInteger();
        // The number becomes part of a column name, which cannot be a bind parameter, so it is
        // held to the fifty columns that exist.
        if (coluna < 1 || coluna > 50) continue;
        // Brings a later item into line: if column 3 holds store 500 on the older rows, the new
        // item's row gets 500 there too. Each column commits on its own, and running the step
        // again writes the same codes.
        dados::Executa("BEGIN\n  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET CODIGO_CLIENTE_" +
                           N(coluna) + " = :CODIGO_CLIENTE WHERE " + ItensDoPedido() + ";\n  COMMIT;\nEND;",
                       {{"CODIGO_CLIENTE", Q_LocalizaColuna->FieldByName("CODIGO_CLIENTE")->Value()},
                        {"SEQUENCIAL_PEDIDO", pedido}});
    }
}

// Rebuilds the grid after the stores may have changed. The rows are prepared before the query is
// reopened, so that new items and spread store codes are already in what it reads.
void TF_DigitacaoPedidoDetalhe::MontaColunasDistribuicaoRede() {
    PreparaDistribuicaoRede();
    Q_ItemDistribuicaoRede->Close();
    Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_ItemDistribuicaoRede->Open();
    auto& bandas = cxGridDistribuicaoRedeDBBTV->Bands();
    // All store columns are hidden first; otherwise a store no longer in the order would keep its
    // column on screen.
    for (int n = 1; n <= 50; ++n)
        cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName("QUANTIDADE_" + N(n))->SetVisible(false);
    bandas[0].Width = 531;
    bandas[1].Visible = false;
    int mostradas = 0;
    // The headings are read from the first row alone, which is enough because
    // PreparaDistribuicaoRede gave every row the same stores (a cancelled order keeps its rows as
    // they were).
    if (Q_ItemDistribuicaoRede->Active() && !Q_ItemDistribuicaoRede->IsEmpty()) {
        for (int n = 1; n <= 50; ++n) {
            TField* loja = Q_ItemDistribuicaoRede->FieldByName("CODIGO_CLIENTE_" + N(n));
            if (loja->IsNull()) continue;
            TcxGridColumn* c = cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName("QUANTIDADE_" + N(n));
            // The heading is the customer code, a line break and the first 11 characters of the
            // trade name.
            c->SetCaption(
                loja->AsString() + "\r" +
                Copy(Q_ItemDistribuicaoRede->FieldByName("NOME_FANTASIA_" + N(n))->AsString(), 1, 11));
            c->SetVisible(true);
            ++mostradas;
        }
    }
    if (mostradas > 0) {
        bandas[1].Visible = true;
        cxGridDistribuicaoRedeDBBTV->OptionsView.ColumnAutoWidth = false;
        // The band grows by 80 per store shown: three stores make it 240 wide.
        bandas[1].Width = 80 * mostradas;
    }
}

void TF_DigitacaoPedidoDetalhe::btnDestinosClick(TObject*) {
    // Pending changes are saved first because PreparaDistribuicaoRede takes the items from the
    // database table, not from the screen.
    if (EmEdicaoOuInsercao()) SalvaEVoltaAEditar();
    // Set up after the save and before the dialog: the grid is rebuilt however the dialog ends,
    // but not when the save itself fails.
    TFinally monta([this] { MontaColunasDistribuicaoRede(); });
    MostraLojasDaRede(this);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(TDataSet*) {
    auto formata = [this](const char* campo, const char* formato) {
        if (auto* f = dynamic_cast<TNumericField*>(Q_ItemDistribuicaoRede->FindField(campo)))
            f->SetDisplayFormat(formato);
    };
    formata("TOTAL_DISTRIBUIDO", "###,###0.000");
    formata("PESO_ITEM", "###,###0.000");
    formata("QUANTIDADE_ITEM", "###,##0.#");
}

// Checks the whole row before it is posted: each store's quantity, then their sum against the
// item's QUANTIDADE, the ordered quantity, and not against the derived PESO_ITEM or
// QUANTIDADE_ITEM.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(TDataSet*) {
    double soma = 0;
    for (int n = 1; n <= 50; ++n) {
        const double quantidade = Real(Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE_" + N(n))->Value());
        if (auto recusa = regras::VerificaQuantidadeLoja(quantidade))
            ::Recusa(this, *recusa, Q_ItemDistribuicaoRede);
        soma += quantidade;
    }
    if (auto recusa = regras::VerificaTotalDistribuido(
            Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE")->AsFloat(), soma))
        ::Recusa(this, *recusa, Q_ItemDistribuicaoRede);
    // The query calculated this total when it was opened, so it is set here to follow the edited
    // quantities; the update statement does not write it.
    Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO")->SetAsFloat(soma);
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(TDataSet*) {
    if (Q_ItemDistribuicaoRede->UpdatesPending()) Q_ItemDistribuicaoRede->ApplyUpdates();
}

// Leaving the grid posts the row still being edited, which runs the checks of BeforePost and then
// the sending in AfterPost.
void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(TObject*) {
    if (Q_ItemDistribuicaoRede->State() == dsEdit) Q_ItemDistribuicaoRede->Post();
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeDBBTVQUANTIDADEPropertiesValidate(int Coluna, TObject*,
                                                                                        Variant& DisplayValue,
                                                                                        String& ErrorText,
                                                                                        bool& Error) {
    // An emptied cell counts as zero, so a store's quantity can be erased.
    const bool vazio = DisplayValue.IsNull() || DisplayValue.IsEmpty() || DisplayValue.AsString() == "";
    if (auto recusa = regras::VerificaQuantidadeLoja(vazio ? 0 : DisplayValue.AsFloat())) {
        ErrorText = recusa->Mensagem;
        Error = true;
        return;
    }
    // The typed value is not in the dataset yet, so the total is worked out with it in place of
    // the column's stored one.
    if (auto recusa =
            regras::VerificaTotalDistribuido(Q_ItemDistribuicaoRede->FieldByName("QUANTIDADE")->AsFloat(),
                                             calculaTotalDistribuido(DisplayValue, Coluna))) {
        ErrorText = recusa->Mensagem;
        Error = true;
    }
}

// Adds the row's quantities with novoValor standing in for column coluna. With 40 and 30 stored in
// columns 1 and 2, typing 50 in column 2 gives 90, not 120. A closed or empty dataset gives 0, and
// null quantities add nothing.
double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const Variant& novoValor, int coluna) {
    if (!Q_ItemDistribuicaoRede->Active() || Q_ItemDistribuicaoRede->IsEmpty()) return 0;
    double total = 0;
    for (int n = 1; n <= 50; ++n) {
        if (n == coluna) {
            if (!novoValor.IsNull() && !novoValor.IsEmpty() && novoValor.AsString() != "")
                total += novoValor.AsFloat();
            continue;
        }
        TField* f = Q_ItemDistribuicaoRede->FindField("QUANTIDADE_" + N(n));
        if (f != nullptr && !f->IsNull()) total += f->AsFloat();
    }
    return total;
}
