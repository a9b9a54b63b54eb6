/*
 * Plays, fades, pauses and ends the project's sounds on three channels that share one
 * implementation, with the public methods mostly passing their channel kind to a private one.
 * Playing looks up the project record, starts the engine sound and files an instance under its
 * sound id and audio id. From then on the per-frame update multiplies channel and instance volumes
 * and hands the result to the engine. Stops only start a fade and set a flag; the instance leaves
 * its list in a later update, or when the engine reports its end. Nothing plays until init has
 * succeeded.
 */
#include "presentation/AudioManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/SoundSettingData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "presentation/AudioInfo.h"
#include "presentation/FadeToBgmVolume.h"

namespace {

using zerv::data::EnumProjectSystemVariable;

// Holds the reference that keeps the manager alive. Being a function's static, it is built on
// first use, whatever the order in which other statics are set up.
engine::RefPtr<AudioManager>& instanceSlot() {
    static engine::RefPtr<AudioManager> instance;
    return instance;
}

constexpr int kAllInstances = -1;
constexpr int kPitchLimit = 50;

// The engine's play rate of a pitch of -50..50: 0.25 at -50, 1 at 0, 4 at 50.
float playRate(int pitch) {
    // Pitches beyond the limit count as the limit, so 80 plays like 50. The two halves have
    // different slopes: 25 gives (50 + 75) / 50 = 2.5, while -25 gives (50 - 18.75) / 50 = 0.625.
    const float q = static_cast<float>(std::clamp(pitch, -kPitchLimit, kPitchLimit));
    return q >= 0.0f ? (50.0f + 3.0f * q) / 50.0f : (50.0f + 0.75f * q) / 50.0f;
}

}  // namespace

// The fields of a project sound record that playing uses.
struct AudioManager::SoundRecord {
    std::string filePath;
    int volume = 100;
    int pan = 0;
    int pitch = 0;
    bool loop = false;
};

// The manager made here is not yet initialized: its play calls return null and its master volumes
// read 0 until init is called.
AudioManager* AudioManager::getInstance() {
    if (!instanceSlot()) setInstance(engine::RefPtr<AudioManager>(new AudioManager()));
    return instanceSlot().get();
}

bool AudioManager::hasInstance() {
    return instanceSlot() != nullptr;
}

// A later getInstance makes a new manager, which needs its own init.
void AudioManager::purge() {
    setInstance(nullptr);
}

void AudioManager::setInstance(engine::RefPtr<AudioManager> manager) {
    engine::RefPtr<AudioManager>& instance = instanceSlot();
    if (!instance && !manager) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The old manager is taken off the scheduler while the slot still holds it, since the
    // assignment below may release the last reference and the scheduler must not be left with a
    // dead target.
    if (instance) scheduler->unscheduleUpdate(instance.get());
    instance = std::move(manager);
    if (instance) scheduler->scheduleUpdate(instance.get(), UPDATE_PRIORITY, false);
}

AudioManager::AudioManager() = default;

AudioManager::~AudioManager() = default;

bool AudioManager::init(const zerv::data::SoundSettingData* soundSetting) {
    if (!soundSetting) return false;
    engine::AudioEngine::lazyInit();
    // The order must follow the values of ChannelKind, because the index picks the channel. A
    // setting of 80 becomes a master volume of 0.8.
    const int volumes[] = {soundSetting->getBgmVolume(), soundSetting->getSeVolume(),
                           soundSetting->getVoiceVolume()};
    for (size_t i = 0; i < _channels.size(); ++i) {
        // No interpolation: a new master volume applies at the next update.
        _channels[i].masterVolume = zerv::ValueTimer<float>::create(static_cast<float>(volumes[i]) * 0.01f);
        _channels[i].list.clear();
    }
    _initialized = true;
    return true;
}

AudioManager::Channel& AudioManager::channel(ChannelKind kind) {
    return _channels[static_cast<size_t>(kind)];
}

const AudioManager::Channel& AudioManager::channel(ChannelKind kind) const {
    return _channels[static_cast<size_t>(kind)];
}

const AudioManager::SoundList& AudioManager::getBgmList() const {
    return channel(ChannelKind::Bgm).list;
}

void AudioManager::setBgmList(SoundList list) {
    channel(ChannelKind::Bgm).list = std::move(list);
}

const AudioManager::SoundList& AudioManager::getSeList() const {
    return channel(ChannelKind::Se).list;
}

void AudioManager::setSeList(SoundList list) {
    channel(ChannelKind::Se).list = std::move(list);
}

