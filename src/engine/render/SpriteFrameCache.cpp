/*
 * Turns JSON sprite sheets into named frames and keeps them in one shared map. The public loaders
 * differ only in where the text and the texture come from, and all of them end in addSheet. That
 * method parses the text, finds the texture, checks every entry with readFrame and collects the
 * results in a local list. The map is touched only after the last entry has passed, so a failing
 * sheet changes nothing in it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <memory>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Returning the holder itself by reference lets getInstance fill it and destroyInstance empty it,
// so a later getInstance starts with a new, empty cache.
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// Leaves out as it was on failure. Integers and fractions are both accepted.
bool readNumber(const rapidjson::Value& object, const char* key, float& out) {
    if (!object.IsObject()) return false;
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsNumber()) return false;
    out = static_cast<float>(it->value.GetDouble());
    return true;
}

// The object must already be known to be a JSON object, as FindMember requires it. The four
// numbers are read in order up to the first bad one, so on false the rectangle may be partly
// filled and must not be used.
bool readRect(const rapidjson::Value& object, const char* key, Rect& out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd()) return false;
    const rapidjson::Value& r = it->value;
    return readNumber(r, "x", out.origin.x) && readNumber(r, "y", out.origin.y) &&
           readNumber(r, "w", out.size.width) && readNumber(r, "h", out.size.height);
}

// The sheet's folder with the picture's name; "" when the name leaves it.
std::string besideSheet(const std::string& sheetFile, const std::string& image) {
    // Absolute names and names with a backslash are refused, so the loop below only has to split
    // at forward slashes.
    if (image.empty() || image.front() == '/' || image.find('\\') != std::string::npos) return "";
    size_t start = 0;
    // Compares whole path parts: "a/../b.png" is refused for its middle part, while "a..b.png" is
    // a single part and passes. The last part ends at the string's length, which moves start past
    // it and ends the loop.
    while (start <= image.size()) {
        const size_t end = std::min(image.find('/', start), image.size());
        if (image.compare(start, end - start, "..") == 0) return "";
        start = end + 1;
    }
    // Keeps the slash with the folder, so "ui/sheet.json" and "a.png" give "ui/a.png". A sheet
    // without a folder leaves the picture name unchanged.
    const size_t slash = sheetFile.find_last_of('/');
    return slash == std::string::npos ? image : sheetFile.substr(0, slash + 1) + image;
}

// One frame entry; false (with the reason) when it is broken or does not
// lie inside the texture.
bool readFrame(const rapidjson::Value& entry, Texture2D* texture, RefPtr<SpriteFrame>& frame,
               std::string& error) {
    Rect rect;
    if (!entry.IsObject() || !readRect(entry, "frame", rect)) {
        error = "no \"frame\" rectangle";
        return false;
    }
    bool rotated = false;
    if (auto it = entry.FindMember("rotated"); it != entry.MemberEnd() && it->value.IsBool())
        rotated = it->value.GetBool();
    // The rectangle keeps its upright size, so a rotated 30 x 10 frame takes 10 pixels across and
    // 30 down in the texture. The bounds check has to use these spans.
    const float spanX = rotated ? rect.size.height : rect.size.width;
    const float spanY = rotated ? rect.size.width : rect.size.height;
    // Empty rectangles are refused, but touching the edge is allowed: x 90 with a span of 10 fits
    // a texture 100 pixels wide.
    if (!(rect.size.width > 0.0f && rect.size.height > 0.0f) || rect.origin.x < 0.0f ||
        rect.origin.y < 0.0f || rect.origin.x + spanX > static_cast<float>(texture->getPixelsWide()) ||
        rect.origin.y + spanY > static_cast<float>(texture->getPixelsHigh())) {
        error = "rectangle outside the texture";
        return false;
    }
    Size original = rect.size;
    // Without "sourceSize" the picture is as large as the rectangle. When given, it may not be
    // smaller than the rectangle in either direction.
    if (auto it = entry.FindMember("sourceSize"); it != entry.MemberEnd()) {
        if (!readNumber(it->value, "w", original.width) || !readNumber(it->value, "h", original.height) ||
            original.width < rect.size.width || original.height < rect.size.height) {
            error = "bad \"sourceSize\"";
            return false;
        }
    }
    // The offset of the trimmed rectangle's centre from the picture's, y up.
    Vec2 offset;
    Rect placed;
    // Only the origin is used, yet all four numbers must be present; otherwise the offset stays at
    // zero.
    if (readRect(entry, "spriteSourceSize", placed)) {
        // The sheet measures y downwards, hence the reversed subtraction for y. A 40 x 20 frame
        // placed at (10, 50) in a 100 x 80 picture gives x = 10 + 20 - 50 = -20 and y = 40 - (50 +
        // 10) = -20, which is left of and below the centre.
        offset.x = placed.origin.x + rect.size.width / 2.0f - original.width / 2.0f;
        offset.y = original.height / 2.0f - (placed.origin.y + rect.size.height / 2.0f);
    }
    frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new SpriteFrameCache());
    return cache.get();
}

void SpriteFrameCache::destroyInstance() {
    instance().reset();
}

// A null frame or an empty name is ignored, and a name already in use gets the new frame.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    return addSpriteFramesWithFile(sheetFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture) {
    std::string text;
    if (FileUtils::getInstance()->getContents(sheetFile, text) != FileUtils::Status::OK) {
        Log::warning("SpriteFrameCache: cannot read the sheet \"%s\"", sheetFile.c_str());
        return false;
    }
    return addSheet(text, sheetFile, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& sheet, Texture2D* texture) {
    // Text has no folder in which a picture could be looked up, so the texture must come from the
    // caller.
    if (!texture) {
        Log::warning("SpriteFrameCache: a sheet given as text needs its texture");
        return false;
    }
    return addSheet(sheet, "", texture);
}

bool SpriteFrameCache::addSheet(const std::string& sheet, const std::string& sheetFile, Texture2D* texture) {
    const char* name = sheetFile.empty() ? "(text)" : sheetFile.c_str();
    rapidjson::Document doc;
    doc.Parse(sheet.c_str(), sheet.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        Log::warning("SpriteFrameCache: the sheet \"%s\" is not a JSON object", name);
        return false;
    }
    // Holds a reference to the texture while the frames are built; each frame then keeps its own.
    RefPtr<Texture2D> held = texture;
    if (!held) {
        // The sheet's own picture matters only when the caller gave no texture. A missing or
        // malformed "meta" leaves the name empty, which besideSheet answers with an empty path.
        const auto meta = doc.FindMember("meta");
        std::string image;
        if (meta != doc.MemberEnd() && meta->value.IsObject()) {
            const auto it = meta->value.FindMember("image");
            if (it != meta->value.MemberEnd() && it->value.IsString()) image = it->value.GetString();
        }
        const std::string path = besideSheet(sheetFile, image);
        if (path.empty()) {
            Log::warning("SpriteFrameCache: the sheet \"%s\" names no picture beside it (\"%s\")", name,
                         image.c_str());
            return false;
        }
        held = TextureCache::getInstance()->addImage(path);
        if (!held) return false;  // logged by the cache
    }
    const auto frames = doc.FindMember("frames");
    if (frames == doc.MemberEnd() || !(frames->value.IsObject() || frames->value.IsArray())) {
        Log::warning("SpriteFrameCache: the sheet \"%s\" has no \"frames\"", name);
        return false;
    }
    // All or nothing: a broken entry leaves the cache as it was.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> read;
    // Checks one entry and adds it to the list. A false result makes the caller give up the whole
    // sheet.
    auto take = [&](const std::string& frameName, const rapidjson::Value& entry) {
        RefPtr<SpriteFrame> frame;
        std::string error;
        if (frameName.empty() || !readFrame(entry, held.get(), frame, error)) {
            Log::warning("SpriteFrameCache: frame \"%s\" of the sheet \"%s\": %s", frameName.c_str(), name,
                         frameName.empty() ? "no name" : error.c_str());
            return false;
        }
        read.emplace_back(frameName, std::move(frame));
        return true;
    };
    if (frames->value.IsObject()) {
        for (const auto& member : frames->value.GetObject())
            if (!take(member.name.GetString(), member.value)) return false;
    } else {
        // In an array the name comes from "filename" rather than from a key. Without one it stays
        // empty, and take refuses the entry.
        for (const auto& entry : frames->value.GetArray()) {
            std::string frameName;
            if (entry.IsObject())
                if (auto it = entry.FindMember("filename"); it != entry.MemberEnd() && it->value.IsString())
                    frameName = it->value.GetString();
            if (!take(frameName, entry)) return false;
        }
    }
    // Frames of the same name from earlier sheets are replaced, and within one sheet the last
    // entry of a name wins.
    for (auto& [frameName, frame] : read) _frames[frameName] = std::move(frame);
    return true;
}

// The cache keeps its reference, so a caller who needs the frame after its removal must hold one
// too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        Log::warning("SpriteFrameCache: no frame \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

}  // namespace engine
