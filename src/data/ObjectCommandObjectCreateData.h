#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Creates an object at the executing object or at the objects it has locked on to.
class ObjectCommandObjectCreateData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectCreate;

    enum class EnumCreatePosition : int32_t {
        ThisObject = 0,
        LockedObjects = 1,  // at each object this object has locked on to
    };

    static engine::RefPtr<ObjectCommandObjectCreateData> create(const rapidjson::Value& json);
    // From a script object: object -1 created with certainty at this object, changed by the properties of the
    // same names.
    static engine::RefPtr<ObjectCommandObjectCreateData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "objectCreate" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // The object to create.
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }
    // Where the object is created.
    EnumCreatePosition getCreatePosition() const { return _createPosition; }
    void setCreatePosition(EnumCreatePosition value) { _createPosition = value; }
    // Create at a connection point of this object.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool value) { _useConnect = value; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }
    // x offset of the created object.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int value) { _adjustX = value; }
    // y offset of the created object.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int value) { _adjustY = value; }
    // Chance in percent that the command creates anything.
    double getProbability() const { return _probability; }
    void setProbability(double value) { _probability = value; }
    // The created object becomes a child of this object.
    bool getChildObject() const { return _childObject; }
    void setChildObject(bool value) { _childObject = value; }
    // The created object uses this object's rotation.
    bool getUseRotation() const { return _useRotation; }
    void setUseRotation(bool value) { _useRotation = value; }
    // The created object gets a lower display priority than this object.
    bool getLowerPriority() const { return _lowerPriority; }
    void setLowerPriority(bool value) { _lowerPriority = value; }
    // The created object's position snaps to the grid.
    bool getGridMagnet() const { return _gridMagnet; }
    void setGridMagnet(bool value) { _gridMagnet = value; }

private:
    ObjectCommandObjectCreateData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
    EnumCreatePosition _createPosition = EnumCreatePosition{0};
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    double _probability = 0.0;
    bool _childObject = false;
    bool _useRotation = false;
    bool _lowerPriority = false;
    bool _gridMagnet = false;
};

}  // namespace zerv::data
