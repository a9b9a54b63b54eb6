/*
 * Loads portals and folders of portals from JSON as a tree. init reads the members both kinds
 * share, then either builds the children by calling create again, so folders can nest, or leaves
 * the area lists to readLists. A child that fails costs a folder only that child, while a list
 * entry that fails rejects its whole portal. The getters check an index against the list's real
 * size, because a setter can install a list of another length.
 */
#include "data/TransitionPortalData.h"

#include <string>

#include "data/JsonReader.h"
#include "data/RequiredMemberReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {

// The number of entries each list must hold: one per area.
constexpr size_t AREA_COUNT = 2;

}  // namespace

engine::RefPtr<TransitionPortalData> TransitionPortalData::create(const rapidjson::Value& json) {
    engine::RefPtr<TransitionPortalData> portal(new TransitionPortalData());
    return portal->init(json) ? portal : nullptr;
}

bool TransitionPortalData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "portal");
    // The chain stops at the first member that cannot be read. The folder flag has to be known
    // before the branch below, and the id before the messages that print it.
    if (!(in.read(NumberKind::Id, "id", _id) && in.read("name", _name) && in.read("folder", _folder))) return false;
    if (_folder) {
        _children.clear();
        const auto children = in.reader().getArray("children");
        for (size_t i = 0; i < children.size(); ++i) {
            if (engine::RefPtr<TransitionPortalData> child = create(children[i])) {
                _children.push_back(std::move(child));
            } else {
                engine::Log::warning("portal folder %d: portal %zu failed to load; left out", _id, i);
            }
        }
        // A folder returns before readLists, so it needs none of the area members and its three
        // lists stay empty.
        return true;
    }
    return readLists(json);
}

bool TransitionPortalData::readLists(const rapidjson::Value& json) {
    // Needs the id that init has already read, so that messages say "portal 12". The string is
    // declared before the reader, which keeps its character pointer valid for as long as the
    // reader exists.
    const std::string kind = engine::Log::format("portal %d", _id);
    const RequiredMemberReader in(json, kind.c_str());
    const JsonReader& members = in.reader();
    if (!in.read("reverseMoveSettingSame", _reverseMoveSettingSame)) return false;
    // Each list is read by area index, so an entry that fails or is missing
    // fails the whole portal rather than shifting or leaving a hole.
    const auto fail = [&](const char* what) {
        engine::Log::warning("%s: %s; the portal is left out", kind.c_str(), what);
        return false;
    };
    // All three lists are checked before any of them is filled. One entry fails the portal and two
    // pass; further entries are loaded as well, so a bad third area or move setting still fails
    // it.
    for (const char* key : {"areaSettingList", "movableList", "moveSettingList"}) {
        if (!members.has(key))
            return fail(engine::Log::format("required member \"%s\" is missing", key).c_str());
        if (members.getArray(key).size() < AREA_COUNT)
            return fail(engine::Log::format("\"%s\" does not hold an entry for both areas", key).c_str());
    }

    _areaSettingList.clear();
    for (const rapidjson::Value& element : members.getArray("areaSettingList")) {
        engine::RefPtr<AreaSettingData> area = AreaSettingData::create(element);
        if (!area) return fail("an area failed to load");
        _areaSettingList.push_back(std::move(area));
    }
    _movableList.clear();
    for (const rapidjson::Value& element : members.getArray("movableList"))
        _movableList.push_back(JsonReader::toBool(&element));
    _moveSettingList.clear();
    const auto moveSettings = members.getArray("moveSettingList");
    for (size_t i = 0; i < moveSettings.size(); ++i) {
        // The setting receives the portal's id and its own index, which gives the direction: 0
        // from A to B, 1 from B to A.
        engine::RefPtr<MoveSettingData> setting =
            MoveSettingData::create(moveSettings[i], _id, static_cast<int>(i));
        if (!setting) return fail("a move setting failed to load");
        _moveSettingList.push_back(std::move(setting));
    }
    return true;
}

AreaSettingData* TransitionPortalData::getAreaSetting(int index) const {
    // The sign is tested first, so the cast sees no negative value. On a folder even index 0 ends
    // here.
    if (index < 0 || static_cast<size_t>(index) >= _areaSettingList.size()) {
        engine::Log::warning("portal %d has no area %d", _id, index);
        return nullptr;
    }
    return _areaSettingList[static_cast<size_t>(index)].get();
}

bool TransitionPortalData::getMovable(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _movableList.size()) {
        engine::Log::warning("portal %d has no movable flag for area %d", _id, index);
        // The caller gets the same false as for an area that does not move objects; only the
        // warning tells the two apart.
        return false;
    }
    return _movableList[static_cast<size_t>(index)];
}

MoveSettingData* TransitionPortalData::getMoveSetting(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _moveSettingList.size()) {
        engine::Log::warning("portal %d has no move setting %d", _id, index);
        return nullptr;
    }
    return _moveSettingList[static_cast<size_t>(index)].get();
}

}  // namespace zerv::data
