// The card-payment history of an order (U_HistoricoTransacaoPagamento) as the order detail opens it.
#pragma once

#include "framework/Dados.h"

class TComponent;

// Makes the history of the order SequencialPedido owned by Owner, shows it modally and frees it once
// it has closed (also when showing it fails).
void MostraHistoricoTransacaoPagamento(TComponent* Owner, dados::Chave SequencialPedido);
