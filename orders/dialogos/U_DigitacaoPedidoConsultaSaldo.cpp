/*
 * Shows, for one company and date, how much stock a sales region or team was allotted, how much is
 * sold and what is left. The constructor builds two queries of the same shape, the grid and one
 * report per query. FormShow reads the company's filter kind into vFiltro_digitacao_pedido, opens
 * the matching query and puts it behind the grid. B_ImprimeClick goes by that same stored kind, so
 * the preview prints from the query the grid shows. A static initializer at the end registers the
 * function that opens the dialog.
 */
#include "orders/dialogos/U_DigitacaoPedidoConsultaSaldo.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_Preview.h"
#include "orders/comum/SaldoEstoque.h"
#include "ui/DBCtrls.h"
#include "ui/cxEdits.h"

namespace {

// Both texts read the day's availability of the company; they differ in the share (region or team)
// and its name.
String TextoConsulta(bool Regiao) {
    // MontaRelatorio binds the aliases REGIAO_VENDA and EQUIPE_VENDA by name in the page header,
    // so they have to change together.
    const String grupo =
        Regiao ? "       LPAD(RV.SEQUENCIAL_REGIAO_VENDA, 3, '0') || ' - ' || RV.NOME REGIAO_VENDA,\n"
               : "       EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA,\n";
    // Both availability tables take the alias DC, which lets the quantity columns and the join in
    // the common text serve either share.
    const String tabelas =
        Regiao ? "       TORVA_VEN.DISPONIBILIDADE_REGIAO DC, TORVA_FIN.REGIAO_VENDA RV\n"
               : "       TORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA DC, TORVA_VEN.EQUIPE_VENDA EV\n";
    // The two variants have different parameters, so FormShow must set the one belonging to the
    // query it opens.
    const String filtro = Regiao ? "   AND RV.SEQUENCIAL_REGIAO_VENDA = DC.SEQUENCIAL_REGIAO_VENDA\n"
                                   "   AND DC.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA\n"
                                 : "   AND EV.ID_EQUIPE_VENDA = DC.ID_EQUIPE_VENDA\n"
                                   "   AND EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA\n";
    // ESTOQUE adds the reallocated quantity to the initial one and DISPONIVEL takes the sales off:
    // 100 initial, 20 reallocated and 130 sold give 120 and -10. NVL keeps a null reallocation or
    // sale from making the whole sum null. TRUNC on both dates ignores the time of day. The
    // condition on QUANTIDADE_INICIAL drops products whose initial share is zero or null, even if
    // some quantity was reallocated to them. USER is selected with the rows so that the report's
    // footer can print it.
    return "SELECT USER USUARIO, DV.DATA,\n" + grupo +
           "       SUBSTR(LPAD(P.CODIGO_PRODUTO, 6, '0') || '-' || SUBSTR(P.DESCRICAO, 1, 200), 1, 210)\n"
           "         DESCRICAO_PRODUTO,\n"
           "       NVL(DC.QUANTIDADE_INICIAL, 0) + NVL(DC.QUANTIDADE_REALOCADA, 0) ESTOQUE,\n"
           "       NVL(DC.VENDIDO, 0) VENDIDOS,\n"
           "       NVL(DC.QUANTIDADE_INICIAL, 0) + NVL(DC.QUANTIDADE_REALOCADA, 0) - NVL(DC.VENDIDO, 0) "
           "DISPONIVEL\n"
           "  FROM TORVA_VEN.DISPONIBILIDADE_VENDA DV, TORVA_VEN.DISPONIBILIDADE_PRODUTO DP,\n"
           "       TORVA_VEN.PRODUTO P,\n" +
           tabelas +
           " WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND TRUNC(DV.DATA) = TRUNC(:DATA)\n"
           "   AND DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA\n"
           "   AND P.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n"
           "   AND DC.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n" +
           filtro +
           "   AND DC.QUANTIDADE_INICIAL > 0\n"
           " ORDER BY P.DESCRICAO";
}

// The item is returned by reference so that a caller can set what has no parameter here, as
// MontaRelatorio does with Alignment.
TReportItem& Texto(TReportBand& b, const String& nome, const String& legenda, double x, double y, double w,
                   double tamanho = 8, bool negrito = false) {
    TReportItem& i = b.Add(TReportItemKind::Label, nome, x, y, w, 5);
    i.Caption = legenda;
    i.Font.Size = tamanho;
    i.Font.Bold = negrito;
    return i;
}

// The item finds its value by field name, so campo must be a column or alias that TextoConsulta
// selects.
TReportItem& Campo(TReportBand& b, const String& nome, const String& campo, double x, double y, double w,
                   TAlignment alinhamento = taLeftJustify, const String& formato = "") {
    TReportItem& i = b.Add(TReportItemKind::DataText, nome, x, y, w, 5);
    i.DataField = campo;
    i.DisplayFormat = formato;
    i.Alignment = alinhamento;
    i.Font.Size = 8;
    return i;
}

const char* const FormatoQuantidade = "#,##0.000";
constexpr TColor CorAlternada = 0xDBDBDB;

}  // namespace

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(TComponent* AOwner, TListaSaldo* Lista)
    : TF_Single_Form5(AOwner), lista_(Lista) {
    SetName("F_DigitacaoPedidoConsultaSaldo");
    SetCaption("Consulta Saldo Estoque");
    // Both queries exist from the start but stay closed; FormShow opens the one the company's
    // filter kind asks for.
    Q_ConsultaEstoqueR = dados::CriaQuery(this, "Q_ConsultaEstoqueR", TextoConsulta(true));
    Q_ConsultaEstoqueE = dados::CriaQuery(this, "Q_ConsultaEstoqueE", TextoConsulta(false));
    DS_ConsultaEstoque = NewNamed<TDataSource>(this, "DS_ConsultaEstoque");
    DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1", {.Align = alClient});
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DS_ConsultaEstoque);
    // The first entry spells out std::tuple so that the element type is known and the others can
    // be plain braces.
    for (auto [campo, titulo, largura] : {std::tuple{"DESCRICAO_PRODUTO", "Descrição Produto", 400},
                                          {"ESTOQUE", "Alocado ", 90},
                                          {"VENDIDOS", "Vendidos", 90},
                                          {"DISPONIVEL", "Saldo p/ Venda", 100}}) {
        TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(campo);
        c->Title().Caption = titulo;
        c->Width = largura;
        // The comparison goes through String because two const char* would be compared by address,
        // not by text.
        if (String(campo) != "DESCRICAO_PRODUTO") c->Alignment = taRightJustify;
    }
    // Index 3 is DISPONIVEL, the fourth entry of the list above; reordering that list moves the
    // colour to another column.
    DBGrid1->Columns()[3]->Color = clMoneyGreen;
    B_Imprime = NewControl<TSpeedButton>(this, ToolBar1, "B_Imprime", {.Caption = "&Imprime"});
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
    RB_RelatorioR = NewNamed<TppReport>(this, "RB_RelatorioR");
    RB_RelatorioE = NewNamed<TppReport>(this, "RB_RelatorioE");
    MontaRelatorio(RB_RelatorioR, Q_ConsultaEstoqueR, true);
    MontaRelatorio(RB_RelatorioE, Q_ConsultaEstoqueE, false);
}

