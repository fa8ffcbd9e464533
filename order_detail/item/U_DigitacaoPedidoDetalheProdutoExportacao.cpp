// The entry-invoice link editor of the order item form (indirect export).
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/DialogosDoItem.h"
#include "order_detail/regras/Exportacao.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"

using consultas_item::NotasExportacao;
using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

// Edits the link between an order item and the entry invoice its exported goods come from. The
// user types the invoice key or picks it through the item form's lookup, and both ways end in the
// same exit handler. That handler has the key checked by a rule and copies the invoice's
// descriptive columns from the rule's query into the record, where the read-only fields show them.
TF_DetailGrid5* CriaEditorNotaExportacao(TComponent* Item) {
    return New<TF_DigitacaoPedidoDetalheProdutoExportacao>(Item);
}

TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalheProdutoExportacao");
    SetCaption("Detalhe Itens Exportação");
    TItemDosDialogos* item = ItemForm();
    TDataSource* ds = item != nullptr ? item->FonteNotasExportacao() : nullptr;
    // Builds one labelled row and returns its edit. Panel and label names derive from the edit's
    // name: "DBEditRE" gives "pnlDBEditRE" and "lblDBEditRE". Read-only rows also leave the tab
    // order, since their columns are filled from the invoice and not typed.
    auto campo = [&](const char* Nome, const char* Legenda, const char* Coluna, bool Leitura) {
        TPanel* p = Cria<TPanel>(this, this, (String("pnl") + Nome).c_str(), "");
        p->SetAlign(alTop);
        Cria<TLabel>(this, p, (String("lbl") + Nome).c_str(), Legenda);
        auto* e = CriaDB<TDBEdit>(this, p, Nome, ds, Coluna);
        if (Leitura) {
            e->SetReadOnly(true);
            e->SetTabStop(false);
        }
        return e;
    };
    DBEditRE = campo("DBEditRE", "Número R.E.", "NUMERO_RE", false);
    DBEditnota = campo("DBEditnota", "Chave Nota de Entrada", "SEQUENCIAL_NOTA_ENTRADA", false);
    // The button goes on the key field's own panel, so that field must already exist.
    btnNE = Cria<TSpeedButton>(this, DBEditnota->Parent(), "btnNE");
    DBEditNotaEntrada = campo("DBEditNotaEntrada", "Nota de Entrada", "NOTA_ENTRADA", true);
    DBEditSerie = campo("DBEditSerie", "Série", "SERIE", true);
    DBEditDataEntrada = campo("DBEditDataEntrada", "Data de Entrada", "DATA_ENTRADA", true);
    DBEditFornecedor = campo("DBEditFornecedor", "Fornecedor", "FORNECEDOR", true);
    DBEditqtd = campo("DBEditqtd", "Quantidade Exportada", "QUANTIDADE_EXPORTADA", false);
    btnNE->OnClick = [this](TObject* s) { btnNEClick(s); };
    DBEditnota->OnExit = [this](TObject* s) { DBEditnotaExit(s); };
    DBEditnota->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEditnotaKeyDown(s, k, sh); };
}

// Gives null when the owner is not an item form; the constructor and the lookup both allow for
// that.
TItemDosDialogos* TF_DigitacaoPedidoDetalheProdutoExportacao::ItemForm() const {
    return dynamic_cast<TItemDosDialogos*>(Owner());
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_F3) btnNEClick(Sender);
}

// The purchase invoices usable for this item, with what is left of each to export.
void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(TObject*) {
    TItemDosDialogos* item = ItemForm();
    if (item == nullptr || MainTable == nullptr) return;
    if (DBEditnota->CanFocus()) DBEditnota->SetFocus();
    const Variant escolhido = item->PesquisaNotaEntrada();
    // A lookup that returns no choice leaves the record and its state untouched.
    if (escolhido.IsNull() || escolhido.IsEmpty()) return;
    // A field can only be written while its dataset is editing or inserting, and a record already
    // in either state must stay in it.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
    colunas::Campo<NotasExportacao>(MainTable, "SEQUENCIAL_NOTA_ENTRADA")->SetValue(escolhido);
    // Setting the column from code does not make the control lose focus, so the exit handler is
    // called directly to check the key and fill the descriptive columns.
    DBEditnotaExit(DBEditnota);
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(TObject*) {
    if (MainTable == nullptr) return;
    TField* nota = colunas::Campo<NotasExportacao>(MainTable, "SEQUENCIAL_NOTA_ENTRADA");
    // An empty key is not put to the rule, so the user can pass through the field without choosing
    // an invoice.
    if (nota->IsNull()) return;
    // The rule leaves its query here, and the loop below reads the invoice from it without a
    // second search. The query lives until the handler returns.
    TOwned<TQuery> q;
    if (TVeredito recusa = regras::NotaEntradaExportacao(nota->Value(), q)) Recusa(this, *recusa, MainTable);
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
    // the invoice's own columns, as the rule's query names them too
    const colunas::TNomeCampo<NotasExportacao> daNota[] = {"NOTA_ENTRADA", "DATA_ENTRADA", "SERIE",
                                                           "FORNECEDOR"};
    // One name serves both as the target column and as the query's field, so a column added to the
    // list must exist under the same name on both sides.
    for (const colunas::TNomeCampo<NotasExportacao> coluna : daNota)
        colunas::Campo<NotasExportacao>(MainTable, coluna)->SetValue(q->FieldByName(coluna.Texto)->Value());
}
