// torva-host run and print: load the library as the desktop host does (dlopen, exports resolved by
// name, never linked), hand over the connection and call the entry points.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "db/DBTables.h"
#include "hostsim/HostSim.h"
#include "hostsim/player/ScriptPlayer.h"
#include "hostsim/torva-host/Certificado.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "hostsim/torva-host/Database.h"
#include "hostsim/torva-host/Services.h"
#include "hostsim/torva-host/Settings.h"
#include "print/Printers.h"
#include "print/Render.h"
#include "rtl/SysUtils.h"
#include "rtl/WholeFile.h"
#include "ui/Forms.h"

namespace fs = std::filesystem;

namespace torvahost {

namespace {

// The library's exports as the host binds them.
using DBSyncFn = void (*)(void* ignored1, void* handle, void* ignored3);
using ExDigitacaoPedidoFn = void (*)(void* ignored, bool modal);
using LibExitFn = void (*)();

// Calls the library's LibExit once, on whichever way out comes first.
class LibraryExit {
  public:
    LibraryExit(LibExitFn fn, std::ostream& out) : fn_(fn), out_(out) {}
    void operator()() {
        if (done_) return;
        done_ = true;
        fn_();
        out_ << "host: LibExit\n";
    }

  private:
    LibExitFn fn_;
    std::ostream& out_;
    bool done_ = false;
};
String DefaultLibrary() {
    if (const char* env = std::getenv("TORVA_LIBRARY"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "libtorva_vendas.so";
    return (exe.parent_path().parent_path() / "host" / "libtorva_vendas.so").string();
}

// A loaded library, closed when it goes out of scope.
class Library {
  public:
    explicit Library(const String& path) : path_(path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) throw std::runtime_error("library not found: " + path);
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            throw std::runtime_error("cannot load library " + path + ": " + (why ? why : "unknown error"));
        }
    }
    ~Library() {
        if (handle_) ::dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class Fn>
    Fn Export(const char* name) const {
        Fn f = Find<Fn>(name);
        if (!f) throw std::runtime_error(String("export ") + name + " missing from " + path_);
        return f;
    }
    template <class Fn>
    Fn Find(const char* name) const {
        ::dlerror();
        return reinterpret_cast<Fn>(::dlsym(handle_, name));
    }

  private:
    String path_;
    void* handle_ = nullptr;
};

Int64 UserId(ora::Session& admin, const String& user) {
    std::vector<ora::Bind> b{{"USERNAME", user}};
    ora::Result r = admin.Execute(
        "SELECT ID_USUARIO FROM TORVA.USUARIO WHERE USERNAME = UPPER(:USERNAME) AND ATIVO = 1", b);
    if (r.Rows.empty()) throw std::runtime_error("user " + user + " is not registered in TORVA.USUARIO");
    return r.Rows[0][0].AsInt64();
}

// The host's connection for a user: through the login check when TORVA_PASSWORD is set, else as
// the already-authenticated host session (no password is then handed over). Either way the host
// enables the role TORVA_USER on it, with the password from the settings.
std::unique_ptr<ora::Session> HostSession(ora::Database& db, const String& user, bool& withPassword) {
    const String rolePassword = RolePassword();
    const char* password = std::getenv("TORVA_PASSWORD");
    withPassword = password != nullptr;
    std::unique_ptr<ora::Session> s;
    if (withPassword) {
        s = db.Connect(user, password);
    } else {
        auto admin = db.ConnectAs("TORVA");
        const Int64 id = UserId(*admin, user);
        admin.reset();
        s = db.ConnectAs(user, id);
    }
    hostsim::EnableRole(*s, rolePassword);
    return s;
}

// The host's session state before it opens a screen: the user's company and the screen's rights.
void PrepareScreen(ora::Session& s, const String& programa) {
    std::vector<ora::Bind> b{{"USERNAME", s.UserName()}};
    ora::Result r =
        s.Execute("SELECT NVL(EMPRESA_PADRAO, 1) FROM TORVA.USUARIO WHERE USERNAME = :USERNAME", b);
    std::vector<ora::Bind> e{{"EMPRESA", r.Rows.empty() ? Variant(Int64{1}) : r.Rows[0][0]}};
    s.Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:EMPRESA); END;", e);
    std::vector<ora::Bind> p{{"PROGRAMA", programa}};
    s.Execute("BEGIN TORVA.PKG_TORVA.SET_PROGRAMA(:PROGRAMA); END;", p);
}

// While it lives, the server name the host hands over (the database's path) names this database to
// the library's own connections (the payment-link module's, the re-authentication dialogs'): a new
// database object of the library given that name reaches the same database, through its login check.
class HandedOverServer {
  public:
    HandedOverServer(const String& name, std::shared_ptr<ora::Database> db) : name_(name) {
        TDatabase::RegisterServer(name_, std::move(db));
    }
    ~HandedOverServer() { TDatabase::UnregisterServer(name_); }
    HandedOverServer(const HandedOverServer&) = delete;
    HandedOverServer& operator=(const HandedOverServer&) = delete;

