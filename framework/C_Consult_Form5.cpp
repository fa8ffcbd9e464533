#include "framework/C_Consult_Form5.h"

#include "db/DBTables.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/Traducao.h"
#include "ui/DBGrids.h"

namespace {
TSpeedButton* Botao(TF_Consult_Form5* f, const char* name, const char* caption, const char* hint) {
    auto* b = new TSpeedButton(f);
    b->SetName(name);
    b->SetParent(f->ToolBar1);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}
}  // namespace

TF_Consult_Form5::TF_Consult_Form5(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_Consult_Form5");
    B_Localiza = Botao(this, "B_Localiza", "&Localizar", "Localiza um registro");
    b_detalhe = Botao(this, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = Botao(this, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = Botao(this, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
    b_grafico->SetVisible(false);
    B_Sair->SetHint("Fechar a janela");

    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    b_detalhe->OnClick = [this](TObject* s) { b_detalheClick(s); };
    b_imprime->OnClick = [this](TObject* s) { b_imprimeClick(s); };
    b_grafico->OnClick = [this](TObject* s) { b_graficoClick(s); };

    AdicionaLegendas(siLang_F_Single_Form5, {{"B_Localiza", "&Localizar", "&Buscar", "&Find"},
                                             {"b_detalhe", "&Detalhes", "&Detalles", "&Details"},
                                             {"b_imprime", "&Imprime", "&Imprime", "&Print"},
                                             {"b_grafico", "&Gráfico", "&Gráfico", "&Chart"}});

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) {
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::b_detalheClick(TObject*) {}

void TF_Consult_Form5::b_imprimeClick(TObject*) {}

void TF_Consult_Form5::b_graficoClick(TObject*) {}

void TF_Consult_Form5::CliqueTitulo(TColumn* Column) {
    OrdenaGradePor(Column, TMarcadorWhere::SemOrderBy);
}
