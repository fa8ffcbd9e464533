#include "orders/regras/Confirmacao.h"

#include <cmath>

#include "rtl/SysUtils.h"

namespace pedidos::regras {

namespace {

bool Vazio(const Variant& v) {
    return v.IsNull() || v.IsEmpty() || (v.IsString() && Trim(v.AsString()).empty());
}

// The stored value against the shown one: both empty, the same number, or the same text.
bool Igual(const Variant& Gravado, const Variant& Mostrado) {
    if (Vazio(Gravado) || Vazio(Mostrado)) return Vazio(Gravado) && Vazio(Mostrado);
    if (Gravado.IsNumeric() && Mostrado.IsNumeric())
        return std::fabs(Gravado.AsFloat() - Mostrado.AsFloat()) < 1e-9;
    return Gravado.AsString() == Mostrado.AsString();
}

}  // namespace

void RecusaAlteradoPorOutro(const String& Nome, const String& Mudou) {
    throw EChangedByOthers(ChangedByOthersText(Mudou.empty() ? Nome : Nome + " (" + Mudou + ")"));
}

void ConfirmaComoMostrado(const String& Nome, TDataSet& Gravado,
                          const std::vector<TColunaMostrada>& Mostrado) {
    if (!Gravado.Active() || Gravado.IsEmpty()) RecusaAlteradoPorOutro(Nome, "excluído");
    String mudou;
    for (const TColunaMostrada& c : Mostrado)
        if (!Igual(Gravado.FieldByName(c.Coluna)->Value(), c.Valor))
            mudou += (mudou.empty() ? "" : ", ") + String(c.Descricao);
    if (!mudou.empty()) RecusaAlteradoPorOutro(Nome, mudou);
}

void ConfirmaComoMostrado(const String& Nome, const String& Sql, dados::Vinculos Binds,
                          const std::vector<TColunaMostrada>& Mostrado) {
    TOwned<TQuery> q = dados::Abre(Sql, Binds);
    ConfirmaComoMostrado(Nome, *q, Mostrado);
}

void ConfirmaTocadas(const String& Nome, int Tocadas, int Esperadas) {
    if (Tocadas < Esperadas) RecusaAlteradoPorOutro(Nome);
}

}  // namespace pedidos::regras
