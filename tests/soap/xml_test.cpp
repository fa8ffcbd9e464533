#include "soap/Xml.h"

#include <gtest/gtest.h>

#include <thread>

#include "ExampleUnit.h"
#include "Instances.h"
#include "contracts/freight/WSCargas.h"
#include "soap/Registry.h"
#include "soap/XmlCodec.h"
#include "tests/support/xml/XmlLint.h"

namespace {

using soap::TRemotable;
using soap::Value;

#define DC "http://schemas.datacontract.org/2004/07/"
#define ARR "http://schemas.microsoft.com/2003/10/Serialization/Arrays"
#define XSI "http://www.w3.org/2001/XMLSchema-instance"
#define CARGA_OPEN "<n1:Carga xmlns:n1=\"" DC "Exemplo.Carga\""

TEST(XmlWrite, EmptyInstanceWritesNoChild) {
    EXPECT_EQ(soap::WriteXml(*TRemotable::Create(exemplo::Carga2)), CARGA_OPEN "/>");
}

TEST(XmlWrite, BookingTypeWritesEveryRequiredMember) {
    // Empty required text: empty element; required object never set: explicit nil; required
    // date-time never set: the zero date; a nillable optional member never set: nothing.
    EXPECT_EQ(soap::WriteXml(*TRemotable::Create(exemplo::Reserva2)),
              "<n1:Reserva xmlns:n1=\"" DC "Exemplo.Carga\" xmlns:i=\"" XSI
              "\"><n1:Numero/>"
              "<n1:Data>0001-01-01T00:00:00</n1:Data><n1:Cliente i:nil=\"true\"/><n1:Agente i:nil=\"true\"/>"
              "<n1:Quantidade>0</n1:Quantidade><n1:Cancelada>false</n1:Cancelada></n1:Reserva>");
}

// One member set on a Carga2 and the fragment it writes.
struct Fragment {
    const char* name;
    std::function<void(TRemotable&)> set;
    const char* xml;  // between the open root and "</n1:Carga>"
};

TEST(XmlWrite, GoldenFragments) {
    const Fragment cases[] = {
        {"Int64 whole", [](TRemotable& c) { c.Set("ProtocoloCotacao", Int64{4294967296}); },
         "><n1:ProtocoloCotacao>4294967296</n1:ProtocoloCotacao>"},
        {"empty text is present", [](TRemotable& c) { c.Set("NumeroCarga", String()); },
         "><n1:NumeroCarga/>"},
        {"enumeration list by value names",
         [](TRemotable& c) {
             c.SetList("DiasRestricaoEntrega", soap::MakeList(soap::TEnumValue{1}, soap::TEnumValue{5}));
         },
         " xmlns:n2=\"" DC
         "Exemplo.Enumeradores\"><n1:DiasRestricaoEntrega><n2:DiaSemana>Segunda</n2:DiaSemana>"
         "<n2:DiaSemana>Sexta</n2:DiaSemana></n1:DiasRestricaoEntrega>"},
        {"texts in the serialization-arrays namespace",
         [](TRemotable& c) { c.SetList("Lacres", soap::MakeList(String("L1"), String("L2"))); },
         " xmlns:n2=\"" ARR "\"><n1:Lacres><n2:string>L1</n2:string><n2:string>L2</n2:string></n1:Lacres>"},
        {"empty list is present", [](TRemotable& c) { c.SetList("Lacres", {}); }, "><n1:Lacres/>"},
        {"nil object of a nillable member", [](TRemotable& c) { c.SetObject("Remetente", nullptr); },
         " xmlns:i=\"" XSI "\"><n1:Remetente i:nil=\"true\"/>"},
        {"nil decimal of a nillable member", [](TRemotable& c) { c.Set("PesoBruto", soap::TXSDecimal()); },
         " xmlns:i=\"" XSI "\"><n1:PesoBruto i:nil=\"true\"/>"},
        {"decimal keeps its text", [](TRemotable& c) { c.Set("PesoBruto", soap::TXSDecimal("0010.500")); },
         "><n1:PesoBruto>0010.500</n1:PesoBruto>"},
        {"members in the namespace of the type declaring them; value name outside ASCII",
         [](TRemotable& c) {
             auto p = TRemotable::Create(exemplo::Pessoa2);
             auto d = TRemotable::Create(exemplo::DadosBancarios2);
             d->Set("TipoConta", soap::TEnumValue{1});
             p->SetObject("DadosBancarios", std::move(d));
             c.SetObject("Remetente", std::move(p));
         },
         " xmlns:n2=\"" DC
         "Exemplo.Pessoas\"><n1:Remetente><n2:DadosBancarios><n2:TipoConta>Poupança</n2:TipoConta>"
         "</n2:DadosBancarios></n1:Remetente>"},
        {"extended class: base members first, each in its declaring type's namespace; unbounded "
         "unqualified list without wrapper",
         [](TRemotable& c) {
             auto m = TRemotable::Create(exemplo::Motorista3);
             m->Set("CNH", String("123"));
             m->Set("Nome", String("Ana"));
             m->SetList("Telefones", soap::MakeList(String("1"), String("2")));
             c.SetList("Motoristas", soap::MakeList(std::move(m)));
         },
         " xmlns:n2=\"" DC "Exemplo.Frota\" xmlns:n3=\"" DC "Exemplo.Pessoas\"><n1:Motoristas><n2:Motorista>"
         "<n3:Nome>Ana</n3:Nome><n2:CNH>123</n2:CNH><Telefones>1</Telefones><Telefones>2</Telefones>"
         "</n2:Motorista></n1:Motoristas>"},
    };
    std::vector<std::string> written;
    for (const Fragment& f : cases) {
        auto carga = TRemotable::Create(exemplo::Carga2);
        f.set(*carga);
        written.push_back(soap::WriteXml(*carga));
        EXPECT_EQ(written.back(), std::string(CARGA_OPEN) + f.xml + "</n1:Carga>") << f.name;
    }
    EXPECT_EQ(testxml::XmlLint(written), "");
}

TEST(XmlWrite, ValuesOfEveryTypeWord) {
    auto v = TRemotable::Create(exemplo::Veiculo4);
    v->Set("AnoFabricacao", Integer{-2147483647 - 1});
    v->Set("Ativo", true);
    v->Set("Eixos", std::int16_t{-3});
    v->Set("Lotacao", Byte{255});
    v->Set("Peso", 0.1);
    v->Set("Placa", String("ABC1D23"));  // unqualified
    v->Set("Extra", Variant(42));
    v->Set("Documento", soap::IXMLDocument::LoadXML("<?xml version=\"1.0\"?>\n<d a='1'>\n <e/></d>"));
    v->SetList("Medidas", soap::MakeList(1e21, -0.0, 5e-324));
    v->Set("Situacao", soap::TEnumValue{1});
    EXPECT_EQ(soap::WriteXml(*v),
              "<n1:Veiculo xmlns:n1=\"" DC "Exemplo.Frota\" xmlns:i=\"" XSI
              "\" xmlns:x=\"http://www.w3.org/2001/XMLSchema\""
              " xmlns:n4=\"" ARR
              "\"><n1:AnoFabricacao>-2147483648</n1:AnoFabricacao><n1:Ativo>true</n1:Ativo>"
              "<n1:Documento><d a=\"1\"><e/></d></n1:Documento><n1:Eixos>-3</n1:Eixos>"
              "<n1:Extra i:type=\"x:int\">42</n1:Extra><n1:Lotacao>255</n1:Lotacao>"
              "<n1:Medidas><n4:double>1e+21</n4:double><n4:double>-0</n4:double><n4:double>5e-324</n4:double>"
              "</n1:Medidas><n1:Peso>0.1</n1:Peso><Placa>ABC1D23</Placa><n1:Situacao>Inativo</n1:Situacao></"
              "n1:Veiculo>");
}

TEST(XmlWrite, TextsTakeReferencesWhereverTheyFall) {
    // Texts are scanned eight bytes at a time: a character needing a reference is found in any
    // position of a word and in the bytes after the last whole word; tab, line feed and characters
    // beyond ASCII stay as they are, a carriage return becomes a reference (other control
    // characters are refused: xml_text_test.cpp).
    struct Case {
        std::string text, written;
    } cases[] = {
        {"abcdefgh", "abcdefgh"},
        {"abcdefg&", "abcdefg&amp;"},
        {"&bcdefghijklmnop", "&amp;bcdefghijklmnop"},
        {"abcdefghijklmno<", "abcdefghijklmno&lt;"},
        {"abcdefghi>", "abcdefghi&gt;"},
        {"a\"c'\tline\nnext", "a\"c'\tline\nnext"},
        {"carriage\r\nreturn", "carriage&#13;\nreturn"},
        {"abcdefg\r", "abcdefg&#13;"},
        {"Goiânia—São Paulo", "Goiânia—São Paulo"},
    };
    for (const Case& c : cases) {
        auto carga = TRemotable::Create(exemplo::Carga2);
        carga->Set("NumeroCarga", String(c.text));
        const String xml = soap::WriteXml(*carga);
        EXPECT_NE(xml.find(">" + c.written + "</"), String::npos) << xml;
        EXPECT_EQ(soap::ReadXml(exemplo::Carga2, xml)->Get<String>("NumeroCarga"), c.text) << xml;
    }
}

TEST(XmlWrite, ByReferenceMemberUsesItsGlobalElement) {
    auto r = TRemotable::Create(exemplo::Resposta2);
    EXPECT_EQ(soap::WriteXml(*r),
              "<n1:Resposta xmlns:n1=\"" DC "Exemplo.Carga\" xmlns:n2=\"" DC "Exemplo.Frota\" xmlns:i=\"" XSI
              "\"><n2:Veiculo i:nil=\"true\"/></n1:Resposta>");
}

// ---- reading ------------------------------------------------------------------------------------

TEST(XmlRead, OnlyTheMembersPresentBecomeSpecified) {
    auto c = soap::ReadXml(exemplo::Carga2,
                           "<Carga xmlns=\"" DC
                           "Exemplo.Carga\"><Desconhecido><x/></Desconhecido>"
                           "<NumeroCarga>123</NumeroCarga><ProtocoloCarga>77</ProtocoloCarga></Carga>");
    for (std::size_t i = 0; i < c->MemberCount(); ++i) {
        std::string name = c->Member(i).Name;
        EXPECT_EQ(c->IsSpecified(i), name == "NumeroCarga" || name == "ProtocoloCarga") << name;
    }
    EXPECT_EQ(c->Get<String>("NumeroCarga"), "123");
    EXPECT_EQ(c->Get<Integer>("ProtocoloCarga"), 77);
    EXPECT_EQ(soap::WriteXml(*c), CARGA_OPEN
              "><n1:NumeroCarga>123</n1:NumeroCarga><n1:ProtocoloCarga>77"
              "</n1:ProtocoloCarga></n1:Carga>");
}

TEST(XmlRead, NilMakesTheMemberSpecifiedWithItsZero) {
    auto c = soap::ReadXml(exemplo::Carga2, "<c:Carga xmlns:c=\"" DC "Exemplo.Carga\" xmlns:s=\"" XSI
                                            "\">"
                                            "<c:Remetente s:nil=\"true\"/><c:ProtocoloCarga s:nil='1'/>"
                                            "<c:NumeroCarga nil=\"true\">x</c:NumeroCarga></c:Carga>");
    auto blanks = soap::ReadXml(exemplo::Carga2, "<Carga><NumeroCarga>  </NumeroCarga></Carga>");
    EXPECT_EQ(blanks->Get<String>("NumeroCarga"), "  ");  // a text of blanks is kept
    // Line ends and tabs travel unchanged.
    auto carga = TRemotable::Create(exemplo::Carga2);
    carga->Set("NumeroCarga", String("a\r\nb\rc\td\n"));
    EXPECT_EQ(soap::ReadXml(exemplo::Carga2, soap::WriteXml(*carga))->Get<String>("NumeroCarga"),
              "a\r\nb\rc\td\n");
    EXPECT_TRUE(c->IsSpecified("Remetente"));
    EXPECT_EQ(c->Object("Remetente"), nullptr);
    EXPECT_TRUE(c->IsSpecified("ProtocoloCarga"));
    EXPECT_EQ(c->Get<Integer>("ProtocoloCarga"), 0);
    EXPECT_EQ(c->Get<String>("NumeroCarga"), "x");  // not the instance namespace's nil
}

TEST(XmlRead, TextsInEveryForm) {
    // A value is the whole text of its element: character data and CDATA sections in order, however
    // the message splits them; a document member keeps its content as written.
    struct Case {
        const char* content;
        const char* text;
    } cases[] = {
        {"", ""},
        {"a &amp; &lt;b&gt;", "a & <b>"},
        {"<![CDATA[<x>]]>", "<x>"},
        {"a<![CDATA[<b>]]>c", "a<b>c"},
        {"<![CDATA[a]]>b", "ab"},
        {"a<!-- comment -->b", "ab"},
        {" ", " "},
    };
    for (const Case& c : cases) {
        auto carga = soap::ReadXml(exemplo::Carga2, std::string("<Carga><NumeroCarga>") + c.content +
                                                        "</NumeroCarga><ProtocoloCarga><![CDATA[7]]>"
                                                        "</ProtocoloCarga></Carga>");
        EXPECT_EQ(carga->Get<String>("NumeroCarga"), c.text) << c.content;
        EXPECT_EQ(carga->Get<Integer>("ProtocoloCarga"), 7);
    }
    auto v = soap::ReadXml(exemplo::Veiculo4,
                           "<Veiculo><Documento><d a='1'>x<e>y</e>z &amp;</d></Documento>"
                           "<Extra xmlns:i=\"" XSI
                           "\" xmlns:x=\"http://www.w3.org/2001/XMLSchema\" "
                           "i:type=\"x:int\">4<![CDATA[2]]></Extra></Veiculo>");
    EXPECT_EQ(v->Get<soap::IXMLDocument>("Documento").XML(), "<d a=\"1\">x<e>y</e>z &amp;</d>");
    EXPECT_EQ(v->Get<Variant>("Extra").AsInteger(), 42);
}

TEST(XmlRead, ListItemsKeepMessageOrder) {
    auto c =
        soap::ReadXml(exemplo::Carga2,
                      "<Carga><Motoristas><Motorista><Nome>B</Nome><Telefones>9</Telefones><CNH>1</CNH>"
                      "<Telefones>8</Telefones></Motorista><Motorista><Nome>A</Nome></Motorista></Motoristas>"
                      "<Lacres><string>z</string><string>a</string></Lacres></Carga>");
    const auto& drivers = c->List("Motoristas");
    ASSERT_EQ(drivers.size(), 2u);
    const auto& b = std::get<TOwned<TRemotable>>(drivers[0]);
    EXPECT_EQ(b->Get<String>("Nome"), "B");
    EXPECT_EQ(b->Get<String>("CNH"), "1");
    ASSERT_EQ(b->List("Telefones").size(), 2u);
    EXPECT_EQ(std::get<soap::TText>(b->List("Telefones")[1]), "8");
    EXPECT_EQ(std::get<TOwned<TRemotable>>(drivers[1])->Get<String>("Nome"), "A");
    EXPECT_EQ(std::get<soap::TText>(c->List("Lacres")[0]), "z");
}

TEST(XmlRead, ObjectsTakenOutOutliveTheirMessage) {
    // The objects of one message share storage; one taken out keeps working once the rest is freed,
    // also when the message filled many chunks of that storage.
    std::string xml =
        "<Carga><NumeroCarga>N-1</NumeroCarga><Remetente><Nome>R</Nome></Remetente><Motoristas>";
    for (int i = 0; i < 2000; ++i) xml += "<Motorista><Nome>" + std::to_string(i) + "</Nome></Motorista>";
    xml += "</Motoristas></Carga>";
    auto c = soap::ReadXml(exemplo::Carga2, xml);
    // So does a text taken out of an instance, and a copy of it.
    Value number = c->Assign("NumeroCarga", String("replaced"));
    TOwned<TRemotable> sender = c->SetObject("Remetente", nullptr);
    soap::ValueList drivers = c->SetList("Motoristas", {});
    TOwned<TRemotable> last = std::move(std::get<TOwned<TRemotable>>(drivers.back()));
    drivers.clear();
    c.reset();
    soap::TText copy = std::get<soap::TText>(number);
    number = Value();
    EXPECT_EQ(copy, "N-1");
    EXPECT_EQ(sender->Get<String>("Nome"), "R");
    EXPECT_EQ(last->Get<String>("Nome"), "1999");
    sender->Set("Nome", String("changed after the message was freed, long enough to need the heap"));
    EXPECT_NE(soap::WriteXml(*sender).find("changed after the message"), std::string::npos);
    // A thread's kept storage goes with the thread (the leak check of the sanitizer build sees it).
    std::thread([&] {
        EXPECT_EQ(soap::ReadXml(exemplo::Carga2, xml)->List("Motoristas").size(), 2000u);
    }).join();
}

TEST(XmlRead, FailuresNameTheMemberAndLeakNothing) {
    struct Case {
        const char* name;
        std::string xml;
        const char* message;  // part of the error text
    } cases[] = {
        {"unknown enumeration text",
         "<Carga><Remetente><Nome>x</Nome><DadosBancarios><TipoConta>Poupanca</TipoConta></DadosBancarios>"
         "</Remetente></Carga>",
         "DadosBancarios2.TipoConta: \"Poupanca\" is no value of the enumeration TipoConta"},
        {"enumeration list",
         "<Carga><DiasRestricaoEntrega><DiaSemana>Feriado</DiaSemana></DiasRestricaoEntrega></Carga>",
         "Carga2.DiasRestricaoEntrega: \"Feriado\" is no value of the enumeration DiaSemana"},
        {"not an integer", "<Carga><ProtocoloCarga>12a</ProtocoloCarga></Carga>",
         "Carga2.ProtocoloCarga: \"12a\" is not an Integer"},
        {"integer out of range", "<Carga><ProtocoloCarga>2147483648</ProtocoloCarga></Carga>",
         "is not an Integer"},
        {"not a decimal", "<Carga><PesoBruto>1,5</PesoBruto></Carga>",
         "Carga2.PesoBruto: \"1,5\" is not a decimal"},
        {"DOCTYPE", "<!DOCTYPE Carga [<!ENTITY x \"y\">]><Carga><NumeroCarga>&x;</NumeroCarga></Carga>",
         "document type declaration"},
        {"not well-formed", "<Carga><NumeroCarga>1</Carga>", "not well-formed"},
        {"no element", "", "not well-formed"},
    };
    for (const Case& c : cases) {
        try {
            soap::ReadXml(exemplo::Carga2, c.xml);
            ADD_FAILURE() << c.name << ": read";
        } catch (const soap::ESOAPDomConvertError& e) {
            EXPECT_NE(e.Message.find(c.message), std::string::npos) << c.name << ": " << e.Message;
        }
    }
}

TEST(XmlRead, TheMessageIsTokenizedAsTheTreeParsesIt) {
    // ReadXml reads the message as it streams; the tree reader (pugixml's document) is the
    // reference: each case reads the same through both, and differs from the naive answer.
    struct Case {
        const char* name;
        std::string xml;
        const char* text;  // NumeroCarga; null: refused, with `error` in the message
        const char* error = "";
    } cases[] = {
        {"CR LF and a lone CR in text are LF", "<Carga><NumeroCarga>a\r\nb\rc</NumeroCarga></Carga>",
         "a\nb\nc"},
        {"CR in a CDATA section too", "<Carga><NumeroCarga><![CDATA[a\r\nb]]></NumeroCarga></Carga>", "a\nb"},
        {"a reference to CR is kept", "<Carga><NumeroCarga>a&#13;b</NumeroCarga></Carga>", "a\rb"},
        {"white space around a CDATA section is dropped",
         "<Carga><NumeroCarga> <![CDATA[b]]> </NumeroCarga></Carga>", "b"},
        {"white space before the end tag is kept after text",
         "<Carga><NumeroCarga>x<!--c--> </NumeroCarga></Carga>", "x "},
        {"white space after a child element is dropped", "<Carga><NumeroCarga>x<y/> </NumeroCarga></Carga>",
         "x"},
        {"a child element's text is not the value", "<Carga><NumeroCarga>a<y>b</y>c</NumeroCarga></Carga>",
         "ac"},
        {"character references of every length",
         "<Carga><NumeroCarga>&#65;&#xe9;&#x20AC;&#128512;</NumeroCarga></Carga>",
         "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"an entity in an attribute (nil spelled with a reference)",
         "<Carga xmlns:i='" XSI "'><NumeroCarga i:nil='t&#114;ue'>x</NumeroCarga></Carga>", ""},
        {"a namespace written with a reference",
         "<Carga xmlns:i='http://www.w3.org/2001/XMLSchema&#45;instance'><NumeroCarga "
         "i:nil='1'>x</NumeroCarga></Carga>",
         ""},
        {"the innermost binding of a prefix counts",
         "<Carga xmlns:i='" XSI "'><NumeroCarga xmlns:i='urn:other' i:nil='true'>x</NumeroCarga></Carga>",
         "x"},
        {"'>' and the five entities in an attribute value",
         "<Carga><NumeroCarga a='>&lt;&gt;&amp;&apos;&quot;'>x</NumeroCarga></Carga>", "x"},
        {"attributes without a blank between", "<Carga><NumeroCarga a='1'b='2'>x</NumeroCarga></Carga>",
         nullptr, "not well-formed"},
        {"an unmatched end tag", "<Carga><NumeroCarga>1</Numero></Carga>", nullptr, "not well-formed"},
        {"an end tag with nothing open", "<Carga/></Carga>", nullptr, "not well-formed"},
        {"an unclosed element after the root", "<Carga><NumeroCarga>1</NumeroCarga></Carga><x>", nullptr,
         "not well-formed"},
        {"white space, comments and instructions after the root",
         "<Carga><NumeroCarga>1</NumeroCarga></Carga>\r\n <!--c--><?p x?>\t\n", "1"},
        {"a DOCTYPE before the root", "<!DOCTYPE Carga><Carga><NumeroCarga>1</NumeroCarga></Carga>", nullptr,
         "document type declaration"},
        {"a DOCTYPE inside the root", "<Carga><!DOCTYPE Carga><NumeroCarga>1</NumeroCarga></Carga>", nullptr,
         "not well-formed"},
        {"declaration, comments and instructions anywhere",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><!--a--><?p "
         "x?><Carga><?q?><NumeroCarga><?r?>1<!--b-->2"
         "</NumeroCarga></Carga><?s?>",
         "12"},
        {"another encoding is left to the tree reader",
         "<?xml version='1.0' encoding='ISO-8859-1'?><Carga><NumeroCarga>\xE9</NumeroCarga></Carga>",
         "\xC3\xA9"},
        {"a reference to NUL is refused, as in the tree",
         "<Carga><NumeroCarga>ab&#0;cd</NumeroCarga></Carga>", nullptr, "a reference to U+0000"},
        {"an unterminated comment", "<Carga><NumeroCarga>1<!-- </NumeroCarga></Carga>", nullptr,
         "not well-formed"},
        {"a bad enumeration text",
         "<Carga><DiasRestricaoEntrega><DiaSemana>Feriado</DiaSemana></DiasRestricaoEntrega></Carga>",
         nullptr, "is no value of the enumeration DiaSemana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string streamed, tree;
        try {
            auto carga = soap::ReadXml(exemplo::Carga2, c.xml);
            if (!c.text)
                ADD_FAILURE() << "read";
            else
                EXPECT_EQ(carga->Get<String>("NumeroCarga"), c.text);
            streamed = soap::WriteXml(*carga);
        } catch (const soap::ESOAPDomConvertError& e) {
            if (c.text)
                ADD_FAILURE() << e.Message;
            else
                EXPECT_NE(e.Message.find(c.error), std::string::npos) << e.Message;
        }
        try {
            tree = soap::WriteXml(*soap::ReadXmlTree(exemplo::Carga2, c.xml));
        } catch (const soap::ESOAPDomConvertError&) {
        }
        EXPECT_EQ(streamed, tree);
    }
    // Nesting: objects nest up to kMaxDepth (undeclared elements too: xml_text_test.cpp).
    auto nested = [](int levels) {
        std::string xml = "<Pessoa>";
        for (int i = 0; i < levels; ++i) xml += "<DadosBancarios><Titular>";
        for (int i = 0; i < levels; ++i) xml += "</Titular></DadosBancarios>";
        return xml + "</Pessoa>";
    };
    EXPECT_NO_THROW(soap::ReadXml(exemplo::Pessoa2, nested(soap::kMaxDepth / 2)));
    EXPECT_NO_THROW(soap::ReadXmlTree(exemplo::Pessoa2, nested(soap::kMaxDepth / 2)));
    EXPECT_THROW(soap::ReadXml(exemplo::Pessoa2, nested(soap::kMaxDepth / 2 + 1)),
                 soap::ESOAPDomConvertError);
    EXPECT_THROW(soap::ReadXmlTree(exemplo::Pessoa2, nested(soap::kMaxDepth / 2 + 1)),
                 soap::ESOAPDomConvertError);
}

TEST(XmlRead, IllFormedMessagesAreRefusedByBothReadersNamingTheFault) {
    // What XML 1.0 does not allow and a lenient parser would take: refused by the streaming reader and
    // by the tree (also for a message of another encoding, which only the tree reads), each naming it.
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>";
    struct Case {
        const char* name;
        std::string xml;
        const char* fault;
    } cases[] = {
        {"an undefined entity", "<Carga><NumeroCarga>S&atilde;o Paulo</NumeroCarga></Carga>",
         "an undefined entity reference &atilde;"},
        {"an undefined entity in an attribute", "<Carga><NumeroCarga a='&nbsp;'>1</NumeroCarga></Carga>",
         "an undefined entity reference &nbsp;"},
        {"an undefined entity in an element not read", "<Carga><Outro><x>&x;</x></Outro></Carga>",
         "an undefined entity reference &x;"},
        {"an undefined entity in an attribute not read", "<Carga><Outro b='&x;'/></Carga>",
         "an undefined entity reference &x;"},
        {"an entity without its ';'", "<Carga><NumeroCarga>&amp x</NumeroCarga></Carga>",
         "an entity reference without its ';'"},
        {"a '&' alone", "<Carga><NumeroCarga>a & b</NumeroCarga></Carga>", "a '&' that starts no reference"},
        {"a character reference without digits", "<Carga><NumeroCarga>&#x;</NumeroCarga></Carga>",
         "a malformed character reference"},
        {"a character reference with a letter", "<Carga><NumeroCarga>&#12a;</NumeroCarga></Carga>",
         "a malformed character reference"},
        {"a character reference with a capital X", "<Carga><NumeroCarga>&#X41;</NumeroCarga></Carga>",
         "a malformed character reference"},
        {"text after the root", "<Carga><NumeroCarga>1</NumeroCarga></Carga>tail",
         "text outside the root element"},
        {"text before the root", "x<Carga><NumeroCarga>1</NumeroCarga></Carga>",
         "text outside the root element"},
        {"a CDATA section after the root", "<Carga/><![CDATA[x]]>",
         "a CDATA section outside the root element"},
        {"a second root", "<Carga><NumeroCarga>1</NumeroCarga></Carga><Carga/>", "a second root element"},
        {"a second root after a comment", "<Carga/><!--c--><x><y/></x>", "a second root element"},
        {"'<' in an attribute value", "<Carga><NumeroCarga a='<'>x</NumeroCarga></Carga>",
         "'<' in an attribute value"},
        {"'<' in an attribute value not read", "<Carga><Outro b=\"1<2\"/></Carga>",
         "'<' in an attribute value"},
        {"an attribute given twice", "<Carga><NumeroCarga a='1' a='2'>x</NumeroCarga></Carga>",
         "an attribute given twice in one start tag"},
        {"an attribute given twice, once as a reference", "<Carga><Outro b='&amp;' c='' b=''/></Carga>",
         "an attribute given twice in one start tag"},
        {"another encoding: an undefined entity",
         latin1 + "<Carga><NumeroCarga>S&atilde;o</NumeroCarga></Carga>",
         "an undefined entity reference &atilde;"},
        {"another encoding: text after the root", latin1 + "<Carga/>\xE9", "text outside the root element"},
        {"another encoding: a second root", latin1 + "<Carga/><Carga/>", "a second root element"},
        {"another encoding: '<' in an attribute value", latin1 + "<Carga a='\xE9<'/>",
         "'<' in an attribute value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool streamed : {true, false}) {
            try {
                if (streamed)
                    soap::ReadXml(exemplo::Carga2, c.xml);
                else
                    soap::ReadXmlTree(exemplo::Carga2, c.xml);
                ADD_FAILURE() << (streamed ? "streamed" : "tree") << ": read";
            } catch (const soap::ESOAPDomConvertError& e) {
                EXPECT_NE(e.Message.find("not well-formed XML: "), std::string::npos) << e.Message;
                EXPECT_NE(e.Message.find(c.fault), std::string::npos) << e.Message;
            }
        }
        EXPECT_NE(testxml::XmlLint(c.xml), "");  // an independent parser refuses it too
    }
}

TEST(XmlRead, DeepNestingIsRefused) {
    // A self-referential type nested 10,000 times: an error, not a stack overflow.
    std::string xml = "<Pessoa>";
    for (int i = 0; i < 5000; ++i) xml += "<DadosBancarios><Titular>";
    for (int i = 0; i < 5000; ++i) xml += "</Titular></DadosBancarios>";
    xml += "</Pessoa>";
    EXPECT_THROW(soap::ReadXml(exemplo::Pessoa2, xml), soap::ESOAPDomConvertError);
    // Within the bound it reads.
    std::string shallow = "<Pessoa>";
    for (int i = 0; i < 10; ++i) shallow += "<DadosBancarios><Titular>";
    for (int i = 0; i < 10; ++i) shallow += "</Titular></DadosBancarios>";
    shallow += "</Pessoa>";
    EXPECT_NO_THROW(soap::ReadXml(exemplo::Pessoa2, shallow));
}

// ---- every class of every unit ------------------------------------------------------------------

const soap::UnitDesc* const kUnits[] = {&exemplo::Unit, &contracts::wscargas::Unit()};

TEST(XmlRoundTrip, EveryClassOfEveryUnit) {
    std::vector<std::string> written;
    for (const soap::UnitDesc* unit : kUnits) {
        for (std::uint32_t c = 0; c < unit->ClassCount; ++c) {
            const soap::ClassDesc& cls = *unit->Classes[c];
            SCOPED_TRACE(std::string(unit->Name) + "." + cls.Name);
            // Empty: no child, except the members that are always written.
            auto empty = TRemotable::Create(cls);
            std::string xml = soap::WriteXml(*empty);
            auto again = soap::ReadXml(cls, xml);
            std::size_t required = 0;
            for (std::size_t i = 0; i < empty->MemberCount(); ++i)
                required += !empty->Member(i).Optional() && !empty->Member(i).Unbounded();
            if (required == 0) {
                EXPECT_EQ(xml.find("><"), std::string::npos) << xml;
            }
            EXPECT_EQ(soap::WriteXml(*again), xml);
            // Fully populated: written, read, compared with its flags and written again byte for byte.
            int seed = 0;
            auto full = soaptest::Populate(cls, seed);
            std::string text = soap::WriteXml(*full);
            // The text writer and the tree writer (the envelope's) write the same text.
            EXPECT_EQ(soap::WriteXmlTree(*full, cls.TypeName(), cls.Namespace), text);
            EXPECT_EQ(soap::WriteXmlTree(*empty, cls.TypeName(), cls.Namespace), xml);
            auto read = soap::ReadXml(cls, text);
            EXPECT_EQ(soaptest::Difference(*full, *read), "");
            EXPECT_EQ(soap::WriteXml(*read), text);
            written.push_back(xml);
            written.push_back(text);
        }
    }
    EXPECT_EQ(testxml::XmlLint(written), "");  // every one as a strict parser reads it
}

}  // namespace

namespace {

TEST(XmlRoundTrip, AnObjectOfAnExtendingClassKeepsItsType) {
    // A driver held where a person is declared: written with its xsi:type, read back as a driver
    // once its class is registered.
    soap::TRegistrationScope scope("ExemploDerivado");
    soap::RemClassRegistry().RegisterXSClass(exemplo::Motorista3, exemplo::Motorista3.Namespace, "Motorista3",
                                             "Motorista");
    auto carga = TRemotable::Create(exemplo::Carga2);
    auto driver = TRemotable::Create(exemplo::Motorista3);
    driver->Set("Nome", String("Ana"));
    driver->Set("CNH", String("123"));
    carga->SetObject("Remetente", std::move(driver));
    std::string xml = soap::WriteXml(*carga);
    EXPECT_NE(xml.find("<n1:Remetente i:type=\"n3:Motorista\">"), std::string::npos) << xml;
    auto read = soap::ReadXml(exemplo::Carga2, xml);
    ASSERT_EQ(read->Object("Remetente")->ClassName(), "Motorista3");
    EXPECT_EQ(read->Object("Remetente")->Get<String>("CNH"), "123");
    EXPECT_EQ(soap::WriteXml(*read), xml);
    soap::WithdrawUnit("ExemploDerivado");
    // Unregistered, or naming a class that does not extend the declared one: the declared class.
    EXPECT_EQ(soap::ReadXml(exemplo::Carga2, xml)->Object("Remetente")->ClassName(), "Pessoa2");
}

}  // namespace
