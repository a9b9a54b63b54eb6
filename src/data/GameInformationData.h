#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Title, author and the project's languages. The main language is the one
// texts are shown in; the settings file and the settings menu change it,
// initMainLanguage keeps the value chosen at load.
class GameInformationData : public engine::Ref {
public:
    // currentLanguage is the engine's current language short name (for
    // example "ja_JP"): when it is one of the project's languages it becomes
    // the main language. Empty means the engine reports none.
    static engine::RefPtr<GameInformationData> create(const rapidjson::Value& json,
                                                      std::string_view currentLanguage = {});

    const std::string& getTitle() const { return _title; }
    const std::string& getAuthor() const { return _author; }
    const std::string& getGenre() const { return _genre; }
    const std::string& getDescription() const { return _description; }
    const std::string& getMainLanguage() const { return _mainLanguage; }
    const std::string& getInitMainLanguage() const { return _initMainLanguage; }
    const std::vector<std::string>& getLanguageList() const { return _languageList; }

    void setTitle(std::string title) { _title = std::move(title); }
    void setAuthor(std::string author) { _author = std::move(author); }
    void setGenre(std::string genre) { _genre = std::move(genre); }
    void setDescription(std::string description) { _description = std::move(description); }
    void setMainLanguage(std::string language) { _mainLanguage = std::move(language); }
    void setInitMainLanguage(std::string language) { _initMainLanguage = std::move(language); }
    void setLanguageList(std::vector<std::string> list) { _languageList = std::move(list); }

    // Entry `index` of the language list; "" with a warning when the index is
    // outside the list.
    const std::string& getLanguage(int index) const;
    int getLanguageCount() const { return static_cast<int>(_languageList.size()); }
    // Index of the first entry equal to code (byte for byte), -1 when none is.
    int getLanguageId(std::string_view code) const;
    int getMainLanguageId() const { return getLanguageId(_mainLanguage); }
    int getInitMainLanguageId() const { return getLanguageId(_initMainLanguage); }

private:
    GameInformationData() = default;
    bool init(const rapidjson::Value& json, std::string_view currentLanguage);

    std::string _title;
    std::string _author;
    std::string _genre;
    std::string _description;
    std::string _mainLanguage = "en_US";
    std::string _initMainLanguage = "en_US";
    std::vector<std::string> _languageList;
};

}  // namespace zerv::data
