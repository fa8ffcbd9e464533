#include "framework/C_Consult_Form5.h"

#include "db/DBTables.h"
#include "framework/C_Componentes.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/Traducao.h"
#include "ui/DBGrids.h"

TF_Consult_Form5::TF_Consult_Form5(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetName("F_Consult_Form5");
    B_Localiza = CriaBotao(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    b_detalhe = CriaBotao(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = CriaBotao(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = CriaBotao(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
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

    PrintDialog1 = NewNamed<TPrintDialog>(this, "PrintDialog1");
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
