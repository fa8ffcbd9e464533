// The taxpayer-registry status of the order's customers: what the consultation reads of a customer,
// the rows it leaves (the consultation's occurrence, the block of a customer inactive at the registry),
// whether a category sends the remittance invoice, and a remittance customer blocked as inactive.
#pragma once

#include "framework/Dados.h"
#include "rtl/SysUtils.h"

namespace pedidos::regras {

// The customer's registry key, state and kind of person ("" each when there is no such customer).
struct TClienteSefaz {
    String Cgc;
    String Uf;
    String TipoPessoa;  // "J": a company, the only kind consulted
};
TClienteSefaz ClienteSefaz(dados::Chave Cliente);
// The consultation's occurrence of the customer, with the answer's XML under the file name of the key
// and the day.
void RegistraOcorrenciaConsultaSefaz(const String& Cnpj, const String& Xml, dados::Chave Cliente);
// The block of a customer the registry answers inactive.
void RegistraBloqueioInativoSefaz(dados::Chave Cliente);
// The category sends the remittance invoice (GERAR_NOTA_REMESSA 1).
bool GeraNotaRemessa(dados::Chave Categoria);
// The customer has a block as inactive at the registry.
bool BloqueadoInativoSefaz(dados::Chave Cliente);

}  // namespace pedidos::regras
