// What XML can carry: texts refused by every writer and every reader when XML 1.0 has no form for
// them, every message written checked by an independent parser (xmllint); one nesting limit for
// every reader; nil decimals and date-times written as nil or left out, never as a made-up value.
#include <gtest/gtest.h>

#include "ExampleUnit.h"
#include "contracts/freight/WSCargas.h"
#include "contracts/services/WSIntegracaoRavex.h"
#include "rtl/DateUtils.h"
#include "soap/Envelope.h"
#include "soap/Xml.h"
#include "soap/XmlCodec.h"
#include "tests/support/xml/XmlLint.h"

namespace {

using soap::ESOAPDomConvertError;
using soap::TRemotable;

#define XSI "http://www.w3.org/2001/XMLSchema-instance"
#define ENVELOPE                                                                         \
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsi=\"" XSI \
    "\" "                                                                                \
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><e:Body>"
#define ENVELOPE_END "</e:Body></e:Envelope>"

// The error a call raises ("" when it raises none).
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const ESOAPDomConvertError& e) {
        return e.Message;
    }
    return "";
}

// Each way a text leaves the system: the name it is reported under, and the message written.
struct Writer {
    const char* name;
    const char* named;  // what the refusal names
    std::function<std::string(const std::string& text)> write;
};

std::vector<Writer> Writers() {
    auto carga = [](const std::string& text) {
        auto c = TRemotable::Create(exemplo::Carga2);
        c->Set("NumeroCarga", String(text));
        return c;
    };
    auto lacres = [](const std::string& text) {  // a text as a list item
        auto c = TRemotable::Create(exemplo::Carga2);
        c->SetList("Lacres", soap::MakeList(String("ok"), String(text)));
        return c;
    };
    auto rpc = [](const char* encoding) {
        return [encoding](const std::string& text) {
            soap::TRpcCall call{"ConsultaCep", "urn:Cep", {}, encoding};
            call.Arguments.push_back(soap::TSoapValue::String_("cep", "01001000"));
            call.Arguments.push_back(soap::TSoapValue::Struct(
                "endereco", "Endereco", "urn:Cep", {soap::TSoapValue::String_("logradouro", text)}));
            return soap::BuildRpcRequest(call);
        };
    };
    return {
        {"plain writer", "Carga2.NumeroCarga",
         [=](const std::string& t) { return soap::WriteXml(*carga(t)); }},
        {"plain writer, list item", "Carga2.Lacres",
         [=](const std::string& t) { return soap::WriteXml(*lacres(t)); }},
        {"tree writer", "Carga2.NumeroCarga",
         [=](const std::string& t) {
             return soap::WriteXmlTree(*carga(t), "Carga", exemplo::Carga2.Namespace);
         }},
        {"document request", "Carga2.NumeroCarga",
         [=](const std::string& t) { return soap::BuildDocumentRequest(*carga(t)); }},
        {"document request, list item", "Carga2.Lacres",
         [=](const std::string& t) { return soap::BuildDocumentRequest(*lacres(t)); }},
        {"RPC/encoded request", "the argument endereco.logradouro", rpc("")},
        {"RPC/encoded request in ISO-8859-1", "the argument endereco.logradouro", rpc("ISO-8859-1")},
    };
}

