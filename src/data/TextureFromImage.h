#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// Loads an image file into a texture. With powerOfTwo the texture is padded
// to power-of-two sides: the picture sits at the top-left of a zeroed buffer.
// outData (when not null) receives that padded buffer, and is left alone when
// none was made; outWidth and outHeight (when not null) receive the image's
// own size in pixels (0 when it does not load). Null, with a log line, when
// the image does not load or the texture would exceed the GL texture size
// limit.
engine::RefPtr<engine::Texture2D> createTextureFromImageFile(const std::string& path, bool powerOfTwo,
                                                             std::vector<unsigned char>* outData,
                                                             float* outWidth, float* outHeight);

// The same from a loaded image, against a given size limit.
engine::RefPtr<engine::Texture2D> createTextureFromImage(engine::Image* image, bool powerOfTwo,
                                                         std::vector<unsigned char>* outData,
                                                         int maxTextureSize);

// The largest texture side GL takes: asked from the current context, the
// largest image side when no context is current.
int getMaxTextureSize();

// 0 below 0, 1 for 0, n itself when a power of two, else the next one above
// (the largest power of two an int holds when n is beyond it).
int nextPowerOfTwo(int n);

}  // namespace zerv
