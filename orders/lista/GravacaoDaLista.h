// TGravacaoDaLista: the order list's save road. Before the order row is posted it hands the row to the
// detail's save rules (ValidaGravacaoPedido) as the list's part of them (TListaNaGravacao: the row, the
// user's and company's context, the registry status, the save's marks); it renews and removes the
// order's reserved invoice numbers, gives the delivery-date term of the row and shows a rule's refusal
// (its message, the focus on the detail's field, a silent abort). Each save of the order is counted
// (AbreGravacao / FechaGravacao): the answer No to the duplicate-delivery question is the save's.
//
// The list makes it once its datasets are made, owned by the list (New<TGravacaoDaLista>(this, ...)),
// names the datasets and marks it works on (TControlesGravacao), answers what it asks of the list
// (TListaDaGravacao) and binds the row's before-post and before-delete to it.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "orders/comum/DetalhePedido.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Gravacao.h"
#include "rtl/Component.h"

class IConsultaCadastroSefaz;
class TQuery;

// What the save road asks of the list.
struct TListaDaGravacao {
    // The detail editing the row, or null.
    std::function<TDetalhePedido*()> Detalhe;
    // The list's caption.
    std::function<String()> Titulo;
    // The company chosen in the list (its company box's key).
    std::function<Variant()> EmpresaEscolhida;
    // Reads the list's company's sales parameters again (Q_Parametros).
    std::function<void()> AbreParametros;
    // The taxpayer-registry consultation the list holds, or null.
    std::function<IConsultaCadastroSefaz*()> ConsultaSefaz;
};

// The list's datasets and state the save road works on, under the list's names: the marks are the
// list's own (its tests read and set them), the save road reads and sets them in place.
struct TControlesGravacao {
    TQuery* MainTable = nullptr;
    TQuery* Q_Parametros = nullptr;
    TQuery* Q_Empresa = nullptr;
    TQuery* Q_VerificaPermissao = nullptr;
    const bool* vSelecao = nullptr;                  // the list posts its own print mark
    const Integer* validarGravacaoPedido = nullptr;  // 1: the save validation runs
    const String* vFiltro_digitacao_pedido = nullptr;
    bool* vValidouDuplicidadePedido = nullptr;  // No to another order for the same delivery day
    dados::Chave* codigo_agente = nullptr;      // the agent of the last row validated
};

class TGravacaoDaLista : public TComponent, public TListaNaGravacao, private TControlesGravacao {
    TORVA_CLASS(TGravacaoDaLista, TComponent)
  public:
    TGravacaoDaLista(TComponent* Lista, const TControlesGravacao& Controles, TListaDaGravacao Pede);

    // The save validation of the order row: the detail editing it runs the order's save rules in their
    // order and stops the post (a message, then a silent abort) at the first that fails. Runs only while
    // vSelecao is off and validarGravacaoPedido is 1.
    void MainTableBeforePost(TDataSet* DataSet);
    // Removes the order's reserved invoice numbers.
    void MainTableBeforeDelete(TDataSet* DataSet);
    // Replaces the order's reserved invoice number by NUMERO_RESERVADO_NOTA (inside the save's
    // transaction); a number another order holds is refused with a warning and a silent abort.
    void geraRegistroNumeroReservado();
    // The delivery date's term of the row, as the company's parameters set it.
    pedidos::regras::TPrazoEntrega PrazoDoPedido();
    // Shows a rule's refusal (its message, then the focus on the detail's control of its field) and
    // stops the save; nothing when the rule accepted the row.
    void Aplica(const TVeredito& Veredito);
    // The registry status of the row's remittance customer (SITUACAO_SEFAZ_REMESSA) and the detail's
    // remittance-status panel.
    void ConsultaClienteNotaRemessaSituacaoSEFAZ();

    // ---- what the detail's save validation reads and changes of the list (TListaNaGravacao) ----
    TDataSet& LinhaGravada() override;
    void LeContextoGravacao(pedidos::regras::TPedidoGravado& Pedido) override;
    String TituloDaLista() const override;
    String SituacaoSefazCliente(dados::Chave Cliente, dados::Chave Empresa) override;
    void SituacaoSefazRemessa() override;
    void AgenteValidado(dados::Chave Agente) override;
    bool DuplicidadeRecusada() const override;
    void RecusaDuplicidade() override;
    void AbreGravacao() override;
    void FechaGravacao() override;

  private:
    TListaDaGravacao lista_;
    int gravacoesAbertas_ = 0;  // the saves of the order open, one inside another

    // The order row as the list's rules (orders/regras) read it, with the user's and the company's part
    // (LeContextoGravacao).
    pedidos::regras::TPedidoGravado PedidoGravado();
    // The registry status letter of a customer for a company ("H", "B" or "N"), the consultation's
    // occurrence and block rows written (orders/regras/SituacaoSefaz.h).
    String consultaSituacaoSefazCliente(dados::Chave CodigoCliente, dados::Chave CodigoEmpresa);
};
