// The discount tab of the order header as the detail wires it (order_detail/detalhe/DescontosDoPedido.h shows
// the discounts and binds the agreements' query): its making and the largest discounts it found.
#include "db/DBTables.h"
#include "order_detail/detalhe/DescontosDoPedido.h"
#include "order_detail/detalhe/MontagemDoDetalhe.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/StdCtrls.h"

void TMontagemDoDetalhe::LigaDescontos() {
    f_->descontos_ = New<TDescontosDoPedido>(
        f_, [f = f_] { return f->MainTable; }, [f = f_] { return f->EmpresaDaLista(); },
        TControlesDescontos{.TabSheet1 = u_.TabSheet1,
                            .Label14 = u_.Label14,
                            .DBEdit2 = u_.DBEdit2,
                            .Label19 = u_.Label19,
                            .Label15 = u_.Label15,
                            .DBEdit7 = u_.DBEdit7,
                            .Label21 = u_.Label21,
                            .Label16 = u_.Label16,
                            .DBEdit8 = u_.DBEdit8,
                            .Label22 = u_.Label22,
                            .Label34 = u_.Label34},
        u_.Q_CondicaoDesconto);
}

void TF_DigitacaoPedidoDetalhe::Visualiza_Descontos() {
    if (const std::optional<TLimitesDesconto> limites = descontos_->Visualiza()) {
        promocional_ate = limites->Promocional;
        especial_ate = limites->Especial;
        financeiro_ate = limites->Financeiro;
    }
}
