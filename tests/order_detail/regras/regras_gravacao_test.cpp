// The order's save rules as a table, on the demo database without forms: an order row of the demo data
// read as the list reads it, a stand-in for what the list and the detail say of it, and one case a
// refusal (its rule, its exact message, its kind and its focus). A rule of the table with messages
// and without a case fails the table's test: adding a refusal is one row and one case here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "db/DBTables.h"
#include "framework/Dados.h"
#include "order_detail/regras/GravacaoPedido.h"
#include "rtl/DateUtils.h"
#include "tests/support/db/SharedDatabase.h"

namespace {

using regras::TGravacaoPedido;

// The order row with the columns the list's statement joins to it, by its number.
const char* const SqlPedido = R"SQL(SELECT P.*,
       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,
       TP.NUMERO_TABELA, CP.CODIGO_CONDICAO_PAGAMENTO, ESTADO.CODIGO_REGIAO_UF, EC_.TIPO TIPO_ESPECIE_COBRANCA,
       EV.CODIGO_EQUIPE_VENDA, EV.DESCRICAO DESCRICAO_EQUIPE_VENDA, RV.SEQUENCIAL_SETOR_VENDA,
       NVL((SELECT SUM(IT.QUANTIDADE * IT.VALOR_UNITARIO) FROM TORVA_VEN.ITEM_PEDIDO IT
             WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL,
       RPAD(DECODE(P.SITUACAO, 'A', 'Aprovado', 'F', 'Faturado', 'C', 'Cancelado', 'Incompleto'), 20)
         SITUACAO_PED
  FROM TORVA_VEN.PEDIDO P
  JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  JOIN TORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE
  JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  JOIN TORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE
  LEFT JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN TORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA EC_ ON EC_.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
  LEFT JOIN TORVA_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA
  LEFT JOIN TORVA_MAT.ESTADO ESTADO ON ESTADO.UF = C.UF
  LEFT JOIN TORVA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA
 WHERE P.NUMERO_PEDIDO = :NUMERO)SQL";

// The list and the detail as the rules see them: the row in edit state (cached, never written), the
// user's and company's part read as the list reads them for the order's company, the detail's answers
// set by the case, and what the rules asked of the detail and the list recorded.
class Gravacao : public TGravacaoPedido {
  public:
    // Reads the order, then the settings of its company, then those of the session's user. The
    // database is read here, so a script that changes any of it must run before the object is
    // built; what a case sets on Campo or Contexto comes after and overrides what was read.
    explicit Gravacao(Int64 Numero) {
        linha_ = dados::Prepara(SqlPedido, {{"NUMERO", Numero}});
        // Cached updates are turned on before the row is opened, so that what is posted stays in
        // memory. The handler below then reports the record as applied without sending a
        // statement.
        linha_->SetCachedUpdates(true);
        // the row is changed, never written
        linha_->OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& Acao) { Acao = uaApplied; };
        linha_->Open();
        // A field can be assigned while its dataset is being edited, and both the cases and the
        // rules that fill values assign to this row. Without this step the first SetValue would
        // fail.
        linha_->Edit();
        // Taken from the order and not fixed, so 1002 gets the settings of company 1 and 2001
        // those of company 2. A script that changes PARAMETROS for one company affects just the
        // cases on its orders.
        const Variant empresa = linha_->FieldByName("CODIGO_EMPRESA")->Value();
        // The numeric settings pass through NVL, so an unset one reads as 0, that is switched off.
        // FILTRO_DIGITACAO_PEDIDO is read as it is stored.
        TOwned<TQuery> parametros = dados::Abre(
            "SELECT FILTRO_DIGITACAO_PEDIDO, NVL(BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA, "
            "NVL(VALIDAR_DUPLICIDADE_PEDIDO, 0) DUPLICIDADE, NVL(TABELA_PRECO_DESCENTRALIZADA, 0) "
            "DESCENTRALIZADA, NVL(LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT FROM TORVA_VEN.PARAMETROS "
            "WHERE CODIGO_EMPRESA = :EMPRESA",
            {{"EMPRESA", empresa}});
        Contexto.FiltroDigitacao = parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString();
        // This setting is on for any value other than 0, whereas the next two are on for exactly
        // 1. A stored 2 would therefore switch this one on and leave those two off.
        Contexto.BuscaEspecieCobranca = parametros->FieldByName("BUSCA")->AsInteger() != 0;
        Contexto.ValidarDuplicidade = parametros->FieldByName("DUPLICIDADE")->AsInteger() == 1;
        Contexto.TabelaDescentralizada = parametros->FieldByName("DESCENTRALIZADA")->AsInteger() == 1;
        Contexto.LayoutExportacao = parametros->FieldByName("LAYOUT")->AsInteger();
        // USER is Oracle's name for the session's user. The case that takes away the right to see
        // the regions updates the employee ANA, so it has an effect because the tests are
        // connected as her.
        TOwned<TQuery> usuario = dados::Abre(
            "SELECT VISUALIZAR_PEDIDOS, VISUALIZAR_REGIOES FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = USER");
        Contexto.VisualizarPedidos = usuario->FieldByName("VISUALIZAR_PEDIDOS")->AsInteger() != 0;
        Contexto.VisualizarRegioes = usuario->FieldByName("VISUALIZAR_REGIOES")->AsInteger() != 0;
        // Both companies start as the order's own, the plain situation of a user working in one
        // company. A case that needs them to differ can set either one after construction.
        Contexto.EmpresaLista = Contexto.EmpresaEscolhida = dados::ChaveDe(empresa);
    }

    // Gives the field of the live row, so a value set through it is what the rules read, and a
    // value the rules fill can be read back the same way.
    TField* Campo(const char* Nome) { return linha_->FieldByName(Nome); }

    // ---- what the case sets ----
    pedidos::regras::TPedidoGravado Contexto;  // the list's and the detail's part (the row's is the row's)
    // Returned unchanged by the three methods that ask for them. No limit is calculated here: a
    // case about a limit states the answer, and the rule is tested on what it does with it.
    bool LimiteCredito = false, LimitePedido = false, SefazAtiva = false;
    bool Resposta = true;  // the user's answer to a question
    bool Recusou = false;  // the user answered No before
    // ---- what the rules did ----
    std::vector<String> Feito;

    // The rules work on this same row, not on a copy, which is why the tests can check afterwards
    // which columns were filled and which were left alone.
    TDataSet& Linha() override { return *linha_; }
    // Copies the part of the context that belongs to the list and the detail, one field at a time,
    // and leaves the rest of p as it came. Assigning the whole structure would overwrite the part
    // that belongs to the row. A new field of the list or the detail must be added here as well,
    // or what a case sets in Contexto will not reach the rules.
    void LeContexto(pedidos::regras::TPedidoGravado& p) override {
        const pedidos::regras::TPedidoGravado& c = Contexto;
        p.FiltroDigitacao = c.FiltroDigitacao;
        p.VisualizarPedidos = c.VisualizarPedidos;
        p.VisualizarRegioes = c.VisualizarRegioes;
        p.EmpresaLista = c.EmpresaLista;
        p.EmpresaEscolhida = c.EmpresaEscolhida;
        p.BuscaEspecieCobranca = c.BuscaEspecieCobranca;
        p.ValidarDuplicidade = c.ValidarDuplicidade;
        p.TabelaDescentralizada = c.TabelaDescentralizada;
        p.LayoutExportacao = c.LayoutExportacao;
        p.EspecieDoCliente = c.EspecieDoCliente;
        p.AlterandoItem = c.AlterandoItem;
        p.PedeNumeroReservado = c.PedeNumeroReservado;
        p.PedeNotaDevolucao = c.PedeNotaDevolucao;
        p.TabelaPrecoAberta = c.TabelaPrecoAberta;
        p.ExportacaoComItens = c.ExportacaoComItens;
        p.ExigePedidoCliente = c.ExigePedidoCliente;
        p.PromocionalAte = c.PromocionalAte;
        p.EspecialAte = c.EspecialAte;
        p.FinanceiroAte = c.FinanceiroAte;
    }
    bool UltrapassouLimiteCredito() override { return LimiteCredito; }
    bool UltrapassouLimitePedido() override { return LimitePedido; }
    bool ConsultaSefazAtiva(dados::Chave) override { return SefazAtiva; }
    // Answers with a value that is Null, which is not the same as an empty optional: the question
    // was answered, and the answer is no delivery place.
    std::optional<Variant> LocalEntregaEscolhido() override { return Variant(Null); }
    // This method and the other recorders below append to Feito in the order they are called. The
    // tests compare that list, so the texts and their order are part of what is pinned, and an
    // extra call shows up as a difference.
    void AbreEspecieCobranca() override { Feito.push_back("AbreEspecieCobranca"); }
    void PedeCategoriaNovamente() override { Feito.push_back("PedeCategoriaNovamente"); }
    void MarcaDataEntrega() override { Feito.push_back("MarcaDataEntrega"); }
    // The situation is recorded and the flag is not, so a test cannot tell from Feito which value
    // the flag had.
    void MostraSituacaoSefaz(const String& Situacao, bool) override { Feito.push_back("Sefaz " + Situacao); }
    void DescartaGravacao() override { Feito.push_back("DescartaGravacao"); }
    String TituloDaLista() override { return "Digitação Pedido Venda"; }
    // One fixed answer for whatever customer is asked, so the cases do not depend on a query for
    // it.
    String SituacaoSefazCliente(dados::Chave, dados::Chave) override { return "H"; }
    void SituacaoSefazRemessa() override { Feito.push_back("SituacaoSefazRemessa"); }
    // The agent's number goes into the entry, as in "Agente 11", so a test can check which agent
    // was reported and not just that one was.
    void AgenteValidado(dados::Chave Agente) override { Feito.push_back("Agente " + IntToStr(Agente)); }
    bool DuplicidadeRecusada() override { return Recusou; }
    // Records the refusal but does not set Recusou. A second save after a No has to be arranged by
    // the test, which sets that flag itself.
    void RecusaDuplicidade() override { Feito.push_back("RecusaDuplicidade"); }
    // The question is recorded before the answer is given, so it can be checked whether the answer
    // is Yes or No. Its text is kept after the word Pergunta.
    bool Confirma(const String& Pergunta) override {
        Feito.push_back("Pergunta " + Pergunta);
        return Resposta;
    }

  private:
    // Owned by this object and released with it. The fields given out by Campo and the row given
    // out by Linha belong to this query and must not be used after the object is gone.
    TOwned<TQuery> linha_;
};

// Whether Texto is the message Modelo, each «...» of it standing for any text.
bool Casa(const String& Texto, const String& Modelo) {
    const String marca = "«...»";
    std::vector<String> partes;
    // Cuts the model at its marks: one mark gives two parts, two marks give three. A mark at the
    // very start or end gives an empty part there, which matches whatever the text has in that
    // place.
    for (size_t inicio = 0;;) {
        const size_t fim = Modelo.find(marca, inicio);
        partes.push_back(Modelo.substr(inicio, fim == String::npos ? String::npos : fim - inicio));
        if (fim == String::npos) break;
        inicio = fim + marca.size();
    }
    // A model without marks has a single part, and then the two texts must be equal.
    if (partes.size() == 1) return Texto == Modelo;
    const String &primeira = partes.front(), &ultima = partes.back();
    // The text must begin with the first part and end with the last. The length is checked first
    // so that the two cannot share characters, and so that the subtraction does not wrap below
    // zero: with the parts "ab" and "bc", the text "abc" has 3 characters against 4 and is
    // rejected.
    if (Texto.size() < primeira.size() + ultima.size() || Texto.compare(0, primeira.size(), primeira) != 0 ||
        Texto.compare(Texto.size() - ultima.size(), ultima.size(), ultima) != 0)
        return false;
    size_t de = primeira.size();
    // The parts in between must be found in order, and the last of them must end before the
    // closing part begins. With the parts "a", "b" and "c" and the text "axbyc", the search starts
    // at 1, finds "b" at 2 and ends at 3, within the 4 characters before "c". Taking the first
    // match found leaves the most room for the parts that follow.
    for (size_t i = 1; i + 1 < partes.size(); ++i) {
        const size_t achado = Texto.find(partes[i], de);
        if (achado == String::npos || achado + partes[i].size() > Texto.size() - ultima.size()) return false;
        // The next search starts after this part, so two parts cannot match the same characters.
        de = achado + partes[i].size();
    }
    return true;
}

// Looks a rule up by its exact name and answers null when no row has it. The test of the refusals
// asserts on that, so a misspelt rule in a case fails with the name it gave. The pointer leads
// into the rules' table and is not to be deleted.
const regras::TRegraGravacao* Regra(const String& Nome) {
    for (const regras::TRegraGravacao& r : regras::RegrasGravacaoPedido())
        if (Nome == r.Nome) return &r;
    return nullptr;
}

using TAltera = std::function<void(Gravacao&)>;

// The steps of a case follow its members: preparo changes the database, the order is read by its
// number, altera changes the row and the context, and the refusal is compared with the last four
// before sozinha. Something the constructor of Gravacao reads can be changed in preparo, or
// overridden later in altera.
struct Caso {
    const char* regra;                 // the rule that refuses
    std::vector<const char*> preparo;  // statements run before the row is read
    Int64 pedido;                      // the order's number
    TAltera altera;                    // what the user changed, and what the list and detail say
    TMsgDlgType tipo;
    // May also hold marks for text that depends on the data, as in the case of the ICMS groups;
    // the comparison then goes through Casa. An empty text is a refusal that shows no message.
    const char* mensagem;  // exact
    const char* foco;      // the column the refusal focuses, "" none
    bool sozinha = false;  // the rule run by itself (an earlier rule refuses every row it would)
};

// GoogleTest finds this function by the type of its argument and uses it when it describes a
// parameter. Without it a failing case would be shown as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.regra << ": " << c.mensagem;
}

