/*
 * Prints or previews a chosen set of orders in one of four layouts: three graphic reports and a
 * dot-matrix form. The opener splices its condition into Q_Pedidos with FiltraPedidos; Imprime
 * opens that query and picks the layout. The reports walk Q_Pedidos group by group, and AbreItens
 * reopens Q_ItemPedido for the order about to print. While a report goes to the printer,
 * GuardaImpresso notes which order lies on which page, and MarcaImpressos then flags the orders on
 * the pages printed. PreparaRelatorio resets this shared state before a report runs.
 */
#include "orders/dialogos/U_DigitacaoPedidoParametroRelatorio.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Dados.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/dialogos/CamposDasConsultas.h"
#include "print/RDprint.h"
#include "report/ppReport.h"
#include "rtl/Unicode.h"
#include "ui/Dialogs.h"

TComponentRef<TF_DigitacaoPedidoParametroRelatorio> F_DigitacaoPedidoParametroRelatorio;

namespace {

// The chosen orders with what the reports print of them; the list replaces "/*FILTRO*/".
const char* const SqlPedidos =
    R"SQL(SELECT /*PRG# 0263*/ PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.CODIGO_EMPRESA,
       PEDIDO.DATA_EMISSAO, PEDIDO.DATA_ENTREGA, PEDIDO.DATA_FATURAMENTO, PEDIDO.USUARIO_DIGITACAO,
       NVL(PEDIDO.IMPRESSO, 0) IMPRESSO, PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.SEQUENCIAL_ROMANEIO,
       PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, PEDIDO.TIPO_FRETE, NVL(PEDIDO.VALOR_FRETE, 0) VALOR_FRETE,
       PEDIDO.CODIGO_CLIENTE, PEDIDO.CODIGO_REPRESENTANTE,
       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EMPRESA.CGC CNPJ_EMPRESA,
       ENTIDADE_CLIENTE.NOME NOME_CLIENTE, ENTIDADE_CLIENTE.CPF_CNPJ CGC_CLIENTE,
       ENTIDADE_CLIENTE.ENDERECO || ' - ' || ENTIDADE_CLIENTE.NUMERO || ' - ' || ENTIDADE_CLIENTE.BAIRRO ENDERECO_CLIENTE,
       ENTIDADE_CLIENTE.ENDERECO || ', ' || ENTIDADE_CLIENTE.NUMERO CLIENTE_ENDERECO_NUMERO,
       ENTIDADE_CLIENTE.BAIRRO CLIENTE_BAIRRO, ENTIDADE_CLIENTE.CIDADE CLIENTE_CIDADE,
       ENTIDADE_CLIENTE.UF CLIENTE_UF, ENTIDADE_CLIENTE.CEP CLIENTE_CEP, ENTIDADE_CLIENTE.TELEFONE FONE_CLIENTE,
       ENTIDADE_REPRESENTANTE.NOME NOME_REPRESENTANTE,
       ENTIDADE_REPRESENTANTE.FANTASIA NOME_FANTASIA_REPRESENTANTE,
       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, TABELA_PRECO.DESCRICAO DESCRICAO_TABELA_PRECO,
       CONDICAO_PAGAMENTO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
       ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, ESPECIE_COBRANCA.TIPO ESPECIE_COBRANCA,
       CASE WHEN PEDIDO.SITUACAO = 'E' AND NVL(PEDIDO.FECHADO, 0) = 1 THEN 'Pendente'
            WHEN PEDIDO.SITUACAO = 'E' THEN 'Incompleto'
            ELSE DECODE(PEDIDO.SITUACAO, 'A', 'Aprovado', 'C', 'Cancelado', 'F', 'Faturado', 'R', 'Reprovado')
       END SITUACAO_PED,
       PEDIDO.OBSERVACAO || DECODE(PEDIDO.OBSERVACAO_NOTA, NULL, NULL,
                                   DECODE(PEDIDO.OBSERVACAO, NULL, NULL, ' / ') || PEDIDO.OBSERVACAO_NOTA)
         OBSERVACOES_CONCATENADAS
  FROM TORVA_VEN.PEDIDO PEDIDO
  JOIN TORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
  JOIN TORVA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
  JOIN TORVA_VEN.ENTIDADE ENTIDADE_CLIENTE ON ENTIDADE_CLIENTE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE
  LEFT JOIN TORVA_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
  LEFT JOIN TORVA_VEN.ENTIDADE ENTIDADE_REPRESENTANTE ON ENTIDADE_REPRESENTANTE.ID_ENTIDADE = REPRESENTANTE.ID_ENTIDADE
  LEFT JOIN TORVA_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO
    ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
  LEFT JOIN TORVA_VEN.TABELA_PRECO TABELA_PRECO ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN TORVA_VEN.CONDICAO_PAGAMENTO CONDICAO_PAGAMENTO
    ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
 WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0
/*FILTRO*/
 ORDER BY PEDIDO.SEQUENCIAL_PEDIDO)SQL";

