#pragma once

// The object tests' fixture on a project folder of its own that holds one
// picture, img/picture.png: 32 x 32 pixels of one red, image 1 of the
// project. Animations that show it, and a read-back of what a draw leaves
// on a target of the scene's size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../platform/TestEnvironment.h"
#include "ObjectTestSupport.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestWindow.h"
#include "support/PngFile.h"

namespace objecttest {

constexpr int kPictureSide = 32;
inline const engine::Color4B kPictureRed{255, 0, 0, 255};

// The project member that lists the picture as image 1.
inline std::string pictureImageList() {
    return R"("imageList": [{"id": 1, "name": "picture", "folder": false, "filename": "img/picture.png"}])";
}

// One frame showing the whole picture in its own colours.
inline std::string pictureFrame() {
    return R"({"id": 1, "frameCount300": 30, "alpha": 255, "r": 255, "g": 255, "b": 255,
               "scalingX": 100, "scalingY": 100})";
}

// An object animation whose motion 1 shows the picture in direction 1
// (facing right) and 2 (facing left), with a wall area covering it.
inline std::string pictureObjectAnimation(int id) {
    const auto direction = [](int directionId, int keypad) {
        return R"({"id": )" + std::to_string(directionId) +
               R"(, "name": "d", "resourceInfoId": 1, "directionBit": )" + std::to_string(1 << keypad) + R"(,
          "frameList": [)" +
               pictureFrame() + R"(],
          "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
            {"frame": 0, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true}]}]})";
    };
    return R"({"id": )" + std::to_string(id) + R"(, "name": "picture", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
     "motionList": [{"id": 1, "name": "stand", "infiniteLoop": true, "directionList": [)" +
           direction(1, 6) + ", " + direction(2, 4) + "]}]}";
}

// An effect animation showing the picture, looping for ever.
inline std::string pictureEffectAnimation(int id) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "flash", "folder": false, "type": 1,
     "frameCount300": 30, "infiniteLoop": true, "frameList": [)" +
           pictureFrame() + R"(],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}})";
}

class PictureFixture : public ObjectFixture {
protected:
    static constexpr int kTargetWidth = 640;
    static constexpr int kTargetHeight = 480;

    std::string projectFolder() const override { return folder.path() + "/"; }

    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder / "img");
        ASSERT_TRUE(testsupport::writePngFile(
            folder / "img/picture.png", kPictureSide, kPictureSide,
            std::vector<engine::Color4B>(kPictureSide * kPictureSide, kPictureRed)));
        ObjectFixture::SetUp();
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }

    // Gives the hidden GL window to the director; false without a display.
    static bool attachWindow() {
        return testsupport::GLTestWindow::attach(kTargetWidth, kTargetHeight, kTargetWidth, kTargetHeight) !=
               nullptr;
    }

    // The pixels (rows from the bottom) of a target of the scene's size
    // cleared to clear, once the commands that draw adds are drawn.
    static std::vector<engine::Color4B> drawnOver(const engine::Color4F& clear,
                                                  const std::function<void(engine::Renderer*)>& draw) {
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        engine::RefPtr<engine::RenderTexture> target =
            engine::RenderTexture::create(kTargetWidth, kTargetHeight);
        target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
        draw(renderer);
        target->end();
        engine::RefPtr<engine::Image> image = target->newImage(false);
        std::vector<engine::Color4B> pixels;
        if (!image) return pixels;
        const unsigned char* p = image->getData();
        pixels.reserve(static_cast<size_t>(kTargetWidth) * kTargetHeight);
        for (int i = 0; i < kTargetWidth * kTargetHeight; ++i, p += 4)
            pixels.emplace_back(p[0], p[1], p[2], p[3]);
        return pixels;
    }

    // How many pixels have the colour, each channel (alpha too) within 3.
    static int count(const std::vector<engine::Color4B>& pixels, const engine::Color4B& colour) {
        int n = 0;
        for (const engine::Color4B& c : pixels) {
            n += std::abs(c.r - colour.r) <= 3 && std::abs(c.g - colour.g) <= 3 &&
                 std::abs(c.b - colour.b) <= 3 && std::abs(c.a - colour.a) <= 3;
        }
        return n;
    }

    platform_test::TempFolder folder;
};

}  // namespace objecttest
