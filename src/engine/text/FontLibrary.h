#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct FT_LibraryRec_;

namespace engine {

class GlyphPageBudget;

// FreeType and the font files the labels use (main thread only).
//
// Font files are read through FileUtils (search paths, and the resource
// layer that deciphers project files) and kept in memory for the faces made
// over them. Labels draw with a chain of files: the font they ask for, then
// the system fonts, so a character the first file lacks comes from the next
// one that has it.
//
// System fonts are found at run time, not shipped: DejaVu Sans for Latin
// text and Droid Sans Fallback for CJK text, looked up in the user's and the
// system's font folders (XDG data folders, /usr/share/fonts and
// /usr/local/share/fonts). A system font name ("Arial", "MS Gothic", ...)
// maps to one of the two: names of CJK fonts to Droid Sans Fallback first,
// every other name to DejaVu Sans first.
class FontLibrary {
public:
    // What the glyph pages of all font atlases may take together.
    static constexpr int64_t MAX_GLYPH_PAGE_BYTES = int64_t{256} << 20;

    static FontLibrary* getInstance();
    // Drops the cached files; FreeType closes when the last face made with
    // it (held by atlases that labels may still use) is gone.
    static void destroyInstance();

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    FT_LibraryRec_* getFreeType() const { return _library.get(); }
    // Shared by the faces, which may outlive the library object.
    const std::shared_ptr<FT_LibraryRec_>& getFreeTypeHandle() const { return _library; }

    // The bytes of a usable font file (cached by full path), or null when it
    // is missing or FreeType cannot open it.
    std::shared_ptr<const std::string> getFontFile(const std::string& fullPath);
    // The full path of a font file named by a label, "" when it cannot be
    // used (missing, or not a font).
    std::string resolveFontFile(const std::string& fontFilePath);
    // What is wrong with a font file named by a label that exists but
    // cannot be used ("" when it is missing or usable).
    std::string getFontFault(const std::string& fontFilePath);

    // True the first time it is asked with that key: the callers' lines
    // about one font are told once.
    bool firstReport(const std::string& key) { return _reported.insert(key).second; }

    // Shared by the atlases, which may outlive the library object.
    const std::shared_ptr<GlyphPageBudget>& getGlyphPageBudget() const { return _glyphPageBudget; }

    // The files a TrueType label draws with: the file, then the system
    // fonts. A file that is missing or damaged is replaced by the default
    // font, with one log line per name.
    std::vector<std::string> fontChainForFile(const std::string& fontFilePath);
    // The files a label in a system font draws with. A name that is a usable
    // font file is taken as one; a damaged one is told once.
    std::vector<std::string> fontChainForSystemFont(const std::string& fontName);

    // The system fonts ("" when not installed).
    const std::string& getDefaultFontPath();
    const std::string& getCjkFontPath();
    // Whether a system font name stands for a CJK font.
    static bool isCjkFontName(const std::string& fontName);

    // Looks for a file of one of the names in the font folders (the first
    // name found wins); "" when none exists.
    static std::string findSystemFontFile(const std::vector<std::string>& fileNames);

private:
    FontLibrary();
    std::vector<std::string> withSystemFallbacks(std::vector<std::string> chain);
    // Why FreeType cannot draw with the bytes; "" when it can.
    std::string fontFault(const std::string& data) const;

    std::shared_ptr<FT_LibraryRec_> _library;
    std::shared_ptr<GlyphPageBudget> _glyphPageBudget;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> _files;
    // Full paths that cannot be used, with the reason.
    std::unordered_map<std::string, std::string> _unusable;
    std::unordered_set<std::string> _reported;  // keys already told (firstReport)
    std::unordered_map<std::string, std::string> _resolved;
    std::string _defaultFont;
    std::string _cjkFont;
    bool _defaultSearched = false;
    bool _cjkSearched = false;
};

}  // namespace engine
