#include "soap/Registry.h"

#include <mutex>

#include "soap/Remotable.h"

namespace soap {

namespace {

thread_local String current_unit;

}  // namespace

TRegistrationScope::TRegistrationScope(String unit) : previous_(std::move(current_unit)) {
    current_unit = std::move(unit);
}

TRegistrationScope::~TRegistrationScope() {
    current_unit = std::move(previous_);
}

const String& TRegistrationScope::Current() {
    return current_unit;
}

String AttributeValue(std::string_view text, std::string_view name) {
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string_view::npos) {
        bool starts = at == 0 || text[at - 1] == '[' || text[at - 1] == ',' || text[at - 1] == ' ';
        std::size_t i = at + name.size();
        while (i < text.size() && text[i] == ' ') ++i;
        if (starts && i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && text[i] == ' ') ++i;
            if (i < text.size() && text[i] == '"') {
                std::size_t end = text.find('"', i + 1);
                if (end != std::string_view::npos) return String(text.substr(i + 1, end - i - 1));
            }
        }
        at += name.size();
    }
    return String();
}

// ---- remotable-type registry --------------------------------------------------------------------

void TRemotableClassRegistry::Add(TRemRegEntry entry) {
    entry.Unit = TRegistrationScope::Current();
    std::unique_lock guard(lock_);
    entries_.push_back(std::move(entry));
}

void TRemotableClassRegistry::RegisterXSClass(const ClassDesc& cls, std::string_view uri,
                                              std::string_view name, std::string_view externalName,
                                              bool isScalar, TObjectMultiRef multiRef) {
    TRemRegEntry e;
    e.Class = &cls;
    e.URI = String(uri);
    e.Name = name.empty() ? String(cls.Name) : String(name);
    e.ExtName = String(externalName);
    e.IsScalar = isScalar;
    e.MultiRef = multiRef;
    Add(std::move(e));
}

void TRemotableClassRegistry::RegisterXSInfo(const ArrayDesc& array, std::string_view uri,
                                             std::string_view name, std::string_view externalName) {
    TRemRegEntry e;
    e.Array = &array;
    e.URI = String(uri);
    e.Name = name.empty() ? String(array.Name) : String(name);
    e.ExtName = String(externalName);
    Add(std::move(e));
}

void TRemotableClassRegistry::RegisterXSInfo(const EnumDesc& enumeration, std::string_view uri,
                                             std::string_view name, std::string_view externalName) {
    TRemRegEntry e;
    e.Enum = &enumeration;
    e.URI = String(uri);
    e.Name = name.empty() ? String(enumeration.Name) : String(name);
    e.ExtName = String(externalName);
    Add(std::move(e));
}

void TRemotableClassRegistry::RegisterXSInfo(const SimpleDesc& simple, std::string_view uri,
                                             std::string_view name, std::string_view externalName) {
    TRemRegEntry e;
    e.Simple = &simple;
    e.URI = String(uri);
    e.Name = name.empty() ? String(simple.Name) : String(name);
    e.ExtName = String(externalName);
    Add(std::move(e));
}

void TRemotableClassRegistry::RegisterExternalPropName(const ClassDesc& cls, std::string_view member,
                                                       std::string_view text) {
    TExternalPropName p{TRegistrationScope::Current(), &cls, String(member), String(text)};
    std::unique_lock guard(lock_);
    props_.push_back(std::move(p));
}

std::optional<TRemRegEntry> TRemotableClassRegistry::ClassEntry(const ClassDesc& cls) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Class == &cls) return e;
    return std::nullopt;
}

std::optional<TRemRegEntry> TRemotableClassRegistry::InfoEntry(const ArrayDesc& array) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Array == &array) return e;
    return std::nullopt;
}

std::optional<TRemRegEntry> TRemotableClassRegistry::InfoEntry(const EnumDesc& enumeration) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Enum == &enumeration) return e;
    return std::nullopt;
}

bool TRemotableClassRegistry::ClassToURI(const ClassDesc& cls, String& uri, String& name) const {
    auto e = ClassEntry(cls);
    if (!e) return false;
    uri = e->URI;
    name = e->XmlName();
    return true;
}

const ClassDesc* TRemotableClassRegistry::URIToClass(std::string_view uri, std::string_view name) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Class && e.URI == uri && e.XmlName() == name) return e.Class;
    return nullptr;
}

const ClassDesc* TRemotableClassRegistry::URIToClassExtending(std::string_view uri, std::string_view name,
                                                              const ClassDesc& base) const {
    const ClassDesc* target = base.MemberClass();
    std::shared_lock guard(lock_);
    for (const auto& e : entries_) {
        if (!e.Class || e.URI != uri || e.XmlName() != name) continue;
        const ClassDesc* own = e.Class->MemberClass();
        if (own == target) continue;
        for (const ClassDesc* c = own->Base; c; c = c->Base)
            if (c == target) return own;
    }
    return nullptr;
}

std::optional<TRemRegEntry> TRemotableClassRegistry::URIToEntry(std::string_view uri,
                                                                std::string_view name) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.URI == uri && e.XmlName() == name) return e;
    return std::nullopt;
}

String TRemotableClassRegistry::GetExternalPropName(const ClassDesc& cls, std::string_view member) const {
    std::shared_lock guard(lock_);
    for (const auto& p : props_)
        if (p.Class == &cls && p.Member == member) return p.Text;
    return String();
}

String TRemotableClassRegistry::ArrayItemName(const ClassDesc& cls, std::string_view member) const {
    return AttributeValue(GetExternalPropName(cls, member), "ArrayItemName");
}

