#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ss {

// The records of an ssbp file as the player reads them, copied out of the
// file image by SsbpData. Text fields view the image and stay valid as long
// as the SsbpData they came from. Offsets count from the first byte of the
// file.

// Part types that change how a part is set up and drawn; other values draw
// like plain parts. Types 0 and 1 are both plain.
enum SsPartType : int16_t {
    SS_PART_PLAIN_A = 0,
    SS_PART_PLAIN_B = 1,
    SS_PART_INSTANCE = 3,
    SS_PART_MESH = 6,
    SS_PART_MASK = 9,
};

// Attribute flags of a frame record (bit n is 1 << n).
enum SsPartFlag : uint32_t {
    SS_FLAG_INVISIBLE = 1u << 0,
    SS_FLAG_FLIP_H = 1u << 1,
    SS_FLAG_FLIP_V = 1u << 2,
    SS_FLAG_CELL_INDEX = 1u << 3,
    SS_FLAG_POSITION_X = 1u << 4,
    SS_FLAG_POSITION_Y = 1u << 5,
    SS_FLAG_POSITION_Z = 1u << 6,
    SS_FLAG_PIVOT_X = 1u << 7,
    SS_FLAG_PIVOT_Y = 1u << 8,
    SS_FLAG_ROTATION_X = 1u << 9,
    SS_FLAG_ROTATION_Y = 1u << 10,
    SS_FLAG_ROTATION_Z = 1u << 11,
    SS_FLAG_SCALE_X = 1u << 12,
    SS_FLAG_SCALE_Y = 1u << 13,
    SS_FLAG_LOCALSCALE_X = 1u << 14,
    SS_FLAG_LOCALSCALE_Y = 1u << 15,
    SS_FLAG_OPACITY = 1u << 16,
    SS_FLAG_LOCALOPACITY = 1u << 17,
    SS_FLAG_COLOR_BLEND = 1u << 18,
    SS_FLAG_VERTEX_TRANSFORM = 1u << 19,
    SS_FLAG_SIZE_X = 1u << 20,
    SS_FLAG_SIZE_Y = 1u << 21,
    SS_FLAG_U_MOVE = 1u << 22,
    SS_FLAG_V_MOVE = 1u << 23,
    SS_FLAG_UV_ROTATION = 1u << 24,
    SS_FLAG_U_SCALE = 1u << 25,
    SS_FLAG_V_SCALE = 1u << 26,
    SS_FLAG_BOUNDINGRADIUS = 1u << 27,
    SS_FLAG_MASK_THRESHOLD = 1u << 28,
    SS_FLAG_SECOND_VALUE = 1u << 29,
    SS_FLAG_INSTANCE_KEYFRAME = 1u << 30,
    SS_FLAG_EFFECT_KEYFRAME = 1u << 31,
};

// Second flags of a frame record.
enum SsPartFlag2 : uint32_t {
    SS_FLAG2_MESHDATA = 1u << 0,
};

// Corners of a quad, in the order their bits are listed in the file.
enum SsCorner : int { SS_CORNER_LT = 0, SS_CORNER_RT = 1, SS_CORNER_LB = 2, SS_CORNER_RB = 3 };

// Colour-blend target meaning one colour for the whole quad (else corner bits).
constexpr int SS_BLEND_TARGET_WHOLE = 0x10;

// The part tables of a pack hold at most this many parts (the draw order of
// a frame is kept in a table of this size).
constexpr int SS_MAX_PARTS = 512;
// Particle slots of one emitter are indexed with 16 bits.
constexpr int SS_MAX_PARTICLES = 65535;

struct SsCellMapRecord {
    std::string_view imagePath;
    int16_t index = 0;
    int16_t wrapMode = 0;    // 0 clamp, 1 repeat, 2 mirrored repeat
    int16_t filterMode = 0;  // 0 nearest, 1 linear
};

