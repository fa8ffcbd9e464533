#include "oracle/Tokenizer.h"

#include "oracle/Engine.h"

namespace ora {

std::vector<Token> Tokenize(std::string_view sql, bool keepComments) {
    (void)keepComments;
    std::vector<Token> out;
    Token end;
    end.Pos = static_cast<int>(sql.size());
    out.push_back(end);
    return out;
}

void LineColumn(std::string_view sql, int pos, int& line, int& column) {
    line = 1;
    column = 1;
    for (int i = 0; i < pos && i < static_cast<int>(sql.size()); ++i) {
        if (sql[static_cast<size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace ora
