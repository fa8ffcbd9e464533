// The order list: the detail editing its row, the after-post rule (price table kept, delivery-date
// limit) and the taxpayer-registry status of the order's customers. The save validation's rules are the
// order detail's (order_detail/regras/GravacaoPedido.h), which the list's before-post hands its row.
#include <cmath>

#include "framework/Abridor.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/SituacaoSefaz.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

TForm* TF_DigitacaoPedido::FormDetalhe() const {
    return dynamic_cast<TForm*>(Proprio<TDetalhePedido>(this));
}

TDetalhePedido* TF_DigitacaoPedido::Detalhe() const {
    TForm* f = FormDetalhe();
    return f != nullptr ? DetalhePedido(f) : nullptr;
}

// The save road's part, once the list's datasets are made.
void TF_DigitacaoPedido::CriaGravacaoDaLista() {
    TControlesGravacao c;
    c.MainTable = MainTable;
    c.Q_Parametros = Q_Parametros;
    c.Q_Empresa = Q_Empresa;
    c.Q_VerificaPermissao = Q_VerificaPermissao;
    c.vSelecao = &vSelecao;
    c.validarGravacaoPedido = &validarGravacaoPedido;
    c.vFiltro_digitacao_pedido = &vFiltro_digitacao_pedido;
    c.vValidouDuplicidadePedido = &vValidouDuplicidadePedido;
    c.codigo_agente = &codigo_agente;
    TListaDaGravacao pede;
    pede.Detalhe = [this] { return Detalhe(); };
    pede.Titulo = [this] { return Caption(); };
    pede.EmpresaEscolhida = [this] { return EmpresaEscolhida(); };
    pede.AbreParametros = [this] { AbreParametros(); };
    pede.ConsultaSefaz = [this] { return consultaSefaz_; };
    gravacao_ = New<TGravacaoDaLista>(this, c, std::move(pede));
}

void TF_DigitacaoPedido::geraRegistroNumeroReservado() {
    gravacao_->geraRegistroNumeroReservado();
}

void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ() {
    gravacao_->ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

void TF_DigitacaoPedido::AbreGravacao() {
    gravacao_->AbreGravacao();
}

void TF_DigitacaoPedido::FechaGravacao() {
    gravacao_->FechaGravacao();
}

// ---- after post ---------------------------------------------------------------------------------

void TF_DigitacaoPedido::MainTableAfterPost(TDataSet* DataSet) {
    if (!vSelecao) {
        // the list's own saves (not the detail's) end here
        if (validarGravacaoPedido == 0) return;
        TF_EntryGrid5::MainTableAfterPost(DataSet);
        // a saved order keeps its price table; a delivery date given stays within the company's term,
        // else the focus goes back to the top of the header
        TDetalhePedido* detalhe = Detalhe();
        if (detalhe != nullptr) detalhe->FechaTabelaPreco();
        if (detalhe != nullptr && detalhe->DataEntregaMarcada())
            gravacao_->Aplica(pedidos::regras::PrazoEntrega(gravacao_->PrazoDoPedido()));
        else if (detalhe != nullptr)
            detalhe->FocaInicio();
    }
    // the next save asks again about another order for the same day
    vSelecao = false;
    vValidouDuplicidadePedido = false;
}