// Gives back a function rather than setting the value, because the table is built before there is
// any order to change. The name and the value are copied into it and applied when the test calls
// it.
TAltera campo(const char* nome, Variant valor) {
    return [nome, valor](Gravacao& g) { g.Campo(nome)->SetValue(valor); };
}
// The same for several columns, set in the order they are written. The list is captured by value
// because the braces it was written in no longer exist when the function runs.
TAltera campos(std::vector<std::pair<const char*, Variant>> valores) {
    return [valores](Gravacao& g) {
        for (const auto& [nome, valor] : valores) g.Campo(nome)->SetValue(valor);
    };
}
// For the cases in which the script alone makes the row fail and the user changed nothing.
const TAltera nada = [](Gravacao&) {};

// Puts customer 101 in situation 2. The case that uses it then chooses condition 28, and the
// refusal is about that condition not being authorised for the customer.
const char* const DaSituacao =
    "UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 2 WHERE CODIGO_CLIENTE = 101";
// Named because two places expect it: the case of the sales team and the test of the rules' order.
const char* const AgenteDeOutraEquipe =
    "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !";

// Order 1002 of company 1 (customer 101, agent 11, category 1, table 1, region 1) unless the case
// says otherwise; 1001 is dispatched, 1004 invoiced, 2001 of company 2.
const Caso Casos[] = {
    {"Categoria ativa",
     {},
     1003,
     campo("SEQUENCIAL_CATEGORIA_PEDIDO", 3),
     mtError,
     "Atenção! Esta categoria está desativada!",
     "SEQUENCIAL_CATEGORIA_PEDIDO"},
    {"Categoria ativa",
     {},
     1002,
     campo("SEQUENCIAL_CATEGORIA_PEDIDO", 99),
     mtWarning,
     "Categoria não cadastrada!",
     "SEQUENCIAL_CATEGORIA_PEDIDO"},
    {"Grupos de ICMS dos itens",
     {"INSERT INTO TORVA_VEN.GRUPO_ICMS (ID_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) VALUES (1, 40, 'CARNES')",
      "UPDATE TORVA_VEN.PRODUTO SET ID_GRUPO_ICMS = 1"},
     1002,
     campo("SEQUENCIAL_CATEGORIA_PEDIDO", 2),
     mtWarning,
     "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e destino "
     "«...»\rGrupo ICMS: 40\rProdutos: \r«...»",
     ""},
    {"Endereço da entidade do cliente",
     {"UPDATE TORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 101, CEP = NULL WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE "
      "FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101)"},
     1002,
     nada,
     mtWarning,
     "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
     ""},
    {"Endereço do cliente",
     {"UPDATE TORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 101"},
     1002,
     nada,
     mtWarning,
     "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
     ""},
    {"Endereço do cliente",
     {"UPDATE TORVA_FIN.CLIENTE SET CEP = '74999-999' WHERE CODIGO_CLIENTE = 101"},
     1002,
     nada,
     mtWarning,
     "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 74999-999",
     ""},
    // the entity's postal code is of the same city, checked first
    {"Endereço da entidade do cliente",
     {"UPDATE TORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL WHERE ID_CIDADE = 1"},
     1002,
     nada,
     mtWarning,
     "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Goiânia",
     ""},
    {"Região de venda",
     {"UPDATE TORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 101"},
     1002,
     campo("SEQUENCIAL_REGIAO_VENDA", 0),
     mtInformation,
     " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
     "região \r na tela de seleção de pedidos.",
     ""},
    {"Número de nota reservado",
     {},
     1002,
     [](Gravacao& g) {
         // The number is filled in and the series is cleared, which is the half-filled state the
         // rule refuses. The flag is needed as well, since it is the list's way of saying that a
         // reserved number is being asked for.
         g.Contexto.PedeNumeroReservado = true;
         g.Campo("NUMERO_RESERVADO_NOTA")->SetAsInteger(5);
         g.Campo("SERIE_RESERVADO_NOTA")->Clear();
     },
     mtWarning,
     "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor Verifique!",
     ""},
    {"Número de nota reservado",
     {"INSERT INTO TORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, "
      "CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (90, '1', 5, 5, 'Numeração Reservada para o Pedido 3', 1, 3)"},
     1002,
     [](Gravacao& g) {
         // Here both parts are filled. Number 5 of series 1 falls in the range from 5 to 5 which
         // the script reserves for the order of sequence 3, and the words of that reservation are
         // expected inside the message.
         g.Contexto.PedeNumeroReservado = true;
         g.Campo("NUMERO_RESERVADO_NOTA")->SetAsInteger(5);
         g.Campo("SERIE_RESERVADO_NOTA")->SetAsString("1");
     },
     mtWarning,
     "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 3! Verifique!",
     ""},
    {"Região permitida ao usuário",
     {},
     1002,
     campo("SEQUENCIAL_REGIAO_VENDA", 99),
     mtError,
     "Região de Venda não permitida para o usuário! ",
     ""},
    {"Equipe de venda",
     {},
     2001,
     [](Gravacao& g) {
         // The filter "E" is set by hand so that the rule of the teams applies whatever the
         // company's stored setting is. With the code empty, the refusal asks for a team and
         // focuses no column.
         g.Contexto.FiltroDigitacao = "E";
         g.Campo("CODIGO_EQUIPE_VENDA")->SetAsString("");
     },
     mtInformation,
     "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
     ""},
    {"Equipe de venda",
     {},
     2001,
     [](Gravacao& g) {
         // A team is given this time, but 9 is not one that the user may use. The message names
         // the user and the focus goes to the team's code.
         g.Contexto.FiltroDigitacao = "E";
         g.Campo("CODIGO_EQUIPE_VENDA")->SetAsString("9");
     },
     mtInformation,
     "O usuário \"ANA\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou a equipe de "
     "venda não existe.\r\rInforme uma Equipe de Venda válida!",
     "CODIGO_EQUIPE_VENDA"},
    {"Equipe de venda",
     {},
     2001,
     [](Gravacao& g) {
         // Team 1 is accepted for the user, so the rule goes on to the agent: entity 801 is not
         // related to that team. The same rule thus gives a third message, with its focus on the
         // agent.
         g.Contexto.FiltroDigitacao = "E";
         g.Campo("CODIGO_EQUIPE_VENDA")->SetAsString("1");
         g.Campo("CODIGO_ENTIDADE_REPRESENTANTE")->SetAsInteger(801);
     },
     mtWarning,
     AgenteDeOutraEquipe,
     "CODIGO_ENTIDADE_REPRESENTANTE"},
    {"Outro pedido na mesma entrega",
     {"UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1"},
     1002,
     [](Gravacao& g) {
         // The function made by campos is called at once on g, because this case has more to set.
         // Customer 102 already has an order for delivery on 20/03/2024, and the answer No turns
         // the question into a refusal without a message. The kind of this case is therefore not
         // compared.
         campos({{"CODIGO_CLIENTE", 102}, {"CODIGO_ENTIDADE_CLIENTE", 102}, {"CODIGO_REPRESENTANTE", 10}})(g);
         g.Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 20));
         g.Resposta = false;
     },
     mtWarning,
     "",
     ""},
    {"Cliente bloqueado",
     {},
     1002,
     campos({{"CODIGO_CLIENTE", 104}, {"CODIGO_ENTIDADE_CLIENTE", 104}, {"CODIGO_REPRESENTANTE", 10}}),
     mtError,
     "Não é possível realizar esta operação com um Cliente Bloqueado!",
     ""},
    {"Cliente bloqueado",
     {"UPDATE TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE SET TIPO_MOTIVO = 7 WHERE ID_HISTORICO_BLOQUEIO = 2"},
     1002,
     campo("CODIGO_CLIENTE_REMESSA", 104),
     mtError,
     "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - INATIVO NA SEFAZ\"!",
     ""},
    {"Cliente do representante",
     {"INSERT INTO TORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 12)"},
     1002,
     campos({{"CODIGO_CLIENTE", 103}, {"CODIGO_ENTIDADE_CLIENTE", 103}}),
     mtError,
     "Esse Cliente não é deste Representante!",
     ""},
    {"Tabela bloqueada",
     {"INSERT INTO TORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
      "VALUES (2, 1)",
      "INSERT INTO TORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, DATA, "
      "SITUACAO) VALUES (1, 2, TO_DATE('10/03/2024', 'DD/MM/YYYY'), 'B')"},
     1002,
     [](Gravacao& g) {
         // The number of table 2 is looked up from its key instead of being written down, and
         // becomes 0 if there is no such table. The script also registers condition 1 for this
         // table; without that row the condition would be a reason to refuse too, as the later
         // case with table 2 shows.
         g.Campo("NUMERO_TABELA")
             ->SetValue(
                 dados::Valor<Int64>(
                     "SELECT NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 2")
                     .value_or(0));
     },
     mtError,
     "Não é possível realizar esta operação com uma Tabela Bloqueada!",
     ""},
    {"Tabela do representante",
     {"INSERT INTO TORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
      "VALUES (2, 1)"},
     1002,
     [](Gravacao& g) {
         // The same table as in the case above, this time without the block, and with the flag
         // that tells the rules the price table is open. What remains to refuse is that the table
         // is not the agent's.
         g.Contexto.TabelaPrecoAberta = true;
         g.Campo("NUMERO_TABELA")
             ->SetValue(
                 dados::Valor<Int64>(
                     "SELECT NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 2")
                     .value_or(0));
     },
     mtWarning,
     "Essa Tabela de Preço não pertence a este Representante!",
     ""},
    {"Condição para a situação do cliente",
     {DaSituacao},
     1002,
     campo("CODIGO_CONDICAO_PAGAMENTO", 28),
     mtError,
     "Esta Condição de Pagamento não é autorizada para este Cliente!",
     ""},
    // a condition without instalments is refused for the customer's situation first
    {"Parcelas da condição",
     {"DELETE FROM TORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1"},
     1002,
     nada,
     mtError,
     "Esta Condição de Pagamento não possui parcelas cadastradas !",
     "",
     true},
    {"Condição da tabela de preço",
     {},
     1002,
     campo("NUMERO_TABELA", 2),
     mtWarning,
     "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
     ""},
    {"Espécie de cobrança",
     {},
     1002,
     campo("ID_ESPECIE_COBRANCA", 2),
     mtError,
     "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
     ""},
    {"Espécie de cobrança",
     {},
     1002,
     [](Gravacao& g) {
         // The previous case has the same kind of charge, 2, without this flag, and is refused in
         // the name of the agent and without a focus. With the flag on, the message speaks of the
         // customer and the column is focused.
         g.Contexto.EspecieDoCliente = true;
         g.Campo("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
     },
     mtError,
     "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de Pagamento!",
     "ID_ESPECIE_COBRANCA"},
    {"Regras da região",
     {"INSERT INTO TORVA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) VALUES (1, 3)"},
     1002,
     nada,
     mtError,
     "Espécie de Cobrança não permitida para esta Região de Venda! ",
     ""},
    {"Regras da região",
     {"DELETE FROM TORVA_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11"},
     1002,
     nada,
     mtInformation,
     "Este agente não é permitido para a região do cliente!",
     ""},
    {"Regras da região",
     {"UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 0 WHERE USERNAME = 'ANA'"},
     1002,
     nada,
     mtInformation,
     "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar todas as regiões de venda",
     ""},
    {"Categoria permitida",
     {"DELETE FROM TORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11"},
     1002,
     nada,
     mtInformation,
     "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
     ""},
    {"Categoria permitida",
     {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1"},
     1002,
     nada,
     mtInformation,
     "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
     ""},
    {"Categoria permitida",
     {"UPDATE TORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 3 WHERE CODIGO_EMPRESA = 1",
      "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
     1002,
     nada,
     mtInformation,
     "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!",
     ""},
    {"Cliente do agente",
     {},
     1002,
     campo("CODIGO_ENTIDADE_CLIENTE", 102),
     mtInformation,
     "Este Cliente não pertence ao Agente informado! ",
     ""},
    {"Cliente do agente",
     {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
     1002,
     nada,
     mtError,
     "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 101 - Açougue Boi Gordo ME",
     ""},
    {"Categoria após a expedição",
     {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 2"},
     1001,
     campos({{"SITUACAO_PED", "Expedido"}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 2}}),
     mtInformation,
     "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera Consistência "
     "Entrada.\rInforme uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a categoria "
     "anterior, ou caso \rseja necessário gere um novo pedido com a categoria desejada, e transfira as caixas "
     "expedidas pelo programa de \"Exportação Produtos Expedidos\".",
     ""},
    {"Limite de crédito",
     {},
     1002,
     [](Gravacao& g) {
         // The total is raised by 1 so that it differs from the one that was read, and the flag
         // then answers that the credit limit is exceeded. The amount itself is not compared with
         // a limit here.
         g.Campo("VALOR_TOTAL")->SetAsFloat(g.Campo("VALOR_TOTAL")->AsFloat() + 1);
         g.LimiteCredito = true;
     },
     mtWarning,
     "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !",
     ""},
    {"Limite por pedido",
     {},
     1002,
     [](Gravacao& g) { g.LimitePedido = true; },
     mtWarning,
     "Valor do Pedido Ultrapassou o limite por pedido do Cliente !",
     ""},
    {"Limites de desconto",
     {},
     1002,
     [](Gravacao& g) {
         // The detail says that up to 5 is allowed and the row has 5.5, so the refusal is about
         // this maximum. The case after it, with 150, is about the range from 0 to 100 instead.
         g.Contexto.PromocionalAte = 5;
         g.Campo("DESCONTO_PROMOCIONAL")->SetAsFloat(5.5);
     },
     mtError,
     "O desconto promocional informado é maior que o desconto promocional máximo permitido.",
     ""},
    {"Limites de desconto",
     {},
     1002,
     campo("DESCONTO_ESPECIAL", 150),
     mtError,
     "O desconto especial deve estar entre 0 e 100%. Por favor verifique.",
     "DESCONTO_ESPECIAL"},
    {"Valor do frete",
     {},
     1002,
     campo("VALOR_FRETE", -100),
     mtError,
     "O valor do frete não pode ser negativo. Por favor verifique.",
     "VALOR_FRETE"},
    {"Seção comercial",
     {},
     1002,
     campo("ID_SECAO_COMERCIAL", 3),
     mtError,
     "Seção inválida para o cliente informado !",
     ""},
    {"Validade SUFRAMA",
     {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
      "UPDATE TORVA_FIN.CLIENTE SET SUFRAMA = '200123456', DATA_VALIDADE_SUFRAMA = TO_DATE('14/03/2024 18:00', "
      "'DD/MM/YYYY HH24:MI') WHERE CODIGO_CLIENTE = 101"},
     1002,
     nada,
     mtError,
     "A data de validade SUFRAMA deste cliente venceu dia 14/03/2024!\r\nAtualize o cadastro do Cliente ou escolha "
     "outra Categoria de Pedido que não valide clientes suframa.",
     ""},
    {"Pedido de plataforma agrupado",
     {"UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1",
      "UPDATE TORVA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 2",
      "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO_ORIGEM, "
      "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (1, 2, 3, 102)",
      "INSERT INTO TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO_PEDIDO, ID_DISTRIBUICAO_PEDIDO, "
      "SEQUENCIAL_PEDIDO) VALUES (1, 1, 2)"},
     1002,
     nada,
     mtError,
     "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
     ""},
    {"Pedido faturado",
     {"UPDATE TORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_NOTA_SAIDA = 77, ID_NOTA_FISCAL = 9 WHERE SEQUENCIAL_PEDIDO = 4",
      "INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, ID_NOTA_FISCAL, SITUACAO) VALUES (77, 9, 'A')"},
     1004,
     campo("SITUACAO", "A"),
     mtError,
     "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!",
     ""},
    {"Porto de exportação",
     {"UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
     1002,
     [](Gravacao& g) {
         // The category is marked by the script as an indirect export and the detail says it has
         // export items; both belong to the situation in which the port is checked. Port 9 is
         // filled in and refused all the same, so a value that is not valid counts like an empty
         // one.
         g.Contexto.ExportacaoComItens = true;
         g.Campo("SEQUENCIAL_PORTO")->SetAsInteger(9);
     },
     mtWarning,
     "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por favor "
     "verifique.",
     "SEQUENCIAL_PORTO"},
    {"Nota de devolução",
     {},
     1002,
     [](Gravacao& g) { g.Contexto.PedeNotaDevolucao = true; },
     mtError,
     "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
     "NOTA_DEVOLUCAO"},
    {"Pedido do cliente",
     {},
     1002,
     [](Gravacao& g) {
         // The column is not empty: it holds "S/N" with blanks around it, and the rule still
         // treats the customer's order as not informed.
         g.Contexto.ExigePedidoCliente = true;
         g.Campo("PEDIDO_CLIENTE")->SetAsString(" S/N ");
     },
     mtError,
     "Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
     ""},
    {"Data de entrega exigida",
     {"UPDATE TORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5 WHERE CODIGO_EMPRESA = 1"},
     1002,
     campo("DATA_ENTREGA", Variant(Null)),
     mtInformation,
     "É necessário informar a data de entrega!",
     "DATA_ENTREGA"},
    {"Cliente e agente ativos",
     {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM TORVA_FIN.CLIENTE "
      "WHERE CODIGO_CLIENTE = 101)"},
     1002,
     nada,
     mtError,
     "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
     ""},
    {"Cliente e agente ativos",
     {"UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM "
      "TORVA_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 11)"},
     1002,
     nada,
     mtError,
     "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
     ""},
    {"Cobrança de frete",
     {},
     1002,
     campos({{"CODIGO_MODALIDADE_FRETE", 1}, {"COBRAR_FRETE_VENDA", 1}}),
     mtError,
     "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ",
     ""},
};

class RegrasGravacao : public testdb::SharedDatabaseTest {
  protected:
    // Runs the statements one by one in the order they are written, which matters where a later
    // one refers to a row inserted by an earlier one. It has to be called before a Gravacao is
    // built, because that is when the order and the settings are read.
    void Prepara(const std::vector<const char*>& Sqls) {
        for (const char* sql : Sqls) Exec(sql);
    }
};

// Derived from the plain fixture instead of adding the parameter to it, so that the tests further
// down can use RegrasGravacao without having one.
class Recusas : public RegrasGravacao, public testing::WithParamInterface<Caso> {};

// Runs one case and checks the refusal twice over: against what the case expects, and against what
// the rule's own row in the table declares. The second check keeps the declared messages and
// columns in step with what the rule really answers.
TEST_P(Recusas, TheRuleRefusesWithItsMessageKindAndFocus) {
    const Caso& c = GetParam();
    // Looked up before anything is run, since the checks at the end need the rule's row as well as
    // the refusal.
    const regras::TRegraGravacao* regra = Regra(c.regra);
    ASSERT_NE(regra, nullptr) << c.regra;
    // The order of these three steps is fixed: the script first, then the reading of the order,
    // then the user's changes on what was read.
    Prepara(c.preparo);
    Gravacao g(c.pedido);
    c.altera(g);
    std::optional<regras::TRecusaGravacao> recusa;
    // The rule's check is called directly, with a fresh run state and without the rules before it.
    // Its verdict is put in the same structure that PrimeiraRecusa gives, so the checks below
    // serve both ways.
    if (c.sozinha) {
        regras::TCorridaGravacao corrida;
        if (TVeredito v = regra->Verifica(g, corrida)) recusa = regras::TRecusaGravacao{regra, *v};
    } else {
        recusa = regras::PrimeiraRecusa(g);
    }
    ASSERT_TRUE(recusa) << "the row passed";
    // Compares the rule before the message: when an earlier rule refuses the row, this line shows
    // which one it was, together with what it said.
    EXPECT_EQ(String(recusa->Regra->Nome), c.regra) << recusa->Recusa.Mensagem;
    // Without marks the texts are compared directly, because a failure then prints both of them; a
    // failed match by Casa can show just the one received.
    if (String(c.mensagem).find("«...»") == String::npos) {
        EXPECT_EQ(recusa->Recusa.Mensagem, c.mensagem);
    } else {
        EXPECT_TRUE(Casa(recusa->Recusa.Mensagem, c.mensagem)) << recusa->Recusa.Mensagem;
    }
    // A silent refusal opens no dialog, so its kind has no effect and is left out of the
    // comparison.
    if (!recusa->Recusa.Mensagem.empty()) {
        EXPECT_EQ(recusa->Recusa.Tipo, c.tipo);
    }
    EXPECT_EQ(recusa->Recusa.Campo, c.foco);
    // the table's row names the message it gave and the column it focuses
    const auto& mensagens = regra->Mensagens;
    // The declared messages may hold marks themselves, so they go through Casa too. For the silent
    // refusal this means that the row must declare a text which matches the empty one.
    EXPECT_TRUE(std::any_of(mensagens.begin(), mensagens.end(),
                            [&](const char* m) { return Casa(recusa->Recusa.Mensagem, m); }))
        << "a message the rule's row does not list: " << recusa->Recusa.Mensagem;
    // A case without a focus has already compared the column with "" above, and there is nothing
    // to look for among the declared ones.
    if (*c.foco) {
        EXPECT_TRUE(std::any_of(regra->Focos.begin(), regra->Focos.end(),
                                [&](const char* f) { return recusa->Recusa.Campo == f; }))
            << "a focus the rule's row does not list: " << c.foco;
    }
}

// The cases are named by their position because the names of the rules repeat and hold blanks and
// accents, which a test name may not have. A case inserted in the middle shifts the numbers of
// those after it; the printed parameter tells which rule it is.
INSTANTIATE_TEST_SUITE_P(Tabela, Recusas, testing::ValuesIn(Casos),
                         [](const testing::TestParamInfo<Caso>& i) {
                             return "Caso" + std::to_string(i.index);
                         });

// Every rule with a refusal has its case above, and every column the table names is a column of the
// order row.
TEST_F(RegrasGravacao, EveryRefusalHasItsCaseAndEveryColumnIsTheRows) {
    // A set, because several rules have more than one case: it is enough that a rule appears once.
    std::set<String> comCaso;
    for (const Caso& c : Casos) comCaso.insert(c.regra);
    // The order serves for the columns of its row alone; no rule is run on it.
    Gravacao g(1002);
    for (const regras::TRegraGravacao& r : regras::RegrasGravacaoPedido()) {
        // A rule that declares no message is not required to have a case, which leaves room in the
        // table for rows that just fill values.
        if (!r.Mensagens.empty()) {
            EXPECT_TRUE(comCaso.count(r.Nome)) << "no case for the rule " << r.Nome;
        }
        // FindField answers null for an unknown column, where FieldByName would raise an error, so
        // one wrong name is reported and the remaining ones are still checked.
        for (const char* coluna : r.Colunas)
            EXPECT_NE(g.Linha().FindField(coluna), nullptr) << r.Nome << ": " << coluna;
        for (const char* coluna : r.Focos)
            EXPECT_NE(g.Linha().FindField(coluna), nullptr) << r.Nome << ": " << coluna;
    }
}

// A row passing every rule: the values the rules fill, and what they tell the list and the detail.
TEST_F(RegrasGravacao, ARowThatPassesGetsTheValuesTheRulesFill) {
    Gravacao g(1002);
    // Modality 1 is what should lead to the freight type "F". Order 1002 holds "C" when it is
    // read, so the value below shows that the rule ran.
    g.Campo("CODIGO_MODALIDADE_FRETE")->SetAsInteger(1);
    // Cleared, like the price table's key below, so that the values found afterwards can have come
    // from the rules alone. The number of the table stays in the row, since it is what the key is
    // found by.
    g.Campo("SEQUENCIAL_SETOR_VENDA")->Clear();
    g.Campo("SEQUENCIAL_TABELA_PRECO")->Clear();
    const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(g);
    EXPECT_FALSE(recusa) << recusa->Recusa.Mensagem;
    EXPECT_EQ(g.Campo("TIPO_FRETE")->AsString(), "F");
    EXPECT_EQ(g.Campo("SEQUENCIAL_SETOR_VENDA")->AsInteger(), 1);   // of region 1
    EXPECT_EQ(g.Campo("SEQUENCIAL_TABELA_PRECO")->AsInteger(), 1);  // by its number
    // Compared as a whole, so it also pins what did not happen on a clean save: no question, no
    // window opened and no save dropped.
    EXPECT_EQ(g.Feito, (std::vector<String>{"Agente 11"}));
}

// The rules run in the table's order and the first refusal wins: a row refused by two rules gets the
// earlier's refusal, and nothing after it runs; without that refusal, the later one's.
TEST_F(RegrasGravacao, TheFirstRuleThatRefusesWins) {
    // Filled by a lambda that is called on the spot, so the list can be const.
    const std::vector<String> nomes = [] {
        std::vector<String> n;
        for (const regras::TRegraGravacao& r : regras::RegrasGravacaoPedido()) n.push_back(r.Nome);
        return n;
    }();
    // Gives the place of a rule in the table. A name that is not there gives the size of the list,
    // the place after the last one, so the names used here must be kept equal to the table's.
    auto posicao = [&nomes](const char* nome) {
        return std::find(nomes.begin(), nomes.end(), nome) - nomes.begin();
    };
    // The scenarios below rest on this order. If the table is rearranged these lines fail first
    // and say so, instead of a refusal further down that is hard to explain.
    ASSERT_LT(posicao("Equipe de venda"), posicao("Agente do pedido"));
    ASSERT_LT(posicao("Limite de crédito"), posicao("Setor de venda"));
    ASSERT_LT(posicao("Setor de venda"), posicao("Cobrança de frete"));

    // the credit limit before the freight charge; the sector, after both, is left as it was
    {
        Gravacao g(1002);
        g.Campo("VALOR_TOTAL")->SetAsFloat(g.Campo("VALOR_TOTAL")->AsFloat() + 1);
        g.LimiteCredito = true;
        // The second reason for refusing the same row. It must not show while the credit limit
        // refuses, and must appear as soon as that one is out of the way.
        campos({{"CODIGO_MODALIDADE_FRETE", 1}, {"COBRAR_FRETE_VENDA", 1}})(g);
        // Cleared as a probe: the rule that fills it stands between the two refusals, so an empty
        // column means the run stopped before it and a filled one means it went past.
        g.Campo("SEQUENCIAL_SETOR_VENDA")->Clear();
        const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(g);
        ASSERT_TRUE(recusa);
        EXPECT_STREQ(recusa->Regra->Nome, "Limite de crédito");
        EXPECT_EQ(recusa->Recusa.Mensagem, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
        EXPECT_EQ(recusa->Recusa.Titulo, ".:: Advertência ::.");
        // A refusal does not undo what the rules before it wrote, so this value stays in the row.
        EXPECT_EQ(g.Campo("TIPO_FRETE")->AsString(), "F");         // an earlier rule's value
        EXPECT_TRUE(g.Campo("SEQUENCIAL_SETOR_VENDA")->IsNull());  // a later one's, not filled
        // The same row is run again from the start. The credit limit now passes, the sector of the
        // region is filled, and the freight charge is the first to refuse.
        g.LimiteCredito = false;
        const std::optional<regras::TRecusaGravacao> depois = regras::PrimeiraRecusa(g);
        ASSERT_TRUE(depois);
        EXPECT_STREQ(depois->Regra->Nome, "Cobrança de frete");
        EXPECT_EQ(g.Campo("SEQUENCIAL_SETOR_VENDA")->AsInteger(), 1);
    }
    // a team refused before the agent is remembered; the delivery date's box ticked only when its rule
    // refuses
    {
        // Makes the delivery date required for company 2. It has to come before the order is read,
        // because the layout is taken into the context at that moment.
        Exec("UPDATE TORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5 WHERE CODIGO_EMPRESA = 2");
        Gravacao g(2001);
        g.Contexto.FiltroDigitacao = "E";
        g.Campo("CODIGO_EQUIPE_VENDA")->SetAsString("1");
        g.Campo("CODIGO_ENTIDADE_REPRESENTANTE")->SetAsInteger(801);
        // Prepares the later refusal: the missing date must stay unnoticed while the team refuses.
        g.Campo("DATA_ENTREGA")->Clear();
        const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(g);
        ASSERT_TRUE(recusa);
        EXPECT_EQ(recusa->Recusa.Mensagem, AgenteDeOutraEquipe);
        EXPECT_STREQ(recusa->Regra->PaginasSemFoco, "CODIGO_ENTIDADE_REPRESENTANTE");
        // The agent is recorded and the date's box ticked by rules that come after the team's, so
        // an empty list shows that neither of them ran.
        EXPECT_TRUE(g.Feito.empty());
        // Puts back the entity of the agent the order really has, found through the order itself,
        // so the team's rule passes on the second run and the date's rule is reached.
        g.Campo("CODIGO_ENTIDADE_REPRESENTANTE")
            ->SetValue(Value(
                "SELECT E.CODIGO_ENTIDADE FROM TORVA_VEN.ENTIDADE E JOIN TORVA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = "
                "E.ID_ENTIDADE JOIN TORVA_VEN.PEDIDO P ON P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE WHERE "
                "P.NUMERO_PEDIDO = 2001"));
        const std::optional<regras::TRecusaGravacao> depois = regras::PrimeiraRecusa(g);
        ASSERT_TRUE(depois);
        EXPECT_STREQ(depois->Regra->Nome, "Data de entrega exigida");
        // The size is asserted before the last entry is read, since back on an empty list is
        // undefined. The tick comes last because its rule is the one that stops the run.
        ASSERT_EQ(g.Feito.size(), 2u);
        EXPECT_EQ(g.Feito.back(), "MarcaDataEntrega");
    }
}

// A refusal of one message is one row: its name, message, columns, focus, kind and check; it runs in its
// place of the table.
TEST_F(RegrasGravacao, ANewRefusalIsOneRow) {
    // A copy, so the added row does not reach the other tests. It is handed to PrimeiraRecusa as a
    // second argument in place of the usual table.
    std::vector<regras::TRegraGravacao> tabela = regras::RegrasGravacaoPedido();
    // Goes in second place, ahead of the rule for the freight type. Its check answers a plain yes
    // or no; the message, the column and the kind of the refusal are then expected to come from
    // what the row declares.
    tabela.insert(tabela.begin() + 1, {.Nome = "Pedido do cliente informado",
                                       .Mensagens = {"Informe o pedido do cliente!"},
                                       .Colunas = {"PEDIDO_CLIENTE"},
                                       .Focos = {"PEDIDO_CLIENTE"},
                                       .Tipo = mtWarning,
                                       .Recusada = [](TGravacaoPedido& g, regras::TCorridaGravacao&) {
                                           // The text is trimmed, so a customer's order made of
                                           // blanks counts as missing too, like the cleared column
                                           // of this test.
                                           return Trim(g.Linha().FieldByName("PEDIDO_CLIENTE")->AsString()) ==
                                                  "";
                                       }});
    Gravacao g(1002);
    g.Campo("PEDIDO_CLIENTE")->Clear();
    // Gives the freight type's rule something to change from "C" to "F", so the column shows
    // whether that rule has run.
    g.Campo("CODIGO_MODALIDADE_FRETE")->SetAsInteger(1);
    const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(g, tabela);
    ASSERT_TRUE(recusa);
    EXPECT_STREQ(recusa->Regra->Nome, "Pedido do cliente informado");
    EXPECT_EQ(recusa->Recusa.Mensagem, "Informe o pedido do cliente!");
    EXPECT_EQ(recusa->Recusa.Tipo, mtWarning);
    EXPECT_EQ(recusa->Recusa.Campo, "PEDIDO_CLIENTE");
    EXPECT_EQ(g.Campo("TIPO_FRETE")->AsString(), "C");  // the freight type's rule, after it, did not run
    g.Campo("PEDIDO_CLIENTE")->SetAsString("PC-77");
    // With the column filled the new row lets the order through, and so do the other rules; the
    // freight type is now updated as well.
    EXPECT_FALSE(regras::PrimeiraRecusa(g, tabela));
    EXPECT_EQ(g.Campo("TIPO_FRETE")->AsString(), "F");
}

// The duplicate delivery asks once; a No stops silently and is marked; a second save after it drops
// the save under way without asking.
TEST_F(RegrasGravacao, AnotherOrderForTheSameDayAsksOnce) {
    // Without a WHERE, so the check is switched on for whatever company the order belongs to. It
    // must run before the order is read.
    Exec("UPDATE TORVA_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
    Gravacao g(1002);
    // The same changes as in the case of the table, where the answer is No. Here the answer is
    // Yes, and the save is expected to go on.
    campos({{"CODIGO_CLIENTE", 102}, {"CODIGO_ENTIDADE_CLIENTE", 102}, {"CODIGO_REPRESENTANTE", 10}})(g);
    g.Campo("DATA_ENTREGA")->SetAsDateTime(EncodeDate(2024, 3, 20));
    g.Resposta = true;
    EXPECT_FALSE(regras::PrimeiraRecusa(g));
    // Guards the access to the second entry, which is where the question is expected.
    ASSERT_GE(g.Feito.size(), 2u);
    // Searching backwards from position 0 can match just at the start, so this tests how the text
    // begins. What follows the date in the question is not pinned.
    EXPECT_EQ(g.Feito[1].rfind("Pergunta Esse cliente já possui pedido para a entrega no dia 20/03/2024.", 0),
              0u)
        << g.Feito[1];
    // Emptied so that the comparison at the end sees the second run alone.
    g.Feito.clear();
    // Stands for a user who answered No on an earlier attempt. Resposta is still true, so if the
    // rule asked again the save would go through and the assertion below would fail.
    g.Recusou = true;
    const std::optional<regras::TRecusaGravacao> recusa = regras::PrimeiraRecusa(g);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->Recusa.Mensagem, "");
    // The whole list is compared, and it holds no question: the rule went straight to dropping the
    // save. The empty message above is what keeps this silent for the user.
    EXPECT_EQ(g.Feito, (std::vector<String>{"Agente 10", "DescartaGravacao"}));
}

}  // namespace