// The items of one order: the item's own value (VALOR_ITEM), the printed total, the ICMS rate of
// the product's group for the order's category and the customer's region (PROBLEMA_CADASTRAL "*"
// when the group has none), the IPI rate when the host recovers IPI and it falls on the company,
// the item's share of a CIF freight, and the order's largest number of price decimals.
const char* const SqlItens = R"SQL(SELECT /*PRG# 0263*/ W.*,
       SUM(W.VALOR_IPI) OVER () TOTAL_VALOR_IPI,
       SUM(W.TOTAL_ITEM) OVER () TOTAL_TOTAL_ITEM
  FROM (SELECT V.*,
       V.VALOR_ITEM * V.ALIQ_IPI / 100
         + CASE WHEN V.ALIQ_IPI <> 0 AND V.TIPO_FRETE = 'C' THEN ROUND(V.RATEIO_FRETE * V.ALIQ_IPI / 100, 2) ELSE 0 END
         VALOR_IPI,
       V.VALOR_ITEM + V.VALOR_ITEM * V.ALIQ_IPI / 100
         + CASE WHEN V.ALIQ_IPI <> 0 AND V.TIPO_FRETE = 'C' THEN ROUND(V.RATEIO_FRETE * V.ALIQ_IPI / 100, 2) ELSE 0 END
         + V.RATEIO_FRETE TOTAL_ITEM
  FROM (SELECT T.*,
               CASE WHEN T.TIPO_FRETE = 'C' AND SUM(T.VALOR_TOTAL) OVER () <> 0
                    THEN ROUND(T.VALOR_TOTAL / SUM(T.VALOR_TOTAL) OVER () * T.VALOR_FRETE, 2) ELSE 0 END RATEIO_FRETE,
               MAX(T.DECIMAIS) OVER () QTDE_DECIMAL,
               SUM(T.QUANTIDADE) OVER () TOTAL_QUANTIDADE,
               SUM(T.PESO_LIQUIDO) OVER () TOTAL_PESO_LIQUIDO,
               SUM(T.PESO_BRUTO) OVER () TOTAL_PESO_BRUTO,
               SUM(T.VALOR_TOTAL) OVER () TOTAL_VALOR,
               ROW_NUMBER() OVER (ORDER BY T.SEQUENCIAL_ITEM_PEDIDO) NUMERO_ITEM
          FROM (SELECT I.*,
                       CASE WHEN I.EXPEDIDO = 0 AND I.UNIDADE_PESO = 'KG' THEN ROUND(I.PESO_LIQUIDO * I.VALOR_UNITARIO, 2)
                            ELSE I.VALOR_ITEM END VALOR_TOTAL
                  FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PEDIDO, IT.EXPEDIDO, PR.CODIGO_PRODUTO,
                               PR.DESCRICAO NOME, PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO,
                               IT.QUANTIDADE, IT.TIPO_UNIDADE_MEDIDA TIPO_UNIDADE, IT.VALOR_UNITARIO,
                               PR.CODIGO_UNIDADE_PESO UNIDADE_PESO, P.TIPO_FRETE, NVL(P.VALOR_FRETE, 0) VALOR_FRETE,
                               CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO
                                    WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'
                                      THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))
                                    ELSE IT.QUANTIDADE END PESO_LIQUIDO,
                               CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO_BRUTO > 0 THEN IT.QUANTIDADE_PESO_BRUTO
                                    ELSE NVL(PR.PESO_BRUTO, 0) * IT.QUANTIDADE END PESO_BRUTO,
                               NVL(TORVA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL(
                                     IT.EXPEDIDO, IT.TIPO_UNIDADE_MEDIDA, IT.QUANTIDADE_PESO, IT.VALOR_UNITARIO,
                                     IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE, IT.PESO_MEDIO_ESTOQUE,
                                     PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO,
                                     CONFIG_TORVA.CODIGO_PAIS_EMPRESA, TABELA_PRECO.CODIGO_INDICE,
                                     CONFIG_TORVA.MOEDA_ESTRANGEIRA1, 2), 0) VALOR_ITEM,
                               NVL(ICMS.ALIQUOTA, 0) ALIQ_ICMS,
                               CASE WHEN NVL(CONFIG_TORVA.RECUPERA_IPI, 0) = 1 AND NVL(EMPRESA.INCIDE_IPI, 0) = 1
                                    THEN NVL(CLASSIFICACAO.ALIQUOTA_IPI, 0) ELSE 0 END ALIQ_IPI,
                               CASE WHEN ICMS.ID_ITEM_GRUPO_ICMS IS NULL THEN '*' END PROBLEMA_CADASTRAL,
                               CASE WHEN IT.TIPO_UNIDADE_MEDIDA <> 'U' THEN PR.CODIGO_UNIDADE_PESO
                                    WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 'PC' ELSE 'CX' END TIPO_UNIDADE_MEDIDA_PRODUTO,
                               CASE WHEN MOD(IT.VALOR_UNITARIO * 10000, 10) <> 0 THEN 4
                                    WHEN MOD(IT.VALOR_UNITARIO * 10000, 100) <> 0 THEN 3
                                    WHEN MOD(IT.VALOR_UNITARIO * 10000, 1000) <> 0 THEN 2
                                    WHEN MOD(IT.VALOR_UNITARIO * 10000, 10000) <> 0 THEN 1 ELSE 0 END DECIMAIS
                          FROM TORVA_VEN.ITEM_PEDIDO IT
                          JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO
                          JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
                          JOIN TORVA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                          JOIN TORVA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = P.CODIGO_CLIENTE
                          JOIN TORVA_VEN.ENTIDADE ENTIDADE ON ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE
                          CROSS JOIN TORVA.CONFIG_TORVA CONFIG_TORVA
                          LEFT JOIN TORVA_VEN.TABELA_PRECO TABELA_PRECO
                            ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
                          LEFT JOIN TORVA_MAT.ESTADO ESTADO ON ESTADO.UF = ENTIDADE.UF
                          LEFT JOIN TORVA_VEN.ITEM_GRUPO_ICMS ICMS
                            ON ICMS.ID_GRUPO_ICMS = PR.ID_GRUPO_ICMS
                           AND ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
                           AND ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF
                          LEFT JOIN TORVA_MAT.CLASSIFICACAO_FISCAL CLASSIFICACAO
                            ON CLASSIFICACAO.ID_CLASSIFICACAO_FISCAL = PR.ID_CLASSIFICACAO_FISCAL
                         WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) I) T) V) W
 ORDER BY W.SEQUENCIAL_ITEM_PEDIDO)SQL";

// The same text as the second entry of RadioGroup1; the message in RadioGroup2Click quotes it to
// the user.
constexpr const char* Matricial = "Venda (Matricial)";

// The first Tamanho characters of Texto as they print: a letter typed with its combining accent is
// one character (the printer composes it), and is never parted from its accent.
String Copia(const String& Texto, int Tamanho) {
    // The clamp to zero matters: a negative width converted to size_t would become a huge number
    // and let the whole text through. WidthOffset turns a count of printed characters into an
    // offset in the string.
    return Texto.substr(0, unicode::WidthOffset(Texto, static_cast<size_t>(std::max(Tamanho, 0))));
}

// ---- reports --------------------------------------------------------------------------------------

constexpr double Linha = 4.5;  // mm

// Returns the new item so that callers can change its alignment, font or BeforePrint. Text is bold
// unless negrito is false, since most calls make captions.
TReportItem& Rotulo(TReportBand& b, const String& nome, const String& texto, double x, double y, double w,
                    bool negrito = true) {
    TReportItem& i = b.Add(TReportItemKind::Label, nome, x, y, w, Linha);
    i.Caption = texto;
    i.Font.Size = 8;
    i.Font.Bold = negrito;
    return i;
}

// The item's name is "db" plus the field, so the field's column must exist in the dataset of the
// report that owns the band, and using one field twice in a band would repeat the name.
TReportItem& Campo(TReportBand& b, const String& campo, double x, double y, double w,
                   const String& formato = {}, TAlignment alinhamento = taLeftJustify) {
    TReportItem& i = b.Add(TReportItemKind::DataText, "db" + campo, x, y, w, Linha);
    i.DataField = campo;
    i.DisplayFormat = formato;
    i.Alignment = alinhamento;
    i.Font.Size = 8;
    return i;
}

// The digits of a CNPJ through "99.999.999/9999-99"; a text of another length as it is.
String MascaraCnpj(const String& Texto) {
    // Punctuation already typed is dropped before the digits are counted, so "11222333444455" and
    // "11.222.333/4444-55" both give the second form. A text with another number of digits, such
    // as the 11 of a CPF, comes back untouched.
    String d;
    for (char c : Texto)
        if (c >= '0' && c <= '9') d += c;
    if (d.size() != 14) return Texto;
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
           d.substr(12, 2);
}

}  // namespace

