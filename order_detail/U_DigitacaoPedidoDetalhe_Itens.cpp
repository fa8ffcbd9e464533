// The order's items on the detail form: the item dataset's writing statements and events, the
// item validation's handler (the rule is order_detail/regras/ValidacaoItem), and the pricing
// helpers the item form uses (rounding, maximum price, the server's price row of a product).
#include <cmath>

#include "db/DBTables.h"
#include "framework/Abridor.h"
#include "framework/C_Componentes.h"
#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "order_detail/ColunasItem.h"
#include "order_detail/FormularioItem.h"
#include "order_detail/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/regras/Comissao.h"
#include "order_detail/regras/MixProdutos.h"
#include "order_detail/regras/Sefaz.h"
#include "order_detail/regras/ValidacaoItem.h"
#include "orders/ListaPedidos.h"
#include "rtl/Math.h"
#include "rtl/SysUtils.h"
#include "ui/Buttons.h"
#include "ui/DBCtrls.h"
#include "ui/Dialogs.h"

using dados::ChaveDe;
using dados::Inteiro;
using dados::Real;

namespace {

String SqlModificaItem(bool comComissao) {
    return colunas::Alteracao("TORVA_VEN.ITEM_PEDIDO", "/*PRG#270*/", item_pedido::Colunas,
                              "SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO",
                              comComissao ? item_pedido::Comissao : 0);
}

// The distribution row of a network order's item: one per item, its stores copied from another
// item of the order (none yet: fifty empty stores).
String SqlLinhaDistribuicao() {
    String colunas, somas;
    for (int n = 1; n <= 50; ++n) {
        const String c = "CODIGO_CLIENTE_" + std::to_string(n);
        colunas += ", " + c;
        somas += ", SUM(" + c + ")";
    }
    String nulos;
    for (int n = 1; n <= 50; ++n) nulos += n == 1 ? "NULL" : ", NULL";
    String copia;
    for (int n = 1; n <= 50; ++n)
        copia += (n == 1 ? "" : ", ") + String("CODIGO_CLIENTE_") + std::to_string(n);
    return "BEGIN\n"
           "  UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = "
           ":SEQUENCIAL_ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
           "  IF SQL%NOTFOUND THEN\n"
           "    INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
           "SEQUENCIAL_ITEM_PEDIDO" +
           colunas +
           ")\n"
           "    SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO" +
           somas + " FROM (SELECT " + copia +
           " FROM (SELECT D.* FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I"
           " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "
           ":SEQUENCIAL_PEDIDO) WHERE ROWNUM = 1 UNION ALL SELECT " +
           nulos +
           " FROM DUAL);\n"
           "  END IF;\n"
           "END;";
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::CriaDadosItens() {
    UpdQ_Item_Pedido->InsertSQL().SetText(
        colunas::Insercao("TORVA_VEN.ITEM_PEDIDO", "/*PRG#270*/", item_pedido::Colunas));
    UpdQ_Item_Pedido->ModifySQL().SetText(SqlModificaItem(false));
    Q_UpdateItemPedido->SQL().SetText(SqlModificaItem(true));
    Q_PPL_TABELA_PRECO->SQL().SetText(regras::SqlPrecoTabela);
    Q_CALCULA_FATOR->SQL().SetText(regras::SqlCalculaFator);
    Q_TipoComissao->SQL().SetText(regras::SqlTipoComissao);
    Q_Valor->SQL().SetText(regras::SqlValor);
    Q_VerificaExpedicao->SQL().SetText(regras::SqlVerificaExpedicao);
    Q_Item_Pedido->BeforeInsert = [this](TDataSet* d) { Q_Item_PedidoBeforeInsert(d); };
    Q_Item_Pedido->BeforeDelete = [this](TDataSet* d) { Q_Item_PedidoBeforeDelete(d); };
}

// ---- pricing helpers --------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::ArredondarCasas(Byte Casas, double Valor) {
    return regras::ArredondarCasas(Casas, Valor);
}

double TF_DigitacaoPedidoDetalhe::TruncarCasas(Byte Casas, double Valor) {
    return regras::TruncarCasas(Casas, Valor);
}

TDataSet* TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(
    dados::Chave TabelaPreco, dados::Chave Produto, dados::Chave Empresa, dados::Chave Cliente,
    dados::Chave CondicaoPagamento, dados::Chave Linha, dados::Chave RegiaoVenda, dados::Chave Representante,
    dados::Chave EspecieCobranca, dados::Chave SecaoComercial, double Peso, double Quantidade,
    dados::Chave ItemPedido, dados::Chave CampanhaFifo, TDateTime Data) {
    Q_PPL_TABELA_PRECO->Close();
    const std::pair<const char*, dados::Chave> chaves[] = {{"SEQ_TABELA_PRECO", TabelaPreco},
                                                           {"SEQ_PRODUTO", Produto},
                                                           {"CODIGO_EMPRESA", Empresa},
                                                           {"CODIGO_CLIENTE", Cliente},
                                                           {"SEQ_CONDICAO_PAGAMENTO", CondicaoPagamento},
                                                           {"SEQUENCIAL_LINHA", Linha},
                                                           {"SEQUENCIAL_REGIAO_VENDA", RegiaoVenda},
                                                           {"CODIGO_REPRESENTANTE", Representante},
                                                           {"SEQ_ESPECIE_COBRANCA", EspecieCobranca},
                                                           {"ID_SECAO_COMERCIAL", SecaoComercial},
                                                           {"SEQUENCIAL_ITEM_PEDIDO", ItemPedido},
                                                           {"ID_CAMPANHA_FIFO", CampanhaFifo}};
    for (const auto& [nome, chave] : chaves) Q_PPL_TABELA_PRECO->ParamByName(nome)->SetValue(chave);
    Q_PPL_TABELA_PRECO->ParamByName("PESO")->SetAsFloat(Peso);
    Q_PPL_TABELA_PRECO->ParamByName("QUANTIDADE_PREVISTA")->SetAsFloat(Quantidade);
    Q_PPL_TABELA_PRECO->ParamByName("DATA")->SetAsDateTime(Data);
    Q_PPL_TABELA_PRECO->Open();
    return Q_PPL_TABELA_PRECO;
}

// The price ceiling rule on the order's category as the form reads it (Q_Categoria).
void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double PrecoUnitario, double, double PrecoLiberado,
                                                  double PrecoMaximo) {
    estado_.NecessitaAprovacao = CategoriaNecessitaAprovacao();
    const dados::Chave campanha = Inteiro(Q_Item_Pedido->FieldByName("ID_CAMPANHA_FIFO")->Value());
    if (TVeredito recusa = regras::ValidaPrecoMaximo(
            PrecoUnitario, PrecoLiberado, PrecoMaximo, campanha, estado_.NecessitaAprovacao,
            [](const TRecusa& aviso) { MessageDlg(aviso.Mensagem, aviso.Tipo, {mbOK}, 0); }))
        Recusa(this, *recusa, Q_Item_Pedido);
}