  private:
    String name_;
};

// Writes the hand-over rows, calls DBSync and ends the transaction: the rows (with the password)
// exist only inside it and are gone whether DBSync succeeds or fails.
void HandOver(ora::Session& s, const String& dbPath, const String& password, bool withPassword, int language,
              DBSyncFn dbSync) {
    std::vector<std::pair<String, String>> rows{{"SERVER NAME", dbPath}, {"USER NAME", s.UserName()}};
    if (withPassword) rows.emplace_back("PASSWORD", password);
    rows.emplace_back("LANGUAGE", std::to_string(language));
    s.StartTransaction();
    try {
        Int64 order = 0;
        for (const auto& [name, value] : rows) {
            std::vector<ora::Bind> b{{"NAME", "*BDE*" + name}, {"C_VALUE", value}, {"N_VALUE", ++order}};
            s.Execute(
                "INSERT INTO TORVA.TORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
                b);
        }
        dbSync(nullptr, &s, nullptr);
        s.Execute("DELETE FROM TORVA.TORVA_SESSION WHERE NAME LIKE '*BDE*%'");
        s.Commit();
    } catch (...) {
        if (s.InTransaction()) s.Rollback();
        throw;
    }
}

// While it lives, the library's dot-matrix jobs are shown as text pages (and their printer bytes
// appended to a file when one is named) instead of going to a printer. The file is written whole or
// not at all (TWholeFileWriter: a link, a pipe or a device as that writer takes them, every write checked),
// and Finish gives it the file's name once the run has ended well; a run that failed, or whose jobs
// could not be written (a full disk), leaves an earlier file of that name as it was.
class DotMatrixJobs {
  public:
    DotMatrixJobs(std::ostream& out, const String& escp) : out_(out) {
        if (!escp.empty()) {
            try {
                file_ = std::make_unique<TWholeFileWriter>(escp);
            } catch (const EInOutError& e) {
                throw std::runtime_error(e.Message);
            }
        }
        previous_ = SetPrintJobDestination([this](const TPrintJob& job) { Show(job); });
    }
    ~DotMatrixJobs() { SetPrintJobDestination(std::move(previous_)); }
    // The jobs' bytes take the file's name.
    void Finish() {
        if (file_ == nullptr) return;
        try {
            file_->Commit();
        } catch (const EInOutError& e) {
            throw std::runtime_error(e.Message + "; the dot-matrix jobs were not written (an earlier file " +
                                     "stays as it was)");
        }
    }
    DotMatrixJobs(const DotMatrixJobs&) = delete;
    DotMatrixJobs& operator=(const DotMatrixJobs&) = delete;

