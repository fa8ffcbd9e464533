// Messages checked by an independent parser: libxml2's xmllint, run on the text as a strict XML 1.0
// parser with namespaces (no network, no DTD loading). Tests call it on every message they write.
//
//   EXPECT_EQ(testxml::XmlLint(xml), "");   // "" when xmllint accepts it, else its complaint
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testxml {

// "" when xmllint accepts xml as a well-formed, namespace-well-formed document; else what it
// reports (or why it could not be run).
std::string XmlLint(std::string_view xml);
// The same for many messages at once (one run of xmllint): "" when it accepts all of them, else
// its complaints, each naming the message by its position ("message 3: ...").
std::string XmlLint(const std::vector<std::string>& xmls);

// "" when xmllint finds xml valid against the XML Schema in the file xsd; else what it reports.
std::string XmlLintSchema(std::string_view xml, const std::string& xsd);

// A gtest-friendly form: an assertion failure naming xmllint's complaint and the message.
#define EXPECT_STRICT_XML(xml)                                                   \
    do {                                                                         \
        const std::string strict_xml_text_(xml);                                 \
        EXPECT_EQ(::testxml::XmlLint(strict_xml_text_), "") << strict_xml_text_; \
    } while (false)

}  // namespace testxml
