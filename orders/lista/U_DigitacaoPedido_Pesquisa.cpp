// The order list's filter panel (TFiltroDaLista), its search box: the name label it fills when left and the
// customer, team and region lookups beside it.
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "framework/U_PesquisaGlobal5.h"
#include "orders/lista/ConsultasDaLista.h"
#include "orders/lista/FiltroDaLista.h"
#include "ui/DBCtrls.h"

namespace {

// The name the query answers for the code typed, "" without one.
String Nome(const String& Sql, dados::Vinculos Binds) {
    // A code that finds no row empties the label, so the name of the code typed before does not
    // linger.
    return dados::Valor<String>(Sql, Binds).value_or("");
}

}  // namespace

void TFiltroDaLista::Word_SearchEnter(TObject*) {
    const int campo = ComboCampo->ItemIndex();
    // Only the team and region searches depend on the user's permissions, so they are read afresh
    // on entering the box for one of these two.
    if (campo == cEquipeVenda || campo == cRegiaoVenda) lista_.BuscaPermissaoUsuario();
}

// Fills the label that belongs to the field chosen in ComboCampo and leaves the others as they
// are. Text that is not a whole number is looked up as -1: "12a" becomes -1, and the label is
// empty unless a row has that code.
void TFiltroDaLista::Word_SearchExit(TObject*) {
    const String texto = Trim(Word_Search->Text());
    switch (ComboCampo->ItemIndex()) {
        case cCliente: {
            if (texto.empty()) {
                lbCliente->SetCaption("");
                break;
            }
            // The company chooses which customer name is shown: "R" gives RAZAO_SOCIAL. Any other
            // value, or no open company, gives NOME_FANTAZIA.
            const bool razao =
                Q_Empresa->Active() &&
                colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "TIPO_NOME_CLIENTE")->AsString() == "R";
            const Variant nome = BuscaValor("TORVA_FIN.CLIENTE", razao ? "RAZAO_SOCIAL" : "NOME_FANTAZIA",
                                            "CODIGO_CLIENTE", "", StrToInt64Def(texto, -1));
            lbCliente->SetCaption(nome.IsNull() ? String() : VarToStr(nome));
            break;
        }
        case cEquipeVenda: {
            // only a team the user belongs to is named
            lbEquipeVendas->SetCaption(
                Nome("SELECT /*PRG# 0263*/ EV.DESCRICAO FROM TORVA_VEN.EQUIPE_VENDA EV\n"
                     " WHERE EV.CODIGO_EQUIPE_VENDA = :CODIGO\n"
                     "   AND EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU\n"
                     "                WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = USER)",
                     {{"CODIGO", StrToInt64Def(texto, -1)}}));
            break;
        }
        case cRegiaoVenda: {
            // Escolhido calls this handler directly, so it can run without Word_SearchEnter having
            // opened the permissions.
            if (!Q_VerificaPermissao->Active()) lista_.BuscaPermissaoUsuario();
            const bool todas =
                colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "VISUALIZAR_PEDIDOS")
                    ->AsInteger() != 0;
            // A user limited to certain regions gets an empty label at once for a blank box; one
            // who sees all regions goes on to the query with code -1.
            if (!todas && texto.empty()) {
                lbRegiaoVenda->SetCaption("");
                break;
            }
            // Without the right to all regions, the join with REGIAO_USUARIO names only regions
            // assigned to the database user. The code of another region leaves the label empty,
            // just like an unknown one.
            lbRegiaoVenda->SetCaption(Nome(
                todas
                    ? "SELECT /*PRG# 0263*/ NOME FROM TORVA_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = "
                      ":REGIAO"
                    : "SELECT /*PRG# 0263*/ RV.NOME FROM TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.REGIAO_USUARIO "
                      "RU\n"
                      " WHERE RV.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                      "   AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER",
                {{"REGIAO", StrToInt64Def(texto, -1)}}));
            break;
        }
        default:
            break;
    }
}

// Puts a picked code in the box and runs the exit handler, so a pick is named under the same rules
// as a typed code. Null leaves box and label untouched. The label filled follows ComboCampo, not
// the button that was pressed.
void TFiltroDaLista::Escolhido(const Variant& Valor) {
    if (Valor.IsNull()) return;
    Word_Search->SetText(VarToStr(Valor));
    Word_SearchExit(Word_Search);
}

void TFiltroDaLista::btnPesquisaClienteClick(TObject*) {
    // The same test as in Word_SearchExit, so the name in the pick list and the one in the label
    // come from the same column.
    const bool razao =
        Q_Empresa->Active() &&
        colunas::Campo<consultas_lista::Empresa>(Q_Empresa, "TIPO_NOME_CLIENTE")->AsString() == "R";
    Escolhido(F_PesquisaGlobal5->Open(razao ? "SELECT DISTINCT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL "
                                              "\"Razão Social\" FROM TORVA_FIN.CLIENTE"
                                            : "SELECT DISTINCT CODIGO_CLIENTE \"Código\", NOME_FANTAZIA "
                                              "\"Nome Fantasia\" FROM TORVA_FIN.CLIENTE",
                                      1, 2, 1, pgWordSearch, ""));
}

void TFiltroDaLista::btnPesqEquipeVendasClick(TObject*) {
    // Uses the same membership condition as the label's query, so a team offered here is also one
    // that Word_SearchExit can name.
    Escolhido(F_PesquisaGlobal5->Open(
        "SELECT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\"\n"
        "  FROM TORVA_VEN.EQUIPE_VENDA EV\n"
        " WHERE EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU\n"
        "                WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = USER)\n"
        " ORDER BY EV.DESCRICAO",
        1, 2, 1, pgWordSearch, ""));
}

void TFiltroDaLista::btnPesqRegiaoVendaClick(TObject*) {
    // Read again at each click, even when the query is already open, so the list offered follows
    // the permission as it stands now.
    lista_.BuscaPermissaoUsuario();
    const bool todas =
        colunas::Campo<consultas_lista::Permissao>(Q_VerificaPermissao, "VISUALIZAR_PEDIDOS")->AsInteger() !=
        0;
    // The first SELECT names the columns and adds the row 0, "< Todas >". The condition on the
    // user's regions is appended to the second SELECT alone, so that row is offered to everyone;
    // picking it writes 0 in the box.
    Escolhido(F_PesquisaGlobal5->Open(
        String("SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL\n"
               "UNION ALL\n"
               "SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM TORVA_FIN.REGIAO_VENDA RV") +
            (todas ? ""
                   : "\n WHERE EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO RU\n"
                     "                WHERE RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA\n"
                     "                  AND RU.USUARIO = USER)"),
        1, 2, 1, pgWordSearch, ""));
}
