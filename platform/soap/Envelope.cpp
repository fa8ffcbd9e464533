#include "soap/Envelope.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <pugixml.hpp>

#include "soap/XmlCodec.h"

namespace soap {

namespace {

// Collects pugixml's output. A carriage return can only come from a text or attribute value (the
// raw format adds no line breaks), and a reader turns a bare one into a line feed, so it is
// written as a character reference and travels unchanged.
struct StringWriter : pugi::xml_writer {
    String out;
    void write(const void* data, size_t size) override {
        std::string_view chunk(static_cast<const char*>(data), size);
        for (std::size_t cr; (cr = chunk.find('\r')) != std::string_view::npos; chunk.remove_prefix(cr + 1)) {
            out.append(chunk.substr(0, cr));
            out += "&#13;";
        }
        out.append(chunk);
    }
};

std::string_view LocalName(std::string_view qname) {
    auto colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view qname) {
    auto colon = qname.find(':');
    return colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
}

// The namespace bound to prefix ("" for the default namespace) where node stands.
String NamespaceOf(pugi::xml_node node, std::string_view prefix) {
    String attr = prefix.empty() ? String("xmlns") : "xmlns:" + String(prefix);
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
    return {};
}

bool Is(pugi::xml_node node, std::string_view local, std::string_view ns) {
    return node.type() == pugi::node_element && LocalName(node.name()) == local &&
           NamespaceOf(node, PrefixOf(node.name())) == ns;
}

// The attribute of node whose local name is local in namespace ns.
pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view local, std::string_view ns) {
    for (pugi::xml_attribute a : node.attributes()) {
        std::string_view name = a.name();
        if (LocalName(name) != local || PrefixOf(name).empty() || PrefixOf(name) == "xmlns") continue;
        if (NamespaceOf(node, PrefixOf(name)) == ns) return a;
    }
    return {};
}

pugi::xml_node FirstElement(pugi::xml_node node) {
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return {};
}

String InnerXml(pugi::xml_node node) {
    StringWriter w;
    if (*node.value()) {  // a first text, kept in the element by the parser (see ParseDocument)
        pugi::xml_document text;
        text.append_child(pugi::node_pcdata).set_value(node.value());
        text.first_child().print(w, "", pugi::format_raw, pugi::encoding_utf8);
    }
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}

[[noreturn]] void RaiseFault(pugi::xml_node fault) {
    String code, text, actor, detail;
    for (pugi::xml_node c = fault.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view name = LocalName(c.name());
        if (name == "faultcode")
            code = c.child_value();
        else if (name == "faultstring")
            text = c.child_value();
        else if (name == "faultactor")
            actor = c.child_value();
        else if (name == "detail")
            detail = InnerXml(c);
    }
    throw ERemotableException(text, code, actor, detail);
}

// Parses an answer and gives its Body's first element (null for an empty Body); a Fault raises.
pugi::xml_node OpenBody(pugi::xml_document& doc, std::string_view envelope) {
    ParseDocument(doc, envelope);
    pugi::xml_node root = doc.document_element();
    if (!Is(root, "Envelope", kSoapEnvNs))
        throw ESOAPDomConvertError("the answer is not a SOAP 1.1 envelope");
    CheckNesting(doc, kMaxDepth + 2);  // the envelope and its Body above the message's root
    pugi::xml_node body;
    for (pugi::xml_node c = FirstElement(root); c; c = c.next_sibling())
        if (Is(c, "Body", kSoapEnvNs)) {
            body = c;
            break;
        }
    if (!body) throw ESOAPDomConvertError("the SOAP envelope has no Body");
    pugi::xml_node first = FirstElement(body);
    if (first && Is(first, "Fault", kSoapEnvNs)) RaiseFault(first);
    return first;
}

// ---- RPC/encoded writing -------------------------------------------------------------------------

class RpcWriter {
  public:
    explicit RpcWriter(pugi::xml_node envelope) : env_(envelope) {}

    String Name(std::string_view name, std::string_view ns) {
        if (ns == kXsdNs) return "xsd:" + String(name);
        auto it = prefixes_.find(ns);
        if (it == prefixes_.end()) {
            String prefix = "NS" + std::to_string(prefixes_.size() + 1);
            env_.append_attribute(("xmlns:" + prefix).c_str()).set_value(String(ns).c_str());
            it = prefixes_.emplace(String(ns), prefix).first;
        }
        return it->second + ":" + String(name);
    }

