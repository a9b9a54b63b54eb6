#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Makes the executing object, or the whole scene, wait. Built from project files only.
class ObjectCommandWaitData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::Wait;

    static engine::RefPtr<ObjectCommandWaitData> create(const rapidjson::Value& json);

    // Reads the member "wait" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // Waiting time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int value) { _duration300 = value; }
    // The whole scene waits (true) or only the executing object (false).
    bool getStopGame() const { return _stopGame; }
    void setStopGame(bool value) { _stopGame = value; }

private:
    ObjectCommandWaitData() = default;

    int _duration300 = 0;
    bool _stopGame = false;
};

}  // namespace zerv::data
