// Loading SpriteStudio data files: the registry's keys, the caches built
// from a file, where cell-map images are looked for and what a map gets
// when its image cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SsTestSupport.h"
#include "animation/spritestudio/ParticleElementBasic.h"
#include "animation/spritestudio/SsFrameStream.h"
#include "app/FileUtilsRuntime.h"
#include "engine/files/FileUtils.h"
#include "support/ResourceEncipher.h"

namespace {

using ss::ResourceSet;
using ss::SsRenderPlatform;
using sstest::LogCapture;
using testsupport::SsbpWriter;

// Writes data files and images into a temporary project folder, registers them and examines the
// sets that result. registerData() turns a path into a key, and getData() looks up the set with
// its cell, animation and effect caches. Cells refer to texture slots of SsRenderPlatform, so many
// checks compare slot numbers or the textures behind them. Cases that must fail are judged by the
// returned key, the slot and the captured log together.
class SsResourceLoadTest : public sstest::SsResourceTest {
protected:
    // Writes the fixture (with the image path given) at `relative`.
    std::string writeFixture(const std::string& relative, const std::string& imagePath = "hero.png") {
        // Returns the path of the written file, ready for registerData(). The image itself is not
        // written, so a test that wants the texture must add the PNG first.
        return project->write(relative, SsbpWriter::write(SsbpWriter::fixture(imagePath)));
    }
    // A missing cell gives -2 and a cell without texture gives its own -1, so a test that expects
    // -1 cannot pass because the cell is absent.
    static int slotOfCell(const ResourceSet& set, int cell) {
        const ss::SsCellRef* ref = set.getCellRef(cell);
        return ref ? ref->textureSlot : -2;
    }
};

TEST_F(SsResourceLoadTest, TheCachesHoldTheFileWithItsImageBesideIt) {
    project->writePng("chara/hero.png", 4, 2);
    const std::string path = writeFixture("chara/hero.ssbp");
    // The key is the path inside the project folder without the extension.
    ASSERT_EQ(registry()->registerData(path), "chara/hero");
    const ResourceSet* set = registry()->getData("chara/hero");
    ASSERT_NE(set, nullptr);

    // The header has no image folder: the image is looked for beside the file.
    const ss::SsCellRef* cell = set->getCellRef(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->texturePath, project->path("chara/hero.png"));
    // The texture size comes from the PNG, while the cell's rectangle comes from the data file, so
    // 4 x 2 and 8 x 8 need not agree.
    EXPECT_EQ(cell->textureWidth, 4);
    EXPECT_EQ(cell->textureHeight, 2);
    EXPECT_EQ(cell->rect, engine::Rect(0, 0, 8, 8));
    EXPECT_NE(SsRenderPlatform::getInstance()->getTexture(cell->textureSlot), nullptr);
    // The fixture has one cell, so index 1 is past the end and gives null.
    EXPECT_EQ(set->getCellRef(1), nullptr);

    std::vector<std::string> keys;
    for (const auto& [key, ref] : set->getAnimeCache().getReferences()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"hero/idle", "hero/run"}));
    const ss::SsAnimeRef* idle = set->getAnimeRef("hero/idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->pack.partCount, 6);
    EXPECT_EQ(idle->animation.endFrame, 1);
    // Part 4 plays another animation and names it by its key; part 5 plays an effect.
    EXPECT_EQ(set->getData().getPart(idle->pack, 4).instanceKey, "hero/idle");
    EXPECT_EQ(set->getData().getPart(idle->pack, 5).effectName, "spark");

    // A frame decodes in place: its own attributes over the part's defaults.
    ss::SsFrameStream stream = set->getData().getFrameStream(idle->pack, idle->animation, 1);
    std::vector<ss::SsFrameRecord> records;
    // next() returns false at the end of the frame as well as on an error, which is why failed()
    // is asked after the loop.
    for (ss::SsFrameRecord record; stream.next(record);) records.push_back(record);
    ASSERT_FALSE(stream.failed()) << stream.getError();
    // One record per part, matching the pack's count of 6, so the indices below are part numbers.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_FLOAT_EQ(records[1].values.positionX, 12.5f);
    EXPECT_EQ(records[1].values.opacity, 128);
    EXPECT_EQ(records[2].values.cellIndex, 0);
    EXPECT_EQ(records[3].meshVertexCount, 3u);

    // The effect: nodes linked under their parents, behaviour types 0 and
    // 18 skipped, the emitters' cell from the cell cache.
    const ss::SsEffectModel* spark = set->getEffectModel("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getFps(), 60);
    EXPECT_EQ(spark->getLayoutScaleX(), 50);
    const auto& nodes = spark->getNodes();
    ASSERT_EQ(nodes.size(), 3u);
    // The three nodes form a chain: the root's child is node 1, whose child is node 2, which has
    // none.
    EXPECT_EQ(spark->getRoot()->getChild(), nodes[1].get());
    EXPECT_EQ(nodes[1]->getChild(), nodes[2].get());
    EXPECT_EQ(nodes[2]->getChildCount(), 0);
    std::vector<int> types;
    for (const auto& element : nodes[1]->behavior.elements) types.push_back(element->getType());
    EXPECT_EQ(types, (std::vector<int>{1, 4}));
    // The cast checks the real class of the first element; its fields are readable only if type 1
    // was built as the basic element.
    const auto* basic = dynamic_cast<const ss::ParticleElementBasic*>(nodes[1]->behavior.elements[0].get());
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->maximumParticles, 16);
    EXPECT_EQ(basic->particlesPerEmission, 4);
    EXPECT_FLOAT_EQ(basic->angleVariance, 45.0f);
    EXPECT_EQ(nodes[2]->behavior.blendType, 1);
    // The emitter uses the very slot the set's own cell got, so the image was not given a second
    // slot for the effect.
    EXPECT_EQ(nodes[2]->behavior.cell.textureSlot, cell->textureSlot);
    // The root has no cell, which is recorded as -1.
    EXPECT_EQ(nodes[0]->behavior.cellIndex, -1);
}