const AudioManager::SoundList& AudioManager::getVoiceList() const {
    return channel(ChannelKind::Voice).list;
}

void AudioManager::setVoiceList(SoundList list) {
    channel(ChannelKind::Voice).list = std::move(list);
}

// --- per frame
// ---------------------------------------------------------------------------------------------------

void AudioManager::update(float dt) {
    // Master volumes advance first, so the scales computed below already contain this frame's
    // values.
    for (Channel& c : _channels) {
        if (c.masterVolume) c.masterVolume->update(dt);
    }
    for (const ChannelKind kind : {ChannelKind::Bgm, ChannelKind::Se, ChannelKind::Voice}) {
        // The scale is the same for the whole channel and is computed once. With master 0.8,
        // channel variable 50 and instance volume 0.5, the engine gets 0.8 * 0.5 * 0.5 = 0.2.
        const float scale = channelScale(kind);
        for (auto& [id, instances] : channel(kind).list) {
            for (auto& [audioId, info] : *instances) {
                info->update(dt);
                const float volume = scale * info->getVolume();
                // The engine is called only when the volume differs from the one it reports, which
                // spares a call per frame for each sound that is not changing.
                if (engine::AudioEngine::getVolume(audioId) != volume)
                    engine::AudioEngine::setVolume(audioId, volume);
            }
        }
    }
    // Ending comes after the volume pass: the timers have moved by then, and no instance is erased
    // from a list that is still being walked.
    for (const ChannelKind kind : {ChannelKind::Bgm, ChannelKind::Se, ChannelKind::Voice})
        removeStopped(kind);
}

// An instance needs both the stop flag and volume 0 to end. One that is silent merely because its
// fade-in has just begun stays, and so does a stopping one whose volume a pause holds above 0.
void AudioManager::removeStopped(ChannelKind kind) {
    for (auto& [id, instances] : channel(kind).list) {
        // The audio ids are collected first because erasing inside the loop would disturb the
        // iteration over the same map.
        std::vector<int> ended;
        for (const auto& [audioId, info] : *instances) {
            if (info->getStopping() && info->getVolume() == 0.0f) ended.push_back(audioId);
        }
        for (const int audioId : ended) {
            engine::AudioEngine::stop(audioId);
            instances->erase(audioId);
        }
    }
}

// Tells the owners that a sound has ended and then drops its instance. The callbacks of every
// instance with the same sound id run, not just that of the finished one, and each receives its
// own instance. The finished instance is erased last, so a callback that asks whether the sound is
// playing can still find it in the list.
void AudioManager::onFinished(ChannelKind kind, int audioId) {
    // An owner's callback may play or stop sounds, or even purge the manager:
    // the instances to call are gathered before any of them runs.
    const engine::RefPtr<AudioManager> keepAlive(this);
    // These references also keep the instances alive when a callback removes them from the lists.
    std::vector<engine::RefPtr<AudioInfo>> owners;
    for (const auto& [id, instances] : channel(kind).list) {
        if (!instances->contains(audioId)) continue;
        for (const auto& [otherId, info] : *instances) owners.push_back(info);
    }
    for (const engine::RefPtr<AudioInfo>& info : owners) {
        // A copy: the callback usually clears itself from the instance.
        const AudioInfo::FinishCallback callback = info->getFinishCallback();
        if (callback) callback(info.get());
    }
    for (auto& [id, instances] : channel(kind).list) instances->erase(audioId);
}

// --- playing
// -----------------------------------------------------------------------------------------------------

bool AudioManager::findSound(ChannelKind kind, int id, SoundRecord& record) {
    // Negative ids must be turned away here, as the cast to unsigned below would make them large
    // keys.
    if (id < 0 || !GameManager::hasInstance()) return false;
    const zerv::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    if (!project) return false;
    // Copies a record's playing fields, and is generic so that it accepts whatever record type
    // each getter returns. Folder entries of the project tree count as missing, and the output
    // record is then left unchanged.
    const auto take = [&record](const auto* data) {
        if (!data || data->getFolder()) return false;
        record.filePath = data->getFilename();
        record.volume = data->getVolume();
        record.pan = data->getPan();
        record.pitch = data->getPitch();
        record.loop = data->getLoop();
        return true;
    };
    const auto key = static_cast<uint32_t>(id);
    switch (kind) {
        case ChannelKind::Bgm:
            return take(project->getBgmData(key));
        case ChannelKind::Se:
            return take(project->getSeData(key));
        case ChannelKind::Voice:
            return take(project->getVoiceData(key));
    }
    return false;
}

