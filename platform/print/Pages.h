// Internal to platform/print: a recorded job split into pages, shared by the renderers.
#pragma once

#include <vector>

#include "print/Render.h"

namespace print_internal {

struct TPage {
    TPageFormat Format;
    std::vector<const TPrintCall*> Texts;  // in call order
};

// Pages 1..job.Pages(); a page's format is the one in force at its first text (or at its start
// when it has none).
std::vector<TPage> SplitPages(const TPrintJob& job);
// Whether a text lies beyond its page (see Render.h).
bool IsBeyond(const TPrintCall& text, const TPageFormat& format);
std::vector<TBeyondPage> ListBeyond(const std::vector<TPage>& pages);

}  // namespace print_internal
