/*
 * Holds the ordered table of rules run when an order row is saved, and the loop that runs them up
 * to the first refusal. A rule takes the save under way and the state of the current run; some
 * only judge the row, others write columns into it, so a later rule works on what the earlier ones
 * filled in. PedidoGravado rebuilds the rules' record from the row and its context at each call,
 * which is how those writes reach the rules of orders/regras. The order of the table is therefore
 * part of its meaning. The loop itself undoes nothing when a rule refuses: what earlier rules
 * wrote stays written.
 */
#include "order_detail/regras/GravacaoPedido.h"

#include "db/DB.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/regras/Fechamento.h"
#include "orders/regras/Categoria.h"
#include "orders/regras/Cliente.h"
#include "orders/regras/CondicaoTabela.h"
#include "orders/regras/Entrega.h"
#include "orders/regras/Limites.h"
#include "orders/regras/Pagamento.h"
#include "orders/regras/Pedido.h"
#include "orders/regras/Regiao.h"
#include "orders/regras/TabelaPreco.h"

namespace regras {

namespace {

namespace pr = pedidos::regras;
using G = TGravacaoPedido;
using C = TCorridaGravacao;

// Null and the empty text count alike. A 0 is not empty here, since its text is "0"; callers for
// whom 0 also means "none" compare Numero with 0 instead.
bool Vazio(const Variant& v) {
    return v.IsNull() || VarToStr(v) == "";
}

// A value the rules read as a number: Null reads as 0.
double Numero(const Variant& v) {
    // The test for empty has to come first, because StrToFloat rejects a text that holds no
    // number.
    return Vazio(v) ? 0.0 : StrToFloat(VarToStr(v));
}

// Callers use the result without testing it, so Nome has to be a column of the row's data set.
TField* Campo(G& g, const char* Nome) {
    return g.Linha().FieldByName(Nome);
}

bool Alterado(G& g, const char* Nome) {
    return pr::Alterado(g.Linha(), Nome);
}

// A new row, or a row being changed whose column of Nomes changed.
bool NovoOuAlterado(G& g, std::initializer_list<const char*> Nomes) {
    // A new row answers true without looking at its columns, as it has no saved values to compare
    // with. A state other than insert or edit answers false, so the rules gated by this do nothing
    // outside a save.
    const TDataSetState estado = g.Linha().State();
    if (estado == dsInsert) return true;
    if (estado != dsEdit) return false;
    for (const char* nome : Nomes)
        if (Alterado(g, nome)) return true;
    return false;
}

// ---- the checks that fill the row's values ---------------------------------------------------------

// The freight type follows the freight modality.
TVeredito TipoFrete(G& g, C&) {
    const TField* modalidade = Campo(g, "CODIGO_MODALIDADE_FRETE");
    // Null becomes -1, a value outside the list below, so an order without a modality gets "C".
    // Modalities 1, 2 and 4 give "F"; 0 and 3 give "C". The column is overwritten on every run,
    // whatever it held.
    const int m = modalidade->IsNull() ? -1 : modalidade->AsInteger();
    Campo(g, "TIPO_FRETE")->SetAsString(m == 1 || m == 2 || m == 4 ? "F" : "C");
    return std::nullopt;
}

// Orders of a company that does not consult the registry are enabled.
TVeredito SituacaoSintegraPadrao(G& g, C&) {
    // The company counts as consulting only if its parameter is other than 0. NVL covers a null
    // column and value_or a company with no parameter row; both read as not consulting.
    const bool consulta = dados::Valor<Int64>(
                              "select nvl(p.consultar_sefaz_pedido, 0) as consultar_sefaz_pedido \r\n"
                              "  from torva_ven.parametros p where p.codigo_empresa = :codigo_empresa",
                              {{"codigo_empresa", dados::OuNulo(PedidoGravado(g).Empresa)}})
                              .value_or(0) != 0;
    // Only a null status is filled, so a letter the row already has is kept.
    if (!consulta && Campo(g, "SITUACAO_SINTEGRA")->IsNull()) Campo(g, "SITUACAO_SINTEGRA")->SetAsString("H");
    return std::nullopt;
}

// Without a region the order takes the customer's.
TVeredito RegiaoVenda(G& g, C&) {
    const pr::TRegiaoVenda regiao = pr::RegiaoVenda(PedidoGravado(g));
    // Written before the refusal is returned, and only when a region came back; otherwise the
    // column keeps its value. SetorVenda later reads the region from this same column.
    if (regiao.Regiao) Campo(g, "SEQUENCIAL_REGIAO_VENDA")->SetValue(*regiao.Regiao);
    return regiao.Recusa;
}

// The reserved invoice number, while the detail shows its panel: its series given, then the
// reservation replaced.
TVeredito NumeroReservado(G& g, C&) {
    const pr::TPedidoGravado pedido = PedidoGravado(g);
    // Without the panel, neither the series check nor the replacement runs, and the reserved
    // number on the row is left as it is.
    if (!pedido.PedeNumeroReservado) return std::nullopt;
    // The series has to pass before the reservation is touched; on a refusal the old reservation
    // is not replaced.
    if (TVeredito recusa = pr::SerieNumeroReservado(pedido)) return recusa;
    return pr::RenovaNumeroReservado(PedidoGravado(g), Campo(g, "SERIE_RESERVADO_NOTA")->Value(),
                                     Campo(g, "NUMERO_RESERVADO_NOTA")->Value());
}

// The sales team of a user working by team, written on the order; other users leave none.
TVeredito EquipeVenda(G& g, C&) {
    const pr::TPedidoGravado pedido = PedidoGravado(g);
    // Leaving the old id would tie the order to a team although its user does not work by team.
    if (pedido.FiltroDigitacao != "E") {
        Campo(g, "ID_EQUIPE_VENDA")->Clear();
        return std::nullopt;
    }
    const pr::TEquipeVenda equipe = pr::EquipeVenda(pedido);
    // The id and the refusal are looked at separately: a team that was found is written even when
    // a refusal comes with it, and without an id the row keeps the team it had.
    if (!equipe.Id.IsNull()) {
        Campo(g, "ID_EQUIPE_VENDA")->SetValue(equipe.Id);
        Campo(g, "DESCRICAO_EQUIPE_VENDA")->SetValue(equipe.Descricao);
    }
    return equipe.Recusa;
}

// The list remembers the agent of the row (the detail's later look-ups use it).
TVeredito AgenteValidado(G& g, C&) {
    // A row without an agent is remembered as 0.
    g.AgenteValidado(dados::ChaveDe(Campo(g, "CODIGO_REPRESENTANTE")).value_or(0));
    return std::nullopt;
}

// Another open order of the customer for the same delivery day: the user is asked once; after a No
// the save stops silently, and a save under way drops the row's changes and closes the detail.
TVeredito DuplicidadeEntrega(G& g, C&) {
    const TVeredito outro = pr::OutroPedidoMesmaEntrega(PedidoGravado(g));
    if (!outro) return std::nullopt;
    // Tested before the question, so a user who has already said No is not asked again. First
    // save: question, No, silent stop. Next save with the duplicate still there: the changes are
    // dropped and the save stops at once.
    if (g.DuplicidadeRecusada()) {
        g.DescartaGravacao();
        // An empty TRecusa is still a refusal: it stops the run and merely carries no message.
        // Returning std::nullopt here would let the save go on.
        return TRecusa{};
    }
    // A Yes is not recorded here, only a No is. The text asked is the message of the verdict found
    // above, which serves as a question and is not passed on as a refusal.
    if (g.Confirma(outro->Mensagem)) return std::nullopt;
    g.RecusaDuplicidade();
    return TRecusa{};
}

// The price table by its number.
TVeredito TabelaPrecoPeloNumero(G& g, C&) {
    // The key is derived from the number again on every run, so a key left from an earlier number
    // does not survive. The rules on blocked tables and on the agent's tables name this key and so
    // have to come later.
    Campo(g, "SEQUENCIAL_TABELA_PRECO")->SetValue(pr::SequencialTabelaPreco(PedidoGravado(g)));
    return std::nullopt;
}

// The payment condition by its code.
TVeredito CondicaoPeloCodigo(G& g, C&) {
    // The result of the look-up is written without a test, replacing the key the row had. The
    // later payment rules and the commercial agreement work with this key, not with the code.
    Campo(g, "SEQUENCIAL_CONDICAO_PAGAMENTO")
        ->SetValue(BuscaValor("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                              "CODIGO_CONDICAO_PAGAMENTO", "",
                              Campo(g, "CODIGO_CONDICAO_PAGAMENTO")->Value()));
    return std::nullopt;
}

// The delivery place chosen in the detail.
TVeredito LocalEntrega(G& g, C&) {
    const std::optional<Variant> escolha = g.LocalEntregaEscolhido();
    // No choice at all is different from an empty choice: the first leaves the column alone, the
    // second, handled below, clears it.
    if (!escolha) return std::nullopt;
    const Variant escolhido = *escolha;
    TField* local = Campo(g, "SEQUENCIAL_LOCAL_ENTREGA");
    if (!Vazio(escolhido))
        local->SetValue(escolhido);
    else
        local->Clear();
    return std::nullopt;
}

// A section of the customer's, or none.
TVeredito SecaoComercial(G& g, C&) {
    const pr::TSecaoComercial secao = pr::SecaoComercial(PedidoGravado(g));
    // Cleared before the refusal is returned, so a section that does not hold is gone from the row
    // in both cases. AcordoComercial reads this column and has to run after it.
    if (!secao.Mantem) Campo(g, "ID_SECAO_COMERCIAL")->Clear();
    return secao.Recusa;
}

// The customer's registry status, when the consultation applies to the order's category; it never
// stops the save.
TVeredito SituacaoSefazCliente(G& g, C&) {
    // The consultation is made only for a new row or when the customer or the category changed;
    // saving another change keeps the status the row has.
    if (!NovoOuAlterado(g, {"CODIGO_CLIENTE", "SEQUENCIAL_CATEGORIA_PEDIDO"})) return std::nullopt;
    const pr::TPedidoGravado pedido = PedidoGravado(g);
    // A row without a category asks with 0; a missing customer or company is passed as 0 in the
    // same way below.
    if (!g.ConsultaSefazAtiva(pedido.Categoria.value_or(0))) return std::nullopt;
    const String letra =
        g.SituacaoSefazCliente(pedido.Cliente.value_or(0), pedido.EmpresaEscolhida.value_or(0));
    // Replaces the default letter that SituacaoSintegraPadrao may have written earlier in the same
    // run.
    Campo(g, "SITUACAO_SINTEGRA")->SetAsString(letra);
    // Letters other than H, B and F share the last text. The flag passed with it is true for "N"
    // alone, so an unexpected letter shows the same words without the flag.
    const String texto = letra == "H"   ? "HABILITADO"
                         : letra == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                         : letra == "F" ? "HABILITADO PELO USUÁRIO"
                                        : "Não foi possível consultar...";
    g.MostraSituacaoSefaz(texto, letra == "N");
    return std::nullopt;
}

// The remittance customer's registry status; it never stops the save.
TVeredito SituacaoSefazRemessa(G& g, C&) {
    // Nothing is written to the row here: the save under way does the whole consultation, and its
    // outcome does not come back to the rule.
    if (NovoOuAlterado(g, {"CODIGO_CLIENTE_REMESSA", "SEQUENCIAL_CATEGORIA_PEDIDO"}))
        g.SituacaoSefazRemessa();
    return std::nullopt;
}

// The commercial agreements that match the order, the customer's own (REDE 0) before its chain's,
// the most specific first (nulls first in descending order).
const char* const SqlAcordoComercial = R"SQL(SELECT /*PRG# 0263*/ *
  FROM (SELECT 0 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,
               CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,
               CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO, 0)
                    ELSE NVL(CD.DESCONTO_INSTRUCAO, 0) END CONDICAO_DESCONTO_VALOR,
               CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO_ACRESCIDO, 0)
                    ELSE NVL(CD.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END CONDICAO_DESCONTO_ACRESCER
          FROM TORVA_VEN.CONDICAO_DESCONTO CD
         WHERE NVL(CD.REDE, 0) = 0
           AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :codigo_empresa)
           AND (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :codigo_cliente)
           AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :codigo_representante)
           AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :seq_especie_cobranca)
           AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL
                OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :seq_condicao_pagamento)
           AND (:id_secao_comercial = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :id_secao_comercial)
        UNION ALL
        SELECT 1 REDE, CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,
               CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO,
               CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO, 0)
                    ELSE NVL(CD.DESCONTO_INSTRUCAO, 0) END,
               CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN NVL(CD.DESCONTO_FINANCEIRO_ACRESCIDO, 0)
                    ELSE NVL(CD.DESCONTO_INSTRUCAO_ACRESCIDO, 0) END
          FROM TORVA_VEN.CONDICAO_DESCONTO CD
          JOIN TORVA_FIN.CLIENTE REDE ON REDE.CODIGO_CLIENTE = CD.CODIGO_CLIENTE
         WHERE NVL(CD.INCLUIR_REDE, 0) = 1
           AND REDE.CGC = (SELECT C.CGC_MATRIZ FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :codigo_cliente)
           AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :codigo_empresa)
           AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :codigo_representante)
           AND (CD.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR CD.SEQUENCIAL_ESPECIE_COBRANCA = :seq_especie_cobranca)
           AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL
                OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :seq_condicao_pagamento)
           AND (:id_secao_comercial = 0 OR NVL(CD.ID_SECAO_COMERCIAL, 0) = :id_secao_comercial)) ACORDOS
 ORDER BY REDE, CODIGO_EMPRESA DESC, CODIGO_CLIENTE DESC, CODIGO_REPRESENTANTE DESC,
          SEQUENCIAL_ESPECIE_COBRANCA DESC, SEQUENCIAL_CONDICAO_PAGAMENTO DESC)SQL";
