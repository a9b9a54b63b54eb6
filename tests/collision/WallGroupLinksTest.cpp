// Which objects' wall passes can meet: groups linked by what their objects
// collide with, through chains, and the objects no pass can touch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/WallGroupLinks.h"

namespace {

// Checks how objects are sorted into sets by their group and by the groups they collide with. Each
// test gives its objects to link() one by one and only then asks for the results, since a later
// object can join groups that were apart before. Group g is bit 1 << g in the collision masks, so
// a mask of 4 means group 2.
class WallGroupLinksTest : public wallstep::ResolveFixture {};

TEST_F(WallGroupLinksTest, GroupsLinkThroughWhatTheirObjectsCollideWith) {
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        // Objects with equal labels share a set; -1 takes no part.
        std::vector<int> sets;
        int group;
        int linkedBits;  // of that group
    };
    // In the chain, group 3 collides with group 1 and group 1 with group 0, so the set is bits 3,
    // 1 and 0, or 0b1011. In the last case a shift that wrapped at 32 would turn group 40 into 8
    // and -1 into 31, so objects of those two groups are there to show that they stay out.
    const std::vector<Case> cases = {
        {"two groups colliding with a third share its set; a group no one collides with is out",
         {R"("group": 0, "collideWithObjectGroupBit": 4)", R"("group": 1, "collideWithObjectGroupBit": 4)",
          R"("group": 2)", R"("group": 3)"},
         {0, 0, 0, -1},
         1,
         0b0111},
        {"a chain links its ends",
         {R"("group": 3, "collideWithObjectGroupBit": 2)", R"("group": 1, "collideWithObjectGroupBit": 1)",
          R"("group": 0)"},
         {0, 0, 0},
         0,
         0b1011},
        {"sets that share no group stay apart; one group is one set",
         {R"("group": 0, "collideWithObjectGroupBit": 1)", R"("group": 5, "collideWithObjectGroupBit": 32)",
          R"("group": 5)", R"("group": 0)"},
         {0, 1, 1, 0},
         5,
         0b100000},
        {"groups without a bit (-1, 40) take no part whatever they collide with, nor alias 31 and 8",
         {R"("group": -1, "collideWithObjectGroupBit": -1)", R"("group": 40, "collideWithObjectGroupBit": -1)",
          R"("group": 0, "collideWithObjectGroupBit": 1)", R"("group": 8)", R"("group": 31)"},
         {-1, -1, 0, -1, -1},
         40,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::RefPtr<wallstep::Actor>> objects;
        // Fresh links for each case, so that no group stays joined from the case before.
        zerv::WallGroupLinks links;
        for (const std::string& members : c.objects) {
            objects.push_back(actor(members));
            links.link(objects.back().get());
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(links.takesPart(objects[i].get()), c.sets[i] >= 0) << "object " << i;
            EXPECT_EQ(links.setOf(objects[i].get()) < 0, c.sets[i] < 0) << "object " << i;
            for (size_t j = 0; j < objects.size(); ++j) {
                if (c.sets[i] < 0 || c.sets[j] < 0) continue;
                // Set numbers themselves are not fixed, so objects are compared in pairs: two
                // share a number exactly when their labels in the table are equal.
                EXPECT_EQ(links.setOf(objects[i].get()) == links.setOf(objects[j].get()), c.sets[i] == c.sets[j])
                    << "objects " << i << " and " << j;
            }
        }
        EXPECT_EQ(links.linkedGroupBits(c.group), c.linkedBits);
    }
}

TEST_F(WallGroupLinksTest, AGroupsDetectionBelongsToASetOnlyWhenSomeoneCollidesWithIt) {
    // Group 0 collides with group 1; group 2 collides with nothing and no
    // one with it.
    zerv::WallGroupLinks links;
    // The mask 2 is 1 << 1, so this object collides with group 1 only.
    const auto pusher = actor(R"("group": 0, "collideWithObjectGroupBit": 2)");
    const auto pushed = actor(R"("group": 1)");
    const auto loner = actor(R"("group": 2)");
    for (const auto& object : {pusher, pushed, loner}) links.link(object.get());
    EXPECT_EQ(links.setOfGroup(1), links.setOf(pushed.get()));
    // Needed beside the equality above, which would also hold if both calls returned -1.
    EXPECT_GE(links.setOfGroup(1), 0);
    // Group 0's objects take part, but no pass queries its walls.
    EXPECT_EQ(links.setOfGroup(0), -1);
    EXPECT_EQ(links.setOfGroup(2), -1);
}

}  // namespace
