#include "orders/regras/Gravacao.h"

#include "db/DB.h"
#include "orders/regras/CamposPedido.h"

namespace pedidos::regras {

namespace {

double NumeroDe(const TField* Campo) {
    return Campo->IsNull() || VarToStr(Campo->Value()) == "" ? 0.0 : StrToFloat(VarToStr(Campo->Value()));
}

}  // namespace

bool Alterado(const TDataSet& Linha, const char* Campo) {
    if (Linha.State() == dsInsert) return true;
    const TField* f = Linha.FieldByName(Campo);
    const Variant antigo = f->OldValue(), novo = f->Value();
    if (antigo.IsNull() || novo.IsNull()) return antigo.IsNull() != novo.IsNull();
    return VarToStr(antigo) != VarToStr(novo);
}

TPedidoGravado LePedidoGravado(const TDataSet& Linha) {
    using dados::ChaveDe;
    auto campo = [&Linha](pedido::TNome nome) { return pedido::Campo(&Linha, nome); };
    TPedidoGravado p;
    p.Pedido = ChaveDe(campo("SEQUENCIAL_PEDIDO"));
    p.Empresa = ChaveDe(campo("CODIGO_EMPRESA"));
    p.Cliente = ChaveDe(campo("CODIGO_CLIENTE"));
    p.EntidadeCliente = ChaveDe(campo("CODIGO_ENTIDADE_CLIENTE"));
    p.ClienteRemessa = ChaveDe(campo("CODIGO_CLIENTE_REMESSA"));
    p.Representante = ChaveDe(campo("CODIGO_REPRESENTANTE"));
    p.EntidadeRepresentante = ChaveDe(campo("CODIGO_ENTIDADE_REPRESENTANTE"));
    p.CondicaoPagamento = ChaveDe(campo("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    p.EspecieCobranca = ChaveDe(campo("ID_ESPECIE_COBRANCA"));
    p.TabelaPreco = ChaveDe(campo("SEQUENCIAL_TABELA_PRECO"));
    p.NumeroTabela = ChaveDe(campo("NUMERO_TABELA"));
    p.Categoria = ChaveDe(campo("SEQUENCIAL_CATEGORIA_PEDIDO"));
    p.CategoriaAnterior = ChaveDe(campo("SEQUENCIAL_CATEGORIA_PEDIDO")->OldValue());
    p.Regiao = ChaveDe(campo("SEQUENCIAL_REGIAO_VENDA"));
    p.RegiaoUf = ChaveDe(campo("CODIGO_REGIAO_UF"));
    p.Secao = ChaveDe(campo("ID_SECAO_COMERCIAL"));
    p.Porto = ChaveDe(campo("SEQUENCIAL_PORTO"));
    p.EquipeVenda = ChaveDe(campo("CODIGO_EQUIPE_VENDA"));
    p.EquipeInformada = Trim(campo("CODIGO_EQUIPE_VENDA")->AsString()) != "";
    p.SituacaoPedido = campo("SITUACAO_PED")->AsString();
    p.TipoEspecieCobranca = campo("TIPO_ESPECIE_COBRANCA")->AsString();
    p.NumeroReservado = NumeroDe(campo("NUMERO_RESERVADO_NOTA"));
    p.SerieReservado = campo("SERIE_RESERVADO_NOTA")->AsString();
    p.NotaDevolucao = !campo("NOTA_DEVOLUCAO")->IsNull();
    p.PedidoPlataforma = NumeroDe(campo("PEDIDO_PLATAFORMA")) == 1;
    p.ValorTotal = NumeroDe(campo("VALOR_TOTAL"));
    // the discounts as their columns store them: every rule of the save compares what is written
    // (3,00004 typed is the 3 the row keeps)
    auto gravado = [&](pedido::TNome nome) {
        return dados::ComoGravado(NumeroDe(campo(nome)), ("TORVA_VEN.PEDIDO." + String(nome.Texto)).c_str());
    };
    p.DescontoPromocional = gravado("DESCONTO_PROMOCIONAL");
    p.DescontoEspecial = gravado("DESCONTO_ESPECIAL");
    p.DescontoFinanceiro = gravado("DESCONTO_DUPLICATA");
    p.ValorFrete = NumeroDe(campo("VALOR_FRETE"));
    p.ModalidadeFrete = NumeroDe(campo("CODIGO_MODALIDADE_FRETE"));
    p.CobrarFrete = NumeroDe(campo("COBRAR_FRETE_VENDA"));
    if (!campo("DATA_ENTREGA")->IsNull()) p.DataEntrega = campo("DATA_ENTREGA")->AsDateTime();
    p.Inserindo = Linha.State() == dsInsert;
    p.Alterando = Linha.State() == dsEdit;
    auto alterado = [&Linha](pedido::TNome nome) { return Alterado(Linha, nome.Texto); };
    p.SituacaoAlterada = alterado("SITUACAO");
    p.CategoriaAlterada = alterado("SEQUENCIAL_CATEGORIA_PEDIDO");
    p.ClienteAlterado = alterado("CODIGO_CLIENTE");
    p.ValorAlterado = alterado("VALOR_TOTAL");
    return p;
}

}  // namespace pedidos::regras
