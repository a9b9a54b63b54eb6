#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Texture2D;

// Sprite frames by name.
//
// A sheet file names the frames of one texture, in JSON:
//
//   { "frames": { "<name>": { "frame": {"x":..,"y":..,"w":..,"h":..},
//                             "rotated": false,
//                             "spriteSourceSize": {"x":..,"y":..,"w":..,"h":..},
//                             "sourceSize": {"w":..,"h":..} }, ... },
//     "meta": { "image": "<picture file beside the sheet>" } }
//
// "frames" may also be an array of such objects, each with its "filename".
// "frame" is the frame's rectangle in texture pixels (origin top-left) in
// the picture's upright size; a "rotated" frame lies a quarter turn
// clockwise in the texture (it covers h x w pixels). "spriteSourceSize"
// places a trimmed frame inside its untrimmed picture of "sourceSize" (both
// optional: untrimmed). The picture is looked up beside the sheet and must
// not leave its folder.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Adds the frames of a sheet file, with the texture the sheet names or
    // the one given. False (and a log line, nothing added) for a sheet that
    // cannot be read, or whose picture or frames do not fit.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    bool addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture);
    // The same from the sheet's text.
    bool addSpriteFramesWithFileContent(const std::string& sheet, Texture2D* texture);
    // Null (and a log line) when there is no frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }
    void removeSpriteFrames() { _frames.clear(); }
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    bool addSheet(const std::string& sheet, const std::string& sheetFile, Texture2D* texture);
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace engine
