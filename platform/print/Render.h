// The renderers of a recorded print job (print/RDprint.h). Each lays every text of the job out at
// its page, line and column as print/Pages.h TLaidOut lays the job out, the same for every layout:
// texts composed (NFC); a text whose printed characters would run into those of a text further
// right on its line ends before that text's column, whatever the order the texts were recorded in;
// a text ends at the page's width (TamanhoQteColunas at the default pitch), one that starts past it
// is not printed; a page's texts go out in the order of their lines. The job's record keeps them as
// given. Each renderer lists the texts that lie beyond their page (a line outside 1 to
// TamanhoQteLinhas, a column before 1, or an end past the page's width), as composed and cut at the
// next column: those on lines outside the page are kept in the output all the same.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "print/RDprint.h"
#include "rtl/WholeFile.h"

struct TBeyondPage {
    int Page = 0;
    int Line = 0;
    int Column = 0;
    String Text;
    bool operator==(const TBeyondPage&) const = default;
};

struct TRendered {
    String Bytes;                     // the output (text pages, printer bytes; empty for a PDF)
    std::vector<TBeyondPage> Beyond;  // in call order
};

// Receives a renderer's output a part at a time, in order, as it is made (whole pages, about
// kRenderPart bytes each): memory then holds a part, not the job. A sink's exception ends the
// rendering.
using TRenderSink = std::function<void(std::string_view part)>;
inline constexpr size_t kRenderPart = 256 * 1024;

// Text pages: for each page lines 1 to the last printed one, the c-th character of a line at
// column c whatever the pitch, trailing blanks cut, every line ending in "\n"; a line holding only
// a form feed between two pages. A later text overprints an earlier one, its blanks leaving the
// characters below them. Control characters in a text count as blanks.
TRendered RenderTextPages(const TPrintJob& job);
// The same bytes handed to `sink` as they are made; returns the texts beyond their page.
std::vector<TBeyondPage> RenderTextPages(const TPrintJob& job, const TRenderSink& sink);

// Printer bytes (ESC/P) for an Epson-compatible dot-matrix printer: reset, then per page the line
// spacing and form length of its format, every text at its absolute position (vertical by line
// feeds, the head only ever going down the page, horizontal by ESC $) in its own pitch, in the order
// of their lines (a line's texts in call order), a form feed after each page. With SemAcento no byte from
// 0x80 leaves: accented letters become their base letters, other characters one ASCII character each (quotes,
// dashes, º as o) or
// '?'. With Transliterate a job that has a character from 0x80 selects the PC 850 table after the
// reset (ESC ( t, ESC t, ESC 6) and its Latin-1 characters leave as PC 850 bytes; the rest as with
// SemAcento. A character is always one byte, so the columns hold.
TRendered RenderEscP(const TPrintJob& job, TAcentuacao accents);
// The same bytes handed to `sink` as they are made; returns the texts beyond their page.
std::vector<TBeyondPage> RenderEscP(const TPrintJob& job, TAcentuacao accents, const TRenderSink& sink);
// The byte RenderEscP sends for a character (a control character as a blank).
char PrinterByte(char32_t c, TAcentuacao accents);

// A PDF for a person to look at, through libharu: one page per printed page, sized from its format
// (lengthened to hold lines below it), Courier scaled to each text's pitch. Writes fileName; raises
// EPrintError when the document cannot be made or written.
TRendered RenderPdf(const TPrintJob& job, const String& fileName);
// The same document into a file being written whole (the caller commits it).
TRendered RenderPdf(const TPrintJob& job, TWholeFileWriter& file);

// The text with its accented letters replaced by their base letters (ç by c, Ã by A, ...).
String RemoveAccents(const String& text);
