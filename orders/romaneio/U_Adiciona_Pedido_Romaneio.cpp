/*
 * Moves orders between a grid of candidates and a load list, and sends the finished list to
 * expedition. A click gathers order keys from a grid and asks the rules; the writes that move
 * orders then compare the stored rows with the shown ones inside a unit of work, and both grids
 * are read again. The current list is sequencial_romaneio, empty while there is none, and the add
 * methods take a closed Q_Pedido_Romaneio to mean that a list must first be created or chosen.
 * Company, period and user settings come from the order list that opened the form.
 */
#include "orders/romaneio/U_Adiciona_Pedido_Romaneio.h"

#include <algorithm>
#include <map>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/AcoesQueGravam.h"
#include "framework/C_OrdenacaoTitulo.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_PesquisaGlobal5.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/comum/FormatosExibicao.h"
#include "orders/comum/ListaRomaneio.h"
#include "orders/regras/Confirmacao.h"
#include "orders/regras/Romaneio.h"
#include "orders/romaneio/EscolhaRomaneio.h"
#include "rtl/DateUtils.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"

// Set by AbreMontagemRomaneio to the form it has just created. They do not own it: the form
// belongs to a local variable there and is freed when the modal showing ends.
TComponentRef<TF_AdicionaPedidoRomaneio> F_AdicionaPedidoRomaneio;
TComponentRef<TF_AdicionaPedidoRomaneioCarregamento> F_AdicionaPedidoRomaneioCarregamento;

namespace {

const char* const MsgSelecione =
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
const char* const MsgMarchant =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";

// The computed columns of a candidate: its total, its agent's minimum order, the other orders of a
// Marchant agent that day (of the same region or team, and delivery day), freight and delivery place.
String ColunasCandidato(bool Regiao, bool FiltroData, bool Carregamento) {
    // The group whose orders QTDE_MARCHANT counts. By region the delivery date must match too,
    // except when loading by loading order; by team it must match only while the delivery filter
    // is on. The count does not leave out the row's own order, so a single order whose agent and
    // customer are the same entity can already count 1.
    const String mesmoGrupo =
        Regiao
            ? (Carregamento ? "           AND P2.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA\n"
                            : "           AND P2.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA\n"
                              "           AND P2.DATA_ENTREGA = PEDIDO.DATA_ENTREGA\n")
            : (String("           AND P2.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n") +
               (FiltroData ? "           AND P2.DATA_ENTREGA = PEDIDO.DATA_ENTREGA\n" : ""));
    // The total rounds each item to cents before adding. Take a unit item of 10 at 4.00 with a
    // gross weight of 2.5: if the product is kept in KG it is worth 10 * 2.5 * 4.00 = 100.00;
    // otherwise the expedited quantity counts once there is one, so 8 expedited give 32.00 and
    // none expedited give 40.00. An item of another unit type is quantity times price.
    return String(
        "               (SELECT ROUND(SUM(ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U',\n"
        "                         DECODE(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA), 'KG',\n"
        "                                I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO,\n"
        "                                DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, "
        "I.QUANTIDADE_EXPEDIDO)\n"
        "                                  * I.VALOR_UNITARIO),\n"
        "                         I.QUANTIDADE * I.VALOR_UNITARIO), 2)), 2)\n"
        "                  FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR\n"
        "                 WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO\n"
        "                   AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) VALOR_TOTAL,\n"
        "               NVL((SELECT ECR.PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
        "                     WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
        "                       AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) "
        "PEDIDO_MINIMO,\n"
        "               TC.COMPOSICAO,\n"
        "               DECODE(TC.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', "
        "'Margem')\n"
        "                 DESCRICAO_COMPOSICAO,\n"
        "               (SELECT COUNT(*) FROM TORVA_VEN.PEDIDO P2, TORVA_FIN.REPRESENTANTE R2,\n"
        "                       TORVA_FIN.TIPO_COMISSAO T2, TORVA_FIN.CLIENTE C2\n"
        "                 WHERE P2.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA\n"
        "                   AND TRUNC(P2.DATA_EMISSAO) = TRUNC(PEDIDO.DATA_EMISSAO)\n"
        "                   AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL\n"
        "                   AND R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE\n"
        "                   AND T2.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO AND T2.COMPOSICAO = 'R'\n"
        "                   AND C2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE AND R2.ID_ENTIDADE = "
        "C2.ID_ENTIDADE\n" +
        mesmoGrupo +
        "               ) QTDE_MARCHANT,\n"
        "               DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n"
        "               DECODE(PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, NULL,\n"
        "                      E.ENDERECO || ' - ' || E.NUMERO || ' ,' || E.CIDADE,\n"
        "                      LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE) LOCAL_ENTREGA\n");
}

// The screen's filters of the candidates, besides the conditions of a candidate
// (pedidos::regras::CondicaoCandidatoRomaneio): its region or team, the period and, outside loading by
// loading order, the user who typed it.
String FiltroCandidatos(bool Regiao, bool FiltroData, bool Carregamento) {
    // Region 0 or team '0' switches the condition off, so the user without a chosen region or team
    // sees the orders of them all.
    const String grupo =
        Regiao ? "   AND (PEDIDO.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA OR "
                 ":SEQUENCIAL_REGIAO_VENDA = 0)\n"
               : "   AND (:CODIGO_EQUIPE_VENDA = '0' OR EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA EQP\n"
                 "         WHERE EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n"
                 "           AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA))\n";
    String periodo;
    // With the delivery filter or with loading order the issue period binds without exception.
    // Only the remaining texts carry FILTRAR_DATA, whose value 0 lets orders of any date through;
    // abreCandidatos therefore looks for that parameter before setting it.
    if (FiltroData || Carregamento)
        periodo = "   AND PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL\n";
    else
        periodo = "   AND (:FILTRAR_DATA = 0 OR PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL)\n";
    if (FiltroData)
        periodo += "   AND PEDIDO.DATA_ENTREGA BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO\n";
    // With 0 the DECODE compares the column with itself, which filters by no particular user; with
    // another value it compares with USER, the user of the database session.
    const String usuario = Carregamento
                               ? ""
                               : "   AND PEDIDO.USUARIO_DIGITACAO = DECODE(:VISUALIZA_PEDIDOS_USUARIO, 0, "
                                 "PEDIDO.USUARIO_DIGITACAO, USER)\n";
    // Each part is empty or starts with AND, so the result can only follow another condition;
    // TextoCandidatos puts it right after the candidate's own.
    return grupo + periodo + usuario;
}

// The candidate texts share everything but the team or region condition, the period and the marker.
String TextoCandidatos(const String& Tag, bool Regiao, bool FiltroData, bool Carregamento) {
    // The inner query computes the columns and the outer one filters on them, since a WHERE clause
    // cannot use an alias of its own SELECT. With a minimum of 500.00, an order of 480.00 is
    // offered only when its customer has exactly one row in ESPECIE_COBRANCA_CLIENTE; a null total
    // takes the minimum's value and passes. City, delivery place and commission type are outer
    // joins, so an order lacking one of them is still listed.
    return "SELECT " + Tag +
           " TMP.*, TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(TMP.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
           "  FROM (SELECT PEDIDO.*, E.CPF_CNPJ CGC_CLIENTE, E.NOME RAZAO_SOCIAL_CLIENTE, E.FANTASIA, "
           "E.BAIRRO,\n"
           "               E.CEP, CID.DESCRICAO CIDADE, CID.UF,\n" +
           ColunasCandidato(Regiao, FiltroData, Carregamento) +
           "          FROM TORVA_VEN.PEDIDO PEDIDO, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.CLIENTE C,\n"
           "               TORVA_VEN.ENTIDADE E, TORVA_FIN.CIDADE CID, TORVA_FIN.LOCAL_ENTREGA LE,\n"
           "               TORVA_FIN.TIPO_COMISSAO TC\n"
           "         WHERE R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
           "           AND C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
           "           AND E.ID_ENTIDADE = C.ID_ENTIDADE\n"
           "           AND CID.ID_CIDADE(+) = E.ID_CIDADE\n"
           "           AND LE.SEQUENCIAL_LOCAL_ENTREGA(+) = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n"
           "           AND TC.ID_TIPO_COMISSAO(+) = R.ID_TIPO_COMISSAO\n"
           "           AND " +
           pedidos::regras::CondicaoCandidatoRomaneio(Carregamento) +
           FiltroCandidatos(Regiao, FiltroData, Carregamento) +
           (Carregamento || FiltroData ? "" : "/*FILTRO_PEDIDOS*/\n") +
           "       ) TMP\n"
           " WHERE (NVL(TMP.VALOR_TOTAL, TMP.PEDIDO_MINIMO) >= TMP.PEDIDO_MINIMO\n"
           "        OR (SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE ECC\n"
           "             WHERE ECC.CODIGO_CLIENTE = TMP.CODIGO_CLIENTE) = 1)\n"
           "/* Clausula ORDER BY */\n" +
           (Carregamento
                ? " ORDER BY TMP.NUMERO_PEDIDO"
                : " ORDER BY TMP.SEQUENCIAL_PEDIDO, TMP.DATA_EMISSAO, TMP.VALOR_TOTAL, TMP.CODIGO_CLIENTE, "
                  "TMP.FANTASIA, TMP.LOCAL_ENTREGA");
}

String TextoRomaneio(const String& Tag, bool Carregamento) {
    // POSICAO numbers the rows by loading position, ties by order number. Stored positions 0, 1
    // and 2 become 1, 2 and 3 when loading by loading order; otherwise 0 counts as 9999, so the
    // unplaced order comes last and the others keep 1 and 2. QDTE_EXPEDIDO is the batch count of
    // the row's own order in the first case and of the whole list in the second, which decides how
    // far one expedited batch blocks removal.
    return "SELECT " + Tag +
           " V.*, TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(V.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO,\n"
           "       ROW_NUMBER() OVER (ORDER BY " +
           (Carregamento ? "NVL(V.ORDEM_CARREGAMENTO, 0)"
                         : "DECODE(NVL(V.ORDEM_CARREGAMENTO, 0), 0, 9999, V.ORDEM_CARREGAMENTO)") +
           ", V.NUMERO_PEDIDO) POSICAO,\n" +
           (Carregamento
                ? "       SUM(V.ITEM_EXPEDIDO) OVER (PARTITION BY V.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO\n"
                : "       SUM(V.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO\n") +
           "  FROM (SELECT PEDIDO.*, E.NOME RAZAO_SOCIAL_CLIENTE, E.FANTASIA, E.BAIRRO, CID.DESCRICAO "
           "CIDADE, "
           "CID.UF,\n"
           "               E.ID_ENTIDADE ID_ENTIDADE_CLIENTE,\n"
           "               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_LOTE L, TORVA_VEN.ITEM_PEDIDO I\n"
           "                 WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
           "                   AND I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO,\n"
           "               COUNT(*) OVER () QUANTIDADE_REGISTROS,\n"
           "               (SELECT COUNT(*) FROM TORVA_VEN.PEDIDO P2, TORVA_FIN.REPRESENTANTE R2,\n"
           "                       TORVA_FIN.TIPO_COMISSAO T2, TORVA_FIN.CLIENTE C2\n"
           "                 WHERE P2.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO\n"
           "                   AND R2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE\n"
           "                   AND T2.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO AND T2.COMPOSICAO = 'R'\n"
           "                   AND C2.CODIGO_CLIENTE = P2.CODIGO_CLIENTE AND R2.ID_ENTIDADE = "
           "C2.ID_ENTIDADE) MARCHANT,\n"
           "               DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,\n"
           "               DECODE(PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, NULL,\n"
           "                      E.ENDERECO || ' - ' || E.NUMERO || ' ,' || E.CIDADE,\n"
           "                      LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE) LOCAL_ENTREGA\n"
           "          FROM TORVA_VEN.PEDIDO PEDIDO, TORVA_FIN.CLIENTE C, TORVA_VEN.ENTIDADE E, "
           "TORVA_FIN.CIDADE CID,\n"
           "               TORVA_FIN.LOCAL_ENTREGA LE\n"
           "         WHERE C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
           "           AND E.ID_ENTIDADE = C.ID_ENTIDADE\n"
           "           AND CID.ID_CIDADE(+) = E.ID_CIDADE\n"
           "           AND LE.SEQUENCIAL_LOCAL_ENTREGA(+) = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n"
           "           AND PEDIDO.SEQUENCIAL_ROMANEIO > 0\n"
           "           AND PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
           "           AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA) V\n"
           "/* Clausula ORDER BY */\n"
           " ORDER BY POSICAO";
}

// "IN (:K0, :K1, ...)" bound to the keys [Inicio, Fim).
String ListaBinds(size_t Quantos) {
    // Three keys give "IN (:K0, :K1, :K2)". Zero would give an empty list, which is not valid SQL;
    // the callers loop only while keys remain, so they ask for at least one.
    String s = "IN (";
    for (size_t i = 0; i < Quantos; ++i) s += (i ? ", :K" : ":K") + std::to_string(i);
    return s + ")";
}

// Oracle takes at most 1000 expressions in an IN list, so 2500 keys go in three statements of
// 1000, 1000 and 500.
constexpr size_t TamanhoLote = 1000;

// The fields of the form's datasets and of the rows its actions read again: each dataset's names are
// listed once, and a misspelt one does not build.

// A candidate: the order row and what the candidates' text adds to it.
constexpr const char* CamposCandidato[] = {
    "CGC_CLIENTE",
    "RAZAO_SOCIAL_CLIENTE",
    "FANTASIA",
    "BAIRRO",
    "CEP",
    "CIDADE",
    "UF",
    "VALOR_TOTAL",
    "PEDIDO_MINIMO",
    "COMPOSICAO",
    "DESCRICAO_COMPOSICAO",
    "QTDE_MARCHANT",
    "FRETE",
    "LOCAL_ENTREGA",
    "PESO_TOTAL_PEDIDO",
};
constexpr colunas::TCampos Candidato{pedido::Colunas, CamposCandidato};

// An order of the list on the screen: the order row and what the list's text adds to it.
constexpr const char* CamposNoRomaneio[] = {
    "RAZAO_SOCIAL_CLIENTE",
    "FANTASIA",
    "BAIRRO",
    "CIDADE",
    "UF",
    "ID_ENTIDADE_CLIENTE",
    "ITEM_EXPEDIDO",
    "QUANTIDADE_REGISTROS",
    "MARCHANT",
    "FRETE",
    "LOCAL_ENTREGA",
    "PESO_TOTAL_PEDIDO",
    "POSICAO",
    "QDTE_EXPEDIDO",
};
constexpr colunas::TCampos NoRomaneio{pedido::Colunas, CamposNoRomaneio};

// The lookups of one figure or flag each: the list's last position, its Marchant orders, its route
// integration, the company's default freight and delivery order.
constexpr const char* CamposOrdem[] = {"ORDEM"};
constexpr colunas::TConsulta Ordem{CamposOrdem};
constexpr const char* CamposMarchant[] = {"MARCHANT"};
constexpr colunas::TConsulta Marchant{CamposMarchant};
constexpr const char* CamposRoteirizacao[] = {"POSSUI_ROTEIRIZACAO", "ROTEIRIZADOR"};
constexpr colunas::TConsulta Roteirizacao{CamposRoteirizacao};
constexpr const char* CamposFretePadrao[] = {"FRETE_PADRAO"};
constexpr colunas::TConsulta FretePadrao{CamposFretePadrao};
constexpr const char* CamposOrdemEntrega[] = {"UTILIZA_ORDEM_ENTREGA"};
constexpr colunas::TConsulta OrdemEntrega{CamposOrdemEntrega};

// An order read again under the lock of an action on the list: as the addition, the removal and the
// sending read it.
constexpr const char* CamposIncluido[] = {"SEQUENCIAL_ROMANEIO", "SITUACAO",       "FECHADO",
                                          "SITUACAO_SINTEGRA",   "CODIGO_EMPRESA", "ITENS"};
constexpr colunas::TConsulta Incluido{CamposIncluido};
constexpr const char* CamposRemovido[] = {"SEQUENCIAL_ROMANEIO", "SITUACAO"};
constexpr colunas::TConsulta Removido{CamposRemovido};
constexpr const char* CamposEnviado[] = {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_MODALIDADE_FRETE",
                                         "SITUACAO", "ITENS"};
constexpr colunas::TConsulta Enviado{CamposEnviado};

// The load list's number as the form keeps it (a text, "" while there is none) as its key.
dados::Chave Chave(const String& Romaneio) {
    // A text that is not a number, the empty one included, becomes 0. The list's query demands a
    // key above 0, so having no list reads as a list without rows instead of an error.
    return StrToInt64Def(Romaneio, 0);
}

}  // namespace