namespace consultas_pedido {

// The fields of the two datasets, as SqlPedidos and SqlItens read them.
constexpr const char* CamposImpresso[] = {
    "SEQUENCIAL_PEDIDO",
    "NUMERO_PEDIDO",
    "CODIGO_EMPRESA",
    "DATA_EMISSAO",
    "DATA_ENTREGA",
    "DATA_FATURAMENTO",
    "USUARIO_DIGITACAO",
    "IMPRESSO",
    "ORDEM_CARREGAMENTO",
    "SEQUENCIAL_ROMANEIO",
    "SEQUENCIAL_CATEGORIA_PEDIDO",
    "TIPO_FRETE",
    "VALOR_FRETE",
    "CODIGO_CLIENTE",
    "CODIGO_REPRESENTANTE",
    "RAZAO_SOCIAL_EMPRESA",
    "CNPJ_EMPRESA",
    "NOME_CLIENTE",
    "CGC_CLIENTE",
    "ENDERECO_CLIENTE",
    "CLIENTE_ENDERECO_NUMERO",
    "CLIENTE_BAIRRO",
    "CLIENTE_CIDADE",
    "CLIENTE_UF",
    "CLIENTE_CEP",
    "FONE_CLIENTE",
    "NOME_REPRESENTANTE",
    "NOME_FANTASIA_REPRESENTANTE",
    "DESCRICAO_CATEGORIA",
    "DESCRICAO_TABELA_PRECO",
    "DESCRICAO_CONDICAO_PAGAMENTO",
    "DESCRICAO_ESPECIE_COBRANCA",
    "ESPECIE_COBRANCA",
    "SITUACAO_PED",
    "OBSERVACOES_CONCATENADAS",
};
constexpr colunas::TConsulta Impresso{CamposImpresso, SqlPedidos};

constexpr const char* CamposItemImpresso[] = {
    "SEQUENCIAL_ITEM_PEDIDO",
    "SEQUENCIAL_PEDIDO",
    "EXPEDIDO",
    "CODIGO_PRODUTO",
    "NOME",
    "COD_NOME_PRODUTO",
    "QUANTIDADE",
    "TIPO_UNIDADE",
    "VALOR_UNITARIO",
    "UNIDADE_PESO",
    "TIPO_FRETE",
    "VALOR_FRETE",
    "PESO_LIQUIDO",
    "PESO_BRUTO",
    "VALOR_ITEM",
    "ALIQ_ICMS",
    "ALIQ_IPI",
    "PROBLEMA_CADASTRAL",
    "TIPO_UNIDADE_MEDIDA_PRODUTO",
    "DECIMAIS",
    "VALOR_TOTAL",
    "RATEIO_FRETE",
    "QTDE_DECIMAL",
    "TOTAL_QUANTIDADE",
    "TOTAL_PESO_LIQUIDO",
    "TOTAL_PESO_BRUTO",
    "TOTAL_VALOR",
    "NUMERO_ITEM",
    "VALOR_IPI",
    "TOTAL_ITEM",
    "TOTAL_VALOR_IPI",
    "TOTAL_TOTAL_ITEM",
};
constexpr colunas::TConsulta ItemImpresso{CamposItemImpresso, SqlItens};

}  // namespace consultas_pedido

using consultas_pedido::Impresso;
using consultas_pedido::ItemImpresso;

// Creates the queries, the options, the dot-matrix component and the reports in that order; the
// report layouts keep pointers to the two queries, so these have to exist before CriaRelatorios.
TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(TComponent* AOwner)
    : TF_Print_Form5(AOwner) {
    SetName("F_DigitacaoPedidoParametroRelatorio");
    SetCaption("Impressão de Pedidos");

    // The print walks the orders, and each order's items, forward: each query holds its current row
    // alone, whatever the number of orders chosen; what a later step needs of the orders (the keys
    // MarcaImpressos marks, page by page) is kept as the report lays them out.
    Q_Pedidos = dados::CriaQuery(this, "Q_Pedidos", SqlPedidos);
    Q_Pedidos->UniDirectional = true;
    DS_Pedidos = NewNamed<TDataSource>(this, "DS_Pedidos");
    DS_Pedidos->SetDataSet(Q_Pedidos);
    Q_ItemPedido = dados::CriaQuery(this, "Q_ItemPedido", SqlItens);
    Q_ItemPedido->UniDirectional = true;
    DS_ItemPedido = NewNamed<TDataSource>(this, "DS_ItemPedido");
    DS_ItemPedido->SetDataSet(Q_ItemPedido);

    RadioGroup1 = NewControl<TRadioGroup>(this, this, "RadioGroup1",
                                          {.Caption = "Layout", .Left = 8, .Top = 48, .Width = 180});
    // The order of the entries is their meaning: the code tests ItemIndex 0 for the sales report,
    // 1 for the dot-matrix form and 2 for the distribution report.
    RadioGroup1->Items()->SetText("Venda\r\nVenda (Matricial)\r\nDistribuição");
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = NewControl<TRadioGroup>(
        this, this, "RadioGroup2", {.Caption = "Formato Página", .Left = 196, .Top = 48, .Width = 180});
    // Here too the index is what the code tests: 0 continuous, 1 one order per page, 2 two orders
    // per page.
    RadioGroup2->Items()->SetText("Contínuo\r\nUm por Página\r\nDois por Página");
    RadioGroup2->SetItemIndex(0);
    CheckBox2 = NewControl<TCheckBox>(this, this, "CheckBox2",
                                      {.Caption = "Somente Pedidos não Impressos", .Left = 8, .Top = 140});
    // The option belongs to the distribution layout; RadioGroup1Click enables it when that layout
    // is chosen.
    CheckBox2->SetEnabled(false);
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Empresa", .Left = 8, .Top = 168});
    Label2 = NewControl<TLabel>(this, this, "Label2", {.Caption = "", .Left = 64, .Top = 168});
    // The handlers are attached after the first selections were made, so building the dialog does
    // not run them.
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
    RadioGroup2->OnClick = [this](TObject* s) { RadioGroup2Click(s); };

    // The dot-matrix printer: Epson on LPT1, 80 columns of 10 cpi, 33 lines of 6 per inch,
    // accents transliterated.
    RDprint1 = NewNamed<TRDprint>(this, "RDprint1");
    RDprint1->PortaComunicacao = "LPT1";
    RDprint1->Titulo = "Impressão de Pedidos";
    RDprint1->OpcoesPreview.CaptionPreview = "Impressão de Pedidos";
    RDprint1->SetTamanhoQteColunas(80);
    // A starting value: ImprimeMatricial sets 33 or 66 lines for each job according to the page
    // format.
    RDprint1->SetTamanhoQteLinhas(33);
    RDprint1->SetTamanhoQteLPP(Seis);
    RDprint1->SetFonteTamanhoPadrao(S10cpp);
    RDprint1->SetAcentuacao(Transliterate);

    CriaRelatorios();

    B_Visualiza->OnClick = [this](TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](TObject* s) { B_ImprimeClick(s); };
}

// A report of the listed orders: its title, the page header with the logo, the page footer.
TppReport* TF_DigitacaoPedidoParametroRelatorio::NovoRelatorio(const char* nome, const String& titulo) {
    // Shared frame of the three graphic reports. The caller adds its group header, items and group
    // footer to the layout this returns.
    auto* r = NewNamed<TppReport>(this, nome);
    r->Layout.Title = titulo;
    r->Layout.DataSet = Q_Pedidos;
    // Runs ahead of the bands, which depend on it for the logo, the page number, the order count
    // and a clean list of printed orders.
    r->BeforePrint = [this, r](TObject*) { PreparaRelatorio(r); };
    r->AfterPrint = [this, r](TObject*) {
        // Orders are marked only for paper: a preview leaves the device on screen, and output to a
        // file does not count as printed. The comparison ignores case because EnviaRelatorio
        // writes "Printer".
        if (UpperCase(r->DeviceType) == "PRINTER" && !r->PrintedToFile()) MarcaImpressos(*r);
    };
    // The layout reports the bands it has placed here, which is how the orders get tied to pages.
    r->Layout.AfterBandPrint = [this](TReportBand& b) { GuardaImpresso(b); };
    r->OnPreview = [](TppReport&) {};
    TReport& L = r->Layout;
    const double largura = L.Page.PrintableWidth();
    // page header: the logo and the title
    TReportBand& cab = L.AddBand(TBandKind::PageHeader, "ppHeaderBand1", 22);
    // each page header begins the page whose orders are kept for the printed mark
    cab.BeforePrint = [this](TReportBand&, bool&) { ++pagina_; };
    TReportItem& logo = cab.Add(TReportItemKind::Image, "ppImageLogo", 0, 0, 40, 18);
    // The picture is set when the page prints because the logo is not loaded until
    // PreparaRelatorio. Without one the item is suppressed and the rest of the header stays where
    // it is.
    logo.BeforePrint = [this](TReportItem& i, bool& imprime) {
        i.Picture = logo_;
        imprime = !logo_.empty();
    };
    TReportItem& t = cab.Add(TReportItemKind::Label, "ppLabelTitulo", 45, 5, largura - 45, 8);
    t.Caption = "Pedidos de Venda";
    t.Font.Size = 14;
    t.Font.Bold = true;
    t.Alignment = taCenter;
    // A shape of height zero, drawn as a rule across the printable width.
    cab.Add(TReportItemKind::Shape, "ppLineCabecalho", 0, 20, largura, 0);
    // page footer
    TReportBand& rod = L.AddBand(TBandKind::PageFooter, "ppFooterBand1", 8);
    rod.Add(TReportItemKind::Shape, "ppLineRodape", 0, 0, largura, 0);
    Rotulo(rod, "ppLabelSoftware", "QUORVANE Software", 0, 1, 60, false);
    TReportItem& data = rod.Add(TReportItemKind::DateTime, "ppSystemVariableData", 70, 1, 50, Linha);
    data.Font.Size = 8;
    TReportItem& pag =
        rod.Add(TReportItemKind::PageNumber, "ppSystemVariablePagina", largura - 30, 1, 30, Linha);
    pag.Font.Size = 8;
    pag.Alignment = taRightJustify;
    return r;
}

