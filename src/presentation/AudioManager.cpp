#include "presentation/AudioManager.h"

#include "data/SoundSettingData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

engine::RefPtr<AudioManager>& instanceSlot() {
    static engine::RefPtr<AudioManager> instance;
    return instance;
}

}  // namespace

AudioManager* AudioManager::getInstance() {
    engine::RefPtr<AudioManager>& instance = instanceSlot();
    if (!instance) {
        instance = engine::RefPtr<AudioManager>(new AudioManager());
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(instance.get(), UPDATE_PRIORITY,
                                                                        false);
    }
    return instance.get();
}

bool AudioManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void AudioManager::purge() {
    engine::RefPtr<AudioManager>& instance = instanceSlot();
    if (!instance) return;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(instance.get());
    instance = nullptr;
}

AudioManager::~AudioManager() = default;

bool AudioManager::init(const zerv::data::SoundSettingData* soundSetting) {
    if (!soundSetting) return false;
    engine::AudioEngine::lazyInit();
    _bgmMasterVolume = static_cast<float>(soundSetting->getBgmVolume()) * 0.01f;
    _seMasterVolume = static_cast<float>(soundSetting->getSeVolume()) * 0.01f;
    _voiceMasterVolume = static_cast<float>(soundSetting->getVoiceVolume()) * 0.01f;
    return true;
}

void AudioManager::update(float /*dt*/) {}
