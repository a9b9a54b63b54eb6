/*
 * Checks loading a shared library by absolute path, looking up its symbols, handing it over and
 * closing it, and listing the libraries of a folder. The C library that the process already runs
 * with serves as the real library, so no test plugin has to be built. Its bytes are also copied
 * and altered, one defect at a time, to check that open refuses each copy with a fitting reason.
 * After each refusal errorText has to say what was wrong.
 */
#include "platform/DynamicLibrary.h"

#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestEnvironment.h"

namespace {

using platform::DynamicLibrary;

// The absolute path of the C library this process runs with.
std::string loadedLibcPath() {
    // Asks the loader for the objects in this process, because the library's place differs between
    // systems and open takes only absolute paths. The result stays empty if no name matches.
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The name may be missing or empty, as it is for the main program, so it is checked
            // before the search.
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "/libc.so")) {
                *static_cast<std::string*>(data) = name;
                // A value other than 0 ends the walk at the first match.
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
    // Looking up a symbol without an open library gives null and an error text, so callers need
    // not ask isOpen first.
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
    // The reason must speak of the path, which sets this refusal apart from a library that was not
    // found.
    EXPECT_NE(library.errorText().find("absolute"), std::string::npos);
}

TEST(DynamicLibrary, OpensByAbsolutePathAndLooksUpSymbols) {
    const std::string path = loadedLibcPath();
    ASSERT_FALSE(path.empty());
    DynamicLibrary library;
    ASSERT_TRUE(library.open(path)) << library.errorText();
    EXPECT_EQ(library.path(), path);

    using Strlen = size_t (*)(const char*);
    // The looked-up address is taken as the given function type. Nothing compares that type with
    // the real function, so it has to match strlen's signature.
    const auto function = library.function<Strlen>("strlen");
    ASSERT_NE(function, nullptr) << library.errorText();
    EXPECT_EQ(function("plugin"), 6u);
    // A lookup that succeeds leaves no error text, so text found after the next lookup belongs to
    // that lookup.
    EXPECT_TRUE(library.errorText().empty());

    EXPECT_EQ(library.symbol("zerv_no_such_symbol"), nullptr);
    EXPECT_NE(library.errorText().find("zerv_no_such_symbol"), std::string::npos) << library.errorText();

    // Moving passes the open library on and leaves the source closed, so one object alone is
    // responsible for closing it.
    DynamicLibrary moved = std::move(library);
    EXPECT_FALSE(library.isOpen());
    EXPECT_TRUE(moved.isOpen());
    moved.close();
    EXPECT_FALSE(moved.isOpen());
    // The process still has the C library loaded, so a null here comes from the closed state of
    // the object and not from a missing function.
    EXPECT_EQ(moved.symbol("strlen"), nullptr);
}

TEST(DynamicLibrary, ListsSharedObjectsInNameOrder) {
    platform_test::TempFolder temp;
    // "x.so.1" does not end in ".so" and "notes.txt" is no library name, so both must be left out,
    // as must the folder "dir.so" made below.
    for (const char* name : {"b.so", "a.so", "C.so", "notes.txt", "x.so.1"}) {
        std::FILE* f = std::fopen((temp / name).c_str(), "w");
        std::fclose(f);
    }
    std::filesystem::create_directory(temp / "dir.so");
    const auto libraries = DynamicLibrary::listLibraries(temp.path());
    // Names sort by character code, where "C" (67) comes before "a" (97).
    ASSERT_EQ(libraries.size(), 3u);
    EXPECT_EQ(libraries[0], temp / "C.so");
    EXPECT_EQ(libraries[1], temp / "a.so");
    EXPECT_EQ(libraries[2], temp / "b.so");
    EXPECT_TRUE(DynamicLibrary::listLibraries(temp / "missing").empty());
}

