// The order row as the order list's save validation reads it. The validation's rules are functions of
// this row and the data face (framework/Dados.h), each answering nothing when the row passes, or its
// refusal (framework/Recusa.h); they live in files named for what they check:
//
//   Pagamento.h    the payment condition and the collection type (the condition's table fit, which
//                  the detail and the price release apply too, in CondicaoTabela.h)
//   Cliente.h      the customer: address, blocks, agent, section, SUFRAMA, active entities
//   Regiao.h       the sales region and the sales team of the user
//   Categoria.h    the order category: active, allowed, ICMS groups, after dispatch, return invoice,
//                  export port
//   TabelaPreco.h  the price table: by its number, blocked, the agent's or the customer's
//   Limites.h      the customer's credit and per-order limits, the agent's discount limits
//   Entrega.h      the delivery: date required, another order for the same day, the date's term,
//                  freight charged
//   Pedido.h       the order's own state: invoiced, grouped platform order, reserved invoice number
//   SituacaoSefaz.h  the customers' taxpayer-registry status: what is consulted and recorded
//
// The order detail's rules run them in the save's order, one row of its table each
// (order_detail/regras/GravacaoPedido.h).
//
// Beside them, the rules of the list's actions: Alteracao.h (opening an order for change),
// Cancelamento.h, Mover.h and Romaneio.h (the load lists).
//
// A refusal's Campo names the order's column whose control (in the order detail) takes the focus; ""
// leaves the focus where it is.
#pragma once

#include <optional>

#include "framework/Dados.h"
#include "framework/Recusa.h"
#include "rtl/SysUtils.h"

class TDataSet;

namespace pedidos::regras {

// A key that may be absent (a column left empty); the key itself is dados::Chave.
using ChaveOpcional = std::optional<dados::Chave>;

// The order row as these rules read it (a key left empty reads as none), with what the list's user
// and company settings and the detail editing the row say of it.
struct TPedidoGravado {
    // ---- the row's keys ----
    ChaveOpcional Pedido;                 // SEQUENCIAL_PEDIDO
    ChaveOpcional Empresa;                // CODIGO_EMPRESA
    ChaveOpcional Cliente;                // CODIGO_CLIENTE
    ChaveOpcional EntidadeCliente;        // CODIGO_ENTIDADE_CLIENTE
    ChaveOpcional ClienteRemessa;         // CODIGO_CLIENTE_REMESSA
    ChaveOpcional Representante;          // CODIGO_REPRESENTANTE
    ChaveOpcional EntidadeRepresentante;  // CODIGO_ENTIDADE_REPRESENTANTE
    ChaveOpcional CondicaoPagamento;      // SEQUENCIAL_CONDICAO_PAGAMENTO
    ChaveOpcional EspecieCobranca;        // ID_ESPECIE_COBRANCA
    ChaveOpcional TabelaPreco;            // SEQUENCIAL_TABELA_PRECO
    ChaveOpcional NumeroTabela;           // NUMERO_TABELA
    ChaveOpcional Categoria;              // SEQUENCIAL_CATEGORIA_PEDIDO
    ChaveOpcional CategoriaAnterior;      // SEQUENCIAL_CATEGORIA_PEDIDO as stored
    ChaveOpcional Regiao;                 // SEQUENCIAL_REGIAO_VENDA
    ChaveOpcional RegiaoUf;               // CODIGO_REGIAO_UF, the customer's state region
    ChaveOpcional Secao;                  // ID_SECAO_COMERCIAL
    ChaveOpcional Porto;                  // SEQUENCIAL_PORTO
    ChaveOpcional EquipeVenda;            // CODIGO_EQUIPE_VENDA (a text that is no number reads as none)
    // ---- the row's other values (none reads as 0 or "") ----
    bool EquipeInformada = false;          // CODIGO_EQUIPE_VENDA typed
    String SituacaoPedido;                 // SITUACAO_PED: "Expedido", "Em Expedição", ...
    String TipoEspecieCobranca;            // TIPO_ESPECIE_COBRANCA ("CT": card)
    double NumeroReservado = 0;            // NUMERO_RESERVADO_NOTA
    String SerieReservado;                 // SERIE_RESERVADO_NOTA
    bool NotaDevolucao = false;            // NOTA_DEVOLUCAO given
    bool PedidoPlataforma = false;         // PEDIDO_PLATAFORMA = 1
    double ValorTotal = 0;                 // VALOR_TOTAL
    double DescontoPromocional = 0;        // DESCONTO_PROMOCIONAL
    double DescontoEspecial = 0;           // DESCONTO_ESPECIAL
    double DescontoFinanceiro = 0;         // DESCONTO_DUPLICATA
    double ValorFrete = 0;                 // VALOR_FRETE
    double ModalidadeFrete = 0;            // CODIGO_MODALIDADE_FRETE
    double CobrarFrete = 0;                // COBRAR_FRETE_VENDA
    std::optional<TDateTime> DataEntrega;  // DATA_ENTREGA
    // ---- the row's state ----
    bool Inserindo = false;          // a new order
    bool Alterando = false;          // an order already saved, being changed
    bool SituacaoAlterada = false;   // its SITUACAO changed (a new order: always)
    bool CategoriaAlterada = false;  // its category changed (a new order: always)
    bool ClienteAlterado = false;    // its customer changed (a new order: always)
    bool ValorAlterado = false;      // its total changed (a new order: always)
    // ---- the list's user and company ----
    String FiltroDigitacao;              // the user works by region ("R"), by team ("E") or neither
    bool VisualizarPedidos = false;      // the user sees every agent's orders
    bool VisualizarRegioes = false;      // the user sees every region
    ChaveOpcional EmpresaLista;          // the company the list shows (its row of the companies)
    ChaveOpcional EmpresaEscolhida;      // the company chosen in the list\'s company box
    bool BuscaEspecieCobranca = false;   // the company takes the collection type from elsewhere
    bool ValidarDuplicidade = false;     // the company asks about two orders for one delivery day
    bool TabelaDescentralizada = false;  // price-table numbers are per company
    int LayoutExportacao = 0;            // the company's data-export layout
    // ---- what the detail editing the row shows ----
    bool EspecieDoCliente = false;     // the customer has collection types of its own
    bool AlterandoItem = false;        // an item quantity is being changed
    bool PedeNumeroReservado = false;  // the reserved invoice number is asked for
    bool PedeNotaDevolucao = false;    // the category demands the return invoice
    bool TabelaPrecoAberta = false;    // the price table may still be chosen
    bool ExportacaoComItens = false;   // the export page is shown and the order has items
    bool ExigePedidoCliente = false;   // the customer demands its purchase-order number, the order has items
    double PromocionalAte = 0;         // the largest discounts the detail allows (0: no limit)
    double EspecialAte = 0;
    double FinanceiroAte = 0;
};

// The row's own values and state as the rules read them, from the order row being saved (the list's
// row: its columns and those its statement joins); the user's, company's and detail's part stays as
// TPedidoGravado starts it.
TPedidoGravado LePedidoGravado(const TDataSet& Linha);
// Whether the row's column Campo changed since it was read (a new row: always).
bool Alterado(const TDataSet& Linha, const char* Campo);

// A key as the user reads it ("" when absent).
inline String Texto(const ChaveOpcional& Valor) {
    return Valor ? IntToStr(*Valor) : String();
}

}  // namespace pedidos::regras
