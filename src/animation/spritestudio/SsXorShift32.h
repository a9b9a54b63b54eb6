#pragma once

#include <bit>
#include <cstdint>

namespace ss {

// The random generator of SpriteStudio effects: a 32-bit xorshift whose
// floats are made from the state's high bits, so an effect draws the same
// particles from the same seed on every machine.
//
//   SsXorShift32 random(seed);
//   const float speed = random.range(speedMin, speedRange);  // [min, min + range)
class SsXorShift32 {
public:
    explicit SsXorShift32(uint32_t seed) : _state(seed) {}

    // One step; returns the new state.
    uint32_t next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 15;
        return _state;
    }
    // A float in [0, 1): the state's 23 high bits as the mantissa of a
    // number in [1, 2), minus 1.
    float nextFloat() { return std::bit_cast<float>((next() >> 9) | 0x3F800000u) - 1.0f; }
    // A float in [min, min + range).
    float range(float min, float range) { return min + range * nextFloat(); }

    uint32_t getState() const { return _state; }

private:
    uint32_t _state;
};

}  // namespace ss