bool TF_DigitacaoPedidoDetalhe::CategoriaNecessitaAprovacao() {
    Q_Categoria->Close();
    Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value());
    Q_Categoria->Open();
    return !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("NECESSITA_APROVACAO")->AsString() == "S";
}

// ---- the item dataset's events ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(TDataSet*) {
    if (auto recusa = regras::VerificaSefazNovoItem(MainTable->FieldByName("SITUACAO_SINTEGRA")->AsString()))
        Recusa(this, *recusa, MainTable);
    RecusaMixSemQuantidadePrevista();
}

// A price table that negotiates a quantity per order (mix of products) needs the planned quantity
// before any item is entered.
void TF_DigitacaoPedidoDetalhe::RecusaMixSemQuantidadePrevista() {
    TListaPedidos* lista = Lista();
    if (auto recusa = regras::VerificaMixQuantidadePrevista(
            lista != nullptr && lista->QtdeNegociadaMix(),
            dados::ComoGravado(MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat(),
                               "TORVA_VEN.PEDIDO.QUANTIDADE_PREVISTA"))) {
        MostraRecusa(*recusa);
        Abort();
    }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(TDataSet*) {
    TListaPedidos* lista = Lista();
    Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")
        ->SetAsFloat(ProximoSequencial("torva_ven.SQ_ITEM_PEDIDO"));
    Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO")
        ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Item_Pedido->FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
    for (const char* nome : {"DESCONTO", "PRODUTO_ENCOMENDA", "PRECO_CUSTO", "DESATIVAR_CONTRATO"})
        Q_Item_Pedido->FieldByName(nome)->SetAsFloat(0);
    const bool balcao =
        (lista != nullptr && lista->ExpedicaoManualSimplificada() != 0) || pnlNotaDevolucao->Visible();
    Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->SetAsString(balcao ? "B" : "L");
    Q_Item_Pedido->FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
        ->SetAsInteger(LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_J" ? 1 : 0);
    Q_Credito_Cliente->Close();
    if (!Q_Credito_Cliente->SQL().Text().empty()) Q_Credito_Cliente->Open();
}

// The item validation rule on the item being posted: the first check that fails stops the post with
// the item left in edit, holding what was completed before it. The order's value changes only once
// every check has passed.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(TDataSet*) {
    const regras::TItemPedido item = LeItemPedido();
    quantidadeAntesDaEdicao_ = item.Novo ? 0 : Real(Q_Item_Pedido->FieldByName("QUANTIDADE")->OldValue());
    TField* total = Q_Item_Pedido->FieldByName("VALOR_TOTAL");
    if (item.Novo || total->Value() != total->OldValue()) painelCredito_->PedeNovaAtualizacao();
    regras::TItemCalculado calculado;
    regras::TContextoItem contexto = ContextoItem();
    // The credit limits see the item as completed so far.
    contexto.LimitesCredito = [&](double Pendente) {
        EscreveItem(calculado);
        LimitesCreditoItem(Pendente);
    };
    TVeredito recusa;
    try {
        recusa = regras::ValidaItem(item, LePedidoDoItem(), contexto, calculado);
    } catch (...) {
        EscreveItem(calculado);
        if (calculado.FocoNoItem) FocaItemAposMensagem();
        throw;
    }
    EscreveItem(calculado);
    if (recusa && !calculado.FocoNoItem) Recusa(this, *recusa, Q_Item_Pedido);
    if (recusa) {
        MostraRecusa(*recusa);
        FocaItemAposMensagem();
        Abort();
    }
    // The order's value, by what the item adds (the after-post handler takes it back when the item
    // cannot be written).
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    TField* valorPedido = MainTable->FieldByName("VALOR_TOTAL");
    valorPedido->SetAsFloat(valorPedido->AsFloat() + calculado.Pendente);
    valorPendenteItem_ = calculado.Pendente;
}

regras::TItemPedido TF_DigitacaoPedidoDetalhe::LeItemPedido() const {
    TQuery* it = Q_Item_Pedido;
    auto campo = [it](const char* nome) { return it->FieldByName(nome); };
    auto alterou = [&](const char* nome) { return campo(nome)->Value() != campo(nome)->OldValue(); };
    regras::TItemPedido item;
    item.Novo = it->State() == dsInsert;
    item.Sequencial = dados::ChaveDe(campo("SEQUENCIAL_ITEM_PEDIDO")->Value());
    item.TabelaPreco = dados::ChaveDe(campo("SEQUENCIAL_TABELA_PRECO")->Value());
    item.Produto = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO")->Value());
    item.ProdutoOriginal = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO")->OldValue());
    item.CodigoProduto = campo("CODIGO_PRODUTO")->AsString();
    item.TipoUnidade = campo("TIPO_UNIDADE_MEDIDA")->AsString();
    item.ModoEmbarque = campo("MODO_EMBARQUE")->AsString();
    item.ModoEmbarqueAlterado = alterou("MODO_EMBARQUE");
    // numbers as their columns store them: each check looks at what the save will write
    item.Quantidade = dados::ComoGravado(campo("QUANTIDADE")->AsFloat(), "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE");
    item.QuantidadeTexto = campo("QUANTIDADE")->AsString();
    item.QuantidadeAlterada = alterou("QUANTIDADE");
    item.QuantidadeFator = Real(campo("QUANTIDADE_ITEM_FATOR")->Value());
    item.CampanhaFifo = dados::ChaveDe(campo("ID_CAMPANHA_FIFO")->Value()).value_or(0);
    item.ValorUnitario = campo("VALOR_UNITARIO")->AsFloat();
    item.ValorTotal = Real(campo("VALOR_TOTAL")->Value());
    item.ValorTotalOriginal = Real(campo("VALOR_TOTAL")->OldValue());
    if (!campo("CODIGO_PRODUTO_FATURAMENTO")->IsNull())
        item.CodigoProdutoFaturamento = campo("CODIGO_PRODUTO_FATURAMENTO")->AsString();
    item.ProdutoFaturamentoOriginal = dados::ChaveDe(campo("SEQUENCIAL_PRODUTO_FATURAMENTO")->OldValue());
    item.UnidadeFaturamento = campo("UNIDADE_MEDIDA_FATURAMENTO")->AsString();
    item.UnidadeFaturamentoAlterada = alterou("UNIDADE_MEDIDA_FATURAMENTO");
    item.QuantidadeFaturamentoAlterada = alterou("QUANTIDADE_FATURAMENTO");
    item.ValorUnitarioFaturamentoAlterado = alterou("VALOR_UNITARIO_FATURAMENTO");
    item.QuantidadeFaturamento = dados::ComoGravado(Real(campo("QUANTIDADE_FATURAMENTO")->Value()),
                                                    "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE_FATURAMENTO");
    item.ValorUnitarioFaturamento = dados::ComoGravado(Real(campo("VALOR_UNITARIO_FATURAMENTO")->Value()),
                                                       "TORVA_VEN.ITEM_PEDIDO.VALOR_UNITARIO_FATURAMENTO");
    item.CodigoItemPedidoCliente = dados::ChaveDe(campo("CODIGO_ITEM_PEDIDO_CLIENTE")).value_or(0);
    item.CodigoProdutoCliente = campo("CODIGO_PRODUTO_CLIENTE")->AsString();
    item.QuantidadeAuxiliar = dados::ComoGravado(Real(campo("QUANTIDADE_AUXILIAR")->Value()),
                                                 "TORVA_VEN.ITEM_PEDIDO.QUANTIDADE_AUXILIAR");
    return item;
}

regras::TPedidoDoItem TF_DigitacaoPedidoDetalhe::LePedidoDoItem() const {
    auto chave = [this](const char* nome) { return dados::ChaveDe(MainTable->FieldByName(nome)->Value()); };
    regras::TPedidoDoItem pedido;
    pedido.Sequencial = chave("SEQUENCIAL_PEDIDO").value_or(0);
    pedido.TabelaPreco = chave("SEQUENCIAL_TABELA_PRECO").value_or(0);
    pedido.Cliente = chave("CODIGO_CLIENTE");
    pedido.Representante = chave("CODIGO_REPRESENTANTE");
    pedido.CondicaoPagamento = chave("SEQUENCIAL_CONDICAO_PAGAMENTO");
    pedido.RegiaoVenda = chave("SEQUENCIAL_REGIAO_VENDA");
    pedido.EspecieCobranca = chave("ID_ESPECIE_COBRANCA").value_or(0);
    pedido.SecaoComercial = chave("ID_SECAO_COMERCIAL").value_or(0);
    pedido.QuantidadePrevista = dados::ComoGravado(MainTable->FieldByName("QUANTIDADE_PREVISTA")->AsFloat(),
                                                   "TORVA_VEN.PEDIDO.QUANTIDADE_PREVISTA");
    pedido.DataEmissao = MainTable->FieldByName("DATA_EMISSAO")->AsDateTime();
    pedido.CondicaoDescontoAcrescer =
        Inteiro(MainTable->FieldByName("CONDICAO_DESCONTO_ACRESCER")->Value()) == 1;
    pedido.PedidoPlataforma = Inteiro(MainTable->FieldByName("PEDIDO_PLATAFORMA")->Value()) == 1;
    return pedido;
}

regras::TContextoItem TF_DigitacaoPedidoDetalhe::ContextoItem() {
    TListaPedidos* lista = Lista();
    regras::TContextoItem c;
    c.LimiteItens = limite_itens_pedido;
    c.QtdeNegociadaMix = lista != nullptr && lista->QtdeNegociadaMix();
    c.ExpedicaoManual = lista != nullptr && lista->ExpedicaoManualSimplificada() != 0;
    c.Empresa = EmpresaDaLista();
    c.AbaixoTabela = ParametrosDaLista().ItemPedidoAbaixoTabela;
    c.Linha = sequencial_linha;
    c.ProdutoAnterior = old_sequencial_produto;
    c.CodigoPaisEmpresa = v_codigo_pais_empresa;
    c.TotalItensNota = v_total_itens_nota;
    c.ExigePedidoCompraXML = vExigeInfPedidoCompraXML == 1;
    c.ExigeQtdeAuxiliar = vExigeInfQtdeAuxiliar == 1;
    if (TFormularioItem* f = FormularioItem()) {
        c.MediaExibida = f->MediaExibida();
        c.MediaQuantidade = f->UnidadesDaMedia();
        c.MediaPeso = f->PesoDaMedia();
        c.QuantidadeInicial = f->QuantidadeInicial();
        c.PesoMedio = f->PesoMedio();
        c.CriterioFaturamento = f->CriterioFaturamentoVisivel();
        c.UnidadeMedida = f->UnidadeMedida();
        c.TabelaDoItem = [f] { f->validaTabelaPrecoItem(); };
        // The shipped quantity, then the commission right of an edited item: the user may move its
        // commission away from the proposal the form opened it with only as the user's mode allows
        // (the form explains a refusal; the post aborts silently).
        c.VerificacoesFormulario = [this, f] {
            f->VerificaExpedicao();
            TField* comissao = Q_Item_Pedido->FieldByName("COMISSAO");
            if (comissao->IsNull()) return;
            const double gravada = dados::ComoGravado(comissao->AsFloat(), "TORVA_VEN.ITEM_PEDIDO.COMISSAO");
            if (TVeredito fora = regras::FaixaComissao(gravada))
                ::Recusa(&f->Formulario(), *fora, Q_Item_Pedido);
            if (Q_Item_Pedido->State() == dsEdit && !f->ValidaPermissaoUsuario(gravada)) Abort();
        };
    }
    c.NecessitaAprovacao = [this] { return CategoriaNecessitaAprovacao(); };
    c.Avisa = [](const TRecusa& aviso) { MessageDlg(aviso.Mensagem, aviso.Tipo, {mbOK}, 0); };
    return c;
}

// Writes what the item validation computed into the item (and takes it out of Calculado).
void TF_DigitacaoPedidoDetalhe::EscreveItem(regras::TItemCalculado& Calculado) {
    for (const auto& [coluna, valor] : Calculado.Colunas) Q_Item_Pedido->FieldByName(coluna)->SetValue(valor);
    Calculado.Colunas.clear();
    if (Calculado.ProdutoAnterior) old_sequencial_produto = *Calculado.ProdutoAnterior;
    if (Calculado.NecessitaAprovacao) estado_.NecessitaAprovacao = *Calculado.NecessitaAprovacao;
}

// The customer's credit, per-order and per-day limits with the value the item adds.
void TF_DigitacaoPedidoDetalhe::LimitesCreditoItem(double Pendente) {
    Q_Credito_Cliente->Close();
    AtualizaCreditoCliente();
    if (const TVeredito recusa = LimitesDoCliente(Pendente, true)) {
        MessageBox(0, recusa->Mensagem, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        FocaItemAposMensagem();
        Abort();
    }
}

void TF_DigitacaoPedidoDetalhe::FocaItemAposMensagem() {
    TFormularioItem* f = FormularioItem();
    if (f != nullptr && f->Formulario().Visible()) f->FocaEditAposMensagem();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(TDataSet*) {
    const double pendente = valorPendenteItem_;
    valorPendenteItem_ = 0;
    if (Q_Item_Pedido->UpdatesPending()) {
        try {
            Q_Item_Pedido->ApplyUpdates();
        } catch (...) {
            // The item was not written: the order's value goes back to what it was.
            TField* total = MainTable->FieldByName("VALOR_TOTAL");
            if (MainTable->State() == dsEdit || MainTable->State() == dsInsert)
                total->SetAsFloat(total->AsFloat() - pendente);
            throw;
        }
    }
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Peso->Open();
    painelCredito_->PedeNovaAtualizacao();
    HabilitaCondicaoPagamento();
    AtualizaCreditoCliente();
    AvisaCorteAutomatico();
    if (Inteiro(MainTable->FieldByName("DISTRIBUICAO_REDE")->Value()) == 1)
        dados::Executa(
            SqlLinhaDistribuicao(),
            {{"SEQUENCIAL_ITEM_PEDIDO", Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value()},
             {"SEQUENCIAL_PEDIDO", Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
}

// Where the company cuts automatically, a scanned item for more than the stock the item form shows
// (an altered item's own quantity counted in) is told that what remains goes to the cut of orders;
// the item stays as posted. Without the item form there is no stock to compare with.
void TF_DigitacaoPedidoDetalhe::AvisaCorteAutomatico() {
    const TFormularioItem* f = FormularioItem();
    if (f == nullptr || !ParametrosDaLista().CorteAutomaticoPedido ||
        Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->AsString() != "L")
        return;
    const String tipo = Q_Item_Pedido->FieldByName("TIPO_UNIDADE_MEDIDA")->AsString();
    double disponivel = f->EstoqueDisponivel(tipo == "U" || tipo == "UN");
    if (modifica_item) disponivel += quantidadeAntesDaEdicao_;
    if (Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat() > disponivel)
        MessageDlg(
            "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
            mtInformation, {mbOK}, 0);
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(TDataSet*) {
    old_sequencial_produto = dados::ChaveDe(Q_Item_Pedido->FieldByName("SEQUENCIAL_PRODUTO")).value_or(0);
    if (MainTable->State() == dsBrowse) MainTable->Edit();
    TField* total = MainTable->FieldByName("VALOR_TOTAL");
    total->SetAsFloat(total->AsFloat() - Real(Q_Item_Pedido->FieldByName("VALOR_TOTAL")->Value()));
    TDatabase* banco = Q_Item_Pedido->Database();
    const bool emTransacao = banco->InTransaction();
    if (EmEdicaoOuInsercao()) {
        Grava();
        MainTable->Edit();
    }
    // The header's save commits the transaction the delete runs in: what follows (the item's own rows,
    // then the item, refused when another session changed it) is again one piece of work, undone whole.
    if (emTransacao && !banco->InTransaction()) banco->StartTransaction();
    const Variant item = Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->Value();
    dados::Executa(
        "DELETE /*PRG#270*/ FROM torva_ven.item_pedido_exportacao WHERE sequencial_item_pedido = "
        ":SEQUENCIAL_ITEM_PEDIDO",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    dados::Executa(
        "BEGIN DELETE /*PRG#270*/ FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = "
        ":SEQUENCIAL_ITEM_PEDIDO; END;",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
    // what else hangs on the item goes with it: its boxes and pallets are free again, and no shipping
    // criterion is left for an item that is gone
    dados::Executa(
        "BEGIN\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_RESERVA_CAIXA WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_RESERVA_PALLET WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "  DELETE /*PRG#270*/ FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;\n"
        "END;",
        {{"SEQUENCIAL_ITEM_PEDIDO", item}});
}

void TF_DigitacaoPedidoDetalhe::Q_PesoAfterOpen(TDataSet*) {
    if (TField* f = Q_Peso->FindField("PESO_BRUTO")) f->SetDisplayFormat("#,###,###,##0.000");
}

// ---- the item buttons ------------------------------------------------------------------------------

// The item form for one add, alter or delete, owned by this form (the item dataset's events read it
// as the detail's own item form).
TFormularioItem* TF_DigitacaoPedidoDetalhe::FormularioItem() const {
    return Proprio<TFormularioItem>(this);
}

void TF_DigitacaoPedidoDetalhe::LiberaFormularioItem() {
    if (TFormularioItem* f = FormularioItem()) f->Formulario().Free();
}

void TF_DigitacaoPedidoDetalhe::ItemFechado() {
    estado_.ItemInserido = true;
    for (TWinControl* c :
         std::initializer_list<TWinControl*>{DBEdit1, dbEquipeVenda, Panel_AgenteCliente, PageControl1})
        if (c != nullptr && c->CanFocus()) {
            c->SetFocus();
            break;
        }
    if (Q_Item_Pedido->State() != dsEdit && Q_Item_Pedido->State() != dsInsert) {
        Q_Item_Pedido->Close();
        Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_Item_Pedido->Open();
    }
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(TObject*) {
    // A mix order whose planned quantity shows 0 asks for it; one without any is refused as the new
    // item would be, before the order is saved.
    TListaPedidos* lista = Lista();
    if (auto recusa = regras::VerificaMixQuantidadeInformada(lista != nullptr && lista->QtdeNegociadaMix(),
                                                             edtQuantidadePrevista->Text()))
        Recusa(this, *recusa, MainTable);
    RecusaMixSemQuantidadePrevista();
    Visualiza_Descontos();
    if (EmEdicaoOuInsercao()) {
        modifica_item = false;
        Grava();
        MainTable->Edit();
    }
    if (Q_Item_Pedido->UpdatesPending()) Q_Item_Pedido->CancelUpdates();
    AntesEditarItem();
    TFinally libera([this] { LiberaFormularioItem(); });
    CriaFormularioItem(this)->IncluiItem(Q_Item_Pedido);
    AbreItens();
}

// Also the item grid's double click. The button's click handler is off while the item form is shown,
// so a second click meanwhile does nothing.
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(TObject*) {
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
    TNotifyEvent clique = std::move(B_Altera->OnClick);
    B_Altera->OnClick = nullptr;
    TFinally fim([&] {
        B_Altera->OnClick = std::move(clique);
        LiberaFormularioItem();
    });
    TFormularioItem* item = CriaFormularioItem(this);
    if (B_Altera->Enabled()) {
        if (EmEdicaoOuInsercao()) {
            modifica_item = true;
            if (alterarPedido())
                Grava();
            else
                MainTable->Cancel();
            MainTable->Edit();
        }
        AntesEditarItem();
        item->AlteraItem(Q_Item_Pedido);
        Q_Item_Pedido->Close();
        Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO")
            ->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_Item_Pedido->Open();
    }
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Peso->Open();
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(TObject* Sender) {
    B_AlteraClick(Sender);
}

// Deletes the current item after asking "Deseja excluir registro?".
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(TObject*) {
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
    TFinally libera([this] { LiberaFormularioItem(); });
    TFormularioItem* item = CriaFormularioItem(this);
    if (MainTable->State() == dsEdit) {
        Grava();
        MainTable->Edit();
    }
    item->ExcluiItem(Q_Item_Pedido);
    AbreItens();
}