TEST(XmlText, EveryWriterRefusesATextXmlCannotCarryNamingTheMember) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;  // part of the refusal
    } cases[] = {
        {"U+0001",
         "A\x01"
         "B",
         "U+0001 at byte 1, a character XML cannot carry"},
        {"escape, after a long plain run", "abcdefghijklmnop\x1b", "U+001B at byte 16"},
        {"NUL", std::string("A\0B", 3), "U+0000 at byte 1"},
        {"form feed", "\f", "U+000C"},
        {"backspace after a tab, mid-word", "abc\t\bdefgh", "U+0008 at byte 4"},
        {"U+FFFE", "\xEF\xBF\xBE", "U+FFFE"},
        {"U+FFFF", "x\xEF\xBF\xBF", "U+FFFF at byte 1"},
        {"an invalid byte", "S\xE3o Paulo", "the byte 0xE3 at byte 1, which is not UTF-8"},
        {"a byte that starts nothing", "\xFF", "the byte 0xFF at byte 0, which is not UTF-8"},
        {"a stray continuation byte", "abc\x80", "the byte 0x80 at byte 3"},
        {"a sequence cut short at the end", "Goi\xC3", "the byte 0xC3 at byte 3"},
        {"an overlong form", "\xC0\xAF", "the byte 0xC0"},
        {"a lone surrogate in UTF-8", "a\xED\xA0\x80", "the byte 0xED at byte 1"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "the byte 0xF4"},
    };
    for (const Writer& w : Writers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::string error = ErrorOf([&] { w.write(c.text); });
            EXPECT_NE(error.find(w.named), std::string::npos) << error;
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
    }
}

TEST(XmlText, WhatXmlCarriesIsWrittenForAStrictParserAndReadBackUnchanged) {
    // Tab, line feed and carriage return (written as a reference, so no reader makes it a line
    // feed), DEL, characters of every UTF-8 length up to U+10FFFF, U+FFFD, markup characters.
    const std::string texts[] = {
        "tab\there\nline\r\nCR alone\r",
        "del\x7f",
        "Goiânia—São Paulo \xEF\xBF\xBD \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
        "<&>\"' ]]> &#0;",
    };
    for (const std::string& text : texts) {
        for (const Writer& w : Writers()) {
            if (std::string(w.name).find("ISO-8859-1") != std::string::npos) continue;
            SCOPED_TRACE(std::string(w.name) + ": " + text);
            std::string xml = w.write(text);
            EXPECT_STRICT_XML(xml);
            if (std::string(w.name).find("RPC") != std::string::npos) {
                auto values = soap::ReadRpcResponse(xml);
                ASSERT_EQ(values.size(), 2u);
                EXPECT_EQ(values[1].ChildText("logradouro"), text);
            } else if (std::string(w.name).find("document") != std::string::npos) {
                auto c = soap::ReadDocumentResponse(exemplo::Carga2, xml);
                EXPECT_TRUE(c->Get<String>("NumeroCarga") == text ||
                            std::get<soap::TText>(c->List("Lacres")[1]) == text);
            } else {
                for (auto read : {soap::ReadXml, soap::ReadXmlTree}) {
                    auto c = read(exemplo::Carga2, xml);
                    EXPECT_TRUE(c->Get<String>("NumeroCarga") == text ||
                                std::get<soap::TText>(c->List("Lacres")[1]) == text);
                }
            }
        }
    }
}

TEST(XmlText, TheTextWriterWritesWhatTheTreeWriterWritesWhereverTheSpecialCharactersFall) {
    // Each byte that needs a reference or a look, at every place of a run longer than one pass
    // of the scan, twice in one text; a text many times the writer's first room; a refusal's byte.
    auto write = [](const std::string& text, auto writer) {
        auto c = TRemotable::Create(exemplo::Carga2);
        c->Set("NumeroCarga", String(text));
        c->SetList("Lacres", soap::MakeList(String(text), String("x")));
        return writer(*c);
    };
    auto plain = [](const TRemotable& c) { return soap::WriteXml(c); };
    auto tree = [](const TRemotable& c) { return soap::WriteXmlTree(c, "Carga", exemplo::Carga2.Namespace); };
    const char* const specials[] = {"&",  "<",  ">",    "\"", "'", "\r",
                                    "\t", "\n", "\x7f", "ç",  "€", "\xF0\x9F\x98\x80"};
    for (const char* special : specials) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::string text = std::string(at, 'a') + special + std::string(at % 17, 'b') + special + "c";
            SCOPED_TRACE(testing::PrintToString(text));
            EXPECT_EQ(write(text, plain), write(text, tree));
        }
    }
    std::string big;
    for (int i = 0; i < 3000; ++i) big += "S\xC3\xA3o <Paulo> & \"Goi\xC3\xA2nia\"\r\n";
    EXPECT_EQ(write(big, plain), write(big, tree));
    for (std::size_t at = 0; at <= 40; ++at) {
        std::string error =
            ErrorOf([&] { write(std::string(at, 'a') + "\x01" + std::string(20, 'b'), plain); });
        EXPECT_NE(error.find("U+0001 at byte " + std::to_string(at) + ","), std::string::npos) << error;
    }
}

