#pragma once

#include "data/SoundResourceData.h"

namespace zerv::data {

// A voice of the project ("voiceList").
class VoiceData final : public SoundResourceData<VoiceData> {
public:
    static constexpr const char* KIND = "voice";

private:
    friend class SoundResourceData<VoiceData>;
    VoiceData() = default;
};

}  // namespace zerv::data
