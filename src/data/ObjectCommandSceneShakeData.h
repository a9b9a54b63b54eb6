#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that shakes the scene.
class ObjectCommandSceneShakeData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneShake;

    static engine::RefPtr<ObjectCommandSceneShakeData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandSceneShakeData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Length of the shake, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // The shake grows in at its start.
    bool getFadeIn() const { return _fadeIn; }
    void setFadeIn(bool fadeIn) { _fadeIn = fadeIn; }
    // The shake dies out at its end.
    bool getFadeOut() const { return _fadeOut; }
    void setFadeOut(bool fadeOut) { _fadeOut = fadeOut; }
    // Time between two shake movements, in 1/300 s.
    int getInterval300() const { return _interval300; }
    void setInterval300(int interval300) { _interval300 = interval300; }
    // Vertical amplitude.
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    // Random variation of the vertical amplitude.
    int getHeightDispersion() const { return _heightDispersion; }
    void setHeightDispersion(int heightDispersion) { _heightDispersion = heightDispersion; }
    // Horizontal amplitude.
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    // Random variation of the horizontal amplitude.
    int getWidthDispersion() const { return _widthDispersion; }
    void setWidthDispersion(int widthDispersion) { _widthDispersion = widthDispersion; }

private:
    ObjectCommandSceneShakeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _duration300 = 0;
    bool _fadeIn = false;
    bool _fadeOut = false;
    int _interval300 = 0;
    int _height = 0;
    int _heightDispersion = 0;
    int _width = 0;
    int _widthDispersion = 0;
};

}  // namespace zerv::data
