#include "presentation/FontManager.h"

#include <array>
#include <string_view>

#include "app/GameManager.h"
#include "data/FontData.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/base/Size.h"
#include "engine/files/FileUtils.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

namespace {

// Font file endings, in the order they are tried.
constexpr std::array<std::string_view, 2> kFontExtensions = {".ttf", ".ttc"};

// The font file of createWithTTF.
constexpr const char* kArialFontFile = "fonts/arial.ttf";

engine::RefPtr<FontManager>& instanceSlot() {
    static engine::RefPtr<FontManager> instance;
    return instance;
}

// The script font-name hook that was installed before the manager's own.
engine::FontFilePathFunc s_previousFontFilePathFunc = nullptr;

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(ending[i])) return false;
    }
    return true;
}

// The project folder ("" before a project file is known). A font lookup
// never makes the game manager.
std::string projectFolder() {
    if (!GameManager::hasInstance()) return {};
    return GameManager::getProjectPathFromProjectFile(GameManager::getInstance()->getProjectFilePath());
}

const zerv::data::ImageData* imageOf(const zerv::data::FontData& font) {
    if (font.getImageId() < 0 || !GameManager::hasInstance()) return nullptr;
    const zerv::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    return project ? project->getImageData(static_cast<uint32_t>(font.getImageId())) : nullptr;
}

// One letter cell: the image's size divided by the division count in whole
// pixels, 0 without a count.
int cellSize(int imageSize, int divisionCount) {
    return divisionCount > 0 ? imageSize / divisionCount : 0;
}

int cellWidth(const zerv::data::FontData& font, const zerv::data::ImageData& image) {
    return cellSize(image.getTexWidth(), font.getHorzDivCount());
}

int cellHeight(const zerv::data::FontData& font, const zerv::data::ImageData& image) {
    return cellSize(image.getTexHeight(), font.getVertDivCount());
}

// Anchor at the bottom-left corner, lines aligned left and top, letters
// sampled without smoothing (image fonts keep their pixels when scaled).
engine::RefPtr<engine::Label> finishLabel(engine::RefPtr<engine::Label> label) {
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setAliasTexParameters();
    return label;
}

// True when the label is a TrueType label of exactly this font, size and
// style that wraps no lines (as initWithTTF would leave it).
bool showsFont(const engine::Label& label, const engine::TTFConfig& config) {
    if (label.getLabelType() != engine::Label::LabelType::TTF || label.getMaxLineWidth() != 0.0f) return false;
    const engine::TTFConfig& own = label.getTTFConfig();
    return own.fontFilePath == config.fontFilePath && own.fontSize == config.fontSize &&
           own.glyphs == config.glyphs && own.customGlyphs == config.customGlyphs &&
           own.distanceFieldEnabled == config.distanceFieldEnabled && own.outlineSize == config.outlineSize &&
           own.italics == config.italics && own.bold == config.bold && own.underline == config.underline &&
           own.strikethrough == config.strikethrough;
}

// A TrueType label from a font file, or label set up again with it. A file
// that cannot be used makes no label (the engine would draw the default
// font instead); a label passed in then stays as it was. A damaged file is
// told once.
engine::RefPtr<engine::Label> trueTypeLabel(const engine::TTFConfig& config, const std::string& text,
                                            engine::Label* label) {
    engine::FontLibrary* library = engine::FontLibrary::getInstance();
    if (library->resolveFontFile(config.fontFilePath).empty()) {
        if (const std::string fault = library->getFontFault(config.fontFilePath);
            !fault.empty() && library->firstReport(config.fontFilePath))
            engine::Log::warning("font file \"%s\" is damaged (%s); its text is not drawn",
                                 config.fontFilePath.c_str(), fault.c_str());
        return nullptr;
    }
    if (!label) return engine::Label::createWithTTF(config, text, engine::TextHAlignment::LEFT, 0);
    if (showsFont(*label, config)) {
        // Only the text changes: no new atlas and no layout beyond the text's.
        label->setString(text);
        return engine::RefPtr<engine::Label>(label);
    }
    if (!label->initWithTTF(config, text, engine::TextHAlignment::LEFT, 0)) return nullptr;
    return engine::RefPtr<engine::Label>(label);
}

}  // namespace

// --- life cycle ---------------------------------------------------------------------------------

FontManager* FontManager::getInstance() {
    engine::RefPtr<FontManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<FontManager>(new FontManager());
    return instance.get();
}

bool FontManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void FontManager::purge() {
    instanceSlot() = nullptr;
}

FontManager::FontManager() {
    s_previousFontFilePathFunc = engine::setFontFilePathFunc(&FontManager::getFontFilePath);
}

FontManager::~FontManager() {
    engine::setFontFilePathFunc(s_previousFontFilePathFunc);
}

