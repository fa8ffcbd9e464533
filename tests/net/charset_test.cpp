// The one decoder of an answer's body: which charset wins (the header's, then the byte order mark,
// then the XML declaration), what comes back (UTF-8, a declaration saying so) and what is refused.
#include "net/Charset.h"

#include <gtest/gtest.h>

using net::BodyText;
using net::ECharsetError;
using K = ECharsetError::TKind;

// Each row gives a body and a Content-Type and expects the exact UTF-8 text. In that text a
// declaration is rewritten to say UTF-8 and a byte order mark is dropped, so a later XML parser is
// not misled by the old charset.
TEST(BodyText, TheHeaderThenTheMarkThenTheDeclarationNameTheCharset) {
    // This declaration is true for some rows and stale for others: with the byte E9 it describes
    // the body, while with "é" already in UTF-8 the header or the mark has to overrule it.
    const std::string latin1Decl = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
    // Bodies holding NUL bytes are built with an explicit length, since a plain literal would end
    // at the first NUL. The big-endian row has 20 bytes: the mark, three characters, a surrogate
    // pair and four characters. Its pair D83D DE00 is U+1F600, which becomes the four bytes F0 9F
    // 98 80.
    struct Caso {
        const char* Nome;
        std::string Corpo;
        const char* Tipo;
        std::string Texto;
    } casos[] = {
        {"no charset anywhere: UTF-8", "<a>Sé</a>", "", "<a>Sé</a>"},
        {"the declaration alone", latin1Decl + "<a>S\xE9</a>", "text/xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><a>Sé</a>)"},
        {"the header over a stale declaration", latin1Decl + "<a>Sé</a>", "text/xml; charset=utf-8",
         R"(<?xml version="1.0" encoding="UTF-8"?><a>Sé</a>)"},
        {"the header alone", "<a>S\xE9</a>", "text/xml; charset=\"ISO-8859-1\"", "<a>Sé</a>"},
        {"a UTF-8 mark over a stale declaration", "\xEF\xBB\xBF" + latin1Decl + "<a>Sé</a>", "",
         R"(<?xml version="1.0" encoding="UTF-8"?><a>Sé</a>)"},
        {"UTF-16 little-endian by its mark", std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18), "",
         "<a>é</a>"},
        {"UTF-16 big-endian named by the header",
         std::string("\xFE\xFF\0<\0a\0>\xD8\x3D\xDE\x00\0<\0/\0a\0>", 20), "text/xml; charset=UTF-16",
         "<a>\xF0\x9F\x98\x80</a>"},
        {"JSON in ISO-8859-1 by its header", "{\"a\":\"Jos\xE9\"}", "application/json; charset=iso-8859-1",
         "{\"a\":\"José\"}"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(BodyText(c.Corpo, c.Tipo), c.Texto);
    }
}

// A refusal is an ECharsetError with a Kind, and for faults in the bytes also a Position.
TEST(BodyText, ACharsetNotReadAContradictingMarkAndBytesNotOfTheCharsetAreRefused) {
    struct Caso {
        const char* Nome;
        std::string Corpo;
        const char* Tipo;
        // Tipo_ is the expected kind of error, while Tipo above is the Content-Type passed in.
        K Tipo_;
        // A zero-based byte offset into the body as received, mark included. In "<a>S\xE9</a>" the
        // byte E9 is at 4; the lone surrogate comes right after the two-byte mark, at 2.
        size_t Posicao;
    } casos[] = {
        {"another charset in the header", "<a/>", "text/xml; charset=windows-1252", K::Unsupported, 0},
        {"another encoding in the declaration", R"(<?xml version="1.0" encoding="EBCDIC"?><a/>)", "",
         K::Unsupported, 0},
        {"a UTF-8 mark under an ISO-8859-1 header", "\xEF\xBB\xBF<a/>", "text/xml; charset=ISO-8859-1",
         K::Contradicted, 0},
        {"UTF-16 named without a mark", std::string("<\0a\0", 4), "text/xml; charset=utf-16", K::Contradicted,
         0},
        {"Latin-1 bytes as UTF-8", "<a>S\xE9</a>", "text/xml; charset=utf-8", K::InvalidByte, 4},
        {"a lone surrogate in UTF-16", std::string("\xFF\xFE\x00\xD8<\0", 6), "", K::InvalidByte, 2},
        {"a NUL", std::string("<a>\0</a>", 8), "", K::ForbiddenChar, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        try {
            BodyText(c.Corpo, c.Tipo);
            // ADD_FAILURE records the missing refusal and lets the loop go on, where FAIL would
            // leave the test at the first such row.
            ADD_FAILURE() << "read";
        } catch (const ECharsetError& e) {
            EXPECT_EQ(e.Kind, c.Tipo_) << e.what();
            // Only these two kinds point at a byte, so the zeros in the other rows are not
            // compared.
            if (c.Tipo_ == K::InvalidByte || c.Tipo_ == K::ForbiddenChar) {
                EXPECT_EQ(e.Position, c.Posicao);
            }
        }
    }
}
