// The menu's words are drawn whichever font the menu takes: the named menu
// font, the system fonts it falls back to when the game folder lacks it
// (a Latin font with the CJK font merged in), or a Latin font alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontLibrary.h"

namespace {

namespace fs = std::filesystem;
using menutest::MenuFixture;
using zerv::DebugManager;

class MenuFontTest : public MenuFixture {
protected:
    void TearDown() override {
        if (!_folder.empty()) {
            engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
            engine::FileUtils::getInstance()->purgeCachedEntries();
            fs::remove_all(_folder);
        }
        DebugManager::setFontName(_fontName);
        MenuFixture::TearDown();
    }

    // A game folder whose "fonts/<name>.ttf" is a copy of the file, found
    // through the search paths as the game's own files are.
    void giveTheGameAMenuFont(const std::string& name, const std::string& file) {
        _folder = fs::temp_directory_path() / ("zerv-menu-font-" + std::to_string(::getpid()));
        fs::create_directories(_folder / "fonts");
        fs::copy_file(file, _folder / "fonts" / (name + ".ttf"), fs::copy_options::overwrite_existing);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _searchPaths = files->getSearchPaths();
        files->addSearchPath(_folder.string(), true);
        files->purgeCachedEntries();
    }

    // The pixels of the menu bar's words: brighter than the bar's dark fill
    // by far, in the rows the bar takes at the window's top.
    int wordPixels() {
        menu->setMenuBarShown(true);
        menu->showDebugWindow(nullptr);
        frames(3);
        const int rows = 16;
        int bright = 0;
        for (const engine::Color4B& c :
             testsupport::GLTestWindow::readPixels(0, menutest::kHeight - rows, menutest::kWidth, rows))
            bright += c.r > 150 && c.g > 150 && c.b > 150;
        return bright;
    }

private:
    const std::string _fontName = DebugManager::getFontName();
    fs::path _folder;
    std::vector<std::string> _searchPaths;
};

TEST_F(MenuFontTest, EveryFontTheMenuMayTakeDrawsItsWords) {
    engine::FontLibrary* library = engine::FontLibrary::getInstance();
    const std::string latin = library->getDefaultFontPath();
    const std::string cjk = library->getCjkFontPath();
    if (latin.empty() || cjk.empty()) GTEST_SKIP() << "DejaVu Sans and Droid Sans Fallback are needed";

    // Without the named font in the game folder the menu takes the Latin
    // font with the CJK font merged in (the CJK font has no Latin letters).
    DebugManager::setFontName("NoSuchMenuFont");
    EXPECT_EQ(DebugManager::getMenuFontFiles(), (DebugManager::MenuFontFiles{latin, cjk}));
    giveTheGameAMenuFont("GameMenuFont", latin);
    DebugManager::setFontName("GameMenuFont");
    const DebugManager::MenuFontFiles named = DebugManager::getMenuFontFiles();
    EXPECT_TRUE(named.primary.ends_with("/fonts/GameMenuFont.ttf")) << named.primary;
    EXPECT_EQ(named.merged, "");

    struct Case {
        const char* what;
        DebugManager::MenuFontFiles files;
    };
    for (const Case& c : {Case{"the named font", named}, Case{"the CJK fallback", {latin, cjk}},
                          Case{"a Latin-only fallback", {latin, ""}},
                          Case{"ImGui's letters with the CJK font", {"", cjk}}}) {
        ASSERT_TRUE(menu->loadFont(c.files)) << c.what;
        EXPECT_GT(wordPixels(), 40) << c.what << ": the words of the menu bar show";
    }
}

}  // namespace