// Copies of the C library made unfit: each is refused with its reason
// before the loader maps it (a truncated library would fault the process
// when its missing pages were touched), and the file is named.
TEST(DynamicLibrary, AFileThatIsNoWholeSharedObjectForThisMachineIsRefusedBeforeLoading) {
    std::ifstream in(loadedLibcPath(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the cases below: an empty read would spoil them all, and a file of 4096 bytes or less
    // would not be shortened by the first cut.
    ASSERT_GT(whole.size(), 8192u);
    // Views the start of the bytes as a 64-bit ELF header, so an edit through it changes the copy
    // in place.
    auto header = [](std::string& bytes) { return reinterpret_cast<Elf64_Ehdr*>(bytes.data()); };
    // Each case makes one edit and names a part of the error expected. An offset of size - 8
    // leaves 8 bytes, too few for one table entry. The offset ~0ull - 16 is 17 below 2^64, so
    // adding a 56-byte program header wraps round to 39, which would look like a place inside the
    // file; the check has to withstand that.
    const struct Case {
        const char* name;
        std::function<void(std::string&)> edit;
        const char* reason;
    } cases[] = {
        {"truncated at 4 KB", [](std::string& b) { b.resize(4096); }, "section headers"},
        {"cut inside its header", [](std::string& b) { b.resize(40); }, "too short for an ELF header"},
        {"not ELF", [](std::string& b) { b[1] = 'X'; }, "is not an ELF file"},
        {"32-bit", [](std::string& b) { b[EI_CLASS] = ELFCLASS32; }, "is not built for this machine"},
        {"big-endian", [](std::string& b) { b[EI_DATA] = ELFDATA2MSB; }, "is not built for this machine"},
        {"another machine", [&](std::string& b) { header(b)->e_machine = EM_RISCV; },
         "is not built for this machine"},
        {"an executable", [&](std::string& b) { header(b)->e_type = ET_EXEC; }, "is not a shared object"},
        {"no program headers", [&](std::string& b) { header(b)->e_phnum = 0; }, "program headers"},
        {"program headers past the end", [&](std::string& b) { header(b)->e_phoff = b.size() - 8; },
         "program headers"},
        {"program headers at an overflowing offset", [&](std::string& b) { header(b)->e_phoff = ~0ull - 16; },
         "program headers"},
        {"section headers past the end", [&](std::string& b) { header(b)->e_shoff = b.size() - 8; },
         "section headers"},
        {"a segment past the end",
         [&](std::string& b) {
             auto* segments = reinterpret_cast<Elf64_Phdr*>(b.data() + header(b)->e_phoff);
             for (int i = 0; i < header(b)->e_phnum; ++i) {
                 // The segment at offset 0 is passed over because a length equal to the file size
                 // would end exactly at the file's end, not past it.
                 if (segments[i].p_type != PT_LOAD || segments[i].p_offset == 0) continue;
                 // With an offset above 0 the segment now ends that many bytes too far: one at
                 // 4096 reaches 4096 bytes past the end.
                 segments[i].p_filesz = b.size();
                 break;
             }
         },
         "reaches past the end of the file"},
    };
    platform_test::TempFolder temp;
    for (const Case& c : cases) {
        // Starts again from the whole library, so the edits do not add up.
        std::string bytes = whole;
        c.edit(bytes);
        const std::string path = temp / "unfit.so";
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before open reads it. The same path is used for each case and emptied first.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        DynamicLibrary library;
        EXPECT_FALSE(library.open(path)) << c.name;
        EXPECT_FALSE(library.isOpen()) << c.name;
        EXPECT_NE(library.errorText().find(c.reason), std::string::npos) << c.name << ": " << library.errorText();
        EXPECT_NE(library.errorText().find("unfit.so"), std::string::npos) << c.name << ": " << library.errorText();
    }
    DynamicLibrary folder;
    // A folder gets a reason of its own and is not reported as a bad ELF file.
    EXPECT_FALSE(folder.open(temp.path()));
    EXPECT_NE(folder.errorText().find("is not a file"), std::string::npos) << folder.errorText();
}

}  // namespace