// ---- construction --------------------------------------------------------------------------------

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* AOwner)
    : TF_AdicionaPedidoRomaneio(AOwner, TOpcoes{}) {}

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* AOwner, const TOpcoes& Opcoes)
    : TF_Single_Form5(AOwner), opcoes(Opcoes) {
    // Runs after opcoes is set, because the SQL texts, the visible controls and one button name
    // depend on it. It also runs before the body of a derived constructor.
    Monta();
}

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(TComponent* AOwner)
    : TF_AdicionaPedidoRomaneio(AOwner, TOpcoes{true, "/*PRG# 6544*/"}) {
    // The base constructor has already run Monta, so these two calls replace the name and caption
    // it gave.
    SetName("F_AdicionaPedidoRomaneioCarregamento");
    SetCaption("-");
}

void TF_AdicionaPedidoRomaneio::Monta() {
    SetName("F_AdicionaPedidoRomaneio");
    SetCaption("Adiciona Pedido ao Romaneio");
    SetWindowState(wsMaximized);

    // The queries come first because the grids below are attached to DS_Pedidos and
    // DS_Pedido_Romaneio, which are created there.
    criaConsultas();

    // ---- top panel ----
    chkMeusPedidos = NewControl<TCheckBox>(
        this, this, "chkMeusPedidos",
        {.Caption = "Visualizar Somente  meus Pedidos", .Visible = !opcoes.Carregamento});
    chkMeusPedidos->OnClick = [this](TObject* s) { chkMeusPedidosClick(s); };
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Observações"});
    Edit1 = NewControl<TEdit>(this, this, "Edit1");
    CHK_FiltroData = NewControl<TCheckBox>(this, this, "CHK_FiltroData", {.Caption = "Data Entrega"});
    // The date boxes and the filter button start disabled to agree with the unchecked box;
    // CHK_FiltroDataClick enables all three.
    EDT_DataInicial = NewControl<TcxDateEdit>(this, this, "EDT_DataInicial", {.Enabled = false});
    EDT_DataFinal = NewControl<TcxDateEdit>(this, this, "EDT_DataFinal", {.Enabled = false});
    B_Filtrar = NewControl<TButton>(this, this, "B_Filtrar", {.Caption = "Filtrar", .Enabled = false});
    CHK_FiltroData->OnClick = [this](TObject* s) { CHK_FiltroDataClick(s); };
    B_Filtrar->OnClick = [this](TObject* s) { B_FiltrarClick(s); };
    rdgNomeSocialRazaoSocial = NewControl<TRadioGroup>(this, this, "rdgNomeSocialRazaoSocial",
                                                       {.Caption = "Identificar clientes por"});
    rdgNomeSocialRazaoSocial->Items()->Add("Nome Fantasia");
    rdgNomeSocialRazaoSocial->Items()->Add("Razão Social");
    rdgNomeSocialRazaoSocial->SetItemIndex(0);

    // ---- the two grids and the buttons between them ----
    GroupBox1 = NewControl<TGroupBox>(this, this, "GroupBox1", {.Caption = "Pedidos"});
    DBGrid1 = NewControl<TDBGrid>(this, GroupBox1, "DBGrid1", {.Align = alClient, .Hint = MsgSelecione});
    DBGrid1->SetDataSource(DS_Pedidos);
    DBGrid1->SetReadOnly(true);
    // Adding and removing work on the SelectedRows of the two grids, so both need multiple
    // selection.
    DBGrid1->SetOptions(DBGrid1->Options() | dgMultiSelect);
    // A double click does what the ">" button does: it adds the selected rows, not just the one
    // under the mouse.
    DBGrid1->OnDblClick = [this](TObject* s) { b_AdicionaClick(s); };
    DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    GroupBox2 = NewControl<TGroupBox>(this, this, "GroupBox2", {.Caption = "Romaneio"});
    DBGrid2 = NewControl<TDBGrid>(this, GroupBox2, "DBGrid2", {.Align = alClient});
    DBGrid2->SetDataSource(DS_Pedido_Romaneio);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetOptions(DBGrid2->Options() | dgMultiSelect);
    // Sorting by a title is offered on this grid only when loading by loading order. It changes
    // how the rows are shown but not their positions, since renumera goes by POSICAO.
    if (opcoes.Carregamento) DBGrid2->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
    b_Adiciona_Todos = NewControl<TButton>(this, this, "b_Adiciona_Todos", {.Caption = ">>"});
    b_Adiciona = NewControl<TButton>(this, this, "b_Adiciona", {.Caption = ">"});
    // The removal buttons start disabled, as there is no list yet; abreRomaneio enables them when
    // it finds rows.
    b_Remove_Todos = NewControl<TButton>(this, this, "b_Remove_Todos", {.Caption = "<<", .Enabled = false});
    b_Remove = NewControl<TButton>(this, this, "b_Remove", {.Caption = "<", .Enabled = false});
    b_Sobe = NewControl<TButton>(this, this, "b_Sobe", {.Caption = "Sobe"});
    b_Desce = NewControl<TButton>(this, this, "b_Desce", {.Caption = "Desce"});
    b_Adiciona_Todos->OnClick = [this](TObject* s) { b_Adiciona_TodosClick(s); };
    b_Adiciona->OnClick = [this](TObject* s) { b_AdicionaClick(s); };
    b_Remove_Todos->OnClick = [this](TObject* s) { b_Remove_TodosClick(s); };
    b_Remove->OnClick = [this](TObject* s) { b_RemoveClick(s); };
    b_Sobe->OnClick = [this](TObject* s) { b_SobeClick(s); };
    b_Desce->OnClick = [this](TObject* s) { b_DesceClick(s); };
    b_enviar = NewControl<TSpeedButton>(this, ToolBar1, opcoes.Carregamento ? "b_Enviar" : "b_enviar",
                                        {.Caption = "&Enviar Expedição", .Enabled = false});
    b_enviar->OnClick = [this](TObject* s) { b_EnviarClick(s); };
    b_Romaneio =
        NewControl<TSpeedButton>(this, ToolBar1, "b_Romaneio", {.Caption = "Romaneio", .Enabled = false});
    b_Romaneio->OnClick = [this](TObject* s) { b_RomaneioClick(s); };
    Label4 = NewControl<TLabel>(this, this, "Label4", {.Caption = "0"});
    Label5 = NewControl<TLabel>(this, this, "Label5", {.Caption = "0.000"});

    OnCloseQuery = [this](TObject* s, bool& pode) { FormCloseQuery(s, pode); };
}

