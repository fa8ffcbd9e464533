// Internal to platform/soap: the pugixml side of the document/literal writer and reader, for the
// SOAP envelope to write and read instances inside its own document.
#pragma once

#include <array>
#include <map>
#include <pugixml.hpp>
#include <unordered_map>

#include "soap/Remotable.h"

namespace soap {

// Writes instances under pugixml nodes. Namespace prefixes are declared, on first use, on the
// declaration element given at construction (the envelope, or the document's root).
class XmlWriter {
  public:
    explicit XmlWriter(pugi::xml_node declarations) : decl_(declarations) {}
    // The element name of name in namespace ns ("" for none), its prefix declared if new.
    String Name(std::string_view name, std::string_view ns);
    // A new child element of parent named name in namespace ns ("" for none).
    pugi::xml_node Element(pugi::xml_node parent, std::string_view name, std::string_view ns);
    // Writes the members of object as children of element.
    void Members(pugi::xml_node element, const TRemotable& object);
    // Writes a value of type t into element (text, children, or nil).
    void Fill(pugi::xml_node element, const TypeRef& t, const Value& v, bool nilAllowed, bool required);
    void Nil(pugi::xml_node element);

  private:
    const String& Prefix(std::string_view ns);
    void Member(pugi::xml_node parent, const TRemotable& object, std::size_t i);
    // The qualified name of key's element, made once per writer.
    const String& Cached(std::unordered_map<const void*, String>& cache, const void* key,
                         std::string_view name, std::string_view ns);
    pugi::xml_node decl_;
    std::map<String, String, std::less<>> prefixes_;
    std::unordered_map<const void*, String> names_, items_;  // by MemberDesc
    String nil_;
};

// Reads instances from pugixml elements (see soap/Xml.h for the rules).
class XmlReader {
  public:
    XmlReader() = default;
    explicit XmlReader(InstancePool* pool) : pool_(pool) {}
    // Reads element's children into object; depth counts the elements above element.
    void Members(pugi::xml_node element, TRemotable& object, int depth);
    // Names the member being read, for error texts.
    struct Where {
        const ClassDesc* Owner;
        const MemberDesc* Member;
    };
    // The value of type t that element carries (what an explicit nil gives included).
    Value Read(pugi::xml_node element, const TypeRef& t, int depth, const Where& where);
    // The same, stored into `into` (its old value replaced; on a failure it may hold a part).
    void ReadInto(pugi::xml_node element, const TypeRef& t, int depth, const Where& where, Value& into);
    static bool IsNil(pugi::xml_node element);
    // The class an object element is read as: the one its xsi:type names when that class extends
    // the declared one (looked up in the remotable-type registry), else the declared class.
    static const ClassDesc* DerivedClass(pugi::xml_node element, const ClassDesc& declared);

  private:
    // The layout of cls, from a small table kept by this reader (a message makes thousands of
    // objects of a few dozen classes).
    const ClassLayout& LayoutOf(const ClassDesc& cls);
    InstancePool* pool_ = nullptr;  // where the objects and texts read are made; the heap when null
    String joined_;                 // a value's text made of several parts, while it is read
    struct LayoutSlot {
        const ClassDesc* Class = nullptr;
        const ClassLayout* Layout = nullptr;
    };
    std::array<LayoutSlot, 256> layouts_{};
};

// The XML Schema type (local name) and text of a Variant; false for Empty and Null (written as nil).
bool VariantText(const Variant& var, String& type, String& text);
// The Variant that text of that XML Schema type (local name) stands for: Boolean, SmallInt, Integer,
// Int64, Double (float and double), Currency or Double (decimal), a date-time; any other type as
// text. ESOAPDomConvertError when the text is not of its type.
Variant VariantOfType(std::string_view type, std::string_view text);

// WriteXml's text made through XmlWriter and pugixml (the envelope's path), for tests.
String WriteXmlTree(const TRemotable& object, std::string_view elementName, std::string_view nameSpace);

// Parses xml into doc without DTDs; ESOAPDomConvertError when it is not well-formed or has a DOCTYPE.
void ParseDocument(pugi::xml_document& doc, std::string_view xml);

}  // namespace soap