TEST(XmlText, TheStreamingReaderReadsWhatTheTreeReaderReadsWhereverTheSpecialCharactersFall) {
    // Each reference, character or byte that stops a plain run (well formed or not), at every
    // place of a run longer than one pass of the scan, twice in one text: a text read in place,
    // a text in two parts around a comment, a list item.
    const char* const specials[] = {"&lt;",
                                    "&gt;",
                                    "&amp;",
                                    "&quot;",
                                    "&apos;",
                                    "&#13;",
                                    "&#xD;",
                                    "&#65;",
                                    "&#x7f;",
                                    "&#xe7;",
                                    "&#1234567;",
                                    "&#x10FFFF;",
                                    "&#x;",
                                    "&bogus;",
                                    "&",
                                    "&lt",
                                    "\r",
                                    "\r\n",
                                    "\t",
                                    "\n",
                                    "\xC3\xA7",
                                    "\xE2\x82\xAC",
                                    "\xF0\x9F\x98\x80",
                                    "\xC3",
                                    "\xA7",
                                    "\xC3\xC3\xA7",
                                    "\xC0\xAF",
                                    "\xDF\xBF",
                                    "\xC2\x80",
                                    "\x01",
                                    "]]>"};
    auto outcome = [](bool streamed, const std::string& xml) -> std::string {
        try {
            auto c = streamed ? soap::ReadXml(exemplo::Carga2, xml) : soap::ReadXmlTree(exemplo::Carga2, xml);
            return soap::WriteXml(*c);
        } catch (const ESOAPDomConvertError&) {
            return "refused";
        }
    };
    for (const char* special : specials) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::string text = std::string(at, 'a') + special + std::string(at % 17, 'b') + special + "c";
            for (const std::string& xml :
                 {"<Carga><NumeroCarga>" + text + "</NumeroCarga></Carga>",
                  "<Carga><NumeroCarga>" + text + "<!-- -->" + text + "</NumeroCarga></Carga>",
                  "<Carga><Lacres><string>" + text + "</string><string>x</string></Lacres></Carga>"}) {
                SCOPED_TRACE(testing::PrintToString(xml));
                EXPECT_EQ(outcome(true, xml), outcome(false, xml));
            }
        }
    }
    // Texts of every length up to beyond what is left of a chunk of the instance storage, one
    // after the other, and one longer than a whole chunk.
    std::string items;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        while (text.size() < static_cast<std::size_t>(i * 37 % 1700))
            text += "S\xC3\xA3o &lt;Paulo&gt;&#13;\r\n";
        items += "<string>" + text + "</string>";
    }
    std::string huge;
    while (huge.size() < 200000) huge += "Goi\xC3\xA2nia &amp; Bras\xC3\xADlia\r\n";
    for (const std::string& xml : {"<Carga><Lacres>" + items + "</Lacres></Carga>",
                                   "<Carga><NumeroCarga>" + huge + "</NumeroCarga></Carga>"}) {
        const std::string streamed = outcome(true, xml);
        EXPECT_NE(streamed, "refused");
        EXPECT_EQ(streamed, outcome(false, xml));
    }
}

// Each way a message comes in, wrapping the content of a Carga's NumeroCarga element.
struct Reader {
    const char* name;
    std::function<void(const std::string& content)> read;
};

