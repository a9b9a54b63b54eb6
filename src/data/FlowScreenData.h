#pragma once

#include <rapidjson/fwd.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A screen of the transition flow: it stands for a scene, or, with
// sceneMenuId -1, for the start of the game.
class FlowScreenData : public engine::Ref {
public:
    // The sceneMenuId of the start screen.
    static constexpr int SCENE_MENU_ID_START = -1;

    // Null (logged) when "id", "scene" or "sceneMenuId" is missing.
    static engine::RefPtr<FlowScreenData> create(const rapidjson::Value& json);

    // Referred to by the links' screen pairs.
    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    bool getScene() const { return _scene; }
    void setScene(bool scene) { _scene = scene; }
    // The scene the screen stands for; SCENE_MENU_ID_START for the start.
    int getSceneMenuId() const { return _sceneMenuId; }
    void setSceneMenuId(int id) { _sceneMenuId = id; }

private:
    FlowScreenData() = default;
    bool init(const rapidjson::Value& json);

    int _id = -1;
    bool _scene = true;
    int _sceneMenuId = -1;
};

}  // namespace zerv::data