struct SsCellRecord {
    uint32_t cellMapOffset = 0;
    SsCellMapRecord cellMap;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct SsAnimePackRecord {
    std::string_view name;
    uint32_t partTable = 0;
    uint32_t animationTable = 0;
    int16_t partCount = 0;
    int16_t animationCount = 0;
};

struct SsPartRecord {
    std::string_view name;
    int16_t parentIndex = -1;
    int16_t type = SS_PART_PLAIN_A;
    int16_t blendMode = 0;
    std::string_view instanceKey;  // "pack/animation"; empty for no instance
    std::string_view effectName;   // empty for no effect
    int16_t maskInfluence = 0;
};

struct SsAnimationRecord {
    std::string_view name;
    uint32_t defaultsTable = 0;
    uint32_t frameTable = 0;
    uint32_t meshUvTable = 0;
    uint32_t meshTriangleTable = 0;
    int16_t startFrame = 0;
    int16_t endFrame = 0;  // inclusive
    int16_t fps = 0;
};

// Instance block of a part: how an instance part drives its child animation.
struct SsInstanceValues {
    int32_t currentKeyframe = 0;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    int32_t loopCount = 0;
    float speed = 1.0f;
    uint32_t loopFlags = 0;  // bit 0 infinite, 1 reverse, 2 ping-pong, 3 independent time
};

// Effect block of a part.
struct SsEffectValues {
    int32_t currentKeyframe = 0;
    int32_t startTime = 0;
    float speed = 1.0f;
    uint32_t loopFlags = 0;  // bit 0 independent time
};

// The attributes of one part at one frame: the part's default-values record,
// overridden by what the frame record carries.
struct SsPartValues {
    int secondValue = 0;
    int cellIndex = -1;
    int opacity = 255;
    int localOpacity = 255;
    int maskThreshold = 0;
    float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
    float pivotX = 0.0f, pivotY = 0.0f;
    float rotationX = 0.0f, rotationY = 0.0f, rotationZ = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float localScaleX = 1.0f, localScaleY = 1.0f;
    float sizeX = 1.0f, sizeY = 1.0f;
    float uvMoveX = 0.0f, uvMoveY = 0.0f;
    float uvRotation = 0.0f;
    float uvScaleX = 1.0f, uvScaleY = 1.0f;
    float boundingRadius = 0.0f;
    SsInstanceValues instance;
    SsEffectValues effect;
};

// Mesh texture coordinates of a mesh part: `vertexCount` (u, v) pairs of f32
// from `uvOffset`.
struct SsMeshUvRecord {
    uint32_t bindFlag = 0;  // non-zero: vertices follow the root matrix only
    uint32_t vertexCount = 0;
    uint32_t uvOffset = 0;
};

// Mesh triangles of a mesh part: `triangleCount` triples of s32 from
// `indexOffset`.
struct SsMeshTriangleRecord {
    uint32_t triangleCount = 0;
    uint32_t indexOffset = 0;
};

struct SsEffectFileRecord {
    std::string_view name;
    int16_t fps = 0;  // 0 means 30
    int16_t lockRandSeed = 0;
    int16_t lockedSeed = 0;
    int16_t layoutScaleX = 100;  // percent
    int16_t layoutScaleY = 100;
    int16_t nodeCount = 0;
    uint32_t nodeTable = 0;
};

struct SsEffectNodeRecord {
    int16_t index = 0;
    int16_t parentIndex = -1;
    int16_t type = 0;  // 1 emitter
    int16_t cellIndex = -1;
    int16_t blendType = 0;  // 0 mix, else add
    int16_t behaviourCount = 0;
    uint32_t behaviourList = 0;
};

// One behaviour: its type and the offset of its first value word.
struct SsBehaviourRecord {
    int32_t type = 0;
    uint32_t valuesOffset = 0;
};

// Behaviour types with their number of 32-bit values (0 for unknown types,
// which are skipped).
constexpr int SS_BEHAVIOUR_TYPE_COUNT = 17;
constexpr int ssBehaviourValueCount(int32_t type) {
    constexpr std::array<int, SS_BEHAVIOUR_TYPE_COUNT + 1> counts = {0, 11, 1, 1, 2, 4, 4, 2, 2,
                                                                     2, 2,  2, 2, 6, 6, 3, 1, 0};
    return type >= 1 && type <= SS_BEHAVIOUR_TYPE_COUNT ? counts[static_cast<size_t>(type)] : 0;
}

// One part's record of a frame stream, decoded.
struct SsFrameRecord {
    int partIndex = 0;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    SsPartValues values;
    // Vertex offsets (flag bit 19): corner bits 1, 2, 4, 8 and the moves of
    // the corners whose bit is set.
    int vertexCorners = 0;
    std::array<float, 4> vertexDx{};
    std::array<float, 4> vertexDy{};
    // Colour blend (flag bit 18). For the whole-quad target the one entry is
    // at index 0; for corner targets the entry of corner c is at index c.
    int blendFunction = 0;
    int blendTarget = 0;
    std::array<float, 4> blendRates{};
    std::array<uint32_t, 4> blendColors{};  // alpha 24-31, red 16-23, green 8-15, blue 0-7
    // Mesh vertices (second flags bit 0 on a mesh part): `meshVertexCount`
    // (x, y, z) triples of f32 from `meshVertexOffset`.
    uint32_t meshVertexOffset = 0;
    uint32_t meshVertexCount = 0;
};

}  // namespace ss
