/*
 * Decodes the part records of one frame at a time from the data's bytes, where flag bits say which
 * values follow. next begins with the part's default values and runs four readers, each resuming
 * at the _offset the previous one left, so the order of the readers and of the tests inside them
 * is the file layout and must not change. Reads are checked against the file's bounds first. next
 * returns false both at the end of the records and on failure, and only a failure fills _error.
 */
#include "animation/spritestudio/SsFrameStream.h"

#include <bit>

#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Keeps a pointer to the data, which must outlive the stream, but its own copies of the two
// records.
SsFrameStream::SsFrameStream(const SsbpData& data, const SsAnimePackRecord& pack,
                             const SsAnimationRecord& animation, uint32_t offset)
    : _data(&data), _pack(pack), _animation(animation), _offset(offset) {}

// The readers do not advance when a value does not fit, so _offset still points at it here.
// Returning false lets callers write return fail(...).
bool SsFrameStream::fail(const char* field) {
    _error = "record " + std::to_string(_record) + ": " + field + " at offset " + std::to_string(_offset) +
             " runs past the end of the file";
    return false;
}

bool SsFrameStream::word(uint16_t& out) {
    if (!_data->contains(_offset, 1, 2)) return false;
    out = _data->readU16(_offset);
    _offset += 2;
    return true;
}

// 32-bit values are two words, low word first: a little-endian value.
bool SsFrameStream::dword(uint32_t& out) {
    if (!_data->contains(_offset, 1, 4)) return false;
    out = _data->readU32(_offset);
    _offset += 4;
    return true;
}

bool SsFrameStream::real(float& out) {
    uint32_t bits = 0;
    if (!dword(bits)) return false;
    // Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0.
    out = std::bit_cast<float>(bits);
    return true;
}

bool SsFrameStream::next(SsFrameRecord& record) {
    if (!_data || failed() || _record >= _pack.partCount) return false;
    // Clears what the caller's record held from an earlier call, so fields whose flags are unset
    // do not carry over.
    record = SsFrameRecord();
    uint16_t index = 0;
    if (!word(index)) return fail("part index");
    // Read as signed, 0xFFFF becomes -1 and is refused below, before the index is used to look up
    // defaults or the part.
    record.partIndex = static_cast<int16_t>(index);
    if (record.partIndex < 0 || record.partIndex >= _pack.partCount) {
        _error = "record " + std::to_string(_record) + ": part index " + std::to_string(record.partIndex) +
                 " is outside the pack's " + std::to_string(_pack.partCount) + " parts";
        return false;
    }
    if (!dword(record.flags)) return fail("flags");
    if (!dword(record.flags2)) return fail("second flags");
    // Must precede readAttributes, which overwrites only the values whose flags are set; the
    // others keep these defaults.
    record.values = _data->getDefaultValues(_animation, record.partIndex);
    if (!readAttributes(record) || !readVertexOffsets(record) || !readColorBlend(record) ||
        !readMeshVertices(record))
        return false;
    // Counted only after a complete record, so an error message names the record that failed.
    ++_record;
    return true;
}

