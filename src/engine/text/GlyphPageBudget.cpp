/*
 * Counts reserved bytes against a limit.
 */
#include "engine/text/GlyphPageBudget.h"

#include <algorithm>

namespace engine {

bool GlyphPageBudget::reserve(int64_t bytes) {
    // Subtracting from the limit keeps a huge request from overflowing the sum.
    if (bytes < 0 || bytes > _limit - _used) return false;
    _used += bytes;
    return true;
}

void GlyphPageBudget::release(int64_t bytes) {
    _used = std::max<int64_t>(0, _used - std::max<int64_t>(0, bytes));
}

}  // namespace engine
