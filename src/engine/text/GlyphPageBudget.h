#pragma once

#include <cstdint>

namespace engine {

// What the glyph pages of all font atlases may take together (main thread
// only). The font library holds it; every atlas keeps it alive while it
// holds pages reserved from it.
class GlyphPageBudget {
public:
    explicit GlyphPageBudget(int64_t limit) : _limit(limit) {}

    // False, reserving nothing, when the bytes would take the pages past
    // the limit.
    bool reserve(int64_t bytes);
    void release(int64_t bytes);

    int64_t getUsed() const { return _used; }
    int64_t getLimit() const { return _limit; }
    void setLimit(int64_t limit) { _limit = limit; }

private:
    int64_t _limit;
    int64_t _used = 0;
};

}  // namespace engine