    void Value(pugi::xml_node parent, const TSoapValue& v) {
        pugi::xml_node e = parent.append_child(v.Name.c_str());
        switch (v.Kind) {
            case TSoapValue::TKind::Nil:
                e.append_attribute("xsi:nil").set_value("true");
                break;
            case TSoapValue::TKind::Scalar:
                e.append_attribute("xsi:type").set_value(Name(v.TypeName, v.TypeNamespace).c_str());
                e.text().set(v.Text.c_str());
                break;
            case TSoapValue::TKind::Struct:
                e.append_attribute("xsi:type").set_value(Name(v.TypeName, v.TypeNamespace).c_str());
                for (const auto& m : v.Children) Value(e, m);
                break;
            case TSoapValue::TKind::Array:
                e.append_attribute("xsi:type").set_value("SOAP-ENC:Array");
                e.append_attribute("SOAP-ENC:arrayType")
                    .set_value(
                        (Name(v.TypeName, v.TypeNamespace) + "[" + std::to_string(v.Children.size()) + "]")
                            .c_str());
                for (const auto& item : v.Children) Value(e, item);
                break;
        }
    }

  private:
    pugi::xml_node env_;
    std::map<String, String, std::less<>> prefixes_;
};

pugi::xml_node NewEnvelope(pugi::xml_document& doc, bool encoded, const char* encoding = "utf-8") {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value(encoding);
    pugi::xml_node env = doc.append_child("SOAP-ENV:Envelope");
    env.append_attribute("xmlns:SOAP-ENV").set_value(String(kSoapEnvNs).c_str());
    env.append_attribute("xmlns:xsd").set_value(kXsdNs);
    env.append_attribute("xmlns:xsi").set_value(kXsiNs);
    if (encoded) env.append_attribute("xmlns:SOAP-ENC").set_value(String(kSoapEncNs).c_str());
    pugi::xml_node body = env.append_child("SOAP-ENV:Body");
    if (encoded) body.append_attribute("SOAP-ENV:encodingStyle").set_value(String(kSoapEncNs).c_str());
    return body;
}

String Save(const pugi::xml_document& doc, pugi::xml_encoding encoding = pugi::encoding_utf8) {
    StringWriter w;
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, encoding);
    return std::move(w.out);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Refuses a text of value (or of its members and items) with a character beyond U+00FF, naming the
// argument it belongs to: ISO-8859-1 has no byte for it, and none is put in its place.
void CheckLatin1(const TSoapValue& value, const String& argument) {
    const String& t = value.Text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        // UTF-8: one byte below 0x80; a lead byte of 0xC2 or 0xC3 starts U+0080..U+00FF; any other
        // lead byte starts a character beyond.
        if (c < 0x80) continue;
        if ((c == 0xC2 || c == 0xC3) && i + 1 < t.size()) {
            ++i;
            continue;
        }
        throw ESOAPDomConvertError("the argument " + argument +
                                   " holds a character that ISO-8859-1 cannot carry");
    }
    for (const TSoapValue& child : value.Children) CheckLatin1(child, argument);
}

// Refuses a text of value (or of its members and items) that XML cannot carry, naming the argument
// and the member or item it is in.
void CheckXmlText(const TSoapValue& value, const String& where) {
    if (String fault = XmlTextFault(value.Text); !fault.empty())
        throw ESOAPDomConvertError("the argument " + where + " holds " + fault);
    for (const TSoapValue& child : value.Children) CheckXmlText(child, where + "." + child.Name);
}

// ---- RPC/encoded reading -------------------------------------------------------------------------

// A multi-reference value is read into every place whose href names it. The first reading of a
// value is the message itself; every later one is a copy, and references that each name the next
// value twice would multiply a small message into an unbounded tree. The bytes of those copies are
// counted, and may not pass kExpansao times the message's size (nor kCopiasMinimo, for a small
// message that shares a value widely): beyond that the answer is refused before it is built.
constexpr std::size_t kExpansao = 4;
constexpr std::size_t kCopiasMinimo = std::size_t{4} << 20;