AudioManager::AudioInfo* AudioManager::playBgm(int id, bool loop, int volume, int pan, int pitch,
                                               float fadeInSeconds, float startSeconds) {
    return play(ChannelKind::Bgm, id, loop, volume, pan, pitch, fadeInSeconds, startSeconds);
}

AudioManager::AudioInfo* AudioManager::playSe(int id, bool loop, int volume, int pan, int pitch,
                                              float fadeInSeconds, float startSeconds) {
    return play(ChannelKind::Se, id, loop, volume, pan, pitch, fadeInSeconds, startSeconds);
}

AudioManager::AudioInfo* AudioManager::playVoice(int id, bool loop, int volume, int pan, int pitch,
                                                 float fadeInSeconds, float startSeconds) {
    return play(ChannelKind::Voice, id, loop, volume, pan, pitch, fadeInSeconds, startSeconds);
}

// The zeros for volume, pan and pitch select the record's own values in play; only the loop flag
// is the caller's choice.
AudioManager::AudioInfo* AudioManager::playBgm(int id, bool loop) {
    return playBgm(id, loop, 0, 0, 0, 0.0f, 0.0f);
}

// The record is looked up here just for its loop flag. The call below looks it up again for the
// remaining values.
AudioManager::AudioInfo* AudioManager::playSe(int id) {
    SoundRecord record;
    if (!findSound(ChannelKind::Se, id, record)) return nullptr;
    return playSe(id, record.loop, 0, 0, 0, 0.0f, 0.0f);
}

AudioManager::AudioInfo* AudioManager::playVoice(int id) {
    SoundRecord record;
    if (!findSound(ChannelKind::Voice, id, record)) return nullptr;
    return playVoice(id, record.loop, 0, 0, 0, 0.0f, 0.0f);
}

// Common path of the play methods: resolve the values, start the engine sound, then build and file
// its instance. The returned pointer is not an owner; the channel's list holds the reference, so
// it can become invalid once the instance has ended.
AudioManager::AudioInfo* AudioManager::play(ChannelKind kind, int id, bool loop, int volume, int pan,
                                            int pitch, float fadeInSeconds, float startSeconds) {
    SoundRecord record;
    if (!_initialized || !findSound(kind, id, record)) return nullptr;
    // 0 means "not given", so a call cannot ask for silence this way: volume 0 with a record
    // volume of 80 gives 0.8, and volume 50 gives 0.5. Pan and pitch follow the same rule, so an
    // explicit centre also falls back to the record.
    const float target = static_cast<float>(volume != 0 ? volume : record.volume) * 0.01f;
    const float initial = fadeInSeconds > 0.0f ? 0.0f : target;
    const int enginePan = pan != 0 ? pan : record.pan;
    const int enginePitch = pitch != 0 ? pitch : record.pitch;

    // One sound effect id sounds once at a time; music and voices overlap.
    if (kind == ChannelKind::Se) stopSe(id, 0.0f, kAllInstances);

    // The engine starts at the volume the first update would set, so a sound that fades in is not
    // heard at full volume for a frame. Pan is scaled from -50..50 to -1..1, for example 25 to
    // 0.5.
    const int audioId = playEngine(record.filePath, loop, channelScale(kind) * initial, playRate(enginePitch),
                                   static_cast<float>(enginePan) / 50.0f, startSeconds);
    if (audioId < 0) return nullptr;
    // The callback captures the channel and not the manager, which may be purged before the sound
    // ends. The hasInstance check keeps a late report from creating a new manager.
    engine::AudioEngine::setFinishCallback(audioId, [kind](int finished, const std::string&) {
        if (hasInstance()) getInstance()->onFinished(kind, finished);
    });

    engine::RefPtr<AudioInfo> info = AudioInfo::create();
    if (!info->init(id, audioId, initial, loop, pan, pitch)) {
        // The engine sound is already running at this point and no list knows it, so it has to be
        // stopped here.
        engine::AudioEngine::stop(audioId);
        return nullptr;
    }
    readLoopRegion(kind, record.filePath, *info);
    // Without a fade the timer already stands at the target. With one it climbs from 0, and the
    // update carries each step to the engine.
    info->getVolumeTimer()->moveTo(target, fadeInSeconds);

    SoundList& list = channel(kind).list;
    std::unique_ptr<AudioInfoList>* instances = list.find(id);
    // The id's first play creates its entry; later plays reuse it, even when its instances have
    // all ended.
    if (!instances) {
        list.set(id, std::make_unique<AudioInfoList>());
        instances = list.find(id);
    }
    (*instances)->set(audioId, info);
    return info.get();
}

