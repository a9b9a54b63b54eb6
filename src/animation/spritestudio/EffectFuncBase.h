#pragma once

#include <cstdint>

namespace ss {

class SsEffectElementBase;
class SsEffectEmitter;

// What one kind of effect element does to an emitter: writes the element's
// values into the emitter's parameters. One stateless object per behaviour
// type (1-17), looked up by type.
class EffectFuncBase {
public:
    virtual ~EffectFuncBase() = default;

    // The function of a behaviour type; null outside 1-17.
    static const EffectFuncBase* get(int type);

    // element is of this function's type.
    virtual void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const = 0;

protected:
    // Two colours (alpha 24-31, red 16-23, green 8-15, blue 0-7) as a minimum
    // and a range per channel, in the order alpha, red, green, blue: the
    // smaller of the two and the larger minus the smaller.
    static void splitColorRange(uint32_t a, uint32_t b, uint8_t min[4], uint8_t range[4]) {
        for (int channel = 0; channel < 4; ++channel) {
            const int shift = 24 - channel * 8;
            const uint8_t x = static_cast<uint8_t>(a >> shift), y = static_cast<uint8_t>(b >> shift);
            min[channel] = x < y ? x : y;
            range[channel] = static_cast<uint8_t>((x < y ? y : x) - min[channel]);
        }
    }
};

}  // namespace ss
