#include "platform/DynamicLibrary.h"

#include <link.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestEnvironment.h"

namespace {

using platform::DynamicLibrary;

// The absolute path of the C library this process runs with.
std::string loadedLibcPath() {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "/libc.so")) {
                *static_cast<std::string*>(data) = name;
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

TEST(DynamicLibrary, MissingFileFailsCleanly) {
    platform_test::TempFolder temp;
    DynamicLibrary library;
    EXPECT_FALSE(library.open(temp / "nothing.so"));
    EXPECT_FALSE(library.isOpen());
    EXPECT_NE(library.errorText().find("nothing.so"), std::string::npos) << library.errorText();
    EXPECT_EQ(library.symbol("initialize"), nullptr);
    EXPECT_FALSE(library.errorText().empty());
}

TEST(DynamicLibrary, FileThatIsNoLibraryFailsCleanly) {
    platform_test::TempFolder temp;
    const std::string path = temp / "broken.so";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not an ELF file", f);
    std::fclose(f);
    DynamicLibrary library;
    EXPECT_FALSE(library.open(path));
    EXPECT_FALSE(library.errorText().empty());
}

TEST(DynamicLibrary, RefusesRelativePaths) {
    DynamicLibrary library;
    EXPECT_FALSE(library.open("libc.so.6"));  // would be found on the library path
    EXPECT_FALSE(library.isOpen());
    EXPECT_NE(library.errorText().find("absolute"), std::string::npos);
}

TEST(DynamicLibrary, OpensByAbsolutePathAndLooksUpSymbols) {
    const std::string path = loadedLibcPath();
    ASSERT_FALSE(path.empty());
    DynamicLibrary library;
    ASSERT_TRUE(library.open(path)) << library.errorText();
    EXPECT_EQ(library.path(), path);

    using Strlen = size_t (*)(const char*);
    const auto function = library.function<Strlen>("strlen");
    ASSERT_NE(function, nullptr) << library.errorText();
    EXPECT_EQ(function("plugin"), 6u);
    EXPECT_TRUE(library.errorText().empty());

    EXPECT_EQ(library.symbol("zerv_no_such_symbol"), nullptr);
    EXPECT_NE(library.errorText().find("zerv_no_such_symbol"), std::string::npos) << library.errorText();

    DynamicLibrary moved = std::move(library);
    EXPECT_FALSE(library.isOpen());
    EXPECT_TRUE(moved.isOpen());
    moved.close();
    EXPECT_FALSE(moved.isOpen());
    EXPECT_EQ(moved.symbol("strlen"), nullptr);
}

TEST(DynamicLibrary, ListsSharedObjectsInNameOrder) {
    platform_test::TempFolder temp;
    for (const char* name : {"b.so", "a.so", "C.so", "notes.txt", "x.so.1"}) {
        std::FILE* f = std::fopen((temp / name).c_str(), "w");
        std::fclose(f);
    }
    std::filesystem::create_directory(temp / "dir.so");
    const auto libraries = DynamicLibrary::listLibraries(temp.path());
    ASSERT_EQ(libraries.size(), 3u);
    EXPECT_EQ(libraries[0], temp / "C.so");
    EXPECT_EQ(libraries[1], temp / "a.so");
    EXPECT_EQ(libraries[2], temp / "b.so");
    EXPECT_TRUE(DynamicLibrary::listLibraries(temp / "missing").empty());
}

}  // namespace
