#pragma once

#include <cstdint>
#include <string>

#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

class SsbpData;

// The records of one frame of an animation, decoded one part at a time.
//
// A frame stream is a sequence of 16-bit words holding one record per part
// of the pack, in drawing order: the part index, the flags and the second
// flags (32 bits each, low word first), then the attributes whose flag bits
// are set, the vertex offsets (bit 19), the colour blend (bit 18) and, for a
// mesh part with second flags bit 0, its vertices. Attributes a record does
// not carry come from the part's default values.
//
// The file check walks every stream with this class, so a stream that
// passed decodes the same way at play time. Every read is bounded; a record
// that does not fit ends the stream with an error.
//
//   SsFrameStream stream = data.getFrameStream(pack, animation, frame);
//   SsFrameRecord record;
//   while (stream.next(record)) apply(record);
class SsFrameStream {
public:
    // An empty stream.
    SsFrameStream() = default;
    // The stream at offset of a frame of the animation (a pack's animation).
    SsFrameStream(const SsbpData& data, const SsAnimePackRecord& pack, const SsAnimationRecord& animation,
                  uint32_t offset);

    // Decodes the next record; false after the pack's last part or when the
    // record does not fit (failed() tells).
    bool next(SsFrameRecord& record);

    bool failed() const { return !_error.empty(); }
    // What did not fit, naming the record and the field; "" while all is well.
    const std::string& getError() const { return _error; }
    // Records decoded so far.
    int getRecordCount() const { return _record; }
    // The offset just past the last word read.
    uint64_t getOffset() const { return _offset; }

private:
    bool word(uint16_t& out);
    bool dword(uint32_t& out);
    bool real(float& out);
    bool fail(const char* field);
    bool readAttributes(SsFrameRecord& record);
    bool readVertexOffsets(SsFrameRecord& record);
    bool readColorBlend(SsFrameRecord& record);
    bool readMeshVertices(SsFrameRecord& record);

    const SsbpData* _data = nullptr;
    SsAnimePackRecord _pack;
    SsAnimationRecord _animation;
    uint64_t _offset = 0;
    int _record = 0;
    std::string _error;
};

}  // namespace ss
