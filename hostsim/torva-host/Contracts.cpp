// torva-host contracts: loads the library as the host does (dlopen, nothing called) and reports
// what its contract units put in the process-wide SOAP registries while it is loaded.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>

#include "contracts/common/DocumentClient.h"
#include "contracts/freight/WSCTe.h"
#include "contracts/freight/WSCargas.h"
#include "contracts/freight/WSCargasUnit.h"
#include "contracts/freight/WSMDFe.h"
#include "contracts/freight/WSNFe.h"
#include "contracts/services/ApisulLog.h"
#include "contracts/services/ApisulLogProd.h"
#include "contracts/services/InvoiceCareServices1.h"
#include "contracts/services/U_AverbacaoSeguroATM.h"
#include "contracts/services/U_RoterizacaoVisilogWS.h"
#include "contracts/services/WSIntegracaoRavex.h"
#include "contracts/services/WSIntegracaoSafeTrace.h"
#include "contracts/services/WS_MDE.h"
#include "contracts/services/WS_PamCard.h"
#include "hostsim/torva-host/CommandLine.h"
#include "hostsim/torva-host/Commands.h"
#include "rtl/Variants.h"
#include "services/WS_CEP.h"
#include "soap/Operations.h"
#include "soap/Registry.h"
#include "soap/RpcInvoke.h"
#include "soap/Xml.h"

namespace fs = std::filesystem;