class RpcReader {
  public:
    RpcReader(pugi::xml_node body, std::size_t messageSize)
        : budget_(std::max(kExpansao * messageSize, kCopiasMinimo)) {
        // every element carrying an id, for href="#id" references (no recursion)
        std::vector<pugi::xml_node> stack{body};
        while (!stack.empty()) {
            pugi::xml_node n = stack.back();
            stack.pop_back();
            if (pugi::xml_attribute id = n.attribute("id")) ids_.emplace(id.value(), Target{n});
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) stack.push_back(c);
        }
    }

    // copy: e is read again, inside a value some href already had read.
    TSoapValue Read(pugi::xml_node e, int depth, bool copy = false) {
        if (depth > kMaxDepth)
            throw ESOAPDomConvertError("the answer nests values deeper than the reader accepts");
        TSoapValue v;
        v.Name = String(LocalName(e.name()));
        pugi::xml_node content = e;
        if (pugi::xml_attribute href = e.attribute("href"); href && href.value()[0] == '#') {
            auto it = ids_.find(href.value() + 1);
            if (it == ids_.end())
                throw ESOAPDomConvertError("the answer refers to a value it does not hold: " + v.Name);
            content = it->second.Element;
            copy = copy || it->second.Read;
            it->second.Read = true;
            ++depth;  // a chain of references counts as nesting
        }
        if (copy) Spend(sizeof(TSoapValue) + v.Name.size());
        if (pugi::xml_attribute nil = Attribute(content, "nil", kXsiNs)) {
            std::string_view t = nil.value();
            if (t == "true" || t == "1") return v;
        }
        String typeNs, typeName;
        if (pugi::xml_attribute type = Attribute(content, "type", kXsiNs)) {
            typeName = String(LocalName(type.value()));
            typeNs = NamespaceOf(content, PrefixOf(type.value()));
        }
        pugi::xml_attribute arrayType = Attribute(content, "arrayType", kSoapEncNs);
        if (arrayType || (typeName == "Array" && typeNs == kSoapEncNs)) {
            v.Kind = TSoapValue::TKind::Array;
            if (arrayType) {
                std::string_view at = arrayType.value();
                at = at.substr(0, at.find('['));
                v.TypeName = String(LocalName(at));
                v.TypeNamespace = NamespaceOf(content, PrefixOf(at));
            }
            for (pugi::xml_node c = FirstElement(content); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) v.Children.push_back(Read(c, depth + 1, copy));
            return v;
        }
        v.TypeName = typeName;
        v.TypeNamespace = typeNs;
        // Children make a struct; so does a type of the service's own without text (an empty
        // struct). Text under such a type is an enumeration's value.
        if (FirstElement(content) || (!typeNs.empty() && typeNs != kXsdNs && !*content.child_value())) {
            v.Kind = TSoapValue::TKind::Struct;
            for (pugi::xml_node c = FirstElement(content); c; c = c.next_sibling())
                if (c.type() == pugi::node_element) v.Children.push_back(Read(c, depth + 1, copy));
            return v;
        }
        v.Kind = TSoapValue::TKind::Scalar;
        v.Text = content.child_value();
        if (copy) Spend(v.Text.size());
        return v;
    }

  private:
    void Spend(std::size_t cost) {
        if (cost > budget_)
            throw ESOAPDomConvertError(
                "A resposta SOAP foi recusada: suas referências (href) repetem os mesmos valores além do "
                "tamanho que o leitor aceita.");
        budget_ -= cost;
    }

    struct Target {
        pugi::xml_node Element;
        bool Read = false;  // some href has read it already
    };
    std::size_t budget_;  // bytes that copies may still take
    std::map<String, Target, std::less<>> ids_;
};

}  // namespace

// ---- TSoapValue ------------------------------------------------------------------------------------

TSoapValue TSoapValue::Nil(String name) {
    TSoapValue v;
    v.Name = std::move(name);
    return v;
}

TSoapValue TSoapValue::Scalar(String name, String xsdType, String text) {
    TSoapValue v;
    v.Kind = TKind::Scalar;
    v.Name = std::move(name);
    v.TypeName = std::move(xsdType);
    v.TypeNamespace = kXsdNs;
    v.Text = std::move(text);
    return v;
}

