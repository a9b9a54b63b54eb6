// When a text's layout made for a farther view is made again as the view
// comes near.
#include "engine/text/LayoutScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::LayoutScale;
using engine::Vec2;

// Frame by frame, the view's pixel in the text's units at the draws of a
// layout made at `laidOut`: which frames make it again.
struct Step {
    Vec2 seen;
    bool again;
};

TEST(LayoutScale, ALayoutThatLeftLettersOutIsMadeAgainAsTheViewComesNearAndOnlyThen) {
    const struct {
        const char* what;
        Vec2 laidOut;
        bool whole;
        double legibleScale;
        std::vector<Step> frames;
    } cases[] = {
        {"whole: never", {30, 30}, true, 0.0, {{{30, 30}, false}, {{1, 1}, false}, {{1, 1}, false}}},
        {"thinned, the view staying: never",
         {30, 30},
         false,
         0.067,
         {{{30, 30}, false}, {{30, 30}, false}, {{30, 30}, false}}},
        {"thinned, back near at once", {30, 30}, false, 0.067, {{{30, 30}, false}, {{1, 1}, true}}},
        {"twice as near along one axis", {4, 4}, false, 0.0, {{{4, 3}, false}, {{4, 2}, true}}},
        {"near enough for its thinned letters to be legible",
         {3, 3},
         false,
         0.6,
         {{{2.5f, 2.5f}, false}, {{1.8f, 1.8f}, true}}},
        {"nearer, settled at the next frame",
         {3, 3},
         false,
         0.0,
         {{{2.5f, 2.5f}, false}, {{2.5f, 2.5f}, true}}},
        {"farther, settled: never", {3, 3}, false, 0.0, {{{4, 4}, false}, {{4, 4}, false}}},
        {"nearer by no more than a transform's rounding",
         {3, 3},
         false,
         0.0,
         {{{2.9999f, 3}, false}, {{2.9999f, 3}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutScale scale;
        scale.laidOut(c.laidOut, c.whole, c.legibleScale);
        unsigned int frame = 100;
        for (const Step& step : c.frames) {
            // A frame may draw the text twice: the second draw is not a
            // frame of its own.
            EXPECT_EQ(scale.outgrown(step.seen, ++frame), step.again) << frame;
            EXPECT_EQ(scale.outgrown(step.seen, frame), step.again) << frame << ", drawn again";
        }
    }
}

}  // namespace
