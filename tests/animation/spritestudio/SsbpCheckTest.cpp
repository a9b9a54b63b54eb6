// The check of an ssbp file at load: a good fixture passes, and each field
// pushed out of range refuses the whole file with one log line naming it,
// without reading outside the file (run under ASan and UBSan).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "SsTestSupport.h"
#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/SsFrameStream.h"
#include "animation/spritestudio/SsbpData.h"

namespace {

using sstest::LogCapture;
using testsupport::SsbpWriter;

class SsbpCheckTest : public sstest::SsResourceTest {};

TEST_F(SsbpCheckTest, TheFixturePassesAsWrittenAndWithEveryOptionalBlock) {
    SsbpWriter::Model model = SsbpWriter::fixture();
    // A record carrying every attribute, vertex offsets on two corners and a
    // per-corner colour blend.
    SsbpWriter::FramePart& full = model.packs[0].animations[0].frames[1][1];
    full.flags = ~0u & ~ss::SS_FLAG_INVISIBLE;
    full.cellIndex = 0;
    full.vertexCorners = 0x9;
    full.blendHeader = 0x0500;  // corners 1 and 4, mix
    full.blendEntries = {{0.5f, 0xFF102030}, {1.0f, 0x80FFFFFF}};
    LogCapture log;
    const auto data = ss::SsbpData::create(SsbpWriter::write(model), "full.ssbp");
    ASSERT_NE(data, nullptr) << log.all();
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(SsbpCheckTest, EachFieldOutOfRangeRefusesTheFile) {
    using Layout = SsbpWriter::Layout;
    struct Case {
        const char* name;
        std::function<void(SsbpWriter::Model&)> model;
        std::function<void(std::string&, const Layout&)> bytes;
        const char* field;
    };
    const Case cases[] = {
        {"truncated header", nullptr, [](std::string& b, const Layout&) { b.resize(20); }, "header"},
        {"truncated file", nullptr, [](std::string& b, const Layout&) { b.resize(b.size() - 24); },
         "past the end"},
        {"cell table past the end", nullptr,
         [](std::string& b, const Layout&) { SsbpWriter::putU32(b, 16, uint32_t(b.size()) - 8); },
         "cell table"},
        {"huge cell count", nullptr, [](std::string& b, const Layout&) { SsbpWriter::putU16(b, 28, 0x7FFF); },
         "cell table"},
        {"negative effect count", nullptr,
         [](std::string& b, const Layout&) { SsbpWriter::putU16(b, 32, 0xFFFF); },
         "number of effect files: count -1 is negative"},
        {"negative part count", nullptr,
         [](std::string& b, const Layout& l) { SsbpWriter::putU16(b, l.packTable + 12, 0xFFFE); },
         "anime pack 0 number of parts: count -2 is negative"},
        {"huge animation count", nullptr,
         [](std::string& b, const Layout& l) { SsbpWriter::putU16(b, l.packTable + 14, 0x7FFF); },
         "anime pack 0 animation table"},
        {"unterminated string", nullptr,
         [](std::string& b, const Layout& l) {
             b += "xy";
             SsbpWriter::putU32(b, l.packTable, uint32_t(b.size()) - 2);
         },
         "anime pack 0 name: the text"},
        {"string offset past the end", nullptr,
         [](std::string& b, const Layout& l) {
             SsbpWriter::putU32(b, l.partTables[0] + 32 * 4 + 16, 0xFFFFFFF0);
         },
         "part 4 instance key"},
        {"parent not below its part", [](SsbpWriter::Model& m) { m.packs[0].parts[2].parentIndex = 3; },
         nullptr, "part 2: parent index 3 is not below the part"},
        {"negative parent", [](SsbpWriter::Model& m) { m.packs[0].parts[1].parentIndex = -1; }, nullptr,
         "part 1: parent index -1"},
        {"cell-map index beyond its table", [](SsbpWriter::Model& m) { m.cellMaps[0].index = 1; }, nullptr,
         "cell 0: cell map index 1"},
        {"cell index beyond the cells in a frame",
         [](SsbpWriter::Model& m) { m.packs[0].animations[0].frames[1][1].cellIndex = 3; }, nullptr,
         "frame 1 record 1: cell index 3"},
        {"cell index beyond the cells in the defaults",
         [](SsbpWriter::Model& m) { m.packs[0].animations[1].defaults[2].cellIndex = 1; }, nullptr,
         "animation 1 default values of part 2: cell index 1"},
        {"effect cell index beyond the cells",
         [](SsbpWriter::Model& m) { m.effects[0].nodes[2].cellIndex = 9; }, nullptr,
         "effect 0 node 2: cell index 9"},
        {"part index outside the pack in a frame",
         [](SsbpWriter::Model& m) { m.packs[0].animations[0].frames[0][4].part = 6; }, nullptr,
         "frame 0 record 4: part index 6 is outside"},
        {"triangle index not below the vertex count",
         [](SsbpWriter::Model& m) {
             m.packs[0].animations[0].meshes[3].triangles = {0, 1, 3};
         },
         nullptr, "mesh of part 3: triangle index 3 is not below the vertex count 3"},
        {"negative triangle index",
         [](SsbpWriter::Model& m) {
             m.packs[0].animations[1].meshes[3].triangles = {0, -1, 2};
         },
         nullptr, "triangle index -1"},
        {"513 parts",
         [](SsbpWriter::Model& m) {
             auto& parts = m.packs[0].parts;
             while (parts.size() < 513) parts.push_back({"extra", 0, 0, 0, "", "", 0});
         },
         nullptr, "513 parts, at most 512"},
        {"frame stream past the end", nullptr,
         [](std::string& b, const Layout& l) {
             SsbpWriter::putU32(b, l.frameTables[0][0] + 4, uint32_t(b.size()) - 4);
         },
         "animation 0 frame 1 record 0: flags"},
        {"frame stream offset past the end", nullptr,
         [](std::string& b, const Layout& l) {
             SsbpWriter::putU32(b, l.frameTables[0][0], uint32_t(b.size()));
         },
         "frame 0: stream offset"},
        {"frame table shorter than the end frame", nullptr,
         [](std::string& b, const Layout& l) {
             SsbpWriter::putU16(b, l.animationTables[0] + 52 + 30, 0x7000);
         },
         "animation 1 frame table"},
        {"start frame after the end frame",
         [](SsbpWriter::Model& m) { m.packs[0].animations[0].startFrame = 2; }, nullptr,
         "end frame 1 is before the start frame 2"},
        {"maximum particles 70,000",
         [](SsbpWriter::Model& m) {
             m.effects[0].nodes[2].behaviours[0] =
                 SsbpWriter::Behaviour::basic(1, 70000, 1, 5, 10, 0.5f, 0.5f, 10, 10, 90.0f, 0.0f);
         },
         nullptr, "maximum particles 70000, at most 65535"},
        {"behaviour values past the end",
         [](SsbpWriter::Model& m) { m.effects[0].nodes[2].behaviours[0].words.resize(3); }, nullptr,
         "behaviour 0 values"},
        {"effect node parent after the node",
         [](SsbpWriter::Model& m) { m.effects[0].nodes[1].parentIndex = 2; }, nullptr,
         "effect 0 node 1: parent index 2 is not below the node"},
        {"negative behaviour count", nullptr,
         [](std::string& b, const Layout& l) { SsbpWriter::putU16(b, l.nodeTables[0] + 16 + 10, 0x8000); },
         "node 1 number of behaviours: count -32768 is negative"},
    };
    project->writePng("hero.png", 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SsbpWriter::Model model = SsbpWriter::fixture();
        if (c.model) c.model(model);
        Layout layout;
        std::string bytes = SsbpWriter::write(model, &layout);
        if (c.bytes) c.bytes(bytes, layout);
        const std::string path = project->write("bad.ssbp", bytes);
        LogCapture log;
        EXPECT_EQ(registry()->registerData(path), "");
        EXPECT_EQ(registry()->getDataSetCount(), 0u);
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("ssbp \"" + path + "\""), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.field), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("refused"), std::string::npos) << log.lines[0];
    }
    // Nothing of a refused file reached the texture slots.
    EXPECT_EQ(ss::SsRenderPlatform::getInstance()->getUsedSlotCount(), 0);
}

