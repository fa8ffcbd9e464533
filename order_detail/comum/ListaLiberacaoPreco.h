// What the order detail asks of the price-release list (TORVA_VEN.LIBERACAO_PRECO) it makes, hidden,
// to release the price of one of its items. The detail includes only this header: it makes the list
// with CriaListaLiberacaoPreco, hands it the item as a TLiberacaoTelaPedido, and never reaches the
// list's editor, datasets or controls.
#pragma once

#include "framework/Dados.h"
#include "order_detail/regras/LiberacaoPreco.h"
#include "rtl/SysUtils.h"
#include "rtl/Variants.h"

class TComponent;

// An order item to release, as the order detail describes it (the release's columns it goes into
// are named after each field).
struct TLiberacaoTelaPedido {
    // The keys (0 for none).
    dados::Chave CODIGO_CLIENTE = 0;  // the customer's entity code
    dados::Chave CODIGO_EMPRESA = 0;
    dados::Chave CODIGO_REPRESENTANTE = 0;  // the agent's entity code
    dados::Chave SEQUENCIAL_TABELA_PRECO = 0;
    String NUMERO_TABELA;
    dados::Chave CODIGO_PRODUTO = 0;
    double PRECO_ANTERIOR = 0;
    double PRECO_LIBERADO = 0;
    TDateTime DATA = 0;
    double COMISSAO = 0;
    double ALTERA_COMISSAO = 0;
    double PRECO_CUSTO_ANTERIOR = 0;
    double PRECO_CUSTO_LIBERADO = 0;
    double ALTERA_PRECO_CUSTO = 0;
    double VENDA_LIBERADA = 0;
    double LIBERADO_PRECO_FORA_ALCADA = 0;
    double PESO_MINIMO_LIBERACAO = 0;
    dados::Chave SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
    String CODIGO_CONDICAO_PAGAMENTO;
    dados::Chave SEQUENCIAL_ITEM_PEDIDO = 0;
};

class TListaLiberacaoPreco {
  public:
    virtual ~TListaLiberacaoPreco() = default;

    // Lists the releases of company Empresa (its company selector set to it, then a search).
    virtual void MostraLiberacoesDaEmpresa(const Variant& Empresa) = 0;
    // Makes the release IdLiberacao the current one; false when the list does not show it.
    virtual bool LocalizaLiberacao(const Variant& IdLiberacao) = 0;
    // Opens the release editor, modal, on the current release (of Item it reads only PRECO_LIBERADO),
    // or on a new release filled from Item with its keys locked. Each returns once the editor has
    // closed (the release saved or abandoned), the editor holding the item no longer, also when it
    // fails. Oferta is what the detail found for the item: its save confirms it under the write lock.
    virtual void AlteraLiberacao(const TLiberacaoTelaPedido& Item,
                                 const regras::TOfertaLiberacao& Oferta) = 0;
    virtual void NovaLiberacao(const TLiberacaoTelaPedido& Item, const regras::TOfertaLiberacao& Oferta) = 0;
};

// A price-release list, not shown, owned by Owner (which frees it with itself).
TListaLiberacaoPreco* CriaListaLiberacaoPreco(TComponent* Owner);
