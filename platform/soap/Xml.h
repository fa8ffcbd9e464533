// The generic document/literal writer and reader of remotable instances, driven by the
// descriptors alone.
//
// Writing. An instance is written as an element whose children are its members in declared order
// (base members first): an optional member only while specified, a required member always. A
// member's element is in the namespace of the class that declares it, an array's items in the
// array type's namespace, and neither has one under the unqualified flag; a by-reference member
// is written under its global element's name, in its type's namespace. Values: text as is,
// Boolean "true"/"false", integers whole, Double as the shortest text that reads back to the same
// number ("INF", "-INF", "NaN"), decimal and date-time as their kept text, an enumeration by its
// value name, Variant with its xsi:type, an XML document as the member's child element, an array
// as a wrapper with one item element per entry (an unbounded array as a run of elements named
// after the member, no wrapper; an array of Byte as base64 text); an object of a class that
// extends the member's class carries its own type as xsi:type. Nil: a member without object
// (or a nil decimal, date-time, document, Variant) is an explicit nil when it is required or
// nillable; an optional member that is not nillable is left out when it holds no object, decimal
// or date-time (it reads back as never set: nil), and a nil document or Variant there is an
// empty element; a required date-time never set is "0001-01-01T00:00:00" and a required decimal
// never set "0", unless the member is nillable (a nillable decimal or date-time that holds none is
// always an explicit nil, never a made-up zero). Texts: what XML 1.0 cannot carry (a control
// character other than tab, line feed and carriage return, U+FFFE, U+FFFF, bytes that are not
// well-formed UTF-8, surrogates among them) is refused, naming the member; a carriage return is
// written as the reference "&#13;", so that no reader makes it a line feed.
//
// Reading matches child elements to members by local name (namespaces are not compared),
// assigns every member found through its setter (so exactly the members present become
// specified), keeps list items in message order and skips undeclared elements. An explicit nil
// makes a member specified with its zero value. An object element's xsi:type is taken when the
// remotable-type registry holds, under that type, a class that extends the member's class. Any failure (not
// XML, a DOCTYPE, an element nested deeper than kMaxDepth below the root, read or skipped, a character
// XML cannot carry, as it is or as a character reference, a reference to NUL included, a value that is
// not of its type, an enumeration text naming no value) raises ESOAPDomConvertError naming the member
// or the place in the message, and frees everything built so far.
// Documents are parsed without DTDs or entity declarations, and refused when not well-formed as
// XML 1.0 has it, naming the fault: besides what pugixml refuses, an undefined entity reference (or
// another '&' that starts no reference), '<' in an attribute value, an attribute given twice in a
// start tag, text or a CDATA section outside the root element and a second root element. ReadXml
// reads the message as it streams, straight into instances (soap/XmlStream.cpp); the envelope reads
// its body through pugixml's tree under the same rules (soap/XmlCodec.h), and both give the same
// outcome.
#pragma once

#include <string_view>

#include "soap/Remotable.h"

namespace soap {

inline constexpr int kMaxDepth =
    100;  // element nesting every reader accepts below its root (the envelope's too)

// The instance as a document: its class's global element (XML name in the class's namespace), or
// the element given, without XML declaration or indentation.
String WriteXml(const TRemotable& object);
String WriteXml(const TRemotable& object, std::string_view elementName, std::string_view nameSpace);

// The root element of xml read as an instance of cls (its name is not checked).
TOwned<TRemotable> ReadXml(const ClassDesc& cls, std::string_view xml);

// A document read under the readers' rules above (well-formed, no DOCTYPE, elements nested at most
// kMaxDepth below the root), written again as its elements and texts alone: each element under its
// local name (its prefix dropped) without attributes or namespace declarations, each as a start and
// an end tag; comments and processing instructions left out; CDATA sections and texts as escaped
// text (&amp; &lt; &gt;), references resolved. A reader that goes by tag text finds in it exactly the
// elements and values an XML reader finds in the document, whatever their prefixes, attributes and
// blanks. ESOAPDomConvertError, naming the fault, for a text that is not such a document.
String ElementsAndTexts(std::string_view xml);

}  // namespace soap
