#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that hides the menu screen.
class ObjectCommandMenuHideData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::MenuHide;

    static engine::RefPtr<ObjectCommandMenuHideData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandMenuHideData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // A command made from its values, with this kind's type; no file or script object.
    static engine::RefPtr<ObjectCommandMenuHideData> create(bool hideExceptInitial, bool useEffect,
                                                            int effectType, bool fadeout, int duration300,
                                                            bool disableObjects);

    // Hide every menu layer except the initial one.
    bool getHideExceptInitial() const { return _hideExceptInitial; }
    void setHideExceptInitial(bool hideExceptInitial) { _hideExceptInitial = hideExceptInitial; }
    // Hide with an effect.
    bool getUseEffect() const { return _useEffect; }
    void setUseEffect(bool useEffect) { _useEffect = useEffect; }
    // Kind of that effect.
    int getEffectType() const { return _effectType; }
    void setEffectType(int effectType) { _effectType = effectType; }
    // Fade the menu out.
    bool getFadeout() const { return _fadeout; }
    void setFadeout(bool fadeout) { _fadeout = fadeout; }
    // Effect or fade time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Disable the objects of the hidden menu layer; true when the file omits it.
    bool getDisableObjects() const { return _disableObjects; }
    void setDisableObjects(bool disableObjects) { _disableObjects = disableObjects; }

private:
    ObjectCommandMenuHideData() = default;
    bool init(JSContext* cx, JS::HandleObject object);
    bool init(bool hideExceptInitial, bool useEffect, int effectType, bool fadeout, int duration300,
              bool disableObjects);

    bool _hideExceptInitial = false;
    bool _useEffect = false;
    int _effectType = 0;
    bool _fadeout = false;
    int _duration300 = 0;
    bool _disableObjects = true;
};

}  // namespace zerv::data