void TF_AdicionaPedidoRomaneio::criaConsultas() {
    const String tag = opcoes.Tag;
    // These four queries only hold SQL text: region or team, each with and without the delivery
    // filter. The one that is opened is Q_Pedidos, which gets the text of one of them. A filter
    // for the candidates must therefore be put into the holders before their text is copied.
    Q_PedidosRegiao =
        dados::CriaQuery(this, "Q_PedidosRegiao", TextoCandidatos(tag, true, false, opcoes.Carregamento));
    Q_PedidosEquipe =
        dados::CriaQuery(this, "Q_PedidosEquipe", TextoCandidatos(tag, false, false, opcoes.Carregamento));
    Q_PedidoRegiaoFiltroData = dados::CriaQuery(this, "Q_PedidoRegiaoFiltroData",
                                                TextoCandidatos(tag, true, true, opcoes.Carregamento));
    Q_PedidoEquipeFiltroData = dados::CriaQuery(this, "Q_PedidoEquipeFiltroData",
                                                TextoCandidatos(tag, false, true, opcoes.Carregamento));
    // Begins with the region text so that it has a complete statement; FormShow replaces it with
    // the text that fits the user.
    Q_Pedidos = dados::CriaQuery(this, "Q_Pedidos", Q_PedidosRegiao->SQL().Text());
    Q_Pedidos->AfterOpen = [](TDataSet* d) { AplicaFormatos(d); };
    DS_Pedidos = NewNamed<TDataSource>(this, "DS_Pedidos");
    DS_Pedidos->SetDataSet(Q_Pedidos);
    Q_Pedido_Romaneio = dados::CriaQuery(this, "Q_Pedido_Romaneio", TextoRomaneio(tag, opcoes.Carregamento));
    Q_Pedido_Romaneio->AfterOpen = [](TDataSet* d) { AplicaFormatos(d); };
    // Fires as the cursor moves, also during loops over the list such as chavesDoRomaneio, so its
    // handler must not move the cursor itself.
    Q_Pedido_Romaneio->AfterScroll = [this](TDataSet* d) { Q_Pedido_RomaneioAfterScroll(d); };
    DS_Pedido_Romaneio = NewNamed<TDataSource>(this, "DS_Pedido_Romaneio");
    DS_Pedido_Romaneio->SetDataSet(Q_Pedido_Romaneio);
    // A list without orders gives 0 rather than null, so its first order gets position 1.
    Q_OrdemCarregamento =
        dados::CriaQuery(this, "Q_OrdemCarregamento",
                         "SELECT " + tag +
                             " NVL(MAX(ORDEM_CARREGAMENTO), 0) ORDEM FROM TORVA_VEN.PEDIDO\n"
                             " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    // Counts the orders of a list whose agent has commission composition 'R' and is the same
    // entity as the customer. It repeats the MARCHANT column of the list's text for the moment
    // when a list has been chosen but not yet opened.
    Q_Marchant =
        dados::CriaQuery(this, "Q_Marchant",
                         "SELECT " + tag +
                             " COUNT(*) MARCHANT FROM TORVA_VEN.PEDIDO P, TORVA_FIN.REPRESENTANTE R,\n"
                             "       TORVA_FIN.TIPO_COMISSAO T, TORVA_FIN.CLIENTE C\n"
                             " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                             "   AND R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                             "   AND T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO AND T.COMPOSICAO = 'R'\n"
                             "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND R.ID_ENTIDADE = C.ID_ENTIDADE");
    // One order with integration status 'E' or 'R' is enough to make the whole list integrated. An
    // order without an integration row counts as 'P', which gives 0. Being an aggregate without
    // grouping, the query returns one row even for a list without orders.
    Q_VerificaRoteirizacao = dados::CriaQuery(
        this, "Q_VerificaRoteirizacao",
        "SELECT " + tag +
            " NVL(MAX(DECODE(NVL(PI.SITUACAO_INTEGRACAO, 'P'), 'E', 1, 'R', 1, 0)), 0) POSSUI_ROTEIRIZACAO,\n"
            "       MAX(DECODE(NVL(PA.LAYOUT_EXPORTACAO_DADOS, 0), 1, 'Roteirizador', 2, 'Roteirizador "
            "Visilog',\n"
            "                  3, 'Pathfind', '')) ROTEIRIZADOR\n"
            "  FROM TORVA_VEN.PEDIDO P, TORVA_VEN.PEDIDO_INTEGRACAO PI, TORVA_VEN.PARAMETROS PA\n"
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
            "   AND PI.SEQUENCIAL_PEDIDO(+) = P.SEQUENCIAL_PEDIDO\n"
            "   AND PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
    // Three orders loaded as 1, 2, 3 end as 3, 2, 1. ROWNUM is taken outside the sorted subquery
    // because Oracle assigns it before sorting. A second run would turn the order back, so the
    // reversal has to stand or fall with the sending it belongs to.
    Q_Inverte_Ordem =
        dados::CriaQuery(this, "Q_Inverte_Ordem",
                         "BEGIN\n"
                         "  FOR R IN (SELECT SEQUENCIAL_PEDIDO, ROWNUM ORDEM\n"
                         "              FROM (SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.PEDIDO\n"
                         "                     WHERE SEQUENCIAL_ROMANEIO = :P_SEQUENCIAL_ROMANEIO\n"
                         "                     ORDER BY ORDEM_CARREGAMENTO DESC)) LOOP\n"
                         "    UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = R.ORDEM\n"
                         "     WHERE SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO\n"
                         "       AND SEQUENCIAL_ROMANEIO = :P_SEQUENCIAL_ROMANEIO;\n"
                         "  END LOOP;\n"
                         "END;");
}

void AbreMontagemRomaneio(TComponent* Lista, bool Carregamento, const String& FiltroDigitacaoPedido,
                          const String& FiltroPedidos) {
    // Owns the form for the length of this call, in either variant, so it is freed when the modal
    // showing ends or an exception leaves.
    TOwned<TF_AdicionaPedidoRomaneio> form;
    if (Carregamento) {
        // The raw pointer fills the variant's own typed reference before ownership passes to form,
        // which knows only the base class.
        auto* c = New<TF_AdicionaPedidoRomaneioCarregamento>(Lista);
        F_AdicionaPedidoRomaneioCarregamento = c;
        form.reset(c);
    } else {
        form.reset(New<TF_AdicionaPedidoRomaneio>(Lista));
        F_AdicionaPedidoRomaneio = form.get();
    }
    // Must be set before ShowModal, because FormShow reads it to choose between the region and the
    // team text.
    form->vFiltro_digitacao_pedido = FiltroDigitacaoPedido;
    if (!FiltroPedidos.empty()) {
        // The filter goes into the holders and not into Q_Pedidos, since FormShow copies its text
        // from one of them. The texts with the delivery filter carry no such marker, so once dates
        // are filtered the orders handed over no longer narrow the candidates.
        SubstituiNoSQL(form->Q_PedidosRegiao, "/*FILTRO_PEDIDOS*/", FiltroPedidos);
        SubstituiNoSQL(form->Q_PedidosEquipe, "/*FILTRO_PEDIDOS*/", FiltroPedidos);
    }
    form->ShowModal();
}

// Called back by the selection dialog while geraOuSelecionaRomaneio is still waiting for it.
// Setting existe_romaneio keeps incluiLote from renumbering, so a chosen list keeps the positions
// it already had.
void TF_AdicionaPedidoRomaneio::RomaneioEscolhido(const String& Numero) {
    sequencial_romaneio = Numero;
    existe_romaneio = true;
}

// Finds the order list through the form's opener and throws when there is none, so callers use the
// result without a null test.
TListaRomaneio* TF_AdicionaPedidoRomaneio::Lista() const {
    TListaRomaneio* lista = Abridor<TListaRomaneio>(this);
    if (lista == nullptr) throw Exception("Formulário F_DigitacaoPedido não está aberto.");
    return lista;
}

// ---- candidates and the list ---------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::preparaParametrosPedidos(bool FimDaCaixa) {
    TListaRomaneio* l = Lista();
    // team or region, whichever the candidate statement filters by, in every loading mode
    if (Q_Pedidos->Params().FindParam("CODIGO_EQUIPE_VENDA"))
        Q_Pedidos->ParamByName("CODIGO_EQUIPE_VENDA")->SetAsString(Trim(l->EqpVenda()));
    // An empty or non-numeric region becomes 0, the value that switches the region condition off.
    if (Q_Pedidos->Params().FindParam("SEQUENCIAL_REGIAO_VENDA"))
        Q_Pedidos->ParamByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(StrToIntDef(l->RegVenda(), 0));
    Q_Pedidos->ParamByName("CODIGO_EMPRESA")->SetValue(l->EmpresaEscolhida());
    Variant de, ate;
    const bool busca = l->PeriodoDaBusca(de, ate);
    // The type is given before the value, so that a parameter cleared further down still goes to
    // the database as a date.
    Q_Pedidos->ParamByName("DATA")->SetDataType(ftDateTime);
    Q_Pedidos->ParamByName("DATA_FINAL")->SetDataType(ftDateTime);
    if (opcoes.Carregamento) {
        // loading by loading order, the period is the one typed in the list's edit boxes
        Q_Pedidos->ParamByName("DATA")->SetAsDateTime(DateOf(l->InicioPeriodo()));
        Q_Pedidos->ParamByName("DATA_FINAL")->SetAsDateTime(DateOf(l->FimPeriodo()));
    } else if (busca) {
        // A search in the order list supplies the period. Without one both ends stay null, and
        // since BETWEEN with nulls matches nothing, orders are then listed only by the text that
        // carries FILTRAR_DATA, with that parameter at 0.
        Q_Pedidos->ParamByName("DATA")->SetValue(de);
        Q_Pedidos->ParamByName("DATA_FINAL")->SetValue(ate);
    } else {
        Q_Pedidos->ParamByName("DATA")->Clear();
        Q_Pedidos->ParamByName("DATA_FINAL")->Clear();
    }
    // Comes after the branches because it replaces just the end of the period and keeps the start
    // they chose.
    if (FimDaCaixa) Q_Pedidos->ParamByName("DATA_FINAL")->SetAsDateTime(DateOf(l->FimPeriodo()));
}

void TF_AdicionaPedidoRomaneio::abreCandidatos(bool FimDaCaixa) {
    // Closed before the parameters change, so that the new values take effect at the next opening.
    // The statement varies with the filters, which is why each parameter that not all the texts
    // have is looked up by name first.
    Q_Pedidos->Close();
    preparaParametrosPedidos(FimDaCaixa);
    if (Q_Pedidos->Params().FindParam("FILTRAR_DATA"))
        Q_Pedidos->ParamByName("FILTRAR_DATA")->SetAsInteger(filtrarData_);
    // Present only in the texts with the delivery filter. DateOf drops the time of day, so both
    // ends are whole days.
    if (Q_Pedidos->Params().FindParam("DATA_INICIAL_FILTRO")) {
        Q_Pedidos->ParamByName("DATA_INICIAL_FILTRO")->SetAsDateTime(DateOf(EDT_DataInicial->Date()));
        Q_Pedidos->ParamByName("DATA_FINAL_FILTRO")->SetAsDateTime(DateOf(EDT_DataFinal->Date()));
    }
    if (Q_Pedidos->Params().FindParam("VISUALIZA_PEDIDOS_USUARIO"))
        Q_Pedidos->ParamByName("VISUALIZA_PEDIDOS_USUARIO")->SetAsInteger(chkMeusPedidos->Checked() ? 1 : 0);
    Q_Pedidos->Open();
    atualizaBotoesCandidatos();
}

void TF_AdicionaPedidoRomaneio::atualizaBotoesCandidatos() {
    // Active is tested before IsEmpty, so a closed query simply disables the two add buttons.
    const bool linhas = Q_Pedidos->Active() && !Q_Pedidos->IsEmpty();
    b_Adiciona->SetEnabled(linhas);
    b_Adiciona_Todos->SetEnabled(linhas);
}

void TF_AdicionaPedidoRomaneio::abreRomaneio() {
    Q_Pedido_Romaneio->Close();
    Q_Pedido_Romaneio->ParamByName("CODIGO_EMPRESA")->SetValue(Lista()->EmpresaEscolhida());
    // After this the query is open even when the list has no rows. The add methods read an open
    // query as "a list is in use", and semRomaneio closes it again.
    Q_Pedido_Romaneio->ParamByName("ROMANEIO")->SetValue(Chave(sequencial_romaneio));
    Q_Pedido_Romaneio->Open();
    // The total is a window count repeated on each row, so an empty list has no row to read it
    // from and gets a literal 0.
    Label4->SetCaption(
        Q_Pedido_Romaneio->IsEmpty()
            ? String("0")
            : colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "QUANTIDADE_REGISTROS")->AsString());
    const bool linhas = !Q_Pedido_Romaneio->IsEmpty();
    b_Remove->SetEnabled(linhas);
    b_Remove_Todos->SetEnabled(linhas);
    // Has to follow the two calls above: it narrows what they enabled, switching removal off again
    // where batches were expedited.
    if (linhas) Q_Pedido_RomaneioAfterScroll(Q_Pedido_Romaneio);
    // When loading by loading order the exit button works only while the list is empty, in step
    // with FormCloseQuery, which refuses to close a list that has orders.
    if (opcoes.Carregamento) B_Sair->SetEnabled(!linhas);
}

void TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterScroll(TDataSet*) {
    if (Q_Pedido_Romaneio->IsEmpty()) return;
    // Items with batches already expedited block removal. Whether this looks at the focused order
    // alone or at the whole list depends on the variant, as the list's text computes the column.
    const bool semLote = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "QDTE_EXPEDIDO")->AsFloat() <= 0;
    b_Remove->SetEnabled(semLote);
    b_Remove_Todos->SetEnabled(semLote);
    const int ordem = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "ORDEM_CARREGAMENTO")->AsInteger();
    // The order at position 1 has nothing before it to change places with.
    b_Sobe->SetEnabled(ordem != 1);
    // The last position is asked of the database and not of the rows shown, so an order another
    // user has appended since counts. A list with one order at position 1 has both move buttons
    // disabled.
    b_Desce->SetEnabled(ordem != maiorOrdem());
}

void TF_AdicionaPedidoRomaneio::ReposicionaRegistro() {
    // The key is kept before the list is reopened, because closing the query loses the current
    // row. If the order has left the list meanwhile, Locate finds nothing and the focus stays
    // where the opening put it.
    const Variant pedido = Q_Pedido_Romaneio->Active() && !Q_Pedido_Romaneio->IsEmpty()
                               ? colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->Value()
                               : Variant();
    abreRomaneio();
    if (!pedido.IsNull()) Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", pedido);
}

int TF_AdicionaPedidoRomaneio::maiorOrdem() {
    // Closed and opened on each call, so the answer is the stored one at that moment.
    // incluiPedidoNoRomaneio depends on this when it takes the next position.
    Q_OrdemCarregamento->Close();
    Q_OrdemCarregamento->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(Chave(sequencial_romaneio));
    Q_OrdemCarregamento->Open();
    return colunas::Campo<Ordem>(Q_OrdemCarregamento, "ORDEM")->AsInteger();
}

// Walks the list to its end and leaves the cursor there, so a caller that needs the focused row
// must save it or reopen the list. A closed list gives no keys.
std::vector<dados::Chave> TF_AdicionaPedidoRomaneio::chavesDoRomaneio() {
    std::vector<dados::Chave> v;
    if (!Q_Pedido_Romaneio->Active()) return v;
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
        v.push_back(colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt());
    return v;
}

// Adds up the weight in batches of keys. Each round builds its own statement because the last
// batch usually has another number of binds.
double TF_AdicionaPedidoRomaneio::PesoPedidos(const std::vector<dados::Chave>& Chaves) {
    const String tag = opcoes.Tag;
    double soma = 0;
    for (size_t inicio = 0; inicio < Chaves.size(); inicio += TamanhoLote) {
        const size_t n = std::min(TamanhoLote, Chaves.size() - inicio);
        // When loading by loading order the weight is computed here: an item of type 'P' counts
        // its quantity as weight, another its gross weight times quantity, so 7.2 of type 'P' plus
        // 10 units of 2.5 make 32.2. Otherwise a database function gives each order's weight, the
        // one the grids show.
        const String sql =
            opcoes.Carregamento
                ? "SELECT " + tag +
                      " SUM(NVL(DECODE(ITEM_PEDIDO.TIPO_UNIDADE_MEDIDA, 'P',\n"
                      "       ITEM_PEDIDO.QUANTIDADE, PRODUTO.PESO_BRUTO * ITEM_PEDIDO.QUANTIDADE),0)) "
                      "PESO_BRUTO\n"
                      "FROM TORVA_VEN.PEDIDO, TORVA_VEN.ITEM_PEDIDO, TORVA_VEN.PRODUTO\n"
                      " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
                      "AND  PEDIDO.SEQUENCIAL_PEDIDO    = ITEM_PEDIDO.SEQUENCIAL_PEDIDO\n"
                      "AND  PRODUTO.SEQUENCIAL_PRODUTO  = ITEM_PEDIDO.SEQUENCIAL_PRODUTO\n"
                      "AND PEDIDO.SEQUENCIAL_PEDIDO " +
                      ListaBinds(n)
                : "SELECT " + tag +
                      " SUM(TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO)) PESO\n"
                      "  FROM TORVA_VEN.PEDIDO\n"
                      " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
                      "AND PEDIDO.SEQUENCIAL_PEDIDO " +
                      ListaBinds(n);
        TOwned<TQuery> q = dados::Prepara(sql);
        for (size_t i = 0; i < n; ++i) q->ParamByName("K" + std::to_string(i))->SetValue(Chaves[inicio + i]);
        q->Open();
        // A batch whose orders have no items sums to null, which AsFloat reads as 0.
        soma += q->Fields().Fields(0)->AsFloat();
    }
    return soma;
}

void TF_AdicionaPedidoRomaneio::atualizaPeso() {
    const std::vector<dados::Chave> chaves = chavesDoRomaneio();
    // An empty list leaves the caption as it was; putting it back to zero is the job of
    // semRomaneio.
    if (chaves.empty()) return;
    Label5->SetCaption(FormatFloat("###,###,##0.000", PesoPedidos(chaves)) + " KG");
}

void TF_AdicionaPedidoRomaneio::renumera() {
    // the list read and renumbered in one unit of work: an order another user adds meanwhile waits,
    // and no two orders of the list end at one position
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RenumeraRomaneio);
    abreRomaneio();
    // by the row's position in the loading order, whatever order a title click shows the rows in
    std::vector<std::pair<int, dados::Chave>> posicoes;
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
        posicoes.emplace_back(
            colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "POSICAO")->AsInteger(),
            colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt());
    // Pairs compare by position first. POSICAO is a row number and does not repeat within the
    // list, so the key never decides the order.
    std::sort(posicoes.begin(), posicoes.end());
    int ordem = 0;
    const dados::Chave romaneio = Chave(sequencial_romaneio);
    // Positions become 1, 2, 3 without gaps: once the order at 2 has left, those at 1 and 3 get 1
    // and 2. The update names the list as well as the order, so an order that is no longer on it
    // touches no row, and the count expected to be 1 reveals that.
    for (const auto& [posicao, chave] : posicoes)
        pedidos::regras::ConfirmaTocadas(
            "o romaneio " + sequencial_romaneio,
            dados::Executa("update " + String(opcoes.Tag) +
                               " torva_ven.pedido set ordem_carregamento = :ordem where sequencial_pedido = "
                               ":pedido and sequencial_romaneio = :romaneio",
                           {{"ordem", ++ordem}, {"pedido", chave}, {"romaneio", romaneio}}),
            1);
    trabalho.Commit();
    // Read again after the commit so that the grid and the move buttons work with the new
    // positions.
    abreRomaneio();
}

void TF_AdicionaPedidoRomaneio::habilitaBotaoRomaneio() {
    // The button shows only when the user has a list not yet sent in the current company. The
    // condition is the one b_RomaneioClick searches with, so the button and the search agree on
    // what may be picked.
    const bool aberto =
        dados::Existe("SELECT " + String(opcoes.Tag) +
                      " 1 FROM torva_ven.romaneio r WHERE usuario_visto = USER AND expedido = 0 AND " +
                      pedidos::regras::RomaneioDaEmpresa(EmpresaDoRomaneio()));
    b_Romaneio->SetVisible(aberto);
    b_Romaneio->SetEnabled(aberto);
}

void TF_AdicionaPedidoRomaneio::semRomaneio() {
    // Closing the query is what makes the next addition create or choose a list. The removal and
    // sending buttons are switched off too, since each of them needs a current list.
    Q_Pedido_Romaneio->Close();
    Label4->SetCaption("0");
    Label5->SetCaption("0.000");
    GroupBox2->SetCaption("Romaneio");
    B_Sair->SetEnabled(true);
    b_enviar->SetEnabled(false);
    b_Remove->SetEnabled(false);
    b_Remove_Todos->SetEnabled(false);
    sequencial_romaneio.clear();
}

// ---- showing ---------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // The form starts each showing without a chosen list and without additions of its own; closing
    // later removes only what the second set holds.
    existe_romaneio = false;
    adicionadosNestaExibicao_.clear();
    FIsRegiao = vFiltro_digitacao_pedido == "R";
    FIsEquipe = !FIsRegiao;
    // Kept as the way back: checking "my orders" or clearing the delivery filter returns to this
    // text, with the filter of handed-over orders already in it.
    FSQLRomaneio = (FIsRegiao ? Q_PedidosRegiao : Q_PedidosEquipe)->SQL().Text();
    Q_Pedidos->SQL().SetText(FSQLRomaneio);
    // Called directly to bring the date boxes and the button into line with the check box before
    // the form is seen.
    CHK_FiltroDataClick(CHK_FiltroData);
    if (!opcoes.Carregamento) {
        // the orders handed over by the order list (key 2 of the IN list) are listed whatever their date
        filtrarData_ =
            dados::Valor<int>("select max(1) filtrar_por_pedido from torva.clausula_in where chave = 2 ") == 1
                ? 0
                : 1;
        // When the order list already limits the user to his own orders, the box comes checked and
        // locked, so the limit cannot be lifted here.
        const bool meus = Lista()->VisualizaPedidosUsuario();
        chkMeusPedidos->SetChecked(meus);
        chkMeusPedidos->SetEnabled(!meus);
    }
    abreCandidatos();
    habilitaBotaoRomaneio();
    semRomaneio();
    ajustaLayout();
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(TObject*) {
    // Until the form is visible a change of the box opens nothing, as FormShow reads the
    // candidates itself once its settings are complete.
    if (!Visible()) return;
    // Goes back to the text without delivery dates even if the dates were being filtered;
    // B_Filtrar applies them again.
    abreCandidatosTexto(FSQLRomaneio);
    habilitaBotaoRomaneio();
}

void TF_AdicionaPedidoRomaneio::abreCandidatosTexto(const String& Sql) {
    // The text is replaced only when it differs. The parameters belong to the text, so
    // abreCandidatos has to fill them after this line and not before.
    if (Q_Pedidos->SQL().Text() != Sql) Q_Pedidos->SQL().SetText(Sql);
    abreCandidatos();
}

void TF_AdicionaPedidoRomaneio::CHK_FiltroDataClick(TObject*) {
    const bool marcado = CHK_FiltroData->Checked();
    for (TcxDateEdit* e : {EDT_DataInicial, EDT_DataFinal}) {
        // Checking the box proposes today for both ends of the delivery period; nothing is listed
        // again until B_Filtrar is clicked.
        if (marcado)
            e->SetDate(Date());
        else
            e->SetText("");
        // unchecking clears the dates; B_Filtrar then lists the candidates without them
        if (marcado || !Visible()) e->SetEnabled(marcado);
    }
    // On a visible form unchecking leaves the button enabled, because one more click is needed to
    // bring back the unfiltered candidates. Before the form shows there is nothing to bring back,
    // so the button follows the box.
    if (marcado || !Visible()) B_Filtrar->SetEnabled(marcado);
}

void TF_AdicionaPedidoRomaneio::B_FiltrarClick(TObject*) {
    if (!CHK_FiltroData->Checked()) {
        abreCandidatosTexto(FSQLRomaneio);
        return;
    }
    // These texts add the delivery period from the two date boxes. They have no FILTRAR_DATA, so
    // the issue period binds in them as well.
    abreCandidatosTexto((FIsRegiao ? Q_PedidoRegiaoFiltroData : Q_PedidoEquipeFiltroData)->SQL().Text());
}

void TF_AdicionaPedidoRomaneio::CliqueTitulo(TColumn* Column) {
    if (Column == nullptr || Column->FieldName().empty()) return;
    OrdenaGradePor(Column, TMarcadorWhere::SemOrderBy);
    // The list's buttons follow its AfterScroll event, while the candidates' query has no such
    // handler, so their buttons are set here.
    if (Column->Grid() == DBGrid1) atualizaBotoesCandidatos();
}

