// The export links of one order item (TExportacaoDoItem): which of the export tab the order's
// category shows, the entry invoices an item of indirect export takes its goods from (edited one by
// one in the link editor), and the item's quantity in kilos they must add up to. The item form
// creates it with its controls and passes the export tab's events; its datasets are owned by the form
// under their own names.
#pragma once

#include "framework/Recusa.h"
#include "order_detail/item/VisaoDoItem.h"
#include "rtl/Component.h"
#include "rtl/SysUtils.h"

class TDataSet;
class TDataSource;
class TF_DetailGrid5;
class TQuery;
class TUpdateSQL;

class TExportacaoDoItem {
  public:
    // What the export tab shows for the order's category: nothing, the tab alone (an export
    // category), or the tab with the entry invoices (a category of indirect export).
    enum class TAba { Nenhuma, Exportacao, Indireta };
    // The item's quantity as the export tab shows it: the number and its unit ("Quilos" or "Unidade").
    struct TQuantidade {
        String Valor;
        String Unidade;
    };

    explicit TExportacaoDoItem(TVisaoDoItem Visao);

    TQuery* Q_ItemPedidoExportacao = nullptr;
    TUpdateSQL* Upd_ItemPedidoExportacao = nullptr;
    TDataSource* DS_ItemPedidoExportacao = nullptr;

    // Creates the link editor (owned by the form, which its dialogs read as their item form).
    void CriaEditor();
    // The export tab belongs to the export categories, and only where the configuration does not
    // export through its own module (UTILIZA_EXPORTACAO 0); a category of indirect export shows the
    // entry invoices the item's goods come from (opened), and its items ship by hand.
    TAba Configura();
    TAba Aba() const { return aba_; }
    void AbreNotas();
    // The item's quantity on the export tab for the unit type the radio shows ("U": units times the
    // average weight, the item saved first when it has none; else its kilos).
    TQuantidade QuantidadeNaAba(const String& TipoMedida);
    // Refuses an item whose linked entry invoices do not add up to its quantity, while the entry
    // invoices are shown on an open order.
    TVeredito ConfereQuantidade();
    // The link editor on a new link, the current one, or its deletion; the item saved first, the
    // links read again afterwards (also when the dialog fails).
    void Inclui();
    void Altera();
    void Exclui();
    // The invoice lookup's SQL: entry invoices of purchase for export (natures 1501 and 2501) holding
    // the item's product, not yet linked to this item, with their balance (bought, less what issued
    // service invoices exported, less what items of orders not cancelled took) above 0.
    String SqlNotasEntrada() const;

  private:
    TVisaoDoItem v_;
    TComponentRef<TF_DetailGrid5> editor_;
    TAba aba_ = TAba::Nenhuma;
    // nvl(peso_medio_estoque, peso_liquido) of the stored item and its product; 0 when not stored.
    double PesoMedioArmazenado() const;
    void NovoLink(TDataSet* DataSet);
    void ConfereLink(TDataSet* DataSet);
    template <class Passo>
    void NoEditor(bool ExigeLink, const Passo& passo);
};