int AudioManager::playEngine(const std::string& filePath, bool loop, float volume, float pitch, float pan,
                             float startSeconds) {
    return engine::AudioEngine::play2d(filePath, loop, volume, pitch, pan, 0.0f, 0.0f, startSeconds);
}

// The total frame count is only there because the engine call wants a place for it. The other
// fields keep the defaults of LoopInfo if the engine does not write them.
AudioManager::LoopInfo AudioManager::getLoopInfoOfAudio(int audioId) const {
    unsigned int totalFrames = 0;
    LoopInfo info;
    engine::AudioEngine::getLoopInfo(audioId, totalFrames, info.sampleRate, info.loopStart, info.loopLength);
    return info;
}

AudioManager::LoopInfo AudioManager::getLoopInfoOfFile(const std::string& filePath) const {
    unsigned int totalFrames = 0;
    LoopInfo info;
    engine::AudioEngine::getLoopInfo(filePath, totalFrames, info.sampleRate, info.loopStart, info.loopLength);
    return info;
}

// Converts the loop points from frames to seconds. On an early return the instance keeps its -1
// values, and its update then leaves the play position alone.
void AudioManager::readLoopRegion(ChannelKind kind, const std::string& filePath, AudioInfo& info) const {
    const LoopInfo loop = kind == ChannelKind::Bgm && engine::AudioEngine::isAudioEngineImpl()
                              ? getLoopInfoOfAudio(info.getAudioId())
                              : getLoopInfoOfFile(filePath);
    if (loop.loopStart == engine::AudioEngine::NO_LOOP || loop.loopLength == engine::AudioEngine::NO_LOOP)
        return;
    // A file that claims no sample rate has no usable loop region.
    if (loop.sampleRate == 0) return;
    // Doubles keep the sum of start and length from wrapping around as unsigned integers. At 44100
    // frames per second, a start of 88200 and a length of 441000 give a loop from 2 s to 12 s.
    const double rate = loop.sampleRate;
    info.setLoopStart(static_cast<float>(loop.loopStart / rate));
    info.setLoopEnd(static_cast<float>((static_cast<double>(loop.loopStart) + loop.loopLength) / rate));
}

// --- stopping
// ----------------------------------------------------------------------------------------------------

void AudioManager::stop(ChannelKind kind, int id, float seconds, int audioId, bool nonObjectOnly) {
    // Starts the fade to 0 and marks the instance, but removes nothing. Callers may therefore be
    // walking the channel's list, as stopEvery does. An unknown id is ignored.
    std::unique_ptr<AudioInfoList>* instances = channel(kind).list.find(id);
    if (!instances) return;
    for (const auto& [otherId, info] : **instances) {
        if (audioId != kAllInstances && otherId != audioId) continue;
        // A finish callback is what marks an instance as belonging to an object.
        if (nonObjectOnly && info->getFinishCallback()) continue;
        info->getVolumeTimer()->moveTo(0.0f, seconds);
        info->setStopping(true);
    }
}

void AudioManager::stopEvery(ChannelKind kind, float seconds, bool nonObjectOnly) {
    for (const auto& [id, instances] : channel(kind).list)
        stop(kind, id, seconds, kAllInstances, nonObjectOnly);
}

void AudioManager::stopBgm(int id, float seconds, int audioId) {
    stop(ChannelKind::Bgm, id, seconds, audioId, false);
}

void AudioManager::stopSe(int id, float seconds, int audioId) {
    stop(ChannelKind::Se, id, seconds, audioId, false);
}

void AudioManager::stopVoice(int id, float seconds, int audioId) {
    stop(ChannelKind::Voice, id, seconds, audioId, false);
}

void AudioManager::stopBgmNonObject(int id, float seconds, int audioId) {
    stop(ChannelKind::Bgm, id, seconds, audioId, true);
}

void AudioManager::stopAllBgm(float seconds) {
    stopEvery(ChannelKind::Bgm, seconds, false);
}

void AudioManager::stopAllBgmNonObject(float seconds) {
    stopEvery(ChannelKind::Bgm, seconds, true);
}

void AudioManager::stopAllSe(float seconds) {
    stopEvery(ChannelKind::Se, seconds, false);
}

void AudioManager::stopAllVoice(float seconds) {
    stopEvery(ChannelKind::Voice, seconds, false);
}

