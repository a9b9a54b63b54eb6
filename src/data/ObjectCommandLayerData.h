#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"

namespace zerv::data {

// The shared layout of the four layer commands (hide, show, stop and restart
// a scene layer): which layer, or every layer but that one. Each kind is a
// class of its own derived from this one.
class ObjectCommandLayerData : public ObjectCommandData {
public:
    bool init(const rapidjson::Value& json) override;

    // Affect every layer of the scene except the one named (true), or only
    // that one (false).
    bool getExceptFlag() const { return _exceptFlag; }
    void setExceptFlag(bool exceptFlag) { _exceptFlag = exceptFlag; }
    // The layer: index n names the scene layer with id n + 1.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int layerIndex) { _layerIndex = layerIndex; }

protected:
    explicit ObjectCommandLayerData(EnumObjCommandType kind) : _kind(kind) {}
    // Reads "layerIndex" then "exceptFlag" over the defaults -1 and false.
    bool init(JSContext* cx, JS::HandleObject object);

private:
    const EnumObjCommandType _kind;
    bool _exceptFlag = false;
    int _layerIndex = 0;
};

}  // namespace zerv::data
