// The check of what a native plugin pulls in from the game folder, on the
// test plugin that needs libdep.so.1 beside it (run path $ORIGIN) and on
// copies of it with a name of their dynamic section changed in place.

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ElfFile.h"
#include "script/NativeLibraryCheck.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The bytes with every `from` replaced by `to`, padded with NULs to its length.
std::string patched(std::string bytes, const std::string& from, std::string to) {
    EXPECT_LE(to.size(), from.size());
    to.resize(from.size(), '\0');
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    for (; at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
    return bytes;
}

class NativeLibraryCheckTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zerv-native-check-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        game = pattern + "/";
        plugin = readText(std::string(ZERV_TEST_PLUGIN_DIR) + "/withdep.so");
        dependency = readText(std::string(ZERV_TEST_PLUGIN_DIR) + "/libdep.so.1");
        ASSERT_GT(dependency.size(), 4096u);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(game, ec);
    }

    std::string lib(const std::string& name) const { return game + "plugins/linux/" + name; }
    std::string check() const { return NativeLibraryCheck::check(lib("withdep.so"), game); }

    std::string game;
    std::string plugin;
    std::string dependency;
};

TEST_F(NativeLibraryCheckTest, TheDynamicSectionNamesTheLibraryAndTheRunPath) {
    platform::ElfFile::Dynamic dynamic;
    ASSERT_EQ(platform::ElfFile::readDynamic(std::string(ZERV_TEST_PLUGIN_DIR) + "/withdep.so", dynamic), "");
    // Among others a sanitized build adds (its run-time library first).
    EXPECT_NE(std::find(dynamic.needed.begin(), dynamic.needed.end(), "libdep.so.1"), dynamic.needed.end());
    EXPECT_TRUE(dynamic.hasRunPath);
    EXPECT_EQ(dynamic.runPath, "$ORIGIN");
}

TEST_F(NativeLibraryCheckTest, EachLibraryFoundInTheGameFolderMustBeWholeAndAFile) {
    struct Case {
        const char* name;
        void (*make)(NativeLibraryCheckTest& t);
        const char* reason;  // how the reason starts; "" for none
    };
    const Case cases[] = {
        {"whole beside it", [](NativeLibraryCheckTest& t) { writeText(t.lib("libdep.so.1"), t.dependency); }, ""},
        // Not in the game folder: the system's (or the loader's error).
        {"not in the game folder", [](NativeLibraryCheckTest&) {}, ""},
        {"cut at 4 KB",
         [](NativeLibraryCheckTest& t) { writeText(t.lib("libdep.so.1"), t.dependency.substr(0, 4096)); },
         "its library libdep.so.1 is not whole: "},
        {"a FIFO", [](NativeLibraryCheckTest& t) { ASSERT_EQ(::mkfifo(t.lib("libdep.so.1").c_str(), 0600), 0); },
         "its library libdep.so.1 is not a file"},
        {"a folder", [](NativeLibraryCheckTest& t) { fs::create_directories(t.lib("libdep.so.1")); },
         "its library libdep.so.1 is not a file"},
        {"a link out of the game folder",
         [](NativeLibraryCheckTest& t) {
             fs::create_symlink(std::string(ZERV_TEST_PLUGIN_DIR) + "/libdep.so.1", t.lib("libdep.so.1"));
         },
         "its library libdep.so.1 leads outside the game folder"},
        // Run paths with tokens other than $ORIGIN are not followed.
        {"$LIB in the run path",
         [](NativeLibraryCheckTest& t) {
             writeText(t.lib("withdep.so"), patched(t.plugin, "$ORIGIN", "$LIB"));
             writeText(t.lib("libdep.so.1"), t.dependency);
         },
         "the search path of withdep.so uses a token other than $ORIGIN"},
        // A library that needs itself is read once.
        {"a library needing itself",
         [](NativeLibraryCheckTest& t) {
             writeText(t.lib("withdep.so"), patched(t.plugin, "libdep.so.1", "withdep.so"));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(game + "plugins");
        writeText(lib("withdep.so"), plugin);
        c.make(*this);
        const std::string reason = check();
        if (*c.reason == '\0') {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        }
    }
    // The plugin itself is checked whole as well.
    writeText(lib("withdep.so"), plugin.substr(0, 4096));
    EXPECT_NE(check(), "");
}

// The dynamic entries of an ELF image held in bytes, to be changed in place.
Elf64_Dyn* dynamicEntries(std::string& bytes, size_t* count) {
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_DYNAMIC) continue;
        *count = segment.p_filesz / sizeof(Elf64_Dyn);
        return reinterpret_cast<Elf64_Dyn*>(bytes.data() + segment.p_offset);
    }
    *count = 0;
    return nullptr;
}

// A dynamic section whose numbers point past the file or its string table is
// refused with its reason before anything of it is read as a name.
TEST_F(NativeLibraryCheckTest, AGarbledDynamicSectionIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(Elf64_Dyn&)> change;
        int64_t tag;
        const char* reason;
    };
    const Case cases[] = {
        {"string table larger than the file", [](Elf64_Dyn& entry) { entry.d_un.d_val = 0x7fffffff; }, DT_STRSZ,
         "the string table of "},
        {"string table outside the file", [](Elf64_Dyn& entry) { entry.d_un.d_ptr = 0x7fff0000; }, DT_STRTAB,
         "the string table of "},
        {"a name past the string table", [](Elf64_Dyn& entry) { entry.d_un.d_val = 0x7fff0000; }, DT_NEEDED,
         "a name in the dynamic section of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = plugin;
        size_t count = 0;
        Elf64_Dyn* entries = dynamicEntries(bytes, &count);
        ASSERT_NE(entries, nullptr);
        bool changed = false;
        for (size_t i = 0; i < count && !changed; ++i) {
            if (entries[i].d_tag != c.tag) continue;
            c.change(entries[i]);
            changed = true;
        }
        ASSERT_TRUE(changed);
        fs::remove_all(game + "plugins");
        writeText(lib("withdep.so"), bytes);
        writeText(lib("libdep.so.1"), dependency);
        const std::string reason = check();
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
}

// A chain of libraries, each needing the next beside it, is followed to
// MAX_DEPTH and refused past it.
TEST_F(NativeLibraryCheckTest, NeedsAreFollowedToTheirBoundedDepth) {
    for (const int length : {NativeLibraryCheck::MAX_DEPTH, NativeLibraryCheck::MAX_DEPTH + 1}) {
        SCOPED_TRACE(length);
        fs::remove_all(game + "plugins");
        // withdep.so needs libd01.so.1, which needs libd02.so.1, ... up to
        // libd<length>.so.1, which needs nothing from the game folder.
        auto name = [](int i) {
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            return "libd" + number + ".so.1";
        };
        writeText(lib("withdep.so"), patched(plugin, "libdep.so.1", name(1)));
        for (int i = 1; i < length; ++i) writeText(lib(name(i)), patched(plugin, "libdep.so.1", name(i + 1)));
        writeText(lib(name(length)), dependency);
        const std::string reason = check();
        if (length <= NativeLibraryCheck::MAX_DEPTH) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_EQ(reason, "its libraries need libraries more than 8 deep");
        }
    }
}

}  // namespace
