/*
 * Checks the customer side of an order being saved: address, blocking, links to the agent,
 * commercial section, SUFRAMA validity and active records. Each rule takes the order's keys from
 * TPedidoGravado, queries the stored data and returns a refusal or nothing, keeping no state
 * between calls. The two address rules differ in their SQL and messages and share VerificaCep,
 * which opens the query and leaves the judgement to RecusaEndereco. That last function takes an
 * open query, so another caller can use it with an address query of its own.
 */
#include "orders/regras/Cliente.h"

#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "orders/regras/CamposDasConsultas.h"
#include "rtl/DateUtils.h"

namespace pedidos::regras {

namespace {

// The address row of the customer: its postal code, the postal code's city and the city's IBGE code;
// the refusal of the first of them missing, each message in the form of the entity's or the
// customer's.
struct TMensagensCep {
    // The whole text of the refusal, used as it stands.
    const char* semCep;
    // Only the start of the text: VerificaCep adds the "CEP: " label and RecusaEndereco the code
    // itself.
    const char* semCidade;
};

// Sql must have the one parameter :codigo_cliente and give the columns listed in CamposEndereco.
// An order without a customer passes without a query.
TVeredito VerificaCep(const String& Sql, const TPedidoGravado& Pedido, const TMensagensCep& Mensagens) {
    if (!Pedido.Cliente) return std::nullopt;
    TOwned<TQuery> q = dados::Abre(Sql, {{"codigo_cliente", dados::OuNulo(Pedido.Cliente)}});
    return RecusaEndereco(*q, Mensagens.semCep, String(Mensagens.semCidade) + "\rCEP: ");
}

// The latest block-history row of a customer: its TIPO ("" without any) and its TIPO_MOTIVO.
struct TBloqueio {
    String Tipo;
    // Empty when the row has no reason, which keeps a missing reason apart from a reason 0.
    std::optional<Int64> Motivo;
};

constexpr const char* CamposBloqueio[] = {"TIPO", "TIPO_MOTIVO"};
constexpr colunas::TConsulta Bloqueio{CamposBloqueio};

TBloqueio UltimoBloqueio(const ChaveOpcional& Cliente) {
    if (!Cliente) return {};
    // The newest date comes first and the higher history id decides between rows of the same date.
    // Only the first row is read, so this order is what makes it the latest block or release.
    TOwned<TQuery> q = dados::Abre(R"SQL(SELECT /*PRG# 0263*/ TIPO, TIPO_MOTIVO
  FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE
 WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC)SQL",
                                   {{"CODIGO_CLIENTE", dados::OuNulo(Cliente)}});
    if (q->IsEmpty()) return {};
    // Trimmed so that padding in the stored column does not defeat the comparison with "B".
    TBloqueio b{Trim(colunas::Campo<Bloqueio>(q, "TIPO")->AsString()), std::nullopt};
    if (!colunas::Campo<Bloqueio>(q, "TIPO_MOTIVO")->IsNull())
        b.Motivo = colunas::Campo<Bloqueio>(q, "TIPO_MOTIVO")->Value().AsInt64();
    return b;
}

}  // namespace

// The address row each caller's query reads: its CEP and the CEP's city.
constexpr const char* CamposEndereco[] = {"CEP", "ID_CIDADE", "DESCRICAO", "CODIGO_MUNICIPIO_IBGE"};
// No SQL is attached because several queries share these columns.
constexpr colunas::TConsulta Endereco{CamposEndereco};

// The tests go from the address outward: code, city, then the city's IBGE number. The order
// matters, since a missing code also leaves the joined city null, and testing the city first would
// blame the wrong record.
TVeredito RecusaEndereco(TQuery& Enderecos, const String& SemCep, const String& SemCidade) {
    // No address row means no refusal; whether the customer exists is not judged here.
    if (Enderecos.IsEmpty()) return std::nullopt;
    // Moves the caller's query to its last row, so with several rows that one is judged, and the
    // cursor stays there afterwards.
    Enderecos.Last();
    if (colunas::Campo<Endereco>(&Enderecos, "CEP")->IsNull()) return TRecusa{SemCep, mtWarning, ""};
    // The city is null both when the postal code is not registered and when it is registered
    // without a city, and both get this message.
    if (colunas::Campo<Endereco>(&Enderecos, "ID_CIDADE")->IsNull())
        return TRecusa{SemCidade + colunas::Campo<Endereco>(&Enderecos, "CEP")->AsString(), mtWarning, ""};
    if (colunas::Campo<Endereco>(&Enderecos, "CODIGO_MUNICIPIO_IBGE")->IsNull())
        return TRecusa{
            "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                colunas::Campo<Endereco>(&Enderecos, "ID_CIDADE")->AsString() + " - " +
                colunas::Campo<Endereco>(&Enderecos, "DESCRICAO")->AsString(),
            mtWarning, ""};
    return std::nullopt;
}