// A CNPJ through the mask "99.999.999/9999-99" (its digits, however it was typed).
void TF_DigitacaoPedidoParametroRelatorio::CnpjDoPedido(TReportBand& g, const char* campo, double x,
                                                        double y) {
    // A plain label rather than a data field, since the mask works on the digits and not on the
    // stored text. The caption is computed from the current order each time the item prints. The
    // lambda outlives this call, so it keeps its own String of the field name.
    TReportItem& i = Rotulo(g, String("db") + campo, {}, x, y, 50, false);
    i.BeforePrint = [this, campo = String(campo)](TReportItem& item, bool&) {
        item.Caption = MascaraCnpj(Q_Pedidos->FieldByName(campo)->AsString());
    };
}

// The group header of the sales reports (Report1 and model B).
void TF_DigitacaoPedidoParametroRelatorio::CabecalhoVenda(TReportBand& g, bool modeloB) {
    // Left edge of the right-hand half in the lower rows. The header uses eight rows, at 0 to 7
    // times Linha, which the callers' band height has to hold.
    const double c2 = 100;
    Rotulo(g, "lbNumero", "Número Pedido:", 0, 0, 28);
    Campo(g, "NUMERO_PEDIDO", 28, 0, 30);
    Rotulo(g, "lbEmissao", modeloB ? "Emissão:" : "Data Emissão:", 60, 0, 24);
    Campo(g, "DATA_EMISSAO", 84, 0, 24, "dd/mm/yyyy");
    Rotulo(g, "lbSituacao", "Situação:", 120, 0, 18);
    Campo(g, "SITUACAO_PED", 138, 0, 50);
    Rotulo(g, "lbCliente", "Cliente:", 0, Linha, 20);
    Campo(g, "CODIGO_CLIENTE", 20, Linha, 16);
    Campo(g, "NOME_CLIENTE", 36, Linha, 80);
    Rotulo(g, "lbCnpjCliente", "CNPJ:", 120, Linha, 12);
    // The name goes through TNomeCampo<Impresso>, which ties it to the list of fields above
    // instead of leaving it a loose string.
    CnpjDoPedido(g, colunas::TNomeCampo<Impresso>("CGC_CLIENTE").Texto, 132, Linha);
    Rotulo(g, "lbEmpresa", "Empresa:", 0, 2 * Linha, 20);
    Campo(g, "RAZAO_SOCIAL_EMPRESA", 20, 2 * Linha, 96);
    Rotulo(g, "lbCnpjEmpresa", "CNPJ:", 120, 2 * Linha, 12);
    CnpjDoPedido(g, colunas::TNomeCampo<Impresso>("CNPJ_EMPRESA").Texto, 132, 2 * Linha);
    Rotulo(g, "lbAgente", "Agente:", 0, 3 * Linha, 20);
    Campo(g, "NOME_REPRESENTANTE", 20, 3 * Linha, 76);
    Rotulo(g, "lbOrdem", "Ordem de Entrega:", c2, 3 * Linha, 32);
    Campo(g, "ORDEM_CARREGAMENTO", c2 + 32, 3 * Linha, 14);
    Rotulo(g, "lbRomaneio", "Romaneio:", c2 + 48, 3 * Linha, 20);
    Campo(g, "SEQUENCIAL_ROMANEIO", c2 + 68, 3 * Linha, 20);
    Rotulo(g, "lbEndereco", "Endereço:", 0, 4 * Linha, 20);
    Campo(g, "ENDERECO_CLIENTE", 20, 4 * Linha, 170);
    Rotulo(g, "lbCidade", "Cidade:", 0, 5 * Linha, 20);
    Campo(g, "CLIENTE_CIDADE", 20, 5 * Linha, 60);
    Rotulo(g, "lbUF", "UF:", 82, 5 * Linha, 8);
    Campo(g, "CLIENTE_UF", 90, 5 * Linha, 10);
    Rotulo(g, "lbCEP", "CEP:", c2 + 2, 5 * Linha, 10);
    Campo(g, "CLIENTE_CEP", c2 + 12, 5 * Linha, 24);
    Rotulo(g, "lbDataEntrega", "Data Entrega:", c2 + 40, 5 * Linha, 24);
    Campo(g, "DATA_ENTREGA", c2 + 64, 5 * Linha, 24, "dd/mm/yyyy");
    Rotulo(g, "lbCategoria", "Categoria:", 0, 6 * Linha, 20);
    Campo(g, "DESCRICAO_CATEGORIA", 20, 6 * Linha, 76);
    Rotulo(g, "lbTabela", modeloB ? "Tabela de Preço:" : "Tabela Preço:", c2, 6 * Linha, 30);
    Campo(g, "DESCRICAO_TABELA_PRECO", c2 + 30, 6 * Linha, 60);
    Rotulo(g, "lbCondicao", "Condição Pgto:", 0, 7 * Linha, 26);
    Campo(g, "DESCRICAO_CONDICAO_PAGAMENTO", 26, 7 * Linha, 70);
    Rotulo(g, "lbEspecie", "Espécie Pgto:", c2, 7 * Linha, 26);
    Campo(g, "DESCRICAO_ESPECIE_COBRANCA", c2 + 26, 7 * Linha, 64);
}

// The group footer of the sales reports: the notes and the divergence warning.
void TF_DigitacaoPedidoParametroRelatorio::RodapeVenda(TReport& L, bool usuario) {
    TReportBand& f = L.AddBand(TBandKind::GroupFooter, "ppGroupFooterBand1", 16);
    // The footer closes the same group that GrupoDoPedido opens, so both must name the same field.
    f.GroupField = "NUMERO_PEDIDO";
    Rotulo(f, "lbObservacoes", "Observações", 0, 1, 40);
    TReportItem& obs =
        f.Add(TReportItemKind::Memo, "dbObservacoes", 0, 1 + Linha, L.Page.PrintableWidth(), Linha);
    obs.DataField = "OBSERVACOES_CONCATENADAS";
    obs.Font.Size = 8;
    TReportItem& aviso =
        Rotulo(f, "lbDivergencia",
               "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)", 0,
               1 + 2 * Linha, L.Page.PrintableWidth());
    // The label is always in the layout; whether it prints is decided at print time by the flag
    // Imprime has set before the report starts.
    aviso.BeforePrint = [this](TReportItem&, bool& imprime) { imprime = divergencia_; };
    // The line with the user who typed the order is wanted by model B alone; CriaVenda passes
    // false.
    if (usuario) {
        Rotulo(f, "lbUsuario", "Usuário: ", 0, 1 + 3 * Linha, 16);
        Campo(f, "USUARIO_DIGITACAO", 16, 1 + 3 * Linha, 40);
    }
}

