#include "presentation/AudioManager.h"

#include <utility>

#include "data/SoundSettingData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

engine::RefPtr<AudioManager>& instanceSlot() {
    static engine::RefPtr<AudioManager> instance;
    return instance;
}

}  // namespace

AudioManager* AudioManager::getInstance() {
    if (!instanceSlot()) setInstance(engine::RefPtr<AudioManager>(new AudioManager()));
    return instanceSlot().get();
}

bool AudioManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void AudioManager::purge() {
    setInstance(nullptr);
}

void AudioManager::setInstance(engine::RefPtr<AudioManager> manager) {
    engine::RefPtr<AudioManager>& instance = instanceSlot();
    if (!instance && !manager) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (instance) scheduler->unscheduleUpdate(instance.get());
    instance = std::move(manager);
    if (instance) scheduler->scheduleUpdate(instance.get(), UPDATE_PRIORITY, false);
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

void AudioManager::setBgmVolume(float volume, float /*seconds*/) {
    _bgmMasterVolume = volume;
}

engine::RefPtr<engine::ActionInterval> AudioManager::fadeOutBgmVolume(float duration, float /*target*/) {
    return engine::DelayTime::create(duration);
}

AudioManager::AudioInfo* AudioManager::playBgm(int, bool, int, int, int, float, float) {
    return nullptr;
}

void AudioManager::preloadBgm(int /*id*/, PreloadCallback callback) {
    if (callback) callback(false);
}

void AudioManager::stopAllBgm(float) {}

void AudioManager::stopAllBgmNonObject(float) {}

void AudioManager::preloadSe(int /*id*/, PreloadCallback callback) {
    if (callback) callback(false);
}

void AudioManager::stopAllSe(float) {}

void AudioManager::stopAllVoice(float) {}
