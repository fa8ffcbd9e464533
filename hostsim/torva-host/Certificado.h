// The host's side of the certificate form: what torva-host print sets up before it calls a print
// entry (design values, queries, the orders in key 0 of TORVA.CLAUSULA_IN, the DIVERSOS members and
// the document number), the members a --set may change, and rendering the job by file extension.
#pragma once

#include <iosfwd>
#include <vector>

#include "print/Render.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"

namespace torvahost {

// Sets the form's design values, lists the orders under key 0 of TORVA.CLAUSULA_IN (on the
// "Data_Base" connection), opens the form's queries on them and sets the members the host sets
// before a print. An order without invoiced rows is left to the layout to refuse.
void PreparaCertificado(TF_CertificadoInspecao& form, const std::vector<Int64>& orders);

// MEMBER=VALUE for an edit, memo ("\n" for a line break), check box (0/1), the radio group (item
// index), a date ("dd/mm/yyyy"), the seal time ("hh:nn") or a state member. Raises std::invalid_argument
// with the reason for an unknown member or a value of the wrong kind.
void DefineMembro(TF_CertificadoInspecao& form, const String& assignment);

// The standalone form as the host builds it for a print: design values, the user's typed product
// rows (TORVA_VEN.TEMP_CERTIFICADO_AVULSA) and the session's company; the same --set for its edits
// and memo.
void PreparaCertificadoAvulso(TF_CertificadoInspecaoAvulsa& form, const String& user);
void DefineMembro(TF_CertificadoInspecaoAvulsa& form, const String& assignment);

// Writes the job into the file being written whole as the extension of its name (the one asked for,
// a link's own) says (.txt text pages, .prn ESC/P, .pdf PDF); returns the
// texts beyond the page. Raises std::invalid_argument for another extension.
std::vector<TBeyondPage> RenderizaTrabalho(const TPrintJob& job, TWholeFileWriter& file, const String& name);

}  // namespace torvahost
