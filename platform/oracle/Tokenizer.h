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

// A piece of text that is not a token: the Oracle error it raises and where it lies.
struct ScanError {
    int Code = 0;  // 1756 string, 1740 quoted name, 1742 comment (each left open), 1741, 911
    String Text;   // Oracle's text for the code
    int Pos = 0;   // byte offset where the offending text starts
    int Len = 0;   // its byte length (an open string, name or comment runs to the end of the text)
    // For a string, quoted name or comment left open: the text that would close it ("'", "]'",
    // "\"", "*/"). More text without it leaves the token open.
    String Closer;
    // A string, quoted name or comment left open: more text after it could close it.
    bool Unterminated() const { return Code == 1756 || Code == 1740 || Code == 1742; }
};

// Reads the tokens of a text one at a time. "::" outside strings and comments is a literal colon
// in the original client's parameter syntax: "::=" reads as ":=" and a lone "::" as the symbol ":".
class Scanner {
  public:
    explicit Scanner(std::string_view text, bool keepComments = false)
        : text_(text), keepComments_(keepComments) {}
    // The next token (End at the end of the text, and on every call after). Text that is not a
    // token gives false with `error` set; scanning goes on after it.
    bool Next(Token& token, ScanError& error);
    // The next token; text that is not a token raises EDatabaseError with the error's code.
    Token Next();

  private:
    std::string_view text_;
    size_t i_ = 0;
    bool keepComments_;
};

// Splits text into tokens, ending with one End token. Raises EDatabaseError ORA-01756 for an
// unterminated string, ORA-01742 for an unterminated comment, ORA-00911 for a character that
// cannot start a token, ORA-01740 for an unterminated quoted name.
std::vector<Token> Tokenize(std::string_view sql, bool keepComments = false);

// Whether the text's first token (after blanks and comments) begins an anonymous PL/SQL block:
// BEGIN or DECLARE. Reads only that token.
bool StartsPlsqlBlock(std::string_view sql);

// 1-based line and column of a byte offset (for error messages).
void LineColumn(std::string_view sql, int pos, int& line, int& column);

}  // namespace ora
