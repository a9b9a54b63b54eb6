/*
 * Builds a binary animation file in one growing string, with little-endian numbers and references
 * stored as 32-bit offsets from the file's start. write reserves the header and each table of
 * fixed-size records, appends the names, streams and lists they refer to, and puts the offsets
 * into the records as they become known. writeAnimation and writeEffect do this for one record
 * each, and an optional Layout receives the places of the tables. fixture supplies a small Model
 * that can be passed to write.
 */
#include "support/SsbpWriter.h"

#include <bit>

namespace testsupport {
namespace {

// An image being built: records are reserved first and filled in once the
// offsets of what they point to are known.
class Buffer {
public:
    // Records are addressed by offset and not by pointer, because appending can move the storage.
    std::string bytes;

    // Returns the aligned offset of a zeroed block at the end, so fields that are not filled in
    // later read as zero. A size of 0 only aligns and gives the current end.
    size_t reserve(size_t size) {
        align();
        const size_t offset = bytes.size();
        bytes.append(size, '\0');
        return offset;
    }
    // Appends a zero-terminated copy on each call, without sharing equal texts. An empty text
    // still takes one byte and gets an offset of its own.
    uint32_t string(const std::string& text) {
        align();
        const size_t offset = bytes.size();
        bytes.append(text);
        bytes.push_back('\0');
        return static_cast<uint32_t>(offset);
    }
    // Keeps the low 16 bits, so -1 is stored as 0xFFFF.
    void u16(size_t offset, int value) { SsbpWriter::putU16(bytes, offset, static_cast<uint16_t>(value)); }
    void u32(size_t offset, uint32_t value) { SsbpWriter::putU32(bytes, offset, value); }
    void f32(size_t offset, float value) { u32(offset, std::bit_cast<uint32_t>(value)); }

