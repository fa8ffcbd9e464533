// The two process-wide registries of the SOAP run time: the remotable-type registry
// (RemClassRegistry: classes, arrays and enumerations bound to their XML types, and the XML forms
// of members) and the invokable-interface registry (InvRegistry: interfaces, their default SOAP
// action and invoke options, operations and parameters).
//
// A contract unit's registration routine runs inside a TRegistrationScope naming the unit, so each
// entry records its unit and the unit can be withdrawn whole:
//
//   soap::TRegistrationScope scope("WSCargas");
//   soap::InvRegistry().RegisterInterface(ICargas_Info, "http://tempuri.org/", "utf-8");
//   soap::InvRegistry().RegisterDefaultSOAPAction(ICargas_Info.Guid,
//   "http://tempuri.org/ICargas/%operationName%");
//   soap::InvRegistry().RegisterInvokeOptions(ICargas_Info.Guid, soap::ioDocument);
//   soap::RemClassRegistry().RegisterXSClass(Veiculo4, NS, "Veiculo4", "Veiculo");
//   soap::RemClassRegistry().RegisterExternalPropName(Veiculo4, "Anexos", "[ArrayItemName=\"Anexo\"]");
//   soap::RemClassRegistry().RegisterXSClass(Veiculo2, NS, "Veiculo2", "Veiculo");
//   soap::RemClassRegistry().RegisterXSInfo(ArrayOfAnexo, NS, "ArrayOfAnexo");
//
// Every registration is kept, in order (a second registration of the same class or XML identity
// adds an entry). Look-ups:
// - by class, array or enumeration descriptor: that descriptor's own first entry;
// - by namespace and XML name: the first entry whose external name, or name where it has none,
//   matches (the unit that registered first wins);
// - by interface identifier: the first interface entry with it.
// Both registries lock themselves; look-ups answer copies.
#pragma once

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "rtl/System.h"
#include "soap/Descriptors.h"

namespace soap {

// Names the unit whose registrations follow on this thread, until the scope ends (scopes nest).
class TRegistrationScope {
  public:
    explicit TRegistrationScope(String unit);
    ~TRegistrationScope();
    TRegistrationScope(const TRegistrationScope&) = delete;
    TRegistrationScope& operator=(const TRegistrationScope&) = delete;
    static const String& Current();  // "" outside every scope

  private:
    String previous_;
};

// The value of Name in an attribute text such as [ArrayItemName="Veiculo", Namespace="urn:x"];
// "" when the text does not give it. Names are matched exactly, values taken between quotes.
String AttributeValue(std::string_view text, std::string_view name);

// ---- remotable-type registry --------------------------------------------------------------------

enum class TObjectMultiRef { Default, Yes, No };

struct TRemRegEntry {
    String Unit;
    const ClassDesc* Class = nullptr;  // one of Class, Array, Enum, Simple
    const ArrayDesc* Array = nullptr;
    const EnumDesc* Enum = nullptr;
    const SimpleDesc* Simple = nullptr;
    String URI, Name, ExtName;
    bool IsScalar = false;
    TObjectMultiRef MultiRef = TObjectMultiRef::Default;
    const String& XmlName() const { return ExtName.empty() ? Name : ExtName; }
};

struct TExternalPropName {
    String Unit;
    const ClassDesc* Class = nullptr;
    String Member, Text;
};

class TRemotableClassRegistry {
  public:
    // name defaults to the class's own name; externalName "" where the XML name is the name.
    void RegisterXSClass(const ClassDesc& cls, std::string_view uri, std::string_view name = "",
                         std::string_view externalName = "", bool isScalar = false,
                         TObjectMultiRef multiRef = TObjectMultiRef::Default);
    void RegisterXSInfo(const ArrayDesc& array, std::string_view uri, std::string_view name = "",
                        std::string_view externalName = "");
    void RegisterXSInfo(const EnumDesc& enumeration, std::string_view uri, std::string_view name = "",
                        std::string_view externalName = "");
    void RegisterXSInfo(const SimpleDesc& simple, std::string_view uri, std::string_view name = "",
                        std::string_view externalName = "");
    void RegisterExternalPropName(const ClassDesc& cls, std::string_view member, std::string_view text);