void TF_AdicionaPedidoRomaneio::ajustaLayout() {
    constexpr int botoes = 60;  // the add/remove column between the grids and the up/down column
    // The two grids share what the two button columns leave, rounded to the nearest pixel. A width
    // of 1400 gives (1400 - 120) / 2 = 640: the first grid spans 0 to 640, the second starts at
    // 700 and is 630 wide, and the move buttons stand at 1334.
    const int metade = static_cast<int>((Width() - 2 * botoes) / 2.0 + 0.5);
    GroupBox1->SetBounds(0, GroupBox1->Top(), metade, GroupBox1->Height());
    GroupBox2->SetBounds(metade + botoes, GroupBox2->Top(), metade - 10, GroupBox2->Height());
    // Centred in the gap between the grids: with a half of 640, a button 40 wide goes to 640 + (60
    // - 40) / 2 = 650.
    for (TButton* b : {b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove})
        b->SetLeft(metade + (botoes - b->Width()) / 2);
    for (TButton* b : {b_Sobe, b_Desce}) b->SetLeft(GroupBox2->Left() + GroupBox2->Width() + 4);
    Label1->SetLeft(GroupBox2->Left());
    Edit1->SetBounds(GroupBox2->Left(), Edit1->Top(), GroupBox2->Width(), Edit1->Height());
}

// ---- creating or choosing a list ----------------------------------------------------------------

String TF_AdicionaPedidoRomaneio::freteDoRomaneio() {
    // the freight modality: the row's, else the company's default
    if (!colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_MODALIDADE_FRETE")->IsNull())
        return colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_MODALIDADE_FRETE")->AsString();
    // The default belongs to the company of the focused candidate, so the cursor must be on the
    // order that is to shape the list.
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG# 0231*/ P.FRETE_PADRAO FROM TORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = "
        ":CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_EMPRESA")->AsLargeInt()}});
    // Without a parameter row for the company the list gets modality "0".
    return q->IsEmpty() ? String("0") : colunas::Campo<FretePadrao>(q, "FRETE_PADRAO")->AsString();
}

void TF_AdicionaPedidoRomaneio::criaRomaneio(const String& Frete) {
    // The number comes from a sequence before the unit of work opens. Sequences are not rolled
    // back, so a failed insert leaves a gap in the numbers and no duplicate.
    const dados::Chave romaneio = static_cast<dados::Chave>(ProximoSequencial("Torva_Ven.SQ_Romaneio"));
    sequencial_romaneio = IntToStr(romaneio);
    // the list's cost object is the one of the focused order's category
    const Variant custo = dados::Primeiro(
        "SELECT /*PRG# 0231*/ C.CODIGO_OBJETO_CUSTO FROM TORVA_VEN.PEDIDO P, TORVA_VEN.CATEGORIA_PEDIDO "
        "C\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO AND P.SEQUENCIAL_PEDIDO = "
        ":PEDIDO",
        {{"PEDIDO", colunas::Campo<Candidato>(Q_Pedidos, "SEQUENCIAL_PEDIDO")->AsLargeInt()}});
    TOwned<TQuery> q = dados::Prepara(
        "Insert /*PRG# 0231*/ Into Torva_Ven.Romaneio\n"
        "(Sequencial_Romaneio, Codigo_Empresa, Data, Data_Saida, Sequencial_Regiao_Venda, Usuario_visto, "
        "codigo_objeto_custo, codigo_modalidade_frete)\n"
        "values(:Sequencial_Romaneio, :Codigo_Empresa, SYSDATE, :Data_Saida, :Sequencial_Regiao_Venda, "
        ":Usuario_visto, :codigo_objeto_custo, :frete)",
        {{"Sequencial_Romaneio", romaneio},
         {"Codigo_Empresa", colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_EMPRESA")->AsLargeInt()},
         {"Usuario_visto", UsuarioAtual()},
         {"frete", Frete}});
    // the columns a null may fill keep their types
    q->ParamByName("Data_Saida")->SetDataType(ftDateTime);
    // The departure date starts as the issue date of the focused order. That order also supplies
    // the company and the sales region, so the caller has to position the candidates first.
    q->ParamByName("Data_Saida")->SetValue(colunas::Campo<Candidato>(Q_Pedidos, "DATA_EMISSAO")->Value());
    q->ParamByName("Sequencial_Regiao_Venda")->SetDataType(ftFloat);
    q->ParamByName("Sequencial_Regiao_Venda")
        ->SetValue(colunas::Campo<Candidato>(Q_Pedidos, "SEQUENCIAL_REGIAO_VENDA")->Value());
    q->ParamByName("codigo_objeto_custo")->SetDataType(ftFloat);
    q->ParamByName("codigo_objeto_custo")->SetValue(custo);
    // Opened after the reads, so it covers the insert alone. The list is stored before any order
    // joins, which confirmaRomaneio requires in each inclusion; if the orders are then refused,
    // the list remains without them.
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CriaRomaneio);
    q->ExecSQL();
    trabalho.Commit();
}

bool TF_AdicionaPedidoRomaneio::geraOuSelecionaRomaneio() {
    const String frete = freteDoRomaneio();
    bool novo = true;
    // The question is asked only when the order list lets the user alter orders; otherwise the
    // answer stays at a new list.
    if (Lista()->AlteraPedidos())
        novo = MessageDlg("Deseja gerar um novo romaneio? ", mtConfirmation, TMsgDlgButtons{mbYes, mbNo},
                          0) == mrYes;
    if (novo) {
        criaRomaneio(frete);
        return true;
    }
    // Cancelling the choice aborts the whole addition silently, with no order touched.
    if (!EscolheRomaneio(this, vFiltro_digitacao_pedido)) Abort();
    // By now the dialog has called RomaneioEscolhido, so sequencial_romaneio is the chosen list.
    // This check and the one in b_RomaneioClick cover the two ways to take up an existing list.
    validaPermissaoRoteirizacao(sequencial_romaneio);
    // one load list for each order of a Marchant agent
    Q_Marchant->Close();
    Q_Marchant->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(Chave(sequencial_romaneio));
    Q_Marchant->Open();
    // One Marchant order already on the chosen list closes it to further orders, whatever their
    // kind.
    if (colunas::Campo<Marchant>(Q_Marchant, "MARCHANT")->AsInteger() > 0)
        Recusa(this, {MsgMarchant, mtError, ""});
    // A list that cannot be used leaves by an exception, which is why the callers do not test the
    // result.
    return true;
}

void TF_AdicionaPedidoRomaneio::validaPermissaoRoteirizacao(const String& Romaneio) {
    Q_VerificaRoteirizacao->Close();
    Q_VerificaRoteirizacao->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(Chave(Romaneio));
    Q_VerificaRoteirizacao->Open();
    // The query is an aggregate and has a row even for an unknown list, so the two fields are read
    // without an emptiness test.
    const pedidos::regras::TRoteirizacao roteirizacao{
        colunas::Campo<Roteirizacao>(Q_VerificaRoteirizacao, "POSSUI_ROTEIRIZACAO")->AsInteger() == 1,
        colunas::Campo<Roteirizacao>(Q_VerificaRoteirizacao, "ROTEIRIZADOR")->AsString()};
    if (auto recusa = pedidos::regras::AlteraRomaneioIntegrado(roteirizacao)) Recusa(this, *recusa);
}

