/*
 * Loads the links and screens of a flow and answers which links lead from one scene to another. A
 * link names its two screens by screen id, and a screen carries the id of its scene, so the
 * queries go from link to screen to scene. Lookups scan the lists on each call, and the raw
 * pointers they return point to records that the lists hold.
 */
#include "data/TransitionFlowData.h"

#include <algorithm>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {

// Links whose "typeIdPair" names a screen of any type but 0 (a scene) do not
// enter the flow. A link without "typeIdPair" takes its screens from
// "screenIdPair" and always enters.
bool joinsScenes(const JsonReader& link) {
    const rapidjson::Value* typeIdPair = link.find("typeIdPair");
    if (!typeIdPair) return true;
    const auto pairs = link.toArray(typeIdPair, "typeIdPair");
    // One pair is needed for each end of the link; another count keeps the link out.
    if (pairs.size() != 2) return false;
    for (const rapidjson::Value& pair : pairs) {
        const auto typeAndId = link.toArray(&pair, "typeIdPair");
        // The tests run from left to right, so an empty pair is not indexed and a type that is no
        // integer is not converted. [[0,5],[0,7]] joins two scenes; [[0,5],[1,7]] does not.
        if (typeAndId.empty() || !typeAndId[0].IsInt() ||
            link.toInt(NumberKind::Selector, &typeAndId[0], "typeIdPair") != 0)
            return false;
    }
    return true;
}

}  // namespace

engine::RefPtr<TransitionFlowData> TransitionFlowData::create(const rapidjson::Value& json) {
    engine::RefPtr<TransitionFlowData> flow(new TransitionFlowData());
    return flow->init(json) ? flow : nullptr;
}

bool TransitionFlowData::init(const rapidjson::Value& json) {
    JsonReader in(json, "transition flow");
    _flowLinkList.clear();
    const auto links = in.getArray("flowLinkList");
    for (size_t i = 0; i < links.size(); ++i) {
        // A link left out here is skipped silently, before FlowLinkData sees it; only links that
        // fail to load are warned about.
        if (!joinsScenes(links[i])) continue;
        if (engine::RefPtr<FlowLinkData> link = FlowLinkData::create(links[i])) {
            _flowLinkList.push_back(std::move(link));
        } else {
            // The number is the element's index in the file, which differs from its position in
            // _flowLinkList once a link has been skipped.
            engine::Log::warning("transition flow: link (element %zu) failed to load; left out", i);
        }
    }
    _flowScreenList.clear();
    const auto screens = in.getArray("flowScreenList");
    for (size_t i = 0; i < screens.size(); ++i) {
        if (engine::RefPtr<FlowScreenData> screen = FlowScreenData::create(screens[i])) {
            _flowScreenList.push_back(std::move(screen));
        } else {
            engine::Log::warning("transition flow: screen (element %zu) failed to load; left out", i);
        }
    }
    return true;
}

FlowScreenData* TransitionFlowData::getFlowScreenData(int id) const {
    for (const auto& screen : _flowScreenList) {
        if (screen->getId() == id) return screen.get();
    }
    return nullptr;
}

FlowLinkData* TransitionFlowData::getFlowLinkData(int id) const {
    for (const auto& link : _flowLinkList) {
        if (link->getId() == id) return link.get();
    }
    return nullptr;
}

FlowLinkData* TransitionFlowData::getStartLink() const {
    const auto start = std::find_if(_flowScreenList.begin(), _flowScreenList.end(), [](const auto& screen) {
        return screen->getSceneMenuId() == FlowScreenData::SCENE_MENU_ID_START;
    });
    if (start == _flowScreenList.end()) {
        engine::Log::warning("transition flow has no start screen");
        return nullptr;
    }
    const int startId = (*start)->getId();
    for (const auto& link : _flowLinkList) {
        const auto& pair = link->getscreenIdPair();
        // Entry 0 of the pair is the screen the link leaves, entry 1 the one it leads to. List
        // order alone decides here; priority plays no part, unlike in getSceneLinks.
        if (!pair.empty() && pair[0] == startId) return link.get();
    }
    engine::Log::warning("transition flow: no link leaves the start screen %d", startId);
    return nullptr;
}

std::optional<int> TransitionFlowData::getTargetSceneId(const FlowLinkData& link) const {
    const auto& pair = link.getscreenIdPair();
    // The size test guards pair[1], so a pair that is too short ends in the same warning as an
    // unknown screen id.
    const FlowScreenData* target = pair.size() >= 2 ? getFlowScreenData(pair[1]) : nullptr;
    if (!target) {
        engine::Log::warning("transition link %d leads to no screen of the flow", link.getId());
        return std::nullopt;
    }
    return target->getSceneMenuId();
}

std::optional<int> TransitionFlowData::getStartSceneId() const {
    const FlowLinkData* link = getStartLink();
    return link ? getTargetSceneId(*link) : std::nullopt;
}

std::vector<FlowLinkData*> TransitionFlowData::getSceneLinks(int sceneId) const {
    std::vector<FlowLinkData*> links;
    for (const auto& link : _flowLinkList) {
        const auto& pair = link->getscreenIdPair();
        const FlowScreenData* from = pair.empty() ? nullptr : getFlowScreenData(pair[0]);
        // Several screens may stand for one scene, so the scene is compared through each link's
        // own source screen. Links whose source screen does not exist are passed over.
        if (from && from->getSceneMenuId() == sceneId) links.push_back(link.get());
    }
    // The sort must be stable to keep list order among equal priorities: links A, B and C with
    // priorities 1, 5 and 5 come out as B, C, A.
    std::stable_sort(links.begin(), links.end(), [](const FlowLinkData* a, const FlowLinkData* b) {
        return a->getPriority() > b->getPriority();
    });
    return links;
}

}  // namespace zerv::data
