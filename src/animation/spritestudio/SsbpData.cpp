/*
 * Takes the bytes of one ssbp image, verifies them, and then copies typed records out of them on
 * request. create builds the object first and lends it to a Checker, which reads through the same
 * getters and bounded reads that later callers use, so both interpret the bytes alike. The check
 * runs from the header down through tables to single records, each table being tested before its
 * entries are followed. The first failure leaves a message and returns false up the call chain,
 * and create then returns null. Texts come back as views into the image, so they last only as long
 * as the SsbpData they came from.
 */
#include "animation/spritestudio/SsbpData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "animation/spritestudio/SsFrameStream.h"
#include "engine/base/Log.h"

namespace ss {
namespace {

// The 64-bit parameter holds both negative counts and unsigned 32-bit offsets without change:
// offset 4294967295 prints as such and not as -1.
std::string number(int64_t n) {
    return std::to_string(n);
}

// Walks the whole image once. Messages name records by their indices only:
// names from the file could hold anything, and the refusal is one log line.
class Checker {
public:
    // Keeps a reference, so the data must outlive the checker. For a file of 1,000 bytes the
    // budgets are 104,000 items and 6,096 text bytes.
    explicit Checker(const SsbpData& data)
        : _data(data),
          // Records may share their tables (packs pointing at one animation
          // table, frames at one stream), so the walk is bounded by work, not
          // by bytes: far more than any real file needs (each item checked
          // takes at least two bytes of its own, shared streams are walked
          // once), far less than a crafted file could ask for.
          _budget(4 * static_cast<uint64_t>(data.size()) + 100'000),
          // Texts that do not overlap take at most the file once; twice that
          // leaves room for texts that share their ends.
          _scanBudget(2 * static_cast<uint64_t>(data.size()) + SsbpData::MAX_STRING_LENGTH) {}

    // "" when the image passes, else the failing field.
    std::string run() {
        // The && chain stops at the first failing stage, so _error holds that failure's message.
        // The header has to come first because the other stages loop over its counts.
        if (header() && cells() && packs() && effects()) return {};
        return _error;
    }

private:
    // Returns false in every case, so a check can be written as "return fail(...)" or "condition
    // || fail(...)".
    bool fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    bool spend(uint64_t items) {
        // Compared before subtracting: _budget is unsigned and would wrap to a huge allowance if
        // it went below zero.
        if (items > _budget) return fail("the records ask for more checking than the file size allows");
        _budget -= items;
        return true;
    }

    bool count(int value, const std::string& what) {
        return value >= 0 || fail(what + ": count " + number(value) + " is negative");
    }

    // Signed counts have to pass count() before they come here, since items is converted to
    // unsigned. Zero items pass with any offset up to and including the file size. Three cells at
    // offset 34 need 3 x 44 = 132 bytes, so a file of at least 166.
    bool table(uint64_t offset, int64_t items, uint32_t itemSize, const std::string& what) {
        if (_data.contains(offset, static_cast<uint64_t>(items), itemSize)) return true;
        return fail(what + ": " + number(items) + " x " + number(itemSize) + " bytes at offset " +
                    number(static_cast<int64_t>(offset)) + " run past the end of the file (" +
                    number(static_cast<int64_t>(_data.size())) + " bytes)");
    }

    // The string whose offset is stored at `field`. Records may share a
    // string, or point into the middle of one: each offset is scanned once,
    // and all scanning together is bounded by the file size.
    bool string(uint64_t field, const std::string& what) {
        // The field itself must already lie inside a checked table: readU32 gives 0 outside the
        // image, and 0 would then be scanned as an ordinary text offset.
        const uint32_t offset = _data.readU32(field);
        if (_strings.contains(offset)) return true;
        const int64_t length = _data.stringLength(offset);
        if (length < 0)
            return fail(what + ": the text at offset " + number(offset) + " does not end inside the file within " +
                        number(int64_t(SsbpData::MAX_STRING_LENGTH)) + " bytes");
        // The terminator is counted too, so even an empty text costs one. "hero" at offset 100
        // costs 5 bytes, and another record pointing at offset 102 costs 3 more.
        const uint64_t scanned = uint64_t(length) + 1;
        if (scanned > _scanBudget) return fail(what + ": the texts ask for more reading than the file size allows");
        _scanBudget -= scanned;
        _strings.insert(offset);
        return true;
    }

    // The default-value and frame checks call this with an index they already know to be too
    // large, just to get the message. They compare first themselves so that passing records build
    // no strings.
    bool cellIndex(int index, const std::string& what) {
        if (index < _data.getCellCount()) return true;  // negative: no cell
        return fail(what + ": cell index " + number(index) + " is beyond the " +
                    number(_data.getCellCount()) + " cells");
    }

    bool header() {
        // Has to precede every other read. Reads past the end give 0, so a file too short to hold
        // the counts would otherwise look like one with empty tables and pass.
        if (_data.size() < SsbpData::HEADER_SIZE)
            return fail("header: the file has " + number(static_cast<int64_t>(_data.size())) + " bytes, " +
                        number(SsbpData::HEADER_SIZE) + " needed");
        // Offset 0 stands for "no folder", as in getImageFolder. The texts of other records have
        // no such exemption and must end properly even when empty.
        if (_data.readU32(12) != 0 && !string(12, "header image folder")) return false;
        return count(_data.getCellCount(), "header number of cells") &&
               count(_data.getAnimePackCount(), "header number of anime packs") &&
               count(_data.getEffectFileCount(), "header number of effect files");
    }

    bool cells() {
        const int cellCount = _data.getCellCount();
        // The table is tested before the loop so that the reads below land on real cell records;
        // the count was found non-negative in header().
        if (!table(_data.readU32(16), cellCount, SsbpData::CELL_SIZE, "cell table") || !spend(cellCount))
            return false;
        // Cell maps are numbered in order of first appearance: a cell names
        // a map already met or the next one.
        int maps = 0;
        const uint64_t cellTable = _data.readU32(16);
        for (int i = 0; i < cellCount; ++i) {
            const std::string what = "cell " + number(i);
            const uint64_t mapOffset = _data.readU32(cellTable + uint64_t(i) * SsbpData::CELL_SIZE + 4);
            if (!table(mapOffset, 1, SsbpData::CELL_MAP_SIZE, what + " cell map") ||
                !string(mapOffset + 4, what + " image path"))
                return false;
            // Cells with map indices 0, 1, 0 pass and leave maps at 2, while 0, 2 fails at the
            // second cell because only one map has been met. The indices in use therefore run from
            // 0 without gaps, and can number an array of maps.
            const int mapIndex = _data.readS16(mapOffset + 8);
            if (mapIndex < 0 || mapIndex > maps)
                return fail(what + ": cell map index " + number(mapIndex) + " is beyond the " + number(maps) +
                            " cell maps met so far");
            if (mapIndex == maps) ++maps;
        }
        return true;
    }

    bool packs() {
        const int packCount = _data.getAnimePackCount();
        if (!table(_data.readU32(20), packCount, SsbpData::ANIME_PACK_SIZE, "anime pack table")) return false;
        // Each pack charges the budget for its own parts and animations, so packs that share one
        // table pay for it again each time.
        for (int p = 0; p < packCount; ++p)
            if (!pack(p)) return false;
        return true;
    }

    bool pack(int p) {
        const std::string what = "anime pack " + number(p);
        const uint64_t base = _data.readU32(20) + uint64_t(p) * SsbpData::ANIME_PACK_SIZE;
        if (!string(base, what + " name")) return false;
        const SsAnimePackRecord pack = _data.getAnimePack(p);
        // Negative counts are refused before the table tests and spend() below, which work on
        // unsigned values.
        if (!count(pack.partCount, what + " number of parts") ||
            !count(pack.animationCount, what + " number of animations"))
            return false;
        if (pack.partCount > SS_MAX_PARTS)
            return fail(what + ": " + number(pack.partCount) + " parts, at most " + number(SS_MAX_PARTS));
        if (!table(pack.partTable, pack.partCount, SsbpData::PART_SIZE, what + " part table") ||
            !table(pack.animationTable, pack.animationCount, SsbpData::ANIMATION_SIZE,
                   what + " animation table") ||
            !spend(uint64_t(pack.partCount) + pack.animationCount))
            return false;
        // Parts go before animations: animation() reads each part's type to decide which parts
        // need their mesh tables checked.
        for (int i = 0; i < pack.partCount; ++i)
            if (!part(pack, i, what + " part " + number(i))) return false;
        for (int a = 0; a < pack.animationCount; ++a)
            if (!animation(pack, a, what + " animation " + number(a))) return false;
        return true;
    }

    bool part(const SsAnimePackRecord& pack, int i, const std::string& what) {
        const uint64_t base = pack.partTable + uint64_t(i) * SsbpData::PART_SIZE;
        // Offsets 0, 16 and 20 are the three text fields that getPart reads; a new text field
        // there needs a check here as well.
        if (!string(base, what + " name") || !string(base + 16, what + " instance key") ||
            !string(base + 20, what + " effect name"))
            return false;
        const int parent = _data.getPart(pack, i).parentIndex;
        // Part 3 may name 0, 1 or 2 as its parent; -1, 3 and 4 are refused. A single forward pass
        // over the parts thus meets each parent before its children. Part 0 is exempt, having no
        // part below it.
        if (i > 0 && (parent < 0 || parent >= i))
            return fail(what + ": parent index " + number(parent) + " is not below the part");
        return true;
    }

    bool animation(const SsAnimePackRecord& pack, int a, const std::string& what) {
        const uint64_t base = pack.animationTable + uint64_t(a) * SsbpData::ANIMATION_SIZE;
        if (!string(base, what + " name")) return false;
        const SsAnimationRecord animation = _data.getAnimation(pack, a);
        if (animation.startFrame < 0)
            return fail(what + ": start frame " + number(animation.startFrame) + " is negative");
        if (animation.endFrame < animation.startFrame)
            return fail(what + ": end frame " + number(animation.endFrame) + " is before the start frame " +
                        number(animation.startFrame));
        // The frame table is indexed from frame 0, not from the start frame: an animation from 10
        // to 30 needs 31 entries. The end frame was read from 16 bits, so adding 1 cannot
        // overflow.
        const int frames = animation.endFrame + 1;
        // Only the parts are charged here; frame() charges for the frames one by one.
        if (!table(animation.defaultsTable, pack.partCount, SsbpData::DEFAULT_VALUES_SIZE,
                   what + " default values") ||
            !table(animation.frameTable, frames, 4, what + " frame table") ||
            !spend(uint64_t(pack.partCount)))
            return false;
        for (int i = 0; i < pack.partCount; ++i) {
            const int cell = _data.getDefaultValues(animation, i).cellIndex;
            // A negative index passes and means that the part shows no cell by default.
            if (cell >= _data.getCellCount())
                return cellIndex(cell, what + " default values of part " + number(i));
        }
        // Meshes are checked before the frames because the frame streams are decoded against this
        // animation's mesh tables. Parts of other types are skipped, as their entries need not
        // point at anything.
        for (int i = 0; i < pack.partCount; ++i) {
            if (_data.getPart(pack, i).type == SS_PART_MESH &&
                !mesh(animation, i, what + " mesh of part " + number(i)))
                return false;
        }
        for (int f = 0; f < frames; ++f)
            if (!frame(pack, animation, f, what)) return false;
        return true;
    }

    bool mesh(const SsAnimationRecord& animation, int partIndex, const std::string& what) {
        // Both tables hold one 4-byte offset per part, indexed by part number and not by mesh
        // number, so only this part's entries are tested.
        const uint64_t uvEntry = animation.meshUvTable + uint64_t(partIndex) * 4;
        const uint64_t triangleEntry = animation.meshTriangleTable + uint64_t(partIndex) * 4;
        // The order follows the pointers: first the two entries, then the records they point at.
        // The texture-coordinate record starts with 8 bytes, flag and vertex count; the triangle
        // record starts with its 4-byte count.
        if (!table(uvEntry, 1, 4, what + " texture-coordinate table") ||
            !table(triangleEntry, 1, 4, what + " triangle table") ||
            !table(_data.readU32(uvEntry), 1, 8, what + " texture-coordinate record") ||
            !table(_data.readU32(triangleEntry), 1, 4, what + " triangle record"))
            return false;
        const SsMeshUvRecord uv = _data.getMeshUv(animation, partIndex);
        // The vertex count is a full unsigned 32-bit value. Multiplied by 8 in 64 bits it cannot
        // wrap, so an oversized count fails against the file size.
        if (!table(uv.uvOffset, uv.vertexCount, 8, what + " texture coordinates")) return false;
        const SsMeshTriangleRecord triangles = _data.getMeshTriangles(animation, partIndex);
        // A triangle takes 12 bytes, three 4-byte indices, and costs three items. The count is
        // widened before the multiplication because times 3 could wrap in 32 bits.
        if (!table(triangles.indexOffset, triangles.triangleCount, 12, what + " triangles") ||
            !spend(uint64_t(triangles.triangleCount) * 3))
            return false;
        // Indices are kept in 16 bits: each must name a vertex of the mesh.
        for (uint64_t k = 0; k < uint64_t(triangles.triangleCount) * 3; ++k) {
            const int32_t index = _data.readS32(triangles.indexOffset + k * 4);
            // The sign is tested before the cast to unsigned. With 4 vertices, 0 to 3 pass; with
            // 70,000 vertices, 65,536 is still refused because it does not fit in 16 bits. A mesh
            // without vertices can have no triangles.
            if (index < 0 || static_cast<uint32_t>(index) >= uv.vertexCount || index > 0xFFFF)
                return fail(what + ": triangle index " + number(index) + " is not below the vertex count " +
                            number(uv.vertexCount));
        }
        return true;
    }

    bool frame(const SsAnimePackRecord& pack, const SsAnimationRecord& animation, int f,
               const std::string& animationWhat) {
        // Each frame costs one item even when its stream has been walked already, which bounds
        // long frame tables that repeat one offset.
        if (!spend(1)) return false;
        // Messages are made only on failure: this runs for every record.
        const auto where = [&] { return animationWhat + " frame " + number(f); };
        const uint32_t offset = _data.readU32(animation.frameTable + uint64_t(f) * 4);
        if (offset >= _data.size())
            return fail(where() + ": stream offset " + number(offset) + " is past the end of the file");
        // A stream decodes the same way wherever it is used with the same
        // parts, defaults and meshes: frames that share one are walked once.
        const StreamUse use{offset, pack.partTable, animation.defaultsTable, animation.meshUvTable,
                            pack.partCount};
        // Marked before the walk, which is harmless because a failing stream ends the whole check.
        // Ten frames sharing one stream in a pack of 20 parts cost 10 + 20 items rather than 10 +
        // 200.
        if (!_walked.insert(use).second) return true;
        if (!spend(uint64_t(pack.partCount))) return false;
        SsFrameStream stream(_data, pack, animation, offset);
        SsFrameRecord record;
        while (stream.next(record)) {
            // Defaults were checked in animation(), but a stream record carries its own cell
            // index, so each record is tested too. The message takes the count minus one, as the
            // current record is already counted.
            if (record.values.cellIndex >= _data.getCellCount())
                return cellIndex(record.values.cellIndex,
                                 where() + " record " + number(stream.getRecordCount() - 1));
        }
        // next() returns false both at the regular end and on an error, so the loop's end alone
        // does not show that the stream is good.
        if (stream.failed()) return fail(where() + " " + stream.getError());
        return true;
    }

    bool effects() {
        const int effectCount = _data.getEffectFileCount();
        if (!table(_data.readU32(24), effectCount, SsbpData::EFFECT_FILE_SIZE, "effect file table"))
            return false;
        for (int e = 0; e < effectCount; ++e)
            if (!effect(e)) return false;
        return true;
    }

    bool effect(int e) {
        const std::string what = "effect " + number(e);
        // The name field is the first of the record, so the record's base is also the field's
        // offset.
        if (!string(_data.readU32(24) + uint64_t(e) * SsbpData::EFFECT_FILE_SIZE, what + " name"))
            return false;
        const SsEffectFileRecord effect = _data.getEffectFile(e);
        // The negative test comes first, then the table, then the budget; the node loop relies on
        // all three.
        if (!count(effect.nodeCount, what + " number of nodes") ||
            !table(effect.nodeTable, effect.nodeCount, SsbpData::EFFECT_NODE_SIZE, what + " node table") ||
            !spend(uint64_t(effect.nodeCount)))
            return false;
        for (int n = 0; n < effect.nodeCount; ++n)
            if (!node(effect, n, what + " node " + number(n))) return false;
        return true;
    }

    bool node(const SsEffectFileRecord& effect, int n, const std::string& what) {
        const SsEffectNodeRecord node = _data.getEffectNode(effect, n);
        // Nodes are linked under their parents: a parent after its child
        // (or the node itself) could close a cycle.
        if (node.parentIndex >= effect.nodeCount || (n > 0 && node.parentIndex >= n))
            return fail(what + ": parent index " + number(node.parentIndex) + " is not below the node");
        if (!cellIndex(node.cellIndex, what) || !count(node.behaviourCount, what + " number of behaviours") ||
            !table(node.behaviourList, node.behaviourCount, 4, what + " behaviour list") ||
            !spend(uint64_t(node.behaviourCount)))
            return false;
        for (int k = 0; k < node.behaviourCount; ++k) {
            const std::string where = what + " behaviour " + number(k);
            // The list holds offsets, each leading to a record that starts with its type. The type
            // has to be read first because it decides how many 4-byte values the next test must
            // cover.
            if (!table(_data.readU32(node.behaviourList + uint64_t(k) * 4), 1, 4, where + " type"))
                return false;
            const SsBehaviourRecord behaviour = _data.getBehaviour(node, k);
            if (!table(behaviour.valuesOffset, ssBehaviourValueCount(behaviour.type), 4, where + " values"))
                return false;
            if (behaviour.type == 1) {
                // The second value of a type 1 behaviour, 4 bytes after the first, is its particle
                // maximum. The cap is applied here so that code sizing storage by it has a known
                // upper limit.
                const int32_t maximum = _data.readS32(behaviour.valuesOffset + 4);
                if (maximum > SS_MAX_PARTICLES)
                    return fail(where + ": maximum particles " + number(maximum) + ", at most " +
                                number(SS_MAX_PARTICLES));
            }
        }
        return true;
    }

    // Must name everything the decoding of a stream depends on. If decoding comes to use another
    // table, add its offset here and to the hash, or a stream checked under one table would be
    // skipped under another.
    struct StreamUse {
        uint32_t stream, partTable, defaultsTable, meshUvTable;
        int partCount;
        bool operator==(const StreamUse&) const = default;
    };
    struct StreamUseHash {
        size_t operator()(const StreamUse& u) const {
            // Folds the fields in one by one, with unsigned wraparound as part of the mixing. The
            // final shift brings high bits down into the low ones, which pick the bucket in many
            // hash tables. Equal uses hash equally because the same fields go in.
            uint64_t h = u.stream;
            for (uint64_t v : {uint64_t(u.partTable), uint64_t(u.defaultsTable), uint64_t(u.meshUvTable),
                               uint64_t(uint32_t(u.partCount))})
                h = h * 0x9E3779B97F4A7C15ull + v;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };

    const SsbpData& _data;
    // Both budgets only go down during a run, so a Checker serves for one run.
    uint64_t _budget;
    uint64_t _scanBudget;
    std::unordered_set<uint32_t> _strings;  // offsets of the texts found good
    std::unordered_set<StreamUse, StreamUseHash> _walked;
    // Stays empty until a check fails; create takes an empty result as success, so every failure
    // needs a non-empty message.
    std::string _error;
};

}  // namespace

std::unique_ptr<SsbpData> SsbpData::create(std::string bytes, std::string name) {
    // The constructor is private, so std::make_unique cannot reach it and new is called here
    // directly.
    std::unique_ptr<SsbpData> data(new SsbpData(std::move(bytes), std::move(name)));
    const std::string error = Checker(*data).run();
    if (!error.empty()) {
        // Uses data->_name because the parameter was moved from above. Returning null then frees
        // the image along with its owner.
        engine::Log::warning("ssbp \"%s\": %s; the file is refused", data->_name.c_str(), error.c_str());
        return nullptr;
    }
    return data;
}

// Puts the value together byte by byte, so neither the machine's byte order nor the alignment of
// the offset matters: bytes 34 12 (hex) give 0x1234. Reading them as uint8_t keeps bytes from 0x80
// up from being sign-extended.
uint16_t SsbpData::readU16(uint64_t offset) const {
    if (!contains(offset, 1, 2)) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(_bytes.data()) + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t SsbpData::readU32(uint64_t offset) const {
    if (!contains(offset, 1, 4)) return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(_bytes.data()) + offset;
    // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would run into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float SsbpData::readF32(uint64_t offset) const {
    // Reinterprets the bits without conversion, so every pattern comes through, NaN included.
    // Outside the image the zero bits give 0.0f.
    return std::bit_cast<float>(readU32(offset));
}

int64_t SsbpData::stringLength(uint64_t offset) const {
    // Needed before the subtraction below, which is unsigned and would wrap for an offset beyond
    // the end.
    if (offset >= _bytes.size()) return -1;
    const char* start = _bytes.data() + offset;
    // One byte more than the longest text is searched, to leave room for the terminator: 4,096
    // characters plus the NUL pass, 4,097 characters do not. Near the end of the image the search
    // stops at its last byte.
    const void* end = std::memchr(start, 0, std::min<uint64_t>(_bytes.size() - offset, MAX_STRING_LENGTH + 1));
    return end ? static_cast<const char*>(end) - start : -1;
}

// Returns a view into the image without copying. An empty text and a bad offset both give ""; use
// stringLength, which gives 0 or -1, to tell them apart.
std::string_view SsbpData::readString(uint64_t offset) const {
    const int64_t length = stringLength(offset);
    if (length < 0) return {};
    return std::string_view(_bytes.data() + offset, static_cast<size_t>(length));
}

std::string_view SsbpData::getImageFolder() const {
    const uint32_t offset = readU32(12);
    // Without the zero test, a header with no folder would return the file's first bytes as text.
    return offset == 0 ? std::string_view() : readString(offset);
}

SsCellRecord SsbpData::getCell(int index) const {
    SsCellRecord cell;
    if (index < 0 || index >= getCellCount()) return cell;
    // The index is widened so the product is computed in 64 bits. With the table at 34, cell 2
    // starts at 34 + 2 x 44 = 122.
    const uint64_t base = readU32(16) + uint64_t(index) * CELL_SIZE;
    cell.cellMapOffset = readU32(base + 4);
    // Two steps away: the cell holds the offset of its map record, and that record holds the
    // offset of the path. Cells can share one map record.
    cell.cellMap.imagePath = readString(readU32(cell.cellMapOffset + 4));
    cell.cellMap.index = readS16(cell.cellMapOffset + 8);
    cell.cellMap.wrapMode = readS16(cell.cellMapOffset + 10);
    cell.cellMap.filterMode = readS16(cell.cellMapOffset + 12);
    cell.x = readS16(base + 10);
    cell.y = readS16(base + 12);
    // Sizes are read unsigned and reach 65,535, while the position above is signed.
    cell.width = readU16(base + 14);
    cell.height = readU16(base + 16);
    cell.pivotX = readF32(base + 20);
    cell.pivotY = readF32(base + 24);
    cell.left = readF32(base + 28);
    cell.top = readF32(base + 32);
    cell.right = readF32(base + 36);
    cell.bottom = readF32(base + 40);
    return cell;
}

// The returned record carries the table offsets and counts that getPart and getAnimation use, so
// pass it back only to the SsbpData it came from.
SsAnimePackRecord SsbpData::getAnimePack(int index) const {
    SsAnimePackRecord pack;
    if (index < 0 || index >= getAnimePackCount()) return pack;
    const uint64_t base = readU32(20) + uint64_t(index) * ANIME_PACK_SIZE;
    pack.name = readString(readU32(base));
    pack.partTable = readU32(base + 4);
    pack.animationTable = readU32(base + 8);
    pack.partCount = readS16(base + 12);
    pack.animationCount = readS16(base + 14);
    return pack;
}

SsPartRecord SsbpData::getPart(const SsAnimePackRecord& pack, int index) const {
    SsPartRecord part;
    // The limit is the count inside the given record, so a default-constructed pack record is only
    // as empty as its own partCount says.
    if (index < 0 || index >= pack.partCount) return part;
    const uint64_t base = pack.partTable + uint64_t(index) * PART_SIZE;
    part.name = readString(readU32(base));
    part.parentIndex = readS16(base + 6);
    part.type = readS16(base + 8);
    part.blendMode = readS16(base + 12);
    part.instanceKey = readString(readU32(base + 16));
    part.effectName = readString(readU32(base + 20));
    part.maskInfluence = readS16(base + 28);
    return part;
}

SsAnimationRecord SsbpData::getAnimation(const SsAnimePackRecord& pack, int index) const {
    SsAnimationRecord animation;
    if (index < 0 || index >= pack.animationCount) return animation;
    const uint64_t base = pack.animationTable + uint64_t(index) * ANIMATION_SIZE;
    animation.name = readString(readU32(base));
    animation.defaultsTable = readU32(base + 4);
    animation.frameTable = readU32(base + 8);
    animation.meshUvTable = readU32(base + 20);
    animation.meshTriangleTable = readU32(base + 24);
    animation.startFrame = readS16(base + 28);
    animation.endFrame = readS16(base + 30);
    animation.fps = readS16(base + 34);
    return animation;
}

// No part count is at hand here, so only a negative index is turned away; the caller keeps
// partIndex below the partCount of the animation's pack. The last field, at 140, ends at 144,
// which is DEFAULT_VALUES_SIZE.
SsPartValues SsbpData::getDefaultValues(const SsAnimationRecord& animation, int partIndex) const {
    SsPartValues v;
    if (partIndex < 0) return v;
    const uint64_t base = animation.defaultsTable + uint64_t(partIndex) * DEFAULT_VALUES_SIZE;
    v.secondValue = readS16(base + 12);
    v.cellIndex = readS16(base + 14);
    v.opacity = readS16(base + 16);
    v.localOpacity = readS16(base + 18);
    v.maskThreshold = readS16(base + 20);
    v.positionX = readF32(base + 24);
    v.positionY = readF32(base + 28);
    v.positionZ = readF32(base + 32);
    v.pivotX = readF32(base + 36);
    v.pivotY = readF32(base + 40);
    v.rotationX = readF32(base + 44);
    v.rotationY = readF32(base + 48);
    v.rotationZ = readF32(base + 52);
    v.scaleX = readF32(base + 56);
    v.scaleY = readF32(base + 60);
    v.localScaleX = readF32(base + 64);
    v.localScaleY = readF32(base + 68);
    v.sizeX = readF32(base + 72);
    v.sizeY = readF32(base + 76);
    v.uvMoveX = readF32(base + 80);
    v.uvMoveY = readF32(base + 84);
    v.uvRotation = readF32(base + 88);
    v.uvScaleX = readF32(base + 92);
    v.uvScaleY = readF32(base + 96);
    v.boundingRadius = readF32(base + 100);
    v.instance.currentKeyframe = readS32(base + 104);
    v.instance.startFrame = readS32(base + 108);
    v.instance.endFrame = readS32(base + 112);
    v.instance.loopCount = readS32(base + 116);
    v.instance.speed = readF32(base + 120);
    v.instance.loopFlags = readU32(base + 124);
    v.effect.currentKeyframe = readS32(base + 128);
    v.effect.startTime = readS32(base + 132);
    v.effect.speed = readF32(base + 136);
    v.effect.loopFlags = readU32(base + 140);
    return v;
}

// Call it for mesh parts only, since the entries of other parts are not checked. With a record at
// 1000, the flag is at 1000, the vertex count at 1004 and the coordinates start at 1008.
SsMeshUvRecord SsbpData::getMeshUv(const SsAnimationRecord& animation, int partIndex) const {
    SsMeshUvRecord mesh;
    if (partIndex < 0) return mesh;
    const uint32_t record = readU32(animation.meshUvTable + uint64_t(partIndex) * 4);
    mesh.bindFlag = readU32(record);
    mesh.vertexCount = readU32(uint64_t(record) + 4);
    mesh.uvOffset = record + 8;
    return mesh;
}

SsMeshTriangleRecord SsbpData::getMeshTriangles(const SsAnimationRecord& animation, int partIndex) const {
    SsMeshTriangleRecord mesh;
    if (partIndex < 0) return mesh;
    const uint32_t record = readU32(animation.meshTriangleTable + uint64_t(partIndex) * 4);
    mesh.triangleCount = readU32(record);
    // The indices follow the count directly, so triangle t starts at indexOffset + 12 x t.
    mesh.indexOffset = record + 4;
    return mesh;
}

SsFrameStream SsbpData::getFrameStream(const SsAnimePackRecord& pack, const SsAnimationRecord& animation,
                                       int frame) const {
    // The end frame is included, and frames before the start frame are accepted too, since the
    // table begins at frame 0.
    if (frame < 0 || frame > animation.endFrame) return {};
    return SsFrameStream(*this, pack, animation, readU32(animation.frameTable + uint64_t(frame) * 4));
}

SsEffectFileRecord SsbpData::getEffectFile(int index) const {
    SsEffectFileRecord effect;
    if (index < 0 || index >= getEffectFileCount()) return effect;
    const uint64_t base = readU32(24) + uint64_t(index) * EFFECT_FILE_SIZE;
    effect.name = readString(readU32(base));
    effect.fps = readS16(base + 4);
    effect.lockRandSeed = readS16(base + 6);
    effect.lockedSeed = readS16(base + 8);
    effect.layoutScaleX = readS16(base + 10);
    effect.layoutScaleY = readS16(base + 12);
    effect.nodeCount = readS16(base + 14);
    effect.nodeTable = readU32(base + 16);
    return effect;
}

SsEffectNodeRecord SsbpData::getEffectNode(const SsEffectFileRecord& effect, int index) const {
    SsEffectNodeRecord node;
    if (index < 0 || index >= effect.nodeCount) return node;
    // nodeTable and nodeCount come from the effect record, so that record must be from this same
    // image.
    const uint64_t base = effect.nodeTable + uint64_t(index) * EFFECT_NODE_SIZE;
    node.index = readS16(base);
    node.parentIndex = readS16(base + 2);
    node.type = readS16(base + 4);
    node.cellIndex = readS16(base + 6);
    node.blendType = readS16(base + 8);
    node.behaviourCount = readS16(base + 10);
    node.behaviourList = readU32(base + 12);
    return node;
}

SsBehaviourRecord SsbpData::getBehaviour(const SsEffectNodeRecord& node, int index) const {
    SsBehaviourRecord behaviour;
    if (index < 0 || index >= node.behaviourCount) return behaviour;
    const uint32_t record = readU32(node.behaviourList + uint64_t(index) * 4);
    behaviour.type = readS32(record);
    // The values follow the 4-byte type: for a record at 500 the first is at 504 and the second at
    // 508. How many there are depends on the type, through ssBehaviourValueCount.
    behaviour.valuesOffset = record + 4;
    return behaviour;
}

}  // namespace ss
