#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The object ids that players 1 to 4 can be, one list per player.
class PlayerCharacterData : public engine::Ref {
public:
    static constexpr int PLAYER_COUNT = 4;

    // json is the project's "playerCharacter" array of four arrays of ids.
    static engine::RefPtr<PlayerCharacterData> create(const rapidjson::Value& json);

    const std::vector<int>& getPlayer1CharacterList() const { return _lists[0]; }
    const std::vector<int>& getPlayer2CharacterList() const { return _lists[1]; }
    const std::vector<int>& getPlayer3CharacterList() const { return _lists[2]; }
    const std::vector<int>& getPlayer4CharacterList() const { return _lists[3]; }
    void setPlayer1CharacterList(std::vector<int> list) { _lists[0] = std::move(list); }
    void setPlayer2CharacterList(std::vector<int> list) { _lists[1] = std::move(list); }
    void setPlayer3CharacterList(std::vector<int> list) { _lists[2] = std::move(list); }
    void setPlayer4CharacterList(std::vector<int> list) { _lists[3] = std::move(list); }

    // The list of player 0 to 3 (players 1 to 4); null for any other number.
    const std::vector<int>* getPlayerCharacterList(int player) const;
    // Entry `index` of each player's list, -1 where a list is shorter (or the
    // index is negative).
    std::array<int, PLAYER_COUNT> getPlayerCharacterLine(int index) const;

private:
    PlayerCharacterData() = default;
    bool init(const rapidjson::Value& json);

    std::array<std::vector<int>, PLAYER_COUNT> _lists;
};

}  // namespace zerv::data