  private:
    void Show(const TPrintJob& job) {
        const int pages = job.Pages();
        out_ << "host: dot-matrix "
             << (job.Preview ? "preview \"" + job.PreviewCaption : "print \"" + job.Title) << "\" on "
             << job.Printer << " (" << (job.Port.empty() ? String("no port") : job.Port) << "), " << pages
             << (pages == 1 ? " page" : " pages") << "\n";
        // The pages shown and written as they are rendered, a part at a time (memory holds a part,
        // not the job).
        const std::vector<TBeyondPage> beyond = RenderTextPages(
            job, [this](std::string_view part) { out_.write(part.data(), std::ssize(part)); });
        for (const TBeyondPage& b : beyond)
            out_ << "host: beyond the page: page " << b.Page << " line " << b.Line << " column " << b.Column
                 << ": " << b.Text << "\n";
        out_ << "host: end of the dot-matrix job\n";
        if (file_ != nullptr)
            RenderEscP(job, job.Accents, [this](std::string_view part) { file_->Write(part); });
    }

    std::ostream& out_;
    std::unique_ptr<TWholeFileWriter> file_;
    TPrintJobDestination previous_;
};

// The host's connection for a screen: the database (its packages registered), its name handed over
// to the library's own connections, and the user's session.
struct HostConnection {
    std::shared_ptr<ora::Database> db;
    std::unique_ptr<LoopbackServices> services;  // run --services: the outside services on loopback
    std::unique_ptr<HandedOverServer> server;
    std::unique_ptr<ora::Session> session;
    bool withPassword = false;
};

// The user's session on the connection's database, the database's name handed over, the session's
// clock fixed to now when given, and the screen's company and rights set.
void ConnectForScreen(HostConnection& c, const String& path, const String& user, const TDateTime* now,
                      const String& programa) {
    c.server = std::make_unique<HandedOverServer>(path, c.db);
    c.session = HostSession(*c.db, user, c.withPassword);
    if (now) c.session->SetClock([at = *now] { return at; });
    PrepareScreen(*c.session, programa);
}

// Hands the session over to the library (DBSync), with the password when the login took one.
void SyncLibrary(HostConnection& c, const String& path, int language, DBSyncFn dbSync, std::ostream& out) {
    const char* password = std::getenv("TORVA_PASSWORD");
    HandOver(*c.session, path, password ? password : "", c.withPassword, language, dbSync);
    out << "host: DBSync\n";
}

// Puts the settings rows run --services pointed at the stand-ins back as they were, when the run
// ends whichever way (after the library has left); a failure to do so is told, not raised.
class SettingsPutBack {
  public:
    SettingsPutBack(LoopbackServices& services, ora::Database& db, std::ostream& err)
        : services_(services), db_(db), err_(err) {}
    ~SettingsPutBack() { PutBack(); }
    // False, and told, when they could not be put back (a database another process holds past the
    // wait): the run then fails.
    bool PutBack() {
        if (done_) return ok_;
        done_ = true;
        try {
            services_.RestoreSettings(db_);
            ok_ = true;
        } catch (const std::exception& e) {
            err_ << "torva-host: the settings the run pointed at the loopback services were not put back: "
                 << e.what() << "\n";
        }
        return ok_;
    }
    SettingsPutBack(const SettingsPutBack&) = delete;
    SettingsPutBack& operator=(const SettingsPutBack&) = delete;

