// Title-click sorting of a grid's query. The framework's browse, editor and consult forms sort the
// query behind a grid by the clicked column by rewriting the tail of its SQL: the ORDER BY part
// begins at the marker line "/* Clausula ORDER BY */" and everything from the last such line on is
// replaced; the WHERE part of an active filter, which sits after "/* Clausula WHERE */", is kept.
#pragma once

#include <vector>

#include "rtl/System.h"

class TQuery;
class TColumn;

// How a form treats the WHERE marker when the SQL has no ORDER BY marker yet.
enum class TMarcadorWhere {
    SemOrderBy,  // the record editor and the consult form: add it whenever no ORDER BY marker was found
    SeAusente,   // the browse form: add it only when the SQL has none anywhere
};

// The field name as a quoted identifier: in double quotes, a double quote inside it doubled.
String IdentificadorEntreAspas(const String& Campo);

// The SQL lines with the ORDER BY part replaced: the last line containing the ORDER BY marker and
// every line after it are removed (when there is one), the WHERE marker is added as Marcador says,
// then the lines "/* Clausula ORDER BY */" and "ORDER BY " + quoted field + Direcao (Direcao is ""
// or begins with a blank, e.g. " DESC").
std::vector<String> SQLOrdenadoPor(const std::vector<String>& Linhas, const String& Campo,
                                   TMarcadorWhere Marcador, const String& Direcao = "");

// Rewrites the query's SQL as above and opens it (changing the SQL has closed it), with the
// hourglass shown meanwhile; an error while opening propagates with the normal cursor back.
void OrdenaQueryPor(TQuery* Query, const String& Campo, TMarcadorWhere Marcador, const String& Direcao = "");
// OrdenaQueryPor on the query behind the column's data grid, by the column's field, ascending;
// nothing when the grid has no query behind it.
void OrdenaGradePor(TColumn* Column, TMarcadorWhere Marcador);
