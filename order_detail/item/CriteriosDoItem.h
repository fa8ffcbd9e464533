// The shipping criteria and the reservations of one order item (TCriteriosDoItem): the item's
// criteria (dates of production or validity, or lots, with their quantities), edited one by one in
// the criterion editor, and the boxes and pallets reserved for it. The item form creates it with its
// controls and passes the criteria tab's events; its datasets are owned by the form under their own
// names.
#pragma once

#include <functional>

#include "order_detail/item/VisaoDoItem.h"
#include "rtl/SysUtils.h"

class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;

class TCriteriosDoItem {
  public:
    // What the reservations' panel shows: the item's units and the units still to reserve.
    struct TReserva {
        String Total;
        String Faltam;
    };

    explicit TCriteriosDoItem(TVisaoDoItem Visao);

    // The order the criteria follow, as the form's radios choose it: "P" production date, "V"
    // validity date, "L" lots.
    std::function<String()> Ordem = [] { return String("P"); };
    // A criterion was written or deleted (the form shows the order of the first).
    std::function<void()> CriteriosMudaram = [] {};

    TQuery* Q_CriterioExpedicao = nullptr;
    TUpdateSQL* Upd_CriterioExpedicao = nullptr;
    TDataSource* DS_CriterioExpedicao = nullptr;
    TQuery* Q_Peso = nullptr;
    TQuery* Q_ReservaCaixa = nullptr;
    TDataSource* DS_ReservaCaixa = nullptr;
    TQuery* Q_ReservaPallet = nullptr;
    TDataSource* DS_ReservaPallet = nullptr;
    TQuery* Q_Reserva = nullptr;

    // ---- the criteria ----
    void Abre();
    // The item shown again: no criterion being altered, none edited.
    void Reinicia();
    // The criterion editor on a new criterion (refused for an item of a FIFO campaign), the current
    // one, or its deletion (refused for an automatic criterion); the item saved first.
    void Adiciona();
    void Altera();
    void Exclui();
    void Editado() { criterio = 1; }
    // The units of the item as stored (its composition's for a product of one), 0 when not stored.
    double UnidadesItem();
    // The item's units when a criterion was last opened in the editor, and the quantity the altered
    // criterion had.
    double QuantidadePedido() const { return quantidade_pedido; }
    Integer PesoAnterior() const { return peso_anterior; }

    // ---- the reservations ----
    TReserva AtualizaReservas();
    double TotalReservado() const;
    // The box and pallet selections for the item's product.
    void ReservaCaixas();
    void ReservaPallets();
    // The current box or pallet taken out of the reservation, when the user confirms; whether it was.
    bool ExcluiReservaCaixa();
    bool ExcluiReservaPallet();

  private:
    TVisaoDoItem v_;
    double quantidade_pedido = 0;
    Integer situacao_alteracao = 0;
    Integer peso_anterior = 0;
    Integer criterio = 0;
    void NovoCriterio(TDataSet* DataSet);
    void ConfereCriterio(TDataSet* DataSet);
};
