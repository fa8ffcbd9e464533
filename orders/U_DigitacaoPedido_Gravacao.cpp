// The order list: the detail editing its row, the after-post rule (price table kept, delivery-date
// limit) and the taxpayer-registry status of the order's customers. The save validation's rules are the
// order detail's (order_detail/regras/GravacaoPedido.h), which the list's before-post hands its row.
#include <cmath>

#include "framework/Abridor.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "orders/ColunasPedido.h"
#include "orders/U_DigitacaoPedido.h"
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
            Aplica(pedidos::regras::PrazoEntrega(PrazoDoPedido()));
        else if (detalhe != nullptr)
            detalhe->FocaInicio();
    }
    // the next save asks again about another order for the same day
    vSelecao = false;
    vValidouDuplicidadePedido = false;
}

pedidos::regras::TPrazoEntrega TF_DigitacaoPedido::PrazoDoPedido() {
    if (!Q_Parametros->Active()) AbreParametros();
    pedidos::regras::TPrazoEntrega prazo;
    prazo.Empresa = PedidoGravado().Empresa;
    prazo.Dias = Q_Parametros->FieldByName("DIAS_MAXIMO_ENTREGA")->AsInteger();
    prazo.Uteis = Trim(Q_Parametros->FieldByName("TIPO_DIAS_MAXIMO_ENTREGA")->AsString()) == "U";
    prazo.Emissao = pedido::Campo(MainTable, "DATA_EMISSAO")->AsDateTime();
    prazo.Entrega = pedido::Campo(MainTable, "DATA_ENTREGA")->AsDateTime();
    return prazo;
}

// ---- the registry status ------------------------------------------------------------------------

String TF_DigitacaoPedido::consultaSituacaoSefazCliente(dados::Chave CodigoCliente,
                                                        dados::Chave CodigoEmpresa) {
    const pedidos::regras::TClienteSefaz cliente = pedidos::regras::ClienteSefaz(CodigoCliente);
    const String& cgc = cliente.Cgc;
    if (cliente.TipoPessoa != "J") return "H";
    try {
        if (consultaSefaz_ == nullptr)
            throw Exception("Formulário TF_SEFAZ não disponível nesta biblioteca.");
        const int resultado = consultaSefaz_->ConsultaCNPJ(CodigoEmpresa, cgc, cliente.Uf);
        TOwned<TStringList> xml = NewOwned<TStringList>();
        xml->SetText(consultaSefaz_->XMLCadastroXML());
        const String texto = xml->Text();
        // No answer at all (no settings, transport failure, time-out): nothing to record, and the
        // order is not enabled on it.
        if (resultado == -1 && Trim(consultaSefaz_->SituacaoRetorno()) == "") return "N";
        switch (resultado) {
            case 0:
            case -1:
                pedidos::regras::RegistraOcorrenciaConsultaSefaz(cgc, texto, CodigoCliente);
                return "H";
            case 1:
                pedidos::regras::RegistraOcorrenciaConsultaSefaz(cgc, texto, CodigoCliente);
                pedidos::regras::RegistraBloqueioInativoSefaz(CodigoCliente);
                return "B";
            default:
                return "N";
        }
    } catch (const Exception&) {
        return "N";
    }
}

void TF_DigitacaoPedido::ConsultaClienteNotaRemessaSituacaoSEFAZ() {
    TField* situacao = pedido::Campo(MainTable, "SITUACAO_SEFAZ_REMESSA");
    TDetalhePedido* detalhe = Detalhe();
    const pedidos::regras::TPedidoGravado pedido = PedidoGravado();
    const dados::Chave remessa = pedido.ClienteRemessa.value_or(0);
    const dados::Chave categoria = pedido.Categoria.value_or(0);
    if (remessa <= 0 || categoria <= 0) {
        situacao->Clear();
        if (detalhe != nullptr) detalhe->MostraBloqueioRemessa(false);
        return;
    }
    const bool gera = pedidos::regras::GeraNotaRemessa(categoria);
    if (gera && detalhe != nullptr && detalhe->ativaConsultaSEFAZ(categoria))
        situacao->SetAsString(consultaSituacaoSefazCliente(remessa, pedido.EmpresaEscolhida.value_or(0)));
    else
        situacao->Clear();
    if (detalhe != nullptr) detalhe->MostraBloqueioRemessa(pedidos::regras::BloqueadoInativoSefaz(remessa));
}
