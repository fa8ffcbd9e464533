// The shipping-criterion editor of the order item form.
#include "order_detail/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "db/DBTables.h"
#include "order_detail/DetalheInterno.h"
#include "order_detail/U_DigitacaoPedidoDetalheProduto.h"
#include "rtl/DateUtils.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/cxDBEdits.h"

using namespace detalhe;

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
    SetName("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
    SetCaption("Detalhes Critério Expedição");
    TF_DigitacaoPedidoDetalheProduto* item = ItemForm();
    TDataSource* ds = item != nullptr ? item->DS_CriterioExpedicao : nullptr;
    pnlData = Cria<TPanel>(this, this, "pnlData", "");
    pnlData->SetAlign(alTop);
    Cria<TLabel>(this, pnlData, "lblDataInicial", "Data Inicial");
    AdrockDBDateTimeEdit1 = CriaDB<TcxDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit1", ds, "DATA_INICIAL");
    Cria<TLabel>(this, pnlData, "lblDataFinal", "Data Final");
    AdrockDBDateTimeEdit2 = CriaDB<TcxDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit2", ds, "DATA_FINAL");
    pnlNumeroLote = Cria<TPanel>(this, this, "pnlNumeroLote", "");
    pnlNumeroLote->SetAlign(alTop);
    Cria<TLabel>(this, pnlNumeroLote, "lblNumeroLote", "Número Lote");
    DBEdit1 = CriaDB<TDBEdit>(this, pnlNumeroLote, "DBEdit1", ds, "NUMERO_LOTE");
    TPanel* quantidade = Cria<TPanel>(this, this, "pnlQuantidade", "");
    quantidade->SetAlign(alTop);
    Cria<TLabel>(this, quantidade, "lblQuantidade", "Quantidade");
    DBEdit4 = CriaDB<TDBEdit>(this, quantidade, "DBEdit4", ds, "QUANTIDADE");
}

TF_DigitacaoPedidoDetalheProduto* TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::ItemForm() const {
    return dynamic_cast<TF_DigitacaoPedidoDetalheProduto*>(Owner());
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    TF_DigitacaoPedidoDetalheProduto* item = ItemForm();
    if (item == nullptr) return;
    item->criterio = 1;
    if (MainTable != nullptr && MainTable->State() == dsInsert) {
        const TDateTime hoje = Date();
        MainTable->FieldByName("DATA_INICIAL")->SetAsDateTime(hoje);
        MainTable->FieldByName("DATA_FINAL")->SetAsDateTime(hoje);
    }
    pnlData->SetVisible(item->RBDataProducao->Checked() || item->RbDataValidade->Checked());
    pnlNumeroLote->SetVisible(true);
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(TObject* Sender) {
    auto recusa = [](const char* Texto, TWinControl* Campo) {
        MessageDlg(Texto, mtInformation, {mbOK}, 0);
        if (Campo->CanFocus()) Campo->SetFocus();
        Abort();
    };
    if (pnlData->Visible()) {
        TField* inicial = MainTable->FieldByName("DATA_INICIAL");
        TField* final = MainTable->FieldByName("DATA_FINAL");
        if (inicial->IsNull()) recusa("Data Inicial Deve Ser Preenchida.", AdrockDBDateTimeEdit1);
        if (final->IsNull()) recusa("Data Final Deve Ser Preenchida.", AdrockDBDateTimeEdit2);
        if (final->AsDateTime() < inicial->AsDateTime())
            recusa("Data Inicial Deve Ser Menor Que a Data Final", AdrockDBDateTimeEdit1);
    } else if (pnlNumeroLote->Visible() && Trim(MainTable->FieldByName("NUMERO_LOTE")->AsString()).empty()) {
        recusa("Número do Lote dev ser Preenchido.", DBEdit1);
    }
    TF_DetailGrid5::B_GravaClick(Sender);
}
