/*
 * Builds animation, motion, resource and particle records from small JSON texts and checks what
 * their getters and lookups return. Each test parses its text, passes it to the static create of
 * the class it tests and reads the result, so no state passes from one test to another. The
 * direction tests assemble their JSON from the helpers below, so a case differs only in ids,
 * direction bits and the auto-generation flag. Besides plain member reading, the tests fix the
 * fallbacks: what a lookup answers for an unknown id, an absent member, an unlisted kind or a
 * direction that no record covers.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/AnimationData.h"
#include "data/AnimeParticleData.h"
#include "data/MotionData.h"

namespace zerv::data {
namespace {

using test::parseJson;

// Directions are numbered as on a numeric keypad: 6 is right, 4 left, 2 down, 8 up, and 1, 3, 7
// and 9 are the diagonals. Each takes the bit of its own number, so right is 1 << 6 = 64, and bits
// 0 and 5 belong to no direction.
constexpr int bit(int direction) {
    return 1 << direction;
}

// Makes one direction record as text, with the id repeated in the name (id 2 gives "d2"). It
// carries no frame or timeline list, since the choice of a direction is tested on ids, bits and
// the flag alone.
std::string directionJson(int id, int bits, bool autoGeneration = false) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "d)" + std::to_string(id) +
           R"(", "directionBit": )" + std::to_string(bits) + R"(, "autoGeneration": )" +
           (autoGeneration ? "true" : "false") +
           R"(, "yFlip": false, "resourceInfoId": 1, "animationName": "", "imageWidth": 32, "imageHeight": 48})";
}

// Wraps the records in a motion with id 1, keeping the order given. That order matters, because
// the last fallback of the direction choice takes the first hand-made record.
engine::RefPtr<MotionData> motionWith(const std::vector<std::string>& directions) {
    std::string list;
    // The comma goes in front of every record but the first, so an empty vector yields a valid
    // empty list.
    for (const auto& d : directions) list += (list.empty() ? "" : ",") + d;
    return MotionData::create(parseJson(R"({"id": 1, "name": "walk", "dispFrameCount300": 60, "loopCount": 2,
        "infiniteLoop": true, "reversePlay": false, "directionList": [)" +
                                        list + "]}"));
}

// One full record is read from the top down: resources, then motion, direction, timeline areas and
// frame. The ids differ from the positions in their lists (motion 5, direction 2, timeline 4), so
// a lookup by index instead of id would fail here.
TEST(AnimationData, MotionAnimationsReadResourcesMotionsDirectionsFramesAndTimelines) {
    const auto animation = AnimationData::create(parseJson(R"({"id": 3, "name": "hero", "folder": false,
        "type": 0, "originType": 2, "memo": "note",
        "resourceInfoList": [{"id": 1, "image": true, "imageId": 12, "hdivCount": 4, "vdivCount": 2},
                             {"id": 2, "image": false, "imageId": 7, "hdivCount": 1, "vdivCount": 1}],
        "motionList": [{"id": 5, "name": "walk", "dispFrameCount300": 120, "loopCount": 3,
            "infiniteLoop": false, "reversePlay": true, "directionList": [
                {"id": 2, "name": "right", "directionBit": 64, "autoGeneration": false, "yFlip": true,
                 "resourceInfoId": 2, "animationName": "run", "imageWidth": 32, "imageHeight": 48,
                 "timelineInfoList": [{"id": 4, "name": "hit", "timelineType": 1, "areaList": [
                     {"frame": 0, "x": 1, "y": 2.5, "width": 10, "height": 20, "backside": false, "valid": true,
                      "interpType": 1},
                     {"frame": 6, "x": 3, "y": 4, "width": 10, "height": 20, "valid": false}]}],
                 "frameList": [{"id": 1, "frameCount300": 30, "scalingX": 150, "scalingY": 50, "rotation": 90,
                                "r": 256, "g": 12, "b": 3, "alpha": 511, "imageTileX": 2, "imageTileY": 1,
                                "offsetX": 1.5, "offsetY": -2, "centerX": 3, "centerY": 4, "playSe": true,
                                "playSeId": 8, "interpType": 2}]}]}]})"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getType(), AnimationData::EnumAnimType::Motion);
    EXPECT_EQ(animation->getMemo(), "note");
    EXPECT_EQ(animation->getResourceInfoList().size(), 2u);
    // A negative id stands for the first resource.
    ASSERT_NE(animation->getResourceInfoData(-1), nullptr);
    EXPECT_EQ(animation->getResourceInfoData(-1)->getImageId(), 12);
    EXPECT_EQ(animation->getResourceInfoData(2)->getImageId(), 7);
    // Only a negative id falls back to the first resource; a positive id that is not listed gives
    // null.
    EXPECT_EQ(animation->getResourceInfoData(3), nullptr);
    EXPECT_EQ(animation->getResourceInfoData(1)->getHDivCount(), 4u);

    const MotionData* motion = animation->getMotionData(5);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->getName(), "walk");
    EXPECT_EQ(motion->getLoopCount(), 3u);
    EXPECT_TRUE(motion->getReversePlay());
    EXPECT_EQ(animation->getMotionData(1), nullptr);

    const DirectionData* direction = animation->getDirectionData(5, 2);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->getDirectionBit(), bit(6));
    EXPECT_TRUE(direction->getYFlip());
    EXPECT_EQ(direction->getAnimationName(), "run");
    EXPECT_EQ(direction->getImageHeight(), 48);
    // Both ids have to match: motion 5 has no direction 3, and direction 2 is not found under the
    // unlisted motion 6.
    EXPECT_EQ(animation->getDirectionData(5, 3), nullptr);
    EXPECT_EQ(animation->getDirectionData(6, 2), nullptr);

    const TimelineInfoData* timeline = direction->getTimelineInfoData(4);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getTimelineType(), TimelineInfoData::EnumTimelineType::Hit);
    ASSERT_EQ(timeline->getAreaList().size(), 2u);
    // Areas are fetched by position, not by frame number: index 1 is the area whose frame is 6.
    // Unlike resource ids, an index of -1 gets no fallback and answers null, as does one past the
    // end.
    EXPECT_EQ(timeline->getAreaData(0)->getY(), 2.5);
    EXPECT_TRUE(timeline->getAreaData(0)->getValid());
    EXPECT_EQ(timeline->getAreaData(1)->getFrame(), 6);
    EXPECT_FALSE(timeline->getAreaData(1)->getValid());
    EXPECT_EQ(timeline->getAreaData(2), nullptr);
    EXPECT_EQ(timeline->getAreaData(-1), nullptr);

    const FrameData* frame = direction->getFrameList().find(1)->get();
    // Scaling is given in percent, so 150 and 50 become the factors 1.5 and 0.5.
    EXPECT_EQ(frame->getScale(), engine::Vec2(1.5f, 0.5f));
    EXPECT_EQ(frame->getRotation(), 90.0);
    // Colours keep the low 8 bits.
    EXPECT_EQ(frame->getColor(), engine::Color3B(0, 12, 3));
    // 511 & 255 is 255, which clamping would give as well. The red value above tells the two
    // apart: 256 becomes 0, where clamping would leave 255.
    EXPECT_EQ(frame->getAlpha(), 255);
    EXPECT_EQ(frame->getOffset(), engine::Vec2(1.5f, -2.0f));
    EXPECT_EQ(frame->getCenter(), engine::Vec2(3.0f, 4.0f));
    EXPECT_EQ(frame->getInterpType(), FrameData::Interpolate::Spline);
    EXPECT_EQ(frame->getImageTileX(), 2);
    EXPECT_TRUE(frame->getPlaySe());
}

// This kind has no motion list in its JSON; the frames and playback members sit on the animation
// itself. Wrapping them lets callers use the same motion and direction lookups for both kinds.
TEST(AnimationData, SingleMotionAnimationsAreWrappedIntoOneMotionWithOneDirection) {
    const auto animation = AnimationData::create(parseJson(R"({"id": 4, "name": "spark", "folder": false,
        "type": 1, "frameCount300": 90, "infiniteLoop": true, "loopCount": 2, "reversePlay": true,
        "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 60}],
        "resourceInfo": {"id": 6, "image": false, "imageId": 3, "hdivCount": 2, "vdivCount": 1},
        "animationName": "burst", "memo": ""})"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getAnimationName(), "burst");
    ASSERT_EQ(animation->getMotionList().size(), 1u);
    // The wrapping motion and its direction both get id 1, whatever the animation's own id (4
    // here), while the motion's name is the animation's.
    const MotionData* motion = animation->getMotionData(1);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->getName(), "spark");
    EXPECT_EQ(motion->getDispFrameCount300(), 90);
    EXPECT_EQ(motion->getLoopCount(), 2u);
    EXPECT_TRUE(motion->getInfiniteLoop());
    EXPECT_TRUE(motion->getReversePlay());
    ASSERT_EQ(motion->getDirectionList().size(), 1u);
    const DirectionData* direction = animation->getDirectionData(1, 1);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->getResourceInfoId(), 6);
    // With no direction bit set, the record covers no wanted direction, so the choice at the end
    // of this test can reach it only through the fallback.
    EXPECT_EQ(direction->getDirectionBit(), 0);
    EXPECT_TRUE(direction->getTimelineInfoList().empty());
    // The direction shares the animation's frames, in order.
    ASSERT_EQ(direction->getFrameList().size(), 2u);
    auto shared = direction->getFrameList().begin();
    for (const auto& entry : animation->getFrameList()) {
        // Pointers are compared, so copied frames with equal values would fail.
        EXPECT_EQ(shared->second.get(), entry.second.get());
        ++shared;
    }
    // The one direction is found whatever is wanted: it is the only hand-made record.
    EXPECT_EQ(motion->getDirectionDataByDirectionBit(bit(8), 0), direction);
}

// Even without a resource member the list holds one entry, so the lookup with -1 returns a record
// instead of null. The direction points to the same id, 0.
TEST(AnimationData, ASingleMotionWithoutResourceHoldsAZeroResource) {
    const auto animation =
        AnimationData::create(parseJson(R"({"id": 4, "name": "s", "folder": false, "type": 1, "memo": ""})"));
    ASSERT_EQ(animation->getResourceInfoList().size(), 1u);
    const ResourceInfoData* resource = animation->getResourceInfoData(-1);
    EXPECT_EQ(resource->getId(), 0u);
    EXPECT_FALSE(resource->getImage());
    EXPECT_EQ(animation->getDirectionData(1, 1)->getResourceInfoId(), 0);
    EXPECT_EQ(animation->getAnimationName(), "");
}

// The kind decides which members are read. A folder ignores its memo and motions although its type
// is 0, and gets an empty child list rather than null.
TEST(AnimationData, FoldersParticlesAndUnknownKinds) {
    const auto folder = AnimationData::create(parseJson(R"({"id": 1, "name": "dir", "folder": true,
        "type": 0, "memo": "not read", "motionList": [{"id": 1, "name": "m"}]})"));
    ASSERT_NE(folder->getChildren(), nullptr);
    EXPECT_TRUE(folder->getChildren()->empty());
    EXPECT_EQ(folder->getMemo(), "");
    EXPECT_EQ(folder->getMotionData(1), nullptr);

    const auto particles = AnimationData::create(parseJson(R"({"id": 2, "name": "p", "folder": false,
        "type": 2, "memo": "", "particleList": [{"id": 3, "description": "smoke"}]})"));
    ASSERT_EQ(particles->getParticleList().size(), 1u);
    EXPECT_EQ(particles->getParticleList().find(3)->get()->getDescription(), "smoke");
    EXPECT_EQ(particles->getMotionData(1), nullptr);
    // The fallback for a negative id needs a first resource; with an empty list it gives null too.
    EXPECT_EQ(particles->getResourceInfoData(-1), nullptr);

    const auto unknown = AnimationData::create(parseJson(R"({"id": 3, "name": "u", "folder": false,
        "type": 9, "memo": "m", "originType": 1, "frameList": [{"id": 1}]})"));
    // An unlisted type number is kept as it is. The common members, memo and origin type, are
    // still read, but the frame list is not.
    EXPECT_EQ(static_cast<int>(unknown->getType()), 9);
    EXPECT_EQ(unknown->getMemo(), "m");
    EXPECT_EQ(unknown->getOriginType(), AnimationData::EnumOriginType::TopLeft);
    EXPECT_TRUE(unknown->getFrameList().empty());
}

TEST(AnimationData, OriginPositionByOriginType) {
    struct Case {
        int originType;
        engine::Vec2 origin;
    };
    // With a size of 40 x 30, type 1 gives (-40 / 2, 30 / 2) = (-20, 15) and type 2 gives (-40 /
    // 2, 30) = (-20, 30). Type 3 ignores the size and uses the record's own origin with x negated:
    // (7, 9) becomes (-7, 9). Types 0 and 4 give zero.
    for (const Case& c :
         {Case{0, {0, 0}}, Case{1, {-20, 15}}, Case{2, {-20, 30}}, Case{3, {-7, 9}}, Case{4, {0, 0}}}) {
        const auto animation = AnimationData::create(parseJson(
            R"({"id": 1, "name": "a", "folder": false, "type": 0, "memo": "", "originX": 7, "originY": 9,
                "originType": )" +
            std::to_string(c.originType) + "}"));
        EXPECT_EQ(animation->calcOriginPosition(engine::Size(40, 30)), c.origin) << c.originType;
    }
}

// True means the sources differ. A null argument and a record of the other kind both count as
// different; between two records with image false the id decides, so 1 against 2 is true and 3
// against 3 is false.
TEST(ResourceInfoData, CompareImageTellsDifferentSources) {
    const auto make = [](bool image, int id) {
        return ResourceInfoData::create(parseJson(std::string(R"({"image": )") + (image ? "true" : "false") +
                                                  R"(, "imageId": )" + std::to_string(id) + "}"));
    };
    EXPECT_TRUE(make(true, 1)->compareImage(nullptr));
    EXPECT_TRUE(make(true, 1)->compareImage(make(false, 1)));
    EXPECT_FALSE(make(true, 1)->compareImage(make(true, 2)));
    EXPECT_TRUE(make(false, 1)->compareImage(make(false, 2)));
    EXPECT_FALSE(make(false, 3)->compareImage(make(false, 3)));
}

// The cases fix the order of the rules: a record covering the wanted direction, then a record for
// one of its two neighbours on the keypad's ring, then the shown direction, then the first
// hand-made record. The down-right case proves that a neighbour beats the shown direction: left is
// shown, yet right is chosen.
TEST(MotionData, DirectionChoice) {
    // Hand-made records R (right) and L (left), in this order.
    const auto motion = motionWith({directionJson(1, bit(6)), directionJson(2, bit(4))});
    const DirectionData* right = motion->getDirectionData(1);
    const DirectionData* left = motion->getDirectionData(2);
    struct Case {
        int wanted;
        int current;
        const DirectionData* expected;
        const char* why;
    };
    for (const Case& c : {
             Case{bit(4), bit(6), left, "a record covers the wanted direction"},
             Case{bit(3), bit(4), right, "down-right: neighbour 2 has no record, 6 does"},
             Case{bit(9), bit(6), right, "right is next to up-right: the shown direction stays"},
             Case{bit(8), 0, right, "no neighbour record: the first hand-made record"},
             Case{bit(1), bit(4), left, "left is next to down-left: the shown direction stays"},
             Case{bit(2), bit(4), left, "down: neighbours 1 and 3 have no record; the shown left stays"},
             Case{bit(2), 0, right,
                  "down: no neighbour record and nothing shown: the first hand-made record"},
             Case{bit(7), 0, left, "up-left: neighbour 8 has none, 4 is left"},
             Case{bit(0) | bit(5), bit(4), left, "bits 0 and 5 take no part; current left is kept"},
         }) {
        EXPECT_EQ(motion->getDirectionDataByDirectionBit(c.wanted, c.current), c.expected) << c.why;
    }
}

// The automatic record has no bits and stands between the hand-made ones, so it is chosen by its
// flag and not by its position. An exact match still comes first: right is wanted and record 1 is
// returned.
TEST(MotionData, AnAutoGeneratedDirectionWinsOverEveryNeighbourRule) {
    const auto motion =
        motionWith({directionJson(1, bit(6)), directionJson(9, 0, true), directionJson(2, bit(4))});
    const DirectionData* automatic = motion->getDirectionData(9);
    EXPECT_EQ(motion->getDirectionDataByDirectionBit(bit(6), bit(4)), motion->getDirectionData(1));
    for (int current : {0, bit(6), bit(4), bit(8)}) {
        // Up-right has a neighbour with a record, right, and down has none. The automatic record
        // is chosen for both, even when the shown direction has a record of its own.
        EXPECT_EQ(motion->getDirectionDataByDirectionBit(bit(9), current), automatic) << current;
        EXPECT_EQ(motion->getDirectionDataByDirectionBit(bit(2), current), automatic) << current;
    }
}

// With no records, each combination gives null, including a current value of -1, which has every
// bit set.
TEST(MotionData, AnEmptyDirectionListAnswersNothing) {
    const auto motion = motionWith({});
    for (int wanted : {0, bit(2), bit(6) | bit(4)}) {
        for (int current : {0, bit(2), -1})
            EXPECT_EQ(motion->getDirectionDataByDirectionBit(wanted, current), nullptr);
    }
    // A lone automatic record is enough for an answer, though its bits are 0 and there is no
    // hand-made record to fall back to.
    const auto onlyAuto = motionWith({directionJson(1, 0, true)});
    EXPECT_EQ(onlyAuto->getDirectionDataByDirectionBit(bit(2), 0), onlyAuto->getDirectionData(1));
}

// All the middle colour members are absent here, so each takes its start counterpart, dispersion
// included. The middle percent has no such source and stays 0. The name is not read even though
// the JSON has one.
TEST(AnimeParticleData, MiddleColourFallsBackToTheStartColour) {
    const auto none = AnimeParticleData::create(parseJson(R"({"id": 2, "description": "d", "name": "ignored",
        "startAlpha": 200, "startAlphaDispersion": 1, "startR": 10, "startRDispersion": 2, "startG": 20,
        "startGDispersion": 3, "startB": 30, "startBDispersion": 4, "emitterMode": 2, "duration300": 600})"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getName(), "");
    EXPECT_EQ(none->getMiddleAlpha(), 200);
    EXPECT_EQ(none->getMiddleAlphaDispersion(), 1);
    EXPECT_EQ(none->getMiddleR(), 10);
    EXPECT_EQ(none->getMiddleRDispersion(), 2);
    EXPECT_EQ(none->getMiddleG(), 20);
    EXPECT_EQ(none->getMiddleGDispersion(), 3);
    EXPECT_EQ(none->getMiddleB(), 30);
    EXPECT_EQ(none->getMiddleBDispersion(), 4);
    EXPECT_EQ(none->getMiddlePercent(), 0);
    EXPECT_FALSE(none->getLoop());
    EXPECT_EQ(none->getDuration300(), 600);
    EXPECT_EQ(none->getEmitterMode(), 2);

    const auto some = AnimeParticleData::create(parseJson(R"({"id": 2, "description": "d", "startR": 10,
        "startG": 20, "middleR": 99, "middlePercent": 50, "speed": 3, "templateId": -4, "repulsion": 0.5})"));
    // The fallback works member by member: red keeps its own 99 while green, which is absent,
    // takes the start value 20.
    EXPECT_EQ(some->getMiddleR(), 99);
    EXPECT_EQ(some->getMiddleG(), 20);
    EXPECT_EQ(some->getMiddlePercent(), 50);
    EXPECT_EQ(some->getSpeed(), 3.0);
    EXPECT_EQ(some->getTemplateId(), -4);
    EXPECT_EQ(some->getRepulsion(), 0.5);
}

}  // namespace
}  // namespace zerv::data
