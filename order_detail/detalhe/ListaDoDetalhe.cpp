// The order list whose row the order detail edits, as the detail reaches it: the list itself, its
// sales parameters and chosen company, the binding of the detail's data-aware controls to the list's
// sources, and the list's observations posted with every save.
#include "order_detail/detalhe/ListaDoDetalhe.h"

#include <algorithm>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "orders/comum/ListaPedidos.h"
#include "ui/DBCtrls.h"

TListaDoDetalhe::TListaDoDetalhe(TComponent* Detalhe, const TControlesLista& Controles)
    : TComponent(Detalhe), detalhe_(Detalhe), c_(Controles) {}

void TListaDoDetalhe::LigaAosDadosDaLista() {
    TListaPedidos* lista = Lista();
    if (lista == nullptr || ligadoALista_) return;
    ligadoALista_ = true;
    // the items and the store distribution hang on the list's order row: their saves check it
    c_.Q_Item_Pedido->SetMasterSource(lista->FontePedido());
    c_.Q_ItemDistribuicaoRede->SetMasterSource(lista->FontePedido());
    auto observacao = [this](TComponent* c) {
        return std::find(c_.Observacoes.begin(), c_.Observacoes.end(), c) != c_.Observacoes.end();
    };
    for (TComponent* c : detalhe_->ComponentList()) {
        auto* b = dynamic_cast<TDBFieldBinding*>(c);
        if (b == nullptr || b->DataSource() != nullptr) continue;
        const String campo = b->DataField();
        if (campo.empty()) continue;
        if (c == c_.DBText_Empresa)
            b->SetDataSource(lista->FonteEmpresa());
        else if (observacao(c))
            b->SetDataSource(lista->FonteObservacoes());
        else
            b->SetDataSource(lista->FontePedido());
    }
}

TListaPedidos* TListaDoDetalhe::Lista() const {
    return Abridor<TListaPedidos>(detalhe_);
}

TParametrosVenda TListaDoDetalhe::ParametrosDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->ParametrosVenda() : TParametrosVenda{};
}

Int64 TListaDoDetalhe::EmpresaDaLista() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr ? lista->EmpresaSelecionada().value_or(0) : 0;
}

void TListaDoDetalhe::PostObservacoesAoGravar(int Flag) const {
    if (Flag != 0) return;
    if (TListaPedidos* lista = Lista()) lista->GravaObservacoes(false);
}

bool TListaDoDetalhe::QtdeNegociadaMix() const {
    TListaPedidos* lista = Lista();
    return lista != nullptr && lista->QtdeNegociadaMix();
}
