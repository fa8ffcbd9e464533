// SOAP 1.1 envelopes (RPC/encoded and document/literal), Faults, refusals, and the HTTP transport
// against a loopback service.
#include "soap/Envelope.h"

#include <gtest/gtest.h>

#include "hostsim/servicos/LoopbackServer.h"
#include "soap/Transport.h"
#include "soap/Xml.h"
#include "tests/soap/ExampleUnit.h"
#include "tests/support/xml/XmlLint.h"

using namespace soap;

namespace {

// The start tag is left open so that a user can append more namespace declarations before closing
// it with ">". RPC envelopes add ENC there, and document envelopes close it at once.
#define ENV_OPEN                                                                       \
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" " \
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
// The leading space is needed, since this is joined straight onto the last attribute of ENV_OPEN.
#define ENC " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""

// Wraps a body fragment in an envelope. The fragment may use the SOAP-ENV, SOAP-ENC, xsd and xsi
// prefixes declared here, but has to declare others itself, as the answers below do with xmlns:m.
std::string Answer(const std::string& body) {
    return ENV_OPEN ENC "><SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TSoapValue CepItem(const char* cep, const char* city) {
    return TSoapValue::Struct("item", "CepStruct", "urn:ActionWebService",
                              {TSoapValue::String_("cep", cep), TSoapValue::String_("nome_munic", city)});
}

}  // namespace

