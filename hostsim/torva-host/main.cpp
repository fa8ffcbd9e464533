// torva-host: the stand-in for the desktop host. It creates the host's database, runs SQL on it
// and loads the library (dlopen, never linked) exactly as the host does.
#include <csignal>
#include <exception>
#include <iostream>

#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Database.h"
#include "rtl/SysUtils.h"

namespace {

const char* kUsage =
    "usage:\n"
    "  torva-host init DB_FILE [--force] [--no-demo] [--orders N]\n"
    "      creates a new database file with the host schema, its packages and the demo data\n"
    "      (--force replaces an existing one that no other process has open; --no-demo leaves the demo\n"
    "      data out); it removes what an earlier init that did not finish left\n"
    "  torva-host sql DB_FILE [--user NAME] [--company N] [--file FILE | --command SQL] [--exit-on-error]\n"
    "                 [--wait SECONDS]\n"
    "      runs SQL on an existing database (from FILE, SQL or standard input; statements end\n"
    "      with ';', blocks with '/'); it runs as TORVA, the schema's owner, unless --user logs in\n"
    "      with the password in TORVA_PASSWORD.\n"
    "      The statements run in one transaction, as in Oracle's command-line client: COMMIT,\n"
    "      ROLLBACK, SAVEPOINT and ROLLBACK TO do what they say, and the end commits (also after\n"
    "      failed statements, which are undone alone); SET AUTOCOMMIT ON commits after each statement;\n"
    "      --exit-on-error stops at the first error and rolls the transaction back, as an interrupt\n"
    "      (Ctrl-C, SIGTERM) does, and as a write that finds the database busy (see --wait) does\n"
    "  torva-host run DB_FILE [--user NAME] [--lang N] [--modal] [--script FILE] [--library PATH]\n"
    "                 [--escp FILE] [--now \"dd/mm/yyyy hh:nn\"] [--services] [--wait SECONDS]\n"
    "      loads the library and opens the order list as the host does, logged in as --user (default\n"
    "      ANA, the demo's order clerk; with TORVA_PASSWORD set, its password is checked as at a\n"
    "      logon, else the host's own connection opens as that user); --lang N is the interface\n"
    "      language: 1 Portuguese, 2 Spanish, 3 English (default: the user's own); every dot-matrix\n"
    "      page the library prints or previews is shown as text (--escp also writes its ESC/P bytes);\n"
    "      --now fixes the clock and SYSDATE; --services starts the loopback stand-ins of `services`\n"
    "      for the run and points the database's settings at them (closing a card order creates its\n"
    "      payment link there; it needs the user's password in TORVA_PASSWORD), putting those settings\n"
    "      back as they were when the run ends (not when a signal kills it; exit 1 when they cannot\n"
    "      be put back; a refused run writes nothing); a form's save that\n"
    "      finds the database busy (see --wait) says so, naming the program, and is not made\n"
    "  torva-host print DB_FILE LAYOUT --orders N[,M...] --out FILE [--set MEMBER=VALUE]...\n"
    "                   [--now \"dd/mm/yyyy hh:nn\"] [--user NAME] [--library PATH] [--wait SECONDS]\n"
    "      fills the certificate form for the orders (as --user, default ANA), calls ex_LAYOUT and\n"
    "      writes the job as FILE's extension says: .txt text pages, .prn printer bytes (ESC/P),\n"
    "      .pdf; --set changes a member of the form (edit, memo with \\n for a line break, check box\n"
    "      0/1, radio index, date, time);\n"
    "      --now fixes the clock and SYSDATE; an abort or error exits 1 after writing the job; the\n"
    "      batch stamps are kept only when the layout printed without error and FILE was written\n"
    "  torva-host print DB_FILE impressao_guia_transito_avulso_harnecorp|\n"
    "                  impressao_certificado_sanitario_avulso_harnecorp --out FILE [--set EditN=VALUE]...\n"
    "      the standalone guide or certificate of the user's typed rows (no --orders)\n"
    "  torva-host contracts census [--library PATH]\n"
    "      loads the library and lists what each contract unit registered (interfaces, methods,\n"
    "      parameters, classes, arrays, enumerations, item names), the totals, and each known unit's\n"
    "      registration batches (classes, arrays, enumerations, item names)\n"
    "  torva-host contracts lookup NAMESPACE XMLNAME [--library PATH]\n"
    "      the class, array or enumeration registered under that namespace (a data-contract one may\n"
    "      be given by its suffix) and XML name, with its unit\n"
    "  torva-host contracts envelope INTERFACE OPERATION [--args FILE] [--library PATH]\n"
    "      prints the SOAP action and the request envelope of the operation, built through an\n"
    "      in-memory transport (nothing is sent): parameters at their zero values unless FILE's root\n"
    "      element holds their elements; INTERFACE is one of the interfaces that\n"
    "      `torva-host contracts census` lists on its \"interface\" lines (every one can be built, in\n"
    "      its style: document/literal or RPC/encoded), UNIT.INTERFACE where two units register one name\n"
    "  torva-host contracts sample UNIT CLASS [--library PATH]\n"
    "      writes an instance of the unit's class with every member set (a class already being\n"
    "      filled further up is left out)\n"
    "  torva-host listing DB_FILE SCHEMA.TABLE --out FILE [--title TEXT] [--wait SECONDS]\n"
    "      lists the table as a browse screen's listing report (.pdf) or exports its rows as the\n"
    "      print form does (.xlsx; .xls as BIFF8)\n"
    "  torva-host services DB_FILE [--user NAME] [--wait SECONDS]\n"
    "      starts loopback stand-ins of the checkout, the taxpayer registry and the postal-code service,\n"
    "      points the database's settings at them and runs the library's clients: a payment link\n"
    "      created and its payment queried, a registry consultation answered and then cached, a postal\n"
    "      code found (as --user, default ANA, with the user's password in TORVA_PASSWORD); the\n"
    "      settings keep the stand-ins' addresses afterwards; a refused login writes nothing\n"
    "  --wait SECONDS (sql, run, print, listing, services): a write that finds the database held in a\n"
    "      write transaction by another process (an orasql, another torva-host) waits that long for it\n"
    "      (default 30), then the command says the database is busy and which program holds it (its\n"
    "      name and pid, as \"orasql (pid 1234)\"), rolls back what it had not committed and exits 1;\n"
    "      reading never waits\n"
    "  torva-host --help\n"
    "      shows this text\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    // a file-size limit (ulimit -f) met while writing makes the write fail with EFBIG, which the
    // command reports, instead of ending the process with its work half done
    std::signal(SIGXFSZ, SIG_IGN);
    // a reader of a pipe that leaves early makes the write fail with EPIPE, which is told as well
    std::signal(SIGPIPE, SIG_IGN);
    const String command = args[0];
    args.erase(args.begin());
    for (const String& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    try {
        if (command == "init") return torvahost::Init(args, std::cout, std::cerr);
        if (command == "sql") {
            // a script on the input is read through the stream's own buffer, not a character at a
            // time through C's stdio (cin stays tied to cout, and cerr flushes cout first, so what
            // is shown keeps its order)
            std::ios::sync_with_stdio(false);
            return torvahost::Sql(args, std::cin, std::cout, std::cerr);
        }
        if (command == "run") return torvahost::Run(args, std::cout, std::cerr);
        if (command == "print") return torvahost::Print(args, std::cout, std::cerr);
        if (command == "listing") return torvahost::Listing(args, std::cout, std::cerr);
        if (command == "contracts") return torvahost::Contracts(args, std::cout, std::cerr);
        if (command == "services") return torvahost::Services(args, std::cout, std::cerr);
        throw torvahost::UsageError{"unknown command '" + command + "'"};
    } catch (const torvahost::UsageError& e) {
        std::cerr << "torva-host: " << e.Message << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        torvahost::ReportFailure(e, "nothing more was done", std::cerr);
        return 1;
    }
}
