// Helpers the certificate and guide layouts share: the number masks, the date parts of a footer
// and the observation text.
#pragma once

#include "rtl/SysUtils.h"

// A weight as ",0.000" right-justified to 15; a quantity as ",0.00" right-justified to 10.
String TextoPeso(double Valor);
String TextoQuantidade(double Valor);

// The day ("DD"), the Portuguese month name and the year ("YYYY" or "YY") of a date; all empty for
// a date of 0 or less (a missing date prints nothing rather than 30 Dezembro 1899).
String DiaData(TDateTime Data);
String MesData(TDateTime Data);
String AnoData(TDateTime Data, bool DoisDigitos = false);

// The observation of a document: the memo text (trimmed unless Untrimmed), one blank and the
// order's certificate observation, the whole trimmed.
String TextoObservacao(const String& Memo, const String& ObservacaoPedido, bool Untrimmed = false);

// The first Largura characters of Texto, and Texto without them.
String InicioTexto(const String& Texto, int Largura);
String RestoTexto(const String& Texto, int Largura);
