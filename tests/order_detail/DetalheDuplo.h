// A stand-in for the order detail that its parts are built on without the form: a component that owns
// the part under test and the dialogs it opens, and answers TItensDoDetalhe over the order row and the
// order's items, queries on the test database as the detail reads them. Order 3 of the demo data is
// order 1003 of customer 102: one item (5), 50 kg of product 1003 at 54.00, 2 700.00.
#pragma once

#include <vector>

#include "Fixture.h"
#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/comum/DialogosDoDetalhe.h"
#include "order_detail/detalhe/ItensDoPedido.h"

class TDetalheDuplo : public TComponent, public TItensDoDetalhe {
  public:
    // Order Sequencial's row with every column of the order and Extras ("expression NAME, ..."), in
    // memory as the record editor keeps it, and its items (not yet read).
    explicit TDetalheDuplo(Int64 Sequencial, const String& Extras = "") : TComponent(nullptr) {
        Pedido = dados::CriaQuery(
            this, "MainTable",
            "SELECT P.*" + (Extras.empty() ? String() : ", " + Extras) +
                " FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = " + IntToStr(Sequencial));
        Pedido->SetCachedUpdates(true);
        Pedido->SetUpdateObject(New<TUpdateSQL>(this));
        Pedido->Open();
        Itens = dados::CriaQuery(this, "Q_Item_Pedido", SqlItemPedido());
        Itens->ParamByName("V_INDICE_DOLAR")->SetDataType(ftFloat);
        Itens->ParamByName("SEQUENCIAL_PEDIDO")->SetDataType(ftFloat);
        Itens->SetCachedUpdates(true);
        Fonte = dados::CriaFonte(this, "DSQ_Item_Pedido", Itens);
    }
    // The order's items read again.
    void AbreItens() {
        Itens->Close();
        Itens->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(Pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Itens->Open();
    }

    TQuery* PedidoDoDetalhe() const override { return Pedido; }
    TQuery* ItensDoDetalhe() const override { return Itens; }
    TDataSource* FonteItens() const override { return Fonte; }
    TVeredito LimitesComPendente(double Pendente) override {
        Pendentes.push_back(Pendente);
        return Limites;
    }

    TQuery* Pedido = nullptr;
    TQuery* Itens = nullptr;
    TDataSource* Fonte = nullptr;
    // What LimitesComPendente answers, and the values it was asked about.
    TVeredito Limites;
    std::vector<double> Pendentes;
};

// The fixture of the items' parts' tests: the database and the user's driver (FormsTest) and the
// stand-in.
class ParteDosItens : public FormsTest {
  protected:
    explicit ParteDosItens(Int64 Sequencial = 3, const String& Extras = "") {
        Permissoes(0, 0, 0);
        D = NewOwned<TDetalheDuplo>(Sequencial, Extras);
    }
    Variant NoBanco(const String& Sql) { return Value(Sql); }
    TOwned<TDetalheDuplo> D;
};
