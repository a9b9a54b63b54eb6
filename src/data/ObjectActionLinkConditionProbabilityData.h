/*
 * Declares a link condition that carries one number, a percentage, and can be built from project
 * JSON or from a script object. Both create overloads end in an init overload that fills the
 * number.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds by chance each time it is evaluated.
class ObjectActionLinkConditionProbabilityData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::Probability;

    static engine::RefPtr<ObjectActionLinkConditionProbabilityData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionProbabilityData> create(JSContext* cx,
                                                                           JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The chance in percent.
    double getProbability() const { return _probability; }
    // Stored as given: nothing here clamps it to 0 to 100.
    void setProbability(double probability) { _probability = probability; }

private:
    ObjectActionLinkConditionProbabilityData() = default;
    // Not an override: the script create reaches it directly on the concrete class.
    bool init(JSContext* cx, JS::HandleObject object);

    double _probability = 0.0;
};

}  // namespace zerv::data
