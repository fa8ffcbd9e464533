// The library's actions that write: every INSERT, UPDATE and DELETE, every call of a server routine
// that writes and every cached-update apply of the library belongs to one entry of this list, with
// the rows it relies on and what must still hold of them, as stored, when it writes. Each runs in a
// unit of work (TUnitOfWork, dados::UnidadeDeTrabalho) that takes the write lock of the tables the
// entry locks, re-reads what it relies on, checks it and writes; the test builds refuse a write
// outside a unit (TUnitOfWork::Required), so a write nobody listed here fails the suite.
//
// One entry an action a user starts (a form's button, a menu entry, a record editor's save) or the
// library does on its own (a print's stamp, a service's answer stored). The README's "Two users on
// one order" points here; the generated two-session rounds (tests/sessoes) read the list and drive
// each entry whose Rodada names how a round does it.
//
//   auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::CancelaPedido);   // its tables locked
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace acoes {

enum class Id {
    // the record editor (every form's save and delete) and the order list
    GravaRegistro,
    GravaObservacoesPedido,
    RegistraOcorrenciaPedido,
    CancelaPedido,
    MovePedidoEmpresa,
    DesfazMovimentoPedido,
    MarcaPedidoImpresso,
    RegistraSituacaoSefazCliente,
    ReservaNumeroNota,
    PreparaClausulaIn,
    // load lists
    CriaRomaneio,
    AdicionaPedidoRomaneio,
    RemovePedidoRomaneio,
    MudaOrdemRomaneio,
    RenumeraRomaneio,
    EnviaRomaneio,
    ExcluiRetornoRoteirizador,
    ExcluiPedidoRoteirizado,
    // the order detail
    GravaCabecalhoPedido,
    GravaPedidoCliente,
    GravaItemPedido,
    ExcluiItemPedido,
    ReservaCaixaPallet,
    LiberaReservaCaixaPallet,
    CortaItem,
    ResgataCortes,
    DescartaCortes,
    LiberaPreco,
    ExcluiLiberacaoPreco,
    LiberaPrecoPadrao,
    AplicaPrecoMinimoMix,
    DistribuiLojas,
    FechaPedido,
    ReabrePedido,
    RefaturaPedido,
    RefaturaBoletim,
    SolicitaLimiteCredito,
    RegistraOcorrenciaCredito,
    AtualizaCreditoCliente,
    // the library on its own
    CarimbaDocumentos,
    GuardaPreferenciaUsuario,
    LeParametrosSessao,
    RegistraErro,
    GuardaCep,
    GuardaSituacaoSefaz,
    GuardaCadastroSefaz,
    GuardaTransacaoCartao,
    GuardaIntegracaoRecurso,
};

struct Acao {
    Id Codigo;
    const char* Nome;  // "pedido.cancela": how tests and reports name it
    const char* Onde;  // the form and control (or the road) that runs it
    // What it writes: tables and server routines by name ("TORVA_VEN.PEDIDO (IMPRESSO)", the columns
    // in brackets a note), comma-separated; a write in its unit to anything else is refused in the
    // test builds. kTabelaDoEditor: what the record editor's update object writes.
    const char* Grava;
    const char* ApoiaSe;  // the rows it relies on, as its screen showed them
    const char* Mantem;   // what must still hold of them, as stored, when it writes
    // The tables its unit locks before it re-reads them (empty: the lock of its first write).
    std::vector<const char*> Trava;
    // How the generated two-session rounds drive it (tests/sessoes/duas_sessoes_test.cpp), or null
    // for an action outside the order forms' rounds (a print, a web service, the session's set-up).
    const char* Rodada;
};

// The Grava of the record editor's save: the tables its dataset's update statements write.
inline constexpr const char* kTabelaDoEditor = "the table its update object writes";

// The names an entry's Grava lists (its notes left out), upper case; none for kTabelaDoEditor.
std::vector<std::string> Grava(const Acao& A);

// Every entry, in the order of Id.
const std::vector<Acao>& Todas();
// The entry of an action.
const Acao& De(Id Codigo);
// The entry named Nome, or null.
const Acao* Chamada(std::string_view Nome);

}  // namespace acoes
