// Internal to platform/print: a recorded job split into pages, shared by the renderers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "print/Render.h"

namespace print_internal {

struct TPage {
    TPageFormat Format;
    std::vector<const TPrintCall*> Texts;  // in call order
};

// Bytes eight at a time (the renderers' loops over the texts): a word of text, its high bits, and
// per byte the high bit of (byte >= 0x21 and byte != 0x7F) of a word of ASCII bytes.
namespace swar {
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;
inline uint64_t Load(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline void Store(char* p, uint64_t w) {
    std::memcpy(p, &w, sizeof w);
}
// For a word of ASCII bytes: the high bit of each byte from 0x21 to 0x7E (a printable character).
inline uint64_t Printable(uint64_t w) {
    const uint64_t from21 = w + 0x5F * kOnes;  // no carry out of a byte below 0x80
    const uint64_t x = w ^ 0x7F * kOnes;       // zero where the byte is DEL
    const uint64_t notDel = (x + 0x7F * kOnes) | x;
    return from21 & notDel & kHigh;
}
// Each byte's high bit spread over the byte.
inline uint64_t Spread(uint64_t high) {
    return (high >> 7) * 0xFF;
}
}  // namespace swar

// Characters in a text: every byte that does not continue a sequence (10xxxxxx) starts one, as
// unicode::CharCount counts them.
inline size_t Chars(const String& text) {
    const char* p = text.data();
    const size_t size = text.size();
    size_t continuing = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint64_t w = swar::Load(p + i);
        continuing += static_cast<size_t>(std::popcount(w & ~(w << 1) & swar::kHigh));
    }
    for (; i < size; ++i) continuing += (static_cast<unsigned char>(p[i]) & 0xC0U) == 0x80U ? 1 : 0;
    return size - continuing;
}

// Pages 1..job.Pages(); a page's format is the one in force at its first text (or at its start
// when it has none).
std::vector<TPage> SplitPages(const TPrintJob& job);
// The texts that lie beyond their page (see Render.h), in call order.
std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages);

}  // namespace print_internal
