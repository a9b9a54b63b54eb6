#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <utility>

#include "data/ObjectActionData.h"
#include "data/ObjectActionLinkData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One common action of an object: an action the object can enter from any
// of its actions, with the link that enters it and the link that leaves it.
// The game object points the entry link at the action (from -1, any action)
// when it builds its actions, and adds it to the links of every action;
// while the object is in the common action, the exit link is its only way
// out.
class ObjectCommonActionSettingData : public engine::Ref {
public:
    static engine::RefPtr<ObjectCommonActionSettingData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The link that enters the common action. Not const: the game object
    // sets its action pair.
    ObjectActionLinkData* getObjActionLink() const { return _objActionLink.get(); }
    void setObjActionLink(engine::RefPtr<ObjectActionLinkData> link) { _objActionLink = std::move(link); }
    // The common action itself.
    ObjectActionData* getObjAction() const { return _objAction.get(); }
    void setObjAction(engine::RefPtr<ObjectActionData> action) { _objAction = std::move(action); }
    // The link that leaves the common action.
    ObjectActionLinkData* getObjActionLink2() const { return _objActionLink2.get(); }
    void setObjActionLink2(engine::RefPtr<ObjectActionLinkData> link) { _objActionLink2 = std::move(link); }

private:
    ObjectCommonActionSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    engine::RefPtr<ObjectActionLinkData> _objActionLink;
    engine::RefPtr<ObjectActionData> _objAction;
    engine::RefPtr<ObjectActionLinkData> _objActionLink2;
};

}  // namespace zerv::data
