// The order list: the handlers of the order row's save validation from the payment's rules on (each
// reads the row, calls its rule of orders/regras and refuses through Aplica), the values the save
// writes (delivery place, registry status, agreement discount, sales sector, chain distribution), the
// after-post rule (price table kept, delivery-date limit) and the taxpayer-registry status of the
// order's customers.
#include <cmath>

#include "framework/Abridor.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "orders/ColunasPedido.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/regras/Categoria.h"
#include "orders/regras/Cliente.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Limites.h"
#include "orders/regras/Pagamento.h"
#include "orders/regras/Regiao.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "ui/ComCtrls.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"

namespace {

bool Vazio(const Variant& v) {
    return v.IsNull() || VarToStr(v) == "";
}

// A value the chain reads as a number: Null reads as 0.
double Numero(const Variant& v) {
    return Vazio(v) ? 0.0 : StrToFloat(VarToStr(v));
}

}  // namespace

TForm* TF_DigitacaoPedido::FormDetalhe() const {
    return dynamic_cast<TForm*>(Proprio<TDetalhePedido>(this));
}

TDetalhePedido* TF_DigitacaoPedido::Detalhe() const {
    TForm* f = FormDetalhe();
    return f != nullptr ? DetalhePedido(f) : nullptr;
}

// The collection type, the customer's or the agent's; the customer's may be typed again.
void TF_DigitacaoPedido::EspecieCobranca() {
    const TVeredito recusa = pedidos::regras::EspecieCobranca(PedidoGravado());
    if (recusa && !recusa->Campo.empty() && Detalhe() != nullptr) Detalhe()->AbreEspecieCobranca();
    Aplica(recusa);
}

// For a user working by region: the region's collection types, the agent of the region and the
// user's regions.
void TF_DigitacaoPedido::RegrasRegiao() {
    Aplica(pedidos::regras::RegrasRegiao(PedidoGravado()));
}

// The category for the agent, the customer or either, allowed for the company; whether it returns
// goods processed for a third party.
bool TF_DigitacaoPedido::CategoriaPermitida() {
    const pedidos::regras::TCategoriaPermitida categoria =
        pedidos::regras::CategoriaPermitida(PedidoGravado());
    Aplica(categoria.Recusa);
    return categoria.RetornoBeneficiamento;
}

// The customer's entity among the agent's customers, with a stock place for a processing return.
void TF_DigitacaoPedido::ClienteDoAgente(bool RetornoBeneficiamento) {
    Aplica(pedidos::regras::ClienteDoAgente(PedidoGravado(), RetornoBeneficiamento));
}

// After dispatch, the category changes only to one that generates entry consistency alike.
void TF_DigitacaoPedido::CategoriaAposExpedicao() {
    Aplica(pedidos::regras::CategoriaAposExpedicao(PedidoGravado()));
}

// The customer's credit limit (when the order's total, customer or category changed) and its
// per-order limit, as the detail computes them.
void TF_DigitacaoPedido::LimitesCredito() {
    TDetalhePedido* detalhe = Detalhe();
    if (detalhe == nullptr) return;
    pedidos::regras::TLimitesUltrapassados limites;
    limites.Credito = pedidos::regras::PerguntaLimiteCredito(PedidoGravado()) &&
                      detalhe->UltrapassouLimiteCredito(0, false);
    if (!limites.Credito) limites.Pedido = detalhe->UltrapassouLimitePedido(0);
    Aplica(pedidos::regras::LimitesCredito(limites));
}

// The discounts within the largest the detail allows.
void TF_DigitacaoPedido::LimitesDesconto() {
    Aplica(pedidos::regras::LimitesDesconto(PedidoGravado()));
}

// The delivery place chosen in the detail.
void TF_DigitacaoPedido::LocalEntrega() {
    if (Detalhe() == nullptr) return;
    const Variant escolhido = Detalhe()->LocalEntregaEscolhido();
    TField* local = pedido::Campo(MainTable, "SEQUENCIAL_LOCAL_ENTREGA");
    if (!Vazio(escolhido))
        local->SetValue(escolhido);
    else
        local->Clear();
}

// A section of the customer's, or none.
void TF_DigitacaoPedido::SecaoComercial() {
    const pedidos::regras::TSecaoComercial secao = pedidos::regras::SecaoComercial(PedidoGravado());
    if (!secao.Mantem) pedido::Campo(MainTable, "ID_SECAO_COMERCIAL")->Clear();
    Aplica(secao.Recusa);
}

// The customer's SUFRAMA validity; a refused category is asked for again.
void TF_DigitacaoPedido::ValidadeSuframa() {
    const TVeredito recusa = pedidos::regras::ValidadeSuframa(PedidoGravado());
    if (recusa && Detalhe() != nullptr) Detalhe()->PedeCategoriaNovamente();
    Aplica(recusa);
}