// ---- adding ------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::incluiPedidosRomaneio(const std::vector<dados::Chave>& Chaves) {
    TListaRomaneio* l = Lista();
    const bool encomenda = l->ProducaoSobEncomenda();
    for (dados::Chave chave : Chaves) {
        // A key that is no longer among the candidates is skipped without a message. Locate also
        // sets the row that the reads below and incluiPedidoNoRomaneio take their shown values
        // from, so it cannot be dropped.
        if (!Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", chave)) continue;
        const pedidos::regras::TPedidoRomaneio pedido{
            chave, colunas::Campo<Candidato>(Q_Pedidos, "SITUACAO")->AsString(),
            colunas::Campo<Candidato>(Q_Pedidos, "SITUACAO_PRODUCAO")->AsString(), encomenda};
        // An order still in production costs one message and is passed over; the loop goes on with
        // the next key instead of stopping the batch.
        if (auto aviso = pedidos::regras::PedidoEmProducao(pedido)) {
            MessageDlg(aviso->Mensagem, aviso->Tipo, {mbOK}, 0);
            continue;
        }
        // False leaves this customer's order out and lets the rest continue, like the production
        // notice.
        if (!l->validaClienteInadimplenteRomaneio(
                colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_CLIENTE")->AsLargeInt(),
                colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_EMPRESA")->AsLargeInt()))
            continue;
        // False has one meaning, that the order is already on a list. Other changes leave as
        // exceptions and end the batch, with the orders before this one already committed.
        if (!incluiPedidoNoRomaneio(chave)) {
            avisaPedidoEmOutroRomaneio(chave,
                                       colunas::Campo<Candidato>(Q_Pedidos, "NUMERO_PEDIDO")->AsString());
            continue;
        }
        // Remembered only after the inclusion has succeeded, so that closing without sending takes
        // off these orders and spares those that were on the list before.
        adicionadosNestaExibicao_.insert(chave);
    }
}

// One order of the candidates joins the list on the screen, in a unit of work of its own: the list is
// still stored and of the order list's company; the order, read again under the lock, is as the
// candidates showed it and still meets the candidates' conditions (one text with the candidates'
// query); its position follows the list's last as stored, so that orders another user adds to the list
// at the same moment take the next positions, never the same (loading by loading order, its category
// still has the list's cost object). False, nothing written, when the order is on another list now
// (another user put it on his list since the candidates were read: it stays there); another change of
// the order or of the list is the stale refusal.
bool TF_AdicionaPedidoRomaneio::incluiPedidoNoRomaneio(dados::Chave Pedido) {
    TListaRomaneio* l = Lista();
    const String nome = "o pedido " + colunas::Campo<Candidato>(Q_Pedidos, "NUMERO_PEDIDO")->AsString();
    // The values the user saw, copied from the grid's row before the unit of work opens, to be
    // compared with the stored row inside it.
    const std::vector<pedidos::regras::TColunaMostrada> mostrado{
        {"SITUACAO", "situação", colunas::Campo<Candidato>(Q_Pedidos, "SITUACAO")->Value()},
        {"FECHADO", "fechamento", colunas::Campo<Candidato>(Q_Pedidos, "FECHADO")->Value()},
        {"SITUACAO_SINTEGRA", "situação na Sefaz",
         colunas::Campo<Candidato>(Q_Pedidos, "SITUACAO_SINTEGRA")->Value()},
        {"CODIGO_EMPRESA", "empresa", colunas::Campo<Candidato>(Q_Pedidos, "CODIGO_EMPRESA")->Value()}};
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::AdicionaPedidoRomaneio);
    confirmaRomaneio();
    TOwned<TQuery> gravado = dados::Abre(
        "select /*PRG# 0231*/ p.sequencial_romaneio, p.situacao, p.fechado, p.situacao_sintegra, "
        "p.codigo_empresa,\n"
        "       (select count(*) from torva_ven.item_pedido i where i.sequencial_pedido = p.sequencial_pedido) "
        "itens\n"
        "  from torva_ven.pedido p where p.sequencial_pedido = :pedido",
        {{"pedido", Pedido}});
    // Tested before the comparison with the shown values, so that an order taken by another list
    // is reported by the caller and does not end the batch as a stale refusal. Returning here
    // skips the commit, with nothing written.
    if (!gravado->IsEmpty() && !colunas::Campo<Incluido>(gravado, "SEQUENCIAL_ROMANEIO")->IsNull())
        return false;
    pedidos::regras::ConfirmaComoMostrado(nome, *gravado, mostrado);
    // The item count is used only to name the reason: with no items left the refusal says so,
    // otherwise it names no particular column.
    if (!pedidos::regras::CandidatoRomaneio(Pedido, l->EmpresaEscolhida(), opcoes.Carregamento))
        pedidos::regras::RecusaAlteradoPorOutro(
            nome, colunas::Campo<Incluido>(gravado, "ITENS")->AsInteger() == 0 ? "itens" : "");
    // loading by loading order, the cost object the batch was checked for still holds as stored
    if (opcoes.Carregamento && pedidos::regras::ObjetoCustoRomaneio(Chave(sequencial_romaneio), Pedido))
        pedidos::regras::RecusaAlteradoPorOutro(nome, "objeto de custo");
    // Read inside the unit of work and after the checks, as close as possible to the update that
    // uses it: a list whose last position is 4 gives the new order 5.
    const int ordem = maiorOrdem();
    // The update repeats that the order is on no list, so if another list took it after the read
    // above, no row is touched and the expected count of 1 is not met.
    const int incluidos = dados::Executa(
        "update /*PRG# 0231*/ torva_ven.pedido set \n"
        "     sequencial_romaneio = :sequencial_romaneio, \n"
        "     usuario_inclusao_romaneio = :usuario_inclusao_romaneio, \n"
        "     data_inclusao_romaneio = :data_inclusao_romaneio, \n"
        "     ordem_carregamento = :ordem_carregamento\n"
        "where sequencial_pedido = :sequencial_pedido\n"
        "  and sequencial_romaneio is null",
        {{"sequencial_romaneio", Chave(sequencial_romaneio)},
         {"usuario_inclusao_romaneio", l->UsuarioInclusaoRomaneio()},
         {"data_inclusao_romaneio", Variant(l->DataInclusaoRomaneio())},
         {"ordem_carregamento", ordem + 1},
         {"sequencial_pedido", Pedido}});
    pedidos::regras::ConfirmaTocadas(nome, incluidos, 1);
    trabalho.Commit();
    return true;
}

// The list on the screen, inside the unit of an action that writes it: still stored, and of the order
// list's company (the company scope of every list the assembly offers).
void TF_AdicionaPedidoRomaneio::confirmaRomaneio() {
    const dados::Chave romaneio = Chave(sequencial_romaneio);
    // Asked before the company test so that a deleted list is reported as deleted; the second test
    // alone would also fail for it, but with a message about the wrong company.
    if (!dados::Existe("select 1 from torva_ven.romaneio where sequencial_romaneio = :romaneio",
                       {{"romaneio", romaneio}}))
        pedidos::regras::RecusaAlteradoPorOutro("o romaneio " + sequencial_romaneio, "excluído");
    if (!pedidos::regras::RomaneioEhDaEmpresa(romaneio, EmpresaDoRomaneio()))
        throw Exception("Atenção! O Romaneio " + sequencial_romaneio + " não pertence à empresa " +
                        IntToStr(EmpresaDoRomaneio()) + ". Verifique!");
}

dados::Chave TF_AdicionaPedidoRomaneio::EmpresaDoRomaneio() const {
    // Without a chosen company the key is 0.
    return dados::ChaveDe(Lista()->EmpresaEscolhida()).value_or(0);
}

// An order that another user put on a list of his after the candidates were read: it stays on that
// list, and the user is told which (the candidates are read again by the caller).
void TF_AdicionaPedidoRomaneio::avisaPedidoEmOutroRomaneio(dados::Chave Pedido, const String& Numero) {
    // Both values are read after the refused unit of work, when the order may have moved once
    // more. If it is on no list by then, or no user is recorded, the message falls back to general
    // words.
    const Variant romaneio = dados::Primeiro(
        "select /*PRG# 0231*/ sequencial_romaneio from torva_ven.pedido where sequencial_pedido = :pedido",
        {{"pedido", Pedido}});
    const Variant usuario = dados::Primeiro(
        "select /*PRG# 0231*/ usuario_inclusao_romaneio from torva_ven.pedido where sequencial_pedido = :pedido",
        {{"pedido", Pedido}});
    const String onde =
        romaneio.IsNull() ? String("em outro romaneio") : "no romaneio " + romaneio.AsString();
    const String quem = usuario.IsNull() || usuario.AsString().empty() ? String("por outro usuário")
                                                                       : "pelo usuário " + usuario.AsString();
    MessageDlg("Atenção! O Pedido " + Numero + " foi incluído " + onde + " " + quem +
                   " depois que esta tela listou os pedidos, e continua nele: não foi incluído neste "
                   "romaneio. A lista de pedidos foi lida de novo.",
               mtWarning, {mbOK}, 0);
}

TF_AdicionaPedidoRomaneio::TCandidatos TF_AdicionaPedidoRomaneio::candidatosEscolhidos(bool Todos) {
    TCandidatos c;
    // an order of a Marchant agent (a pass-on commission) while that agent has others that day
    auto classifica = [&] {
        // Both conditions are needed: an agent with composition 'R' whose count is 0 goes with the
        // ordinary orders.
        const dados::Chave chave = colunas::Campo<Candidato>(Q_Pedidos, "SEQUENCIAL_PEDIDO")->AsLargeInt();
        if (colunas::Campo<Candidato>(Q_Pedidos, "COMPOSICAO")->AsString() == "R" &&
            colunas::Campo<Candidato>(Q_Pedidos, "QTDE_MARCHANT")->AsInteger() > 0) {
            c.Marchant.push_back(chave);
            // The text collects order keys and keeps the trailing separator, because the notice
            // goes on right after it, as in "101, 102, não serão incluidos".
            c.TextoMarchant += IntToStr(chave) + ", ";
        } else {
            c.Outros.push_back(chave);
        }
    };
    if (Todos) {
        // Taking all walks every candidate and returns to the first row, which then serves as the
        // focused order for a new list.
        for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) classifica();
        Q_Pedidos->First();
        return c;
    }
    TBookmarkList& sel = DBGrid1->SelectedRows();
    if (sel.Count() == 0) Recusa(this, {MsgSelecione, mtError, "DBGrid1"});
    // Visiting the selected rows moves the cursor, so the focused row is kept and restored: a new
    // list takes its company, freight and cost object from it. The bookmark is released after use.
    const TBookmark foco = Q_Pedidos->GetBookmark();
    for (int i = 0; i < sel.Count(); ++i) {
        Q_Pedidos->GotoBookmark(sel[i]);
        classifica();
    }
    Q_Pedidos->GotoBookmark(foco);
    Q_Pedidos->FreeBookmark(foco);
    return c;
}

void TF_AdicionaPedidoRomaneio::adiciona(bool Todos) {
    // loading by loading order, a Marchant agent's orders are never added all at once
    if (Todos && opcoes.Carregamento && Q_Pedidos->Active() && !Q_Pedidos->IsEmpty() &&
        colunas::Campo<Candidato>(Q_Pedidos, "QTDE_MARCHANT")->AsInteger() > 1)
        Recusa(this, {MsgMarchant, mtError, ""});
    // Reading again brings in orders typed since the screen was opened. It is done only for "all",
    // because a selection is held as bookmarks of the rows now in the grid.
    if (Todos) abreCandidatos();
    const TCandidatos c = candidatosEscolhidos(Todos);
    // With nothing to add the method stops before a list is created or chosen.
    if (c.Marchant.empty() && c.Outros.empty()) return;
    if (opcoes.Carregamento)
        adicionaComOrdem(c, Todos);
    else
        adicionaSemOrdem(c, Todos);
}

void TF_AdicionaPedidoRomaneio::adicionaComOrdem(const TCandidatos& c, bool Todos) {
    // a Marchant order may only be added alone
    if (!Todos && (c.Marchant.size() > 1 || (c.Marchant.size() == 1 && !c.Outros.empty())))
        Recusa(this, {MsgMarchant, mtError, ""});
    // Both groups are merged and sorted by key, so the positions on the list follow the order keys
    // and not the sequence of clicks: 30 and 10 with a Marchant 20 are added as 10, 20, 30.
    std::vector<dados::Chave> todos = c.Outros;
    todos.insert(todos.end(), c.Marchant.begin(), c.Marchant.end());
    std::sort(todos.begin(), todos.end());
    // With a list already open, adding all goes order by order, so one refusal does not undo or
    // prevent the additions before it.
    if (Todos && Q_Pedido_Romaneio->Active()) {
        adicionaUmAUm(todos);
        return;
    }
    // A closed query means there is no current list. geraOuSelecionaRomaneio provides one, and
    // incluiLote opens the query afterwards.
    if (!Q_Pedido_Romaneio->Active()) {
        geraOuSelecionaRomaneio();
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
    } else if (colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "MARCHANT")->AsInteger() > 0 &&
               colunas::Campo<Candidato>(Q_Pedidos, "COMPOSICAO")->AsString() == "R") {
        Recusa(this,
               {"O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ", mtInformation, ""});
    }
    // Checks the cost object of the whole batch before the first inclusion, so a refusal leaves no
    // order of it on the list. Each inclusion repeats the check on the stored data.
    validaObjetoCustoRomaneio(todos);
    incluiLote(todos);
}

void TF_AdicionaPedidoRomaneio::adicionaSemOrdem(const TCandidatos& c, bool Todos) {
    // the Marchant orders stay out of a list other orders join
    const String avisoMarchant =
        " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: " +
        c.TextoMarchant + "não serão incluidos no romaneio!";
    // For a first addition the mix decides: two Marchant orders alone are refused, one Marchant
    // with three others gives a notice and the three go, and one Marchant alone gets a list to
    // itself.
    if (!Q_Pedido_Romaneio->Active()) {
        if (c.Marchant.size() > 1 && c.Outros.empty()) Recusa(this, {MsgMarchant, mtError, ""});
        if (!c.Marchant.empty() && !c.Outros.empty()) MessageDlg(avisoMarchant, mtInformation, {mbOK}, 0);
        // Back to the first row, since creating the list reads the focused candidate.
        if (Todos) Q_Pedidos->First();
        geraOuSelecionaRomaneio();
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
        incluiLote(c.Outros.empty() ? c.Marchant : c.Outros);
        return;
    }
    // A Marchant order on the open list shuts it to any further order, ordinary ones included.
    if (colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "MARCHANT")->AsInteger() > 0)
        Recusa(this, {"O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ",
                      mtInformation, ""});
    if (!c.Marchant.empty()) {
        MessageDlg(avisoMarchant, mtInformation, {mbOK}, 0);
        // Only a Marchant order was chosen and it cannot join an open list, so after the notice
        // nothing remains to be done.
        if (c.Outros.empty()) Abort();
    }
    if (Todos) {
        adicionaUmAUm(c.Outros);
        return;
    }
    incluiLote(c.Outros);
}

void TF_AdicionaPedidoRomaneio::incluiLote(const std::vector<dados::Chave>& Chaves) {
    try {
        incluiPedidosRomaneio(Chaves);
    } catch (...) {
        // the orders already included stay: the screen shows them and reads the candidates again
        abreCandidatos();
        // The candidates are read before the list in this path as in the normal one, so an order
        // already included shows on the list's side alone.
        abreRomaneio();
        atualizaPeso();
        B_Sair->SetEnabled(false);
        b_enviar->SetEnabled(true);
        throw;
    }
    abreCandidatos();
    abreRomaneio();
    // Only a list not marked as existing is renumbered; a chosen one keeps its stored positions,
    // with the new orders after them.
    if (!existe_romaneio) renumera();
    atualizaPeso();
    // With a list in hand the user leaves by sending or through the close question, not by the
    // exit button.
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
    // atualizaPeso has walked the list to its end; opening it again returns to the first row and
    // sets the buttons for it. When loading by loading order this also has the last word on the
    // exit button, which is enabled again if the orders were all passed over and the list is
    // empty.
    abreRomaneio();
}

// Every candidate joining the list on the screen: one order at a time, each after the list is read
// again and with the checks of its own inclusion (with loading order, the cost object's too), so a
// refused order leaves the ones before it in the list. The candidates then end the period at the
// order list's DataFinal box.
void TF_AdicionaPedidoRomaneio::adicionaUmAUm(const std::vector<dados::Chave>& Chaves) {
    // Shared by success and failure, so both leave the screen in the same state. The weight is
    // taken after the list is read, because it sums the rows shown.
    const auto reabre = [this] {
        abreCandidatos(!opcoes.Carregamento);
        abreRomaneio();
        atualizaPeso();
        B_Sair->SetEnabled(false);
        b_enviar->SetEnabled(true);
    };
    try {
        for (dados::Chave chave : Chaves) {
            abreRomaneio();
            // Checked one key at a time, so an order with another cost object stops the loop at
            // its own turn, with the earlier orders already on the list.
            if (opcoes.Carregamento) validaObjetoCustoRomaneio({chave});
            incluiPedidosRomaneio({chave});
        }
    } catch (...) {
        // the orders already included stay: the screen shows them and no longer offers them
        reabre();
        throw;
    }
    reabre();
}