void AudioManager::stopAll(float seconds) {
    stopAllBgm(seconds);
    stopAllSe(seconds);
    stopAllVoice(seconds);
}

// --- volumes and state
// -------------------------------------------------------------------------------------------

float AudioManager::masterVolume(ChannelKind kind) const {
    const auto& timer = channel(kind).masterVolume;
    // Muting leaves the timer as it is, so the earlier volume is back as soon as mute is cleared.
    // A channel without a timer, as before init, reads 0 as well.
    return _mute || !timer ? 0.0f : timer->getValue();
}

void AudioManager::setMasterVolume(ChannelKind kind, float volume, float seconds) {
    // Before init there is no timer and the call has no effect; init then takes the volumes from
    // the settings.
    if (const auto& timer = channel(kind).masterVolume) timer->moveTo(volume, seconds);
}

float AudioManager::channelScale(ChannelKind kind) const {
    // Indexed by ChannelKind, so the entries must stay in the order of that enum. A master volume
    // of 0.5 with the variable at 80 gives a scale of 0.4.
    static constexpr EnumProjectSystemVariable variables[] = {EnumProjectSystemVariable::BgmVolume,
                                                              EnumProjectSystemVariable::SeVolume,
                                                              EnumProjectSystemVariable::VoiceVolume};
    return masterVolume(kind) * getVariableVolume(static_cast<int>(variables[static_cast<size_t>(kind)]));
}

void AudioManager::setVolume(float volume, float seconds) {
    setBgmVolume(volume, seconds);
    setSeVolume(volume, seconds);
    setVoiceVolume(volume, seconds);
}

void AudioManager::setBgmVolume(float volume, float seconds) {
    setMasterVolume(ChannelKind::Bgm, volume, seconds);
}

void AudioManager::setSeVolume(float volume, float seconds) {
    setMasterVolume(ChannelKind::Se, volume, seconds);
}

void AudioManager::setVoiceVolume(float volume, float seconds) {
    setMasterVolume(ChannelKind::Voice, volume, seconds);
}

float AudioManager::getBgmVolume() const {
    return masterVolume(ChannelKind::Bgm);
}

float AudioManager::getSeVolume() const {
    return masterVolume(ChannelKind::Se);
}

float AudioManager::getVoiceVolume() const {
    return masterVolume(ChannelKind::Voice);
}

float AudioManager::getVariableVolume(int variableId) const {
    const auto variable = static_cast<EnumProjectSystemVariable>(variableId);
    if (variable != EnumProjectSystemVariable::BgmVolume && variable != EnumProjectSystemVariable::SeVolume &&
        variable != EnumProjectSystemVariable::VoiceVolume)
        return 0.0f;
    // Before a game runs there is no play state: the variables' own start
    // value, 100 %.
    const zerv::data::PlayData* playData =
        GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
    const zerv::data::PlayVariableData* data =
        playData ? playData->getCommonVariableData(variableId) : nullptr;
    // The percentage is not clamped here: 150 gives 1.5. A play state that lacks the variable
    // counts as 100 % too.
    return data ? static_cast<float>(data->getValue() / 100.0) : 1.0f;
}

float AudioManager::currentTime(ChannelKind kind, int id, int audioId) const {
    const std::unique_ptr<AudioInfoList>* instances = channel(kind).list.find(id);
    // An id keeps its entry after its last instance has ended, so the inner list can be empty, and
    // stepping back from its end below would then be invalid.
    if (!instances || (*instances)->empty()) return -1.0f;
    if (audioId == kAllInstances)
        return engine::AudioEngine::getCurrentTime(std::prev((*instances)->end())->first);
    return (*instances)->contains(audioId) ? engine::AudioEngine::getCurrentTime(audioId) : -1.0f;
}

float AudioManager::getBgmCurrentTime(int id, int audioId) const {
    return currentTime(ChannelKind::Bgm, id, audioId);
}

float AudioManager::getSeCurrentTime(int id, int audioId) const {
    return currentTime(ChannelKind::Se, id, audioId);
}

float AudioManager::getVoiceCurrentTime(int id, int audioId) const {
    return currentTime(ChannelKind::Voice, id, audioId);
}