// The export port of an indirect-export category.
void TF_DigitacaoPedido::PortoExportacao() {
    Aplica(pedidos::regras::PortoExportacao(PedidoGravado()));
}

// The customer's registry status, when the consultation applies to the order's category.
void TF_DigitacaoPedido::SituacaoSefazCliente() {
    if (Detalhe() == nullptr) return;
    const TDataSetState estado = MainTable->State();
    if (!(estado == dsInsert ||
          (estado == dsEdit && (Alterado("CODIGO_CLIENTE") || Alterado("SEQUENCIAL_CATEGORIA_PEDIDO")))))
        return;
    const pedidos::regras::TPedidoGravado pedido = PedidoGravado();
    if (!Detalhe()->ativaConsultaSEFAZ(pedido.Categoria.value_or(0))) return;
    const String letra =
        consultaSituacaoSefazCliente(pedido.Cliente.value_or(0), pedido.EmpresaEscolhida.value_or(0));
    pedido::Campo(MainTable, "SITUACAO_SINTEGRA")->SetAsString(letra);
    const String texto = letra == "H"   ? "HABILITADO"
                         : letra == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                         : letra == "F" ? "HABILITADO PELO USUÁRIO"
                                        : "Não foi possível consultar...";
    Detalhe()->MostraSituacaoSefaz(texto);
    Detalhe()->PermiteHabilitarPedido(letra == "N");
}

// The commercial agreement's discount: the first matching agreement of the customer, or of its
// chain, in the statement's order.
void TF_DigitacaoPedido::AcordoComercial() {
    if (MainTable->State() == dsEdit &&
        !(Alterado("CODIGO_EMPRESA") || Alterado("CODIGO_CLIENTE") || Alterado("CODIGO_REPRESENTANTE") ||
          Alterado("ID_ESPECIE_COBRANCA") || Alterado("SEQUENCIAL_CONDICAO_PAGAMENTO") ||
          Alterado("ID_SECAO_COMERCIAL")))
        return;
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) return;
    Q_AcordoComercial->Close();
    Q_AcordoComercial->ParamByName("codigo_empresa")
        ->SetValue(pedido::Campo(MainTable, "CODIGO_EMPRESA")->Value());
    Q_AcordoComercial->ParamByName("codigo_cliente")
        ->SetValue(pedido::Campo(MainTable, "CODIGO_CLIENTE")->Value());
    Q_AcordoComercial->ParamByName("codigo_representante")
        ->SetValue(pedido::Campo(MainTable, "CODIGO_REPRESENTANTE")->Value());
    Q_AcordoComercial->ParamByName("seq_especie_cobranca")
        ->SetValue(pedido::Campo(MainTable, "ID_ESPECIE_COBRANCA")->Value());
    Q_AcordoComercial->ParamByName("seq_condicao_pagamento")
        ->SetValue(pedido::Campo(MainTable, "SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    Q_AcordoComercial->ParamByName("id_secao_comercial")
        ->SetValue(Numero(pedido::Campo(MainTable, "ID_SECAO_COMERCIAL")->Value()));
    Q_AcordoComercial->Open();
    TField* valor = pedido::Campo(MainTable, "CONDICAO_DESCONTO_VALOR");
    TField* acrescer = pedido::Campo(MainTable, "CONDICAO_DESCONTO_ACRESCER");
    if (Q_AcordoComercial->IsEmpty()) {
        valor->Clear();
        acrescer->Clear();
        return;
    }
    Q_AcordoComercial->First();
    valor->SetValue(Q_AcordoComercial->FieldByName("CONDICAO_DESCONTO_VALOR")->Value());
    acrescer->SetValue(Q_AcordoComercial->FieldByName("CONDICAO_DESCONTO_ACRESCER")->Value());
}

// The return invoice a category demands.
void TF_DigitacaoPedido::NotaDevolucao() {
    Aplica(pedidos::regras::NotaDevolucao(PedidoGravado()));
}

// The sales sector of the row's region.
void TF_DigitacaoPedido::SetorVenda() {
    const Variant regiao = pedido::Campo(MainTable, "SEQUENCIAL_REGIAO_VENDA")->Value();
    if (Numero(regiao) == 0) return;
    pedido::Campo(MainTable, "SEQUENCIAL_SETOR_VENDA")
        ->SetValue(BuscaValor("TORVA_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA", "SEQUENCIAL_REGIAO_VENDA",
                              "", regiao));
}

// The chain-store distribution goes when the order stops distributing to the chain.
void TF_DigitacaoPedido::DistribuicaoRede() {
    TField* rede = pedido::Campo(MainTable, "DISTRIBUICAO_REDE");
    const double antes = MainTable->State() == dsInsert ? 0 : Numero(rede->OldValue());
    if (!(Numero(rede->Value()) == 0 && antes == 1)) return;
    dados::Executa(R"SQL(DELETE /*PRG# 0263*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE
 WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO IT
                                   WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO))SQL",
                   {{"SEQUENCIAL_PEDIDO", dados::OuNulo(PedidoGravado().Pedido)}});
}

