#pragma once

#include "data/SoundResourceData.h"

namespace zerv::data {

// A sound effect of the project ("seList").
class SeData final : public SoundResourceData<SeData> {
public:
    static constexpr const char* KIND = "sound effect";

private:
    friend class SoundResourceData<SeData>;
    SeData() = default;
};

}  // namespace zerv::data
