#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "animation/spritestudio/SsbpRecords.h"

namespace testsupport {

// Writes SpriteStudio "ssbp" files from a model made in code, so tests can
// make tiny animation files and corrupt them field by field. Only the bytes
// the player reads are written; the others are zero.
//
//   SsbpWriter::Model model = SsbpWriter::fixture("hero.png");
//   model.packs[0].parts[2].parentIndex = 3;           // a model-level fault
//   SsbpWriter::Layout layout;
//   std::string bytes = SsbpWriter::write(model, &layout);
//   SsbpWriter::putU32(bytes, layout.frameTables[0][0], 0xFFFFFFF0);  // a byte-level one
class SsbpWriter {
public:
    struct CellMap {
        std::string imagePath;
        int16_t index = 0;
        int16_t wrapMode = 0;
        int16_t filterMode = 1;
    };
    struct Cell {
        int map = 0;  // which cell map record (index into Model::cellMaps)
        int16_t x = 0, y = 0;
        uint16_t width = 8, height = 8;
        float pivotX = 0.0f, pivotY = 0.0f;
        float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    };
    struct Part {
        std::string name;
        int16_t parentIndex = 0;
        int16_t type = 0;
        int16_t blendMode = 0;
        std::string instanceKey;
        std::string effectName;
        int16_t maskInfluence = 0;
    };
    // One part's record of a frame; the payload follows the flags.
    struct FramePart {
        int16_t part = 0;
        uint32_t flags = 0;
        uint32_t flags2 = 0;
        int16_t cellIndex = -1;
        std::array<float, 32> floats{};  // values of the f32 attributes, by flag bit
        uint16_t opacity = 255, localOpacity = 255, maskThreshold = 0, secondValue = 0;
        std::array<uint32_t, 6> instance{};
        std::array<uint32_t, 4> effect{};
        uint16_t vertexCorners = 0;
        std::array<float, 8> vertexOffsets{};  // dx, dy per corner
        uint16_t blendHeader = 0;              // function | target << 8
        std::vector<std::pair<float, uint32_t>> blendEntries;
        std::vector<float> meshVertices;  // written when flags2 bit 0 is set
    };
    struct Mesh {
        uint32_t bindFlag = 0;
        std::vector<float> uvs;          // u, v per vertex
        std::vector<int32_t> triangles;  // three per triangle
    };
    struct Animation {
        std::string name;
        int16_t startFrame = 0, endFrame = 0, fps = 30;
        // Per part; missing entries are the defaults of SsPartValues.
        std::vector<ss::SsPartValues> defaults;
        // Per frame number 0 .. endFrame; missing frames hold one record per
        // part in part order without attributes.
        std::vector<std::vector<FramePart>> frames;
        std::map<int, Mesh> meshes;  // by part index
    };
    struct Pack {
        std::string name;
        std::vector<Part> parts;
        std::vector<Animation> animations;
    };
    struct Behaviour {
        int32_t type = 0;
        std::vector<uint32_t> words;

        static Behaviour basic(int32_t priority, int32_t maximumParticles, int32_t perEmission,
                               int32_t interval, int32_t lifetime, float speedMin, float speedMax,
                               int32_t lifespanMin, int32_t lifespanMax, float angle, float angleVariance);
        static Behaviour floats(int32_t type, const std::vector<float>& values);
        static Behaviour ints(int32_t type, const std::vector<int32_t>& values);
    };
    struct EffectNode {
        int16_t index = 0;
        int16_t parentIndex = -1;
        int16_t type = 0;
        int16_t cellIndex = -1;
        int16_t blendType = 0;
        std::vector<Behaviour> behaviours;

        // A node of cell 0; of type 1 an emitter of at most `maximum`
        // particles, each living a second.
        static EffectNode of(int16_t index, int16_t parent, int16_t type, int32_t maximum);
    };
    struct Effect {
        std::string name;
        int16_t fps = 30, lockRandSeed = 0, lockedSeed = 0, layoutScaleX = 100, layoutScaleY = 100;
        std::vector<EffectNode> nodes;
    };
    struct Model {
        std::optional<std::string> imageFolder;  // none: offset 0
        std::vector<CellMap> cellMaps;
        std::vector<Cell> cells;
        std::vector<Pack> packs;
        std::vector<Effect> effects;
    };

    // Where records went, for byte-level changes.
    struct Layout {
        uint32_t cellTable = 0, packTable = 0, effectTable = 0;
        std::vector<uint32_t> cellMaps;
        std::vector<uint32_t> partTables, animationTables;  // per pack
        std::vector<std::vector<uint32_t>> frameTables;     // per pack, per animation
        std::vector<uint32_t> nodeTables;                   // per effect
    };

    static std::string write(const Model& model, Layout* layout = nullptr);

    // A small file: one cell map ("hero.png" unless given) with one 8 x 8
    // cell; pack "hero" with parts root, body (plain, cell 0), mask (type 9),
    // mesh (type 6, three vertices), inst (instance of "hero/idle") and fx
    // (effect "spark"); animations "idle" (frames 0-1) and "run" (frame 0);
    // effect "spark" with a root node and two emitters (the first lists
    // behaviour types 0, basic, gravity and 18).
    static Model fixture(const std::string& imagePath = "hero.png");

    static void putU16(std::string& bytes, size_t offset, uint16_t value);
    static void putU32(std::string& bytes, size_t offset, uint32_t value);
    static uint32_t getU32(const std::string& bytes, size_t offset);
};

}  // namespace testsupport
