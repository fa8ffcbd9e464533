// TF_Listagem5: the listing of a grid, built at run time from its columns, so that any browse form
// can print what it shows. Each column gives a bold header label and a data text side by side, 10
// pixels apart; numbers are right-aligned (in the grid pack's views texts and dates too). The first
// column that does not fit the portrait page turns the page to landscape (the footer's date and
// page number move 328 pixels right, once); a column that does not fit even then is left out.
// A date, a number or a code (a text column none of whose values holds a blank) is never cut into
// another value: its column is as wide as its widest value (the grid's width as the least), and
// where the page's edge still cuts one, the cell ends in "…". Descriptions are cut to the column.
//
// The browse form reaches it through the library's registry (TImprimeListagem5, "TF_Listagem5").
#pragma once

#include <vector>

#include "framework/U_Relatorio_Default5.h"

class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TField;

class TF_Listagem5 : public TF_Relatorio_Default5 {
    TORVA_CLASS(TF_Listagem5, TF_Relatorio_Default5)
  public:
    explicit TF_Listagem5(TComponent* AOwner);

    TQRBand* ColumnHeaderBand1 = nullptr;
    TQRBand* DetailBand1 = nullptr;

    void CriaRelatorio(TDBGrid* Grid);
    void CriaRelatorio(TcxGridDBTableView* cxGridTV);
    void CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV);

  private:
    // LarguraValores: the pixels the column's widest value needs when it must show whole (a date, a
    // number, a code), else 0.
    void AdicionaColuna(const String& Legenda, const String& Campo, TField* Field, int Largura, bool GradeCx,
                        int LarguraValores);
    std::vector<int> LargurasNecessarias(const std::vector<TField*>& Campos) const;
    int colunas_ = 0;
};
