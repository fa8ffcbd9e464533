// The library's boundary: what runs when the host loads it, the work behind each exported entry
// point, and what LibExit frees. The C-linkage exports (Exportacoes.cpp) only forward here.
//
// Load runs once, on the first call of any entry point after the library was loaded (or after a
// LibExit): a library constructor could not hand an error to the host, an entry point can.
#pragma once

#include "rtl/System.h"

class TForm;

// Global forms created at load, in this order, each owned by the application object. A form whose
// unit is not part of this build is not registered and is simply not created.
inline constexpr const char* FormulariosGlobais[] = {"TF_PesquisaGlobal", "TF_PesquisaGlobal2",
                                                     "TF_PesquisaGlobal5", "TF_PesquisaGlobalXE", "TF_Erro"};

// The latest order list opened by Ex_F_DigitacaoPedido, while it exists (cleared when it is freed).
TForm* FormularioPedidos();

// Load: creates the global forms and the shared data module, sets the short date format.
void CarregaBiblioteca();
bool BibliotecaCarregada();

// DBSync: attaches the host's connection (an ora::Session*) to Database1, takes over the host's
// connection parameters and its interface language.
void SincronizaBanco(void* Handle);

// Ex_F_DigitacaoPedido: opens the order list, modal (after the clock check) or modeless.
void AbreDigitacaoPedido(bool Modal);

// LibExit: frees every order list still open, the global forms and the data module.
void EncerraBiblioteca();

// The largest difference between the server's and the local clock that lets the modal order list
// open (three hours).
inline constexpr double ToleranciaRelogio = 0.125;
