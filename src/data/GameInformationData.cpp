/*
 * Reads the project's texts and language list from JSON and settles which language is the main
 * one. create runs init, which takes the file's main language, lets the engine's current language
 * replace it if the list holds that code, and then records the outcome as the initial language.
 * The lookups turn list positions into codes and back.
 */
#include "data/GameInformationData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<GameInformationData> GameInformationData::create(const rapidjson::Value& json,
                                                                std::string_view currentLanguage) {
    engine::RefPtr<GameInformationData> record(new GameInformationData());
    return record->init(json, currentLanguage) ? record : nullptr;
}

bool GameInformationData::init(const rapidjson::Value& json, std::string_view currentLanguage) {
    JsonReader in(json, "game information");
    _title = in.getString("title");
    _author = in.getString("author");
    _genre = in.getString("genre");
    _description = in.getString("description");
    _languageList = in.getStringArray("language");
    // A missing or non-string value leaves the member's default, "en_US", in place, whether or not
    // the list contains it.
    if (const rapidjson::Value* main = in.find("mainLanguage"); main && main->IsString()) {
        _mainLanguage = JsonReader::toStringView(main);
    }
    // The engine's language wins whenever the project offers it.
    if (!currentLanguage.empty()) {
        for (const std::string& code : _languageList) {
            if (code == currentLanguage) _mainLanguage = code;
        }
    }
    // Must follow the choice above, so that both members start out equal.
    _initMainLanguage = _mainLanguage;
    return true;
}

const std::string& GameInformationData::getLanguage(int index) const {
    if (index < 0 || index >= getLanguageCount()) {
        engine::Log::warning("language index %d is outside the project's %d languages", index,
                             getLanguageCount());
        // Static, so the returned reference stays valid after the call.
        static const std::string empty;
        return empty;
    }
    return _languageList[static_cast<size_t>(index)];
}

int GameInformationData::getLanguageId(std::string_view code) const {
    for (size_t i = 0; i < _languageList.size(); ++i) {
        if (_languageList[i] == code) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace zerv::data
