// Tokenizer for Oracle SQL and PL/SQL text.
#pragma once

#include <string_view>
#include <vector>

#include "rtl/System.h"

namespace ora {

enum class TokenKind {
    Identifier,        // unquoted name or keyword; Text is upper case
    QuotedIdentifier,  // "Name": Text is the name as written, without the quotes
    Number,            // 12, 1.5, .5, 1e3; Text as written
    String,            // 'it''s': Text is the value (it's); N'..' and q'[..]' too
    Bind,              // :NAME or :1; Text is the name without the colon, upper case
    Symbol,            // ( ) , . ; + - * / || = <> != ^= < > <= >= := => (+) % @ ..
    Comment,           // only when asked for: -- ... or /* ... */, Text as written
    End,               // end of text
};

struct Token {
    TokenKind Kind = TokenKind::End;
    String Text;
    int Pos = 0;  // byte offset of the token's first character in the statement
    int Len = 0;  // byte length of the token in the statement
    bool Is(std::string_view upperText) const {  // an identifier or symbol with this text
        return (Kind == TokenKind::Identifier || Kind == TokenKind::Symbol) && Text == upperText;
    }
};

// Splits text into tokens, ending with one End token. "::" outside strings and comments is a
// literal colon in the original client's parameter syntax; the tokenizer reads "::=" as ":=" and a
// lone "::" as the symbol ":". Raises EDatabaseError ORA-01756 for an unterminated string,
// ORA-00911 for a character that cannot start a token, ORA-01740 for an unterminated quoted name.
std::vector<Token> Tokenize(std::string_view sql, bool keepComments = false);

// 1-based line and column of a byte offset (for error messages).
void LineColumn(std::string_view sql, int pos, int& line, int& column);

}  // namespace ora
