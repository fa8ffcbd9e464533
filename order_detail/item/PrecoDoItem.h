// The price of one order item (TPrecoDoItem): the item's average weight (its weight per unit and the
// units or weight its average label shows), the price lookup on the detail's price function with the
// proposal it gives, the rounding, the item's total, and the quantity and unit-type exits that propose
// the price again. The item form creates it over its view of the item and its labels; a test gives it
// bare labels and demo rows. The proposal from a price row and the item total are rules of their own.
#pragma once

#include <functional>

#include "framework/Dados.h"
#include "order_detail/item/VisaoDoItem.h"
#include "rtl/SysUtils.h"

class TDBEdit;
class TLabel;

// The prices of one row of the price-table function.
struct TPrecosTabela {
    double Minimo = 0;
    double Tabela = 0;
    double Liberado = 0;
    double Promocao = 0;
    double Acordo = 0;
};

struct TPropostaPreco {
    double Preco = 0;        // the proposed unit price
    double PrecoTabela = 0;  // the minimum price, or the table price without one (4 decimals)
    String Descricao;        // the price description the form shows
};

// Released over agreement over promotional over the table (or minimum) price, each to 4 decimals; a
// commercial agreement overrides a promotional price but not a released one.
TPropostaPreco PropostaPreco(const TPrecosTabela& Precos);

// Quantity times unit price (times the weight per unit for units of a product sold by the kilo), less
// the discount percentage; to the cent (ties to even) unless kept unrounded (a foreign-currency table).
double TotalItem(double Quantidade, double ValorUnitario, double Desconto, bool MultiplicaPeso, double Peso,
                 bool MantemSemArredondar);

// The controls the price shows its figures on: the average's caption and value, the price's
// description, and the product's code (its text and focus).
struct TControlesPreco {
    TLabel* lbDescMedia = nullptr;
    TLabel* lbMedia = nullptr;
    TLabel* lb_descricao_preco = nullptr;
    TDBEdit* Codigo_Produto = nullptr;
};

class TPrecoDoItem {
  public:
    TPrecoDoItem(TVisaoDoItem Visao, const TControlesPreco& Controles);

    // What the form knows of the item besides its row: the product's key (the one its exit found,
    // else 0 for the row's), the company's default warehouse and the item's price table.
    std::function<dados::Chave()> Produto = [] { return dados::Chave(0); };
    std::function<dados::Chave()> Almoxarifado = [] { return dados::Chave(0); };
    std::function<dados::Chave()> Tabela = [] { return dados::Chave(0); };

    // To 2 decimals for 2, to 4 for any other, ties to even.
    static double ArredondarCasasItem(Byte Casas, double Valor);

    // ---- the average weight ----
    // The average weight and units of the item and their labels.
    void CalculaPesoMedio();
    // The average weight per unit as the item stores it (PESO_MEDIO_ESTOQUE): what the total weighs.
    double PesoMedio() const;
    Integer UnidadesDaMedia() const { return MediaQuantidade; }
    double PesoDaMedia() const { return MediaPeso; }
    // The number lbMedia shows (its thousands separators dropped), 0 when it shows none.
    double MediaExibida() const;

    // ---- what the form gives it when shown ----
    // The quantity the item had when shown (an edited item's); the unit ("UN" or "KG") its quantity is
    // typed in; whether the item's table lets the price change.
    double QuantidadeInicial() const { return Quantidade; }
    void DefineQuantidadeInicial(double Valor) { Quantidade = Valor; }
    String UnidadeMedida() const { return vUnidadeMedida; }
    void DefineUnidadeMedida(const String& Unidade) { vUnidadeMedida = Unidade; }
    void DefineAlteraPreco(bool Altera) { AlteraPreco = Altera; }

    // ---- the price and the total ----
    // The price the item's table proposes for its product, quantity and order (0 without a detail);
    // the description of the price shown.
    double BuscaPrecoTabelaItem(const String& CodigoProduto);
    // The product typed: its price proposed where the rule of the entry asks it (Unidade: the
    // product's unit).
    void PropoePrecoProduto(const String& Codigo, const String& Unidade);
    // The item's total as the save stores it.
    void ValorTotal();

    // ---- the quantity's and the unit type's exits ----
    void EntraQuantidade();
    // A changed quantity proposes the price again where the rule of the entry asks it; the total.
    void SaiQuantidade();
    void ClicaTipoUnidade();
    void SaiTipoUnidade();

  private:
    TVisaoDoItem v_;
    TControlesPreco c_;
    double Old_quantidade = 0;
    double New_quantidade = 0;
    bool AlteraPreco = false;
    double xPeso = 0;
    Integer MediaQuantidade = 0;
    double MediaPeso = 0;
    double Quantidade = 0;
    double v_preco_tabela = 0;
    String vUnidadeMedida;

    void PesoPorUnidade(double Quantidade);
    void MostraMedia(bool Unidade, bool Kg);
};