std::vector<TRemRegEntry> TRemotableClassRegistry::Entries() const {
    std::shared_lock guard(lock_);
    return entries_;
}

std::vector<TExternalPropName> TRemotableClassRegistry::ExternalPropNames() const {
    std::shared_lock guard(lock_);
    return props_;
}

std::size_t TRemotableClassRegistry::Withdraw(std::string_view unit) {
    std::unique_lock guard(lock_);
    std::size_t n = std::erase_if(entries_, [&](const TRemRegEntry& e) { return e.Unit == unit; });
    return n + std::erase_if(props_, [&](const TExternalPropName& p) { return p.Unit == unit; });
}

TRemotableClassRegistry& RemClassRegistry() {
    static TRemotableClassRegistry registry;
    return registry;
}

// ---- invokable-interface registry ---------------------------------------------------------------

const TParamEntry* TMethodEntry::Param(std::string_view name) const {
    for (const auto& p : Params)
        if (p.Name == name) return &p;
    return nullptr;
}

const TMethodEntry* TInterfaceEntry::Method(std::string_view name) const {
    for (const auto& m : Methods)
        if (m.Name == name) return &m;
    return nullptr;
}

String TInterfaceEntry::SOAPAction(std::string_view method) const {
    if (!HasDefaultSOAPAction || DefaultSOAPAction.empty()) return String();
    String action = DefaultSOAPAction;
    const TMethodEntry* m = Method(method);
    String op = m && !m->ExternalName.empty() ? m->ExternalName : String(method);
    static constexpr std::string_view placeholder = "%operationName%";
    for (std::size_t at = action.find(placeholder); at != String::npos;
         at = action.find(placeholder, at + op.size()))
        action.replace(at, placeholder.size(), op);
    return action;
}

void TInvokableClassRegistry::RegisterInterface(const InterfaceDesc& intf, std::string_view nameSpace,
                                                std::string_view encoding, std::string_view doc,
                                                std::string_view extName) {
    TInterfaceEntry e;
    e.Unit = TRegistrationScope::Current();
    e.Name = intf.Name;
    e.Guid = intf.Guid;
    e.OperationCount = intf.Operations;
    e.Namespace = String(nameSpace);
    e.Encoding = String(encoding);
    e.Doc = String(doc);
    e.ExtName = String(extName);
    std::unique_lock guard(lock_);
    entries_.push_back(std::move(e));
}

TInterfaceEntry& TInvokableClassRegistry::Find(std::string_view guid) {
    const String& unit = TRegistrationScope::Current();
    TInterfaceEntry* first = nullptr;
    for (auto& e : entries_) {
        if (e.Guid != guid) continue;
        if (e.Unit == unit) return e;
        if (!first) first = &e;
    }
    if (!first) throw ESOAPDomConvertError("no interface is registered with the identifier " + String(guid));
    return *first;
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(std::string_view guid, std::string_view action) {
    std::unique_lock guard(lock_);
    TInterfaceEntry& e = Find(guid);
    e.DefaultSOAPAction = String(action);
    e.HasDefaultSOAPAction = true;
}

void TInvokableClassRegistry::RegisterInvokeOptions(std::string_view guid, std::uint32_t options) {
    std::unique_lock guard(lock_);
    Find(guid).InvokeOptions |= options;  // added to the options the interface has
}

void TInvokableClassRegistry::RegisterMethodInfo(std::string_view guid, std::string_view method,
                                                 std::string_view externalName, std::string_view text,
                                                 int flags) {
    std::unique_lock guard(lock_);
    TInterfaceEntry& e = Find(guid);
    TMethodEntry m;
    m.Name = String(method);
    m.ExternalName = String(externalName);
    m.Text = String(text);
    m.Flags = flags;
    e.Methods.push_back(std::move(m));
}

void TInvokableClassRegistry::RegisterParamInfo(std::string_view guid, std::string_view method,
                                                std::string_view param, std::string_view externalName,
                                                std::string_view text, int flags) {
    std::unique_lock guard(lock_);
    TInterfaceEntry& e = Find(guid);
    TMethodEntry* m = nullptr;
    for (auto& candidate : e.Methods)
        if (candidate.Name == method) {
            m = &candidate;
            break;
        }
    if (!m) {
        e.Methods.push_back(TMethodEntry{String(method)});
        m = &e.Methods.back();
    }
    m->Params.push_back(TParamEntry{String(param), String(externalName), String(text), flags});
}

std::optional<TInterfaceEntry> TInvokableClassRegistry::GetInterface(std::string_view guid) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Guid == guid) return e;
    return std::nullopt;
}

std::optional<TInterfaceEntry> TInvokableClassRegistry::GetInterfaceByName(std::string_view name) const {
    std::shared_lock guard(lock_);
    for (const auto& e : entries_)
        if (e.Name == name) return e;
    return std::nullopt;
}

std::vector<TInterfaceEntry> TInvokableClassRegistry::Entries() const {
    std::shared_lock guard(lock_);
    return entries_;
}

std::size_t TInvokableClassRegistry::Withdraw(std::string_view unit) {
    std::unique_lock guard(lock_);
    return std::erase_if(entries_, [&](const TInterfaceEntry& e) { return e.Unit == unit; });
}

TInvokableClassRegistry& InvRegistry() {
    static TInvokableClassRegistry registry;
    return registry;
}

void WithdrawUnit(std::string_view unit) {
    RemClassRegistry().Withdraw(unit);
    InvRegistry().Withdraw(unit);
}

}  // namespace soap