// The items of the order under its header; totals in the summary. Columns side by side, `folga`
// millimetres apart, their texts in `tamanho` points (each cut to its column when it does not fit).
void TF_DigitacaoPedidoParametroRelatorio::ItensDoPedido(
    TReportBand& g, const std::vector<TColunaItem>& colunas,
    const std::vector<std::pair<const char*, const char*>>& totais, double tamanho, double folga) {
    // The items form a report of their own inside the group header, fed by Q_ItemPedido: captions
    // in the title, one detail line per item and the totals in the summary. It can print the right
    // rows only if the items were reopened for this order, which the group's BeforePrint does.
    TReport& sub = g.AddSubReport(Q_ItemPedido);
    TReportBand& tit = sub.AddBand(TBandKind::Title, "ppTitleItens", Linha + 1);
    TReportBand& det = sub.AddBand(TBandKind::Detail, "ppDetailItens", Linha);
    TReportBand& sum = sub.AddBand(TBandKind::Summary, "ppSummaryItens", Linha + 2.5);
    // Running left edge of the current column; caption, value and total share it, which keeps them
    // aligned.
    double x = 0;
    for (const TColunaItem& c : colunas) {
        TReportItem& rotulo = Rotulo(tit, String("lb") + c.Campo, c.Titulo, x, 0, c.Largura);
        rotulo.Alignment = c.Alinhamento;
        rotulo.Font.Size = tamanho;
        TReportItem& i = Campo(det, c.Campo, x, 0, c.Largura, c.Formato, c.Alinhamento);
        i.Font.Size = tamanho;
        // Replaces the column's fixed format when the item prints. QTDE_DECIMAL is the largest
        // number of decimals among the order's prices, so the lines of one order agree. With
        // prices 12.5 and 12.345 it is 3, and they print as 12.5000 and 12.3450; with 12.5 alone
        // it is 1, and it prints as 12.50.
        if (String(c.Campo) == "VALOR_UNITARIO")  // the order's price decimals
            i.BeforePrint = [this](TReportItem& item, bool&) {
                item.DisplayFormat =
                    colunas::Campo<ItemImpresso>(Q_ItemPedido, "QTDE_DECIMAL")->AsInteger() < 3 ? "#,0.00"
                                                                                                : "#,0.0000";
            };
        // A total goes under the column whose field it is paired with, in that column's format.
        // Nothing is added up here: SqlItens computes the totals as window sums that every item
        // row carries, so the summary merely reads one.
        for (const auto& [campo, total] : totais)
            if (String(c.Campo) == campo) {
                TReportItem& t = Campo(sum, total, x, 1.5, c.Largura, c.Formato, c.Alinhamento);
                t.Font.Bold = true;
                t.Font.Size = tamanho;
            }
        x += c.Largura + folga;
    }
    // Takes off the gap added after the last column so that the rules end with it. In model B the
    // twelve widths make 178 and the gaps 12, so x falls from 190 to 189.
    x -= folga;
    tit.Add(TReportItemKind::Shape, "lnItens", 0, Linha, x, 0);
    sum.Add(TReportItemKind::Shape, "lnTotais", 0, 0.2, x, 0);
}

// One order a group, its items reopened when its number prints.
TReportBand& TF_DigitacaoPedidoParametroRelatorio::GrupoDoPedido(TReport& L, double altura) {
    // The band's name is looked up again by PreparaRelatorio and CriaDistribuicao, so it must not
    // change here alone.
    TReportBand& g = L.AddBand(TBandKind::GroupHeader, "ppGroupHeaderBand1", altura);
    g.GroupField = "NUMERO_PEDIDO";
    // the order's items, reopened when its number prints
    g.BeforePrint = [this](TReportBand&, bool&) { AbreItens(); };
    // Puts two orders on a page when that format is chosen. The count starts at 1: the first
    // header makes it 2 and asks for no break, the second makes it 3, asks for a new page before
    // the next group and sets it back to 1. The third order, on its new page, makes it 2 again and
    // clears the request. In the other formats the count has no effect and NewPagePerGroup stays
    // as PreparaRelatorio left it.
    g.AfterGroupHeader = [this](TReportBand& b, bool&) {
        ++vQtdePedidos;
        if (RadioGroup2->ItemIndex() == 2) {
            b.NewPagePerGroup = vQtdePedidos >= 3;
            if (vQtdePedidos >= 3) vQtdePedidos = 1;
        }
    };
    return g;
}

void TF_DigitacaoPedidoParametroRelatorio::CriaRelatorios() {
    CriaVenda();
    CriaDistribuicao();
    CriaModeloB();
}

