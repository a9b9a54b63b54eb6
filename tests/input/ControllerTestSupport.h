#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "data/InputMappingData.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "input/InputSceneAccess.h"
#include "support/LogCapture.h"

namespace controllertest {

using LogCapture = testsupport::LogCapture;

// One mapping row, every column in the runtime coding.
struct Row {
    int id;
    int keyId;
    int custom1 = -1;  // Xbox-type pads
    int custom2 = -1;  // PlayStation-type pads
    int di = -1;       // other pads
    int pc = -1;       // keyboard and mouse
};

// A mapping with the built-in operation keys and these rows, in this order.
inline engine::RefPtr<zerv::data::InputMappingData> mapping(const std::vector<Row>& rows) {
    std::string text = R"({"inputMappingList": [)";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        text += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(r.id) + R"(, "keyId": )" +
                std::to_string(r.keyId) + R"(, "custom1Input": )" + std::to_string(r.custom1) +
                R"(, "custom2Input": )" + std::to_string(r.custom2) + R"(, "diInput": )" +
                std::to_string(r.di) + "}";
    }
    text += "]}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    auto data = zerv::data::InputMappingData::create(doc);
    // The file coding of keyboard keys differs; the rows take runtime values.
    for (const Row& r : rows) data->getInputMapping(r.id)->setPcInput(r.pc);
    return data;
}

// A pcInput value for an internal key code.
constexpr int pcKey(int internalKeyCode) {
    return internalKeyCode + 32;
}

// Operation keys of the built-in table used by the tests.
constexpr int KEY_A = 1;
constexpr int KEY_B = 2;
constexpr int KEY_UP = 9;
constexpr int KEY_CANCEL = 27;

// Internal key codes.
constexpr int CODE_Z = 118;
constexpr int CODE_X = 116;
constexpr int CODE_W = 115;
constexpr int CODE_RETURN = 10;

// A scene of a fixed geometry, with the objects' time scales and the pause
// state set by the test.
class FakeSceneAccess : public InputSceneAccess {
public:
    static engine::RefPtr<FakeSceneAccess> create() {
        return engine::RefPtr<FakeSceneAccess>(new FakeSceneAccess());
    }
    bool getMouseGeometry(MouseGeometry& out) const override {
        if (!running) return false;
        out = geometry;
        return true;
    }
    bool getInstanceTimeScale(int instanceId, float& timeScale) const override {
        for (const auto& [id, scale] : instances) {
            if (id == instanceId) {
                timeScale = scale;
                return true;
            }
        }
        return false;
    }
    bool isGamePaused() const override { return paused; }

    bool running = true;
    bool paused = false;
    // A 640x480 scene seen through a 320x240 display that fills the visible
    // area, camera at the origin.
    MouseGeometry geometry{engine::Size(320, 240), engine::Size(320, 240), engine::Size(640, 480),
                           engine::Vec2(0, 0), engine::Vec2(0, 0)};
    std::vector<std::pair<int, float>> instances;
};

}  // namespace controllertest
