#pragma once

#include <rapidjson/fwd.h>

#include <optional>
#include <vector>

#include "data/FlowLinkData.h"
#include "data/FlowScreenData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The chart of screens and links that decides how play moves from scene to
// scene. The start screen (sceneMenuId -1) leads to the first scene; the
// links leaving the current scene's screen are evaluated every frame.
class TransitionFlowData : public engine::Ref {
public:
    // Never null: links and screens that fail to load are left out.
    static engine::RefPtr<TransitionFlowData> create(const rapidjson::Value& json);

    // In file order.
    const std::vector<engine::RefPtr<FlowLinkData>>& getFlowLinkList() const { return _flowLinkList; }
    void setFlowLinkList(std::vector<engine::RefPtr<FlowLinkData>> list) { _flowLinkList = std::move(list); }
    const std::vector<engine::RefPtr<FlowScreenData>>& getFlowScreenList() const { return _flowScreenList; }
    void setFlowScreenList(std::vector<engine::RefPtr<FlowScreenData>> list) {
        _flowScreenList = std::move(list);
    }

    // The first screen / link in list order with that id; null when none.
    FlowScreenData* getFlowScreenData(int id) const;
    FlowLinkData* getFlowLinkData(int id) const;

    // The link that starts the game: the first link, in list order, leaving
    // the first start screen. Null when there is no start screen or no link
    // leaves it.
    FlowLinkData* getStartLink() const;
    // The scene a link leads to: its target screen's sceneMenuId; none when
    // the link has no target or the target screen does not exist.
    std::optional<int> getTargetSceneId(const FlowLinkData& link) const;
    // The scene the game starts with: the target of the start link.
    std::optional<int> getStartSceneId() const;
    // The links leaving the screens that stand for the scene, in the order
    // they are tried: descending priority, equal priorities in list order.
    std::vector<FlowLinkData*> getSceneLinks(int sceneId) const;

private:
    TransitionFlowData() = default;
    bool init(const rapidjson::Value& json);

    std::vector<engine::RefPtr<FlowLinkData>> _flowLinkList;
    std::vector<engine::RefPtr<FlowScreenData>> _flowScreenList;
};

}  // namespace zerv::data