std::vector<Reader> Readers() {
    auto message = [](const std::string& content) {
        return "<Carga><NumeroCarga>" + content + "</NumeroCarga></Carga>";
    };
    return {
        {"streaming reader", [=](const std::string& c) { soap::ReadXml(exemplo::Carga2, message(c)); }},
        {"tree reader", [=](const std::string& c) { soap::ReadXmlTree(exemplo::Carga2, message(c)); }},
        {"document answer",
         [=](const std::string& c) {
             soap::ReadDocumentResponse(exemplo::Carga2, ENVELOPE + message(c) + ENVELOPE_END);
         }},
        {"RPC/encoded answer",
         [=](const std::string& c) {
             soap::ReadRpcResponse(ENVELOPE "<r:R xmlns:r=\"urn:r\"><NumeroCarga xsi:type=\"xsd:string\">" +
                                   c + "</NumeroCarga></r:R>" ENVELOPE_END);
         }},
    };
}

TEST(XmlText, EveryReaderRefusesAMessageCarryingWhatXmlCannot) {
    struct Case {
        const char* name;
        std::string content;  // of NumeroCarga
        const char* fault;    // part of the refusal
    } cases[] = {
        {"a reference to NUL", "A&#0;B", "a reference to U+0000"},
        {"a hexadecimal reference to NUL", "A&#x000;B", "a reference to U+0000"},
        {"a reference to U+0001", "&#1;", "a reference to U+0001"},
        {"a reference to U+001F", "&#x1f;", "a reference to U+001F"},
        {"a reference to a lone surrogate", "&#xD800;", "a reference to U+D800 (a lone surrogate)"},
        {"a reference to U+FFFE", "&#65534;", "a reference to U+FFFE"},
        {"a reference beyond U+10FFFF", "&#x110000;", "a reference beyond U+10FFFF"},
        {"a reference that wraps round to 'A'", "&#x100000041;", "a reference beyond U+10FFFF"},
        {"in an attribute", "<x a='&#1;'/>", "a reference to U+0001"},
        {"in an element read past", "x<Desconhecido><y>&#0;</y></Desconhecido>", "a reference to U+0000"},
        {"in an attribute of an element read past", "x<Desconhecido a='&#xDFFF;'/>", "U+DFFF"},
        {"U+0001 as it is",
         "A\x01"
         "B",
         "U+0001 at byte"},
        {"a NUL byte", std::string("A\0B", 3), "U+0000 at byte"},
        {"backspace after a tab, mid-word", "abcdefghijk\t\bxyzw", "U+0008 at byte"},
        {"an invalid byte", "S\xE3o", "the byte 0xE3"},
        {"a lone surrogate in UTF-8", "\xED\xA0\x80", "the byte 0xED"},
        {"U+FFFF as it is", "\xEF\xBF\xBF", "U+FFFF"},
    };
    for (const Reader& r : Readers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(r.name) + ": " + c.name);
            std::string error = ErrorOf([&] { r.read(c.content); });
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
    }
    // What only looks like a reference (in a CDATA section, a comment, escaped) is text.
    for (const char* content : {"<![CDATA[&#0;]]>", "<!-- &#0; -->&amp;#0;"}) {
        for (const Reader& r : Readers())
            EXPECT_EQ(ErrorOf([&] { r.read(content); }), "") << r.name << content;
    }
    EXPECT_EQ(soap::ReadXml(exemplo::Carga2,
                            "<Carga><NumeroCarga>&#9;&#xA;&#13;&#xFFFD;&#x10FFFF;</NumeroCarga></Carga>")
                  ->Get<String>("NumeroCarga"),
              "\t\n\r\xEF\xBF\xBD\xF4\x8F\xBF\xBF");
}

