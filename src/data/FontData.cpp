#include "data/FontData.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace zerv::data {

engine::RefPtr<FontData> FontData::create(const rapidjson::Value& json) {
    engine::RefPtr<FontData> record(new FontData());
    return record->init(json) ? record : nullptr;
}

bool FontData::init(const rapidjson::Value& json) {
    JsonReader in(json, "font");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    if (_folder) {
        _children = FolderTree::readChildren<FontData>(in, "font");
        return true;
    }
    _imageFontFlag = in.getBool("imageFontFlag");
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _fontName = in.getString("fontName");
    // The font manager makes a path of the name under the fonts folder.
    if (!ProjectPath::isInside(_fontName)) {
        engine::Log::warning("font %u \"%s\": font name \"%s\" leaves the project folder; refused", _id,
                             _name.c_str(), _fontName.c_str());
        _fontName.clear();
    }
    _ttfName = in.getString("ttfName");
    // Text is drawn at most at 2048 points, with a line; what is read is
    // only held to a size in pixels.
    _fontSize = in.getInt(NumberKind::Extent, "fontSize");
    _fixedWidth = in.getBool("fixedWidth");
    _hankakuWidth = in.getInt(NumberKind::Extent, "hankakuWidth");
    _zenkakuWidth = in.getInt(NumberKind::Extent, "zenkakuWidth");
    _letterLayout = in.getString("letterLayout");
    if (_imageFontFlag) deriveLetterGrid();
    return true;
}

void FontData::deriveLetterGrid() {
    // One row per line of the layout; a line feed at the very end starts no
    // further line, empty lines between two line feeds count, and a carriage
    // return stays part of its line. Columns are the most letters (code
    // points) of any line, at least 1; a line that is not UTF-8 takes no part.
    const std::string_view layout = _letterLayout;
    size_t rows = 0;
    size_t columns = 1;
    size_t start = 0;
    while (start < layout.size()) {
        size_t end = layout.find('\n', start);
        if (end == std::string_view::npos) end = layout.size();
        columns = std::max(columns, engine::Utf8::length(layout.substr(start, end - start)));
        ++rows;
        start = end + 1;
    }
    _vertDivCount = static_cast<int>(std::min<size_t>(rows, INT_MAX));
    _horzDivCount = static_cast<int>(std::min<size_t>(columns, INT_MAX));
    _letterLayoutWithoutLF.clear();
    std::copy_if(layout.begin(), layout.end(), std::back_inserter(_letterLayoutWithoutLF),
                 [](char c) { return c != '\n'; });
}

}  // namespace zerv::data