TVeredito CepEntidadeCliente(const TPedidoGravado& Pedido) {
    // The joins to CEP and city are left joins so that an address with an unregistered code still
    // gives a row. With inner joins it would vanish and pass as having no address.
    return VerificaCep(
        "select /*PRG# 0263*/ e.cep, cidade.id_cidade, cidade.descricao, "
        "cidade.codigo_municipio_ibge\r\n"
        "  from torva_ven.entidade e\r\n"
        "  join torva_fin.cliente c on c.id_entidade = e.id_entidade\r\n"
        "  left join torva_fin.cep cep on cep.cep = e.cep\r\n"
        "  left join torva_fin.cidade cidade on cidade.id_cidade = cep.codigo_cidade\r\n"
        " where e.codigo_entidade = :codigo_cliente",
        Pedido,
        {"Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!"});
}

TVeredito CepCliente(const TPedidoGravado& Pedido) {
    // The same check on the customer's own postal code instead of the entity's, so an order can
    // pass one and fail the other.
    return VerificaCep(
        "select /*PRG# 0263*/ c.cep, cidade.id_cidade, cidade.descricao, "
        "cidade.codigo_municipio_ibge\r\n"
        "  from torva_fin.cliente c\r\n"
        "  left join torva_fin.cep cep on cep.cep = c.cep\r\n"
        "  left join torva_fin.cidade cidade on cidade.id_cidade = cep.codigo_cidade\r\n"
        " where c.codigo_cliente = :codigo_cliente",
        Pedido,
        {"Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!"});
}

TVeredito ClienteBloqueado(const TPedidoGravado& Pedido) {
    // Charge type "CT" skips both block checks, the one on the remittance customer included.
    if (Pedido.TipoEspecieCobranca == "CT") return std::nullopt;
    if (UltimoBloqueio(Pedido.Cliente).Tipo == "B")
        return TRecusa{"Não é possível realizar esta operação com um Cliente Bloqueado!", mtError, ""};
    // The remittance customer is held to a narrower rule: type "B" refuses only with reason 7. A
    // block with reason 3, or with none, passes here, though it would refuse the main customer.
    const TBloqueio remessa = UltimoBloqueio(Pedido.ClienteRemessa);
    if (remessa.Tipo == "B" && remessa.Motivo == 7)
        return TRecusa{
            "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!",
            mtError, ""};
    return std::nullopt;
}

TVeredito ClienteDoRepresentante(const TPedidoGravado& Pedido) {
    // Matches by customer code, while ClienteDoAgente matches the same link by the entity code in
    // EntidadeCliente.
    if (dados::Existe(
            "select /*PRG# 0263*/ 1 from torva_fin.cliente_representante\r\n"
            " where codigo_cliente = :codigo_cliente and codigo_representante = :codigo_representante",
            {{"codigo_cliente", dados::OuNulo(Pedido.Cliente)},
             {"codigo_representante", dados::OuNulo(Pedido.Representante)}}))
        return std::nullopt;
    return TRecusa{"Esse Cliente não é deste Representante!", mtError, ""};
}

namespace consultas {
const char* const SqlDoAgente =
    R"SQL(SELECT /*PRG# 0263*/ E.CODIGO_ENTIDADE, E.FANTASIA, E.NOME, E.CPF_CNPJ
  FROM TORVA_FIN.CLIENTE_REPRESENTANTE CR
  JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE
  JOIN TORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE
   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE
 ORDER BY E.FANTASIA)SQL";
constexpr const char* CamposDoAgente[] = {"CODIGO_ENTIDADE", "FANTASIA", "NOME", "CPF_CNPJ"};
constexpr colunas::TConsulta DoAgente{CamposDoAgente, SqlDoAgente};
}  // namespace consultas
using consultas::DoAgente;

// The link to the agent is checked first; only a category that returns processed goods goes on to
// the second test, which needs a third-party warehouse for the entity.
TVeredito ClienteDoAgente(const TPedidoGravado& Pedido, bool RetornoBeneficiamento) {
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlDoAgente, {{"CODIGO_REPRESENTANTE", dados::OuNulo(Pedido.Representante)},
                                             {"CODIGO_ENTIDADE", dados::OuNulo(Pedido.EntidadeCliente)}});
    if (q->IsEmpty()) return TRecusa{"Este Cliente não pertence ao Agente informado! ", mtInformation, ""};
    if (!RetornoBeneficiamento) return std::nullopt;
    const Variant entidade = colunas::Campo<DoAgente>(q, "CODIGO_ENTIDADE")->Value();
    if (dados::Existe(
            "select /*PRG# 0263*/ 1 from torva_mat.v_almoxarifado where id_entidade_relacionada = :entidade",
            {{"entidade", entidade}}))
        return std::nullopt;
    return TRecusa{"Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " +
                       VarToStr(entidade) + " - " + colunas::Campo<DoAgente>(q, "NOME")->AsString(),
                   mtError, ""};
}

