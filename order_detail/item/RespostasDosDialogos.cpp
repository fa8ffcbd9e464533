// The item form's dialogs answered from its parts.
#include "order_detail/item/RespostasDosDialogos.h"

#include "order_detail/item/CriteriosDoItem.h"
#include "order_detail/item/ExportacaoDoItem.h"

// Every answer is forwarded at the moment a dialog asks, so this object keeps no copy of what the
// dialogs show. The criteria and export parts are held by reference and must stay alive as long as
// a dialog may ask.
TRespostasDosDialogos::TRespostasDosDialogos(TComponent* AOwner, TVisaoDoItem Visao,
                                             TCriteriosDoItem& Criterios, TExportacaoDoItem& Exportacao)
    : TComponent(AOwner), v_(std::move(Visao)), criterios_(Criterios), exportacao_(Exportacao) {}

TQuery* TRespostasDosDialogos::ItemDoFormulario() const {
    return v_.Item();
}

TDataSource* TRespostasDosDialogos::FonteCriterios() const {
    return criterios_.DS_CriterioExpedicao;
}

void TRespostasDosDialogos::CriterioEditado() {
    criterios_.Editado();
}

TDataSource* TRespostasDosDialogos::FonteNotasExportacao() const {
    return exportacao_.DS_ItemPedidoExportacao;
}

Variant TRespostasDosDialogos::PesquisaNotaEntrada() {
    // The SQL is asked of the export part on each call, so the search is not tied to an earlier
    // text.
    return v_.Pesquisa("Pesquisa", exportacao_.SqlNotasEntrada(), 1, 2, 1);
}

double TRespostasDosDialogos::TotalReservado() const {
    return criterios_.TotalReservado();
}
