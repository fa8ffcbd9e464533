/*
 * Adapts the TF_PesquisaGlobal5 dialog through constructor settings and one hook. The first class
 * relists the operators, renames the search button and switches off two flags that the base reads
 * when it opens or searches. The second points the data source at a client dataset and refills it
 * in ConsultaAberta, so the inherited search and sort work on the query while the grid and the
 * returned value come from the copy.
 */
#include "framework/U_PesquisaGlobal2.h"

#include "db/DBClient.h"
#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Traducao.h"

TComponentRef<TF_PesquisaGlobal2> F_PesquisaGlobal2;
TComponentRef<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;

namespace {

TRegistroFormulario<TF_PesquisaGlobal2> registro2(F_PesquisaGlobal2);
TRegistroFormulario<TF_PesquisaGlobalXE> registroXE(F_PesquisaGlobalXE);

}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* AOwner) : TF_PesquisaGlobal5(AOwner) {
    SetName("F_PesquisaGlobal2");
    ComboBox2->Items()->Clear();
    // DefaultOperator counts from 1 in this list, so 1 means "Contendo" here but "Iniciado" in the
    // base dialog.
    for (const char* op : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
        ComboBox2->Items()->Add(op);
    // A second pointer to the same button, not a new one, so the base's click handler and enabling
    // logic still apply to it.
    B_Pesquisa = B_Localiza;
    B_Pesquisa->SetName("B_Pesquisa");
    B_Pesquisa->SetCaption("&Pesquisar");
    AdicionaLegendas(siLang_F_PesquisaGlobal5, {{"B_Pesquisa", "&Pesquisar", "&Buscar", "&Search"},
                                                {"F_PesquisaGlobal2", "Pesquisa ", "Búsqueda ", "Search "}});
    ocultaRowId_ = false;
    confirmaUmaLinha_ = false;
}

Variant TF_PesquisaGlobal2::Open(const String& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style) {
    return TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style, "");
}

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent* AOwner) : TF_PesquisaGlobal2(AOwner) {
    SetName("F_PesquisaGlobalXE");
    cdsMain = NewNamed<TClientDataSet>(this, "cdsMain");
    DataSource1->SetDataSet(cdsMain);
    AdicionaLegendas(siLang_F_PesquisaGlobal5, {{"F_PesquisaGlobalXE", "Pesquisa ", "Búsqueda ", "Search "}});
}

void TF_PesquisaGlobalXE::ConsultaAberta() {
    // the query's rows, copied into the client dataset the grid shows
    cdsMain->Close();
    cdsMain->FieldDefs().Clear();
    // The fields are defined in the query's order because AppendRecord below fills them by
    // position.
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const TField* f = Query->Fields()[i];
        cdsMain->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
    }
    cdsMain->CreateDataSet();
    cdsMain->DisableControls();
    TFinally volta([this] { cdsMain->EnableControls(); });
    for (Query->First(); !Query->Eof(); Query->Next()) {
        std::vector<Variant> valores;
        for (int i = 0; i < Query->FieldCount(); ++i) valores.push_back(Query->Fields()[i]->Value());
        cdsMain->AppendRecord(valores);
    }
    // Appending leaves the cursor on the last row, and Open returns the row under the cursor, so
    // start at the top.
    cdsMain->First();
}
