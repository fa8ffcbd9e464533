// Remotable instances in RPC/encoded envelopes, written and read back through the descriptors.
#include "soap/Encoded.h"

#include <gtest/gtest.h>

#include "soap/Xml.h"
#include "tests/soap/ExampleUnit.h"
#include "tests/support/xml/XmlLint.h"

using namespace soap;

namespace {

// Fills a driver with one member of each shape the encoder has to handle: text, a list of strings,
// an enumeration and a date. The enumeration is given by ordinal, and ordinal 1 is written as
// "Juridica" in the test below.
TOwned<TRemotable> Driver(const char* name, const char* cnh) {
    auto m = TRemotable::Create(exemplo::Motorista3);
    m->Set("Nome", String(name));
    m->Set("CNH", String(cnh));
    m->SetList("Telefones", MakeList(String("1"), String("2")));
    m->Set("Tipo", TEnumValue{1});
    m->Set("Nascimento", TXSDateTime("1980-02-03T00:00:00"));
    return m;
}

}  // namespace

// The path is descriptors to TSoapValue, TSoapValue to envelope text, and then the same steps
// backwards. Comparing the ends shows nothing was lost on the way.
TEST(EncodedForm, AnArrayOfStructsTravelsInAnEnvelopeAndBack) {
    // TypeRef has a separate slot for each kind of descriptor: class second, enumeration third,
    // array fourth. The unused ones before it must be filled with nullptr.
    TypeRef arrayType{TypeWord::Array, nullptr, nullptr, &exemplo::ArrayOfMotorista};
    // The second driver has an empty CNH, so the round trip also covers a member that is set but
    // holds no text.
    Value drivers(MakeList(Driver("Ana", "X1"), Driver("Bia", "")));
    TSoapValue encoded = EncodeValue("motoristas", arrayType, drivers);
    String request = BuildRpcRequest({"Envia", "urn:frota", {encoded, TSoapValue::Int("n", 2)}});
    EXPECT_STRICT_XML(request);

    // Struct types and enumerations carry their XML type; members are unqualified and typed.
    EXPECT_NE(request.find("SOAP-ENC:arrayType=\"NS2:Motorista[2]\""), String::npos) << request;
    EXPECT_NE(request.find("<item xsi:type=\"NS2:Motorista\">"), String::npos) << request;
    EXPECT_NE(request.find("<Tipo xsi:type=\"NS3:TipoPessoa\">Juridica</Tipo>"), String::npos) << request;
    EXPECT_NE(request.find("<Nascimento xsi:type=\"xsd:dateTime\">1980-02-03T00:00:00</Nascimento>"),
              String::npos);
    EXPECT_NE(request.find("<Telefones xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[2]\">"
                           "<item xsi:type=\"xsd:string\">1</item>"),
              String::npos)
        << request;

    std::vector<TSoapValue> read = ReadRpcResponse(request);  // the call element reads like an answer
    // One value for each argument of the call, in order: the array first, then the number.
    ASSERT_EQ(read.size(), 2u);
    Value back = DecodeValue(read[0], arrayType);
    const ValueList& list = std::get<ValueList>(back);
    ASSERT_EQ(list.size(), 2u);
    const ValueList& sent = std::get<ValueList>(drivers);
    // The list entries are owning pointers, so they are compared by the XML they write and not by
    // address.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(WriteXml(*std::get<TOwned<TRemotable>>(list[i])),
                  WriteXml(*std::get<TOwned<TRemotable>>(sent[i])));
    EXPECT_EQ(DecodeValue(read[1], {TypeWord::Integer}), Value(Integer(2)));
}

TEST(EncodedForm, DecodingSkipsUnknownMembersTakesNilsAndRefusesWrongValues) {
    TSoapValue person = TSoapValue::Struct("p", "Pessoa", "urn:any",
                                           {TSoapValue::String_("Extra", "skipped"),
                                            TSoapValue::String_("Nome", "Ana"), TSoapValue::Nil("CPF")});
    // Members are matched by name. "Extra" is not in the descriptor and is passed over without an
    // error.
    auto p = DecodeObject(person, exemplo::Pessoa2);
    EXPECT_EQ(p->Get<String>("Nome"), "Ana");
    // A nil counts as present: CPF is specified although it reads as empty text. Tipo, which did
    // not arrive, stays unspecified.
    EXPECT_TRUE(p->IsSpecified("CPF"));
    EXPECT_EQ(p->Get<String>("CPF"), "");
    EXPECT_FALSE(p->IsSpecified("Tipo"));

    struct Case {
        TypeRef type;
        TSoapValue value;
    };
    // The numeric rows sit at or beyond an edge: 4294967296 is 2 to the 32nd and does not fit an
    // Integer, 256 is one more than a Byte holds, and "12x" must not be read as 12. A decimal
    // takes a point, so "1,5" is refused. The others pair a kind of value with a type that cannot
    // hold it, or an enumeration with a name it does not have.
    const Case wrong[] = {
        {{TypeWord::Integer}, TSoapValue::Scalar("n", "int", "12x")},
        {{TypeWord::Integer}, TSoapValue::Scalar("n", "int", "4294967296")},
        {{TypeWord::Byte}, TSoapValue::Scalar("n", "unsignedByte", "256")},
        {{TypeWord::Boolean}, TSoapValue::Scalar("b", "boolean", "yes")},
        {{TypeWord::Decimal}, TSoapValue::Scalar("d", "decimal", "1,5")},
        {{TypeWord::Enumeration, nullptr, &exemplo::TipoPessoa},
         TSoapValue::Scalar("e", "TipoPessoa", "Outra")},
        {{TypeWord::Class, &exemplo::Pessoa2}, TSoapValue::String_("c", "text")},
        {{TypeWord::String}, TSoapValue::Struct("s", "T", "urn:x", {})},
        {{TypeWord::Variant}, TSoapValue::Struct("v", "T", "urn:x", {})},  // a Variant holds simple values
        {{TypeWord::Variant}, TSoapValue::Scalar("v", "int", "1.5")},
    };
    for (const auto& c : wrong)
        EXPECT_THROW(DecodeValue(c.value, c.type), ESOAPDomConvertError) << c.value.Name;
    EXPECT_EQ(DecodeValue(TSoapValue::Scalar("d", "double", "0.1"), {TypeWord::Double}), Value(0.1));
    // A Variant travels as a simple value with its XML Schema type, Null as nil.
    EXPECT_EQ(DecodeValue(TSoapValue::Scalar("v", "int", "12"), {TypeWord::Variant}), Value(Variant(12)));
    // The declared type decides, not the look of the text: "1" sent as a string stays a string and
    // does not become a number.
    EXPECT_EQ(DecodeValue(TSoapValue::String_("v", "1"), {TypeWord::Variant}), Value(Variant(String("1"))));
    EXPECT_TRUE(std::get<Variant>(DecodeValue(TSoapValue::Nil("v"), {TypeWord::Variant})).IsNull());
    TSoapValue encoded = EncodeValue("v", {TypeWord::Variant}, Value(Variant(true)));
    // The Variant has no declared type of its own, so the encoder takes it from the value held:
    // true gives "boolean".
    EXPECT_EQ(encoded.TypeName + " " + encoded.Text, "boolean true");
    EXPECT_EQ(EncodeValue("v", {TypeWord::Variant}, Value(Variant(VariantNull{}))).Kind,
              TSoapValue::TKind::Nil);
    // The text is the short form that reads back to the same double, not a longer expansion of its
    // binary value.
    EXPECT_EQ(EncodeValue("d", {TypeWord::Double}, Value(0.1)).Text, "0.1");
}
