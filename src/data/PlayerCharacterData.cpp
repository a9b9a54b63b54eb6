/*
 * Turns a JSON list of id lists into one vector per player, each keeping its own length. A
 * malformed or short input costs a warning and leaves lists empty rather than losing the record,
 * as init has no failing path. Lookups by player expose the stored vector itself, while lookups by
 * line copy one entry per player and fill the gaps.
 */
#include "data/PlayerCharacterData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<PlayerCharacterData> PlayerCharacterData::create(const rapidjson::Value& json) {
    engine::RefPtr<PlayerCharacterData> record(new PlayerCharacterData());
    return record->init(json) ? record : nullptr;
}

bool PlayerCharacterData::init(const rapidjson::Value& json) {
    const JsonReader in(json, "player characters");
    const auto players = in.elements();
    if (!json.IsArray()) {
        engine::Log::warning("\"playerCharacter\" is not a list; every player's list is empty");
    } else if (players.size() < PLAYER_COUNT) {
        engine::Log::warning("\"playerCharacter\" holds %zu lists instead of %d; the missing ones are empty",
                             players.size(), PLAYER_COUNT);
    }
    // Both bounds matter: two lists in the file leave the last two players empty, and a fifth list
    // is ignored.
    for (size_t p = 0; p < PLAYER_COUNT && p < players.size(); ++p) {
        const auto ids = in.toArray(&players[p], "playerCharacter");
        _lists[p].reserve(ids.size());
        for (const auto& id : ids) _lists[p].push_back(in.toInt(NumberKind::Id, &id, "playerCharacter"));
    }
    return true;
}

const std::vector<int>* PlayerCharacterData::getPlayerCharacterList(int player) const {
    if (player < 0 || player >= PLAYER_COUNT) return nullptr;
    // Points into this record, so it must not outlive it.
    return &_lists[static_cast<size_t>(player)];
}

std::array<int, PlayerCharacterData::PLAYER_COUNT> PlayerCharacterData::getPlayerCharacterLine(
    int index) const {
    if (index < 0) engine::Log::warning("player character line %d requested; there is none", index);
    std::array<int, PLAYER_COUNT> line;
    for (size_t p = 0; p < PLAYER_COUNT; ++p) {
        const auto& list = _lists[p];
        // With lists {5, 7}, {9}, {} and {}, index 1 gives 7, -1, -1, -1.
        line[p] =
            index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : -1;
    }
    return line;
}

}  // namespace zerv::data