TEST(XmlText, MessagesInOtherEncodingsAreCheckedToo) {
    // Read through pugixml's tree, which converts them: their characters are checked all the same.
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><Carga><NumeroCarga>";
    EXPECT_EQ(
        soap::ReadXml(exemplo::Carga2, latin1 + "S\xE3o</NumeroCarga></Carga>")->Get<String>("NumeroCarga"),
        "S\xC3\xA3o");
    EXPECT_NE(ErrorOf([&] {
                  soap::ReadXml(exemplo::Carga2, latin1 + "\x01</NumeroCarga></Carga>");
              }).find("U+0001"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] {
                  soap::ReadXml(exemplo::Carga2, latin1 + "&#0;</NumeroCarga></Carga>");
              }).find("a reference to U+0000"),
              std::string::npos);
    auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += c, out += '\0';
        return out;
    };
    EXPECT_EQ(soap::ReadXml(exemplo::Carga2, utf16("<Carga><NumeroCarga>ok</NumeroCarga></Carga>"))
                  ->Get<String>("NumeroCarga"),
              "ok");
    EXPECT_NE(ErrorOf([&] {
                  soap::ReadXml(exemplo::Carga2, utf16("<Carga><NumeroCarga>&#0;</NumeroCarga></Carga>"));
              }).find("a reference to U+0000"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] {
                  soap::ReadXml(exemplo::Carga2, utf16("<Carga><NumeroCarga>\x02</NumeroCarga></Carga>"));
              }).find("U+0002"),
              std::string::npos);
}

TEST(XmlNesting, EveryReaderHasTheOneLimitForKnownAndUnknownElements) {
    // Unknown elements nested below a member: the root is at depth 0, so kMaxDepth levels below it
    // read and one more is refused, by every reader alike; so are 100,000 levels.
    auto message = [](int levels) {
        std::string xml = "<Carga><NumeroCarga>1</NumeroCarga>";
        for (int i = 1; i <= levels; ++i) xml += "<a>";
        for (int i = 1; i <= levels; ++i) xml += "</a>";
        return xml + "</Carga>";
    };
    using Read = std::function<void(const std::string&)>;
    const std::pair<const char*, Read> readers[] = {
        {"streaming", [](const std::string& x) { soap::ReadXml(exemplo::Carga2, x); }},
        {"tree", [](const std::string& x) { soap::ReadXmlTree(exemplo::Carga2, x); }},
        {"envelope",
         [](const std::string& x) {
             soap::ReadDocumentResponse(exemplo::Carga2, ENVELOPE + x + ENVELOPE_END);
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { read(message(soap::kMaxDepth)); }), "");
        EXPECT_NE(ErrorOf([&] { read(message(soap::kMaxDepth + 1)); }).find("nests elements deeper than 100"),
                  std::string::npos);
        EXPECT_NE(ErrorOf([&] { read(message(100000)); }).find("nests elements deeper"), std::string::npos);
        // After the root too (the readers check what follows it).
        EXPECT_NE(ErrorOf([&] { read("<Carga/>" + message(soap::kMaxDepth + 1)); }), "");
    }
}

// A date and time off the calendar is refused as the message is read, by the stream, the tree and the
// envelope's readers alike; one of the calendar reads back as written.
TEST(XmlDateTime, ADateOffTheCalendarIsRefusedAsItIsRead) {
    namespace w = contracts::wscargas;
    auto invoice = TRemotable::Create(w::NotaFiscal4_Desc);
    invoice->Set("DataEmissao", soap::TXSDateTime("2024-02-29T24:00:00"));
    const std::string xml = soap::WriteXml(*invoice);
    EXPECT_EQ(soap::ReadXml(w::NotaFiscal4_Desc, xml)->Get<soap::TXSDateTime>("DataEmissao").NativeToXS(),
              "2024-02-29T24:00:00");
    for (const char* bad : {"2024-02-30T10:00:00", "2023-02-29T10:00:00", "2024-04-31T10:00:00",
                            "2024-03-05T24:30:00", "2024-03-05T10:20:60.5"}) {
        SCOPED_TRACE(bad);
        std::string hostile = xml;
        hostile.replace(hostile.find("2024-02-29T24:00:00"), 19, bad);
        EXPECT_THROW(soap::ReadXml(w::NotaFiscal4_Desc, hostile), soap::ESOAPDomConvertError);
        EXPECT_THROW(soap::ReadXmlTree(w::NotaFiscal4_Desc, hostile), soap::ESOAPDomConvertError);
        EXPECT_THROW(soap::VariantOfType("dateTime", bad), soap::ESOAPDomConvertError);
    }
    // a Variant of xsd:dateTime: 24:00:00 is the start of the next day
    EXPECT_EQ(soap::VariantOfType("dateTime", "2024-02-29T24:00:00").AsDateTime(),
              EncodeDateTime(2024, 3, 1, 0, 0, 0, 0));
}

