#pragma once

#include "data/SoundResourceData.h"

namespace zerv::data {

// Background music of the project ("bgmList").
class BgmData final : public SoundResourceData<BgmData> {
public:
    static constexpr const char* KIND = "BGM";

private:
    friend class SoundResourceData<BgmData>;
    BgmData() = default;
};

}  // namespace zerv::data
