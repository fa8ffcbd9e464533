// RPC/encoded answers whose multi-reference values (href="#id") are named from several places: a
// value shared as the encoding means it is read into each place, and references that multiply a
// small message into a huge tree are refused by name, before the tree is built.
#include <gtest/gtest.h>

#include <string>

#include "soap/Envelope.h"
#include "tests/soap/RpcAnswers.h"

using namespace soap;

namespace {

using soaptest::RpcAnswer;

// levels multiRef values, each naming the next one twice, the answer's result naming the first.
std::string Doubling(int levels) {
    return RpcAnswer("<m:R xmlns:m=\"urn:x\"><return href=\"#0\"/></m:R>" +
                     soaptest::DoublingReferences(levels));
}

}  // namespace

TEST(RpcReferences, ASharedValueIsReadWhereverItIsNamed) {
    // 500 items naming one address, as services that share a value write it
    std::string items;
    for (int i = 0; i < 500; ++i) items += "<item href=\"#c\"/>";
    const std::vector<TSoapValue> out = ReadRpcResponse(RpcAnswer(
        "<m:R xmlns:m=\"urn:x\"><return xsi:type=\"SOAP-ENC:Array\">" + items +
        "</return></m:R><multiRef id=\"c\" xsi:type=\"m:CepStruct\" xmlns:m=\"urn:ActionWebService\">"
        "<cep>01001000</cep><uf>SP</uf><nome_munic>SÃO PAULO</nome_munic></multiRef>"));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].Children.size(), 500u);
    for (const TSoapValue& item : out[0].Children) {
        EXPECT_EQ(item.ChildText("cep"), "01001000");
        EXPECT_EQ(item.ChildText("nome_munic"), "SÃO PAULO");
    }
    // a short chain of doubling references stays within what a message may expand to
    EXPECT_NO_THROW(ReadRpcResponse(Doubling(6)));
}

TEST(RpcReferences, ReferencesThatMultiplyTheMessageAreRefusedByName) {
    for (int levels : {18, 22, 45}) {
        SCOPED_TRACE(levels);
        try {
            ReadRpcResponse(Doubling(levels));
            ADD_FAILURE() << "read";
        } catch (const ESOAPDomConvertError& e) {
            EXPECT_NE(e.Message.find("referências (href) repetem os mesmos valores"), String::npos)
                << e.Message;
        }
    }
    // a value that names itself is refused too (by the nesting bound)
    EXPECT_THROW(ReadRpcResponse(RpcAnswer("<m:R xmlns:m=\"urn:x\"><return href=\"#1\"/></m:R>"
                                           "<multiRef id=\"1\"><a href=\"#1\"/><b href=\"#1\"/></multiRef>")),
                 ESOAPDomConvertError);
}
