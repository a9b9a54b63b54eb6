#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Changes the executing object into another object.
class ObjectCommandObjectChangeData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectChange;

    static engine::RefPtr<ObjectCommandObjectChangeData> create(const rapidjson::Value& json);
    // From a script object: a certain change to object -1 that takes over switches, variables and relations,
    // changed by the properties of the same names.
    static engine::RefPtr<ObjectCommandObjectChangeData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "objectChange" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // The object this object changes into.
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }
    // Where the new object is placed: 0 at this object, 1 at each locked object.
    int getCreatePosition() const { return _createPosition; }
    void setCreatePosition(int value) { _createPosition = value; }
    // Place it at a connection point of this object.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool value) { _useConnect = value; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }
    // x offset of the new object.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int value) { _adjustX = value; }
    // y offset of the new object.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int value) { _adjustY = value; }
    // Chance in percent that the change happens.
    double getProbability() const { return _probability; }
    void setProbability(double value) { _probability = value; }
    // The new object takes over this object's switches.
    bool getTakeOverSwitches() const { return _takeOverSwitches; }
    void setTakeOverSwitches(bool value) { _takeOverSwitches = value; }
    // The new object takes over this object's variables.
    bool getTakeOverVariables() const { return _takeOverVariables; }
    void setTakeOverVariables(bool value) { _takeOverVariables = value; }
    // The new object takes over this object's parent and child relations.
    bool getTakeOverParentChild() const { return _takeOverParentChild; }
    void setTakeOverParentChild(bool value) { _takeOverParentChild = value; }

private:
    ObjectCommandObjectChangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
    int _createPosition = 0;
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    double _probability = 0.0;
    bool _takeOverSwitches = false;
    bool _takeOverVariables = false;
    bool _takeOverParentChild = false;
};

}  // namespace zerv::data
