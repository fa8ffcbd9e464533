// What the price-release editor reads of the release list whose current row it edits. The list
// (U_LiberacaoPreco) derives from TListaDoEditorLiberacao and makes the editor as one of its own
// components, so the editor reaches it as its opener (Abridor, framework/Abridor.h), never by including
// the list's unit nor through its global.
#pragma once

#include "framework/Colunas.h"
#include "rtl/Variants.h"

class TDataSource;

class TListaDoEditorLiberacao {
  public:
    virtual ~TListaDoEditorLiberacao() = default;

    // The list's releases (its MainTable), which the editor's data-aware controls bind to.
    virtual TDataSource* FonteLiberacoes() const = 0;
    // The company chosen in the list's selector (CODIGO_EMPRESA), Null when there is none.
    virtual Variant EmpresaSelecionada() const = 0;
    // The price tables belong to a company (TABELA_PRECO_DESCENTRALIZADA of the list's sales parameters).
    virtual bool TabelaPrecoDescentralizada() const = 0;
    // The list is shown as a screen (not only made hidden by the order detail).
    virtual bool ListaNaTela() const = 0;
};

namespace liberacao_preco {

// The fields of the list's releases (its MainTable, which the editor edits), in the select's order.
inline constexpr const char* NomesLiberacoes[] = {
    "CODIGO_CLIENTE",
    "CODIGO_ENTIDADE_CLIENTE",
    "CGC_CLIENTE",
    "Cliente",
    "RAZAO_SOCIAL_CLIENTE",
    "SEQUENCIAL_PRODUTO",
    "CODIGO_PRODUTO",
    "Produto",
    "CODIGO_REPRESENTANTE",
    "CODIGO_ENTIDADE_REPRESENTANTE",
    "RAZAO_SOCIAL_REPRESENTANTE",
    "Representante",
    "Data",
    "Preço Anterior",
    "Preço Liberado",
    "ID_LIBERACAO_PRECO",
    "CODIGO_EMPRESA",
    "SEQUENCIAL_TABELA_PRECO",
    "ALTERA_COMISSAO",
    "Número Tabela",
    "Tabela Preço",
    "SEQUENCIAL_CONDICAO_PAGAMENTO",
    "COMISSAO",
    "CODIGO_CONDICAO_PAGAMENTO",
    "Condição Pagamento",
    "Usuário Liberação",
    "PRECO_CUSTO_ANTERIOR",
    "PRECO_CUSTO_LIBERADO",
    "ALTERA_PRECO_CUSTO",
    "VENDA_LIBERADA",
    "LIBERADO_PRECO_FORA_ALCADA",
    "PESO_MINIMO_LIBERACAO",
    "VARIACAO_UNIDADE_VENDIDA",
    "REDE",
    "SEQUENCIAL_ITEM_PEDIDO",
};
inline constexpr colunas::TConsulta Liberacoes{NomesLiberacoes};
using TNome = colunas::TNomeCampo<Liberacoes>;

// The release's field of that name: `liberacao_preco::Campo(MainTable, "Preço Liberado")`.
template <class TLinha>
auto Campo(TLinha* Linha, TNome Nome) {
    return colunas::Campo<Liberacoes>(Linha, Nome);
}

}  // namespace liberacao_preco
