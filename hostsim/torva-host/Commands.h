// The commands of torva-host. Each returns the process exit code and writes its errors to err.
#pragma once

#include <iosfwd>
#include <vector>

#include "rtl/System.h"

namespace torvahost {

// torva-host init DB_FILE [--force] [--no-demo]
int Init(const std::vector<String>& args, std::ostream& out, std::ostream& err);
// torva-host sql DB_FILE [--user NAME] [--company N] [--file FILE | --command SQL] [--exit-on-error]
// (else SQL from stdin)
int Sql(const std::vector<String>& args, std::istream& in, std::ostream& out, std::ostream& err);
// torva-host run DB_FILE [--user NAME] [--lang 1|2|3] [--modal] [--script FILE] [--library PATH]
//                [--escp FILE] [--now "dd/mm/yyyy hh:nn"] [--services]
int Run(const std::vector<String>& args, std::ostream& out, std::ostream& err);
// torva-host print DB_FILE LAYOUT --orders N[,M...] [--out FILE] [--escp FILE] [--library PATH]
int Print(const std::vector<String>& args, std::ostream& out, std::ostream& err);
// torva-host contracts census [--library PATH]
// torva-host contracts lookup NAMESPACE XMLNAME [--library PATH]
// torva-host contracts envelope INTERFACE OPERATION [--args FILE] [--library PATH]
// torva-host contracts sample UNIT CLASS [--library PATH]
int Contracts(const std::vector<String>& args, std::ostream& out, std::ostream& err);
// torva-host services DB_FILE [--user NAME]: the outside-service clients against loopback stand-ins
// (the user's password in TORVA_PASSWORD)
int Services(const std::vector<String>& args, std::ostream& out, std::ostream& err);

// torva-host listing DB_FILE SCHEMA.TABLE --out FILE.pdf|.xlsx|.xls [--title TEXT]
int Listing(const std::vector<String>& args, std::ostream& out, std::ostream& err);

// Whether path is a database file to open; tells err why not (a folder, or missing: how to make one).
bool DatabaseFileFound(const String& path, std::ostream& err);

// Raised for bad command lines: the message is shown with the usage.
struct UsageError {
    String Message;
};

}  // namespace torvahost
