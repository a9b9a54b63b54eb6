#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "support/LogCapture.h"

namespace texttest {

using LogCapture = testsupport::WarningCapture;

// Puts a picture of solid cells into the texture cache under a key (as if
// loaded from that file): columns x rows cells of cellWidth x cellHeight,
// cell (c, r) (r from the top) filled with colours[r * columns + c].
inline engine::Texture2D* registerCellImage(const std::string& key, int columns, int rows, int cellWidth,
                                            int cellHeight, const std::vector<engine::Color4B>& colours) {
    const int w = columns * cellWidth, h = rows * cellHeight;
    std::vector<engine::Color4B> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] =
                colours[static_cast<size_t>(y / cellHeight) * columns + x / cellWidth];
    engine::RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4, w, h, 8,
                           false);
    engine::TextureCache::getInstance()->removeTextureForKey(key);
    return engine::TextureCache::getInstance()->addImage(image.get(), key);
}

}  // namespace texttest
