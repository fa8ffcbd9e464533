// Test helper: the strings of the text operators of an uncompressed PDF ("(...) Tj"), in the order
// they are drawn, escapes read (octal codes and escaped characters).
//
//   EXPECT_EQ(testreport::ShownTexts(bytes)[0], "Relatório");
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace testreport {

inline std::vector<std::string> ShownTexts(const std::string& pdf) {
    std::vector<std::string> out;
    for (size_t at = 0; (at = pdf.find(") Tj", at)) != std::string::npos; at += 4) {
        const size_t open = pdf.rfind("\n(", at);
        const std::string raw = pdf.substr(open + 2, at - open - 2);
        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                text += raw[i];
            } else if (i + 3 <= raw.size() && std::isdigit(static_cast<unsigned char>(raw[i + 1]))) {
                text += static_cast<char>(std::stoi(raw.substr(i + 1, 3), nullptr, 8));
                i += 3;
            } else {
                text += raw[++i];
            }
        }
        out.push_back(text);
    }
    return out;
}

}  // namespace testreport