// --- font files ---------------------------------------------------------------------------------

std::string FontManager::getFontFilePath(const std::string& fontName) {
    std::string stem = fontName;
    // Each ending is stripped at most once, so "a.ttc.ttf" loses both.
    for (std::string_view extension : kFontExtensions) {
        if (stem.size() < extension.size()) break;
        if (endsWithIgnoringAsciiCase(stem, extension)) stem.resize(stem.size() - extension.size());
    }

    const engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = projectFolder();
    for (std::string_view extension : kFontExtensions) {
        std::string path = stem;
        path += extension;
        if (files->isFileExist(path)) return path;
        path.insert(0, folder);
        if (files->isFileExist(path)) return path;
    }
    return fontName;
}

// --- labels -------------------------------------------------------------------------------------

engine::RefPtr<engine::Label> FontManager::createOrSetWithFontData(const std::string& text,
                                                                   const zerv::data::FontData* font,
                                                                   int baseSize, int size,
                                                                   engine::Label* label) {
    if (size == 0 || !font) return nullptr;
    // Image fonts too: their letters are scaled by the size.
    if (size > MAX_FONT_SIZE) {
        if (_largeSizeReported.insert(font->getId()).second)
            engine::Log::warning("font %u \"%s\": size %d is drawn at %d, the largest text size",
                                 font->getId(), font->getName().c_str(), size, MAX_FONT_SIZE);
        size = MAX_FONT_SIZE;
    }
    if (font->getImageFontFlag()) return finishLabel(setUpImageFont(text, *font, baseSize, size, label));

    const engine::TTFConfig config(projectFontFilePath("fonts/" + font->getFontName()), static_cast<float>(size));
    return finishLabel(trueTypeLabel(config, text, label));
}

const std::string& FontManager::projectFontFilePath(const std::string& fontName) {
    // Another project file is another set of fonts.
    if (std::string folder = projectFolder(); folder != _fontFilePathsFolder) {
        _fontFilePaths.clear();
        _fontFilePathsFolder = std::move(folder);
    }
    auto it = _fontFilePaths.find(fontName);
    if (it == _fontFilePaths.end()) it = _fontFilePaths.emplace(fontName, getFontFilePath(fontName)).first;
    return it->second;
}

engine::RefPtr<engine::Label> FontManager::setUpImageFont(const std::string& text,
                                                          const zerv::data::FontData& font, int baseSize,
                                                          int size, engine::Label* label) {
    const zerv::data::ImageData* image = imageOf(font);
    if (!image) return nullptr;
    const int width = cellWidth(font, *image);
    const int height = cellHeight(font, *image);
    engine::RefPtr<engine::Label> result(label);
    if (result) {
        // A label that cannot take the new cells keeps its letters.
        result->setCharMap(image->getFilename(), width, height, font.getLetterLayout());
    } else {
        result =
            engine::Label::createWithCharMap(image->getFilename(), width, height, font.getLetterLayout());
        if (!result) return nullptr;
    }
    result->setString(text);
    result->setScale(imageFontScale(font, baseSize, size));
    return result;
}

float FontManager::imageFontScale(const zerv::data::FontData& font, int baseSize, int size) {
    if (baseSize != 0) return static_cast<float>(size) / static_cast<float>(baseSize);
    if (_zeroBaseSizeReported.insert(font.getId()).second)
        engine::Log::warning("font %u \"%s\": an image font shown at base size 0 is drawn unscaled",
                             font.getId(), font.getName().c_str());
    return 1.0f;
}

engine::RefPtr<engine::Label> FontManager::createWithArialFont(const std::string& text, int size) const {
    return finishLabel(engine::Label::createWithSystemFont(text, "Arial", static_cast<float>(size),
                                                           engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                                           engine::TextVAlignment::TOP));
}

engine::RefPtr<engine::Label> FontManager::createWithTTF(const std::string& text,
                                                         const std::string& /*fontName*/, int size) const {
    return finishLabel(
        trueTypeLabel(engine::TTFConfig(kArialFontFile, static_cast<float>(size)), text, nullptr));
}

// --- image font cells ---------------------------------------------------------------------------

float FontManager::getImageFontWidth(const zerv::data::FontData* font) const {
    if (!font || !font->getImageFontFlag()) return 0.0f;
    const zerv::data::ImageData* image = imageOf(*font);
    return image ? static_cast<float>(cellWidth(*font, *image)) : 0.0f;
}

float FontManager::getImageFontHeight(const zerv::data::FontData* font) const {
    if (!font || !font->getImageFontFlag()) return 0.0f;
    const zerv::data::ImageData* image = imageOf(*font);
    return image ? static_cast<float>(cellHeight(*font, *image)) : 0.0f;
}
