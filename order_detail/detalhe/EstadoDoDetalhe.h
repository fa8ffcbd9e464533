// The order detail's state, one object its parts share: the mode the order was shown in, where the
// form's leaving and closing stand, and which header fields the header's checks accepted.
#pragma once

#include "db/DB.h"

// The header fields the checks accepted since the order was shown (a field not yet checked is
// refused by the save).
struct TCamposAceitos {
    bool Agente = false;
    bool Cliente = false;
    bool TabelaPreco = false;
    bool CondicaoPagamento = false;
    bool EspeciePagamento = false;
    bool NotaDevolucao = true;
    bool Secao = false;
    bool QuantidadePrevista = true;
    bool DataEntrega = true;
};

struct TEstadoDoDetalhe {
    // The state (edited or new) the order was shown in.
    TDataSetState AoExibir = dsInactive;
    bool Fechando = false;            // the close button is running
    bool Saindo = false;              // the user is leaving the form
    bool PermiteFechar = true;        // the form may close
    bool AvisaPedidoMinimo = true;    // the minimum order value still applies (its message is shown)
    bool ItemInserido = false;        // an item was added since the order was shown
    bool NecessitaAprovacao = false;  // a price above the maximum made the order need approval
    // A transfer order made the order: it is only shown, and nothing the form does enables it again.
    bool GeradoPorTransferencia = false;
    TCamposAceitos Aceitos;
};
