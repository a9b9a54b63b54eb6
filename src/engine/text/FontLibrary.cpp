/*
 * Finds, checks and caches the font files that labels draw with, and holds the FreeType library
 * and the glyph page budget. A label's font name goes through resolveFontFile to a full path,
 * getFontFile reads and tests the bytes, and withSystemFallbacks adds the system fonts behind it
 * to form the chain. Good and bad results are both remembered until the instance is destroyed, so
 * a file added or repaired meanwhile is not noticed. Problems with a label's font are logged
 * through firstReport, once per key.
 */
#include "engine/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/text/GlyphPageBudget.h"

namespace engine {
namespace {

// Held in a function so that it exists on first use; after destroyInstance the next getInstance
// makes a new library with empty caches.
std::unique_ptr<FontLibrary>& instance() {
    static std::unique_ptr<FontLibrary> library;
    return library;
}

const std::vector<std::string>& defaultFontNames() {
    static const std::vector<std::string> names = {"DejaVuSans.ttf"};
    return names;
}

const std::vector<std::string>& cjkFontNames() {
    // Order matters: in both of its passes findSystemFontFile looks for the first name in the
    // folders before it tries the second.
    static const std::vector<std::string> names = {"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"};
    return names;
}

// The folders fonts are installed in, most specific first.
std::vector<std::filesystem::path> fontFolders() {
    std::vector<std::filesystem::path> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME replaces ~/.local/share rather than adding to it.
    if (dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
    else if (home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    if (home && *home) folders.emplace_back(std::filesystem::path(home) / ".fonts");
    std::string dataDirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= dataDirs.size()) {
        // Without a further colon the end is the string's size, so start moves past it and the
        // loop stops. "/a::/b" gives "/a" and "/b"; the empty entry is skipped.
        const size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
        if (end > start)
            folders.emplace_back(std::filesystem::path(dataDirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    // Added even when XDG_DATA_DIRS leaves them out; a folder listed twice only costs a second
    // look.
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    return folders;
}

std::string lower(std::string s) {
    // tolower is defined for unsigned char values, not for negative chars such as the bytes of
    // UTF-8 text can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

FontLibrary* FontLibrary::getInstance() {
    auto& library = instance();
    if (!library) library.reset(new FontLibrary());
    return library.get();
}

void FontLibrary::destroyInstance() {
    instance().reset();
}

FontLibrary::FontLibrary() : _glyphPageBudget(std::make_shared<GlyphPageBudget>(MAX_GLYPH_PAGE_BYTES)) {
    FT_Library library = nullptr;
    // On failure _library stays null: fontFault then refuses the files and FontFace::create makes
    // no face.
    if (FT_Init_FreeType(&library) != 0) {
        Log::error("FontLibrary: FreeType could not be started; text is not drawn");
        return;
    }
    // The closing call belongs to the shared pointer, so it runs when the last face lets go, even
    // after this object is gone.
    _library.reset(library, [](FT_Library l) { FT_Done_FreeType(l); });
}

FontLibrary::~FontLibrary() = default;

std::string FontLibrary::fontFault(const std::string& data) const {
    if (!_library) return "FreeType is not running";
    if (data.empty()) return "it is empty";
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(_library.get(), reinterpret_cast<const FT_Byte*>(data.data()),
                                              static_cast<FT_Long>(data.size()), 0, &face);
    if (error != 0) return "FreeType error " + std::to_string(error);
    // Read before the face is closed. A font of fixed-size bitmaps alone opens but is refused
    // here.
    const bool scalable = FT_IS_SCALABLE(face);
    FT_Done_Face(face);
    return scalable ? "" : "it has no outlines";
}

std::shared_ptr<const std::string> FontLibrary::getFontFile(const std::string& fullPath) {
    // A known bad path is refused without reading the file again.
    if (fullPath.empty() || _unusable.count(fullPath)) return nullptr;
    if (auto it = _files.find(fullPath); it != _files.end()) return it->second;
    std::string data;
    if (FileUtils::getInstance()->getContents(fullPath, data) != FileUtils::Status::OK) {
        _unusable.emplace(fullPath, "it cannot be read");
        return nullptr;
    }
    if (std::string fault = fontFault(data); !fault.empty()) {
        _unusable.emplace(fullPath, std::move(fault));
        return nullptr;
    }
    // Shared, so that faces keep their bytes when the library drops its caches.
    auto file = std::make_shared<const std::string>(std::move(data));
    _files.emplace(fullPath, file);
    return file;
}

std::string FontLibrary::resolveFontFile(const std::string& fontFilePath) {
    if (fontFilePath.empty()) return "";
    if (auto it = _resolved.find(fontFilePath); it != _resolved.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fontFilePath);
    if (!full.empty() && !FileUtils::getInstance()->isFileExist(full)) full.clear();  // a folder
    if (!full.empty() && !getFontFile(full)) full.clear();
    // The empty result is cached too, so a missing name is searched for once.
    _resolved.emplace(fontFilePath, full);
    return full;
}

std::string FontLibrary::getFontFault(const std::string& fontFilePath) {
    // resolveFontFile runs first because it is what fills _unusable; a missing file or a folder
    // has no entry there and gives "".
    if (fontFilePath.empty() || !resolveFontFile(fontFilePath).empty()) return "";
    const std::string full = FileUtils::getInstance()->fullPathForFilename(fontFilePath);
    const auto it = _unusable.find(full);
    return it == _unusable.end() ? "" : it->second;
}

std::vector<std::string> FontLibrary::withSystemFallbacks(std::vector<std::string> chain) {
    // DejaVu Sans comes before the CJK font unless the CJK font already heads the chain: a CJK
    // name gives Droid then DejaVu, with Droid not added twice.
    for (const std::string* path : {&getDefaultFontPath(), &getCjkFontPath()}) {
        if (path->empty() || !getFontFile(*path)) continue;
        if (std::find(chain.begin(), chain.end(), *path) == chain.end()) chain.push_back(*path);
    }
    if (chain.empty() && firstReport("")) {
        Log::error(
            "FontLibrary: no usable font found (DejaVu Sans or Droid Sans Fallback); text is not drawn");
    }
    return chain;
}

std::vector<std::string> FontLibrary::fontChainForFile(const std::string& fontFilePath) {
    std::vector<std::string> chain;
    const std::string full = resolveFontFile(fontFilePath);
    if (!full.empty()) {
        chain.push_back(full);
    } else if (firstReport(fontFilePath)) {
        if (const std::string fault = getFontFault(fontFilePath); !fault.empty())
            Log::warning("Label: font file \"%s\" is damaged (%s); the default font is used",
                         fontFilePath.c_str(), fault.c_str());
        else
            Log::warning("Label: font file \"%s\" is missing or not a font; the default font is used",
                         fontFilePath.c_str());
    }
    return withSystemFallbacks(std::move(chain));
}

std::vector<std::string> FontLibrary::fontChainForSystemFont(const std::string& fontName) {
    std::vector<std::string> chain;
    const std::string ext = fontName.size() >= 4 ? lower(fontName.substr(fontName.size() - 4)) : "";
    if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") {
        // A name with a font extension that is merely missing is not reported here and goes on as
        // a system font name. firstReport is asked last, so its key is not spent without a line
        // being logged.
        if (std::string full = resolveFontFile(fontName); !full.empty()) {
            chain.push_back(full);
        } else if (const std::string fault = getFontFault(fontName);
                   !fault.empty() && firstReport(fontName)) {
            Log::warning("Label: font file \"%s\" is damaged (%s); the system font is used", fontName.c_str(),
                         fault.c_str());
        }
    }
    // A font file already taken stays first, whatever its name looks like.
    if (chain.empty() && isCjkFontName(fontName) && !getCjkFontPath().empty() &&
        getFontFile(getCjkFontPath()))
        chain.push_back(getCjkFontPath());
    return withSystemFallbacks(std::move(chain));
}

bool FontLibrary::isCjkFontName(const std::string& fontName) {
    // Names written in CJK script are CJK fonts themselves.
    for (unsigned char c : fontName)
        if (c >= 0x80) return true;
    static const char* const kCjkNames[] = {"gothic",        "mincho",    "meiryo",  "simsun",
                                            "simhei",        "yahei",     "mingliu", "batang",
                                            "gulim",         "dotum",     "malgun",  "hiragino",
                                            "osaka",         "yu goth",   "ms ui",   "droid sans fallback",
                                            "noto sans cjk", "wenquanyi", "kaiti",   "fangsong",
                                            "nsimsun"};
    const std::string name = lower(fontName);
    // A part of the name is enough: "MS PGothic" matches "gothic", "Arial" matches nothing.
    for (const char* cjk : kCjkNames)
        if (name.find(cjk) != std::string::npos) return true;
    return false;
}

const std::string& FontLibrary::getDefaultFontPath() {
    if (!_defaultSearched) {
        // Set before the search, so that a font that is not installed is searched for and warned
        // of once.
        _defaultSearched = true;
        _defaultFont = findSystemFontFile(defaultFontNames());
        if (_defaultFont.empty())
            Log::warning("FontLibrary: DejaVu Sans is not installed (fonts-dejavu-core)");
    }
    return _defaultFont;
}

const std::string& FontLibrary::getCjkFontPath() {
    if (!_cjkSearched) {
        _cjkSearched = true;
        _cjkFont = findSystemFontFile(cjkFontNames());
        if (_cjkFont.empty())
            Log::warning("FontLibrary: Droid Sans Fallback is not installed (fonts-droid-fallback)");
    }
    return _cjkFont;
}

std::string FontLibrary::findSystemFontFile(const std::vector<std::string>& fileNames) {
    namespace fs = std::filesystem;
    const std::vector<fs::path> folders = fontFolders();
    // The Debian locations first: no folder walk in the usual case.
    static const char* const kKnownFolders[] = {"truetype/dejavu", "truetype/droid", "truetype"};
    std::error_code ec;
    for (const std::string& name : fileNames) {
        for (const fs::path& folder : folders) {
            for (const char* known : kKnownFolders) {
                // For example /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf. The overload with
                // an error code keeps an unreadable folder from throwing.
                const fs::path candidate = folder / known / name;
                if (fs::is_regular_file(candidate, ec)) return candidate.string();
            }
        }
    }
    // Then a bounded walk of the font folders.
    constexpr int kMaxEntries = 50000;
    for (const std::string& name : fileNames) {
        for (const fs::path& folder : folders) {
            if (!fs::is_directory(folder, ec)) continue;
            // The bound counts afresh for each name and folder.
            int seen = 0;
            for (fs::recursive_directory_iterator
                     it(folder, fs::directory_options::skip_permission_denied, ec),
                 end;
                 !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen) {
                // The name is compared first, so the file type is asked for only on a match.
                if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
            }
            // An error ends the walk of one folder, not the search.
            ec.clear();
        }
    }
    return "";
}

}  // namespace engine
