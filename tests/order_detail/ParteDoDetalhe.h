// A fixture for the order detail's parts, tested without the form: the session the forms' tests use, a
// form of its own that owns the controls a test makes under the detail's names, and the order row of
// order 1003 (SEQUENCIAL_PEDIDO 3, customer 102) as a query of the test, with the columns the order list
// adds to it given by the test.
#pragma once

#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "order_detail/detalhe/EstadoDoDetalhe.h"
#include "ui/Forms.h"

class ParteDoDetalhe : public FormsTest {
  protected:
    ParteDoDetalhe() : Dono(New<TForm>(nullptr)) { Dono->SetName("F_DigitacaoPedidoDetalhe"); }
    ~ParteDoDetalhe() override { Dono->Free(); }

    // A control of the detail, on the test's form.
    template <class T>
    T* Controle(const char* Nome) {
        return Cria<T>(Dono.Get(), Dono.Get(), Nome);
    }
    // A query of the test's form, open.
    TQuery* Consulta(const String& Sql) {
        auto* q = New<TQuery>(Dono.Get());
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(Sql);
        q->Open();
        return q;
    }
    // The order row (the list's columns Colunas added, "expression NAME, ..."), which the test may edit
    // and save (its PEDIDO_CLIENTE and load list; FECHADO, as the list's row, is the server's).
    TQuery* Pedido(const String& Colunas, Int64 Sequencial = 3) {
        auto* q = New<TQuery>(Dono.Get());
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(
            "SELECT P.*" + (Colunas.empty() ? String() : ", " + Colunas) +
            " FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = " + std::to_string(Sequencial));
        auto* upd = New<TUpdateSQL>(Dono.Get());
        upd->ModifySQL().SetText(
            "UPDATE TORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE, "
            "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");
        q->SetCachedUpdates(true);
        q->SetUpdateObject(upd);
        q->Open();
        return q;
    }

    TComponentRef<TForm> Dono;
    TEstadoDoDetalhe Estado;
};
