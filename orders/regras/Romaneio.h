// The rules of the load lists the order list makes: who may make one from the list, what a list may
// mix, which orders may join or leave it, and who may change a list a route planner already holds.
// Each answers nothing when the step may go on, or its refusal.
#pragma once

#include "framework/Dados.h"
#include "framework/Recusa.h"

namespace pedidos::regras {

// Only an employee the register allows (TORVA_RH.FUNCIONARIO.PERMITE_GERAR_ROM_TELA_PEDIDO) makes a
// load list from the order list.
TVeredito GeraRomaneioNaLista();

// A load list holds orders of one freight modality only.
TVeredito ModalidadesFreteRomaneio(dados::Chave Romaneio);

// A load list a route planner integrated (what the form's Q_VerificaRoteirizacao reads).
struct TRoteirizacao {
    bool Integrado = false;  // POSSUI_ROTEIRIZACAO
    String Roteirizador;     // ROTEIRIZADOR, the planner's name
};
// An integrated list is changed only by an employee the register allows (PERMITE_ALTERAR_ROM_INTEGRADO).
TVeredito AlteraRomaneioIntegrado(const TRoteirizacao& Romaneio);

// Loading by loading order: the order's category has the list's cost object.
TVeredito ObjetoCustoRomaneio(dados::Chave Romaneio, dados::Chave Pedido);

// An order of the form's grids, as these rules read it.
struct TPedidoRomaneio {
    dados::Chave Pedido = 0;         // SEQUENCIAL_PEDIDO
    String Situacao;                 // SITUACAO
    String SituacaoProducao;         // SITUACAO_PRODUCAO
    bool ProducaoEncomenda = false;  // the company produces to order (UTILIZA_PRODUCAO_ENCOMENDA)
};
// An order still in production joins no list before its release for expedition (a notice: the order
// stays out, the others go on).
TVeredito PedidoEmProducao(const TPedidoRomaneio& Pedido);
// An invoiced order leaves no list.
TVeredito RemovePedidoFaturado(const TPedidoRomaneio& Pedido);

// The conditions an order (the alias PEDIDO) meets to be offered to a load list of the company
// :CODIGO_EMPRESA, and to join one: a real order on no list, closed and neither cancelled, refused nor
// being typed (loading by loading order: only not cancelled), of that company, not refused by the
// taxpayer registry, with items. The assembly's candidate texts and the inclusion's check under the
// lock are this one text.
String CondicaoCandidatoRomaneio(bool Carregamento);
// The same conditions but the list: what an order on a list (the alias PEDIDO) still meets when the
// list is sent, so that an order cancelled, reopened, emptied or refused by the registry while on the
// list does not go with it.
String CondicaoPedidoRomaneio(bool Carregamento);
// Order Pedido meets them as stored now (in the inclusion's unit of work).
bool CandidatoRomaneio(dados::Chave Pedido, const Variant& Empresa, bool Carregamento);
// Order Pedido, on a list, meets them as stored now (in the send's unit of work).
bool PedidoSegueNoRomaneio(dados::Chave Pedido, const Variant& Empresa, bool Carregamento);

// The company scope of the load lists (the alias r of TORVA_VEN.ROMANEIO): a list of company Empresa,
// the one the order list chose (a key, written as the number it is: the lookups take a bare text).
// Every lookup that offers load lists keeps to it, and every action that adds to or sends a list
// checks it (RomaneioEhDaEmpresa).
String RomaneioDaEmpresa(dados::Chave Empresa);
// List Romaneio is stored and of company Empresa (in the unit of the action that writes it).
bool RomaneioEhDaEmpresa(dados::Chave Romaneio, dados::Chave Empresa);

}  // namespace pedidos::regras
