/*
 * Builds the SQL for the order header's lookups and runs the few queries needed to decide on it.
 * Most texts are put together from the order row and the detail's context at the moment of the
 * call, so a text kept while the order changes goes stale. Codes are written into them as whole
 * numbers through InteiroDoCampo, since the dialog receives plain text without binds.
 * TextoCategorias serves both styles: Categoria gives it numbers, CategoriasCandidatas gives it
 * bind names and opens the result. TabelaPreco is the one text builder that queries first, on the
 * dataset whose SQL the constructor sets. PesquisaNoPedido takes a finished text, shows the dialog
 * and writes the choice back to the order.
 */
#include "order_detail/detalhe/PesquisasDoCabecalho.h"

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/regras/Pesquisa.h"
#include "orders/comum/ColunasPedido.h"
#include "orders/regras/CondicaoTabela.h"

namespace {

// Upper case of the letters a to z only (accented letters stay as they are).
String MaiusculasAZ(String s) {
    // Working on single bytes is enough here: the bytes of an accented letter fall outside a to z,
    // so "Número" becomes "NúMERO".
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, because an empty one matches at
// every position and the loop would not end.
String TrocaTodos(String s, const String& de, const String& para) {
    for (size_t p = s.find(de); p != String::npos; p = s.find(de, p + para.size()))
        s.replace(p, de.size(), para);
    return s;
}

// The customer's own price tables, for the price-table lookup text.
const char* const SqlVerificaTabelaPrecoCliente =
    "select /*PRG#270*/ t.descricao \"Descrição\", t.Numero_Tabela \"Número\", t.descricao, "
    "t.sequencial_tabela_preco, t.numero_tabela, t.variacao_unidade_vendida, t.tipo_qtde_negociada "
    "from torva_ven.tabela_preco t, torva_fin.cliente_tabela_preco cl "
    "where cl.sequencial_tabela_preco = t.sequencial_tabela_preco and cl.codigo_cliente = :codigo_cliente "
    "order by t.numero_tabela";

// The candidate categories of the company's category filter (0 the agent's, 1 the customer's, 2 both
// with the agent's first, 3 both with the customer's first; other values none). Agente and Cliente
// are the SQL of the two codes (a bind or a whole number); Extra narrows each half.
String TextoCategorias(Integer Filtro, const String& Agente, const String& Cliente, const String& Extra) {
    // Both halves must keep the same columns in the same order: UNION ALL pairs them by position,
    // and NomesCategoriasCandidatas lists them in this sequence.
    const String colunas = "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\", ";
    const String resto =
        ", NVL(CP.FATURAMENTO_PRODUTO_FALTA, 0) FATURAMENTO_PRODUTO_FALTA, "
        "NVL(CP.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT ";
    // Extra is appended directly after the agent code, so it has to begin with " AND" or be empty.
    // DEFAULT is quoted because it is a reserved word in Oracle.
    const String agente = colunas + "NVL(CR.\"DEFAULT\", 0) \"Padrão\", 'R' TIPO" + resto +
                          "FROM TORVA_VEN.CATEGORIA_PEDIDO CP, TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR "
                          "WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO "
                          "AND CR.CODIGO_REPRESENTANTE = " +
                          Agente + Extra;
    const String cliente = colunas + "NVL(CC.\"DEFAULT\", 0) \"Padrão\", 'C' TIPO" + resto +
                           "FROM TORVA_VEN.CATEGORIA_PEDIDO CP, TORVA_VEN.CATEGORIA_PEDIDO_CLIENTE CC "
                           "WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO "
                           "AND CC.CODIGO_CLIENTE = " +
                           Cliente + Extra;
    String uniao, ordem;
    // The outer ORDER BY works on the alias X, so the same default-first ranking serves one half
    // or the union of both.
    switch (Filtro) {
        case 0:
            uniao = agente;
            ordem = "X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        case 1:
            uniao = cliente;
            ordem = "X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        case 2:
        case 3:
            // TIPO is 'R' for the agent and 'C' for the customer, so DESC puts the agent's rows
            // first (filter 2) and ASC the customer's (filter 3). A category linked to both
            // appears twice, once per TIPO.
            uniao = agente + " UNION ALL " + cliente;
            ordem = String("X.TIPO ") + (Filtro == 2 ? "DESC" : "ASC") +
                    ", X.\"Padrão\" DESC, X.CATEGORIA_DEFAULT DESC";
            break;
        default:
            // An unknown filter still gives a valid query with the usual columns, only without
            // rows. It keeps the agent's code in the text, so a bind used there must still be
            // given a value.
            uniao = agente + " AND 1 = 0";
            ordem = "1";
    }
    return "SELECT /*PRG#270*/ X.* FROM (" + uniao + ") X ORDER BY " + ordem;
}

}  // namespace

// The text starts with a blank and brings no AND of its own, so the caller writes " AND" before
// it. A note whose SITUACAO is null does not pass, since NOT IN is then unknown. The extern
// declaration in the header is what makes this constant visible to other units.
const char* const NotaDevolucaoAberta =
    " T.SITUACAO NOT IN ('F', 'C') AND CN.SOLICITAR_BOLETIM_OCORRENCIA = 1";

// The fraction is cut off, not rounded: 12.0 gives "12" and 12.9 would too. Null becomes "0",
// which keeps the SQL around it well formed.
String InteiroDoCampo(TField* f) {
    return f->IsNull() ? String("0") : IntToStr(static_cast<Int64>(f->AsFloat()));
}

bool PesquisaNoPedido(const TPesquisaGlobalDetalhe& pesquisa, TDataSet* Pedido, const char* Campo,
                      const String& Sql, int Resultado, int Busca, int Operador) {
    // An empty function is caught before the call, so the user gets a readable message and the
    // order is still untouched.
    if (!pesquisa) throw Exception("Formulário TF_PesquisaGlobal5 não disponível nesta biblioteca.");
    const Variant escolhido = pesquisa(Sql, Resultado, Busca, Operador);
    if (escolhido.IsNull() || escolhido.IsEmpty()) return false;
    // A row already being edited or inserted keeps that state; only a browsing row is switched to
    // edit, and only once there is an answer to store.
    if (Pedido->State() != dsEdit && Pedido->State() != dsInsert) Pedido->Edit();
    Pedido->FieldByName(Campo)->SetValue(escolhido);
    return true;
}

TOwned<TQuery> CategoriasCandidatas(Integer Filtro, TDataSet* Pedido, const String& Extra) {
    TOwned<TQuery> q = dados::Prepara(TextoCategorias(Filtro, ":REPRESENTANTE", ":CLIENTE", Extra));
    // Only the agent's half names the agent, and only the customer's half the customer.
    if (Filtro != 1)
        q->ParamByName("REPRESENTANTE")->SetValue(pedido::Campo(Pedido, "CODIGO_REPRESENTANTE")->Value());
    // These are the filters for which TextoCategorias includes the customer's half; outside 1 to 3
    // the text has no :CLIENTE to bind.
    if (Filtro >= 1 && Filtro <= 3)
        q->ParamByName("CLIENTE")->SetValue(pedido::Campo(Pedido, "CODIGO_CLIENTE")->Value());
    // Despite its name, :PEDIDO receives the order's category, not the order's own key. It is
    // bound only when Extra mentions it.
    if (Extra.find(":PEDIDO") != String::npos)
        q->ParamByName("PEDIDO")->SetValue(pedido::Campo(Pedido, "SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    q->Open();
    return q;
}

TPesquisasDoCabecalho::TPesquisasDoCabecalho(TComponent* Detalhe, std::function<TQuery*()> Pedido,
                                             std::function<TContextoPesquisas()> Contexto,
                                             TQuery* TabelasDoCliente)
    : TComponent(Detalhe),
      pedido_(std::move(Pedido)),
      contexto_(std::move(Contexto)),
      tabelasDoCliente_(TabelasDoCliente) {
    // TabelasDoCliente is used at once and kept as a plain pointer, so it must not be null and
    // must live as long as this object. TabelaPreco later reads this same SQL back as the lookup
    // text, so changing it elsewhere changes the lookup too.
    tabelasDoCliente_->SQL().SetText(SqlVerificaTabelaPrecoCliente);
}

// The agents the lookup offers: by sales team (the user's teams, narrowed to the order's team), or by
// sales region (the regions assigned to users, narrowed to the user's, the order's region and the
// agents of the order's customer). The order's team code goes in only as a quoted plain number.
String TPesquisasDoCabecalho::Representante() const {
    TQuery* pedido = pedido_();
    const TContextoPesquisas contexto = contexto_();
    // Any value other than "R" goes by sales team.
    if (contexto.FiltroDigitacao != "R") {
        String sql =
            "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\", "
            "E.NOME \"Razão Social\" FROM TORVA_VEN.EQUIPE_VENDA EQP, TORVA_VEN.EQUIPE_VENDA_MEMBRO EM, "
            "TORVA_VEN.EQUIPE_VENDA_USUARIO EU, TORVA_FIN.REPRESENTANTE R, TORVA_VEN.V_ENTIDADE E "
            "WHERE EM.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA "
            "AND EU.USERNAME = USER AND R.CODIGO_REPRESENTANTE = EM.CODIGO_REPRESENTANTE "
            "AND E.ID_ENTIDADE = R.ID_ENTIDADE";
        const String equipe = Trim(pedido::Campo(pedido, "CODIGO_EQUIPE_VENDA")->AsString());
        // Blank and "0" both mean that the order has no team, and then all the teams of the
        // database user are offered.
        if (!equipe.empty() && equipe != "0")
            sql += " AND eqp.codigo_equipe_venda    = " + regras::LiteralCodigo(equipe);
        return sql;
    }
    String sql =
        "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" "
        "FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.REGIAO_REPRESENTANTE RR, "
        "TORVA_FIN.REGIAO_VENDA RV, TORVA_FIN.REGIAO_USUARIO RU WHERE R.ID_ENTIDADE = E.ID_ENTIDADE "
        "AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RV.SEQUENCIAL_REGIAO_VENDA = "
        "RR.SEQUENCIAL_REGIAO_VENDA AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA";
    // The join to REGIAO_USUARIO stays even for a user who sees every region, so a region assigned
    // to nobody offers no agents. DISTINCT folds the repeats when several users share a region.
    if (!contexto.VeTodasRegioes) sql += " AND RU.USUARIO = USER";
    TField* regiao = pedido::Campo(pedido, "SEQUENCIAL_REGIAO_VENDA");
    if (!regiao->IsNull() && regiao->AsFloat() != 0)
        sql += " AND RV.SEQUENCIAL_REGIAO_VENDA = " + InteiroDoCampo(regiao);
    TField* cliente = pedido::Campo(pedido, "CODIGO_ENTIDADE_CLIENTE");
    // Only live links between agent and customer count. The comparison is on the customer's entity
    // code, the value the header's customer field holds, and not on CODIGO_CLIENTE.
    if (!cliente->IsNull())
        sql +=
            " AND EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_FIN.CLIENTE C, "
            "TORVA_VEN.ENTIDADE EC WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE "
            "AND C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND EC.ID_ENTIDADE = C.ID_ENTIDADE "
            "AND CR.USUARIO_EXCLUSAO IS NULL AND CR.DATA_EXCLUSAO IS NULL AND EC.CODIGO_ENTIDADE = " +
            InteiroDoCampo(cliente) + ")";
    return sql;
}

String TPesquisasDoCabecalho::Categoria() const {
    TQuery* pedido = pedido_();
    // The extra condition goes into both halves. A category passes when it is active and either
    // open to all companies (PERMISSAO_EMPRESA 0) or restricted (1) with the order's company on
    // its list. The outer parentheses are needed because AND binds tighter than OR; without them
    // the second alternative would ignore the agent or customer and the active flag.
    return TextoCategorias(
        contexto_().FiltroCategoria, InteiroDoCampo(pedido::Campo(pedido, "CODIGO_REPRESENTANTE")),
        InteiroDoCampo(pedido::Campo(pedido, "CODIGO_CLIENTE")),
        " AND CP.ATIVA = 1 AND ((CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM "
        "TORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = "
        "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CE.CODIGO_EMPRESA = " +
            InteiroDoCampo(pedido::Campo(pedido, "CODIGO_EMPRESA")) + ")) OR CP.PERMISSAO_EMPRESA = 0)");
}

String TPesquisasDoCabecalho::TabelaPreco(const String& Tipo) const {
    TQuery* pedido = pedido_();
    TField* cliente = pedido::Campo(pedido, "CODIGO_CLIENTE");
    // The dataset is shared and stays open after each call, so it is closed first and reopened to
    // read the tables of the present customer.
    tabelasDoCliente_->Close();
    tabelasDoCliente_->ParamByName("codigo_cliente")->SetValue(cliente->Value());
    tabelasDoCliente_->Open();
    if (!tabelasDoCliente_->IsEmpty())
        return TrocaTodos(MaiusculasAZ(tabelasDoCliente_->SQL().Text()), ":CODIGO_CLIENTE",
                          InteiroDoCampo(cliente));
    const String agente = InteiroDoCampo(pedido::Campo(pedido, "CODIGO_REPRESENTANTE"));
    String sql = Tipo == "L" ? "SELECT /*PRG#270*/ T.descricao \"Descrição\", T.Numero_Tabela \"Número\" "
                             : "SELECT T.descricao, T.numero_tabela, T.sequencial_tabela_preco, "
                               "T.variacao_unidade_vendida, T.tipo_qtde_negociada ";
    // Both column lists end in a blank so that FROM can follow directly. A table whose Cancelado
    // is null is left out, because null <> 1 is not true.
    sql +=
        "FROM TORVA_VEN.Tabela_Preco T, TORVA_VEN.Tabela_Preco_Representante TR "
        "WHERE TR.Sequencial_Tabela_Preco = T.Sequencial_Tabela_Preco AND TR.Codigo_Representante = " +
        agente + " AND T.Cancelado <> 1";
    const TContextoPesquisas contexto = contexto_();
    // The company is the one chosen in the list, not the order's, and this narrows the agent's
    // tables only. With no company chosen the condition compares with 0.
    if (contexto.TabelaPrecoDescentralizada) sql += " AND T.Codigo_Empresa = " + IntToStr(contexto.Empresa);
    return sql;
}

String TPesquisasDoCabecalho::CondicaoPagamento() const {
    TQuery* pedido = pedido_();
    // The customer, company and table codes are quoted literals of plain numbers.
    const String fit = pedidos::regras::SqlCondicaoDaTabela(
        "P.SEQUENCIAL_CONDICAO_PAGAMENTO", pedidos::regras::TabelaPor::Numero,
        regras::LiteralCodigo(pedido::Campo(pedido, "NUMERO_TABELA")->AsString()));
    // A payment condition reaches the list through the situation of the order's customer. It must
    // have at least one instalment row in PARCELA_CONDICAO, and its link must be either for the
    // order's company or without a company, which serves all of them.
    return "SELECT /*PRG#270*/ DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\" "
           "FROM TORVA_VEN.CONDICAO_PAGAMENTO P, TORVA_FIN.CONDICAO_SITUACAO S, TORVA_FIN.CLIENTE C "
           "WHERE S.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO "
           "AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE AND C.CODIGO_CLIENTE = " +
           regras::LiteralCodigo(InteiroDoCampo(pedido::Campo(pedido, "CODIGO_CLIENTE"))) +
           " AND EXISTS (SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO "
           "= "
           "P.SEQUENCIAL_CONDICAO_PAGAMENTO) AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = " +
           regras::LiteralCodigo(InteiroDoCampo(pedido::Campo(pedido, "CODIGO_EMPRESA"))) + ") AND " + fit;
}

String TPesquisasDoCabecalho::EspecieCobranca() const {
    TQuery* pedido = pedido_();
    const bool doCliente = contexto_().EspecieDoCliente;
    // Both owner tables are given the alias X and select the same column, so the outer query is
    // the same whether the types come from the customer or from the agent.
    const String dono =
        doCliente ? "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE X WHERE X.CODIGO_CLIENTE = " +
                        regras::LiteralCodigo(InteiroDoCampo(pedido::Campo(pedido, "CODIGO_CLIENTE")))
                  : "TORVA_FIN.ESPECIE_COBRANCA_REPRES X WHERE X.CODIGO_REPRESENTANTE = " +
                        regras::LiteralCodigo(InteiroDoCampo(pedido::Campo(pedido, "CODIGO_REPRESENTANTE")));
    // A type has to pass two tests: the database package must allow it for the order's payment
    // condition (0 when the order has none), and its owner must be linked to it. DECODE shows an
    // unlisted TIPO as its raw code.
    return "SELECT /*PRG#270*/ DISTINCT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "
           "DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', 'CT', "
           "'Cartão de Crédito', E.TIPO) \"Tipo\" FROM TORVA_FIN.ESPECIE_COBRANCA E WHERE "
           "TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, " +
           InteiroDoCampo(pedido::Campo(pedido, "SEQUENCIAL_CONDICAO_PAGAMENTO")) +
           ") = 1 AND E.ID_ESPECIE_COBRANCA IN (SELECT X.ID_ESPECIE_COBRANCA FROM " + dono + ")";
}

// The remittance customers: customers with an agent link, only the order agent's live links when the
// order has an agent. The lookup gives the customer code, which the exit and the list read.
String TPesquisasDoCabecalho::ClienteRemessa() const {
    String sql =
        "SELECT /*PRG#270*/ DISTINCT C.CODIGO_CLIENTE \"Código\", E.FANTASIA \"Fantasia\", E.NOME \"Razão "
        "Social\", E.CPF_CNPJ \"CNPJ\" FROM TORVA_VEN.V_ENTIDADE E, TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = "
        "C.CODIGO_CLIENTE";
    TField* agente = pedido::Campo(pedido_(), "CODIGO_REPRESENTANTE");
    // Without an agent, deleted links count as well, since the test for live links is added only
    // together with the agent code. DISTINCT keeps a customer with several agents on one line.
    if (!agente->IsNull())
        sql +=
            " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL AND CR.CODIGO_REPRESENTANTE = " +
            InteiroDoCampo(agente);
    return sql + " ORDER BY E.FANTASIA";
}

// The return notes the lookup offers: the open return entry notes of the order's company, with their
// customer, newest entry first.
String TPesquisasDoCabecalho::NotaDevolucao() const {
    // The left joins keep a note whose entity is missing or is not a customer; its customer
    // columns then come out empty. The inner join to the category is required, because
    // NotaDevolucaoAberta tests a column of CN.
    return "SELECT /*PRG#270*/ T.SEQUENCIAL_NOTA_ENTRADA \"Chave\", T.ESPECIE \"Espécie\", T.SERIE "
           "\"Série\", "
           "T.NOTA_ENTRADA \"Documento\", T.DATA_EMISSAO \"Data Emissão\", T.DATA_ENTRADA \"Data Entrada\", "
           "C.CODIGO_CLIENTE \"Código Cliente\", E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\" "
           "FROM TORVA_MAT.NOTA_ENTRADA T JOIN TORVA_MAT.CATEGORIA_NOTA_ENTRADA CN "
           "ON CN.ID_CATEGORIA_NOTA_ENTRADA = T.ID_CATEGORIA_NOTA_ENTRADA LEFT JOIN TORVA_VEN.V_ENTIDADE E "
           "ON E.ID_ENTIDADE = T.ID_ENTIDADE LEFT JOIN TORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE "
           "WHERE T.CODIGO_EMPRESA = " +
           InteiroDoCampo(pedido::Campo(pedido_(), "CODIGO_EMPRESA")) + " AND" + NotaDevolucaoAberta +
           " ORDER BY T.DATA_ENTRADA DESC";
}

// The commercial sections of the order's customer.
String TPesquisasDoCabecalho::Secao() const {
    // EXISTS gives one line per section without DISTINCT. An order without a customer compares
    // with 0.
    return "SELECT /*PRG#270*/ S.descricao \"Descrição\", S.id_secao_comercial \"Código\" FROM "
           "TORVA_VEN.SECAO_COMERCIAL S "
           "WHERE EXISTS (SELECT 1 FROM TORVA_VEN.SECAO_COMERCIAL_CLIENTE SC WHERE SC.ID_SECAO_COMERCIAL = "
           "S.ID_SECAO_COMERCIAL AND SC.CODIGO_CLIENTE = " +
           InteiroDoCampo(pedido::Campo(pedido_(), "CODIGO_CLIENTE")) + ")";
}

// The user's sales teams, by description.
String TPesquisasDoCabecalho::EquipeVenda() const {
    // USER is the Oracle session user, so the list depends on who is logged in and not on the
    // order. With DISTINCT, Oracle accepts only selected columns in ORDER BY, so the description
    // must stay in the select list.
    return "SELECT /*PRG#270*/ DISTINCT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\" "
           "FROM TORVA_VEN.EQUIPE_VENDA EV, TORVA_VEN.EQUIPE_VENDA_USUARIO EU "
           "WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = USER ORDER BY EV.DESCRICAO";
}

// The export ports, by description.
String TPesquisasDoCabecalho::Porto() const {
    // Nothing is read from the order or the context here, so the text is the same for every order.
    return "SELECT /*PRG#270*/ P.SEQUENCIAL_PORTO \"Código\", P.DESCRICAO \"Descrição\", P.UF \"UF\" "
           "FROM TORVA_VEN.PORTO P ORDER BY P.DESCRICAO";
}

// The delivery places of the order's customer.
String TPesquisasDoCabecalho::LocalEntrega() const {
    // The customer code comes last and no ORDER BY follows, so the places arrive in no set order.
    return " select l.sequencial_local_entrega \"Local\", l.endereco \"Endereço\", l.numero \"Número\", "
           "l.bairro \"Bairro\", l.cidade \"Cidade\" from torva_fin.cliente cl, torva_fin.local_entrega l "
           "where l.codigo_cliente = cl.codigo_cliente and cl.codigo_cliente = " +
           InteiroDoCampo(pedido::Campo(pedido_(), "CODIGO_CLIENTE"));
}