TEST(XmlNil, ANilDecimalOrDateTimeIsWrittenAsNilOrLeftOutNeverAsAValue) {
    namespace w = contracts::wscargas;
    // Optional, not nillable: left out, and read back as never set (nil).
    auto vehicle = TRemotable::Create(w::Veiculo4_Desc);
    vehicle->Set("CapacidadeMaximaTanque", soap::TXSDecimal());
    vehicle->Set("Placa", String("ABC1D23"));
    auto invoice = TRemotable::Create(w::NotaFiscal4_Desc);
    invoice->Set("DataEmissao", soap::TXSDateTime());
    for (const TRemotable* object : {vehicle.get(), invoice.get()}) {
        for (const std::string& xml :
             {soap::WriteXml(*object),
              soap::WriteXmlTree(*object, object->Desc().TypeName(), object->Desc().Namespace),
              soap::BuildDocumentRequest(*object)}) {
            SCOPED_TRACE(xml);
            EXPECT_EQ(xml.find(">0<"), std::string::npos);
            EXPECT_EQ(xml.find("0001-01-01"), std::string::npos);
            EXPECT_EQ(xml.find("CapacidadeMaximaTanque"), std::string::npos);
            EXPECT_EQ(xml.find("DataEmissao"), std::string::npos);
            EXPECT_STRICT_XML(xml);
        }
    }
    auto back = soap::ReadXml(w::Veiculo4_Desc, soap::WriteXml(*vehicle));
    EXPECT_TRUE(back->Get<soap::TXSDecimal>("CapacidadeMaximaTanque").IsNil());
    EXPECT_EQ(back->Get<String>("Placa"), "ABC1D23");
    EXPECT_TRUE(soap::ReadXml(w::NotaFiscal4_Desc, soap::WriteXml(*invoice))
                    ->Get<soap::TXSDateTime>("DataEmissao")
                    .IsNil());
    // Optional and nillable: an explicit nil, read back as a present nil.
    auto carga = TRemotable::Create(exemplo::Carga2);
    carga->Set("PesoBruto", soap::TXSDecimal());
    std::string xml = soap::WriteXml(*carga);
    EXPECT_NE(xml.find("<n1:PesoBruto i:nil=\"true\"/>"), std::string::npos) << xml;
    EXPECT_STRICT_XML(xml);
    auto read = soap::ReadXml(exemplo::Carga2, xml);
    EXPECT_TRUE(read->IsSpecified("PesoBruto"));
    EXPECT_TRUE(read->Get<soap::TXSDecimal>("PesoBruto").IsNil());
    // An optional object that may not be nil, set to none: left out, not read back as an empty object.
    namespace rx = contracts::ravex;
    auto result = TRemotable::Create(rx::sgrAdicionarProgramacaoResult_Desc);
    result->SetObject("ReturnDataset", nullptr);
    xml = soap::WriteXml(*result);
    EXPECT_EQ(xml.find("ReturnDataset"), std::string::npos) << xml;
    EXPECT_EQ(soap::ReadXml(rx::sgrAdicionarProgramacaoResult_Desc, xml)->Object("ReturnDataset"), nullptr);
}

}  // namespace
