// TPesquisasDoCabecalho: the SQL texts the order header's lookup buttons hand the global lookup dialog
// (agent, category, price table, payment condition, collection type, remittance customer, return
// note, commercial section, sales team, export port, delivery place), built from the order row as it
// stands and what the detail read of its list (the company's typing and category filters, the
// customer's own collection types, the decentralised price tables and the list's company).
//
// Lookup texts go to the dialog as SQL text: every code taken from the order row enters them as a
// whole number, and a code that must be a quoted literal is written only when it is a plain number
// (otherwise the list shows no rows). The queries the header opens itself bind every value.
//
// The detail makes it with its other parts (New<TPesquisasDoCabecalho>(this, ...)), giving it the
// order row, what it reads of the list, and its dataset of the customer's price tables.
#pragma once

#include <functional>

#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "rtl/Component.h"

class TDataSet;
class TField;
class TQuery;

// A lookup dialog the header's lookup buttons open: the SQL, the result column, the default search
// field and operator; the chosen row's result column, or Null when cancelled.
using TPesquisaGlobalDetalhe =
    std::function<Variant(const String& Sql, int Resultado, int Campo, int Operador)>;

// Opens the lookup and writes its answer into the order's field Campo (editing the row); false when the
// user cancelled. Without a lookup dialog it raises "Formulário TF_PesquisaGlobal5 não disponível nesta
// biblioteca.".
bool PesquisaNoPedido(const TPesquisaGlobalDetalhe& Pesquisa, TDataSet* Pedido, const char* Campo,
                      const String& Sql, int Resultado, int Busca, int Operador);

// What the lookups read of the detail besides the order row, when a text is built.
struct TContextoPesquisas {
    // How the company types orders: by region ("R") or by sales team.
    String FiltroDigitacao;
    // The user sees the orders of every sales region (the list's VISUALIZAR_PEDIDOS right).
    bool VeTodasRegioes = false;
    // The company's category filter (0 the agent's, 1 the customer's, 2 and 3 both).
    Integer FiltroCategoria = 0;
    // The customer has its own collection types for the order's payment condition.
    bool EspecieDoCliente = false;
    // Price tables are per company; the list's chosen company (0 without one).
    bool TabelaPrecoDescentralizada = false;
    Int64 Empresa = 0;
};

// A code of the order row written into a lookup text: its whole number ("0" for none).
String InteiroDoCampo(TField* f);

// The candidate categories of the company's category filter for the order's agent and customer,
// opened; Extra narrows each half (binding the order's category as :PEDIDO when it names it).
TOwned<TQuery> CategoriasCandidatas(Integer Filtro, TDataSet* Pedido, const String& Extra = "");
// Its fields, in the select's order.
inline constexpr const char* NomesCategoriasCandidatas[] = {
    "Código", "Descrição", "Padrão", "TIPO", "FATURAMENTO_PRODUTO_FALTA", "CATEGORIA_DEFAULT"};
inline constexpr colunas::TConsulta CamposCategoriasCandidatas{NomesCategoriasCandidatas};

class TPesquisasDoCabecalho : public TComponent {
    TORVA_CLASS(TPesquisasDoCabecalho, TComponent)
  public:
    // Pedido gives the order row; TabelasDoCliente is the dataset the customer's own price tables are
    // read with (its SQL is set here).
    TPesquisasDoCabecalho(TComponent* Detalhe, std::function<TQuery*()> Pedido,
                          std::function<TContextoPesquisas()> Contexto, TQuery* TabelasDoCliente);

    // The agents: by sales team (the user's teams, narrowed to the order's team), or by sales region.
    String Representante() const;
    String Categoria() const;
    // The price tables offered: the customer's own, else the agent's (Tipo "L": the lookup's columns;
    // otherwise every column, for a subquery).
    String TabelaPreco(const String& Tipo) const;
    String CondicaoPagamento() const;
    String EspecieCobranca() const;
    String ClienteRemessa() const;
    String NotaDevolucao() const;
    String Secao() const;
    String EquipeVenda() const;
    String Porto() const;
    String LocalEntrega() const;

  private:
    std::function<TQuery*()> pedido_;
    std::function<TContextoPesquisas()> contexto_;
    TQuery* tabelasDoCliente_;
};

// The open entry notes (neither invoiced nor cancelled) of a category that asks for an occurrence report,
// as a condition on the notes T of the categories CN.
extern const char* const NotaDevolucaoAberta;
