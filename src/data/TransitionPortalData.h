#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

#include "data/AreaSettingData.h"
#include "data/MoveSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A portal: two areas, A and B, each on a layer of a scene. A player's
// object that enters one area is moved to the other with the move setting
// of that direction. Portals may be grouped in editor folders, whose
// children are kept in file order.
class TransitionPortalData : public engine::Ref {
public:
    // The list index of each area's entries.
    static constexpr int AREA_A = 0;
    static constexpr int AREA_B = 1;

    // Null (logged) when a member is missing, when one of the three lists
    // holds an entry that fails, or when a list lacks the entry of area A or
    // B: the lists are read by area index.
    static engine::RefPtr<TransitionPortalData> create(const rapidjson::Value& json);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Editor flag, stored as read.
    bool getReverseMoveSettingSame() const { return _reverseMoveSettingSame; }
    void setReverseMoveSettingSame(bool same) { _reverseMoveSettingSame = same; }
    // Index 0 area A, 1 area B; empty for folders.
    const std::vector<engine::RefPtr<AreaSettingData>>& getAreaSettingList() const {
        return _areaSettingList;
    }
    void setAreaSettingList(std::vector<engine::RefPtr<AreaSettingData>> list) {
        _areaSettingList = std::move(list);
    }
    // Per area: whether the portal placed at that area moves objects.
    const std::vector<bool>& getMovableList() const { return _movableList; }
    void setMovableList(std::vector<bool> list) { _movableList = std::move(list); }
    // Index 0 moves from A to B, 1 from B to A.
    const std::vector<engine::RefPtr<MoveSettingData>>& getMoveSettingList() const {
        return _moveSettingList;
    }
    void setMoveSettingList(std::vector<engine::RefPtr<MoveSettingData>> list) {
        _moveSettingList = std::move(list);
    }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // A folder's portals in file order; empty for other portals.
    const std::vector<engine::RefPtr<TransitionPortalData>>& getChildren() const { return _children; }
    void setChildren(std::vector<engine::RefPtr<TransitionPortalData>> children) {
        _children = std::move(children);
    }

    // Entries by area index; null / false (logged) for an index the portal
    // does not hold.
    AreaSettingData* getAreaSetting(int index) const;
    bool getMovable(int index) const;
    MoveSettingData* getMoveSetting(int index) const;

private:
    TransitionPortalData() = default;
    bool init(const rapidjson::Value& json);
    bool readLists(const rapidjson::Value& json);

    int _id = 0;
    std::string _name;
    bool _reverseMoveSettingSame = false;
    std::vector<engine::RefPtr<AreaSettingData>> _areaSettingList;
    std::vector<bool> _movableList;
    std::vector<engine::RefPtr<MoveSettingData>> _moveSettingList;
    bool _folder = false;
    std::vector<engine::RefPtr<TransitionPortalData>> _children;
};

}  // namespace zerv::data
