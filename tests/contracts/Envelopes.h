// What the contract clients' tests share: the golden files of the contracts' test data (the target
// defines TORVA_CONTRACTS_DATA, the data folder) and the answer envelope a service sends back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace contractstest {

// The text of a file of the test data (its path below the data folder), without its final line
// breaks.
inline std::string Golden(const std::string& path) {
    std::ifstream in(std::string(TORVA_CONTRACTS_DATA) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The golden request envelope of an operation (envelopes/<operation>.xml).
inline std::string Envelope(const std::string& operation) {
    return Golden("envelopes/" + operation + ".xml");
}

// The same; with TORVA_WRITE_GOLDEN set, request is written there first (to be checked by hand
// before it is committed).
inline std::string Envelope(const std::string& operation, const std::string& request) {
    if (std::getenv("TORVA_WRITE_GOLDEN"))
        std::ofstream(std::string(TORVA_CONTRACTS_DATA) + "/envelopes/" + operation + ".xml",
                      std::ios::binary)
            << request << "\n";
    return Envelope(operation);
}

// A document-style answer of the operation, its result element in namespace ns.
inline std::string Answer(const std::string& operation, const std::string& ns, const std::string& result) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<" +
           operation + "Response xmlns=\"" + ns + "\">" + result + "</" + operation +
           "Response></s:Body></s:Envelope>";
}

// The same in the default namespace of the freight services (http://tempuri.org/).
inline std::string Answer(const std::string& operation, const std::string& result) {
    return Answer(operation, "http://tempuri.org/", result);
}

}  // namespace contractstest
