#pragma once

// Small animation records written in the test, and a recorder of what a
// motion pushes into its callbacks.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationMotion.h"
#include "data/MotionData.h"
#include "engine/base/RefPtr.h"

namespace animtest {

inline rapidjson::Document parseJson(std::string_view text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << "test JSON does not parse: " << text;
    return doc;
}

// Frames of the given lengths (1/300 s) with no interpolation; frame i has
// offsetX i, so the offset callback tells which frame is shown.
inline std::string plainFrames(const std::vector<int>& lengths) {
    std::string out;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (i) out += ", ";
        out += R"({"id": )" + std::to_string(i + 1) + R"(, "frameCount300": )" + std::to_string(lengths[i]) +
               R"(, "offsetX": )" + std::to_string(i) + "}";
    }
    return out;
}

// Motion 1 with the play settings and one direction (id 1) holding the
// frames and timelines (JSON array bodies).
inline engine::RefPtr<zerv::data::MotionData> motionData(const std::string& settings, const std::string& frames,
                                                         const std::string& timelines = "") {
    const std::string text = R"({"id": 1, "name": "walk")" + (settings.empty() ? "" : ", " + settings) +
                             R"(, "directionList": [{"id": 1, "name": "right", "resourceInfoId": 1, "frameList": [)" +
                             frames + R"(], "timelineInfoList": [)" + timelines + "]}]}";
    auto motion = zerv::data::MotionData::create(parseJson(text));
    EXPECT_TRUE(motion) << text;
    return motion;
}

// What the callbacks received last, and how often the cell was given.
struct Recorder {
    int spriteFrameCalls = 0;
    bool spriteFrameNull = false;
    engine::Rect rect;
    bool flipX = false;
    int alpha = -1;
    int r = -1, g = -1, b = -1;
    float scaleX = 0, scaleY = 0;
    float rotation = 0;
    float offsetX = -1, offsetY = 0;
    float centerX = 0, centerY = 0;

    int shownFrame() const { return static_cast<int>(offsetX); }

    zerv::AnimationMotion::Callbacks callbacks() {
        zerv::AnimationMotion::Callbacks c;
        c.spriteFrameFunc = [this](engine::SpriteFrame* frame, const engine::Rect& cell) {
            ++spriteFrameCalls;
            spriteFrameNull = frame == nullptr;
            rect = cell;
        };
        c.flipXFunc = [this](bool flip) { flipX = flip; };
        c.alphaFunc = [this](unsigned char a) { alpha = a; };
        c.colorFunc = [this](unsigned char red, unsigned char green, unsigned char blue) {
            r = red;
            g = green;
            b = blue;
        };
        c.scaleFunc = [this](float x, float y) {
            scaleX = x;
            scaleY = y;
        };
        c.rotationFunc = [this](float degrees) { rotation = degrees; };
        c.offsetFunc = [this](float x, float y) {
            offsetX = x;
            offsetY = y;
        };
        c.centerFunc = [this](float x, float y) {
            centerX = x;
            centerY = y;
        };
        return c;
    }
};

}  // namespace animtest