    // Frame streams are written word by word.
    void word(int value) {
        // Appends at the end without aligning, unlike reserve and string, so the values of a
        // stream lie close together.
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    }
    void dword(uint32_t value) {
        // The low half goes first, which gives the same byte order as u32.
        word(static_cast<int>(value & 0xFFFF));
        word(static_cast<int>(value >> 16));
    }
    void real(float value) { dword(std::bit_cast<uint32_t>(value)); }

private:
    // Pads with 0 to 3 zero bytes up to a multiple of four; a size of 10 becomes 12.
    void align() {
        while (bytes.size() % 4) bytes.push_back('\0');
    }
};

// Fills one 144-byte record of starting values at base; the caller has reserved it.
void writeDefaults(Buffer& b, size_t base, const ss::SsPartValues& v) {
    b.u16(base + 12, v.secondValue);
    b.u16(base + 14, v.cellIndex);
    b.u16(base + 16, v.opacity);
    b.u16(base + 18, v.localOpacity);
    b.u16(base + 20, v.maskThreshold);
    // The order of this array is the order in the file. Its 20 floats take the bytes from 24 to
    // 103, right up to the instance values at 104, so adding or moving one shifts the fields after
    // it.
    const float values[] = {v.positionX,   v.positionY,   v.positionZ, v.pivotX,   v.pivotY,
                            v.rotationX,   v.rotationY,   v.rotationZ, v.scaleX,   v.scaleY,
                            v.localScaleX, v.localScaleY, v.sizeX,     v.sizeY,    v.uvMoveX,
                            v.uvMoveY,     v.uvRotation,  v.uvScaleX,  v.uvScaleY, v.boundingRadius};
    for (size_t i = 0; i < std::size(values); ++i) b.f32(base + 24 + i * 4, values[i]);
    b.u32(base + 104, static_cast<uint32_t>(v.instance.currentKeyframe));
    b.u32(base + 108, static_cast<uint32_t>(v.instance.startFrame));
    b.u32(base + 112, static_cast<uint32_t>(v.instance.endFrame));
    b.u32(base + 116, static_cast<uint32_t>(v.instance.loopCount));
    b.f32(base + 120, v.instance.speed);
    b.u32(base + 124, v.instance.loopFlags);
    b.u32(base + 128, static_cast<uint32_t>(v.effect.currentKeyframe));
    b.u32(base + 132, static_cast<uint32_t>(v.effect.startTime));
    b.f32(base + 136, v.effect.speed);
    b.u32(base + 140, v.effect.loopFlags);
}

// Appends one part's entry of a frame stream: a 10-byte head of part index and both flag words,
// then only the values whose flags are set. Nothing marks the values themselves, so the order of
// the tests below is the format, and a value without its flag is silently left out.
void writeFramePart(Buffer& b, const SsbpWriter::FramePart& r) {
    b.word(r.part);
    b.dword(r.flags);
    b.dword(r.flags2);
    if (r.flags & ss::SS_FLAG_CELL_INDEX) b.word(r.cellIndex);
    // floats is indexed by the number of the flag bit: bit 4 writes floats[4]. The opacities stand
    // between this group and the one for bits 20 to 27.
    for (int bit = 4; bit <= 15; ++bit)
        if (r.flags & (1u << bit)) b.real(r.floats[bit]);
    if (r.flags & ss::SS_FLAG_OPACITY) b.word(r.opacity);
    if (r.flags & ss::SS_FLAG_LOCALOPACITY) b.word(r.localOpacity);
    for (int bit = 20; bit <= 27; ++bit)
        if (r.flags & (1u << bit)) b.real(r.floats[bit]);
    if (r.flags & ss::SS_FLAG_MASK_THRESHOLD) b.word(r.maskThreshold);
    if (r.flags & ss::SS_FLAG_SECOND_VALUE) b.word(r.secondValue);
    if (r.flags & ss::SS_FLAG_INSTANCE_KEYFRAME)
        for (uint32_t value : r.instance) b.dword(value);
    if (r.flags & ss::SS_FLAG_EFFECT_KEYFRAME)
        for (uint32_t value : r.effect) b.dword(value);
    if (r.flags & ss::SS_FLAG_VERTEX_TRANSFORM) {
        b.word(r.vertexCorners);
        // Only corners in the mask are written, as x and y. With a mask of 5, corners 0 and 2
        // follow, taken from vertexOffsets 0, 1, 4 and 5.
        for (int c = 0; c < 4; ++c) {
            if (!(r.vertexCorners & (1 << c))) continue;
            b.real(r.vertexOffsets[c * 2]);
            b.real(r.vertexOffsets[c * 2 + 1]);
        }
    }
    if (r.flags & ss::SS_FLAG_COLOR_BLEND) {
        // The header word goes out as given; it is neither derived from the number of entries nor
        // checked against it.
        b.word(r.blendHeader);
        for (const auto& [rate, colour] : r.blendEntries) {
            b.real(rate);
            b.dword(colour);
        }
    }
    // This flag lives in flags2. No vertex count is written, so a reader has to know it from
    // elsewhere, such as the count stored with the mesh's UVs.
    if (r.flags2 & ss::SS_FLAG2_MESHDATA)
        for (float value : r.meshVertices) b.real(value);
}

// Fills the 52-byte record that write has reserved and appends what it points to: the parts'
// defaults, a table of frame offsets with its streams, and the mesh tables if there are meshes.
void writeAnimation(Buffer& b, size_t record, const SsbpWriter::Pack& pack, const SsbpWriter::Animation& a,
                    SsbpWriter::Layout* layout) {
    const size_t partCount = pack.parts.size();
    b.u32(record, b.string(a.name));
    b.u16(record + 28, a.startFrame);
    b.u16(record + 30, a.endFrame);
    b.u16(record + 34, a.fps);

    const size_t defaults = b.reserve(partCount * 144);
    b.u32(record + 4, static_cast<uint32_t>(defaults));
    // A part beyond the end of a.defaults gets default-constructed values, so the table has a
    // record for each part of the pack.
    for (size_t i = 0; i < partCount; ++i)
        writeDefaults(b, defaults + i * 144, i < a.defaults.size() ? a.defaults[i] : ss::SsPartValues());

    // endFrame is inclusive, so 1 gives two frames. A negative one gives an empty table instead of
    // wrapping to a huge size.
    const size_t frames = a.endFrame >= 0 ? size_t(a.endFrame) + 1 : 0;
    const size_t frameTable = b.reserve(frames * 4);
    b.u32(record + 8, static_cast<uint32_t>(frameTable));
    // The last list is the one write has just added for this pack.
    if (layout) layout->frameTables.back().push_back(static_cast<uint32_t>(frameTable));
    for (size_t f = 0; f < frames; ++f) {
        // Reserving nothing aligns the stream's start and yields its offset. The stream before may
        // end anywhere, since a part without values takes 10 bytes.
        const size_t stream = b.reserve(0);
        b.u32(frameTable + f * 4, static_cast<uint32_t>(stream));
        if (f < a.frames.size()) {
            for (const SsbpWriter::FramePart& r : a.frames[f]) writeFramePart(b, r);
        } else {
            // Frames that the animation does not supply still name each part once, with a default
            // entry. Supplied frames past endFrame are never written.
            for (size_t i = 0; i < partCount; ++i) {
                SsbpWriter::FramePart r;
                r.part = static_cast<int16_t>(i);
                writeFramePart(b, r);
            }
        }
    }

    // Without meshes both table offsets stay 0 in the record. With some, the tables have a slot
    // for each part, and the slots of parts without a mesh stay 0.
    if (a.meshes.empty()) return;
    const size_t uvTable = b.reserve(partCount * 4);
    const size_t triangleTable = b.reserve(partCount * 4);
    b.u32(record + 20, static_cast<uint32_t>(uvTable));
    b.u32(record + 24, static_cast<uint32_t>(triangleTable));
    // The key is the part's index and must be below the pack's part count, because it picks the
    // slot in both tables.
    for (const auto& [part, mesh] : a.meshes) {
        const size_t uv = b.reserve(8 + mesh.uvs.size() * 4);
        b.u32(uv, mesh.bindFlag);
        // The count is of vertices, not floats: six UV values give 3 and a block of 8 + 24 = 32
        // bytes. Triangles are likewise counted by threes.
        b.u32(uv + 4, static_cast<uint32_t>(mesh.uvs.size() / 2));
        for (size_t i = 0; i < mesh.uvs.size(); ++i) b.f32(uv + 8 + i * 4, mesh.uvs[i]);
        b.u32(uvTable + size_t(part) * 4, static_cast<uint32_t>(uv));
        const size_t triangles = b.reserve(4 + mesh.triangles.size() * 4);
        b.u32(triangles, static_cast<uint32_t>(mesh.triangles.size() / 3));
        for (size_t i = 0; i < mesh.triangles.size(); ++i)
            b.u32(triangles + 4 + i * 4, static_cast<uint32_t>(mesh.triangles[i]));
        b.u32(triangleTable + size_t(part) * 4, static_cast<uint32_t>(triangles));
    }
}

// Fills a 20-byte effect record and appends its nodes. A node does not hold its behaviours: it
// points to a list of offsets, and each of these points to a block of a type and its words.
void writeEffect(Buffer& b, size_t record, const SsbpWriter::Effect& e, SsbpWriter::Layout* layout) {
    b.u32(record, b.string(e.name));
    b.u16(record + 4, e.fps);
    b.u16(record + 6, e.lockRandSeed);
    b.u16(record + 8, e.lockedSeed);
    b.u16(record + 10, e.layoutScaleX);
    b.u16(record + 12, e.layoutScaleY);
    b.u16(record + 14, static_cast<int>(e.nodes.size()));
    // All node records are reserved together, so they stay 16 bytes apart although the lists of
    // each node are appended while the loop runs.
    const size_t nodes = b.reserve(e.nodes.size() * 16);
    b.u32(record + 16, static_cast<uint32_t>(nodes));
    if (layout) layout->nodeTables.push_back(static_cast<uint32_t>(nodes));
    for (size_t n = 0; n < e.nodes.size(); ++n) {
        const SsbpWriter::EffectNode& node = e.nodes[n];
        const size_t base = nodes + n * 16;
        b.u16(base, node.index);
        b.u16(base + 2, node.parentIndex);
        b.u16(base + 4, node.type);
        b.u16(base + 6, node.cellIndex);
        b.u16(base + 8, node.blendType);
        b.u16(base + 10, static_cast<int>(node.behaviours.size()));
        const size_t list = b.reserve(node.behaviours.size() * 4);
        b.u32(base + 12, static_cast<uint32_t>(list));
        for (size_t k = 0; k < node.behaviours.size(); ++k) {
            const SsbpWriter::Behaviour& behaviour = node.behaviours[k];
            // The block stores the type but not the number of words.
            const size_t values = b.reserve(4 + behaviour.words.size() * 4);
            b.u32(values, static_cast<uint32_t>(behaviour.type));
            for (size_t i = 0; i < behaviour.words.size(); ++i) b.u32(values + 4 + i * 4, behaviour.words[i]);
            b.u32(list + k * 4, static_cast<uint32_t>(values));
        }
    }
}

}  // namespace

// Packs a behaviour of type 1 into eleven words in the order of the parameters. The floats are
// kept as their bit patterns, not converted to whole numbers.
SsbpWriter::Behaviour SsbpWriter::Behaviour::basic(int32_t priority, int32_t maximumParticles,
                                                   int32_t perEmission, int32_t interval, int32_t lifetime,
                                                   float speedMin, float speedMax, int32_t lifespanMin,
                                                   int32_t lifespanMax, float angle, float angleVariance) {
    const auto i = [](int32_t v) { return static_cast<uint32_t>(v); };
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    return {1,
            {i(priority), i(maximumParticles), i(perEmission), i(interval), i(lifetime), f(speedMin),
             f(speedMax), i(lifespanMin), i(lifespanMax), f(angle), f(angleVariance)}};
}

SsbpWriter::EffectNode SsbpWriter::EffectNode::of(int16_t index, int16_t parent, int16_t type, int32_t maximum) {
    EffectNode n;
    n.index = index;
    n.parentIndex = parent;
    n.type = type;
    n.cellIndex = 0;
    // Only a node of type 1 gets a behaviour, with maximum as its particle limit; for other types
    // maximum has no effect.
    if (type == 1) n.behaviours = {Behaviour::basic(0, maximum, 1, 1, 30, 1.0f, 2.0f, 20, 20, 0.0f, 90.0f)};
    return n;
}

// Stores the bits of each float, so -0.5 becomes 0xBF000000.
SsbpWriter::Behaviour SsbpWriter::Behaviour::floats(int32_t type, const std::vector<float>& values) {
    Behaviour b{type, {}};
    for (float v : values) b.words.push_back(std::bit_cast<uint32_t>(v));
    return b;
}

// Negative values keep their two's complement form, so -1 becomes 0xFFFFFFFF.
SsbpWriter::Behaviour SsbpWriter::Behaviour::ints(int32_t type, const std::vector<int32_t>& values) {
    Behaviour b{type, {}};
    for (int32_t v : values) b.words.push_back(static_cast<uint32_t>(v));
    return b;
}

std::string SsbpWriter::write(const Model& model, Layout* layout) {
    Buffer b;
    // The header must be the first block, since its fields are written at fixed offsets from 0:
    // the table offsets at 16, 20 and 24, their counts at 28, 30 and 32.
    b.reserve(36);
    // A model without a folder leaves 0 here, which differs from an empty folder name, whose text
    // has a real offset.
    if (model.imageFolder) b.u32(12, b.string(*model.imageFolder));

    // Cells refer to their map by file offset, so the offsets are kept here by the map's place in
    // the model.
    std::vector<uint32_t> cellMaps;
    for (const CellMap& map : model.cellMaps) {
        const size_t record = b.reserve(16);
        b.u32(record + 4, b.string(map.imagePath));
        b.u16(record + 8, map.index);
        b.u16(record + 10, map.wrapMode);
        b.u16(record + 12, map.filterMode);
        cellMaps.push_back(static_cast<uint32_t>(record));
    }
    const size_t cellTable = b.reserve(model.cells.size() * 44);
    b.u32(16, static_cast<uint32_t>(cellTable));
    b.u16(28, static_cast<int>(model.cells.size()));
    for (size_t i = 0; i < model.cells.size(); ++i) {
        const Cell& c = model.cells[i];
        const size_t base = cellTable + i * 44;
        // c.map is a place in model.cellMaps, not the map's own index field. at() throws for one
        // out of range, negative ones included, as the cast makes them huge.
        b.u32(base + 4, cellMaps.at(static_cast<size_t>(c.map)));
        b.u16(base + 10, c.x);
        b.u16(base + 12, c.y);
        b.u16(base + 14, c.width);
        b.u16(base + 16, c.height);
        b.f32(base + 20, c.pivotX);
        b.f32(base + 24, c.pivotY);
        b.f32(base + 28, c.left);
        b.f32(base + 32, c.top);
        b.f32(base + 36, c.right);
        b.f32(base + 40, c.bottom);
    }
    // Clears whatever a reused Layout held. This has to come before the first field is set and
    // before the packs and effects append to its lists.
    if (layout) {
        *layout = Layout();
        layout->cellTable = static_cast<uint32_t>(cellTable);
        layout->cellMaps = cellMaps;
    }

    const size_t packTable = b.reserve(model.packs.size() * 16);
    b.u32(20, static_cast<uint32_t>(packTable));
    b.u16(30, static_cast<int>(model.packs.size()));
    if (layout) layout->packTable = static_cast<uint32_t>(packTable);
    for (size_t p = 0; p < model.packs.size(); ++p) {
        const Pack& pack = model.packs[p];
        const size_t base = packTable + p * 16;
        b.u32(base, b.string(pack.name));
        b.u16(base + 12, static_cast<int>(pack.parts.size()));
        b.u16(base + 14, static_cast<int>(pack.animations.size()));
        // The part records are reserved in one run before their names are appended, so record i
        // stays at parts + i * 32.
        const size_t parts = b.reserve(pack.parts.size() * 32);
        b.u32(base + 4, static_cast<uint32_t>(parts));
        for (size_t i = 0; i < pack.parts.size(); ++i) {
            const Part& part = pack.parts[i];
            const size_t record = parts + i * 32;
            b.u32(record, b.string(part.name));
            b.u16(record + 6, part.parentIndex);
            b.u16(record + 8, part.type);
            b.u16(record + 12, part.blendMode);
            // Empty keys and effect names are written too, so these offsets point to an empty text
            // and are never 0.
            b.u32(record + 16, b.string(part.instanceKey));
            b.u32(record + 20, b.string(part.effectName));
            b.u16(record + 28, part.maskInfluence);
        }
        const size_t animations = b.reserve(pack.animations.size() * 52);
        b.u32(base + 8, static_cast<uint32_t>(animations));
        if (layout) {
            layout->partTables.push_back(static_cast<uint32_t>(parts));
            layout->animationTables.push_back(static_cast<uint32_t>(animations));
            // Opens this pack's list of frame tables; writeAnimation appends to the last list, so
            // this has to run before the loop.
            layout->frameTables.emplace_back();
        }
        for (size_t a = 0; a < pack.animations.size(); ++a)
            writeAnimation(b, animations + a * 52, pack, pack.animations[a], layout);
    }

    const size_t effectTable = b.reserve(model.effects.size() * 20);
    b.u32(24, static_cast<uint32_t>(effectTable));
    b.u16(32, static_cast<int>(model.effects.size()));
    if (layout) layout->effectTable = static_cast<uint32_t>(effectTable);
    for (size_t e = 0; e < model.effects.size(); ++e)
        writeEffect(b, effectTable + e * 20, model.effects[e], layout);
    return b.bytes;
}

// Makes one pack with two animations, one cell and one effect, all tied together by index or name.
// Reordering the parts or renaming things means changing the references too.
SsbpWriter::Model SsbpWriter::fixture(const std::string& imagePath) {
    Model model;
    model.cellMaps.push_back({imagePath, 0, 0, 1});
    model.cells.push_back(Cell{});

    Pack pack;
    pack.name = "hero";
    // Parts are referred to by position: the second value is the parent's index, the defaults and
    // meshes below count the same way, and "spark" names the effect added further down.
    pack.parts = {
        {"root", -1, ss::SS_PART_PLAIN_A, 0, "", "", 0},
        {"body", 0, ss::SS_PART_PLAIN_A, 0, "", "", 1},
        {"mask", 0, ss::SS_PART_MASK, 0, "", "", 1},
        {"mesh", 0, ss::SS_PART_MESH, 0, "", "", 0},
        {"inst", 0, ss::SS_PART_INSTANCE, 0, "hero/idle", "", 0},
        {"fx", 0, ss::SS_PART_PLAIN_A, 2, "", "spark", 0},
    };
    ss::SsPartValues withCell;
    withCell.cellIndex = 0;
    Animation idle;
    idle.name = "idle";
    idle.endFrame = 1;
    idle.defaults = {ss::SsPartValues(), withCell,           withCell,
                     withCell,           ss::SsPartValues(), ss::SsPartValues()};
    // Key 3 is the part "mesh": three UV pairs and one triangle over them.
    idle.meshes[3] = Mesh{0, {0, 0, 1, 0, 0, 1}, {0, 1, 2}};
    // Frame 1 moves the body and gives the mesh its vertices.
    std::vector<FramePart> frame1;
    for (int16_t i = 0; i < 6; ++i) {
        FramePart r;
        r.part = i;
        frame1.push_back(r);
    }
    frame1[1].flags = ss::SS_FLAG_POSITION_X | ss::SS_FLAG_OPACITY | ss::SS_FLAG_CELL_INDEX;
    frame1[1].floats[4] = 12.5f;
    frame1[1].opacity = 128;
    frame1[1].cellIndex = 0;
    frame1[3].flags2 = ss::SS_FLAG2_MESHDATA;
    frame1[3].meshVertices = {0, 0, 0, 8, 0, 0, 0, 8, 0};
    // Copied after frame1 is complete, so both frames carry the mesh vertices. Clearing the body's
    // flags is enough to drop its values, as writeFramePart writes only what is flagged.
    std::vector<FramePart> frame0 = frame1;
    frame0[1].flags = 0;
    idle.frames = {frame0, frame1};
    // It gets no frames of its own, so writeAnimation fills its streams with default entries.
    Animation run;
    run.name = "run";
    run.defaults = idle.defaults;
    run.meshes = idle.meshes;
    pack.animations = {idle, run};
    model.packs.push_back(pack);

    Effect spark;
    spark.name = "spark";
    spark.fps = 60;
    spark.layoutScaleX = 50;
    EffectNode root;
    root.index = 0;
    EffectNode first;
    first.index = 1;
    first.parentIndex = 0;
    first.type = 1;
    first.cellIndex = 0;
    // Four payloads of different lengths, 1, 11, 2 and 3 words, so the offsets in the behaviour
    // list are not evenly spaced.
    first.behaviours = {Behaviour::ints(0, {7}),
                        Behaviour::basic(2, 16, 4, 10, 30, 1.0f, 2.0f, 20, 40, 0.0f, 45.0f),
                        Behaviour::floats(4, {0.0f, -0.5f}), Behaviour::ints(18, {1, 2, 3})};
    EffectNode second;
    second.index = 2;
    // The parent is the first emitting node and not the root, which makes a chain of three.
    second.parentIndex = 1;
    second.type = 1;
    second.cellIndex = 0;
    second.blendType = 1;
    second.behaviours = {Behaviour::basic(1, 8, 1, 5, 10, 0.5f, 0.5f, 10, 10, 90.0f, 0.0f)};
    spark.nodes = {root, first, second};
    model.effects.push_back(spark);
    return model;
}

// Overwrites two bytes in place, low byte first: 0x1234 becomes 34 12. The string never grows;
// at() throws when the offset lies past its end.
void SsbpWriter::putU16(std::string& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = static_cast<char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void SsbpWriter::putU32(std::string& bytes, size_t offset, uint32_t value) {
    putU16(bytes, offset, static_cast<uint16_t>(value & 0xFFFF));
    putU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

// Goes from the highest byte down, undoing putU32. The cast to uint8_t matters where char is
// signed: a byte of 0xFF would otherwise widen to 0xFFFFFFFF and spoil the bits above it.
uint32_t SsbpWriter::getU32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + size_t(i)));
    return value;
}

}  // namespace testsupport
