#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "app/GameManager.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "support/LogCapture.h"
#include "support/SsbpWriter.h"

namespace sstest {

using LogCapture = testsupport::WarningCapture;

// A project folder in a temporary directory, made the running project's
// (the game manager's project file is its data/project.json). Removed with
// everything in it at the end.
class TempProject {
public:
    TempProject() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zerv-ss-XXXXXX").string();
        if (mkdtemp(pattern.data())) _root = pattern + "/game/";
        EXPECT_FALSE(_root.empty()) << "mkdtemp failed";
        std::filesystem::create_directories(_root + "data");
        GameManager::getInstance()->setProjectFilePath(_root + "data/project.json");
    }
    ~TempProject() {
        std::error_code error;
        if (!_root.empty())
            std::filesystem::remove_all(std::filesystem::path(_root).parent_path().parent_path(), error);
    }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    // The project folder, ending in '/'.
    const std::string& root() const { return _root; }
    std::string path(const std::string& relative) const { return _root + relative; }

    // Writes a file under the project folder (folders made as needed) and
    // returns its full path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        const std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }
    // An opaque image of one colour.
    std::string writePng(const std::string& relative, int width, int height,
                         uint32_t rgba = 0xFFFFFFFF) const {
        const std::string full = path(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = uint8_t(rgba >> 24);
            pixels[i + 1] = uint8_t(rgba >> 16);
            pixels[i + 2] = uint8_t(rgba >> 8);
            pixels[i + 3] = uint8_t(rgba);
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        EXPECT_NE(png_image_write_to_file(&image, full.c_str(), 0, pixels.data(), 0, nullptr), 0) << full;
        return full;
    }

private:
    std::string _root;
};

// A data set of one pack "pack" with these parts and animations, one cell
// map "cells.png" and these cells (one 8 x 8 cell unless given).
inline testsupport::SsbpWriter::Model packModel(std::vector<testsupport::SsbpWriter::Part> parts,
                                                std::vector<testsupport::SsbpWriter::Animation> animations,
                                                std::vector<testsupport::SsbpWriter::Cell> cells = {
                                                    testsupport::SsbpWriter::Cell{}}) {
    testsupport::SsbpWriter::Model model;
    model.cellMaps.push_back({"cells.png", 0, 0, 0});
    model.cells = std::move(cells);
    testsupport::SsbpWriter::Pack pack;
    pack.name = "pack";
    pack.parts = std::move(parts);
    pack.animations = std::move(animations);
    model.packs.push_back(std::move(pack));
    return model;
}

// Leaves the registry, the texture slots and the texture cache as a new
// process has them.
inline void resetSpriteStudio() {
    ss::ResourceManager::purge();
    ss::SsRenderPlatform::purge();
    engine::TextureCache::destroyInstance();
}

// Leaves the SpriteStudio state and the game manager as a new process has
// them, before and after each case.
// Each case gets a fresh project folder.
class SsResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        project = std::make_unique<TempProject>();
    }
    void TearDown() override {
        reset();
        project.reset();
    }
    static void reset() {
        resetSpriteStudio();
        GameManager::purge();
    }
    static ss::ResourceManager* registry() { return ss::ResourceManager::getInstance(); }

    std::unique_ptr<TempProject> project;
};

}  // namespace sstest
