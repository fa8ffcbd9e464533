// The product of one order item and what it brings (TProdutoDoItem): the lookup and the checks of
// the product typed (the item's price table, the defaults of a new item, its classification), the
// commission the server proposes and the user's permission to change it, the commercial stock and
// the sales quota of the product, the customer's own code of it, and the FIFO campaign. The item
// form creates it, runs the product exit's steps through it and shows what it answers; its datasets
// are owned by the form under their own names.
#pragma once

#include <functional>
#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/comum/ConsultasDoItem.h"
#include "order_detail/item/VisaoDoItem.h"

class TDataSource;
class TQuery;
namespace regras {
struct TCampanhaDoItem;
}

class TProdutoDoItem {
  public:
    explicit TProdutoDoItem(TVisaoDoItem Visao);

    // The commercial stock's panel is shown (its stock is read only then).
    std::function<bool()> EstoqueVisivel = [] { return true; };

    TQuery* Q_Estoque_venda = nullptr;
    TDataSource* DS_Estoque_venda = nullptr;
    TQuery* Q_Disponibilidade = nullptr;
    TDataSource* DS_Disponibilidade = nullptr;
    TQuery* Q_Parametro_Funcionario = nullptr;
    TQuery* Q_Comissao = nullptr;
    TQuery* Q_Verifica = nullptr;
    TQuery* Q_Linha = nullptr;
    TQuery* Q_CodigoProdutoClienteAnterior = nullptr;

    // ---- the product ----
    // The lookup of the agent's products of the price table (and of the return invoice); whether one
    // was chosen (the item then holds its code).
    bool EscolheProduto(dados::Chave TabelaPreco);
    // A product out of the item's price table is emptied and refused.
    void RecusaForaDaTabela(const String& Codigo, dados::Chave TabelaPreco);
    // A new item takes its shipping mode (a service, a counter sale or an export item ships as sold,
    // else as the product's default), its made-to-order flag and its units from the product; true
    // where the shipping mode is locked (a service or a counter sale). Produto is the product's row as
    // consultas_item::Produto reads it.
    bool PadroesNovoItem(TQuery& Produto, bool Exportacao);
    // A product changed: its production-day flag, and the slaughter destination, which only a product
    // classified "CCO" has (true).
    bool AplicaClassificacao(TQuery& Produto);
    // The customer's code of the product as its last order gave it, unless one is typed.
    void PropoeCodigoProdutoCliente(const String& Codigo, bool Digitado);
    // A product of a FIFO campaign in force for the order: true; any other loses the campaign it had.
    bool OfereceCampanhaFifo(const String& Codigo);
    // The lookup of the product's campaigns in force on the order's emission date; whether one was
    // chosen (the item then holds it).
    bool EscolheCampanha(dados::Chave Produto);
    // The item's campaign for that product on the order's emission date: nothing when it is in force
    // and lists the product, else its refusal.
    TVeredito ValidaCampanhaFifoProduto(const String& CodigoProduto) const;

    // ---- commission ----
    // Where the company lets the item's commission change and the user sees it: the commission the
    // server proposes for the item's product (0 when it proposes none); nothing elsewhere. A product
    // without a proposal is refused (ComRecusa) where the agent's commission type needs one.
    std::optional<double> ComissaoProposta(bool ComRecusa);
    // The proposal taken by a new item or one without a commission; whether the commission shows.
    bool PropoeComissao();
    // Whether the user's mode allows the commission Value from the one the item was shown with (a
    // refusal is explained first).
    bool PermiteComissao(double Value);
    double ComissaoInicial() const { return OldComissao; }
    void DefineComissaoInicial(double Comissao) { OldComissao = Comissao; }
    // The user's switches (commission, sales-order validation), read again.
    void LeParametroFuncionario();
    // The user's switch Flag (a field of consultas_item::ParametroFuncionario) is on.
    using TDireitoUsuario = colunas::TNomeCampo<consultas_item::ParametroFuncionario>;
    bool Usuario(TDireitoUsuario Flag) const;

    // ---- stock ----
    // The commercial stock of the product in the warehouse, while its panel is shown.
    void Estoque_Vendas(dados::Chave Codigo_Produto, dados::Chave Codigo_Almoxarifado);
    // The sales-quota stock of the item's product for the order's region and sector on its emission
    // date.
    void AbreDisponibilidade();
    void AtualizaDisponibilidade();
    // The stock shown, in boxes (Unidades) or kilos; 0 when none.
    double EstoqueDisponivel(bool Unidades) const;

  private:
    TVisaoDoItem v_;
    double OldComissao = 0;
    regras::TCampanhaDoItem CampanhaDoItem(const String& CodigoProduto) const;
    bool ProcessoSimplificado() const;
};
