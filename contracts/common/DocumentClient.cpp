/*
 * Calls the operations of a registered SOAP interface in document style, driven by the interface's
 * table and its registry entry rather than by code per operation. Call turns positional arguments
 * into a request object, has the transport send its text and reads the answer into a response
 * object, from which the result is taken; Invoke narrows that to results that are objects. Both
 * sides depend on a pair of class descriptors built on an operation's first use and then shared by
 * all clients in the process. A separate function masks secret parameters in an envelope's text.
 */
#include "contracts/common/DocumentClient.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "soap/Registry.h"

namespace contracts {

namespace {

// The request and answer elements of one operation as classes of their own, so that the generic
// writer and reader handle them: the request's members are the parameters sent, the answer's one
// member is the result. Layouts are kept by class address (soap/Remotable.h), so these descriptors
// are made once per operation and live as long as the library.
struct OperationClasses {
    // Owns the names built at run time, to which the descriptors hold bare pointers. A deque
    // leaves its elements in place when it grows at the end; a vector would move them and leave
    // the pointers to short strings dangling.
    std::deque<std::string> texts;
    std::vector<soap::MemberDesc> requestMembers;
    soap::MemberDesc resultMember{""};
    soap::ClassDesc request{""};
    soap::ClassDesc response{""};
    std::vector<std::size_t> sent;  // positions in the operation's parameters

