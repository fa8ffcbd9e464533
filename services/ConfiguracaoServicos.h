// Settings of the outside-service clients, read from the library's settings file (the one of the
// shared data module, ArquivoConfiguracaoModulo()):
//
//   [Servicos]
//   TempoConexao=10000        connect time-out of every request, in milliseconds
//   TempoTotal=30000          total time-out of every request, in milliseconds
//   Autoridades=/path/ca.pem  PEM bundle of the authorities the clients trust (empty: the system's)
//   [WS_CEP]
//   Endereco=https://host:port   the postal-code service's server (its SOAP path is added)
//   HashAut=...                  the installation's credential for that service (a secret)
//
// The time-outs feed net::SetDefaultTimeouts, so every request of the library (SOAP contracts
// included) starts from them; a value missing, not a number or not above 0 keeps the default (10 s
// and 30 s). A file holding HashAut that users other than its owner can read is refused for the
// secret: HashAut is left empty and the postal-code service refuses the calls. Secrets are kept
// in memory only and never logged or shown.
#pragma once

#include "net/Http.h"
#include "rtl/SysUtils.h"

struct TConfiguracaoServicos {
    net::TTimeouts Timeouts;
    String Autoridades;
    String EnderecoCep;
    String HashAutCep;
};

// The settings, read from the settings file on first use (and its time-outs applied).
TConfiguracaoServicos& ConfiguracaoServicos();
// Reads the settings again from that file (or from Arquivo when given) and applies the time-outs.
void CarregaConfiguracaoServicos(const String& Arquivo = String());
