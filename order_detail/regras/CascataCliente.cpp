#include "order_detail/regras/CascataCliente.h"

#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "orders/regras/Cliente.h"

namespace {

// The customer's agents in the region.
constexpr const char* NomesLinhasAgentes[] = {"CODIGO_ENTIDADE", "ENTIDADE_REPRESENTANTE"};
constexpr colunas::TConsulta LinhasAgentes{NomesLinhasAgentes};
// The remittance customer of the agent.
constexpr const char* NomesClienteDoAgente[] = {"CODIGO_CLIENTE", "NOME"};
constexpr colunas::TConsulta ClienteDoAgente{NomesClienteDoAgente};

}  // namespace

namespace regras {

namespace {

// The live links of the customer (entity code) to the agent; the region clause narrows them.
const char* const SqlVinculoCliente =
    "SELECT /*PRG#270*/ 1 FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR, TORVA_FIN.CLIENTE C, "
    "TORVA_VEN.ENTIDADE E "
    "WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE "
    "AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND E.CODIGO_ENTIDADE = :ENTIDADE "
    "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";

const char* const SemRegiao =
    " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma região \r na tela de seleção de pedidos.";

// The agent's regions go to the server-side IN list 2 (a region 0 when the agent has none).
void ListaRegioesDoRepresentante(const std::optional<dados::Chave>& Representante) {
    LimpaClausulaIn(2);
    TOwned<TQuery> regioes = dados::Abre(
        "SELECT /*PRG#270*/ DISTINCT SEQUENCIAL_REGIAO_VENDA FROM "
        "TORVA_FIN.REGIAO_REPRESENTANTE "
        "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
        {{"REPRESENTANTE", dados::OuNulo(Representante)}});
    if (regioes->IsEmpty()) InsereClausulaIn(2, 0.0);
    for (; !regioes->Eof(); regioes->Next()) InsereClausulaIn(2, regioes->Fields().Fields(0)->AsFloat());
}

}  // namespace

TVeredito VerificaVinculoCliente(const TVinculoCliente& Vinculo) {
    const Variant representante = dados::OuNulo(Vinculo.Representante);
    const String sql = SqlVinculoCliente;
    if (!Vinculo.PorRegiao) {
        if (dados::Existe(sql, {{"REPRESENTANTE", representante}, {"ENTIDADE", Vinculo.EntidadeCliente}}))
            return std::nullopt;
        return TRecusa{"Este Cliente não é deste Representante!", mtWarning, CampoCliente};
    }
    bool achou;
    if (Vinculo.RegiaoMantida) {
        achou = dados::Existe(sql + "\n    AND C.SEQUENCIAL_REGIAO_VENDA IN (:REGIAO)",
                              {{"REPRESENTANTE", representante},
                               {"ENTIDADE", Vinculo.EntidadeCliente},
                               {"REGIAO", *Vinculo.RegiaoMantida}});
    } else {
        ListaRegioesDoRepresentante(Vinculo.Representante);
        achou =
            dados::Existe(sql +
                              "\n    AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN "
                              "WHERE CHAVE = 2) ",
                          {{"REPRESENTANTE", representante}, {"ENTIDADE", Vinculo.EntidadeCliente}});
    }
    if (achou) return std::nullopt;
    return TRecusa{
        "Este Cliente não é deste Representante ou o Cliente não pertence a Região de Venda informada!",
        mtWarning, CampoCliente};
}

TRegiaoCliente RegiaoDoCliente(std::optional<dados::Chave> Cliente) {
    const Variant regiao = BuscaValor("TORVA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                      dados::OuNulo(Cliente));
    if (regiao.IsNull()) return {std::nullopt, "", TRecusa{SemRegiao, mtInformation, ""}};
    const Variant nome = BuscaValor("TORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao);
    return {regiao.AsInt64(), nome.IsNull() ? String() : nome.AsString(), std::nullopt};
}

TAgentesCliente AgentesDoCliente(dados::Chave EntidadeCliente, std::optional<dados::Chave> Regiao) {
    TOwned<TQuery> agentes = dados::Abre(
        "SELECT /*PRG#270*/ DISTINCT E.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE "
        "FROM TORVA_VEN.ENTIDADE E, TORVA_FIN.CLIENTE C, TORVA_FIN.CLIENTE_REPRESENTANTE CR, "
        "TORVA_VEN.ENTIDADE ER, "
        "TORVA_FIN.REPRESENTANTE R, TORVA_FIN.REGIAO_REPRESENTANTE RR, TORVA_FIN.REGIAO_USUARIO RU, "
        "TORVA_FIN.REGIAO_VENDA RV WHERE C.ID_ENTIDADE = E.ID_ENTIDADE AND CR.CODIGO_CLIENTE = "
        "C.CODIGO_CLIENTE "
        "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL "
        "AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE AND ER.ID_ENTIDADE = R.ID_ENTIDADE "
        "AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_VENDA = "
        "RV.SEQUENCIAL_REGIAO_VENDA AND RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA "
        "AND RV.SEQUENCIAL_REGIAO_VENDA = :regiao_venda AND E.CODIGO_ENTIDADE = :CLIENTE",
        {{"regiao_venda", dados::OuNulo(Regiao)}, {"CLIENTE", EntidadeCliente}});
    if (agentes->IsEmpty())
        return {0, std::nullopt,
                TRecusa{"Não existe Representante relacionado com este cliente!", mtWarning, CampoCliente}};
    // The rows are distinct pairs: their number is the number of agents of the customer in the region.
    agentes->Last();
    const int quantidade = agentes->RecordCount();
    agentes->First();
    const Variant primeiro = colunas::Campo<LinhasAgentes>(agentes, "ENTIDADE_REPRESENTANTE")->Value();
    return {quantidade, primeiro.IsNull() ? std::nullopt : std::optional<dados::Chave>(primeiro.AsInt64()),
            std::nullopt};
}

TVeredito VerificaCepCliente(std::optional<dados::Chave> Cliente) {
    struct Verificacao {
        const char* sql;
        const char* semCep;
        const char* semCidade;
    };
    const Verificacao verificacoes[] = {
        {"SELECT /*PRG#270*/ E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE FROM "
         "TORVA_VEN.ENTIDADE E "
         "JOIN TORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = "
         "E.CEP "
         "LEFT JOIN TORVA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE WHERE E.CODIGO_ENTIDADE = "
         ":CLIENTE",
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: "},
        {"SELECT /*PRG#270*/ C.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE FROM "
         "TORVA_FIN.CLIENTE C "
         "LEFT JOIN TORVA_FIN.CEP CE ON CE.CEP = C.CEP LEFT JOIN TORVA_FIN.CIDADE CI ON CI.ID_CIDADE = "
         "CE.CODIGO_CIDADE "
         "WHERE C.CODIGO_CLIENTE = :CLIENTE",
         "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: "}};
    for (const Verificacao& v : verificacoes) {
        TOwned<TQuery> q = dados::Abre(v.sql, {{"CLIENTE", dados::OuNulo(Cliente)}});
        if (q->IsEmpty()) continue;
        if (TVeredito recusa = pedidos::regras::RecusaEndereco(*q, v.semCep, v.semCidade)) return recusa;
    }
    return std::nullopt;
}

TVeredito VerificaClienteAtivo(std::optional<dados::Chave> Cliente) {
    const Variant id =
        BuscaValor("TORVA_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "", dados::OuNulo(Cliente));
    if (EntidadeAtiva(id.IsNull() || id.IsEmpty() ? 0 : id.AsFloat()) != 0) return std::nullopt;
    return TRecusa{
        "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
        mtError, ""};
}

TClienteRemessa ClienteRemessaDoRepresentante(const Variant& Representante, const Variant& ClienteRemessa) {
    TOwned<TQuery> q = dados::Abre(
        "SELECT /*PRG#270*/ C.CODIGO_CLIENTE, E.NOME FROM TORVA_FIN.CLIENTE C, "
        "TORVA_FIN.CLIENTE_REPRESENTANTE CR, "
        "TORVA_VEN.ENTIDADE E WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE "
        "AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL "
        "AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
        {{"CODIGO_REPRESENTANTE", Representante}, {"CODIGO_CLIENTE", ClienteRemessa}});
    if (q->IsEmpty()) return {{}, TRecusa{"Cliente não Encontrado", mtError, ""}};
    return {colunas::Campo<ClienteDoAgente>(q, "NOME")->AsString(), std::nullopt};
}

}  // namespace regras
