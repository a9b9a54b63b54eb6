/*
 * Builds a DebugSoundData from six volumes through its own setters, and gives null if init()
 * fails.
 */
#include "debug/DebugSoundData.h"

namespace zerv {

engine::RefPtr<DebugSoundData> DebugSoundData::create(float defaultBgm, float defaultSe, float defaultVoice,
                                                      float bgm, float se, float voice) {
    engine::RefPtr<DebugSoundData> data(new DebugSoundData());
    if (!data->init()) return nullptr;
    data->setDefaultBgm(defaultBgm);
    data->setDefaultSe(defaultSe);
    data->setDefaultVoice(defaultVoice);
    data->setBgm(bgm);
    data->setSe(se);
    data->setVoice(voice);
    // Only copies: a later setBgm() leaves the edit value as it is, and the reverse.
    data->setEditBgm(bgm);
    data->setEditSe(se);
    data->setEditVoice(voice);
    return data;
}

DebugSoundData::~DebugSoundData() = default;

bool DebugSoundData::init() {
    return true;
}

}  // namespace zerv
