#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

class SsFrameStream;

// The image of one ssbp file, read once and checked against its size and its
// own tables before anything else looks at it. Every reader of the file goes
// through this class: records are copied out with bounded little-endian
// reads (the image is never cast in place), so even an index the check did
// not cover reads zeros instead of memory outside the image.
//
// The check, at create: every offset, count, length and index of every
// record lies inside the file and its tables; strings end inside the file;
// no count is negative; a part's parent is below the part; cell and cell-map
// indices lie inside their tables; every frame stream of every animation is
// walked once with its pack's part count and mesh vertex counts; triangle
// indices are below their mesh's vertex count; a pack has at most 512 parts;
// an emitter has at most 65,535 particles; an effect node's parent is below
// the node (so the node tree has no cycle). Frames that share a stream are
// walked once, and the whole walk is bounded by the file's size, so tables
// pointing at each other over and over cannot keep it running. The first
// failing check refuses the file with one log line naming it and the field.
//
//   std::unique_ptr<SsbpData> data = SsbpData::create(std::move(bytes), "chara/hero.ssbp");
//   if (!data) return;  // refused, logged
//   for (int i = 0; i < data->getCellCount(); ++i) use(data->getCell(i));
class SsbpData {
public:
    static constexpr uint32_t HEADER_SIZE = 34;
    static constexpr uint32_t CELL_SIZE = 44;
    static constexpr uint32_t CELL_MAP_SIZE = 14;
    static constexpr uint32_t ANIME_PACK_SIZE = 16;
    static constexpr uint32_t PART_SIZE = 32;
    static constexpr uint32_t ANIMATION_SIZE = 52;
    static constexpr uint32_t DEFAULT_VALUES_SIZE = 144;
    static constexpr uint32_t EFFECT_FILE_SIZE = 20;
    static constexpr uint32_t EFFECT_NODE_SIZE = 16;

    // The checked image, or null when a check fails (logged with `name`).
    static std::unique_ptr<SsbpData> create(std::string bytes, std::string name);

    const std::string& getName() const { return _name; }
    size_t size() const { return _bytes.size(); }

    // --- header --------------------------------------------------------------------------
    // The image folder of the header; "" when there is none.
    std::string_view getImageFolder() const;
    int getCellCount() const { return readS16(28); }
    int getAnimePackCount() const { return readS16(30); }
    int getEffectFileCount() const { return readS16(32); }

    // --- records (an index outside its table gives a default record) -----------------------
    SsCellRecord getCell(int index) const;
    SsAnimePackRecord getAnimePack(int index) const;
    SsPartRecord getPart(const SsAnimePackRecord& pack, int index) const;
    SsAnimationRecord getAnimation(const SsAnimePackRecord& pack, int index) const;
    // The default values of a part of an animation.
    SsPartValues getDefaultValues(const SsAnimationRecord& animation, int partIndex) const;
    // Mesh tables of a mesh part (other parts have none: the tables are not
    // read for them).
    SsMeshUvRecord getMeshUv(const SsAnimationRecord& animation, int partIndex) const;
    SsMeshTriangleRecord getMeshTriangles(const SsAnimationRecord& animation, int partIndex) const;
    // The records of a frame, in drawing order; an empty stream for a frame
    // outside 0 .. end frame.
    SsFrameStream getFrameStream(const SsAnimePackRecord& pack, const SsAnimationRecord& animation,
                                 int frame) const;

    SsEffectFileRecord getEffectFile(int index) const;
    SsEffectNodeRecord getEffectNode(const SsEffectFileRecord& effect, int index) const;
    SsBehaviourRecord getBehaviour(const SsEffectNodeRecord& node, int index) const;

    // --- bounded reads (0 or "" outside the image) ----------------------------------------------
    int16_t readS16(uint64_t offset) const { return static_cast<int16_t>(readU16(offset)); }
    uint16_t readU16(uint64_t offset) const;
    int32_t readS32(uint64_t offset) const { return static_cast<int32_t>(readU32(offset)); }
    uint32_t readU32(uint64_t offset) const;
    float readF32(uint64_t offset) const;
    // Texts are names and paths: one longer than this is refused, so no read
    // of a text scans more.
    static constexpr uint64_t MAX_STRING_LENGTH = 4096;
    // The NUL-terminated text at offset; "" when it does not end inside the
    // image within MAX_STRING_LENGTH bytes.
    std::string_view readString(uint64_t offset) const;
    // The length of the text at offset; -1 when it does not end inside the
    // image within MAX_STRING_LENGTH bytes.
    int64_t stringLength(uint64_t offset) const;
    // Whether `count` items of `itemSize` bytes from offset lie inside the image.
    bool contains(uint64_t offset, uint64_t count, uint64_t itemSize) const {
        return offset <= _bytes.size() && count * itemSize <= _bytes.size() - offset;
    }

private:
    SsbpData(std::string bytes, std::string name) : _bytes(std::move(bytes)), _name(std::move(name)) {}

    std::string _bytes;
    std::string _name;
};

}  // namespace ss