void TF_AdicionaPedidoRomaneio::validaObjetoCustoRomaneio(const std::vector<dados::Chave>& Chaves) {
    // Stops at the first order whose category does not match. It writes nothing, so the caller can
    // rely on it before the first inclusion.
    for (dados::Chave chave : Chaves)
        if (auto recusa = pedidos::regras::ObjetoCustoRomaneio(Chave(sequencial_romaneio), chave))
            Recusa(this, *recusa);
}

void TF_AdicionaPedidoRomaneio::b_RomaneioClick(TObject*) {
    // the open lists of the user, of the order list's company
    const Variant v = F_PesquisaGlobal5->Open("SELECT " + String(opcoes.Tag) +
                                                  " sequencial_romaneio \"Romaneio\", data \"Data\"   FROM "
                                                  "torva_ven.romaneio r WHERE usuario_visto = USER "
                                                  "AND expedido = 0 AND " +
                                                  pedidos::regras::RomaneioDaEmpresa(EmpresaDoRomaneio()),
                                              1, 1, 1, pgWordSearch, "");
    // A null answer means nothing was picked, and the current list stays as it is.
    if (v.IsNull()) return;
    // Asked with the picked number before it becomes the current list, so a refusal leaves the
    // form on the list it had.
    validaPermissaoRoteirizacao(VarToStr(v));
    sequencial_romaneio = IntToStr(v.AsInt64());
    // Marks the list as existing so that incluiLote does not renumber it; this holds only when
    // loading by loading order.
    if (opcoes.Carregamento) existe_romaneio = true;
    abreRomaneio();
    GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
    // When loading by loading order a picked list that is empty may still be left by the exit
    // button; otherwise picking a list locks that button.
    B_Sair->SetEnabled(opcoes.Carregamento ? Q_Pedido_Romaneio->IsEmpty() : false);
    b_enviar->SetEnabled(true);
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(TObject*) {
    adiciona(false);
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(TObject*) {
    adiciona(true);
}

// ---- removing -----------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::remove(const std::vector<dados::Chave>& Chaves, bool Todos) {
    // an invoiced order stops everything before any change
    for (dados::Chave chave : Chaves) {
        // This pass judges the situation the screen shows and only spares the user a useless
        // attempt. removePedidosDoRomaneio applies the same rule to the stored situation.
        Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", chave);
        if (auto recusa = pedidos::regras::RemovePedidoFaturado(
                {chave, colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SITUACAO")->AsString(), "", false}))
            Recusa(this, *recusa);
    }
    try {
        removePedidosDoRomaneio(Chaves, Todos);
    } catch (...) {
        // nothing was written: the screen reads the list again
        abreCandidatos();
        abreRomaneio();
        throw;
    }
    // Forgotten once they have left, so that closing the form does not count them as additions
    // still on the list.
    for (dados::Chave chave : Chaves) adicionadosNestaExibicao_.erase(chave);
    abreCandidatos();
    abreRomaneio();
    // After a partial removal the user goes on working with what is left of the list.
    if (!Todos && !Q_Pedido_Romaneio->IsEmpty()) {
        atualizaPeso();
        return;
    }
    // The emptied list may have been deleted with its last order, so the button that offers open
    // lists is withdrawn.
    if (Q_Pedido_Romaneio->IsEmpty()) {
        b_Romaneio->SetEnabled(false);
        b_Romaneio->SetVisible(false);
    }
    // Reached when the list is empty or when all were to be removed. In the second case orders may
    // have stayed on it, and the form still lets go of the list.
    semRomaneio();
}

// The orders leave the list on the screen, in one unit of work: each, read again under the lock, is
// still on that list and as the list showed it (not invoiced meanwhile), and the removal is keyed by
// the list, so that an order another user moved to his list stays there; the orders left are
// renumbered, and a list left empty by its creator is deleted, in the same unit.
void TF_AdicionaPedidoRomaneio::removePedidosDoRomaneio(const std::vector<dados::Chave>& Chaves, bool Todos) {
    const dados::Chave romaneio = Chave(sequencial_romaneio);
    struct TMostrado {
        dados::Chave Pedido;
        String Nome;
        Variant Situacao;
    };
    // The shown values are copied before the unit of work, because the rows are read again there
    // and the renumbering reopens this query.
    std::vector<TMostrado> mostrados;
    for (dados::Chave chave : Chaves) {
        Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", chave);
        mostrados.push_back(
            {chave, "o pedido " + colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "NUMERO_PEDIDO")->AsString(),
             colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SITUACAO")->Value()});
    }
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RemovePedidoRomaneio);
    for (const TMostrado& m : mostrados) {
        TOwned<TQuery> gravado = dados::Abre(
            "select /*PRG# 0231*/ sequencial_romaneio, situacao from torva_ven.pedido where sequencial_pedido = "
            ":pedido",
            {{"pedido", m.Pedido}});
        // The stored list must be the one on the screen and the situation the one shown. All
        // orders are checked before the first update, so one that changed refuses the removal of
        // them all.
        pedidos::regras::ConfirmaComoMostrado(
            m.Nome, *gravado,
            {{"SEQUENCIAL_ROMANEIO", "romaneio", romaneio}, {"SITUACAO", "situação", m.Situacao}});
        if (auto recusa = pedidos::regras::RemovePedidoFaturado(
                {m.Pedido, colunas::Campo<Removido>(gravado, "SITUACAO")->AsString(), "", false}))
            pedidos::regras::RecusaAlteradoPorOutro(m.Nome, "situação");
    }
    for (size_t inicio = 0; inicio < Chaves.size(); inicio += TamanhoLote) {
        const size_t n = std::min(TamanhoLote, Chaves.size() - inicio);
        TOwned<TQuery> u =
            dados::Prepara("update " + String(opcoes.Tag) +
                           " torva_ven.pedido set sequencial_romaneio = null, ordem_carregamento = 0\n"
                           " where sequencial_romaneio = :romaneio and sequencial_pedido " +
                           ListaBinds(n));
        u->ParamByName("romaneio")->SetValue(romaneio);
        for (size_t i = 0; i < n; ++i) u->ParamByName("K" + std::to_string(i))->SetValue(Chaves[inicio + i]);
        u->ExecSQL();
        // Each key must have touched exactly one row, 1000 for a full batch. An order moved to
        // another list since, or a key given twice, makes the count fall short.
        pedidos::regras::ConfirmaTocadas("o romaneio " + sequencial_romaneio, u->RowsAffected(),
                                         static_cast<int>(n));
    }
    // Asked after the updates and of the stored rows, so an order the screen never showed keeps
    // the list alive.
    const bool vazio = !dados::Existe("select 1 from torva_ven.pedido where sequencial_romaneio = :romaneio",
                                      {{"romaneio", romaneio}});
    // When all are removed, any orders that stay keep their positions; only a partial removal
    // closes the gaps.
    if (!vazio && !Todos) renumera();
    // The delete states its conditions again: no orders, and the user is the one recorded on the
    // list; when loading by loading order also no rows in ITEM_ROMANEIO. The number of deleted
    // rows is not checked, so a list that fails a condition simply remains, empty.
    if (vazio)
        dados::Executa(
            acoes::Id::RemovePedidoRomaneio,
            opcoes.Carregamento
                ? "delete /*PRG# 6544*/ from torva_ven.romaneio r\n"
                  " where not exists (select 1 from torva_ven.pedido where sequencial_romaneio = "
                  "r.sequencial_romaneio)\n"
                  "   and not exists (select 1 from torva_ven.item_romaneio where sequencial_romaneio = "
                  "r.sequencial_romaneio)\n"
                  "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                  "   and r.usuario_visto = user"
                : "delete /*PRG# 0231*/ from torva_ven.romaneio r\n"
                  " where not exists (select 1 from torva_ven.pedido where sequencial_romaneio = "
                  "r.sequencial_romaneio)\n"
                  "   and usuario_visto = user\n"
                  "   and r.sequencial_romaneio = :sequencial_romaneio",
            {{"sequencial_romaneio", romaneio}});
    trabalho.Commit();
}

void TF_AdicionaPedidoRomaneio::b_RemoveClick(TObject*) {
    TBookmarkList& sel = DBGrid2->SelectedRows();
    if (!Q_Pedido_Romaneio->Active() || sel.Count() == 0) Recusa(this, {MsgSelecione, mtError, "DBGrid2"});
    std::vector<dados::Chave> chaves;
    // The keys are gathered first, since remove moves the cursor and later reopens the list, after
    // which the bookmarks are of no use.
    for (int i = 0; i < sel.Count(); ++i) {
        Q_Pedido_Romaneio->GotoBookmark(sel[i]);
        chaves.push_back(colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt());
    }
    remove(chaves, false);
}

// Removing all takes off the orders the screen showed, never one another user put on the list since:
// that one stays on it, and the list, no longer empty as stored, is kept.
void TF_AdicionaPedidoRomaneio::b_Remove_TodosClick(TObject*) {
    if (!Q_Pedido_Romaneio->Active()) return;
    // Keys and numbers are copied before the list is read again, so that the loop goes by what the
    // user saw and can still name an order that is no longer there.
    std::vector<std::pair<dados::Chave, String>> mostrados;
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
        mostrados.emplace_back(
            colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt(),
            colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "NUMERO_PEDIDO")->AsString());
    abreRomaneio();  // the batches expedited meanwhile count
    std::vector<dados::Chave> chaves;
    for (const auto& [chave, numero] : mostrados) {
        // when closing, only this showing's own additions leave
        if (fechando_ && !adicionadosNestaExibicao_.count(chave)) continue;
        // a shown order another user took off the list meanwhile is his change
        if (!Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", chave))
            pedidos::regras::RecusaAlteradoPorOutro("o pedido " + numero, "romaneio");
        // loading by loading order, and when closing, orders with expedited batches stay
        const bool expedido = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "ITEM_EXPEDIDO")->AsInteger() > 0;
        // In the remaining case, a plain "remove all" without loading order, expedited orders are
        // not skipped here; there the button is disabled as soon as one batch of the list is
        // expedited.
        if ((opcoes.Carregamento || fechando_) && expedido) continue;
        chaves.push_back(chave);
    }
    // The keys may be none, as when the user closes after merely opening an existing list. Then no
    // order leaves, but the list is still deleted if it is stored empty and his, and the form is
    // cleared.
    remove(chaves, true);
}

// ---- moving ---------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::b_SobeClick(TObject*) {
    moveNaOrdemCarregamento(true);
}

void TF_AdicionaPedidoRomaneio::b_DesceClick(TObject*) {
    moveNaOrdemCarregamento(false);
}

// The order loaded just before (Sobe) or just after the focused one at position Ordem among the
// orders the screen shows (as the server's move picks it: the nearest position, the positions from 1
// on); 0 for none. The focused row stays focused.
dados::Chave TF_AdicionaPedidoRomaneio::vizinhoMostrado(dados::Chave Pedido, int Ordem, bool Sobe) {
    dados::Chave vizinho = 0;
    int perto = 0;
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next()) {
        const int ordem = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "ORDEM_CARREGAMENTO")->AsInteger();
        // Position 0 or below means not placed in the loading order, so such a row is never the
        // neighbour to move ahead of.
        const bool lado = Sobe ? (ordem > 0 && ordem < Ordem) : ordem > Ordem;
        // Keeps the nearest position on the wanted side. With positions 1, 2 and 4, the neighbour
        // before 4 is 2 and the neighbour after 2 is 4, so a gap does not hide it. A key of 0
        // marks that no row has been taken yet.
        if (lado && (vizinho == 0 || (Sobe ? ordem > perto : ordem < perto))) {
            vizinho = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt();
            perto = ordem;
        }
    }
    // The loop ends past the last row, so the focused order has to be found again before the
    // caller goes on.
    Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", Pedido);
    return vizinho;
}