// Lays out one report for either share. The two differ in the label and the field that name the
// region or team, since both queries give the other columns the same names.
void TF_DigitacaoPedidoConsultaSaldo::MontaRelatorio(TppReport* Relatorio, TQuery* Dados, bool Regiao) {
    TReport& r = Relatorio->Layout;
    r.Title = "Saldo Estoque";
    r.DataSet = Dados;
    // The page header has to stay the first band added, because BeforePrint looks for the logo's
    // item in Bands[0].
    TReportBand& cabecalho = r.AddBand(TBandKind::PageHeader, "ppHeaderBand1", 32);
    cabecalho.Add(TReportItemKind::Image, "ppImage1", 0, 0, 40, 16);
    Texto(cabecalho, "ppLabel1", "Saldo Estoque", 45, 2, 100, 14, true).Alignment = taCenter;
    Texto(cabecalho, "ppLabel2", Regiao ? "Região de Venda:" : "Equipe de Venda:", 45, 12, 28, 8, true);
    Campo(cabecalho, "ppDBText1", Regiao ? "REGIAO_VENDA" : "EQUIPE_VENDA", 74, 12, 100);
    Texto(cabecalho, "ppLabel3", "Data:", 45, 18, 28, 8, true);
    Campo(cabecalho, "ppDBText2", "DATA", 74, 18, 40, taLeftJustify, "dd/mm/yyyy");
    TReportBand& colunas = r.AddBand(TBandKind::ColumnHeader, "ppColumnHeaderBand1", 7);
    Texto(colunas, "ppLabel4", "Produto", 0, 1, 110, 8, true);
    Texto(colunas, "ppLabel5", "Alocado", 112, 1, 24, 8, true).Alignment = taRightJustify;
    Texto(colunas, "ppLabel6", "Vendido", 138, 1, 24, 8, true).Alignment = taRightJustify;
    Texto(colunas, "ppLabel7", "Saldo para Venda", 164, 1, 26, 8, true).Alignment = taRightJustify;
    TReportBand& detalhe = r.AddBand(TBandKind::Detail, "ppDetailBand1", 5);
    Campo(detalhe, "ppDBText3", "DESCRICAO_PRODUTO", 0, 0, 110);
    Campo(detalhe, "ppDBText4", "ESTOQUE", 112, 0, 24, taRightJustify, FormatoQuantidade);
    Campo(detalhe, "ppDBText5", "VENDIDOS", 138, 0, 24, taRightJustify, FormatoQuantidade);
    Campo(detalhe, "ppDBText6", "DISPONIVEL", 164, 0, 26, taRightJustify, FormatoQuantidade);
    // the rows' background alternates between white and light grey
    detalhe.Color = clWhite;
    detalhe.AlternateColor = CorAlternada;
    TReportBand& rodape = r.AddBand(TBandKind::PageFooter, "ppFooterBand1", 12);
    Texto(rodape, "ppLabel8", "Torva - Sistemas Corporativos - RB", 0, 2, 70);
    Texto(rodape, "ppLabel9", "Emissão:", 72, 2, 14);
    rodape.Add(TReportItemKind::DateTime, "ppSystemVariable1", 86, 2, 30, 5).DisplayFormat = "dd/mm/yyyy";
    Texto(rodape, "ppLabel10", "Pag.:", 118, 2, 10);
    rodape.Add(TReportItemKind::PageNumber, "ppSystemVariable2", 128, 2, 10, 5);
    Texto(rodape, "ppLabel11", "Usuário:", 140, 2, 14);
    Campo(rodape, "ppDBText7", "USUARIO", 154, 2, 36);
    // the company's logo, loaded once before the report first prints (none when it cannot be read)
    Relatorio->BeforePrint = [Relatorio, carregado = false](TObject*) mutable {
        // The flag lives inside the lambda, hence mutable, so each of the two reports loads its
        // own logo. It is set before the attempt, and a logo that could not be read is not tried
        // again.
        if (carregado) return;
        carregado = true;
        TReportItem* imagem = Relatorio->Layout.Bands[0]->Find("ppImage1");
        if (std::unique_ptr<TBitmap> logo = LogotipoEmpresa(); logo != nullptr && !logo->Bytes().empty())
            imagem->Picture = logo->Bytes();
    };
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    const Variant empresa = lista_->EmpresaEscolhida();
    vFiltro_digitacao_pedido = Trim(VarToStr(
        BuscaValor("TORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa)));
    // With a filter kind other than R or E, q stays null, the grid is left without a dataset and
    // nothing is opened.
    TQuery* q = nullptr;
    if (vFiltro_digitacao_pedido == "R") {
        q = Q_ConsultaEstoqueR;
        q->Close();
        // The region is typed text; when it is not a number it counts as 0 instead of raising an
        // error.
        q->ParamByName("SEQUENCIAL_REGIAO_VENDA")->SetAsFloat(StrToFloatDef(lista_->RegVenda(), 0));
    } else if (vFiltro_digitacao_pedido == "E") {
        q = Q_ConsultaEstoqueE;
        q->Close();
        q->ParamByName("CODIGO_EQUIPE_VENDA")->SetAsString(Trim(lista_->EqpVenda()));
    }
    DS_ConsultaEstoque->SetDataSet(q);
    if (q == nullptr) return;
    // The company and the date are parameters of both texts, so they are set once here, before the
    // query opens.
    q->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->ParamByName("DATA")->SetAsDateTime(lista_->InicioPeriodo());
    q->Open();
}

// Relies on FormShow having stored the filter kind and opened the query the chosen report reads.
void TF_DigitacaoPedidoConsultaSaldo::B_ImprimeClick(TObject*) {
    TppReport* relatorio = vFiltro_digitacao_pedido == "R"   ? RB_RelatorioR
                           : vFiltro_digitacao_pedido == "E" ? RB_RelatorioE
                                                             : nullptr;
    if (relatorio == nullptr) return;
    F_Preview = New<TF_Preview>(Application);
    // The preview is released when the method ends, also when Execute throws; the test covers a
    // reference that has been cleared by then.
    TFinally libera([] {
        if (F_Preview != nullptr) F_Preview->Release();
    });
    F_Preview->Execute(relatorio);
}

TAberturaDialogo<TComponent*, TListaSaldo&>& DialogoSaldo() {
    // The local static is built on first use, so the registration below works whatever the order
    // in which static initializers run.
    static TAberturaDialogo<TComponent*, TListaSaldo&> d("TF_DigitacaoPedidoConsultaSaldo");
    return d;
}

namespace {
// The order list opens the dialog from its stock button.
const bool registrado = [] {
    // ShowModal returns only when the dialog closes, so the borrowed Lista stays valid while f
    // uses it, and f is destroyed afterwards.
    DialogoSaldo().Registra([](TComponent* Dono, TListaSaldo& Lista) {
        TOwned<TF_DigitacaoPedidoConsultaSaldo> f = NewOwned<TF_DigitacaoPedidoConsultaSaldo>(Dono, &Lista);
        f->ShowModal();
    });
    return true;
}();
}  // namespace
