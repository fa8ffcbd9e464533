// An RPC/encoded operation called through the HTTP transport against a loopback service.
#include <gtest/gtest.h>

#include "hostsim/servicos/LoopbackServer.h"
#include "soap/RpcInvoke.h"
#include "soap/Xml.h"
#include "tests/soap/ExampleUnit.h"

using namespace soap;

namespace {

using W = TypeWord;

// Values are matched to these entries by position, so the order here is the order of the MakeList
// arguments in the tests. The type words decide the xsi:type written for each one: String goes out
// as xsd:string and Integer as xsd:int.
constinit const ParamDesc kParams[] = {
    {"pHashAut", {W::String}}, {"cep", {W::String}}, {"limit", {W::Integer}}};
// The 3 has to agree with the number of entries in kParams. The result is described as an Array
// with the ArrayOfMotorista type, which lets the reply's items come back as TRemotable objects,
// and "return" is the element name the canned answers use for it.
constinit const OperationDesc kOps[] = {
    {"Consulta", kParams, 3, {W::Array, nullptr, nullptr, &exemplo::ArrayOfMotorista}, "return"}};
// The SOAPAction is built from the template by putting the operation's name in place of
// %operationName%, so Consulta gives urn:Consulta-IConsulta#Consulta. The closing 1 is the length
// of kOps.
constinit const InterfaceTable kItf{{"IConsulta", "{6A1F0C1E-0000-4000-8000-000000000001}"},
                                    "urn:Consulta-IConsulta",
                                    "utf-8",
                                    "urn:Consulta-IConsulta#%operationName%",
                                    ioHasDefaultSOAPAction,
                                    kOps,
                                    1};

// These are macros, not constants, because the answers below rely on the compiler joining adjacent
// string literals. The xsd, xsi and SOAP-ENC prefixes used inside the bodies are declared here.
#define ANSWER_OPEN                                                                    \
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" " \
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "                                  \
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "                         \
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
#define ANSWER_CLOSE "</SOAP-ENV:Body></SOAP-ENV:Envelope>"

}  // namespace

TEST(RpcInvoke, CallsTheOperationAndReadsItsArrayOfStructs) {
    hostsim::servicos::TLoopbackServer server;
    std::string seen;
    server.Routes().Post("/soap", [&seen](const httplib::Request& req, httplib::Response& res) {
        // Header and body share one string; the action holds no bar, so the first bar is where the
        // header ends.
        seen = req.get_header_value("SOAPAction") + "|" + req.body;
        // The angle brackets make the match cover an element's whole text, so the cep value alone
        // picks the reply: 00000000 gives an empty array, 99999999 a fault, and other values two
        // items.
        bool none = req.body.find(">00000000<") != std::string::npos;
        bool fault = req.body.find(">99999999<") != std::string::npos;
        // SOAP 1.1 sends faults with status 500, so the client has to read the body of a failed
        // response to find the faultstring.
        res.status = fault ? 500 : 200;
        res.set_content(fault ? ANSWER_OPEN
                            "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Hash "
                            "inválido</faultstring></SOAP-ENV:Fault>" ANSWER_CLOSE
                        : none ? ANSWER_OPEN
                            "<NS1:ConsultaResponse xmlns:NS1=\"urn:Consulta-IConsulta\"><return "
                            "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:Motorista[0]\" "
                            "xmlns:NS2=\"urn:x\"/></NS1:ConsultaResponse>" ANSWER_CLOSE
                               : ANSWER_OPEN
                            "<NS1:ConsultaResponse xmlns:NS1=\"urn:Consulta-IConsulta\"><return "
                            "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:Motorista[2]\" "
                            "xmlns:NS2=\"urn:x\"><item xsi:type=\"NS2:Motorista\"><Nome "
                            "xsi:type=\"xsd:string\">Ana</Nome><CNH xsi:type=\"xsd:string\">X1</CNH></item>"
                            "<item xsi:type=\"NS2:Motorista\"><Nome xsi:type=\"xsd:string\">Bia</Nome></item>"
                            "</return></NS1:ConsultaResponse>" ANSWER_CLOSE,
                        "text/xml");
    });
    server.Start();
    THTTPReqResp http;
    http.URL = server.BaseUrl() + "/soap";

    Value found = InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), String("01001000"), Integer(30)));
    EXPECT_EQ(seen.substr(0, seen.find('|')), "\"urn:Consulta-IConsulta#Consulta\"");
    EXPECT_NE(
        seen.find(
            "<NS1:Consulta><pHashAut xsi:type=\"xsd:string\">h</pHashAut><cep "
            "xsi:type=\"xsd:string\">01001000</cep><limit xsi:type=\"xsd:int\">30</limit></NS1:Consulta>"),
        std::string::npos)
        << seen;
    const ValueList& list = std::get<ValueList>(found);
    ASSERT_EQ(list.size(), 2u);
    // This refers to an object owned by found, so found must outlive it.
    const TRemotable& first = *std::get<TOwned<TRemotable>>(list[0]);
    EXPECT_EQ(first.Get<String>("Nome"), "Ana");
    EXPECT_EQ(first.Get<String>("CNH"), "X1");
    // The second item of the answer carries no CNH element, which must read as not specified.
    EXPECT_FALSE(std::get<TOwned<TRemotable>>(list[1])->IsSpecified("CNH"));

    EXPECT_TRUE(std::get<ValueList>(
                    InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), String("00000000"), Integer(30))))
                    .empty());
    // A try block is used because the message is checked as well as the type. FAIL returns from
    // the test when no exception comes.
    try {
        InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), String("99999999"), Integer(30)));
        FAIL() << "no fault";
    } catch (const ERemotableException& e) {
        EXPECT_STREQ(e.what(), "Hash inválido");
    }
}

TEST(RpcInvoke, RefusesWhatDoesNotFitBeforeSending) {
    // The URL points at a running capture server, so a request that did go out would be recorded
    // and the last check would catch it.
    hostsim::servicos::TCaptureServer server;
    THTTPReqResp http;
    http.URL = server.BaseUrl() + "/soap";
    EXPECT_THROW(InvokeRpc(http, kItf, "Outra", {}), ESOAPDomConvertError);
    EXPECT_THROW(InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), String("1"))), ESOAPDomConvertError);
    EXPECT_THROW(InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), Integer(1), Integer(30))),
                 ESOAPDomConvertError);
    EXPECT_THROW(
        InvokeRpc(http, kItf, "Consulta", MakeList(String("h"), String("1"), Integer(30), Integer(1))),
        ESOAPDomConvertError);
    // Only the options change in this copy. The arguments are the valid ones, so the refusal can
    // come only from the document/literal style.
    InterfaceTable document = kItf;
    document.InvokeOptions = ioDocument | ioLiteral;
    EXPECT_THROW(InvokeRpc(http, document, "Consulta", MakeList(String("h"), String("1"), Integer(30))),
                 ESOAPDomConvertError);
    EXPECT_TRUE(server.Received().empty());
}
