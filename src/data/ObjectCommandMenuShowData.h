#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that shows a layer of the menu scene.
class ObjectCommandMenuShowData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::MenuShow;

    static engine::RefPtr<ObjectCommandMenuShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandMenuShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // A command made from its values, with this kind's type; no file or script object.
    static engine::RefPtr<ObjectCommandMenuShowData> create(int layerId, bool useEffect, int effectType,
                                                            bool fadein, int duration300);

    // The menu-scene layer to show; a negative id shows nothing.
    int getLayerId() const { return _layerId; }
    void setLayerId(int layerId) { _layerId = layerId; }
    // Show it with an effect.
    bool getUseEffect() const { return _useEffect; }
    void setUseEffect(bool useEffect) { _useEffect = useEffect; }
    // Kind of that effect.
    int getEffectType() const { return _effectType; }
    void setEffectType(int effectType) { _effectType = effectType; }
    // Fade the menu in.
    bool getFadein() const { return _fadein; }
    void setFadein(bool fadein) { _fadein = fadein; }
    // Effect or fade time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }

private:
    ObjectCommandMenuShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);
    bool init(int layerId, bool useEffect, int effectType, bool fadein, int duration300);

    int _layerId = 0;
    bool _useEffect = false;
    int _effectType = 0;
    bool _fadein = false;
    int _duration300 = 0;
};

}  // namespace zerv::data
