/*
 * Turns a difference between what a screen showed and what the database holds now into one
 * exception. ConfereItemGravado, ConfereComoMostrado and ConfereTocadas each test one kind of
 * evidence, and a failed test ends in MudouPorOutro, which throws EChangedByOthers. A normal
 * return therefore means that the check passed.
 */
#include "order_detail/regras/Confirmacao.h"

#include <cmath>

#include "db/DBTables.h"

namespace regras {

String TextoMudouPorOutro(const String& Oque, const String& Mudou) {
    return ChangedByOthersText(Mudou.empty() ? Oque : Oque + " (" + Mudou + ")");
}

void MudouPorOutro(const String& Oque, const String& Mudou) {
    throw EChangedByOthers(TextoMudouPorOutro(Oque, Mudou));
}

void ItemExcluidoPorOutro(const String& CodigoProduto) {
    MudouPorOutro("o item do produto " + CodigoProduto + " deste pedido");
}

void ConfereItemGravado(const Variant& Item, const String& CodigoProduto) {
    if (!dados::Existe(
            "SELECT /*PRG#271*/ 1 FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO",
            {{"SEQUENCIAL_ITEM_PEDIDO", Item}}))
        ItemExcluidoPorOutro(CodigoProduto);
}

bool MesmoValor(const Variant& A, const Variant& B) {
    const bool vazioA = A.IsNull() || A.IsEmpty(), vazioB = B.IsNull() || B.IsEmpty();
    // Decided before the numeric test, so a null is not weighed as a number: null against 0 is a
    // difference, null against empty is not.
    if (vazioA || vazioB) return vazioA == vazioB;
    if (A.IsNumeric() && B.IsNumeric()) return std::fabs(A.AsFloat() - B.AsFloat()) < 1e-9;
    return VarToStr(A) == VarToStr(B);
}

void ConfereComoMostrado(const String& Oque, const String& Sql, dados::Vinculos Binds,
                         std::initializer_list<TMostrado> Mostrados) {
    TOwned<TQuery> agora = dados::Abre(Sql, Binds);
    // Has to come before the loop, which needs a row to read; MudouPorOutro does not return.
    if (agora->IsEmpty()) MudouPorOutro(Oque);
    for (const auto& [coluna, mostrado] : Mostrados)
        if (!MesmoValor(agora->FieldByName(coluna)->Value(), mostrado)) MudouPorOutro(Oque);
}

void ConfereTocadas(int Tocadas, int Mostradas, const String& Oque) {
    if (Tocadas < Mostradas) MudouPorOutro(Oque);
}

}  // namespace regras