// Records may share tables, so a small file can name the same frame streams
// over and over; the check stops at a work bound instead of running on.
TEST_F(SsbpCheckTest, SharedTablesCannotMakeTheCheckRunOn) {
    SsbpWriter::Model model = SsbpWriter::fixture();
    model.packs[0].animations.resize(1);
    model.packs[0].animations[0].endFrame = 0;
    model.packs[0].animations[0].frames.resize(1);
    SsbpWriter::Layout layout;
    std::string bytes = SsbpWriter::write(model, &layout);
    // Every pack of a table of 32767 is the first pack; its animation has
    // 32767 frames that all point at the first frame's stream.
    const uint32_t stream = SsbpWriter::getU32(bytes, layout.frameTables[0][0]);
    const uint32_t frameTable = uint32_t(bytes.size());
    for (int f = 0; f < 0x7FFF; ++f) bytes += std::string(4, '\0');
    for (int f = 0; f < 0x7FFF; ++f) SsbpWriter::putU32(bytes, frameTable + f * 4u, stream);
    SsbpWriter::putU32(bytes, layout.animationTables[0] + 8, frameTable);
    SsbpWriter::putU16(bytes, layout.animationTables[0] + 30, 0x7FFE);
    const uint32_t packTable = uint32_t(bytes.size());
    for (int p = 0; p < 0x7FFF; ++p) bytes += bytes.substr(layout.packTable, 16);
    SsbpWriter::putU32(bytes, 20, packTable);
    SsbpWriter::putU16(bytes, 30, 0x7FFF);
    LogCapture log;
    EXPECT_EQ(ss::SsbpData::create(bytes, "shared.ssbp"), nullptr);
    EXPECT_EQ(log.count("more checking than the file size allows"), 1) << log.all();
}