TEST_F(SsResourceLoadTest, AFileRegisteredTwiceLoadsOnce) {
    project->writePng("anim/hero.png", 2, 2);
    const std::string path = writeFixture("anim/Hero.ssbp");
    EXPECT_EQ(registry()->registerData(path), "anim/Hero");
    const ResourceSet* set = registry()->getData("anim/Hero");
    // With the file gone, a second attempt to read it would have to fail and log an error. The
    // empty log below therefore shows that it was not read.
    std::filesystem::remove(path);
    LogCapture log;
    // The empty key means that nothing new was registered. A missing file gives the same result,
    // so the log tells the two cases apart.
    EXPECT_EQ(registry()->registerData(path), "");
    EXPECT_EQ(registry()->getData("anim/Hero"), set);
    EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST_F(SsResourceLoadTest, FilesOfOneNameInTwoFoldersAreTwoSets) {
    project->writePng("a/x.png", 2, 2);
    project->writePng("b/x.png", 6, 6);
    const std::string a = writeFixture("a/x.ssbp", "x.png");
    const std::string b = writeFixture("b/x.ssbp", "x.png");
    EXPECT_EQ(ss::ResourceManager::getDataKey(a), "a/x");
    EXPECT_EQ(registry()->registerData(a), "a/x");
    EXPECT_EQ(registry()->registerData(b), "b/x");
    ASSERT_NE(registry()->getData("a/x"), nullptr);
    ASSERT_NE(registry()->getData("b/x"), nullptr);
    // The images differ only in size, 2 against 6, and that shows which folder each set took its
    // picture from.
    EXPECT_EQ(registry()->getData("a/x")->getCellRef(0)->textureWidth, 2);
    EXPECT_EQ(registry()->getData("b/x")->getCellRef(0)->textureWidth, 6);
}

TEST_F(SsResourceLoadTest, AnImageIsDecodedOncePerMapAndOncePerProcess) {
    project->writePng("one.png", 2, 2);
    project->writePng("two.png", 3, 3);
    SsbpWriter::Model model = SsbpWriter::fixture("one.png");
    model.cellMaps.push_back({"two.png", 1, 0, 1});
    model.cells = {{0}, {1}, {0}};  // map 0's cells spread over the table
    registry()->registerData(project->write("first.ssbp", SsbpWriter::write(model)));
    const ResourceSet* first = registry()->getData("first");
    ASSERT_NE(first, nullptr);
    // Cells 0 and 2 both belong to map 0 and share its slot, although the cell of map 1 stands
    // between them.
    EXPECT_EQ(slotOfCell(*first, 0), slotOfCell(*first, 2));
    EXPECT_NE(slotOfCell(*first, 0), slotOfCell(*first, 1));
    // Three cells, but only two maps, so two slots.
    EXPECT_EQ(SsRenderPlatform::getInstance()->getUsedSlotCount(), 2);

    // Another file with the same image shares the decoded texture.
    registry()->registerData(
        project->write("second.ssbp", SsbpWriter::write(SsbpWriter::fixture("one.png"))));
    const ResourceSet* second = registry()->getData("second");
    ASSERT_NE(second, nullptr);
    SsRenderPlatform* platform = SsRenderPlatform::getInstance();
    // The textures are compared and not the slot numbers, because what the two sets share is the
    // decoded image.
    EXPECT_EQ(platform->getTexture(slotOfCell(*second, 0)), platform->getTexture(slotOfCell(*first, 0)));
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 2u);

    // Destroying the sets empties their slots.
    ss::ResourceManager::purge();
    // Both sets are destroyed by the purge, so from here on only the platform may be used, not
    // `first` or `second`.
    EXPECT_EQ(platform->getUsedSlotCount(), 0);
}

