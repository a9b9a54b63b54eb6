#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A font of the project ("fontList"): a font file found by the font manager
// by name, or an image font cut from a picture of letters. For an image font
// the letter layout gives one text line per row of the picture, and the grid
// of equal cells (horzDivCount x vertDivCount) is derived from it; the font
// manager divides the picture's size by the counts.
class FontData : public engine::Ref {
public:
    static engine::RefPtr<FontData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool getImageFontFlag() const { return _imageFontFlag; }
    void setImageFontFlag(bool flag) { _imageFontFlag = flag; }
    // The image resource that holds the letters of an image font.
    int getImageId() const { return _imageId; }
    void setImageId(int id) { _imageId = id; }
    // The font file's name, without folder or extension; "" when the name
    // would leave the project folder.
    const std::string& getFontName() const { return _fontName; }
    void setFontName(std::string name) { _fontName = std::move(name); }
    const std::string& getTTFName() const { return _ttfName; }
    void setTTFName(std::string name) { _ttfName = std::move(name); }
    int getFontSize() const { return _fontSize; }
    void setFontSize(int size) { _fontSize = size; }
    // Image fonts: every letter keeps its cell's width; otherwise letters are
    // scaled to hankakuWidth (first byte printable ASCII) or zenkakuWidth.
    bool getFixedWidth() const { return _fixedWidth; }
    void setFixedWidth(bool fixed) { _fixedWidth = fixed; }
    int getHankakuWidth() const { return _hankakuWidth; }
    void setHankakuWidth(int width) { _hankakuWidth = width; }
    int getZenkakuWidth() const { return _zenkakuWidth; }
    void setZenkakuWidth(int width) { _zenkakuWidth = width; }
    const std::string& getLetterLayout() const { return _letterLayout; }
    void setLetterLayout(std::string layout) { _letterLayout = std::move(layout); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<FontData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<FontData>> children) { _children = std::move(children); }
    // Columns and rows of letter cells (1 and 1 for a font file). An image
    // font with an empty layout has 0 rows: users divide by the counts only
    // after checking them.
    int getHorzDivCount() const { return _horzDivCount; }
    void setHorzDivCount(int count) { _horzDivCount = count; }
    int getVertDivCount() const { return _vertDivCount; }
    void setVertDivCount(int count) { _vertDivCount = count; }
    // The layout with its line feeds removed: letter n of it sits in cell n
    // of the grid read row by row. Empty for a font file.
    const std::string& getLetterLayoutWithoutLF() const { return _letterLayoutWithoutLF; }
    void setLetterLayoutWithoutLF(std::string layout) { _letterLayoutWithoutLF = std::move(layout); }

private:
    FontData() = default;
    bool init(const rapidjson::Value& json);
    void deriveLetterGrid();

    uint32_t _id = 0;
    std::string _name;
    bool _imageFontFlag = false;
    int _imageId = 0;
    std::string _fontName;
    std::string _ttfName;
    int _fontSize = 0;
    bool _fixedWidth = false;
    int _hankakuWidth = 0;
    int _zenkakuWidth = 0;
    std::string _letterLayout;
    bool _folder = false;
    std::unique_ptr<IdTable<FontData>> _children;
    int _horzDivCount = 1;
    int _vertDivCount = 1;
    std::string _letterLayoutWithoutLF;
};

}  // namespace zerv::data
