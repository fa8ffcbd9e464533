// The discount tab of the order header as the detail wires it (order_detail/DescontosDoPedido.h shows
// the discounts and binds the agreements' query): its making and the largest discounts it found.
#include "db/DBTables.h"
#include "order_detail/DescontosDoPedido.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

void TF_DigitacaoPedidoDetalhe::LigaDescontos() {
    descontos_ = New<TDescontosDoPedido>(
        this, [this] { return MainTable; }, [this] { return EmpresaDaLista(); },
        TControlesDescontos{.TabSheet1 = TabSheet1,
                            .Label14 = Label14,
                            .DBEdit2 = DBEdit2,
                            .Label19 = Label19,
                            .Label15 = Label15,
                            .DBEdit7 = DBEdit7,
                            .Label21 = Label21,
                            .Label16 = Label16,
                            .DBEdit8 = DBEdit8,
                            .Label22 = Label22,
                            .Label34 = Label34},
        Q_CondicaoDesconto);
}

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
    if (const std::optional<TLimitesDesconto> limites = descontos_->Visualiza()) {
        promocional_ate = limites->Promocional;
        especial_ate = limites->Especial;
        financeiro_ate = limites->Financeiro;
    }
}
