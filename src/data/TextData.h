#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A text resource: the text once per project language, with the font and
// spacing it is shown with. Tags in the texts are expanded only when shown.
class TextData : public engine::Ref {
public:
    // Language code to text, in the order of the project's language list.
    // The texts share one buffer: a project has tens of thousands of texts.
    class TextList {
    public:
        // Keeps the first text given for a code.
        void add(std::string_view code, std::string_view text);
        // The text for code, or null.
        const char* find(std::string_view code) const;
        size_t size() const { return _entries.size(); }
        bool empty() const { return _entries.empty(); }
        // f(std::string_view code, const char* text) for each entry in order.
        template <class F>
        void forEach(F&& f) const {
            for (const Entry& e : _entries) f(std::string_view(e.code), _texts.data() + e.offset);
        }

    private:
        struct Entry {
            std::string code;
            size_t offset;
        };
        std::vector<Entry> _entries;
        std::string _texts;  // each text followed by a NUL
    };

    // languages is the project's language list: only texts in those
    // languages are kept.
    static engine::RefPtr<TextData> create(const rapidjson::Value& json,
                                           const std::vector<std::string>& languages);
    // An empty text (ids -1, no texts): display code uses it when a text id
    // does not resolve, so a message can still be laid out.
    static engine::RefPtr<TextData> create();

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    uint32_t getFontId() const { return _fontId; }
    void setFontId(uint32_t id) { _fontId = id; }
    int getLetterSpacing() const { return _letterSpacing; }
    void setLetterSpacing(int spacing) { _letterSpacing = spacing; }
    int getLineSpacing() const { return _lineSpacing; }
    void setLineSpacing(int spacing) { _lineSpacing = spacing; }
    // Null for folders and for the empty text.
    const TextList* getTextList() const { return _textList ? &*_textList : nullptr; }
    void setTextList(std::optional<TextList> list) { _textList = std::move(list); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    const IdTable<TextData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<TextData>> children) { _children = std::move(children); }

    // The text in the given language; a null code means the running
    // project's main language. "" when the record has no text in that
    // language: there is no fallback to another language. The result stays
    // valid while the record lives.
    const char* getText(const char* languageCode = nullptr) const;

private:
    TextData() = default;
    bool init(const rapidjson::Value& json, const std::vector<std::string>& languages);
    bool init() { return true; }

    uint32_t _id = UINT32_MAX;
    std::string _name;
    uint32_t _fontId = UINT32_MAX;
    int _letterSpacing = 0;
    int _lineSpacing = 0;
    std::optional<TextList> _textList;
    bool _folder = false;
    std::unique_ptr<IdTable<TextData>> _children;
};

}  // namespace zerv::data
