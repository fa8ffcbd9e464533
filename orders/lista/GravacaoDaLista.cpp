// The order list's save road: the save validation of the order row (the detail's rules on the list's
// row), its reserved invoice numbers, the delivery-date term and the taxpayer-registry status of the
// order's customers.
#include "orders/lista/GravacaoDaLista.h"

#include "framework/Recusa.h"
#include "framework/Rotinas.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/ConsultaSefaz.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Pedido.h"
#include "orders/regras/SituacaoSefaz.h"
#include "rtl/Classes.h"
#include "ui/Forms.h"

// Stands between the order list's dataset and the order rules: it gathers what a rule needs, asks
// for a verdict and turns a refusal into a stopped post. PedidoGravado joins the row's own values
// with the context LeContextoGravacao reads from the list, and the reserved number, the delivery
// term and the remittance status all start from it. The detail's validation calls back through the
// overridden methods during the post. The marks are pointers to the list's variables, so a change
// on either side is seen at once and the list must outlive this object.
TGravacaoDaLista::TGravacaoDaLista(TComponent* Lista, const TControlesGravacao& Controles,
                                   TListaDaGravacao Pede)
    : TComponent(Lista), TControlesGravacao(Controles), lista_(std::move(Pede)) {}

void TGravacaoDaLista::geraRegistroNumeroReservado() {
    Aplica(pedidos::regras::RenovaNumeroReservado(
        PedidoGravado(), pedido::Campo(MainTable, "SERIE_RESERVADO_NOTA")->Value(),
        pedido::Campo(MainTable, "NUMERO_RESERVADO_NOTA")->Value()));
}

void TGravacaoDaLista::MainTableBeforeDelete(TDataSet*) {
    // in the reserved number's unit of work: part of the delete's own when it has begun one
    pedidos::regras::RemoveNumerosReservados(pedido::Campo(MainTable, "SEQUENCIAL_PEDIDO")->AsLargeInt());
}

// The order's save rules are the detail's (its table of rules, run in their order on the row): the
// list's before-post hands them its row, its part of it and the detail editing the row.
void TGravacaoDaLista::MainTableBeforePost(TDataSet*) {
    // vSelecao is on while a print mark is being posted, which changes nothing of the order, so
    // its rules are not run. The second mark lets the list keep the validation off with any value
    // but 1.
    if (*vSelecao || *validarGravacaoPedido != 1) return;
    ValidaGravacaoPedido(*this, lista_.Detalhe());
}

TDataSet& TGravacaoDaLista::LinhaGravada() {
    return *MainTable;
}

String TGravacaoDaLista::TituloDaLista() const {
    return lista_.Titulo();
}

String TGravacaoDaLista::SituacaoSefazCliente(dados::Chave Cliente, dados::Chave Empresa) {
    return consultaSituacaoSefazCliente(Cliente, Empresa);
}

void TGravacaoDaLista::SituacaoSefazRemessa() {
    ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

void TGravacaoDaLista::AgenteValidado(dados::Chave Agente) {
    *codigo_agente = Agente;
}

bool TGravacaoDaLista::DuplicidadeRecusada() const {
    return *vValidouDuplicidadePedido;
}

void TGravacaoDaLista::RecusaDuplicidade() {
    *vValidouDuplicidadePedido = true;
}

void TGravacaoDaLista::AbreGravacao() {
    ++gravacoesAbertas_;
}

// The answers of a save are its own: the next save, of this order or another, asks again.
void TGravacaoDaLista::FechaGravacao() {
    // Two nested saves count 1, 2, 1, 0: the inner close leaves the user's No in force for the
    // outer save and the last one clears it. Without the guard a stray close would leave -1, and
    // the next nested pair would reach 0 at its inner close and lose the answer early.
    if (gravacoesAbertas_ > 0) --gravacoesAbertas_;
    if (gravacoesAbertas_ == 0) *vValidouDuplicidadePedido = false;
}

pedidos::regras::TPedidoGravado TGravacaoDaLista::PedidoGravado() {
    pedidos::regras::TPedidoGravado p = pedidos::regras::LePedidoGravado(*MainTable);
    LeContextoGravacao(p);
    return p;
}

void TGravacaoDaLista::LeContextoGravacao(pedidos::regras::TPedidoGravado& p) {
    using dados::ChaveDe;
    p.FiltroDigitacao = *vFiltro_digitacao_pedido;
    // With the permission query closed, both flags keep the defaults of TPedidoGravado instead of
    // being read.
    if (Q_VerificaPermissao->Active()) {
        p.VisualizarPedidos =
            colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "VISUALIZAR_PEDIDOS")
                ->AsInteger() != 0;
        p.VisualizarRegioes =
            colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "VISUALIZAR_REGIOES")
                ->AsInteger() != 0;
    }
    p.EmpresaLista = ChaveDe(colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "CODIGO_EMPRESA"));
    p.EmpresaEscolhida = ChaveDe(lista_.EmpresaEscolhida());
    if (!Q_Parametros->Active()) lista_.AbreParametros();
    auto parametro = [this](const char* nome) { return Q_Parametros->FieldByName(nome)->AsInteger(); };
    p.BuscaEspecieCobranca = parametro("BUSCA_ESPECIE_COBRANCA_VENDA") != 0;
    p.ValidarDuplicidade = parametro("VALIDAR_DUPLICIDADE_PEDIDO") == 1;
    p.TabelaDescentralizada = parametro("TABELA_PRECO_DESCENTRALIZADA") == 1;
    p.LayoutExportacao = parametro("LAYOUT_EXPORTACAO_DADOS");
}

