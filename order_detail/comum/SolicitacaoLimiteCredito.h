// A credit-limit change request filed from outside the request list (U_Solicita_Alteracao_Limite_Credito),
// as the order detail's "Solicitar Crédito" files one for its customer.
#pragma once

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

// Makes the request list (the application's, not shown), opens its editor modally on a new request
// of customer CodigoCliente with origin Origem ("PD": from the order), the customer locked, and frees
// the list once the editor has closed (the request saved or abandoned; also when it fails).
void SolicitaLimiteCredito(dados::Chave CodigoCliente, const String& Origem);