// The whole request is compared as text, so prefix numbers, attribute order and the lack of
// whitespace are all fixed by this test.
TEST(RpcEnvelope, RequestCarriesTheOperationInItsNamespaceAndTypedArguments) {
    // The arguments cover text that needs escaping, a number, a nil and an array of structs. The
    // operation's namespace takes NS1, and the array's type namespace is declared once as NS2
    // although the array and both items use it.
    TRpcCall call{"ConsultaCep",
                  "urn:U_VTQ-IVTQCep",
                  {TSoapValue::String_("pHashAut", "h&<1>"), TSoapValue::String_("cep", "01001000"),
                   TSoapValue::Int("limit", 30), TSoapValue::Nil("pInfo"),
                   TSoapValue::Array("lista", "CepStruct", "urn:ActionWebService",
                                     {CepItem("01001000", "SÃO PAULO"), CepItem("20010000", "RIO")})}};
    EXPECT_STRICT_XML(BuildRpcRequest(call));
    EXPECT_EQ(BuildRpcRequest(call),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>" ENV_OPEN ENC
              " xmlns:NS1=\"urn:U_VTQ-IVTQCep\" xmlns:NS2=\"urn:ActionWebService\">"
              "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
              "<NS1:ConsultaCep>"
              "<pHashAut xsi:type=\"xsd:string\">h&amp;&lt;1&gt;</pHashAut>"
              "<cep xsi:type=\"xsd:string\">01001000</cep>"
              "<limit xsi:type=\"xsd:int\">30</limit>"
              "<pInfo xsi:nil=\"true\"/>"
              "<lista xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[2]\">"
              "<item xsi:type=\"NS2:CepStruct\"><cep xsi:type=\"xsd:string\">01001000</cep>"
              "<nome_munic xsi:type=\"xsd:string\">SÃO PAULO</nome_munic></item>"
              "<item xsi:type=\"NS2:CepStruct\"><cep xsi:type=\"xsd:string\">20010000</cep>"
              "<nome_munic xsi:type=\"xsd:string\">RIO</nome_munic></item>"
              "</lista></NS1:ConsultaCep></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // The placeholder is replaced by the operation name. An action without one is returned
    // unchanged, so "X" has no effect in the second check.
    EXPECT_EQ(SoapActionFor("urn:U_VTQ-IVTQCep#%operationName%", "ConsultaCep"),
              "urn:U_VTQ-IVTQCep#ConsultaCep");
    EXPECT_EQ(SoapActionFor("urn:fixed", "X"), "urn:fixed");
}

// The reader has to go by namespace, not by prefix: this answer uses e, enc, t and s where the
// writer uses SOAP-ENV, SOAP-ENC, xsi and xsd.
TEST(RpcEnvelope, AnswerReadsArraysOfStructsReferencesAndNils) {
    // Prefixes chosen by the service, an array by arrayType, one item inline and one by reference.
    std::string answer =
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:t=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:s=\"http://www.w3.org/2001/XMLSchema\"><e:Body>"
        "<m:ConsultaCepResponse xmlns:m=\"urn:U_VTQ-IVTQCep\">"
        "<return t:type=\"enc:Array\" enc:arrayType=\"w:CepStruct[2]\" xmlns:w=\"urn:ActionWebService\">"
        "<item t:type=\"w:CepStruct\"><cep t:type=\"s:string\">01001000</cep><uf t:nil=\"true\"/>"
        "<bairro t:type=\"s:string\"></bairro></item>"
        "<item href=\"#2\"/>"
        "</return><count t:type=\"s:int\">2</count></m:ConsultaCepResponse>"
        "<multiRef id=\"2\" t:type=\"w:CepStruct\" "
        "xmlns:w=\"urn:ActionWebService\"><cep>20010000</cep></multiRef>"
        "</e:Body></e:Envelope>";
    std::vector<TSoapValue> out = ReadRpcResponse(answer);
    // The Body holds two elements, but only the children of the response element are results. The
    // multiRef is seen only through the item that refers to it.
    ASSERT_EQ(out.size(), 2u);
    const TSoapValue& array = out[0];
    EXPECT_EQ(array.Kind, TSoapValue::TKind::Array);
    EXPECT_EQ(array.TypeName, "CepStruct");
    EXPECT_EQ(array.TypeNamespace, "urn:ActionWebService");
    ASSERT_EQ(array.Children.size(), 2u);
    const TSoapValue& first = array.Children[0];
    EXPECT_EQ(first.Kind, TSoapValue::TKind::Struct);
    EXPECT_EQ(first.TypeName, "CepStruct");
    EXPECT_EQ(first.ChildText("cep"), "01001000");
    // An explicit nil and an empty element are kept apart: uf is Nil, while bairro, which has a
    // type and no text, is a Scalar.
    EXPECT_EQ(first.Find("uf")->Kind, TSoapValue::TKind::Nil);
    EXPECT_EQ(first.Find("bairro")->Kind, TSoapValue::TKind::Scalar);
    // ChildText gives empty text for a child that does not exist, so a caller who must tell absent
    // from empty has to use Find.
    EXPECT_EQ(first.ChildText("missing"), "");
    // A resolved reference keeps the name of the element that pointed to it, "item", and takes its
    // content from the multiRef with id 2.
    EXPECT_EQ(array.Children[1].Name, "item");
    EXPECT_EQ(array.Children[1].ChildText("cep"), "20010000");
    EXPECT_EQ(out[1].Kind, TSoapValue::TKind::Scalar);
    EXPECT_EQ(out[1].TypeName, "int");
    EXPECT_EQ(out[1].Text, "2");

    // An empty array is an array without items.
    auto empty =
        ReadRpcResponse(Answer("<m:R xmlns:m=\"urn:x\"><return xsi:type=\"SOAP-ENC:Array\" "
                               "SOAP-ENC:arrayType=\"xsd:anyType[0]\"/></m:R>"));
    // The array itself still counts as one result, so an empty list differs from an answer without
    // values.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].Kind, TSoapValue::TKind::Array);
    EXPECT_TRUE(empty[0].Children.empty());
}

// A Fault does not come back as a value: ReadRpcResponse raises ERemotableException, with the
// faultstring as its message and the other parts in fields.
TEST(SoapFault, RaisesWithCodeStringActorAndDetail) {
    std::string fault = Answer(
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>CEP inválido</faultstring>"
        "<faultactor>urn:cep</faultactor><detail><code>17</code></detail></SOAP-ENV:Fault>");
    try {
        ReadRpcResponse(fault);
        FAIL() << "no fault raised";
    } catch (const ERemotableException& e) {
        EXPECT_STREQ(e.what(), "CEP inválido");
        EXPECT_EQ(e.FaultCode, "SOAP-ENV:Server");
        EXPECT_EQ(e.FaultActor, "urn:cep");
        // The detail is kept as the XML inside the element, not reduced to its text, so a caller
        // can still parse the service's own structure.
        EXPECT_EQ(e.FaultDetail, "<code>17</code>");
    }
    // A detail that opens with text keeps it, escaped as it came.
    try {
        ReadRpcResponse(
            Answer("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>x</faultstring>"
                   "<detail>CEP &lt;1&gt; <code>17</code> fim</detail></SOAP-ENV:Fault>"));
        FAIL() << "no fault raised";
    } catch (const ERemotableException& e) {
        EXPECT_EQ(e.FaultDetail, "CEP &lt;1&gt; <code>17</code> fim");
    }
    // The document/literal reader raises the same exception for the same Fault, even though it was
    // asked for a Pessoa2.
    EXPECT_THROW(ReadDocumentResponse(exemplo::Pessoa2, fault), ERemotableException);
}

// Each input has to end in ESOAPDomConvertError, the one exception callers handle for an
// unreadable answer, and not in an empty result.
TEST(SoapEnvelope, ReaderRefusesWhatIsNotASafeEnvelope) {
    // The tags are balanced, so this is well-formed XML and the depth of 500 is the only ground
    // for refusing it.
    std::string deep = "<m:R xmlns:m=\"urn:x\">";
    for (int i = 0; i < 500; ++i) deep += "<a>";
    for (int i = 0; i < 500; ++i) deep += "</a>";
    deep += "</m:R>";
    struct Case {
        const char* what;
        std::string xml;
    };
    // In the row of another namespace the elements have the right names but belong to SOAP 1.2. In
    // the cycle, the argument points to 1, whose child points to 2, whose child points back to 1,
    // so following references without a check would not end.
    const Case cases[] = {
        {"not XML", "<<<"},
        {"empty", ""},
        {"a DOCTYPE with an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
             Answer("<m:R xmlns:m=\"urn:x\"><v>&x;</v></m:R>")},
        {"another namespace",
         "<Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Body><R/></Body></Envelope>"},
        {"no Body", ENV_OPEN "><SOAP-ENV:Header/></SOAP-ENV:Envelope>"},
        {"an empty Body", Answer("")},
        {"nesting beyond the bound", Answer(deep)},
        {"a reference to nothing", Answer("<m:R xmlns:m=\"urn:x\"><v href=\"#9\"/></m:R>")},
        {"references in a cycle",
         Answer("<m:R xmlns:m=\"urn:x\"><v href=\"#1\"/></m:R><a id=\"1\"><b href=\"#2\"/></a><c id=\"2\"><d "
                "href=\"#1\"/></c>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ReadRpcResponse(c.xml), ESOAPDomConvertError);
    }
}

// Document/literal puts the object's own XML straight into the Body, with no operation element, no
// xsi:type and no SOAP-ENC declaration. The expected text is built from WriteXml, which ties the
// envelope to that writer.
TEST(DocumentEnvelope, CarriesTheGenericWritersXmlBothWays) {
    auto person = TRemotable::Create(exemplo::Pessoa2);
    person->Set("Nome", String("Ana & Cia"));
    person->Set("CPF", String("123"));
    String request = BuildDocumentRequest(*person);
    String body = WriteXml(*person);
    EXPECT_STRICT_XML(request);
    EXPECT_EQ(request, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" ENV_OPEN "><SOAP-ENV:Body>" + body +
                           "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    // The request doubles as the answer, since both directions use the same envelope. The
    // ampersand in the name shows that escaping is undone once and only once.
    auto back = ReadDocumentResponse(exemplo::Pessoa2, request);
    EXPECT_EQ(WriteXml(*back), body);
    EXPECT_EQ(back->Get<String>("Nome"), "Ana & Cia");
}

TEST(SoapTransport, PostsWithTheActionAndHandsBackTheAnswerOrAFault) {
    hostsim::servicos::TLoopbackServer server;
    // The service checks the headers before it answers, so a wrong action or content type shows up
    // as a 400. The action has to arrive in double quotes although the caller passes it without
    // them.
    server.Routes().Post("/soap", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("SOAPAction") != "\"urn:x#Op\"" ||
            req.get_header_value("Content-Type") != "text/xml; charset=utf-8") {
            res.status = 400;
            return;
        }
        // A marker in the body picks the outcome: "<fail" gives a Fault with status 500, as SOAP
        // 1.1 over HTTP requires for faults, and other bodies give a normal answer.
        bool fault = req.body.find("<fail") != std::string::npos;
        res.status = fault ? 500 : 200;
        res.set_content(fault ? Answer("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>"
                                       "<faultstring>bad</faultstring></SOAP-ENV:Fault>")
                              : Answer("<m:OpResponse xmlns:m=\"urn:x\"><return>ok</return></m:OpResponse>"),
                        "text/xml");
    });
    server.Start();
    THTTPReqResp http;
    http.URL = server.BaseUrl() + "/soap";
    String answer = http.Execute("urn:x#Op", BuildRpcRequest({"Op", "urn:x", {}}));
    EXPECT_EQ(ReadRpcResponse(answer)[0].Text, "ok");
    // Despite status 500, Execute returns the body because it is an envelope, and the reader then
    // raises the Fault with its own details.
    EXPECT_THROW(ReadRpcResponse(http.Execute("urn:x#Op", "<fail/>")), ERemotableException);
    try {
        // This action fails the header check, and the 400 comes back without an envelope, so
        // Execute itself throws and keeps the status.
        http.Execute("urn:other", "<x/>");
        FAIL() << "no error";
    } catch (const ESOAPHTTPException& e) {
        EXPECT_EQ(e.StatusCode, 400);
    }
}

// The status is the same 500 as for a Fault, but the body is HTML. The body therefore decides
// between handing back the answer and throwing ESOAPHTTPException.
TEST(SoapTransport, AServerErrorWithoutAnEnvelopeIsAnHttpError) {
    hostsim::servicos::TLoopbackServer server;
    server.Routes().Post("/soap", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<html>Internal Server Error</html>", "text/html");
    });
    server.Start();
    THTTPReqResp http;
    http.URL = server.BaseUrl() + "/soap";
    try {
        http.Execute("a", "<x/>");
        FAIL() << "no error";
    } catch (const ESOAPHTTPException& e) {
        EXPECT_EQ(e.StatusCode, 500);
    }
}

TEST(SoapTransport, NoAnswerIsAnHttpErrorThatNamesNoPassword) {
    // Declared outside the block so that it outlives the server. The server is destroyed at the
    // closing brace, which leaves a port that was just in use and now has no listener.
    int port;
    {
        hostsim::servicos::TLoopbackServer gone;
        gone.Start();
        port = gone.Port();
    }
    THTTPReqResp http;
    http.URL = "http://127.0.0.1:" + std::to_string(port) + "/soap";
    // Credentials are set only so that the message of the failed call can be searched for the
    // password.
    http.UserName = "u";
    http.Password = "very-secret-pw";
    try {
        http.Execute("a", "<x/>");
        FAIL() << "no error";
    } catch (const ESOAPHTTPException& e) {
        // Status 0 means that no HTTP response arrived. The cause is then in Error, which tells a
        // refused connection from other transport failures.
        EXPECT_EQ(e.StatusCode, 0);
        EXPECT_EQ(e.Error, net::TTransportError::ConnectionRefused);
        EXPECT_EQ(std::string(e.what()).find("very-secret-pw"), std::string::npos) << e.what();
    }
}