// Records may point at one text or into the middle of one: each text is
// scanned once, all scanning together is bounded by the file size, and no
// text may be longer than a name or path can be. Packs are copies of the
// first, their names pointing as each case says.
TEST_F(SsbpCheckTest, TextsAreScannedOnceAndWithinTheFileSize) {
    struct Case {
        const char* what;
        size_t textLength;
        int packs;
        bool intoTheMiddle;  // pack p's name starts p bytes into the text
        const char* logged;  // null: the file passes
    };
    const Case cases[] = {
        {"one long text", 5000, 1, false, "does not end inside the file within 4096 bytes"},
        {"a text shared by every pack", 4000, 0x7FFF, false, nullptr},
        {"names into one text", 4000, 0x7FFF, true, "the texts ask for more reading than the file size allows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SsbpWriter::Layout layout;
        std::string bytes = SsbpWriter::write(SsbpWriter::fixture(), &layout);
        const uint32_t text = uint32_t(bytes.size());
        bytes += std::string(c.textLength, 'n');
        bytes += '\0';
        const uint32_t packTable = uint32_t(bytes.size());
        for (int p = 0; p < c.packs; ++p) {
            bytes += bytes.substr(layout.packTable, 16);
            SsbpWriter::putU32(bytes, packTable + p * 16u, text + (c.intoTheMiddle ? uint32_t(p % 4000) : 0));
        }
        SsbpWriter::putU32(bytes, 20, packTable);
        SsbpWriter::putU16(bytes, 30, uint16_t(c.packs));
        LogCapture log;
        const auto data = ss::SsbpData::create(bytes, "texts.ssbp");
        if (!c.logged) {
            EXPECT_NE(data, nullptr) << log.all();
            EXPECT_TRUE(log.lines.empty()) << log.all();
            continue;
        }
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(log.count(c.logged), 1) << log.all();
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
}

// Files with a few bytes changed anywhere are either refused or, when they
// pass, can be cached, decoded frame by frame and have their meshes read
// without a read outside the image (the sanitizer build sees every read).
TEST_F(SsbpCheckTest, FilesWithChangedBytesAreRefusedOrReadSafely) {
    project->writePng("hero.png", 2, 2);
    const std::string good = SsbpWriter::write(SsbpWriter::fixture());
    std::mt19937 random(20240611);
    int accepted = 0;
    LogCapture log;  // keeps the refusals out of the test output
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        auto data = ss::SsbpData::create(bytes, "changed.ssbp");
        if (!data) continue;
        ++accepted;
        for (int p = 0; p < data->getAnimePackCount(); ++p) {
            const ss::SsAnimePackRecord pack = data->getAnimePack(p);
            for (int a = 0; a < pack.animationCount; ++a) {
                const ss::SsAnimationRecord animation = data->getAnimation(pack, a);
                for (int f = animation.startFrame; f <= animation.endFrame; ++f) {
                    ss::SsFrameStream stream = data->getFrameStream(pack, animation, f);
                    for (ss::SsFrameRecord record; stream.next(record);) {
                    }
                    ASSERT_FALSE(stream.failed()) << "a checked stream decodes: " << stream.getError();
                }
                for (int i = 0; i < pack.partCount; ++i) {
                    if (data->getPart(pack, i).type != ss::SS_PART_MESH) continue;
                    ss::CustomSprite part(nullptr, data->getPart(pack, i), false);
                    part.setMesh(*data, animation, i);
                    for (uint16_t index : part.getMeshIndices()) ASSERT_LT(index, part.getMeshVertexCount());
                }
            }
        }
        registry()->addDataSet("changed", std::move(data), project->root(), "");
    }
    // Changes to values any file may hold pass; those to offsets and counts do not.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 2000);
}

}  // namespace