bool SsFrameStream::readAttributes(SsFrameRecord& record) {
    const uint32_t flags = record.flags;
    SsPartValues& v = record.values;
    uint16_t w = 0;
    if (flags & SS_FLAG_CELL_INDEX) {
        if (!word(w)) return fail("cell index");
        v.cellIndex = static_cast<int16_t>(w);
    }
    // The entries follow the flag bits from 4 to 15: bit 4 is positionX, bit 9 is entry 5,
    // rotationX, and bit 15 is localScaleY. Reordering them would store values in the wrong
    // fields.
    float* const transform[] = {&v.positionX, &v.positionY, &v.positionZ,   &v.pivotX,
                                &v.pivotY,    &v.rotationX, &v.rotationY,   &v.rotationZ,
                                &v.scaleX,    &v.scaleY,    &v.localScaleX, &v.localScaleY};
    for (int bit = 4; bit <= 15; ++bit) {
        if ((flags & (1u << bit)) && !real(*transform[bit - 4])) return fail("transform value");
    }
    if (flags & SS_FLAG_OPACITY) {
        if (!word(w)) return fail("opacity");
        v.opacity = w;
    }
    if (flags & SS_FLAG_LOCALOPACITY) {
        if (!word(w)) return fail("local opacity");
        v.localOpacity = w;
    }
    // The same scheme from bit 20, sizeX, to bit 27, boundingRadius.
    float* const shape[] = {&v.sizeX,      &v.sizeY,    &v.uvMoveX,  &v.uvMoveY,
                            &v.uvRotation, &v.uvScaleX, &v.uvScaleY, &v.boundingRadius};
    for (int bit = 20; bit <= 27; ++bit) {
        if ((flags & (1u << bit)) && !real(*shape[bit - 20])) return fail("size or texture value");
    }
    if (flags & SS_FLAG_MASK_THRESHOLD) {
        if (!word(w)) return fail("mask threshold");
        v.maskThreshold = w;
    }
    if (flags & SS_FLAG_SECOND_VALUE) {
        if (!word(w)) return fail("second value");
        v.secondValue = w;
    }
    // Holds the raw words until they are cast to signed, so 0xFFFFFFFF arrives as -1. The integers
    // are stored only once the whole block has been read.
    uint32_t d[4] = {};
    if (flags & SS_FLAG_INSTANCE_KEYFRAME) {
        SsInstanceValues& i = v.instance;
        if (!dword(d[0]) || !dword(d[1]) || !dword(d[2]) || !dword(d[3]) || !real(i.speed) ||
            !dword(i.loopFlags))
            return fail("instance block");
        i.currentKeyframe = static_cast<int32_t>(d[0]);
        i.startFrame = static_cast<int32_t>(d[1]);
        i.endFrame = static_cast<int32_t>(d[2]);
        i.loopCount = static_cast<int32_t>(d[3]);
    }
    if (flags & SS_FLAG_EFFECT_KEYFRAME) {
        SsEffectValues& e = v.effect;
        if (!dword(d[0]) || !dword(d[1]) || !real(e.speed) || !dword(e.loopFlags))
            return fail("effect block");
        e.currentKeyframe = static_cast<int32_t>(d[0]);
        e.startTime = static_cast<int32_t>(d[1]);
    }
    return true;
}

bool SsFrameStream::readVertexOffsets(SsFrameRecord& record) {
    if (!(record.flags & SS_FLAG_VERTEX_TRANSFORM)) return true;
    uint16_t corners = 0;
    if (!word(corners)) return fail("vertex offset corners");
    // Only the low four bits name corners. A value of 5 is followed by x and y pairs for corners 0
    // and 2, 16 bytes in all; the other corners keep the values of the cleared record.
    record.vertexCorners = corners & 0xF;
    for (int c = 0; c < 4; ++c) {
        if (!(corners & (1 << c))) continue;
        if (!real(record.vertexDx[c]) || !real(record.vertexDy[c])) return fail("vertex offset");
    }
    return true;
}

bool SsFrameStream::readColorBlend(SsFrameRecord& record) {
    if (!(record.flags & SS_FLAG_COLOR_BLEND)) return true;
    uint16_t header = 0;
    if (!word(header)) return fail("colour blend header");
    // The low byte is the function and the high byte the target: 0x0502 gives function 2 and
    // target 5.
    record.blendFunction = header & 0xFF;
    record.blendTarget = header >> 8;
    // A whole-part blend has a single rate and colour, kept in entry 0. Otherwise the target is a
    // corner mask with one entry per set bit.
    if (record.blendTarget == SS_BLEND_TARGET_WHOLE) {
        if (!real(record.blendRates[0]) || !dword(record.blendColors[0])) return fail("colour blend entry");
        return true;
    }
    for (int c = 0; c < 4; ++c) {
        if (!(record.blendTarget & (1 << c))) continue;
        if (!real(record.blendRates[c]) || !dword(record.blendColors[c])) return fail("colour blend entry");
    }
    return true;
}

bool SsFrameStream::readMeshVertices(SsFrameRecord& record) {
    if (!(record.flags2 & SS_FLAG2_MESHDATA)) return true;
    // A part that is not a mesh, or has no vertices, takes no bytes here even with the flag set,
    // so the offset stays put.
    if (_data->getPart(_pack, record.partIndex).type != SS_PART_MESH) return true;
    const uint32_t count = _data->getMeshUv(_animation, record.partIndex).vertexCount;
    if (count == 0) return true;
    if (!_data->contains(_offset, count, 12)) return fail("mesh vertices");
    // The vertices are not decoded, only located. The stream then steps over them, 12 bytes each,
    // so 50 vertices move it by 600; the product is widened to 64 bits so a large count cannot
    // wrap.
    record.meshVertexOffset = static_cast<uint32_t>(_offset);
    record.meshVertexCount = count;
    _offset += uint64_t(count) * 12;
    return true;
}

}  // namespace ss