// The delivery date the company's export layout needs: its box ticked, the focus on it.
void TF_DigitacaoPedido::DataEntregaExigida() {
    const TVeredito recusa = pedidos::regras::DataEntregaExigida(PedidoGravado());
    if (recusa && Detalhe() != nullptr) Detalhe()->MarcaDataEntrega();
    Aplica(recusa);
}

// The customer and the agent active at the entity registry.
void TF_DigitacaoPedido::EntidadesAtivas() {
    Aplica(pedidos::regras::EntidadesAtivas(PedidoGravado()));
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

void TF_DigitacaoPedido::registraOcorrenciaConsultaSefaz(const String& CNPJ, const TStringList& Xml,
                                                         dados::Chave CodigoCliente) {
    dados::Executa(R"SQL(INSERT /*PRG# 0263*/ INTO TORVA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO,
   USUARIO, NOME_ARQUIVO, ARQUIVO)
VALUES (TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, 'Consulta Automática Sefaz',
   SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO))SQL",
                   {{"CODIGO_CLIENTE", CodigoCliente},
                    {"NOME_ARQUIVO", CNPJ + FormatDateTime("ddmmyyyy", Date()) + ".xml"},
                    {"ARQUIVO", Xml.Text()}});
}

void TF_DigitacaoPedido::registraBloqueioInativoSefaz(dados::Chave CodigoCliente) {
    dados::Executa(R"SQL(INSERT /*PRG# 0263*/ INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE
  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)
VALUES (TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B',
   :CODIGO_CLIENTE, USER, 7))SQL",
                   {{"CODIGO_CLIENTE", CodigoCliente}});
}

String TF_DigitacaoPedido::consultaSituacaoSefazCliente(dados::Chave CodigoCliente,
                                                        dados::Chave CodigoEmpresa) {
    TOwned<TQuery> cliente = dados::Abre(
        "select /*PRG# 0263*/ cgc, uf, tipo_pessoa from torva_fin.cliente where codigo_cliente = "
        ":codigo_cliente",
        {{"codigo_cliente", CodigoCliente}});
    const String cgc = cliente->IsEmpty() ? "" : cliente->FieldByName("CGC")->AsString();
    const String uf = cliente->IsEmpty() ? "" : cliente->FieldByName("UF")->AsString();
    const String tipo = cliente->IsEmpty() ? "" : Trim(cliente->FieldByName("TIPO_PESSOA")->AsString());
    if (tipo != "J") return "H";
    try {
        if (consultaSefaz_ == nullptr)
            throw Exception("Formulário TF_SEFAZ não disponível nesta biblioteca.");
        const int resultado = consultaSefaz_->ConsultaCNPJ(CodigoEmpresa, cgc, uf);
        TOwned<TStringList> xml = NewOwned<TStringList>();
        xml->SetText(consultaSefaz_->XMLCadastroXML());
        // No answer at all (no settings, transport failure, time-out): nothing to record, and the
        // order is not enabled on it.
        if (resultado == -1 && Trim(consultaSefaz_->SituacaoRetorno()) == "") return "N";
        switch (resultado) {
            case 0:
            case -1:
                registraOcorrenciaConsultaSefaz(cgc, *xml, CodigoCliente);
                return "H";
            case 1:
                registraOcorrenciaConsultaSefaz(cgc, *xml, CodigoCliente);
                registraBloqueioInativoSefaz(CodigoCliente);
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
    const bool gera = dados::Valor<Int64>(
                          "SELECT NVL(GERAR_NOTA_REMESSA,0) GERAR_NOTA_REMESSA FROM "
                          "TORVA_VEN.CATEGORIA_PEDIDO\r\n"
                          " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                          {{"CATEGORIA", categoria}})
                          .value_or(0) == 1;
    if (gera && detalhe != nullptr && detalhe->ativaConsultaSEFAZ(categoria))
        situacao->SetAsString(consultaSituacaoSefazCliente(remessa, pedido.EmpresaEscolhida.value_or(0)));
    else
        situacao->Clear();
    const Int64 bloqueios =
        dados::Valor<Int64>(
            "select /*PRG# 0263*/ count(*) qtde from torva_fin.historico_bloqueio_cliente\r\n"
            " where codigo_cliente = :codigo_cliente and tipo_motivo = 7",
            {{"codigo_cliente", remessa}})
            .value_or(0);
    if (detalhe != nullptr) detalhe->MostraBloqueioRemessa(bloqueios > 0);
}
