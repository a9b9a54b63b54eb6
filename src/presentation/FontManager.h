#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/text/FontAtlas.h"

namespace engine {
class Label;
}
namespace zerv::data {
class FontData;
}

// Makes the labels in which the game draws text: from the project's
// TrueType fonts (its "fonts/" folder), its image fonts (a grid of letters
// cut from a project image) and the system font "Arial". Every label it makes
// or sets up is anchored at its bottom-left corner, aligned left and top, and
// sampled without smoothing.
//
// While it exists its font-name resolver is the script labels' font-name
// hook, so a script label named after a project font file draws in that
// file; the destructor puts the hook from before back. Made on the first
// getInstance, released by purge.
class FontManager : public engine::Ref {
public:
    // The largest TrueType size drawn (the engine's own limit for every
    // label; this one is told naming the font record).
    static constexpr int MAX_FONT_SIZE = static_cast<int>(engine::FontAtlas::MAX_FONT_SIZE);

    static FontManager* getInstance();
    static bool hasInstance();
    static void purge();

    // The font file of a font name: the name without a ".ttf" or ".ttc"
    // ending (either case), then with ".ttf" and with ".ttc", each tried
    // through the search paths and then in the project folder. A name that
    // no file matches comes back exactly as passed.
    static std::string getFontFilePath(const std::string& fontName);

    ~FontManager() override;

    // A label showing text in a project font at size, or null (size 0, an
    // image font without its image or cells, a font file that cannot be
    // found). An image font's letters are scaled by size / baseSize. A size
    // beyond MAX_FONT_SIZE is drawn at it, told once per font. A label
    // passed in is set up again in place and returned.
    engine::RefPtr<engine::Label> createOrSetWithFontData(const std::string& text,
                                                          const zerv::data::FontData* font, int baseSize,
                                                          int size, engine::Label* label = nullptr);
    // A label in the system font "Arial".
    engine::RefPtr<engine::Label> createWithArialFont(const std::string& text, int size) const;
    // A label in "fonts/arial.ttf" whatever the name says, or null without
    // that file.
    engine::RefPtr<engine::Label> createWithTTF(const std::string& text, const std::string& fontName,
                                                int size) const;

    // One letter cell of an image font (0 for a font file, a missing image
    // or a division count of 0).
    float getImageFontWidth(const zerv::data::FontData* font) const;
    float getImageFontHeight(const zerv::data::FontData* font) const;

private:
    FontManager();

    engine::RefPtr<engine::Label> setUpImageFont(const std::string& text, const zerv::data::FontData& font,
                                                 int baseSize, int size, engine::Label* label);
    float imageFontScale(const zerv::data::FontData& font, int baseSize, int size);
    // getFontFilePath, remembered per name for the current project folder:
    // text is drawn one label per character, and the project's font files
    // stay put while it runs.
    const std::string& projectFontFilePath(const std::string& fontName);

    // Image fonts already reported for a base size of 0, fonts already
    // reported for a size beyond a glyph page.
    std::unordered_set<uint32_t> _zeroBaseSizeReported;
    std::unordered_set<uint32_t> _largeSizeReported;
    std::unordered_map<std::string, std::string> _fontFilePaths;
    std::string _fontFilePathsFolder;  // the project folder they belong to
};