TEST_F(SsResourceLoadTest, TheHeaderImageFolderIsTakenInsideTheProjectFolder) {
    project->writePng("img/hero.png", 5, 5);
    SsbpWriter::Model model = SsbpWriter::fixture();
    model.imageFolder = "img";
    registry()->registerData(project->write("chara/hero.ssbp", SsbpWriter::write(model)));
    const ResourceSet* set = registry()->getData("chara/hero");
    ASSERT_NE(set, nullptr);
    // The data file lies in chara, where there is no image, so the path must come from the folder
    // named in the header.
    EXPECT_EQ(set->getCellRef(0)->texturePath, project->path("img/hero.png"));
    EXPECT_EQ(set->getCellRef(0)->textureWidth, 5);
}

TEST_F(SsResourceLoadTest, AnEncipheredFileIsDecipheredByTheFileLayer) {
    engine::FileUtilsRuntime::Iv iv{};
    // Gives the bytes 1, 8, 15 and so on, so that no two neighbours are equal and a mixed-up order
    // would show.
    for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(i * 7 + 1);
    engine::FileUtilsRuntime* files = engine::FileUtilsRuntime::install();
    files->setIv(iv);
    files->setKey("ssbp resource key");
    project->writePng("hero.png", 2, 2);
    const std::string plain = SsbpWriter::write(SsbpWriter::fixture());
    const std::string path = project->write(
        "hero.ssbp", testsupport::ResourceEncipher::encipherFile(plain, "ssbp resource key", iv));
    EXPECT_EQ(registry()->registerData(path), "hero");
    const ResourceSet* set = registry()->getData("hero");
    // The delegate is taken out before the assertion below, because a failed ASSERT leaves the
    // test at once and would keep it in place for later tests.
    engine::FileUtils::setDelegate(nullptr);
    ASSERT_NE(set, nullptr);
    // The set holds the deciphered bytes, so its size is that of the plain data.
    EXPECT_EQ(set->getData().size(), plain.size());
    EXPECT_NE(set->getAnimeRef("hero/run"), nullptr);
}

TEST_F(SsResourceLoadTest, AMissingFileRegistersNothing) {
    LogCapture log;
    const std::string path = project->path("none.ssbp");
    EXPECT_EQ(registry()->registerData(path), "");
    // A file that cannot be read must not leave an empty set behind under its key.
    EXPECT_EQ(registry()->getDataSetCount(), 0u);
    EXPECT_EQ(log.count("Can't load project data > " + path), 1) << log.all();
}