  private:
    LoopbackServices& services_;
    ora::Database& db_;
    std::ostream& err_;
    bool done_ = false, ok_ = false;
};

// What `run` was asked for.
struct RunRequest {
    String path;
    String lang;  // --lang: 1, 2 or 3
    bool hasLang = false;
    bool hasNow = false;
    TDateTime now{};
    int waitSeconds = 0;  // how long a write waits for another process's transaction (--wait)
    bool hasScript = false;
    String script;
    String library;
    String escp;  // the file the dot-matrix jobs' printer bytes go to, empty for none
    String user;
    bool modal = false;
    bool services = false;
};

RunRequest ReadRunRequest(const std::vector<String>& args) {
    CommandLine cl(args, {"--modal", "--services"},
                   {"--user", "--lang", "--script", "--library", "--escp", "--now", "--wait"});
    cl.ExpectPositional(1, "one database file: torva-host run DB_FILE");
    RunRequest r;
    r.path = cl.Positional()[0];
    r.lang = cl.Option("--lang", "1");
    if (r.lang != "1" && r.lang != "2" && r.lang != "3") throw UsageError{"--lang must be 1, 2 or 3"};
    r.hasLang = cl.Has("--lang");
    r.hasNow = cl.Has("--now");
    if (r.hasNow && !TryStrToDateTime(cl.Option("--now"), r.now))
        throw UsageError{"--now takes \"dd/mm/yyyy hh:nn\""};
    r.waitSeconds = WaitSeconds(cl);
    r.hasScript = cl.Has("--script");
    r.script = cl.Option("--script");
    r.library = cl.Option("--library", DefaultLibrary());
    r.escp = cl.Option("--escp", "");
    r.user = cl.Option("--user", "ANA");
    r.modal = cl.Flag("--modal");
    r.services = cl.Flag("--services");
    return r;
}

// The database file, and the script file when one is named, are there
bool RunFilesFound(const RunRequest& r, std::ostream& err) {
    if (!DatabaseFileFound(r.path, err)) return false;
    std::error_code ec;
    if (r.hasScript && !fs::is_regular_file(r.script, ec)) {
        err << "torva-host: script " << r.script
            << (fs::is_directory(r.script, ec) ? " is a folder, not a script file\n" : " not found\n");
        return false;
    }
    return true;
}

// The interface language: as asked, else the user's own; the server's messages follow it.
int InterfaceLanguage(ora::Session& s, const RunRequest& r) {
    if (!r.hasLang)
        return s.Execute("SELECT TORVA.PKG_TORVA.GET_IDIOMA FROM DUAL").Rows.at(0).at(0).AsInteger();
    const int language = std::stoi(r.lang);
    std::vector<ora::Bind> b{{"IDIOMA", Int64{language}}};
    s.Execute("BEGIN TORVA.PKG_TORVA.SET_IDIOMA(:IDIOMA); END;", b);
    return language;
}

// The script's player acts as the user of the library's forms: the library and this program share
// the form library, so the player installed here answers what it shows.
std::unique_ptr<hostsim::ScriptPlayer> LoadScript(const String& file, std::ostream& out) {
    std::ifstream f(file, std::ios::binary);
    const String text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    try {
        return std::make_unique<hostsim::ScriptPlayer>(text,
                                                       [&out](const String& line) { out << line << "\n"; });
    } catch (const std::exception& e) {
        throw std::runtime_error(String("script ") + file + ": " + e.what());
    }
}

// Opens the order entry and plays the script on it, then leaves the library; the exit status: 1
// when the library raised or the script had failures.
int OpenOrderEntry(ExDigitacaoPedidoFn exDigitacao, bool modal,
                   std::unique_ptr<hostsim::ScriptPlayer>& script, LibraryExit& exitLibrary,
                   std::ostream& out, std::ostream& err) {
    int failures = 0;
    bool failed = false;
    try {
        out << "host: Ex_F_DigitacaoPedido(modal=" << (modal ? "true" : "false") << ")\n";
        exDigitacao(nullptr, modal);
        if (script) failures = script->Play();
    } catch (const std::exception& e) {
        ReportFailure(e, "nothing more was done", err);
        failed = true;
    } catch (...) {
        err << "torva-host: the library raised an unknown exception\n";
        failed = true;
    }
    if (script) {
        failures = script->Finish();
        script.reset();
    }
    exitLibrary();
    if (failures > 0)
        err << "torva-host: the script had " << failures << (failures == 1 ? " failure\n" : " failures\n");
    return failed || failures > 0 ? 1 : 0;
}

}  // namespace

int Run(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    const RunRequest r = ReadRunRequest(args);
    if (!RunFilesFound(r, err)) return 1;
    // The library outlives the report of what it raised: the exception's text and type live in it.
    std::optional<Library> loaded;
    try {
        Library& lib = loaded.emplace(r.library);
        auto dbSync = lib.Export<DBSyncFn>("DBSync");
        auto exDigitacao = lib.Export<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
        // From here on the library has been entered (or may be): LibExit runs on every way out.
        LibraryExit exitLibrary(lib.Export<LibExitFn>("LibExit"), out);
        // A fixed day for the whole session: the forms' clock (Now, Date) and the server's SYSDATE.
        std::unique_ptr<TScopedClock> clock;
        if (r.hasNow) clock = std::make_unique<TScopedClock>(r.now);
        try {
            HostConnection host;
            host.db = OpenHostDatabase(r.path, r.waitSeconds);
            ConnectForScreen(host, r.path, r.user, r.hasNow ? &r.now : nullptr, "DIGITACAO_PEDIDO");
            // The outside services on loopback for the whole run, the database's settings pointed
            // at them once the login and the settings file were taken (a refused run writes
            // nothing); they stop when the run ends, and the settings rows are put back as they were.
            std::unique_ptr<SettingsPutBack> putBack;
            if (r.services) {
                host.services = std::make_unique<LoopbackServices>();
                host.services->PointSettingsAt(*host.db);
                putBack = std::make_unique<SettingsPutBack>(*host.services, *host.db, err);
                host.services->Announce(out);
            }
            const int language = InterfaceLanguage(*host.session, r);
            out << "host: user " << host.session->UserName() << " connected to " << r.path << "\n";
            SyncLibrary(host, r.path, language, dbSync, out);
            std::unique_ptr<hostsim::ScriptPlayer> script;
            if (r.hasScript) script = LoadScript(r.script, out);
            // Every dot-matrix job the library prints or previews: its text pages to the output, and
            // its printer bytes appended to the file of --escp (nothing reaches a printer).
            DotMatrixJobs jobs(out, r.escp);
            const int status = OpenOrderEntry(exDigitacao, r.modal, script, exitLibrary, out, err);
            if (status == 0) jobs.Finish();
            return putBack && !putBack->PutBack() ? 1 : status;
        } catch (...) {
            exitLibrary();
            throw;
        }
    } catch (const std::exception& e) {
        ReportFailure(e, "nothing more was done", err);
        return 1;
    }
}

namespace {

// The user of a print: message boxes go to the output, answered with their default button.
class PrintUser : public TInteraction {
  public:
    explicit PrintUser(std::ostream& out) : out_(out) {}
    void RunModal(TCustomForm& form) override { form.Close(); }
    TModalResult AskMessageBox(const TMessageBoxRecord& box) override {
        out_ << "message: " << box.Text << "\n";
        if (box.DefaultButton != mrNone) return box.DefaultButton;
        return box.Buttons.empty() ? mrOk : box.Buttons.front();
    }
    bool ExecuteDialog(TCommonDialog&) override { return false; }
    bool InputQuery(const String&, const String&, String&) override { return false; }