// The focused order changes places with the one loaded before (Sobe) or after it, in one unit of work:
// read again under the lock, it is still on the list the screen shows (an order another user took
// off or moved to his list is not moved on it), and so is the order the screen shows next to it (when
// another user took that one off, the move is refused rather than made with the order beyond). The
// move is one place from its position as stored, swapped under the lock, so another user's move at
// the same moment waits and no two orders end at one position.
void TF_AdicionaPedidoRomaneio::moveNaOrdemCarregamento(bool Sobe) {
    if (!Q_Pedido_Romaneio->Active() || Q_Pedido_Romaneio->IsEmpty()) return;
    const dados::Chave pedido =
        colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt();
    const dados::Chave romaneio =
        colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_ROMANEIO")->AsLargeInt();
    const String nome =
        "o pedido " + colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "NUMERO_PEDIDO")->AsString();
    const int ordem = colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "ORDEM_CARREGAMENTO")->AsInteger();
    // Found before the unit of work opens, from the rows the user was looking at; inside the unit
    // it is checked against the stored list.
    const dados::Chave vizinho = vizinhoMostrado(pedido, ordem, Sobe);
    try {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::MudaOrdemRomaneio);
        TOwned<TQuery> gravado = dados::Abre(
            "select /*PRG# 0231*/ sequencial_romaneio from torva_ven.pedido where "
            "sequencial_pedido = :pedido",
            {{"pedido", pedido}});
        pedidos::regras::ConfirmaComoMostrado(nome, *gravado,
                                              {{"SEQUENCIAL_ROMANEIO", "romaneio", romaneio}});
        // With no neighbour on the screen there is nothing to compare, and the check is passed
        // over.
        if (vizinho != 0 &&
            !dados::Existe("select 1 from torva_ven.pedido where sequencial_pedido = :pedido and "
                           "sequencial_romaneio = :romaneio",
                           {{"pedido", vizinho}, {"romaneio", romaneio}}))
            pedidos::regras::RecusaAlteradoPorOutro("o romaneio " + IntToStr(romaneio),
                                                    "ordem de carregamento");
        dados::Executa(String("BEGIN\nTORVA_VEN.PKG_PEDIDO.") +
                           (Sobe ? "ADIANTA_ORDEM_CARREGAMENTO" : "RETARDA_ORDEM_CARREGAMENTO") +
                           "(:SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);\nCOMMIT;\nEND;",
                       {{"SEQUENCIAL_ROMANEIO", romaneio}, {"SEQUENCIAL_PEDIDO", pedido}});
        trabalho.Commit();
    } catch (...) {
        // Both outcomes read the list again and return the focus to the moved order, so the user
        // can press the button repeatedly.
        ReposicionaRegistro();
        throw;
    }
    ReposicionaRegistro();
}

// ---- sending ------------------------------------------------------------------------------------

bool TF_AdicionaPedidoRomaneio::enviaRomaneio() {
    TListaRomaneio* l = Lista();
    // Unlike Chave, this throws on an empty text. Both callers make sure of a list first: the send
    // button tests the number and the close question needs rows on the screen.
    const dados::Chave romaneio = StrToInt64(sequencial_romaneio);
    // The freight mix is checked before the registry consultation and before anything is written;
    // false ends the sending here without a message of its own.
    if (!l->ValidaTipoFretePedidoRomaneio(romaneio)) return false;
    // The company is taken from the stored list and not from the order list's choice; 0 stands for
    // a list that is not found.
    const dados::Chave empresa =
        dados::Valor<dados::Chave>(
            "SELECT CODIGO_EMPRESA FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", romaneio}})
            .value_or(0);
    // The consultation is compulsory when loading by loading order and otherwise depends on the
    // list's company. It runs, with its questions to the user, before the unit of work opens, so
    // no lock is held while he decides.
    if (opcoes.Carregamento || ConsultaSefazObrigatoria("ROMANEIO", static_cast<double>(empresa), 0)) {
        TOwned<TF_ExpedicaoNovoConsultaClienteSefaz> f = NewOwned<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
        f->gerenciaConsultaClienteSefaz(romaneio);
        // A blocked customer ends the sending outright, whereas customers who could not be
        // consulted are left to the user's decision below.
        if (f->bloqueado) {
            MessageDlg("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + sequencial_romaneio +
                           ") possui Cliente(s) Bloqueado(s). \r" + f->sMsg,
                       mtError, {mbOK}, 0);
            return false;
        }
        if (f->qtdeNaoConsultado > 0) {
            if (MessageDlg(
                    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?",
                    mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
                return false;
            // The user's yes is not enough: the orders without a consultation must still be
            // accepted here.
            if (!f->validarPedidosSemConsulta()) return false;
        }
    }
    try {
        gravaEnvioRomaneio();
    } catch (...) {
        // nothing was sent: the screen reads the list again
        abreRomaneio();
        throw;
    }
    // Sent orders are no longer this showing's additions; without this, a later close would count
    // them as orders to take off.
    adicionadosNestaExibicao_.clear();
    semRomaneio();
    // The list just sent no longer counts as open, so the button is worked out again and
    // disappears if it was the last one.
    habilitaBotaoRomaneio();
    Edit1->SetText("");
    return true;
}

// The list goes to expedition in one unit of work: the list, read again under the lock, is still
// stored, of the order list's company, and still holds every order the screen shows, each with the
// freight modality and situation the screen shows (what the freight-mix check before read); every
// order it holds still meets what an order on a list must (one text with the candidates' conditions:
// not cancelled, closed, with items, not refused by the registry); orders another user added
// meanwhile go with it once the freight mix holds with them. The delivery order is the loading order
// reversed when the company's parameters say so, and the list is marked sent.
void TF_AdicionaPedidoRomaneio::gravaEnvioRomaneio() {
    const dados::Chave romaneio = StrToInt64(sequencial_romaneio);
    const String nome = "o romaneio " + sequencial_romaneio;
    struct TMostrado {
        Variant Modalidade, Situacao;
    };
    // What the screen shows, by order key, copied before the unit of work. If the query is closed
    // the map stays empty and each stored order counts as added by someone else.
    std::map<dados::Chave, TMostrado> mostrados;
    if (Q_Pedido_Romaneio->Active())
        for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
            mostrados[colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SEQUENCIAL_PEDIDO")->AsLargeInt()] = {
                colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "CODIGO_MODALIDADE_FRETE")->Value(),
                colunas::Campo<NoRomaneio>(Q_Pedido_Romaneio, "SITUACAO")->Value()};
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::EnviaRomaneio);
    confirmaRomaneio();
    TOwned<TQuery> gravados = dados::Abre(
        "select /*PRG# 0231*/ p.sequencial_pedido, p.numero_pedido, p.codigo_modalidade_frete, p.situacao,\n"
        "       (select count(*) from torva_ven.item_pedido i where i.sequencial_pedido = p.sequencial_pedido) "
        "itens\n"
        "  from torva_ven.pedido p where p.sequencial_romaneio = :romaneio",
        {{"romaneio", romaneio}});
    size_t encontrados = 0;
    for (; !gravados->Eof(); gravados->Next()) {
        const dados::Chave chave = colunas::Campo<Enviado>(gravados, "SEQUENCIAL_PEDIDO")->AsLargeInt();
        const String pedido = "o pedido " + colunas::Campo<Enviado>(gravados, "NUMERO_PEDIDO")->AsString();
        const auto m = mostrados.find(chave);
        // An order missing from the map joined after the screen was read. It has no shown values
        // to compare with and only has to meet the conditions for staying on a list.
        if (m != mostrados.end()) {
            // Compared as texts, so that a null modality on both sides is equal instead of failing
            // to compare. A difference is reported against the list, since it upsets the mix
            // checked earlier.
            if (VarToStr(m->second.Modalidade) !=
                colunas::Campo<Enviado>(gravados, "CODIGO_MODALIDADE_FRETE")->AsString())
                pedidos::regras::RecusaAlteradoPorOutro(nome, "pedidos");
            pedidos::regras::ConfirmaComoMostrado(pedido, *gravados,
                                                  {{"SITUACAO", "situação", m->second.Situacao}});
            ++encontrados;
        }
        if (!pedidos::regras::PedidoSegueNoRomaneio(chave, Lista()->EmpresaEscolhida(), opcoes.Carregamento))
            pedidos::regras::RecusaAlteradoPorOutro(
                pedido, colunas::Campo<Enviado>(gravados, "ITENS")->AsInteger() == 0 ? "itens" : "");
    }
    // Counts matches, not rows: with five orders shown, four of them found and one new, the list
    // still holds five, but 4 < 5 shows that one has left.
    if (encontrados < mostrados.size()) pedidos::regras::RecusaAlteradoPorOutro(nome, "pedidos");
    // orders another user added to the list meanwhile go with it, the freight mix checked with them
    if (static_cast<size_t>(gravados->RecordCount()) > mostrados.size() &&
        !Lista()->ValidaTipoFretePedidoRomaneio(romaneio))
        Abort();
    if (!opcoes.Carregamento) {
        // the delivery order is the loading order reversed, when the company's parameters say so
        TOwned<TQuery> p = dados::Abre(
            " select /*PRG# 0231*/ utiliza_ordem_entrega \r\n   from torva_ven.parametros  \r\n  where "
            "codigo_empresa = :codigo_empresa ",
            {{"codigo_empresa", Lista()->EmpresaEscolhida()}});
        // The company has no parameter row, so it is unknown whether to reverse the order. The
        // refusal falls before the commit, and the list is not marked as sent.
        if (p->IsEmpty())
            Recusa(
                this,
                {"É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de vendas. ",
                 mtWarning, ""});
        if (colunas::Campo<OrdemEntrega>(p, "UTILIZA_ORDEM_ENTREGA")->AsInteger() == 1) {
            Q_Inverte_Ordem->ParamByName("P_SEQUENCIAL_ROMANEIO")->SetValue(romaneio);
            Q_Inverte_Ordem->ExecSQL();
        }
    }
    // expedido = 1 is what takes the list out of the searches for open lists. It comes last, after
    // the checks and the possible reversal, and must touch exactly one row.
    const int enviados = dados::Executa(
        "update " + String(opcoes.Tag) +
            " torva_ven.romaneio set expedido = 1, \r\n   observacoes = :observacoes \r\n where "
            "sequencial_romaneio = :romaneio",
        {{"observacoes", Edit1->Text()}, {"romaneio", romaneio}});
    pedidos::regras::ConfirmaTocadas(nome, enviados, 1);
    trabalho.Commit();
}

void TF_AdicionaPedidoRomaneio::b_EnviarClick(TObject*) {
    if (sequencial_romaneio.empty()) return;
    // Abort ends the click silently.
    if (!enviaRomaneio()) Abort();
}

// ---- closing ----------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::FormCloseQuery(TObject*, bool& CanClose) {
    // With no list, or one without orders, CanClose keeps its incoming value and nothing is asked.
    if (!Q_Pedido_Romaneio->Active() || Q_Pedido_Romaneio->IsEmpty()) return;
    if (opcoes.Carregamento) {
        // When loading by loading order, a list with orders keeps the form open without a
        // question; the user has to send it or take the orders off.
        CanClose = false;
        return;
    }
    // Set before the question, so that an exception from sending or removing leaves the form open.
    CanClose = false;
    try {
        if (MessageDlg("Deseja enviar o romaneio gerado para expedição ?", mtConfirmation,
                       TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes) {
            // A sending that was stopped, by a blocked customer for example, returns false and
            // keeps the form open.
            CanClose = enviaRomaneio();
        } else {
            // Makes the removal take off only the orders added in this showing and spare those
            // with expedited batches. It is reset on both ways out, since a later click on "<<"
            // would otherwise remove by the closing rules.
            fechando_ = true;
            b_Remove_TodosClick(this);
            fechando_ = false;
            CanClose = true;
        }
    } catch (...) {
        fechando_ = false;
        throw;
    }
}
