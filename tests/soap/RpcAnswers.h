// RPC/encoded answers for the tests and benchmarks of the reader: a Body in its envelope, and chains
// of multi-reference values.
#pragma once

#include <string>

namespace soaptest {

// body inside a SOAP 1.1 envelope that binds SOAP-ENV, SOAP-ENC, xsd and xsi.
inline std::string RpcAnswer(const std::string& body) {
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// levels multiRef values with ids prefix0 .. prefix<levels-1>, each naming the next one twice, and
// a text at the end: 2^levels copies of it when each reference is read in place.
inline std::string DoublingReferences(int levels, const std::string& prefix = "") {
    std::string values;
    for (int i = 0; i < levels; ++i) {
        const std::string next = "#" + prefix + std::to_string(i + 1);
        values += "<multiRef id=\"" + prefix + std::to_string(i) + "\"><a href=\"" + next + "\"/><b href=\"" +
                  next + "\"/></multiRef>";
    }
    return values + "<multiRef id=\"" + prefix + std::to_string(levels) +
           "\" xsi:type=\"xsd:string\">x</multiRef>";
}

}  // namespace soaptest