TSecaoComercial SecaoComercial(const TPedidoGravado& Pedido) {
    const Variant cliente = dados::OuNulo(Pedido.Cliente);
    const std::optional<Int64> secoes = dados::Valor<Int64>(
        "select /*PRG# 0263*/ count(*) qtde from torva_ven.secao_comercial_cliente where codigo_cliente = "
        ":codigo_cliente",
        {{"codigo_cliente", cliente}});
    // A customer without registered sections, or an order without one, gives the default result
    // with no refusal. The sections are thus optional until both sides have one.
    if (secoes.value_or(0) == 0 || !Pedido.Secao) return {};
    // From here the first member is true whatever the verdict. For a customer with 3 sections, a
    // section among them gives true and no refusal, and any other gives true with the refusal.
    if (dados::Existe("select /*PRG# 0263*/ 1 from torva_ven.secao_comercial_cliente\r\n"
                      " where codigo_cliente = :codigo_cliente and id_secao_comercial = :id_secao_comercial",
                      {{"codigo_cliente", cliente}, {"id_secao_comercial", dados::OuNulo(Pedido.Secao)}}))
        return {true, std::nullopt};
    return {true, TRecusa{"Seção inválida para o cliente informado !", mtError, ""}};
}

namespace consultas {
// The trunc takes the time off the validity date, so that it compares by whole days with the date
// in ValidadeSuframa.
const char* const SqlSuframa =
    "select /*PRG# 0263*/ suframa, trunc(data_validade_suframa) data_validade_suframa from "
    "torva_fin.cliente\r\n"
    " where codigo_cliente = :codigo_cliente";
constexpr const char* CamposSuframa[] = {"SUFRAMA", "DATA_VALIDADE_SUFRAMA"};
constexpr colunas::TConsulta Suframa{CamposSuframa, SqlSuframa};
}  // namespace consultas
using consultas::Suframa;

TVeredito ValidadeSuframa(const TPedidoGravado& Pedido) {
    // Only a category whose valida_suframa is exactly 1 asks for the check; a null, another value
    // or no category leaves the customer's registration unread.
    if (dados::Valor<Int64>("select /*PRG# 0263*/ nvl(valida_suframa, 0) from torva_ven.categoria_pedido\r\n"
                            " where sequencial_categoria_pedido = :categoria",
                            {{"categoria", dados::OuNulo(Pedido.Categoria)}})
            .value_or(0) != 1)
        return std::nullopt;
    TOwned<TQuery> q =
        dados::Abre(consultas::SqlSuframa, {{"codigo_cliente", dados::OuNulo(Pedido.Cliente)}});
    // A customer without a SUFRAMA number has nothing that could expire and passes.
    if (q->IsEmpty() || Trim(colunas::Campo<Suframa>(q, "SUFRAMA")->AsString()) == "") return std::nullopt;
    const TDateTime validade =
        colunas::Campo<Suframa>(q, "DATA_VALIDADE_SUFRAMA")->AsDateTime();  // missing: day 0
    // The last day still counts: a registration valid until the 10th passes all through the 10th
    // and is refused on the 11th. The date comes from the server, so a workstation's clock does
    // not matter. A missing date lies before today and is refused.
    if (DateOf(DataHoraServidor()) <= validade) return std::nullopt;
    return TRecusa{
        "A data de validade SUFRAMA deste cliente venceu dia " + DateToStr(validade) +
            "!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide clientes suframa.",
        mtError, ""};
}

TVeredito EntidadesAtivas(const TPedidoGravado& Pedido) {
    const struct {
        // A reference into Pedido, not a copy, which holds because the table lives no longer than
        // this call.
        const ChaveOpcional& codigo;
        const char* sql;
        const char* mensagem;
    } entidades[] = {
        {Pedido.Cliente,
         "select /*PRG# 0263*/ e.ativa from torva_fin.cliente c\r\n"
         "  join torva_ven.entidade e on e.id_entidade = c.id_entidade\r\n"
         " where c.codigo_cliente = :codigo",
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {Pedido.Representante,
         "select /*PRG# 0263*/ e.ativa from torva_fin.representante r\r\n"
         "  join torva_ven.entidade e on e.id_entidade = r.id_entidade\r\n"
         " where r.codigo_representante = :codigo",
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    };
    // The customer stands before the agent, so when both are inactive only the customer's message
    // is shown.
    for (const auto& e : entidades) {
        // A key that is missing or 0 is skipped, as there is no record to test.
        if (e.codigo.value_or(0) == 0) continue;
        // No value counts as 0, so a key whose query finds no row is refused with the same message
        // as an inactive entity.
        if (dados::Valor<Int64>(e.sql, {{"codigo", dados::OuNulo(e.codigo)}}).value_or(0) != 0) continue;
        return TRecusa{e.mensagem, mtError, ""};
    }
    return std::nullopt;
}

}  // namespace pedidos::regras
