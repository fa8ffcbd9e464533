#include "order_detail/detalhe/LiberacaoDoItem.h"

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/ColunasItem.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/comum/ListaLiberacaoPreco.h"
#include "order_detail/regras/MixProdutos.h"
#include "orders/comum/ColunasPedido.h"
#include "rtl/DateUtils.h"

using dados::Real;

namespace consultas_item {

// The item's price release already offered, as regras::SqlLiberacaoDoItem reads it.
constexpr const char* CamposLiberacaoDoItem[] = {"ID_LIBERACAO_PRECO"};
constexpr colunas::TConsulta LiberacaoDoItem{CamposLiberacaoDoItem};

}  // namespace consultas_item

TLiberacaoDoItem::TLiberacaoDoItem(TComponent* Detalhe, TItensDoDetalhe& Itens,
                                   const TControlesLiberacao& Controles)
    : TComponent(Detalhe), itens_(Itens), c_(Controles) {
    c_.Q_LiberacaoPreco->SQL().SetText(regras::SqlLiberacaoDoItem);
}

void TLiberacaoDoItem::CriaLista() {
    CriaListaLiberacaoPreco(Owner());
}

void TLiberacaoDoItem::LiberaLista() {
    LiberaComponente(Proprio<TListaLiberacaoPreco>(Owner()));
}

void TLiberacaoDoItem::btnLiberarPrecoVendaClick(TObject*) {
    TQuery* itens = itens_.ItensDoDetalhe();
    TQuery* linha = itens_.PedidoDoDetalhe();
    // an item to release, and no mix quantity left to place
    if (!itens->Active() || itens->IsEmpty()) return;
    TField* restante = linha->FindField("RESTANTE_MIX_PRODUTO");
    if (auto recusa = regras::VerificaLiberacaoMixRestante(restante != nullptr ? restante->AsFloat() : 0)) {
        MostraRecusa(*recusa);
        return;
    }
    TListaLiberacaoPreco* lista = Proprio<TListaLiberacaoPreco>(Owner());
    // whatever happens from here on, the items are reloaded (the list's editor lets the item go itself)
    auto fim = [&] {
        itens->Close();
        itens->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(pedido::Campo(linha, "SEQUENCIAL_PEDIDO")->Value());
        itens->Open();
    };
    try {
        if (lista != nullptr) LiberaItem(*lista);
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TLiberacaoDoItem::LiberaItem(TListaLiberacaoPreco& lista) {
    TQuery* linha = itens_.PedidoDoDetalhe();
    TQuery* itens = itens_.ItensDoDetalhe();
    auto pedido = [linha](pedido::TNome nome) { return pedido::Campo(linha, nome); };
    auto item = [itens](item_pedido::TNome nome) { return item_pedido::Campo(itens, nome); };
    // an existing release for the item's conditions: the offer, which the release's save confirms
    regras::TOfertaLiberacao oferta;
    oferta.Cliente = pedido("CODIGO_CLIENTE")->Value();
    oferta.Representante = pedido("CODIGO_REPRESENTANTE")->Value();
    oferta.Tabela = pedido("SEQUENCIAL_TABELA_PRECO")->Value();
    oferta.Produto = item("SEQUENCIAL_PRODUTO")->Value();
    oferta.Empresa = pedido("CODIGO_EMPRESA")->Value();
    oferta.Data = DateOf(pedido("DATA_EMISSAO")->AsDateTime());
    oferta.Quantidade = Real(pedido("QUANTIDADE_PREVISTA")->Value());
    oferta.Item = item("SEQUENCIAL_ITEM_PEDIDO")->Value();
    oferta.CodigoProduto = item("CODIGO_PRODUTO")->AsString();
    TQuery* Q_LiberacaoPreco = c_.Q_LiberacaoPreco;
    Q_LiberacaoPreco->Close();
    Q_LiberacaoPreco->ParamByName("CODIGO_CLIENTE")->SetValue(oferta.Cliente);
    Q_LiberacaoPreco->ParamByName("CODIGO_REPRESENTANTE")->SetValue(oferta.Representante);
    Q_LiberacaoPreco->ParamByName("SEQUENCIAL_TABELA_PRECO")->SetValue(oferta.Tabela);
    Q_LiberacaoPreco->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(oferta.Produto);
    Q_LiberacaoPreco->ParamByName("CODIGO_EMPRESA")->SetValue(oferta.Empresa);
    Q_LiberacaoPreco->ParamByName("DATA_VENCIMENTO")->SetAsDate(oferta.Data);
    Q_LiberacaoPreco->ParamByName("QUANTIDADE")->SetAsFloat(oferta.Quantidade);
    Q_LiberacaoPreco->ParamByName("SEQUENCIAL_ITEM_PEDIDO")->SetValue(oferta.Item);
    Q_LiberacaoPreco->Open();
    auto liberacao = [Q_LiberacaoPreco] {
        return colunas::Campo<consultas_item::LiberacaoDoItem>(Q_LiberacaoPreco, "ID_LIBERACAO_PRECO")
            ->Value();
    };
    if (!Q_LiberacaoPreco->IsEmpty()) oferta.Id = liberacao();
    // the release list on the order's company, and one release record for this item
    TLiberacaoTelaPedido r;
    lista.MostraLiberacoesDaEmpresa(pedido("CODIGO_EMPRESA")->Value());
    // the release found, when the list shows it; one it does not show opens as a new release
    if (!Q_LiberacaoPreco->IsEmpty() && lista.LocalizaLiberacao(liberacao())) {
        r.PRECO_LIBERADO = Real(item("VALOR_UNITARIO")->Value());
        lista.AlteraLiberacao(r, oferta);
        return;
    }
    // a new release filled from the item
    auto chave = [](const TField* Campo) { return dados::ChaveDe(Campo).value_or(0); };
    r.CODIGO_CLIENTE = chave(pedido("CODIGO_ENTIDADE_CLIENTE"));
    r.CODIGO_EMPRESA = chave(pedido("CODIGO_EMPRESA"));
    r.CODIGO_REPRESENTANTE = chave(pedido("CODIGO_ENTIDADE_REPRESENTANTE"));
    r.SEQUENCIAL_TABELA_PRECO = chave(pedido("SEQUENCIAL_TABELA_PRECO"));
    r.NUMERO_TABELA = pedido("NUMERO_TABELA")->AsString();
    // The product code is a text column: one that is no number fails its conversion, as a number
    // read from a text field does, and is never taken for another product.
    r.CODIGO_PRODUTO = static_cast<dados::Chave>(item("CODIGO_PRODUTO")->AsFloat());
    r.PRECO_LIBERADO = Real(item("VALOR_UNITARIO")->Value());
    r.DATA = pedido("DATA_EMISSAO")->AsDateTime();
    const String tipo = pedido("TIPO_QTDE_NEGOCIADA")->AsString();
    r.PESO_MINIMO_LIBERACAO = tipo == "P"   ? Real(pedido("QUANTIDADE_PREVISTA")->Value())
                              : tipo == "I" ? Real(item("QUANTIDADE_ITEM_FATOR")->Value())
                                            : 0;
    r.SEQUENCIAL_CONDICAO_PAGAMENTO = chave(pedido("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    r.CODIGO_CONDICAO_PAGAMENTO = pedido("CODIGO_CONDICAO_PAGAMENTO")->AsString();
    r.SEQUENCIAL_ITEM_PEDIDO = chave(item("SEQUENCIAL_ITEM_PEDIDO"));
    lista.NovaLiberacao(r, oferta);
}