  private:
    std::ostream& out_;
};

// The file a print is delivered to, written whole or not at all (TWholeFileWriter: a link, a pipe or a
// device as that writer takes them, a killed print's temporary removed by the next). Made before
// anything runs, so a path that cannot be written is refused first. A print that is not delivered
// leaves no file of its own behind.
class Delivery {
  public:
    explicit Delivery(const String& target) : target_(target) {
        std::error_code ec;
        const fs::path path(target);
        if (fs::is_directory(path, ec))
            throw std::runtime_error("cannot write " + target + ": it is a folder");
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (!fs::is_directory(folder, ec))
            throw std::runtime_error("cannot write " + target + ": folder " + folder.string() +
                                     " does not exist");
        if (fs::exists(path, ec) && ::access(target.c_str(), W_OK) != 0)
            throw std::runtime_error("cannot write " + target + ": " + std::strerror(errno));
        try {
            file_ = std::make_unique<TWholeFileWriter>(target);
        } catch (const EInOutError& e) {
            throw std::runtime_error(e.Message);
        }
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    // Where the job is written.
    TWholeFileWriter& File() { return *file_; }
    // The written job takes the target's name.
    void Deliver() {
        try {
            file_->Commit();
        } catch (const EInOutError& e) {
            throw std::runtime_error(e.Message + "; nothing was delivered (an earlier file stays as it was)");
        }
        delivered_ = true;
    }
    // Takes a delivered file back (its print was not kept); what went to a pipe or a device is gone.
    void Withdraw() {
        if (delivered_ && !file_->Direct()) ::unlink(file_->Target().c_str());
        delivered_ = false;
    }

  private:
    String target_;
    std::unique_ptr<TWholeFileWriter> file_;
    bool delivered_ = false;
};

// The orders of --orders that TORVA_VEN.PEDIDO does not hold, as "N, M".
String MissingOrders(ora::Session& s, const std::vector<Int64>& orders) {
    String missing;
    for (Int64 order : orders) {
        std::vector<ora::Bind> b{{"PEDIDO", order}};
        if (s.Execute("SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO", b).Rows.empty())
            missing += (missing.empty() ? "" : ", ") + std::to_string(order);
    }
    return missing;
}

// What `print` was asked for.
struct PrintRequest {
    std::vector<String> sets;  // --set MEMBER=VALUE, in order
    String layout;             // the print entry's name without "ex_"
    bool avulso = false;       // a standalone layout: the user's typed rows, no orders
    std::vector<Int64> orders;
    String outFile;
    bool hasNow = false;
    TDateTime now{};
    String path;
    String user;
    String library;
    int waitSeconds = 0;  // how long a write waits for another process's transaction (--wait)
};

// --orders N[,M...]: the orders are a set, as the host's selection is: one named twice prints once.
std::vector<Int64> OrderList(const String& list) {
    std::vector<Int64> orders;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        const String n = list.substr(start, comma == String::npos ? String::npos : comma - start);
        if (n.empty() || n.size() > 10 || n.find_first_not_of("0123456789") != String::npos)
            throw UsageError{"--orders takes order numbers separated by commas"};
        if (std::find(orders.begin(), orders.end(), std::stoll(n)) == orders.end())
            orders.push_back(std::stoll(n));
        if (comma == String::npos) break;
        start = comma + 1;
    }
    return orders;
}

PrintRequest ReadPrintRequest(const std::vector<String>& allArgs) {
    PrintRequest r;
    // --set may be repeated: taken out before the other options are read.
    std::vector<String> args;
    for (size_t i = 0; i < allArgs.size(); ++i) {
        if (allArgs[i] == "--set") {
            if (i + 1 >= allArgs.size()) throw UsageError{"option --set needs a value"};
            r.sets.push_back(allArgs[++i]);
        } else {
            args.push_back(allArgs[i]);
        }
    }
    CommandLine cl(args, {}, {"--orders", "--out", "--library", "--user", "--now", "--wait"});
    cl.ExpectPositional(
        2, "a database file and a layout: torva-host print DB_FILE LAYOUT --orders N[,M...] --out FILE");
    // LAYOUT is the print entry's name without "ex_" (impressao_guia_transito_tulmavia,
    // ImpressaoGuiaTransitoCutrello ...): a name, never a path or anything else.
    r.layout = cl.Positional()[1];
    if (r.layout.empty()) throw UsageError{"empty layout name"};
    for (char c : r.layout)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw UsageError{"invalid layout name " + r.layout};
    // The standalone certificate and guide print the user's typed rows: no orders.
    r.avulso = r.layout.find("_avulso_") != String::npos;
    if (r.avulso && cl.Has("--orders"))
        throw UsageError{"the standalone layouts print the user's typed rows: no --orders"};
    if (!r.avulso && !cl.Has("--orders")) throw UsageError{"--orders N[,M...] is required"};
    if (!cl.Has("--out"))
        throw UsageError{"--out FILE is required (.txt text pages, .prn printer bytes, .pdf)"};
    if (!r.avulso) r.orders = OrderList(cl.Option("--orders"));
    r.outFile = cl.Option("--out");
    const String ext = LowerCase(ExtractFileExt(r.outFile));
    if (ext != ".txt" && ext != ".prn" && ext != ".pdf")
        throw UsageError{"--out takes a .txt, .prn or .pdf file"};
    r.hasNow = cl.Has("--now");
    if (r.hasNow && !TryStrToDateTime(cl.Option("--now"), r.now))
        throw UsageError{"--now takes \"dd/mm/yyyy hh:nn\""};
    r.path = cl.Positional()[0];
    r.user = cl.Option("--user", "ANA");
    r.library = cl.Option("--library", DefaultLibrary());
    r.waitSeconds = WaitSeconds(cl);
    return r;
}

// One print: opens the jobs, calls the entry with the form's variable, closes the jobs and writes
// the job the layout printed on. False when the layout failed or was aborted.
bool PrintOnce(void (*entry)(TObject**), const String& entryName, TObject* variable, TRDprint* rd1,
               TRDprint* rd2, Delivery& delivery, const String& outFile, std::ostream& out,
               std::ostream& err) {
    bool failed = false;
    rd1->Abrir();
    if (rd2) rd2->Abrir();
    out << "host: " << entryName << "\n";
    try {
        entry(&variable);
    } catch (const EAbort&) {
        out << "host: the print was aborted\n";
        failed = true;
    } catch (const std::exception& e) {
        ReportFailure(e, "what the print wrote to the database is undone", err);
        failed = true;
    }
    rd1->Fechar();
    if (rd2) rd2->Fechar();
    // The layout's printer: the one the job went to.
    const TPrintJob* job = &rd1->Job();
    if (rd2)
        for (const TPrintCall& c : rd2->Job().Calls())
            if (c.kind == TPrintCall::kText) job = &rd2->Job();
    std::vector<TBeyondPage> beyond;
    try {
        beyond = RenderizaTrabalho(*job, delivery.File(), outFile);
    } catch (const EInOutError& e) {
        throw std::runtime_error(e.Message + "; nothing was delivered (an earlier file stays as it was)");
    }
    delivery.Deliver();
    out << "host: " << job->Printer << ", " << job->Pages() << (job->Pages() == 1 ? " page" : " pages")
        << " written to " << outFile << "\n";
    for (const TBeyondPage& b : beyond)
        out << "host: beyond the page: page " << b.Page << ", line " << b.Line << ", column " << b.Column
            << ": " << b.Text << "\n";
    return !failed;
}

// A print entry of the library: ex_LAYOUT(&form)
using PrintEntryFn = void (*)(TObject**);

// The library's print entry for the layout (ex_LAYOUT), said found with what it prints
PrintEntryFn FindPrintEntry(const Library& lib, const PrintRequest& r, std::ostream& out) {
    const String entryName = "ex_" + r.layout;
    auto entry = lib.Find<PrintEntryFn>(entryName.c_str());
    if (!entry) throw std::runtime_error("the library has no print entry " + entryName);
    if (r.avulso)
        out << "host: print entry " << entryName << " found for the user's typed rows\n";
    else
        out << "host: print entry " << entryName << " found for " << r.orders.size()
            << (r.orders.size() == 1 ? " order\n" : " orders\n");
    return entry;
}

// Refuses the orders of --orders that the database does not hold
void CheckOrdersExist(ora::Session& s, const std::vector<Int64>& orders) {
    const String missing = MissingOrders(s, orders);
    if (missing.empty()) return;
    throw std::runtime_error((missing.find(',') == String::npos ? "order " + missing + " does not exist"
                                                                : "orders " + missing + " do not exist") +
                             " (--orders takes the orders' SEQUENCIAL_PEDIDO)");
}

// The certificate form the layout prints from, prepared as the host prepares it (the standalone
// one for the user's typed rows) with the members of --set, printed once. False when the layout
// failed or was aborted.
bool PrintCertificate(PrintEntryFn entry, const PrintRequest& r, const String& user, Delivery& delivery,
                      std::ostream& out, std::ostream& err) {
    const String entryName = "ex_" + r.layout;
    if (r.avulso) {
        auto form = NewOwned<TF_CertificadoInspecaoAvulsa>(nullptr);
        PreparaCertificadoAvulso(*form, user);
        for (const String& s : r.sets) DefineMembro(*form, s);
        return PrintOnce(entry, entryName, form.get(), form->RDprint1, nullptr, delivery, r.outFile, out,
                         err);
    }
    auto form = NewOwned<TF_CertificadoInspecao>(nullptr);
    PreparaCertificado(*form, r.orders);
    for (const String& s : r.sets) DefineMembro(*form, s);
    return PrintOnce(entry, entryName, form.get(), form->RDprint1, form->RDprint2, delivery, r.outFile, out,
                     err);
}

// Ends the print's transaction: kept when it printed (its file taken back when the commit fails),
// undone when it did not
void EndPrint(ora::Session& s, bool printed, Delivery& delivery, std::ostream& out) {
    if (!printed) {
        s.Rollback();
        out << "host: the print failed: what it wrote to the database was undone\n";
        return;
    }
    try {
        s.Commit();
    } catch (...) {
        delivery.Withdraw();
        throw;
    }
}

}  // namespace

int Print(const std::vector<String>& allArgs, std::ostream& out, std::ostream& err) {
    const PrintRequest r = ReadPrintRequest(allArgs);
    if (!DatabaseFileFound(r.path, err)) return 1;
    std::unique_ptr<Delivery> delivery;
    try {
        delivery = std::make_unique<Delivery>(r.outFile);
    } catch (const std::exception& e) {
        err << "torva-host: " << e.what() << "\n";
        return 1;
    }
    std::optional<Library> loaded;  // outlives the report of what it raised
    try {
        Library& lib = loaded.emplace(r.library);
        auto entry = FindPrintEntry(lib, r, out);
        auto dbSync = lib.Export<DBSyncFn>("DBSync");
        LibraryExit exitLibrary(lib.Export<LibExitFn>("LibExit"), out);
        std::unique_ptr<TScopedClock> clock;
        if (r.hasNow) clock = std::make_unique<TScopedClock>(r.now);
        PrintUser user(out);
        TInteraction* previous = Application->SetInteraction(&user);
        try {
            HostConnection host;
            host.db = OpenHostDatabase(r.path, r.waitSeconds);
            ConnectForScreen(host, r.path, r.user, r.hasNow ? &r.now : nullptr, "CERTIFICADO_INSPECAO");
            CheckOrdersExist(*host.session, r.orders);
            const int language = host.session->Execute("SELECT TORVA.PKG_TORVA.GET_IDIOMA FROM DUAL")
                                     .Rows.at(0)
                                     .at(0)
                                     .AsInteger();
            SyncLibrary(host, r.path, language, dbSync, out);
            // The print is one transaction of the host's: what the layout writes (the batch stamps)
            // is kept only when it printed without error and its job was delivered.
            host.session->StartTransaction();
            const bool printed = PrintCertificate(entry, r, host.session->UserName(), *delivery, out, err);
            EndPrint(*host.session, printed, *delivery, out);
            exitLibrary();
            Application->SetInteraction(previous);
            return printed ? 0 : 1;
        } catch (...) {
            exitLibrary();
            Application->SetInteraction(previous);
            throw;
        }
    } catch (const std::exception& e) {
        ReportFailure(e, "nothing was printed or written", err);
        return 1;
    }
}

}  // namespace torvahost
