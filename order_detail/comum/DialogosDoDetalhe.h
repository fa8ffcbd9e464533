// The dialogs the order detail opens on its order and items (the cut of an item, the customer's cut
// list, the stores of the customer's network), and what they read and ask of the detail that opened
// them (TItensDoDetalhe, which the detail answers; a dialog reaches it with
// Abridor<TItensDoDetalhe>(this)).
#pragma once

#include "framework/Colunas.h"
#include "framework/Recusa.h"

class TComponent;
class TDataSource;
class TQuery;

class TItensDoDetalhe {
  public:
    virtual ~TItensDoDetalhe() = default;
    // The order row the detail edits (the order list's MainTable).
    virtual TQuery* PedidoDoDetalhe() const = 0;
    // The detail's items (the current one is the item cut) and their data source.
    virtual TQuery* ItensDoDetalhe() const = 0;
    virtual TDataSource* FonteItens() const = 0;
    // The customer's credit, per-order and per-day limits with Pendente added to the order, the
    // customer read again first: the refusal of the first one passed.
    virtual TVeredito LimitesComPendente(double Pendente) = 0;
};

// Each dialog is owned by Detalhe (a form answering TItensDoDetalhe), shown modally and freed when it
// closes (also when it fails).
void MostraCorteProduto(TComponent* Detalhe);
void MostraListaCortesProdutos(TComponent* Detalhe);
void MostraLojasDaRede(TComponent* Detalhe);

// The chain-store distribution's statements, which the detail's grid and the stores dialog share: the
// grid's query and its update, the union that lists each store column in use with its store
// (:SEQUENCIAL_PEDIDO at every select), the column finder over it, and the condition
// "SEQUENCIAL_ITEM_PEDIDO is an item of :SEQUENCIAL_PEDIDO".
String SqlItemDistribuicaoRede();
String SqlModificaDistribuicaoRede();
String SqlColunasLojas();
String SqlLocalizaColuna();
// The column finder's fields, and the grid query's fields besides its store columns (CODIGO_CLIENTE_n,
// RAZAO_SOCIAL_n for the first 15, NOME_FANTASIA_n, QUANTIDADE_n, n from 1 to 50), named at run time.
inline constexpr const char* NomesColunaDaLoja[] = {"COLUNA", "CODIGO_CLIENTE"};
inline constexpr colunas::TConsulta ColunaDaLoja{NomesColunaDaLoja};
inline constexpr const char* NomesItemDistribuicaoRede[] = {"ID_PEDIDO_DISTRIBUICAO_REDE",
                                                            "TOTAL_DISTRIBUIDO",
                                                            "CODIGO_PRODUTO",
                                                            "DESCRICAO",
                                                            "PESO_ITEM",
                                                            "QUANTIDADE_ITEM",
                                                            "QUANTIDADE",
                                                            "TIPO_UNIDADE_MEDIDA"};
inline constexpr colunas::TCampos ItemDistribuicaoRede{{}, NomesItemDistribuicaoRede};
String ItensDoPedido();