// The eight columns of the statement's outer SELECT, in its order; their names come from the first
// half of the UNION, where the two computed ones get their aliases. A column renamed or added
// there has to be changed here too.
constexpr const char* NomesAcordoComercial[] = {"REDE",
                                                "CODIGO_EMPRESA",
                                                "CODIGO_CLIENTE",
                                                "CODIGO_REPRESENTANTE",
                                                "SEQUENCIAL_ESPECIE_COBRANCA",
                                                "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                "CONDICAO_DESCONTO_VALOR",
                                                "CONDICAO_DESCONTO_ACRESCER"};
// Has to be constexpr, because AcordoComercial passes it as a template argument when it picks a
// column.
constexpr colunas::TConsulta CamposAcordo{NomesAcordoComercial};

// The commercial agreement's discount: the first matching agreement of the customer, or of its
// chain, in the statement's order; none clears it.
TVeredito AcordoComercial(G& g, C&) {
    // These are the columns the statement is bound to, so while none of them changes the discount
    // already on the row stands. A new parameter in the statement needs its column in this list,
    // or a change to it would leave an old discount.
    if (!NovoOuAlterado(g, {"CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA",
                            "SEQUENCIAL_CONDICAO_PAGAMENTO", "ID_SECAO_COMERCIAL"}))
        return std::nullopt;
    // Empty columns are bound as Null, not 0. A comparison with Null does not hold in SQL, so an
    // order without a collection type matches only the agreements that leave theirs null, that is,
    // those open to any type.
    auto numero = [&g](const char* nome) {
        const Variant v = Campo(g, nome)->Value();
        return Vazio(v) ? Variant(Null) : Variant(Numero(v));
    };
    // The section is bound as 0 when empty, unlike the other keys, because the statement tests for
    // :id_secao_comercial = 0 to switch its filter off. With section 7 only agreements of section
    // 7 match; with 0 agreements of any section do.
    TOwned<TQuery> acordo = dados::Abre(
        SqlAcordoComercial, {{"codigo_empresa", numero("CODIGO_EMPRESA")},
                             {"codigo_cliente", numero("CODIGO_CLIENTE")},
                             {"codigo_representante", numero("CODIGO_REPRESENTANTE")},
                             {"seq_especie_cobranca", numero("ID_ESPECIE_COBRANCA")},
                             {"seq_condicao_pagamento", numero("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                             {"id_secao_comercial", Numero(Campo(g, "ID_SECAO_COMERCIAL")->Value())}});
    TField* valor = Campo(g, "CONDICAO_DESCONTO_VALOR");
    TField* acrescer = Campo(g, "CONDICAO_DESCONTO_ACRESCER");
    // Both columns are cleared, otherwise a discount from the former customer's agreement would
    // stay on the order after the customer changed.
    if (acordo->IsEmpty()) {
        valor->Clear();
        acrescer->Clear();
        return std::nullopt;
    }
    // Only the first row counts. REDE leads the sort, so an agreement of the chain (1) is used
    // only when the customer's own half (0) returned none.
    acordo->First();
    // The statement has already chosen between two discounts. With DESCONTO_FINANCEIRO 5 and
    // DESCONTO_INSTRUCAO 3 the value is 5, and the addition is the financial one; with 0 and 3 the
    // value is 3, and the addition is that of the instruction. The two are not added together.
    valor->SetValue(colunas::Campo<CamposAcordo>(acordo, "CONDICAO_DESCONTO_VALOR")->Value());
    acrescer->SetValue(colunas::Campo<CamposAcordo>(acordo, "CONDICAO_DESCONTO_ACRESCER")->Value());
    return std::nullopt;
}

// The sales sector of the row's region.
TVeredito SetorVenda(G& g, C&) {
    const Variant regiao = Campo(g, "SEQUENCIAL_REGIAO_VENDA")->Value();
    // Null, empty and 0 all mean no region; the sector on the row is then left as it was.
    if (Numero(regiao) == 0) return std::nullopt;
    // Looked up on every save rather than only when the region changed, so the order follows a
    // region that was moved to another sector.
    Campo(g, "SEQUENCIAL_SETOR_VENDA")
        ->SetValue(BuscaValor("TORVA_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA", "SEQUENCIAL_REGIAO_VENDA",
                              "", regiao));
    return std::nullopt;
}

// The chain-store distribution goes when the order stops distributing to the chain.
TVeredito DistribuicaoRede(G& g, C&) {
    TField* rede = Campo(g, "DISTRIBUICAO_REDE");
    // A new row has no former value and reads as 0, so the deletion below cannot start from an
    // insert.
    const double antes = g.Linha().State() == dsInsert ? 0 : Numero(rede->OldValue());
    // Only the step from 1 to 0 or Null goes on. From 1 to 1, from 0 to 0 and from 0 to 1 nothing
    // is deleted.
    if (!(Numero(rede->Value()) == 0 && antes == 1)) return std::nullopt;
    // The distribution rows are keyed by item, so they are reached through the order's items. An
    // order without a key is bound as Null and matches no item, hence deletes nothing.
    dados::Executa(acoes::Id::GravaCabecalhoPedido,
                   R"SQL(DELETE /*PRG# 0263*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE
 WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO FROM TORVA_VEN.ITEM_PEDIDO IT
                                   WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO))SQL",
                   {{"SEQUENCIAL_PEDIDO", dados::OuNulo(PedidoGravado(g).Pedido)}});
    return std::nullopt;
}

// The customer's purchase-order number, where the customer demands it for an order with items: the
// detail's save and save-and-new check it first (regras/Fechamento.h), and every other post of the
// order (leaving with a save, the close, the re-invoicing) here.
TVeredito PedidoDoCliente(G& g, C&) {
    // Where the customer makes no such demand, even an empty number passes. Otherwise the same
    // function as in the detail's own check decides, so the two cannot differ in what they accept.
    if (!PedidoGravado(g).ExigePedidoCliente) return std::nullopt;
    return VerificaPedidoCliente(Campo(g, "PEDIDO_CLIENTE")->AsString());
}

// ---- the checks of a rule of the list's (orders/regras) with what the detail does on a refusal ----

// When an existing order changes its category, every item's ICMS group for it; the refusal under the
// list's caption.
TVeredito GruposIcmsItens(G& g, C&) {
    // Kept non-const, unlike in the neighbouring rules, because the caption is set on the refusal
    // before it is returned.
    TVeredito recusa = pr::GruposIcmsItens(PedidoGravado(g));
    if (recusa) recusa->Titulo = g.TituloDaLista();
    return recusa;
}

// The collection type, the customer's or the agent's; the customer's may be typed again.
TVeredito EspecieCobranca(G& g, C&) {
    const TVeredito recusa = pr::EspecieCobranca(PedidoGravado(g));
    // A refusal that names a field is the one that can be typed again; one without a field is only
    // returned. Opening the column does not lift the refusal, and the save still stops.
    if (recusa && !recusa->Campo.empty()) g.AbreEspecieCobranca();
    return recusa;
}

// The category for the agent, the customer or either, allowed for the company; whether it returns
// goods processed for a third party goes on to the customer-of-the-agent rule.
TVeredito CategoriaPermitida(G& g, C& c) {
    const pr::TCategoriaPermitida categoria = pr::CategoriaPermitida(PedidoGravado(g));
    // Stored before the verdict is looked at. ClienteDoAgente reads it later in the same run, so
    // this rule has to stand before that one in the table.
    c.RetornoBeneficiamento = categoria.RetornoBeneficiamento;
    return categoria.Recusa;
}

// The customer's credit limit, when the order's total, customer or category changed.
TVeredito LimiteCredito(G& g, C&) {
    pr::TLimitesUltrapassados limites;
    // The && matters: the limit is worked out only when the rule says it should be asked, so a
    // save that changed none of the columns concerned skips that work.
    limites.Credito = pr::PerguntaLimiteCredito(PedidoGravado(g)) && g.UltrapassouLimiteCredito();
    return pr::LimitesCredito(limites);
}

// The customer's per-order limit, always.
TVeredito LimitePedido(G& g, C&) {
    pr::TLimitesUltrapassados limites;
    // Fills only the per-order member, as LimiteCredito fills only the credit one. Both hand the
    // record to the same function for the message, and as separate rules they refuse separately,
    // credit first.
    limites.Pedido = g.UltrapassouLimitePedido();
    return pr::LimitesCredito(limites);
}

// The customer's SUFRAMA validity; a refused category is asked for again.
TVeredito ValidadeSuframa(G& g, C&) {
    const TVeredito recusa = pr::ValidadeSuframa(PedidoGravado(g));
    // The request comes on top of the refusal, which is still returned and ends the run.
    if (recusa) g.PedeCategoriaNovamente();
    return recusa;
}

// The delivery date the company's export layout needs: its box ticked, the focus on it.
TVeredito DataEntregaExigida(G& g, C&) {
    const TVeredito recusa = pr::DataEntregaExigida(PedidoGravado(g));
    if (recusa) g.MarcaDataEntrega();
    return recusa;
}

// A rule of the list's that reads only the row.
template <TVeredito (*Regra)(const pr::TPedidoGravado&)>
TVeredito DaLista(G& g, C&) {
    // Regra is a template argument, so each use in the table is an ordinary function of the shape
    // Verifica expects. The record is read afresh at each call and so holds what the earlier rules
    // wrote.
    return Regra(PedidoGravado(g));
}

// The customer's entity is checked ahead of the customer record itself, which is the next entry of
// the table.
TVeredito EnderecoEntidadeCliente(G& g, C&) {
    return pr::CepEntidadeCliente(PedidoGravado(g));
}

// Depends on CategoriaPermitida having run in the same TCorridaGravacao; in a list without that
// rule the flag keeps its initial value.
TVeredito ClienteDoAgente(G& g, C& c) {
    return pr::ClienteDoAgente(PedidoGravado(g), c.RetornoBeneficiamento);
}

// ---- the table ---------------------------------------------------------------------------------------

const char* const SemIbge =
    "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: «...» - «...»";

// The category, the customer's address, the region, the reserved number, the user's region and team,
// the duplicate delivery and the customer's blocks.
void RegrasDoClienteEDaRegiao(std::vector<TRegraGravacao>& r) {
    // The entries name their members, and C++ requires them in the order the struct declares them;
    // a member left out takes its default. None of the entries sets Recusada, so PrimeiraRecusa
    // goes through Verifica for each of them.
    r.push_back({.Nome = "Categoria ativa",
                 .Mensagens = {"Categoria não cadastrada!", "Atenção! Esta categoria está desativada!"},
                 .Colunas = {"SEQUENCIAL_CATEGORIA_PEDIDO"},
                 .Focos = {"SEQUENCIAL_CATEGORIA_PEDIDO"},
                 .Verifica = DaLista<pr::CategoriaAtiva>});
    // An entry without Mensagens does not refuse: its function fills values or consults and then
    // lets the save go on. Colunas names what the rule reads, here the modality, and not
    // TIPO_FRETE, which it writes.
    r.push_back({.Nome = "Tipo de frete", .Colunas = {"CODIGO_MODALIDADE_FRETE"}, .Verifica = TipoFrete});
    // Where a text has «...», the actual message carries values at those places. The refusal a
    // user gets is made by the rule's function, not from this list, so the wording has to be
    // changed in both.
    r.push_back(
        {.Nome = "Grupos de ICMS dos itens",
         .Mensagens = {"Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a "
                       "categoria «...» e destino «...»\rGrupo ICMS: «...»\rProdutos: \r«...»"},
         .Colunas = {"SEQUENCIAL_CATEGORIA_PEDIDO", "CODIGO_REGIAO_UF", "SEQUENCIAL_PEDIDO"},
         .Verifica = GruposIcmsItens});
    r.push_back({.Nome = "Endereço da entidade do cliente",
                 .Mensagens = {"Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
                               "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do "
                               "cliente!\rCEP: «...»",
                               SemIbge},
                 .Colunas = {"CODIGO_CLIENTE"},
                 .Verifica = EnderecoEntidadeCliente});
    r.push_back(
        {.Nome = "Endereço do cliente",
         .Mensagens =
             {"Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
              "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: «...»",
              SemIbge},
         .Colunas = {"CODIGO_CLIENTE"},
         .Verifica = DaLista<pr::CepCliente>});
    // Has to stay ahead of the customer's consultation in the last group, whose answer is meant to
    // win over this default.
    r.push_back({.Nome = "Situação Sintegra padrão",
                 .Colunas = {"CODIGO_EMPRESA", "SITUACAO_SINTEGRA"},
                 .Verifica = SituacaoSintegraPadrao});
    // Runs before the rules that judge the region or derive the sector from it, as it may fill the
    // region in.
    r.push_back(
        {.Nome = "Região de venda",
         .Mensagens = {" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o "
                       "cliente ou informe uma região \r na tela de seleção de pedidos."},
         .Colunas = {"SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE"},
         .Verifica = RegiaoVenda});
    r.push_back(
        {.Nome = "Número de nota reservado",
         .Mensagens = {"O Número da Nota Fiscal Reservada deve ser maior que zero. Por favor verifique.",
                       "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! "
                       "Por Favor Verifique!",
                       "Numeração de Nota Fiscal Reservada não permitida! «...»! Verifique!"},
         .Colunas = {"NUMERO_RESERVADO_NOTA", "SERIE_RESERVADO_NOTA", "SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA"},
         .Focos = {"NUMERO_RESERVADO_NOTA"},
         .Verifica = NumeroReservado});
    // Comes after the region was filled, so a region taken from the customer is held to the user's
    // permission just like one typed in.
    r.push_back({.Nome = "Região permitida ao usuário",
                 .Mensagens = {"Região de Venda não permitida para o usuário! "},
                 .Colunas = {"SEQUENCIAL_REGIAO_VENDA"},
                 .Verifica = DaLista<pr::RegiaoPermitida>});
    r.push_back(
        {.Nome = "Equipe de venda",
         .Mensagens = {"Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
                       "O usuário \"«...»\" não possui permissão de cadastro de pedidos\rna Equipe de Venda "
                       "informada ou a equipe de venda não existe.\r\rInforme uma Equipe de Venda válida!",
                       "Este representante não existe ou não está relacionado\rcom a Equipe de Venda "
                       "informada !"},
         .Colunas = {"CODIGO_EQUIPE_VENDA", "CODIGO_ENTIDADE_REPRESENTANTE"},
         .Focos = {"CODIGO_EQUIPE_VENDA", "CODIGO_ENTIDADE_REPRESENTANTE"},
         .PaginasSemFoco = "CODIGO_ENTIDADE_REPRESENTANTE",
         .Verifica = EquipeVenda});
    r.push_back(
        {.Nome = "Agente do pedido", .Colunas = {"CODIGO_REPRESENTANTE"}, .Verifica = AgenteValidado});
    // The only message is empty because the rule stops the save in silence; the question it asks
    // first has its text from the rule of orders/regras.
    r.push_back({.Nome = "Outro pedido na mesma entrega",
                 .Mensagens = {""},
                 .Colunas = {"SEQUENCIAL_PEDIDO", "CODIGO_CLIENTE", "DATA_ENTREGA"},
                 .Verifica = DuplicidadeEntrega});
    r.push_back({.Nome = "Cliente bloqueado",
                 .Mensagens = {"Não é possível realizar esta operação com um Cliente Bloqueado!",
                               "Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está "
                               "\"NEGATIVADO - INATIVO NA SEFAZ\"!"},
                 .Colunas = {"CODIGO_CLIENTE", "CODIGO_CLIENTE_REMESSA", "TIPO_ESPECIE_COBRANCA"},
                 .Verifica = DaLista<pr::ClienteBloqueado>});
    // Distinct from the entry for the customer of the agent in the third group, which also takes
    // the category's return flag into account.
    r.push_back({.Nome = "Cliente do representante",
                 .Mensagens = {"Esse Cliente não é deste Representante!"},
                 .Colunas = {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"},
                 .Verifica = DaLista<pr::ClienteDoRepresentante>});
}

// The price table, the payment condition and the collection type, and the region's rules.
void RegrasDosTermosComerciais(std::vector<TRegraGravacao>& r) {
    // First in its group, because the two entries after it go by SEQUENCIAL_TABELA_PRECO, which is
    // written here.
    r.push_back({.Nome = "Tabela de preço pelo número",
                 .Colunas = {"NUMERO_TABELA", "CODIGO_EMPRESA"},
                 .Verifica = TabelaPrecoPeloNumero});
    r.push_back({.Nome = "Tabela bloqueada",
                 .Mensagens = {"Não é possível realizar esta operação com uma Tabela Bloqueada!"},
                 .Colunas = {"SEQUENCIAL_TABELA_PRECO"},
                 .Verifica = DaLista<pr::TabelaBloqueada>});
    r.push_back({.Nome = "Tabela do representante",
                 .Mensagens = {"Essa Tabela de Preço não pertence a este Representante!"},
                 .Colunas = {"SEQUENCIAL_TABELA_PRECO", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE"},
                 .Verifica = DaLista<pr::TabelaDoRepresentante>});
    // Turns the code into the key that the next three entries and the collection type name among
    // their columns; moved below them, they would judge the key of the former condition.
    r.push_back({.Nome = "Condição de pagamento pelo código",
                 .Colunas = {"CODIGO_CONDICAO_PAGAMENTO"},
                 .Verifica = CondicaoPeloCodigo});
    r.push_back({.Nome = "Condição para a situação do cliente",
                 .Mensagens = {"Esta Condição de Pagamento não é autorizada para este Cliente!"},
                 .Colunas = {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CLIENTE", "CODIGO_EMPRESA"},
                 .Verifica = DaLista<pr::CondicaoSituacaoCliente>});
    r.push_back({.Nome = "Parcelas da condição",
                 .Mensagens = {"Esta Condição de Pagamento não possui parcelas cadastradas !"},
                 .Colunas = {"SEQUENCIAL_CONDICAO_PAGAMENTO"},
                 .Verifica = DaLista<pr::ParcelasCondicao>});
    // The text is taken from the constant of orders/regras instead of being written out, so a new
    // wording there reaches this table by itself.
    r.push_back({.Nome = "Condição da tabela de preço",
                 .Mensagens = {pr::MensagemCondicaoForaDaTabela},
                 .Colunas = {"SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMERO_TABELA"},
                 .Verifica = DaLista<pr::CondicaoTabelaPreco>});
    r.push_back(
        {.Nome = "Espécie de cobrança",
         .Mensagens = {"Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a "
                       "Condição de Pagamento!",
                       "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de "
                       "Pagamento!"},
         .Colunas = {"ID_ESPECIE_COBRANCA", "SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CLIENTE",
                     "CODIGO_REPRESENTANTE"},
         .Focos = {"ID_ESPECIE_COBRANCA"},
         .Verifica = EspecieCobranca});
    // Last in the group because it combines the region, settled in the first group, with the
    // collection type, checked just above.
    r.push_back(
        {.Nome = "Regras da região",
         .Mensagens = {"Espécie de Cobrança não permitida para esta Região de Venda! ",
                       "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ",
                       "Este agente não é permitido para a região do cliente!",
                       "Região de Venda não permitida para o usuário!\rUsuário sem permissão de visualizar "
                       "todas as regiões de venda"},
         .Colunas = {"SEQUENCIAL_REGIAO_VENDA", "ID_ESPECIE_COBRANCA", "CODIGO_ENTIDADE_REPRESENTANTE"},
         .Verifica = DaLista<pr::RegrasRegiao>});
}

// The category for the agent and customer, the credit and discount limits, the section, SUFRAMA and the
// order's state.
void RegrasDaCategoriaEDoCredito(std::vector<TRegraGravacao>& r) {
    // Must stay before the next entry, which uses the flag this one leaves in the run.
    r.push_back(
        {.Nome = "Categoria permitida",
         .Mensagens =
             {"Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
              "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
              "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  "
              "Pedido!"},
         .Colunas = {"SEQUENCIAL_CATEGORIA_PEDIDO", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE",
                     "CODIGO_EMPRESA"},
         .Verifica = CategoriaPermitida});
    r.push_back(
        {.Nome = "Cliente do agente",
         .Mensagens = {"Este Cliente não pertence ao Agente informado! ",
                       "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro "
                       "«...» - «...»"},
         .Colunas = {"CODIGO_REPRESENTANTE", "CODIGO_ENTIDADE_CLIENTE"},
         .Verifica = ClienteDoAgente});
    r.push_back(
        {.Nome = "Categoria após a expedição",
         .Mensagens = {"Não é permitido alterar a Categoria Pedido «...» para categoria «...», pois divergem "
                       "no parâmetro Gera Consistência Entrada.\rInforme uma categoria com o parâmetro Gera "
                       "Consistência Entrada, parametrizado conforme a categoria anterior, ou caso \rseja "
                       "necessário gere um novo pedido com a categoria desejada, e transfira as caixas "
                       "expedidas pelo programa de \"Exportação Produtos Expedidos\"."},
         .Colunas = {"SITUACAO_PED", "SEQUENCIAL_CATEGORIA_PEDIDO"},
         .Verifica = DaLista<pr::CategoriaAposExpedicao>});
    // The credit limit and the per-order limit are two entries, since the first is asked only
    // after certain changes and the second on every run.
    r.push_back({.Nome = "Limite de crédito",
                 .Mensagens = {"Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"},
                 .Colunas = {"VALOR_TOTAL", "CODIGO_CLIENTE", "SEQUENCIAL_CATEGORIA_PEDIDO"},
                 .Verifica = LimiteCredito});
    r.push_back({.Nome = "Limite por pedido",
                 .Mensagens = {"Valor do Pedido Ultrapassou o limite por pedido do Cliente !"},
                 .Colunas = {"VALOR_TOTAL", "CODIGO_CLIENTE"},
                 .Verifica = LimitePedido});
    // The messages come in pairs in the order of the columns: outside 0 to 100, then above the
    // maximum allowed. Focos lists the same three columns.
    r.push_back({.Nome = "Limites de desconto",
                 .Mensagens =
                     {"O desconto promocional deve estar entre 0 e 100%. Por favor verifique.",
                      "O desconto promocional informado é maior que o desconto promocional máximo permitido.",
                      "O desconto especial deve estar entre 0 e 100%. Por favor verifique.",
                      "O desconto especial informado é maior que o desconto especial máximo permitido.",
                      "O desconto financeiro deve estar entre 0 e 100%. Por favor verifique.",
                      "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
                 .Colunas = {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA"},
                 .Focos = {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA"},
                 .Verifica = DaLista<pr::LimitesDesconto>});
    r.push_back({.Nome = "Valor do frete",
                 .Mensagens = {"O valor do frete não pode ser negativo. Por favor verifique."},
                 .Colunas = {"VALOR_FRETE"},
                 .Focos = {"VALOR_FRETE"},
                 .Verifica = DaLista<pr::ValorFrete>});
    // Colunas is empty because the rule reads nothing from the row: the value comes from the
    // choice made in the detail.
    r.push_back({.Nome = "Local de entrega", .Colunas = {}, .Verifica = LocalEntrega});
    // Clears a section that does not hold before the commercial agreement is looked for, which
    // filters by section.
    r.push_back({.Nome = "Seção comercial",
                 .Mensagens = {"Seção inválida para o cliente informado !"},
                 .Colunas = {"CODIGO_CLIENTE", "ID_SECAO_COMERCIAL"},
                 .Verifica = SecaoComercial});
    r.push_back(
        {.Nome = "Validade SUFRAMA",
         .Mensagens = {"A data de validade SUFRAMA deste cliente venceu dia «...»!\r\nAtualize o cadastro do "
                       "Cliente ou escolha outra Categoria de Pedido que não valide clientes suframa."},
         .Colunas = {"SEQUENCIAL_CATEGORIA_PEDIDO", "CODIGO_CLIENTE"},
         .Verifica = ValidadeSuframa});
    r.push_back(
        {.Nome = "Pedido de plataforma agrupado",
         .Mensagens = {"Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de "
                       "Pedidos!"},
         .Colunas = {"PEDIDO_PLATAFORMA", "SEQUENCIAL_PEDIDO"},
         .Verifica = DaLista<pr::PedidoPlataformaAgrupado>});
    r.push_back(
        {.Nome = "Pedido faturado",
         .Mensagens = {"Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!"},
         .Colunas = {"SITUACAO", "SEQUENCIAL_PEDIDO"},
         .Verifica = DaLista<pr::PedidoFaturado>});
}

// The export port, the registry status, the agreement, the return invoice, the sector, the chain
// distribution, the delivery date, the active entities and the freight charged.
void RegrasFinais(std::vector<TRegraGravacao>& r) {
    r.push_back(
        {.Nome = "Porto de exportação",
         .Mensagens = {"ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um "
                       "valor válido! Por favor verifique."},
         .Colunas = {"SEQUENCIAL_CATEGORIA_PEDIDO", "SEQUENCIAL_PORTO"},
         .Focos = {"SEQUENCIAL_PORTO"},
         .Verifica = DaLista<pr::PortoExportacao>});
    // Runs once the category and the customer have passed their checks, so a save refused by one
    // of those does not reach the consultation.
    r.push_back({.Nome = "Situação Sefaz do cliente",
                 .Colunas = {"CODIGO_CLIENTE", "SEQUENCIAL_CATEGORIA_PEDIDO"},
                 .Verifica = SituacaoSefazCliente});
    r.push_back({.Nome = "Situação Sefaz do cliente da remessa",
                 .Colunas = {"CODIGO_CLIENTE_REMESSA", "SEQUENCIAL_CATEGORIA_PEDIDO"},
                 .Verifica = SituacaoSefazRemessa});
    // Needs the key of the payment condition and the section in their final state, both of which
    // earlier groups write.
    r.push_back({.Nome = "Acordo comercial",
                 .Colunas = {"CODIGO_EMPRESA", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE",
                             "ID_ESPECIE_COBRANCA", "SEQUENCIAL_CONDICAO_PAGAMENTO", "ID_SECAO_COMERCIAL"},
                 .Verifica = AcordoComercial});
    r.push_back(
        {.Nome = "Nota de devolução",
         .Mensagens = {"Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor "
                       "verifique!"},
         .Colunas = {"NOTA_DEVOLUCAO"},
         .Focos = {"NOTA_DEVOLUCAO"},
         .Verifica = DaLista<pr::NotaDevolucao>});
    // Relies on the region the first group may have filled; run before it, an order without a
    // region would get no sector.
    r.push_back({.Nome = "Setor de venda", .Colunas = {"SEQUENCIAL_REGIAO_VENDA"}, .Verifica = SetorVenda});
    // The DELETE is issued when the rule runs, not when the row is posted.
    r.push_back({.Nome = "Distribuição da rede desligada",
                 .Colunas = {"DISTRIBUICAO_REDE", "SEQUENCIAL_PEDIDO"},
                 .Verifica = DistribuicaoRede});
    // Besides refusing, its function ticks the date's box in the detail, so the entry is more than
    // a check of the row.
    r.push_back({.Nome = "Data de entrega exigida",
                 .Mensagens = {"É necessário informar a data de entrega!"},
                 .Colunas = {"DATA_ENTREGA"},
                 .Focos = {"DATA_ENTREGA"},
                 .Verifica = DataEntregaExigida});
    r.push_back(
        {.Nome = "Cliente e agente ativos",
         .Mensagens =
             {"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
              "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
         .Colunas = {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"},
         .Verifica = DaLista<pr::EntidadesAtivas>});
    // The text repeats the one VerificaPedidoCliente returns (regras/Fechamento.cpp); the two have
    // to be kept equal.
    r.push_back({.Nome = "Pedido do cliente",
                 .Mensagens = {"Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor "
                               "verifique!"},
                 .Colunas = {"PEDIDO_CLIENTE"},
                 .Verifica = PedidoDoCliente});
    // The two modalities the message allows, 0 and 3, are among those TipoFrete turns into "C".
    r.push_back({.Nome = "Cobrança de frete",
                 .Mensagens =
                     {"Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "},
                 .Colunas = {"CODIGO_MODALIDADE_FRETE", "COBRAR_FRETE_VENDA"},
                 .Verifica = DaLista<pr::CobrancaFrete>});
}

}  // namespace

// Built once, on the first call, and kept until the program ends. Pointers to its rules therefore
// stay valid, which the refusals of PrimeiraRecusa rely on.
const std::vector<TRegraGravacao>& RegrasGravacaoPedido() {
    static const std::vector<TRegraGravacao> regras = [] {
        std::vector<TRegraGravacao> r;
        // The four groups are one sequence, cut up only for reading. Moving a group changes which
        // refusal a user sees first and which values the later rules find.
        RegrasDoClienteEDaRegiao(r);
        RegrasDosTermosComerciais(r);
        RegrasDaCategoriaEDoCredito(r);
        RegrasFinais(r);
        return r;
    }();
    return regras;
}

// A snapshot, not a view: a rule that writes a column and needs the new value in the record has to
// call this again.
pedidos::regras::TPedidoGravado PedidoGravado(TGravacaoPedido& Gravacao) {
    pedidos::regras::TPedidoGravado p = pedidos::regras::LePedidoGravado(Gravacao.Linha());
    // Comes after the row was read, because it completes the same record with what the row alone
    // does not hold.
    Gravacao.LeContexto(p);
    return p;
}

// Runs the complete table; the other overload takes a list of the caller's.
std::optional<TRecusaGravacao> PrimeiraRecusa(TGravacaoPedido& Gravacao) {
    return PrimeiraRecusa(Gravacao, RegrasGravacaoPedido());
}

// The result points at the rule that refused, so Regras has to outlive it; a temporary list would
// leave the pointer dangling. An empty list refuses nothing.
std::optional<TRecusaGravacao> PrimeiraRecusa(TGravacaoPedido& Gravacao,
                                              const std::vector<TRegraGravacao>& Regras) {
    // New for each run, so the flag one rule leaves for another does not carry over to the next
    // save.
    TCorridaGravacao corrida;
    for (const TRegraGravacao& regra : Regras) {
        // A rule comes in one of two forms. With Recusada it answers only yes or no, and the
        // refusal is put together here from its first message, its Tipo and its first focus, each
        // text empty if the list is. With such a rule Verifica is not called.
        if (regra.Recusada) {
            if (regra.Recusada(Gravacao, corrida))
                return TRecusaGravacao{
                    &regra, TRecusa{regra.Mensagens.empty() ? "" : regra.Mensagens.front(), regra.Tipo,
                                    regra.Focos.empty() ? "" : regra.Focos.front()}};
            // Without this, a rule that passed by Recusada would fall through to Verifica, which
            // it need not have.
            continue;
        }
        // The first refusal ends the run, so the rules after it neither check nor write. The
        // refusal is returned as the function made it, including an empty one, which stops the
        // save without a text.
        if (TVeredito recusa = regra.Verifica(Gravacao, corrida)) return TRecusaGravacao{&regra, *recusa};
    }
    return std::nullopt;
}

}  // namespace regras