    std::optional<TRemRegEntry> ClassEntry(const ClassDesc& cls) const;
    std::optional<TRemRegEntry> InfoEntry(const ArrayDesc& array) const;
    std::optional<TRemRegEntry> InfoEntry(const EnumDesc& enumeration) const;
    // The namespace and XML name of a class's own entry; false when it has none.
    bool ClassToURI(const ClassDesc& cls, String& uri, String& name) const;
    // The first class registered under uri and name; null when none.
    const ClassDesc* URIToClass(std::string_view uri, std::string_view name) const;
    // The first class registered under uri and name whose bases include base's member-carrying
    // class (base itself excluded); null when none.
    const ClassDesc* URIToClassExtending(std::string_view uri, std::string_view name,
                                         const ClassDesc& base) const;
    // The first entry (class, array or enumeration) registered under uri and name.
    std::optional<TRemRegEntry> URIToEntry(std::string_view uri, std::string_view name) const;
    // The text registered for a member of cls (the first), "" when none; and its ArrayItemName.
    String GetExternalPropName(const ClassDesc& cls, std::string_view member) const;
    String ArrayItemName(const ClassDesc& cls, std::string_view member) const;

    // In registration order.
    std::vector<TRemRegEntry> Entries() const;
    std::vector<TExternalPropName> ExternalPropNames() const;
    // Removes every entry the unit registered; answers how many.
    std::size_t Withdraw(std::string_view unit);

  private:
    void Add(TRemRegEntry entry);
    mutable std::shared_mutex lock_;
    std::vector<TRemRegEntry> entries_;
    std::vector<TExternalPropName> props_;
};

TRemotableClassRegistry& RemClassRegistry();

// ---- invokable-interface registry ---------------------------------------------------------------

// Invoke options of an interface (a set).
enum TIntfInvokeOption : std::uint32_t {
    ioDefault = 0,
    ioDocument = 1,  // document style (otherwise RPC)
    ioLiteral = 2,   // literal use (otherwise SOAP encoding)
    ioHasDefaultSOAPAction = 4,
    ioHasReturnParamNames = 8,
    ioHasNamespace = 16,
    ioIsAppServerSOAP = 32,
    ioSOAP12 = 64,
};

// What a contract declares of an interface: its name and identifier.
struct InterfaceDesc {
    const char* Name;              // `ICargas`
    const char* Guid;              // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::uint32_t Operations = 0;  // how many operations it declares (kept with its entry)
};

struct TParamEntry {
    String Name, ExternalName, Text;  // Text: attribute text ([Namespace="..."], [ArrayItemName="..."])
    int Flags = 0;
    String Namespace() const { return AttributeValue(Text, "Namespace"); }
    String ArrayItemName() const { return AttributeValue(Text, "ArrayItemName"); }
};

struct TMethodEntry {
    String Name, ExternalName, Text;  // Text: attribute text ([ReturnName="..."])
    int Flags = 0;
    std::vector<TParamEntry> Params;  // in registration order
    String ReturnName() const { return AttributeValue(Text, "ReturnName"); }
    const TParamEntry* Param(std::string_view name) const;
};

struct TInterfaceEntry {
    String Unit, Name, Guid, Namespace, Encoding, Doc, ExtName;
    String DefaultSOAPAction;
    bool HasDefaultSOAPAction = false;
    std::uint32_t InvokeOptions = ioDefault;
    std::uint32_t OperationCount = 0;   // the operations the interface declares
    std::vector<TMethodEntry> Methods;  // in registration order (those with information registered)
    const TMethodEntry* Method(std::string_view name) const;
    // The SOAP action of an operation: the default action with "%operationName%" replaced by the
    // operation's external name (or name); "" when the interface has none.
    String SOAPAction(std::string_view method) const;
};

class TInvokableClassRegistry {
  public:
    void RegisterInterface(const InterfaceDesc& intf, std::string_view nameSpace = "",
                           std::string_view encoding = "", std::string_view doc = "",
                           std::string_view extName = "");
    // The calls below add to the first interface entry of the unit now registering with that
    // identifier (or the first of any unit); an unknown identifier raises ESOAPDomConvertError.
    void RegisterDefaultSOAPAction(std::string_view guid, std::string_view action);
    // Adds options to those the interface has (a second call does not take the first one's away).
    void RegisterInvokeOptions(std::string_view guid, std::uint32_t options);
    void RegisterMethodInfo(std::string_view guid, std::string_view method,
                            std::string_view externalName = "", std::string_view text = "", int flags = 0);
    void RegisterParamInfo(std::string_view guid, std::string_view method, std::string_view param,
                           std::string_view externalName = "", std::string_view text = "", int flags = 0);

    std::optional<TInterfaceEntry> GetInterface(std::string_view guid) const;  // the first
    std::optional<TInterfaceEntry> GetInterfaceByName(std::string_view name) const;
    std::vector<TInterfaceEntry> Entries() const;
    std::size_t Withdraw(std::string_view unit);

  private:
    TInterfaceEntry& Find(std::string_view guid);  // under the write lock
    mutable std::shared_mutex lock_;
    std::vector<TInterfaceEntry> entries_;
};

TInvokableClassRegistry& InvRegistry();

// Withdraws a unit from both registries.
void WithdrawUnit(std::string_view unit);

}  // namespace soap
