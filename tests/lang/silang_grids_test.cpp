/*
 * Checks that a language switch reaches parts of a component addressed by an indexed path, such as
 * a grid column title or a band, as well as a plain caption. One form owns the grid, the banded
 * view and a TsiLang that holds a list of texts for each part. Once that TsiLang is bound to the
 * dispatcher, changing the active language there rewrites the parts. Languages count from 1, in
 * the order of the texts in each list.
 */
#include <gtest/gtest.h>

#include "db/DBClient.h"
#include "lang/siLang.h"
#include "ui/DBGrids.h"
#include "ui/Forms.h"
#include "ui/cxGrid.h"

TEST(SiLang, GridColumnTitlesAndBandsFollowTheLanguage) {
    TOwned<TsiLangDispatcher> dispatcher = NewOwned<TsiLangDispatcher>(nullptr);
    TOwned<TClientDataSet> data = NewOwned<TClientDataSet>(nullptr);
    data->FieldDefs().Add("CODIGO", ftInteger);
    data->CreateDataSet();
    TOwned<TDataSource> source = NewOwned<TDataSource>(nullptr);
    source->SetDataSet(data.get());
    auto* form = New<TForm>(nullptr);
    auto* grid = New<TDBGrid>(form);
    grid->SetName("DBGrid1");
    grid->SetParent(form);
    grid->SetDataSource(source.get());  // default columns: one per field, titled by the field
    auto* view = New<TcxGridDBBandedTableView>(form);
    view->SetName("cxGridBandTV");
    view->AddBand("Solicitação");
    auto* column = view->CreateColumn();
    column->SetName("colOrigem");
    column->SetCaption("Origem");
    auto* lang = New<TsiLang>(form);
    lang->AddProperty("DBGrid1", "Columns[0].Title.Caption", {"Código", "Código", "Code"});
    // The empty first text stands for no Portuguese entry, so returning to language 1 has to give
    // back the caption set on the band above.
    lang->AddProperty("cxGridBandTV", "Bands[0].Caption", {"", "Solicitud", "Request"});
    lang->AddCaption("colOrigem", {"", "Origen", "Source"});
    lang->SetLangDispatcher(dispatcher.get());
    // The field is named CODIGO, so the accented title shows that language 1 was applied without
    // any switch.
    EXPECT_EQ(grid->Columns()[0]->TitleCaption(), "Código");
    dispatcher->SetActiveLanguage(3);
    EXPECT_EQ(grid->Columns()[0]->TitleCaption(), "Code");
    EXPECT_EQ(view->Bands()[0].Caption, "Request");
    EXPECT_EQ(column->Caption(), "Source");
    dispatcher->SetActiveLanguage(1);
    EXPECT_EQ(view->Bands()[0].Caption, "Solicitação");
    EXPECT_EQ(column->Caption(), "Origem");
    // The form goes first because its children still point at the source and the dispatcher, which
    // are released at the end of the scope.
    form->Free();
}
