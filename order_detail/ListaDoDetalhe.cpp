// The order list whose row the order detail edits, as the detail reaches it: the list itself, its
// sales parameters and chosen company, the binding of the detail's data-aware controls to the list's
// sources, and the list's observations posted with every save.
#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "orders/ListaPedidos.h"
#include "ui/DBCtrls.h"

// The data-aware controls of the header, the status and the memos show the list's order row,
// observations and company.
void TF_DigitacaoPedidoDetalhe::LigaAosDadosDaLista() {
    TListaPedidos* lista = Lista();
    if (lista == nullptr || ligadoALista_) return;
    ligadoALista_ = true;
    // the items and the store distribution hang on the list's order row: their saves check it
    Q_Item_Pedido->SetMasterSource(lista->FontePedido());
    Q_ItemDistribuicaoRede->SetMasterSource(lista->FontePedido());
    for (TComponent* c : ComponentList()) {
        auto* b = dynamic_cast<TDBFieldBinding*>(c);
        if (b == nullptr || b->DataSource() != nullptr) continue;
        const String campo = b->DataField();
        if (campo.empty()) continue;
        if (c == DBText_Empresa)
            b->SetDataSource(lista->FonteEmpresa());
        else if (c == DBMemo5 || c == DBMemo2 || c == DBMemo1 || c == DBMemo3 || c == DBMemo6)
            b->SetDataSource(lista->FonteObservacoes());
        else
            b->SetDataSource(lista->FontePedido());
    }
}

TListaPedidos* TF_DigitacaoPedidoDetalhe::Lista() const {
    return Abridor<TListaPedidos>(this);
}

TParametrosVenda TF_DigitacaoPedidoDetalhe::ParametrosDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->ParametrosVenda() : TParametrosVenda{};
}

Int64 TF_DigitacaoPedidoDetalhe::EmpresaDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->EmpresaSelecionada().value_or(0) : 0;
}

void TF_DigitacaoPedidoDetalhe::PostObservacoesAoGravar(int Flag) {
    if (Flag != 0) return;
    if (TListaPedidos* lista = Lista()) lista->GravaObservacoes(false);
}

bool TF_DigitacaoPedidoDetalhe::QtdeNegociadaMix() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr && lista->QtdeNegociadaMix();
}
