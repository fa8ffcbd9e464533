// The validation of an order's item before it is posted: the checks that refuse it (quantity, the
// agent's lines, the product's weight, the price table and its floors and ceiling, billing unit,
// grouping locks, an invoiced order, items per invoice, the customer's purchase data) and the values
// it completes (product, prices from the price row, expedition flags, the truncated unit price,
// piece count and weight, the value the item adds to the order).
//
// The first check that fails answers its refusal; the columns computed before it are kept in the
// result, as the item left in edit holds them.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "order_detail/regras/Confirmacao.h"
#include "order_detail/regras/TotalItem.h"
#include "rtl/SysUtils.h"

namespace regras {

using dados::Chave;

// The item row as the user left it.
struct TItemPedido {
    bool Novo = false;                     // being inserted
    std::optional<Chave> Sequencial;       // SEQUENCIAL_ITEM_PEDIDO
    std::optional<Chave> TabelaPreco;      // the item's own SEQUENCIAL_TABELA_PRECO
    std::optional<Chave> Produto;          // SEQUENCIAL_PRODUTO as the row holds it
    std::optional<Chave> ProdutoOriginal;  // SEQUENCIAL_PRODUTO as read from the table
    String CodigoProduto;
    String TipoUnidade;          // TIPO_UNIDADE_MEDIDA
    bool PrecoPorQuilo = false;  // the product's unit (CODIGO_UNIDADE_MEDIDA) is "KG"
    String ModoEmbarque;
    bool ModoEmbarqueAlterado = false;
    double Quantidade = 0;
    String QuantidadeTexto;  // as the field shows it
    bool QuantidadeAlterada = false;
    double QuantidadeFator = 0;  // QUANTIDADE_ITEM_FATOR
    Chave CampanhaFifo = 0;      // ID_CAMPANHA_FIFO
    double ValorUnitario = 0;
    double ValorTotal = 0;
    double ValorTotalOriginal = 0;
    String CodigoProdutoFaturamento;  // "" when none
    std::optional<Chave> ProdutoFaturamentoOriginal;
    String UnidadeFaturamento;
    bool UnidadeFaturamentoAlterada = false;
    bool QuantidadeFaturamentoAlterada = false;
    bool ValorUnitarioFaturamentoAlterado = false;
    double QuantidadeFaturamento = 0;     // QUANTIDADE_FATURAMENTO, 0 when none
    double ValorUnitarioFaturamento = 0;  // VALOR_UNITARIO_FATURAMENTO, 0 when none
    Chave CodigoItemPedidoCliente = 0;    // CODIGO_ITEM_PEDIDO_CLIENTE, 0 none
    String CodigoProdutoCliente;
    double QuantidadeAuxiliar = 0;
};

// The order the item belongs to.
struct TPedidoDoItem {
    Chave Sequencial = 0;
    Chave TabelaPreco = 0;
    std::optional<Chave> Cliente, Representante, CondicaoPagamento, RegiaoVenda;
    Chave EspecieCobranca = 0, SecaoComercial = 0;
    double QuantidadePrevista = 0;
    TDateTime DataEmissao;
    bool CondicaoDescontoAcrescer = false;  // the agreement prices apply
    bool PedidoPlataforma = false;
    bool DistribuicaoRede = false;  // the order is distributed to a chain's stores
};

// The settings and state of the detail the validation reads, and what it asks of the form.
struct TContextoItem {
    int LimiteItens = 0;            // items per order, 0 for no limit
    bool QtdeNegociadaMix = false;  // the table negotiates the quantity per order
    bool ExpedicaoManual = false;   // the simplified manual expedition
    Chave Empresa = 0;
    bool AbaixoTabela = false;  // items may be priced below the table
    Chave Linha = 0;            // the product line of the item being edited
    Chave ProdutoAnterior = 0;  // the product the item had before this edit, 0 unknown
    Chave CodigoPaisEmpresa = 0;
    double TotalItensNota = 0;  // items per invoice, 0 for no limit
    bool ExigePedidoCompraXML = false;
    bool ExigeQtdeAuxiliar = false;
    // The item form's averages while it edits the item (0 without it): the number its average label
    // shows (for a weight item, the units its quantity makes at the average weight), its average
    // units and its average weight.
    double MediaExibida = 0;
    double MediaQuantidade = 0;
    double MediaPeso = 0;
    // The rest of the item form's state while it edits the item: the quantity the item had when the
    // form opened (0 without it: any quantity is a raised one), the weight per unit it stores for a
    // weight item and for units of a product sold by the kilo (none without it), and whether it shows the
    // billing criterion, whose unit must then differ from the form's unit type (UnidadeMedida, "UN" or "KG").
    double QuantidadeInicial = 0;
    std::optional<double> PesoMedio;
    bool CriterioFaturamento = false;
    String UnidadeMedida;
    // The item form's own checks, which refuse by themselves (none without the form): of the table
    // the item keeps of its own, and of the shipped quantity and the commission right.
    std::function<void()> TabelaDoItem;
    std::function<void()> VerificacoesFormulario;
    // Whether the order's category sends a price over the maximum for approval (the form reads its
    // category when the ceiling is checked).
    std::function<bool()> NecessitaAprovacao;
    // A notice the user reads and the validation goes on after (an order sent for approval).
    std::function<void(const TRecusa&)> Avisa;
    // The customer's credit, per-order and per-day limits with the value the item adds: the form's
    // rule, which refuses by itself.
    std::function<void(double Pendente)> LimitesCredito;
};

// What the validation computed: the item's columns to write, in order, and the detail's state.
struct TItemCalculado {
    std::vector<std::pair<String, Variant>> Colunas;
    std::optional<Chave> ProdutoAnterior;  // the product to remember as the one before the edit
    std::optional<bool>
        NecessitaAprovacao;  // the order's category sends a price over the maximum for approval
    double Pendente = 0;     // the value the item adds to the order
    // The refusal (or the error raised) puts the focus back where the item form types the item (its
    // product when new, its quantity when edited), not on the field it concerns.
    bool FocoNoItem = false;

    void Escreve(const char* Coluna, Variant Valor) { Colunas.emplace_back(Coluna, std::move(Valor)); }
};

// Whether the host prices by price tables (its configuration's UTILIZA_TABELA_PRECO is 1); a
// configuration that cannot be read answers no.
bool ValidaTabelaPreco();

// Validates and completes the item. A raised error (an item with picked batches changing its
// shipping mode) leaves the rule as an Exception.
TVeredito ValidaItem(const TItemPedido& Item, const TPedidoDoItem& Pedido, const TContextoItem& Contexto,
                     TItemCalculado& Calculado);

// The price ceiling: a unit price over the maximum (or over the released price when there is one) is
// refused, or only noticed when the order's category needs approval under METODO_O; an item of a FIFO
// campaign and a zero price pass.
TVeredito ValidaPrecoMaximo(double PrecoUnitario, double PrecoLiberado, double PrecoMaximo,
                            Chave CampanhaFifo, bool NecessitaAprovacao,
                            const std::function<void(const TRecusa&)>& Avisa);

// The statements of the validation the detail's own queries also run.
extern const char* const SqlPrecoTabela;
extern const char* const SqlCalculaFator;
extern const char* const SqlTipoComissao;
extern const char* const SqlValor;
extern const char* const SqlVerificaExpedicao;

}  // namespace regras