void AudioManager::setPaused(ChannelKind kind, int id, bool paused) {
    std::unique_ptr<AudioInfoList>* instances = channel(kind).list.find(id);
    if (!instances) return;
    for (const auto& [audioId, info] : **instances) {
        // The volume timer is held together with the engine sound; otherwise a fade would run on
        // during the pause and the sound would resume at a different volume. A stop given while
        // paused likewise finishes its fade only after resuming.
        info->setVolumePaused(paused);
        if (paused) {
            engine::AudioEngine::pause(audioId);
        } else {
            engine::AudioEngine::resume(audioId);
        }
    }
}

void AudioManager::pauseBgm(int id) {
    setPaused(ChannelKind::Bgm, id, true);
}

void AudioManager::resumeBgm(int id) {
    setPaused(ChannelKind::Bgm, id, false);
}

void AudioManager::pauseSe(int id) {
    setPaused(ChannelKind::Se, id, true);
}

void AudioManager::resumeSe(int id) {
    setPaused(ChannelKind::Se, id, false);
}

void AudioManager::pauseVoice(int id) {
    setPaused(ChannelKind::Voice, id, true);
}

void AudioManager::resumeVoice(int id) {
    setPaused(ChannelKind::Voice, id, false);
}

void AudioManager::pauseAll() {
    engine::AudioEngine::pauseAll();
    // The engine call above pauses the sounds, so only the volume timers remain to be held here.
    for (Channel& c : _channels) {
        for (const auto& [id, instances] : c.list) {
            for (const auto& [audioId, info] : *instances) info->setVolumePaused(true);
        }
    }
}

void AudioManager::resumeAll() {
    engine::AudioEngine::resumeAll();
    // Releases the volume of every listed instance, including those that were paused by id before.
    for (Channel& c : _channels) {
        for (const auto& [id, instances] : c.list) {
            for (const auto& [audioId, info] : *instances) info->setVolumePaused(false);
        }
    }
}

// An empty entry does not count as playing. Paused and fading instances do, since they stay in the
// list until they end.
bool AudioManager::isPlaying(ChannelKind kind, int id) const {
    const std::unique_ptr<AudioInfoList>* instances = channel(kind).list.find(id);
    return instances && !(*instances)->empty();
}

bool AudioManager::isPlayingBgm(int id) const {
    return isPlaying(ChannelKind::Bgm, id);
}

bool AudioManager::isPlayingSe(int id) const {
    return isPlaying(ChannelKind::Se, id);
}

bool AudioManager::isPlayingVoice(int id) const {
    return isPlaying(ChannelKind::Voice, id);
}

std::vector<int> AudioManager::getBgmIdList() const {
    std::vector<int> ids;
    for (const auto& [id, instances] : channel(ChannelKind::Bgm).list) {
        // Ids whose instances have all ended still have an entry and are skipped.
        if (!instances->empty()) ids.push_back(id);
    }
    return ids;
}

std::vector<int> AudioManager::getSeIdList() const {
    std::vector<int> ids;
    for (const auto& entry : channel(ChannelKind::Se).list) ids.push_back(entry.first);
    return ids;
}

std::vector<int> AudioManager::getVoiceIdList() const {
    std::vector<int> ids;
    for (const auto& entry : channel(ChannelKind::Voice).list) ids.push_back(entry.first);
    return ids;
}

// Uses the same lookup as play but does not depend on init. For a missing record the callback runs
// before this method returns, so the caller must be ready for it by then.
void AudioManager::preload(ChannelKind kind, int id, PreloadCallback callback) {
    SoundRecord record;
    if (!findSound(kind, id, record)) {
        // Reported at once to a caller that waits for the preload: it would
        // wait forever.
        if (callback) {
            engine::Log::warning("AudioManager: there is no %s record %d; nothing is preloaded",
                                 kind == ChannelKind::Bgm  ? "music"
                                 : kind == ChannelKind::Se ? "sound effect"
                                                           : "voice",
                                 id);
            callback(false);
        }
        return;
    }
    engine::AudioEngine::preload(record.filePath, callback);
}

void AudioManager::preloadBgm(int id, PreloadCallback callback) {
    preload(ChannelKind::Bgm, id, std::move(callback));
}

void AudioManager::preloadSe(int id, PreloadCallback callback) {
    preload(ChannelKind::Se, id, std::move(callback));
}

void AudioManager::preloadVoice(int id, PreloadCallback callback) {
    preload(ChannelKind::Voice, id, std::move(callback));
}

engine::RefPtr<FadeToBgmVolume> AudioManager::fadeOutBgmVolume(float duration, float target) {
    // The starting volume is read now, when the action is made, and not when the caller runs it.
    return FadeToBgmVolume::create(duration, getBgmVolume(), target);
}