TSoapValue TSoapValue::String_(String name, String text) {
    return Scalar(std::move(name), "string", std::move(text));
}

TSoapValue TSoapValue::Int(String name, Integer value) {
    return Scalar(std::move(name), "int", std::to_string(value));
}

TSoapValue TSoapValue::Struct(String name, String typeName, String typeNamespace,
                              std::vector<TSoapValue> members) {
    TSoapValue v;
    v.Kind = TKind::Struct;
    v.Name = std::move(name);
    v.TypeName = std::move(typeName);
    v.TypeNamespace = std::move(typeNamespace);
    v.Children = std::move(members);
    return v;
}

TSoapValue TSoapValue::Array(String name, String itemType, String itemNamespace,
                             std::vector<TSoapValue> items) {
    TSoapValue v = Struct(std::move(name), std::move(itemType), std::move(itemNamespace), std::move(items));
    v.Kind = TKind::Array;
    return v;
}

const TSoapValue* TSoapValue::Find(std::string_view name) const {
    for (const auto& c : Children)
        if (c.Name == name) return &c;
    return nullptr;
}

String TSoapValue::ChildText(std::string_view name) const {
    const TSoapValue* c = Find(name);
    return c ? c->Text : String();
}

// ---- envelopes ---------------------------------------------------------------------------------------

String BuildRpcRequest(const TRpcCall& call) {
    const bool latin1 = SameName(call.Encoding, "ISO-8859-1");
    if (!latin1 && !call.Encoding.empty() && !SameName(call.Encoding, "utf-8"))
        throw ESOAPDomConvertError("the encoding " + call.Encoding + " is not supported");
    for (const auto& arg : call.Arguments) CheckXmlText(arg, arg.Name);
    if (latin1)
        for (const auto& arg : call.Arguments) CheckLatin1(arg, arg.Name);
    pugi::xml_document doc;
    pugi::xml_node body = NewEnvelope(doc, true, latin1 ? call.Encoding.c_str() : "utf-8");
    RpcWriter writer(doc.document_element());
    pugi::xml_node op = body.append_child(writer.Name(call.Operation, call.Namespace).c_str());
    for (const auto& arg : call.Arguments) writer.Value(op, arg);
    return Save(doc, latin1 ? pugi::encoding_latin1 : pugi::encoding_utf8);
}

std::vector<TSoapValue> ReadRpcResponse(std::string_view envelope) {
    pugi::xml_document doc;
    pugi::xml_node response = OpenBody(doc, envelope);
    if (!response) throw ESOAPDomConvertError("the SOAP answer has an empty Body");
    RpcReader reader(response.parent(), envelope.size());
    std::vector<TSoapValue> out;
    for (pugi::xml_node c = FirstElement(response); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(reader.Read(c, 0));
    return out;
}

String BuildDocumentRequest(const TRemotable& object, std::string_view elementName,
                            std::string_view nameSpace) {
    pugi::xml_document doc;
    pugi::xml_node body = NewEnvelope(doc, false);
    pugi::xml_node element = body.append_child("r");
    XmlWriter writer(element);
    element.set_name(writer.Name(elementName, nameSpace).c_str());
    writer.Members(element, object);
    return Save(doc);
}

String BuildDocumentRequest(const TRemotable& object) {
    const ClassDesc& cls = object.Desc();
    return BuildDocumentRequest(object, cls.TypeName(), cls.Namespace);
}

TOwned<TRemotable> ReadDocumentResponse(const ClassDesc& cls, std::string_view envelope) {
    pugi::xml_document doc;
    pugi::xml_node element = OpenBody(doc, envelope);
    if (!element) throw ESOAPDomConvertError("the SOAP answer has an empty Body");
    return XmlReader().Object(element, cls, 0);
}

String SoapActionFor(std::string_view pattern, std::string_view operation) {
    static constexpr std::string_view kMarker = "%operationName%";
    String out(pattern);
    auto at = out.find(kMarker);
    if (at != String::npos) out.replace(at, kMarker.size(), operation);
    return out;
}

}  // namespace soap
