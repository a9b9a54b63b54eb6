#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Fires bullets of one of the executing object's bullet settings.
class ObjectCommandBulletFireData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::BulletFire;

    static engine::RefPtr<ObjectCommandBulletFireData> create(const rapidjson::Value& json);
    // From a script object: bullet -1 from connection point -1 unless given.
    static engine::RefPtr<ObjectCommandBulletFireData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "bulletFire" (absent keys read as 0).
    bool init(const rapidjson::Value& json) override;

    // The object's bullet setting to fire; nothing is fired when it is negative.
    int getBulletId() const { return _bulletId; }
    void setBulletId(int value) { _bulletId = value; }
    // The connection point the bullets start from.
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }

private:
    ObjectCommandBulletFireData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _bulletId = 0;
    int _connectId = 0;
};

}  // namespace zerv::data