// A map whose image is refused or cannot be loaded records no texture, so
// its cells draw nothing rather than another file's picture in slot 0.
TEST_F(SsResourceLoadTest, AMapWithoutItsImageRecordsNoTexture) {
    struct Case {
        const char* name;
        std::string imagePath;
        std::optional<std::string> imageFolder;
        const char* message;
    };
    const Case cases[] = {
        {"climbs out", "../x.png", std::nullopt, "leaves the project folder"},
        {"absolute", "/tmp/x.png", std::nullopt, "leaves the project folder"},
        {"drive letter", "C:/img/x.png", std::nullopt, "leaves the project folder"},
        {"folder climbs out", "x.png", std::string("../.."), "leaves the project folder"},
        {"absolute folder", "x.png", std::string("/tmp"), "leaves the project folder"},
        {"missing image", "missing.png", std::nullopt, "テクスチャの読み込み失敗"},
    };
    project->writePng("other.png", 2, 2);
    registry()->registerData(
        project->write("other.ssbp", SsbpWriter::write(SsbpWriter::fixture("other.png"))));
    // Slot 0 now holds a real picture, so a cell that wrongly fell back to 0 would have something
    // to show.
    ASSERT_EQ(slotOfCell(*registry()->getData("other"), 0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SsbpWriter::Model model = SsbpWriter::fixture(c.imagePath);
        // Without a value the header names no folder, and the image path is taken from beside the
        // file.
        model.imageFolder = c.imageFolder;
        LogCapture log;
        const std::string key =
            registry()->registerData(project->write("bad.ssbp", SsbpWriter::write(model)));
        // The file is registered all the same; only its map goes without a texture.
        EXPECT_EQ(key, "bad");
        ASSERT_NE(registry()->getData("bad"), nullptr);
        EXPECT_EQ(slotOfCell(*registry()->getData("bad"), 0), -1);
        EXPECT_EQ(
            registry()->getData("bad")->getEffectModel("spark")->getNodes()[1]->behavior.cell.textureSlot,
            -1);
        EXPECT_EQ(log.count(c.message), 1) << log.all();
        // Each case uses the same file name, and a key that is still registered would not be
        // loaded again.
        ss::ResourceManager::purge();
    }
}

TEST_F(SsResourceLoadTest, AFullSlotTableLeavesANewMapWithoutTexture) {
    const std::string image = project->writePng("fill.png", 1, 1);
    project->writePng("hero.png", 2, 2);
    SsRenderPlatform* platform = SsRenderPlatform::getInstance();
    // Each call takes a new slot even for the same image, always the lowest free one, which is why
    // the result equals i.
    for (int i = 0; i < ss::SS_TEXTURE_SLOT_COUNT - 1; ++i) ASSERT_EQ(ss::ssLoadTexture(image, 0, 0), i);

    // With 511 slots taken the last free one is used without a word.
    LogCapture log;
    registry()->registerData(writeFixture("last.ssbp"));
    // One slot was left, so the map gets the highest index and the table is now full.
    EXPECT_EQ(slotOfCell(*registry()->getData("last"), 0), ss::SS_TEXTURE_SLOT_COUNT - 1);
    EXPECT_TRUE(log.lines.empty()) << log.all();

    registry()->registerData(writeFixture("full.ssbp"));
    EXPECT_EQ(slotOfCell(*registry()->getData("full"), 0), -1);
    EXPECT_EQ(log.count("テクスチャバッファの空きがない"), 1) << log.all();
    EXPECT_EQ(platform->getUsedSlotCount(), ss::SS_TEXTURE_SLOT_COUNT);

    // A released slot is found again by the next search.
    EXPECT_TRUE(ss::ssReleaseTexture(7));
    // The first release has emptied the slot, so a second one finds nothing to release and says
    // so.
    EXPECT_FALSE(ss::ssReleaseTexture(7));
    // All other slots are still taken, so the search can only end at 7.
    EXPECT_EQ(ss::ssLoadTexture(image, 0, 0), 7);
}

// A registry still holding sets when the process ends releases their slots
// and textures while the texture table and the texture cache still exist.
TEST_F(SsResourceLoadTest, ARegistryLeftAtExitEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: singletons made in this case's order
    project->writePng("hero.png", 2, 2);
    const std::string path = writeFixture("hero.ssbp");
    // The child registers one set and calls std::exit(), which runs the destructors of static
    // objects while the registry still holds it. Code 0 needs both the count of 1 and an orderly
    // end, since a crash during those destructors would change the exit status.
    EXPECT_EXIT(
        {
            ss::ResourceManager::getInstance()->registerData(path);
            std::exit(ss::ResourceManager::getInstance()->getDataSetCount() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