void TF_DigitacaoPedidoParametroRelatorio::CriaVenda() {
    Report1 = NovoRelatorio("Report1", "Venda");
    // Eight rows of 4.5 mm and 2 mm to spare make a header of 38 mm, the space CabecalhoVenda
    // needs.
    TReportBand& g = GrupoDoPedido(Report1->Layout, 8 * Linha + 2);
    CabecalhoVenda(g, false);
    // The eight widths add up to 190 before gaps; widening one column means taking the space from
    // another.
    ItensDoPedido(g,
                  {{"Produto", "CODIGO_PRODUTO", 18, "", taLeftJustify},
                   {"Descrição", "NOME", 70, "", taLeftJustify},
                   {"Quantidade", "QUANTIDADE", 22, "#,0.000", taRightJustify},
                   {"Un.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 10, "", taCenter},
                   {"Val.Unitário", "VALOR_UNITARIO", 22, "#,0.00", taRightJustify},
                   {"Valor Total", "VALOR_TOTAL", 24, "#,0.00", taRightJustify},
                   {"Peso", "PESO_LIQUIDO", 18, "#,0.000", taRightJustify},
                   {"Div", "PROBLEMA_CADASTRAL", 6, "", taCenter}},
                  {{"QUANTIDADE", "TOTAL_QUANTIDADE"},
                   {"VALOR_TOTAL", "TOTAL_VALOR"},
                   {"PESO_LIQUIDO", "TOTAL_PESO_LIQUIDO"}});
    RodapeVenda(Report1->Layout, false);
}

void TF_DigitacaoPedidoParametroRelatorio::CriaDistribuicao() {
    Report2 = NovoRelatorio("Report2", "Distribuição");
    // Three rows of header are enough here: 3 times 4.5 plus 2 gives 15.5 mm.
    TReportBand& g = GrupoDoPedido(Report2->Layout, 3 * Linha + 2);
    Rotulo(g, "lbNumero", "Número Pedido:", 0, 0, 28);
    Campo(g, "NUMERO_PEDIDO", 28, 0, 30);
    Rotulo(g, "lbEmissao", "Data Emissão:", 60, 0, 24);
    Campo(g, "DATA_EMISSAO", 84, 0, 24, "dd/mm/yyyy");
    Rotulo(g, "lbCliente", "Cliente:", 0, Linha, 20);
    Campo(g, "CODIGO_CLIENTE", 20, Linha, 16);
    Campo(g, "NOME_CLIENTE", 36, Linha, 100);
    Rotulo(g, "lbCidade", "Cidade:", 0, 2 * Linha, 16);
    Campo(g, "CLIENTE_CIDADE", 16, 2 * Linha, 50);
    Rotulo(g, "lbUF", "UF:", 68, 2 * Linha, 8);
    Campo(g, "CLIENTE_UF", 76, 2 * Linha, 8);
    Rotulo(g, "lbCEP", "CEP:", 86, 2 * Linha, 10);
    Campo(g, "CLIENTE_CEP", 96, 2 * Linha, 20);
    Rotulo(g, "lbDataEntrega", "Data Entrega:", 118, 2 * Linha, 24);
    Campo(g, "DATA_ENTREGA", 142, 2 * Linha, 20, "dd/mm/yyyy");
    Rotulo(g, "lbDataEmbarque", "Data Embarque:", 118, Linha, 26);
    Campo(g, "DATA_FATURAMENTO", 144, Linha, 20, "dd/mm/yyyy");
    ItensDoPedido(g,
                  {{"Produto", "CODIGO_PRODUTO", 20, "", taLeftJustify},
                   {"Descrição", "NOME", 100, "", taLeftJustify},
                   {"Qtde. Solicitada", "QUANTIDADE", 30, "#,0.000", taRightJustify},
                   {"Unid.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 14, "", taCenter}},
                  {{"QUANTIDADE", "TOTAL_QUANTIDADE"}});
    // Reaches into the item report just built, by the names GrupoDoPedido and ItensDoPedido give
    // their bands, so it has to follow both calls. The 1.5 puts the word on the same line as the
    // total.
    Rotulo(*Report2->Layout.Find("ppGroupHeaderBand1")->SubReport->Find("ppSummaryItens"), "lbTotal", "TOTAL",
           0, 1.5, 20);
    // This layout has a footer of its own with the notes alone, without the divergence warning
    // that RodapeVenda adds.
    TReportBand& f = Report2->Layout.AddBand(TBandKind::GroupFooter, "ppGroupFooterBand1", 10);
    f.GroupField = "NUMERO_PEDIDO";
    Rotulo(f, "lbObservacoes", "Observações:", 0, 1, 30);
    TReportItem& obs = f.Add(TReportItemKind::Memo, "dbObservacoes", 0, 1 + Linha,
                             Report2->Layout.Page.PrintableWidth(), Linha);
    obs.DataField = "OBSERVACOES_CONCATENADAS";
    obs.Font.Size = 8;
}

void TF_DigitacaoPedidoParametroRelatorio::CriaModeloB() {
    RepModeloB = NovoRelatorio("RepModeloB", "Venda");
    // This report may also be sent to a file; the AfterPrint handler then leaves its orders
    // unmarked.
    RepModeloB->AllowPrintToFile = true;
    TReportBand& g = GrupoDoPedido(RepModeloB->Layout, 8 * Linha + 2);
    CabecalhoVenda(g, true);
    // twelve columns across the page: 7 points, a millimetre apart
    ItensDoPedido(g,
                  {{"Item", "NUMERO_ITEM", 6, "00", taCenter},
                   {"Produto", "COD_NOME_PRODUTO", 49, "", taLeftJustify},
                   {"Quantidade", "QUANTIDADE", 14, "#,0.000", taRightJustify},
                   {"Valor Un.", "VALOR_UNITARIO", 13, "#,0.00", taRightJustify},
                   {"Total Produto", "VALOR_TOTAL", 17, "#,0.00", taRightJustify},
                   {"ICMS (%)", "ALIQ_ICMS", 11, "#,0.00", taRightJustify},
                   {"IPI (%)", "ALIQ_IPI", 8, "#,0.00", taRightJustify},
                   {"Valor IPI", "VALOR_IPI", 12, "#,0.00", taRightJustify},
                   {"Total Item", "TOTAL_ITEM", 14, "#,0.00", taRightJustify},
                   {"Peso Bruto", "PESO_BRUTO", 14, "#,0.000", taRightJustify},
                   {"Peso Líquido", "PESO_LIQUIDO", 16, "#,0.000", taRightJustify},
                   {"Div", "PROBLEMA_CADASTRAL", 4, "", taCenter}},
                  {{"VALOR_TOTAL", "TOTAL_VALOR"},
                   {"TOTAL_ITEM", "TOTAL_TOTAL_ITEM"},
                   {"VALOR_IPI", "TOTAL_VALOR_IPI"},
                   {"PESO_BRUTO", "TOTAL_PESO_BRUTO"},
                   {"PESO_LIQUIDO", "TOTAL_PESO_LIQUIDO"}},
                  7, 1);
    // True adds the line with the user who typed the order.
    RodapeVenda(RepModeloB->Layout, true);
}

// ---- options ----------------------------------------------------------------------------------------

void TF_DigitacaoPedidoParametroRelatorio::FormShow(TObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    codigo_representante = "0";
    modeloB_ = false;
    // Lista is a plain pointer that the opener sets, so the dialog has to cope with none.
    TQuery* pedido = Lista != nullptr ? Lista->Pedido() : nullptr;
    // The model is read from the order the list stands on, and it then applies to the whole print,
    // whichever orders were chosen. A closed or empty list keeps the ordinary layouts.
    if (pedido != nullptr && pedido->Active() && !pedido->IsEmpty())
        modeloB_ = pedido::Campo(pedido, "MODELO_IMPRESSAO_PEDIDO")->AsString() == "B";
    // Model B has one layout and one order per page, so both groups show that choice and are
    // locked. Imprime and PreparaRelatorio test modeloB_ themselves and do not depend on these
    // selections.
    if (modeloB_) {
        RadioGroup1->SetItemIndex(0);
        RadioGroup2->SetItemIndex(1);
        RadioGroup1->SetEnabled(false);
        RadioGroup2->SetEnabled(false);
    }
    if (Lista != nullptr) Label2->SetCaption(Lista->RazaoSocialEmpresa());
    CheckBox2->SetEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(TObject*) {
    // The box keeps its check mark when it is disabled, which does no harm because Imprime reads
    // it in the distribution case alone.
    CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == 2);
    // The dot-matrix form cannot be continuous, so choosing it moves the format to two per page;
    // the user may still change to one per page.
    if (RadioGroup1->ItemIndex() == 1) RadioGroup2->SetItemIndex(2);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(TObject*) {
    // Changing the selection below may call this handler again; the flag keeps that nested call
    // from asking a second time.
    if (ajustandoFormato_) return;
    if (RadioGroup2->ItemIndex() == 0 && RadioGroup1->ItemIndex() == 1) {
        ajustandoFormato_ = true;
        // Clears the flag on leaving the block, also when an exception passes through; left set,
        // it would silence the check for good.
        TFinally volta([this] { ajustandoFormato_ = false; });
        MessageDlg(String("Opção não permitida para ") + "\"" + Matricial + "\"", mtInformation, {mbOK}, 0);
        // Back to two per page, the format RadioGroup1Click picks for this layout.
        RadioGroup2->SetItemIndex(2);
    }
}

// ---- print and preview --------------------------------------------------------------------------------

void TF_DigitacaoPedidoParametroRelatorio::B_VisualizaClick(TObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    Imprime(false);
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(TObject* Sender) {
    TF_Print_Form5::B_ImprimeClick(Sender);
    Imprime(true);
}

void TF_DigitacaoPedidoParametroRelatorio::AbreItens() {
    // Loads the items of the order Q_Pedidos stands on. The group headers, Imprime and
    // ImprimeMatricial call it, and Q_Pedidos must be open on a row. Closing first makes the query
    // run again with the new key instead of keeping the previous order's rows.
    Q_ItemPedido->Close();
    Q_ItemPedido->ParamByName("SEQUENCIAL_PEDIDO")
        ->SetValue(colunas::Campo<Impresso>(Q_Pedidos, "SEQUENCIAL_PEDIDO")->Value());
    Q_ItemPedido->Open();
}

void TF_DigitacaoPedidoParametroRelatorio::Imprime(bool Impressora) {
    // every order of the selection, unfiltered, and whether any item has a registration problem
    Q_Pedidos->Close();
    // The form stays open between prints, so a filter left by an earlier distribution print has to
    // be removed, or the next layout would skip printed orders.
    Q_Pedidos->SetFiltered(false);
    Q_Pedidos->SetFilter({});
    Q_Pedidos->Open();
    AbreItens();
    divergencia_ = false;
    for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next())
        if (colunas::Campo<ItemImpresso>(Q_ItemPedido, "PROBLEMA_CADASTRAL")->AsString() == "*")
            divergencia_ = true;
    // the B model has a report of its own
    if (modeloB_) {
        EnviaRelatorio(RepModeloB, Impressora);
        return;
    }
    // otherwise the report of the layout chosen
    switch (RadioGroup1->ItemIndex()) {
        case 0:
            EnviaRelatorio(Report1, Impressora);
            break;
        case 2:
            if (CheckBox2->Checked()) {
                const String filtro = Q_Pedidos->Filter();
                // SqlPedidos reads IMPRESSO through NVL, so an order with a null mark counts as 0
                // and passes. The filter works on the opened query and leaves its SQL alone.
                Q_Pedidos->SetFilter(filtro.empty() ? String(" IMPRESSO = 0 ")
                                                    : filtro + " AND IMPRESSO = 0 ");
                Q_Pedidos->SetFiltered(true);
            }
            EnviaRelatorio(Report2, Impressora);
            break;
        case 1:
            ImprimeMatricial(Impressora);
            break;
    }
}

void TF_DigitacaoPedidoParametroRelatorio::PreparaRelatorio(TppReport* Relatorio) {
    // EnviaRelatorio clears this flag, so the logo is read once for each report sent and reused if
    // the report runs again from there. A logo that cannot be read, or whose format the report
    // does not support, becomes an empty string, and the header then leaves the image out.
    if (!logoCarregado_) {
        logoCarregado_ = true;
        std::unique_ptr<TBitmap> logo = LogotipoEmpresa();
        logo_ = logo != nullptr && ReportPictureSupported(logo->Bytes()) ? logo->Bytes() : String();
    }
    // Starting from 1 is what makes the second header reach 3 in GrupoDoPedido and break the page
    // after two orders.
    vQtdePedidos = 1;
    // a report bound for the printer keeps the orders of each page, to mark those of the pages
    // printed once the printer has them
    impressos_.clear();
    // Depends on DeviceType being set before the report starts. For a preview nothing is recorded.
    guardaImpressos_ = UpperCase(Relatorio->DeviceType) == "PRINTER";
    // The first page header raises this to 1, so the pages kept are numbered from 1, like those
    // they are compared with in MarcaImpressos.
    pagina_ = 0;
    // Negative stands for no order yet, for the bands placed before the first group header.
    pedidoAtual_ = -1;
    TReportBand* g = Relatorio->Layout.Find("ppGroupHeaderBand1");
    // Set again for every run, because the two-per-page count may have left it true at the end of
    // the last one. With one order per page it stays true throughout, since GrupoDoPedido changes
    // it for index 2 alone.
    g->NewPagePerGroup = RadioGroup2->ItemIndex() == 1 || modeloB_;
}

void TF_DigitacaoPedidoParametroRelatorio::EnviaRelatorio(TppReport* Relatorio, bool Impressora) {
    // Makes PreparaRelatorio read the logo afresh, so a changed logo shows in the next print
    // without reopening the dialog.
    logoCarregado_ = false;
    if (Impressora) {
        // Must precede Print, since the handlers before and after printing look at the device to
        // decide whether orders are recorded and marked. It goes back to the screen afterwards.
        Relatorio->DeviceType = "Printer";
        Relatorio->Print();
        Relatorio->DeviceType = "Screen";
    } else {
        Relatorio->DeviceType = "Screen";
        Preview(this, Relatorio);
    }
}

// The order of each band a report bound for the printer places, on the page it went to: a group
// header begins its order's group; the items, the notes and whatever else follows belong to it.
void TF_DigitacaoPedidoParametroRelatorio::GuardaImpresso(const TReportBand& Banda) {
    if (!guardaImpressos_) return;
    // The group header is where the report passes to another order, so the key is taken from
    // Q_Pedidos there and kept for the bands that follow. At the end of the query there is no row
    // to read.
    if (Banda.Kind == TBandKind::GroupHeader && !Q_Pedidos->Eof())
        pedidoAtual_ = colunas::Campo<Impresso>(Q_Pedidos, "SEQUENCIAL_PEDIDO")->AsLargeInt();
    if (pedidoAtual_ < 0) return;
    // Keeps one entry for a run of bands of the same order on the same page. An order 7 that
    // starts on page 1 and ends on page 2, followed there by order 8, leaves (1, 7), (2, 7) and
    // (2, 8).
    if (!impressos_.empty() && impressos_.back().Pagina == pagina_ &&
        impressos_.back().Pedido == pedidoAtual_)
        return;
    impressos_.push_back({pagina_, pedidoAtual_});
}

// The orders on the pages the printer received, marked once it has them, in one transaction.
void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos(const TppReport& Relatorio) {
    // Recording stops and the list is emptied before anything is written, so the same entries
    // cannot be marked a second time if the update fails or the handler runs again.
    guardaImpressos_ = false;
    const std::vector<TPedidoNaPagina> paginas = std::exchange(impressos_, {});
    std::vector<dados::Chave> pedidos;
    // The user may have printed part of the pages; both ends of the range count. With (1, 7), (2,
    // 7), (2, 8) and (4, 9) kept and pages 2 to 3 printed, orders 7 and 8 are marked and 9 is not.
    for (const TPedidoNaPagina& p : paginas)
        if (p.Pagina >= Relatorio.FirstPrintedPage() && p.Pagina <= Relatorio.LastPrintedPage())
            pedidos.push_back(p.Pedido);
    // An order that spans pages is in the list more than once. unique removes neighbours alone, so
    // the sort has to come first.
    std::sort(pedidos.begin(), pedidos.end());
    pedidos.erase(std::unique(pedidos.begin(), pedidos.end()), pedidos.end());
    // Without orders no unit of work is opened.
    if (pedidos.empty()) return;
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::MarcaPedidoImpresso);
    for (dados::Chave p : pedidos)
        dados::Executa(
            "UPDATE TORVA_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
            {{"SEQUENCIAL_PEDIDO", p}});
    // Reached when all the updates went through; an exception in the loop leaves none of the marks
    // committed.
    trabalho.Commit();
}

// ---- the dot-matrix layout ------------------------------------------------------------------------------

void TF_DigitacaoPedidoParametroRelatorio::ImprimeMatricial(bool Impressora) {
    // Any other format than one per page is treated as two per page.
    const bool umPorPagina = RadioGroup2->ItemIndex() == 1;
    // A page of 33 lines holds one order. One of 66 holds two, whose blocks start from rows 1 and
    // 35.
    RDprint1->SetTamanhoQteLinhas(umPorPagina ? 33 : 66);
    RDprint1->Titulo = "Impressão de Pedidos";
    RDprint1->OpcoesPreview.CaptionPreview = "Impressão de Pedidos";
    // The component handles both outputs; the buttons differ in whether it shows its preview.
    RDprint1->OpcoesPreview.Preview = !Impressora;
    RDprint1->Abrir();
    try {
        // Base row of the order being printed, either 1 or 35; ImprimePedidoMatricial counts its
        // rows from it.
        int s = 1;
        bool primeiro = true;
        for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) {
            if (!primeiro) {
                // Decides where the next order goes. With two per page the first uses rows 2 to
                // 30, the second gets s = 35 and rows 36 to 64, and the third finds s at 35,
                // starts a new page and returns to 1. With one per page there is a new page for
                // each order after the first.
                if (umPorPagina || s != 1) {
                    RDprint1->Novapagina();
                    s = 1;
                } else {
                    s = 35;
                }
            }
            primeiro = false;
            // The items have to follow the order before it prints; the form reads them straight
            // from Q_ItemPedido.
            AbreItens();
            ImprimePedidoMatricial(s);
        }
    } catch (...) {
        // the job is closed without being delivered: what it holds stays readable in the component
        const String porta = RDprint1->PortaComunicacao;
        RDprint1->PortaComunicacao.clear();
        // Puts the port back when the handler is left, also if Fechar itself throws, so that the
        // next print has its destination again.
        TFinally volta([&] { RDprint1->PortaComunicacao = porta; });
        RDprint1->Fechar();
        throw;
    }
    RDprint1->Fechar();
}

// Prints one order on rows s+1 to s+29: the heading, the items and two closing lines. The caller
// has placed Q_Pedidos on the order and opened its items.
void TF_DigitacaoPedidoParametroRelatorio::ImprimePedidoMatricial(int s) {
    TRDprint* rd = RDprint1;
    // No text passes the form's width: each is cut at the form's last column, or to the characters
    // the layout gives its field where fewer; a right-aligned one keeps to the columns up to its end.
    const int colunas = rd->TamanhoQteColunas();
    // Writes from a column to the right. In column 50 of 80 there is room for 31 characters (80 -
    // 50 + 1), so the limit of 40 given for the seller's name is cut to 31.
    auto imp = [&](int linha, int coluna, const String& texto, int largura = INT_MAX) {
        rd->Imp(linha, coluna, Copia(texto, std::min(largura, colunas - coluna + 1)));
    };
    // Here coluna is where the text ends, so at most that many characters fit to its left.
    auto impD = [&](int linha, int coluna, const String& texto) {
        rd->ImpD(linha, coluna, Copia(texto, std::min(coluna, colunas)));
    };
    // The local variable colunas does not get in the way of colunas::Campo: before :: the language
    // looks for namespaces and types, not variables.
    auto campo = [this](colunas::TNomeCampo<Impresso> nome) {
        return colunas::Campo<Impresso>(Q_Pedidos, nome)->AsString();
    };
    imp(s + 1, 2, "PEDIDO " + campo("NUMERO_PEDIDO"));
    impD(s + 1, colunas,
         "DATA " +
             FormatDateTime("dd/mm/yyyy", colunas::Campo<Impresso>(Q_Pedidos, "DATA_EMISSAO")->AsDateTime()));
    rd->ImpLinha(s + 2, 1, colunas);
    imp(s + 3, 2, "CLIENTE    " + campo("CODIGO_CLIENTE") + " - " + campo("NOME_CLIENTE"), 49);
    imp(s + 3, 50, "VENDEDOR " + campo("NOME_FANTASIA_REPRESENTANTE"), 40);
    imp(s + 4, 2, "ENDERECO   " + campo("CLIENTE_ENDERECO_NUMERO"));
    imp(s + 4, 50, "BAIRRO   " + campo("CLIENTE_BAIRRO"));
    imp(s + 5, 2, "CIDADE     " + campo("CLIENTE_CIDADE") + "-" + campo("CLIENTE_UF"));
    imp(s + 5, 50, "FONE     " + campo("FONE_CLIENTE"));
    imp(s + 6, 2, "COND PAGTO " + campo("DESCRICAO_CONDICAO_PAGAMENTO") + " - " + campo("ESPECIE_COBRANCA"));
    rd->ImpLinha(s + 7, 1, colunas);
    imp(s + 8, 2, "PRODUTO");
    imp(s + 8, 10, "DESCRIÇÃO");
    imp(s + 8, 52, "UNID.");
    imp(s + 8, 60, "QTDE");
    impD(s + 8, colunas, "UNITÁRIO");
    rd->ImpLinha(s + 9, 1, colunas);
    // items on rows s+10 to s+27; one more continues on the next page, from row s+11
    int linha = s + 10;
    for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next()) {
        // The test comes before the item is written, so an order with exactly 18 items stays on
        // one page and prints no continuation mark. The first page takes 18 items and later ones
        // 17: 40 items need three pages, with 18, 17 and 5. The base row s is kept on the new
        // page, so the closing lines land on s+28 and s+29 there, and the caller can still place
        // the next order from s.
        if (linha > s + 27) {
            impD(s + 28, colunas, "**Continua**");
            rd->Novapagina();
            linha = s + 11;
        }
        auto item = [this](colunas::TNomeCampo<ItemImpresso> nome) {
            return colunas::Campo<ItemImpresso>(Q_ItemPedido, nome);
        };
        imp(linha, 2, item("CODIGO_PRODUTO")->AsString());
        // Forty characters from column 10 end at column 49, short of the unit in column 52.
        imp(linha, 10, item("NOME")->AsString(), 40);
        imp(linha, 52, item("TIPO_UNIDADE_MEDIDA_PRODUTO")->AsString());
        // Two decimals, and a third when it is not zero: 2.5 prints as 2.50 and 2.125 as 2.125.
        imp(linha, 60, FormatFloat(",0.00#", item("QUANTIDADE")->AsFloat()));
        // The same order-wide choice as in the graphic reports: below three decimals the price
        // shows at least two, otherwise at least four. An order with a price of 12.345 therefore
        // prints its 12.5 as 12.5000.
        impD(linha, colunas,
             FormatFloat(item("QTDE_DECIMAL")->AsInteger() < 3 ? ",0.00#" : ",0.0000#",
                         item("VALOR_UNITARIO")->AsFloat()));
        ++linha;
    }
    // Written after the loop, so on an order of several pages these lines stand on the last one,
    // in the row where the earlier pages carry the continuation mark.
    imp(s + 28, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
    imp(s + 29, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

void TF_DigitacaoPedidoParametroRelatorio::FiltraPedidos(const String& Filtro) {
    // Has to be called before printing opens the query. The text lands after a complete condition
    // in the WHERE clause, so it must bring its own AND. The mark is an SQL comment: if it were
    // left in place, the query would still run and select every order.
    SubstituiNoSQL(Q_Pedidos, "/*FILTRO*/", Filtro);
}

TAberturaDialogo<TComponent*, TPedidoDaLista&, const String&>& DialogoImpressao() {
    // Built on first use, so that the registration below can run in any order among the static
    // initializers.
    static TAberturaDialogo<TComponent*, TPedidoDaLista&, const String&> d(
        "TF_DigitacaoPedidoParametroRelatorio");
    return d;
}

namespace {
// The order list opens the dialog with the condition on its chosen orders.
const bool registrado = [] {
    DialogoImpressao().Registra([](TComponent* Dono, TPedidoDaLista& Lista, const String& Filtro) {
        TOwned<TF_DigitacaoPedidoParametroRelatorio> f = NewOwned<TF_DigitacaoPedidoParametroRelatorio>(Dono);
        // Lets other code reach the open dialog through the global reference while it is on
        // screen.
        F_DigitacaoPedidoParametroRelatorio = f.get();
        // The list and the filter have to be set before ShowModal: FormShow reads the print model
        // and the company's name from the list, and the print buttons work as soon as the form is
        // visible.
        f->Lista = &Lista;
        f->FiltraPedidos(Filtro);
        f->ShowModal();
    });
    // The value itself is not used; initializing the constant is what runs the registration at
    // program start.
    return true;
}();
}  // namespace