    const char* Keep(std::string text) { return texts.emplace_back(std::move(text)).c_str(); }
};

const soap::TParamEntry* ParamEntry(const soap::TMethodEntry* method, std::string_view name) {
    return method ? method->Param(name) : nullptr;
}

// The key is the address of the operation's descriptor, so the entry is consulted only the first
// time an operation is seen. The reference returned stays valid after the lock is released,
// because nothing is erased from the map and each value has its own allocation. If building
// throws, the slot stays null and the next call builds again.
const OperationClasses& ClassesOf(const soap::InterfaceTable& table, const soap::TInterfaceEntry& entry,
                                  const soap::OperationDesc& op) {
    static std::mutex lock;
    static std::map<const soap::OperationDesc*, std::unique_ptr<OperationClasses>> made;
    std::lock_guard guard(lock);
    auto& slot = made[&op];
    if (slot) return *slot;
    auto c = std::make_unique<OperationClasses>();
    const soap::TMethodEntry* method = entry.Method(op.Name);
    for (std::uint32_t i = 0; i < op.ParamCount; ++i) {
        const soap::ParamDesc& p = op.Params[i];
        if (p.Direction == soap::ParamDirection::Out) continue;
        soap::MemberDesc m{p.Name, nullptr, p.Type, p.Flags, p.ItemName};
        if (const soap::TParamEntry* reg = ParamEntry(method, p.Name)) {
            // The registered flags replace those of the table, they are not merged with them; the
            // name and type still come from the table.
            m.Flags = static_cast<std::uint8_t>(reg->Flags);
            if (String item = reg->ArrayItemName(); !item.empty()) m.ItemName = c->Keep(item);
        }
        // Every parameter is sent (each one is assigned), so marking a nillable one optional only
        // lets a nil value (no object, a nil decimal or date-time) travel as an explicit nil.
        if (m.Nillable()) m.Flags |= soap::mfOptional;
        // The array type's own item name is the last resort, after the registry's and the
        // parameter's.
        if (p.Type.Word == soap::TypeWord::Array && !m.ItemName) m.ItemName = p.Type.Array->ItemName;
        c->requestMembers.push_back(m);
        // Grows in step with requestMembers, so request member i is parameter sent[i]. With
        // parameters in, out, in, it holds 0 and 2, and the caller passes two arguments.
        c->sent.push_back(i);
    }
    String returnName = method ? method->ReturnName() : String();
    // The registered name wins, then the table's, then the operation's name with "Result" added:
    // "Add" gives "AddResult".
    if (returnName.empty()) returnName = op.ReturnName ? op.ReturnName : String(op.Name) + "Result";
    // The items of an array result carry the item element registered for the return element, else
    // the array type's own.
    const char* resultItem = op.Result.Word == soap::TypeWord::Array ? op.Result.Array->ItemName : nullptr;
    if (const soap::TParamEntry* reg = ParamEntry(method, returnName))
        if (String item = reg->ArrayItemName(); !item.empty()) resultItem = c->Keep(item);
    c->resultMember = soap::MemberDesc{c->Keep(returnName), nullptr, op.Result, op.ReturnFlags, resultItem};
    const char* ns = c->Keep(entry.Namespace);
    // Built only after the loop, since data() would be invalidated by a later push_back that
    // reallocates.
    c->request = soap::ClassDesc{op.Name,
                                 nullptr,
                                 ns,
                                 nullptr,
                                 false,
                                 c->requestMembers.data(),
                                 static_cast<std::uint32_t>(c->requestMembers.size())};
    // The pointer to resultMember survives the move into the slot, which moves the unique_ptr and
    // not the object. A procedure's response has no members.
    c->response = soap::ClassDesc{c->Keep(String(op.Name) + "Response"),
                                  nullptr,
                                  ns,
                                  nullptr,
                                  false,
                                  op.Procedure ? nullptr : &c->resultMember,
                                  op.Procedure ? 0u : 1u};
    slot = std::move(c);
    return *slot;
}

}  // namespace

// Copies the envelope tag by tag and puts "***" for the text after a start tag whose local name is
// that of a secret parameter, at whatever depth it stands. With "pw" secret, "<a:pw>xy</a:pw>"
// becomes "<a:pw>***</a:pw>".
String RedactSecrets(const soap::OperationDesc& op, std::string_view envelope) {
    auto secret = [&](std::string_view local) {
        for (std::uint32_t i = 0; i < op.ParamCount; ++i)
            if (op.Params[i].Secret && local == op.Params[i].Name) return true;
        return false;
    };
    String out;
    out.reserve(envelope.size());
    std::size_t at = 0;
    while (at < envelope.size()) {
        std::size_t open = envelope.find('<', at);
        if (open == std::string_view::npos) break;
        std::size_t end = envelope.find('>', open);
        if (end == std::string_view::npos) break;
        out.append(envelope.substr(at, end + 1 - at));
        at = end + 1;
        std::string_view tag = envelope.substr(open + 1, end - open - 1);
        if (tag.empty() || tag[0] == '/' || tag[0] == '?' || tag[0] == '!' || tag.back() == '/') continue;
        // Attributes are cut off before the prefix is looked for, otherwise the colon in something
        // like xsi:type would be taken for the element's own.
        std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n"));
        if (std::size_t colon = name.find(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        if (!secret(name)) continue;
        // A parameter's text runs to its end tag (a scalar holds no element).
        std::size_t close = envelope.find('<', at);
        if (close == std::string_view::npos) break;
        // An empty element stays empty, so the output still shows that no value was sent.
        if (close > at) out += "***";
        at = close;
    }
    out.append(envelope.substr(at));
    return out;
}

TDocumentClient::TDocumentClient(const soap::InterfaceTable& table, soap::TSoapTransport& transport)
    : table_(table), transport_(transport) {
    std::optional<soap::TInterfaceEntry> entry = soap::InvRegistry().GetInterface(table.Interface.Guid);
    if (!entry)
        throw soap::ESOAPDomConvertError(String("the interface ") + table.Interface.Name +
                                         " is not registered");
    if (!(entry->InvokeOptions & soap::ioDocument))
        throw soap::ESOAPDomConvertError(String("the interface ") + table.Interface.Name +
                                         " is not of document style");
    entry_ = std::move(*entry);
}

// The match is exact, case included. The reference points into the table itself, which matters
// because ClassesOf uses its address as the key.
const soap::OperationDesc& TDocumentClient::Find(std::string_view operation) const {
    for (std::uint32_t i = 0; i < table_.OperationCount; ++i)
        if (operation == table_.Operations[i].Name) return table_.Operations[i];
    throw soap::ESOAPDomConvertError(String("the interface ") + table_.Interface.Name + " has no operation " +
                                     String(operation));
}

String TDocumentClient::Request(std::string_view operation, soap::ValueList args, String* action) {
    const soap::OperationDesc& op = Find(operation);
    const OperationClasses& c = ClassesOf(table_, entry_, op);
    // Out parameters are not counted. The check must precede the loop, which indexes sent by
    // argument position.
    if (args.size() != c.sent.size())
        throw soap::ESOAPDomConvertError(String(op.Name) + " takes " + std::to_string(c.sent.size()) +
                                         " arguments, not " + std::to_string(args.size()));
    TOwned<soap::TRemotable> request = soap::TRemotable::Create(c.request);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const soap::ParamDesc& p = op.Params[c.sent[i]];
        if (!soap::Fits(p.Type, args[i]))
            throw soap::ESOAPDomConvertError(String("the argument ") + p.Name + " of " + op.Name +
                                             " is not of its type");
        request->Assign(i, std::move(args[i]));
    }
    return Request(operation, *request, action);
}

// The class from which a caller creates the object for the Request overload that takes one.
const soap::ClassDesc& TDocumentClient::RequestClass(std::string_view operation) {
    return ClassesOf(table_, entry_, Find(operation)).request;
}

String TDocumentClient::Request(std::string_view operation, const soap::TRemotable& request, String* action) {
    const soap::OperationDesc& op = Find(operation);
    const OperationClasses& c = ClassesOf(table_, entry_, op);
    // Classes are compared by address: an object of another class with the same members is
    // refused.
    if (&request.Desc() != &c.request)
        throw soap::ESOAPDomConvertError(String("the request of ") + op.Name + " is not of its class");
    if (action) *action = entry_.SOAPAction(op.Name);
    return soap::BuildDocumentRequest(request, op.Name, c.request.Namespace);
}

soap::Value TDocumentClient::Call(std::string_view operation, soap::ValueList args) {
    const soap::OperationDesc& op = Find(operation);
    String action;
    String request = Request(operation, std::move(args), &action);
    String answer = transport_.Execute(action, request);
    const OperationClasses& c = ClassesOf(table_, entry_, op);
    TOwned<soap::TRemotable> response = soap::ReadDocumentResponse(c.response, answer);
    // Must come before member 0 is touched, as a procedure's response has none.
    if (op.Procedure) return soap::Value();
    if (!response->IsSpecified(0))
        throw soap::ESOAPDomConvertError(String("the answer of ") + op.Name + " holds no " +
                                         c.resultMember.Name);
    // The result is what Assign hands back while a zero value takes its place in the response,
    // which is destroyed on return.
    return response->Assign(0, soap::Value::Zero(op.Result.Word));
}

TOwned<soap::TRemotable> TDocumentClient::Invoke(std::string_view operation, soap::ValueList args) {
    const soap::OperationDesc& op = Find(operation);
    // Checked before Call, so that an operation that cannot yield an object is refused without
    // sending anything.
    if (op.Procedure || op.Result.Word != soap::TypeWord::Class)
        throw soap::ESOAPDomConvertError(String("the result of ") + op.Name + " is not an object");
    soap::Value result = Call(operation, std::move(args));
    if (auto* object = std::get_if<TOwned<soap::TRemotable>>(&result)) return std::move(*object);
    throw soap::ESOAPDomConvertError(String("the result of ") + op.Name + " is not an object");
}

}  // namespace contracts
