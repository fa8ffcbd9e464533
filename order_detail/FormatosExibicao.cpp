/*
 * Keeps the display formats in one table keyed by dataset name and column, and applies them to a
 * dataset by looking up its own name.
 */
#include "order_detail/FormatosExibicao.h"

#include <cstring>

#include "db/DB.h"

const std::vector<TFormatosDoConjunto>& FormatosExibicao() {
    static const std::vector<TFormatosDoConjunto> tabela = {
        // the cut list: the pending cuts and the discarded ones
        {"Q_Pendentes",
         {{"VALOR_TOTAL_ITEM", "###,##0.00"},
          {"PESO_CORTE", "###,##0.000"},
          {"DISPONIVEL_PESO", "###,##0.000"}}},
        {"Q_Descartados", {{"VALOR_UNITARIO", "###,##0.0000"}, {"PESO_CORTE", "###,##0.000"}}},
        // the card-payment history
        {"Q_HistoricoTransacaoPagamento", {{"VALOR", ",0.00"}}},
    };
    return tabela;
}

const TFormatosDoConjunto* FormatosDe(const char* Conjunto) {
    // The comparison is case-sensitive. The pointer returned stays valid because the table is
    // static.
    for (const TFormatosDoConjunto& t : FormatosExibicao())
        if (std::strcmp(t.Conjunto, Conjunto) == 0) return &t;
    return nullptr;
}

void AplicaFormatos(TDataSet* Conjunto) {
    const TFormatosDoConjunto* tabela = FormatosDe(Conjunto->Name().c_str());
    if (tabela == nullptr) return;
    // A column the dataset lacks and a field that is not numeric both end as null after the cast,
    // so they are passed over.
    for (const auto& [campo, formato] : tabela->Campos)
        if (auto* f = dynamic_cast<TNumericField*>(Conjunto->FindField(campo))) f->SetDisplayFormat(formato);
}