void TGravacaoDaLista::Aplica(const TVeredito& Veredito) {
    if (!Veredito) return;
    // Message and focus come before Abort, because Abort raises an exception and nothing after it
    // runs; the caller's next statements, and the post itself, are skipped.
    MostraRecusa(*Veredito);
    if (TDetalhePedido* detalhe = lista_.Detalhe(); detalhe != nullptr && !Veredito->Campo.empty())
        detalhe->FocaCampo(Veredito->Campo);
    Abort();
}

pedidos::regras::TPrazoEntrega TGravacaoDaLista::PrazoDoPedido() {
    if (!Q_Parametros->Active()) lista_.AbreParametros();
    pedidos::regras::TPrazoEntrega prazo;
    prazo.Empresa = PedidoGravado().Empresa;
    prazo.Dias =
        colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "DIAS_MAXIMO_ENTREGA")->AsInteger();
    prazo.Uteis = Trim(colunas::Campo<consultas_lista::Parametros>(Q_Parametros, "TIPO_DIAS_MAXIMO_ENTREGA")
                           ->AsString()) == "U";
    prazo.Emissao = pedido::Campo(MainTable, "DATA_EMISSAO")->AsDateTime();
    prazo.Entrega = pedido::Campo(MainTable, "DATA_ENTREGA")->AsDateTime();
    return prazo;
}

String TGravacaoDaLista::consultaSituacaoSefazCliente(dados::Chave CodigoCliente,
                                                      dados::Chave CodigoEmpresa) {
    const pedidos::regras::TClienteSefaz cliente = pedidos::regras::ClienteSefaz(CodigoCliente);
    const String& cgc = cliente.Cgc;
    // A customer of type J goes on to the consultation; any other is answered H at once, with no
    // occurrence written.
    if (cliente.TipoPessoa != "J") return "H";
    IConsultaCadastroSefaz* consultaSefaz_ = lista_.ConsultaSefaz();
    try {
        // Thrown inside the try, so a list without the consultation form ends like a failed
        // consultation: the answer is N and no exception leaves the method.
        if (consultaSefaz_ == nullptr)
            throw Exception("Formulário TF_SEFAZ não disponível nesta biblioteca.");
        const int resultado = consultaSefaz_->ConsultaCNPJ(CodigoEmpresa, cgc, cliente.Uf);
        TOwned<TStringList> xml = NewOwned<TStringList>();
        xml->SetText(consultaSefaz_->XMLCadastroXML());
        const String texto = xml->Text();
        // No answer at all (no settings, transport failure, time-out): nothing to record, and the
        // order is not enabled on it.
        if (resultado == -1 && Trim(consultaSefaz_->SituacaoRetorno()) == "") return "N";
        // A -1 that gets this far brought a situation text, so it is recorded and answered H like
        // 0. A 1 also writes the inactive block and answers B. Other codes record nothing and give
        // N.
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

void TGravacaoDaLista::ConsultaClienteNotaRemessaSituacaoSEFAZ() {
    TField* situacao = pedido::Campo(MainTable, "SITUACAO_SEFAZ_REMESSA");
    TDetalhePedido* detalhe = lista_.Detalhe();
    const pedidos::regras::TPedidoGravado pedido = PedidoGravado();
    const dados::Chave remessa = pedido.ClienteRemessa.value_or(0);
    const dados::Chave categoria = pedido.Categoria.value_or(0);
    // value_or turned a null key into 0, so a missing, zero or negative customer or category
    // leaves here with the status cleared and the panel's block hidden.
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
    // Read after the consultation, which may just have written this customer's block; asked
    // earlier, the panel would show the state before it.
    if (detalhe != nullptr) detalhe->MostraBloqueioRemessa(pedidos::regras::BloqueadoInativoSefaz(remessa));
}