namespace torvahost {

namespace {

String LibraryPath(const CommandLine& cl) {
    if (cl.Has("--library")) return cl.Option("--library");
    if (const char* env = std::getenv("TORVA_LIBRARY"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "libtorva_vendas.so";
    return (exe.parent_path().parent_path() / "host" / "libtorva_vendas.so").string();
}

// The library, loaded for the life of the command: its units register when it is mapped.
class Loaded {
  public:
    explicit Loaded(const String& path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) throw std::runtime_error("library not found: " + path);
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            throw std::runtime_error("cannot load library " + path + ": " + (why ? why : "unknown error"));
        }
    }
    ~Loaded() { ::dlclose(handle_); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

  private:
    void* handle_ = nullptr;
};

struct Counts {
    String unit;
    std::size_t interfaces = 0, operations = 0, methods = 0, params = 0, classes = 0, types = 0, arrays = 0,
                enums = 0, items = 0;
    std::set<std::pair<String, String>> identities;  // the complex types: namespace and XML name
};

Counts& Of(std::vector<Counts>& units, const String& unit) {
    for (Counts& c : units)
        if (c.unit == unit) return c;
    return units.emplace_back(Counts{unit});
}

void Row(std::ostream& out, const Counts& c) {
    out << std::left << std::setw(24) << c.unit << std::right << std::setw(11) << c.interfaces
        << std::setw(11) << c.operations << std::setw(8) << c.methods << std::setw(11) << c.params
        << std::setw(9) << c.classes << std::setw(7) << c.types << std::setw(8) << c.arrays << std::setw(14)
        << c.enums << std::setw(12) << c.items << "\n";
}

// The registration batches of the units whose tables the host knows, as the registry holds them:
// each of the unit's registry entries placed in the batch its table gives for that name.
void Batches(std::ostream& out) {
    struct Known {
        const char* unit;
        std::span<const contracts::TypeRegistration> table;
    };
    for (const Known& k : {Known{contracts::wscargas::kUnitName, contracts::wscargas::TypeRegistrations()}}) {
        std::map<std::pair<int, String>, int> batchOf;  // (kind, own name) -> batch
        for (const auto& r : k.table) {
            if (r.Class) batchOf[{0, r.Class->Name}] = r.Batch;
            if (r.Array) batchOf[{1, r.Array->Name}] = r.Batch;
            if (r.Enum) batchOf[{2, r.Enum->Name}] = r.Batch;
        }
        std::map<int, Counts> batches;  // 0: an entry the table does not hold
        auto batch = [&](int kind, const String& name) -> Counts& {
            auto it = batchOf.find({kind, name});
            return batches[it == batchOf.end() ? 0 : it->second];
        };
        for (const auto& e : soap::RemClassRegistry().Entries()) {
            if (e.Unit != k.unit) continue;
            if (e.Class) ++batch(0, e.Class->Name).classes;
            if (e.Array) ++batch(1, e.Array->Name).arrays;
            if (e.Enum) ++batch(2, e.Enum->Name).enums;
        }
        for (const auto& p : soap::RemClassRegistry().ExternalPropNames())
            if (p.Unit == k.unit && p.Class) ++batch(0, p.Class->Name).items;
        for (auto& [n, c] : batches) {
            c.unit = n ? String(k.unit) + " " + std::to_string(n) : String(k.unit) + " ?";
            out << "batch " << std::left << std::setw(12) << c.unit << std::right << std::setw(9) << c.classes
                << std::setw(8) << c.arrays << std::setw(14) << c.enums << std::setw(12) << c.items << "\n";
        }
    }
}

// Per unit, in the order the units registered (every unit registers its interfaces first, so the
// interface registry gives that order; a unit with types alone comes after), then the totals:
// interfaces, the operations they declare, method and parameter registrations, classes, complex
// types (distinct pairs of namespace and XML name among the unit's classes), array types,
// enumerations and item names.
void Census(std::ostream& out) {
    std::vector<Counts> units;
    for (const auto& i : soap::InvRegistry().Entries()) {
        Counts& c = Of(units, i.Unit);
        ++c.interfaces;
        c.operations += i.OperationCount;
        c.methods += i.Methods.size();
        for (const auto& m : i.Methods) c.params += m.Params.size();
    }
    for (const auto& e : soap::RemClassRegistry().Entries()) {
        Counts& c = Of(units, e.Unit);
        c.classes += e.Class != nullptr;
        if (e.Class) c.identities.insert({e.URI, e.XmlName()});
        c.arrays += e.Array != nullptr;
        c.enums += e.Enum != nullptr;
    }
    for (const auto& p : soap::RemClassRegistry().ExternalPropNames()) ++Of(units, p.Unit).items;

    out << std::left << std::setw(24) << "unit" << std::right << std::setw(11) << "interfaces"
        << std::setw(11) << "operations" << std::setw(8) << "methods" << std::setw(11) << "parameters"
        << std::setw(9) << "classes" << std::setw(7) << "types" << std::setw(8) << "arrays" << std::setw(14)
        << "enumerations" << std::setw(12) << "item-names"
        << "\n";
    Counts total{"total"};
    for (Counts& c : units) {
        c.types = c.identities.size();
        Row(out, c);
        total.interfaces += c.interfaces;
        total.operations += c.operations;
        total.methods += c.methods;
        total.params += c.params;
        total.classes += c.classes;
        total.types += c.types;
        total.arrays += c.arrays;
        total.enums += c.enums;
        total.items += c.items;
    }
    Row(out, total);
    Batches(out);
    for (const auto& i : soap::InvRegistry().Entries())
        out << "interface " << i.Name << " " << i.Guid << " (" << i.Unit << "): " << i.OperationCount
            << " operations, namespace " << i.Namespace << ", action " << i.DefaultSOAPAction << "\n";
}

// The class, array or enumeration the registry gives for a namespace (a data-contract namespace
// may be given by its suffix) and an XML name, with its unit; false when none.
bool Lookup(const String& ns, const String& name, std::ostream& out, std::ostream& err) {
    String uri = ns.find(':') == String::npos ? String(soap::kDataContractBase) + ns : ns;
    std::optional<soap::TRemRegEntry> e = soap::RemClassRegistry().URIToEntry(uri, name);
    if (!e) {
        err << "torva-host: nothing is registered as " << name << " in " << uri << "\n";
        return false;
    }
    const char* kind = e->Class    ? (e->Class->ElementClass ? "element class" : "class")
                       : e->Array  ? "array"
                       : e->Simple ? "simple type"
                                   : "enumeration";
    out << kind << " " << e->Name << " (" << e->Unit << "): " << e->XmlName() << " in " << e->URI;
    if (!e->ExtName.empty()) out << ", external name " << e->ExtName;
    out << "\n";
    return true;
}

// A sample value of type t: text named after its member, 1 for whole numbers, true, 1.5, "1.50",
// a fixed date-time, the first enumeration value, an object with every member set and a list of
// one such item. A class already being filled on the way down is left out (the member stays unset).
bool SampleValue(const soap::TypeRef& t, const String& name, std::vector<const soap::ClassDesc*>& path,
                 soap::Value& out);

TOwned<soap::TRemotable> SampleObject(const soap::ClassDesc& cls, std::vector<const soap::ClassDesc*>& path) {
    TOwned<soap::TRemotable> o = soap::TRemotable::Create(cls);
    path.push_back(cls.MemberClass());
    for (std::size_t i = 0; i < o->MemberCount(); ++i) {
        soap::Value v;
        if (SampleValue(o->Member(i).Type, o->Member(i).Name, path, v)) o->Assign(i, std::move(v));
    }
    path.pop_back();
    return o;
}

bool SampleValue(const soap::TypeRef& t, const String& name, std::vector<const soap::ClassDesc*>& path,
                 soap::Value& out) {
    switch (t.Word) {
        case soap::TypeWord::String:
            out = name;
            return true;
        case soap::TypeWord::Boolean:
            out = true;
            return true;
        case soap::TypeWord::Integer:
            out = Integer(1);
            return true;
        case soap::TypeWord::Int64:
            out = Int64(1);
            return true;
        case soap::TypeWord::SmallInt:
            out = std::int16_t(1);
            return true;
        case soap::TypeWord::Byte:
            out = Byte(1);
            return true;
        case soap::TypeWord::Double:
            out = 1.5;
            return true;
        case soap::TypeWord::Decimal:
            out = soap::TXSDecimal("1.50");
            return true;
        case soap::TypeWord::DateTime:
            out = soap::TXSDateTime("2024-03-05T10:20:30");
            return true;
        case soap::TypeWord::Variant:
            out = Variant(String(name));
            return true;
        case soap::TypeWord::XmlDocument:
            out = soap::IXMLDocument::LoadXML("<" + name + "/>");
            return true;
        case soap::TypeWord::Enumeration:
            out = soap::TEnumValue{0};
            return true;
        case soap::TypeWord::Class:
            for (const soap::ClassDesc* c : path)
                if (c == t.Class->MemberClass()) return false;
            out = SampleObject(*t.Class, path);
            return true;
        case soap::TypeWord::Array: {
            soap::Value item;
            soap::ValueList list;
            if (SampleValue(t.Array->Item, t.Array->ItemName ? t.Array->ItemName : name, path, item))
                list.push_back(std::move(item));
            out = std::move(list);
            return true;
        }
    }
    return false;
}

// The class a unit registered under that class name, written as a sample instance.
bool Sample(const String& unit, const String& className, std::ostream& out, std::ostream& err) {
    for (const auto& e : soap::RemClassRegistry().Entries())
        if (e.Unit == unit && e.Class && className == e.Class->Name) {
            std::vector<const soap::ClassDesc*> path;
            out << soap::WriteXml(*SampleObject(*e.Class, path)) << "\n";
            return true;
        }
    err << "torva-host: the unit " << unit << " registered no class " << className << "\n";
    return false;
}

// Every interface the contract units register, with the unit that registers it.
struct KnownInterface {
    const char* Unit;
    const soap::InterfaceTable* Table;
};

std::span<const KnownInterface> KnownInterfaces() {
    static const KnownInterface known[] = {
        {"WSCargas", &contracts::wscargas::ICargas()},
        {"WSNFe", &contracts::wsnfe::INFe()},
        {"WSCTe", &contracts::wscte::ICTe()},
        {"WSMDFe", &contracts::wsmdfe::IMDFe()},
        {"WSIntegracaoRavex", &contracts::ravex::SiviraFullWebServiceSoap()},
        {"WSIntegracaoRavex", &contracts::ravex::SiviraFullWebServiceHttpGet()},
        {"WSIntegracaoRavex", &contracts::ravex::SiviraFullWebServiceHttpPost()},
        {"WSIntegracaoSafeTrace", &contracts::safetrace::LeitorCarnesWS()},
        {"WS_CEP", &WS_CEP::IVTQCep_Table},
        {"InvoiceCareServices1", &contracts::invoicecare::InvoiceCareServicesSoap()},
        {"WS_MDE", &contracts::ws_mde::IVTQ()},
        {"U_RoterizacaoVisilogWS", &contracts::visilog::VisiLog_Rotas_PRO_WSSoap()},
        {"ApisulLogProd", &contracts::apisullogprod::ISMP()},
        {"ApisulLog", &contracts::apisullog::ISMP()},
        {"WS_PamCard", &contracts::pamcard::WSTransacional()},
        {"U_AverbacaoSeguroATM", &contracts::averbacaoatm::ATMWebSvrPortType()},
    };
    return known;
}

// The interface the loaded library registered under that name ("UNIT.NAME" where two units register
// the same name; the name alone is the first unit's), as its table.
const soap::InterfaceTable& Interface(const String& name) {
    const auto dot = name.find('.');
    const String unit = dot == String::npos ? String() : name.substr(0, dot);
    const String itf = dot == String::npos ? name : name.substr(dot + 1);
    for (const soap::TInterfaceEntry& e : soap::InvRegistry().Entries()) {
        if (e.Name != itf || (!unit.empty() && e.Unit != unit)) continue;
        for (const KnownInterface& k : KnownInterfaces())
            if (e.Unit == k.Unit && itf == k.Table->Interface.Name) return *k.Table;
    }
    throw std::runtime_error("unknown interface " + name +
                             " (torva-host contracts census lists the registered interfaces)");
}

// The members of a class standing for the parameters an RPC/encoded operation sends, so that --args
// is read as it is for the document style; made once per operation, for the life of the command
// (layouts are kept by class address).
const soap::ClassDesc& RpcRequestClass(const soap::OperationDesc& op, const char* nameSpace) {
    struct Made {
        std::vector<soap::MemberDesc> members;
        soap::ClassDesc cls{""};
    };
    static std::map<const soap::OperationDesc*, std::unique_ptr<Made>> made;
    auto& slot = made[&op];
    if (!slot) {
        slot = std::make_unique<Made>();
        for (std::uint32_t i = 0; i < op.ParamCount; ++i) {
            const soap::ParamDesc& p = op.Params[i];
            if (p.Direction == soap::ParamDirection::Out) continue;
            slot->members.push_back(soap::MemberDesc{p.Name, nullptr, p.Type, p.Flags, p.ItemName});
        }
        slot->cls = soap::ClassDesc{op.Name,
                                    nullptr,
                                    nameSpace,
                                    nullptr,
                                    false,
                                    slot->members.data(),
                                    static_cast<std::uint32_t>(slot->members.size())};
    }
    return slot->cls;
}

// The request read from --args (under any root element, one child per parameter, named after it),
// or a new one; every parameter the file leaves unset at its zero value.
TOwned<soap::TRemotable> RequestOf(const soap::ClassDesc& cls, const CommandLine& cl) {
    TOwned<soap::TRemotable> request;
    if (cl.Has("--args")) {
        std::ifstream in(cl.Option("--args"), std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + cl.Option("--args"));
        std::stringstream text;
        text << in.rdbuf();
        request = soap::ReadXml(cls, text.str());
    } else {
        request = soap::TRemotable::Create(cls);
    }
    for (std::size_t i = 0; i < request->MemberCount(); ++i)
        if (!request->IsSpecified(i)) request->Assign(i, soap::Value::Zero(request->Member(i).Type.Word));
    return request;
}

// The SOAP action and the request envelope of one operation, in the interface's style: a document
// one through its client and the in-memory transport, an RPC/encoded one as the RPC client writes
// it. Parameters at their zero values, except those whose elements the file gives.
void Envelope(const String& itfName, const String& operation, const CommandLine& cl, std::ostream& out) {
    const soap::InterfaceTable& table = Interface(itfName);
    String action, envelope;
    const soap::OperationDesc* op = nullptr;
    if (table.InvokeOptions & soap::ioDocument) {
        contracts::TRecordingTransport transport;
        contracts::TDocumentClient client(table, transport);
        op = &client.Operation(operation);
        TOwned<soap::TRemotable> request = RequestOf(client.RequestClass(operation), cl);
        envelope = client.Request(operation, *request, &action);
    } else {
        op = &soap::RpcOperation(table, operation);
        TOwned<soap::TRemotable> request = RequestOf(RpcRequestClass(*op, table.Namespace), cl);
        soap::ValueList args;
        for (std::size_t i = 0; i < request->MemberCount(); ++i)
            args.push_back(request->Assign(i, soap::Value::Zero(request->Member(i).Type.Word)));
        envelope = soap::BuildRpcCall(table, operation, args, &action);
    }
    // Credentials are never shown: their parameters' text is redacted.
    out << "SOAPAction: \"" << action << "\"\n" << contracts::RedactSecrets(*op, envelope) << "\n";
}

}  // namespace

int Contracts(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    CommandLine cl(args, {}, {"--library", "--args"});
    const auto& pos = cl.Positional();
    if (pos.empty()) throw UsageError{"expected a contracts command: census, lookup, envelope or sample"};
    if (pos[0] == "census") {
        cl.ExpectPositional(1, "no argument after census");
        if (cl.Has("--args")) throw UsageError{"--args belongs to envelope"};
        Loaded lib(LibraryPath(cl));
        Census(out);
    } else if (pos[0] == "lookup") {
        cl.ExpectPositional(3, "lookup NAMESPACE XMLNAME");
        Loaded lib(LibraryPath(cl));
        if (!Lookup(pos[1], pos[2], out, err)) return 1;
    } else if (pos[0] == "sample") {
        cl.ExpectPositional(3, "sample UNIT CLASS");
        Loaded lib(LibraryPath(cl));
        if (!Sample(pos[1], pos[2], out, err)) return 1;
    } else if (pos[0] == "envelope") {
        cl.ExpectPositional(3, "envelope INTERFACE OPERATION");
        Loaded lib(LibraryPath(cl));
        Envelope(pos[1], pos[2], cl, out);
    } else {
        throw UsageError{"unknown contracts command '" + pos[0] + "'"};
    }
    return 0;
}

}  // namespace torvahost
