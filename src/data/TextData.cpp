/*
 * Loads text records, keeping one string per project language, and looks them up by language code.
 * The strings lie end to end in one buffer, and each entry holds the offset where its own begins.
 */
#include "data/TextData.h"

#include "app/GameManager.h"
#include "data/GameInformationData.h"
#include "data/JsonReader.h"
#include "data/ProjectData.h"

namespace zerv::data {

engine::RefPtr<TextData> TextData::create(const rapidjson::Value& json,
                                          const std::vector<std::string>& languages) {
    engine::RefPtr<TextData> record(new TextData());
    return record->init(json, languages) ? record : nullptr;
}

engine::RefPtr<TextData> TextData::create() {
    engine::RefPtr<TextData> record(new TextData());
    return record->init() ? record : nullptr;
}

bool TextData::init(const rapidjson::Value& json, const std::vector<std::string>& languages) {
    JsonReader in(json, "text");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder passes the language list down to its children and leaves _textList unset, so
    // getText on it returns an empty string.
    if (_folder) {
        _children = FolderTree::readChildren<TextData>(in, "text", languages);
        return true;
    }
    _fontId = in.getUint(NumberKind::Id, "fontId");
    _letterSpacing = in.getInt(NumberKind::Coordinate, "letterSpacing");
    _lineSpacing = in.getInt(NumberKind::Coordinate, "lineSpacing");

    // Walk the project's languages, not the members: a text in a language
    // the project does not have is never shown, so it is not kept.
    const JsonReader texts(in.get("text"));
    TextList list;
    for (const std::string& code : languages) {
        const rapidjson::Value* text = texts.find(code);
        // A member that is not a string is skipped just like an absent one.
        if (text && text->IsString()) list.add(code, JsonReader::toStringView(text));
    }
    // Set even when no text was found, so getTextList is null for a folder but not for a plain
    // text without entries.
    _textList = std::move(list);
    return true;
}

const char* TextData::getText(const char* languageCode) const {
    if (!_textList) return "";
    std::string_view code;
    if (languageCode) {
        code = languageCode;
    } else {
        const ProjectData* project = GameManager::getInstance()->getProjectData();
        if (!project) return "";
        code = project->getGameInformation()->getMainLanguage();
    }
    const char* text = _textList->find(code);
    return text ? text : "";
}

void TextData::TextList::add(std::string_view code, std::string_view text) {
    if (find(code)) return;
    if (_entries.empty()) _entries.reserve(4);
    // The offset must be taken before the append, while the buffer's size is still the start of
    // the new text. Adding "Hi" and then "Bye" gives offsets 0 and 3 and a buffer of 7 bytes, both
    // NULs included.
    _entries.push_back({std::string(code), _texts.size()});
    _texts.append(text).push_back('\0');
}

// The pointer leads into the shared buffer, so a later add may move the buffer and leave it
// dangling.
const char* TextData::TextList::find(std::string_view code) const {
    for (const Entry& e : _entries) {
        if (e.code == code) return _texts.data() + e.offset;
    }
    return nullptr;
}

}  // namespace zerv::data
