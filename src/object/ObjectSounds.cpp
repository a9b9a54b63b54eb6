// The sounds an object plays on its own behalf and the particles that
// follow it.
#include <memory>
#include <vector>

#include "object/Object.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"

namespace zerv {

using AudioInfo = AudioManager::AudioInfo;

namespace {

// The instance no longer reports to any object.
void letGo(AudioInfo& info) {
    // Clearing both ends the tie in either direction: the instance calls nothing when it finishes,
    // and getOwnerObject no longer yields the old object.
    info.setFinishCallback(nullptr);
    info.setOwnerObject(nullptr);
}

// Only detaches the instances: the sounds keep playing and the list keeps its entries, so callers
// clear or erase it themselves. Null entries are skipped.
void letGoAll(AudioManager::AudioInfoList& instances) {
    for (const auto& [audioId, info] : instances) {
        if (info) letGo(*info);
    }
}

}  // namespace

// --- particles ----------------------------------------------------------------------------------------

void Object::removeParticles(int particleId) {
    ParticleManager::getInstance()->removeParticlesOfFollowed(this, particleId);
}

void Object::stopEmitteParticles(int particleId, bool detach) {
    ParticleManager::getInstance()->stopEmitteParticlesOfFollowed(this, particleId, detach, false);
}

// --- playing ------------------------------------------------------------------------------------------

void Object::playBgmObject(int id) {
    // The result goes straight to the list; addSoundList drops a null, so a sound that did not
    // start leaves no entry. The other play methods rely on the same check.
    addBgmList(AudioManager::getInstance()->playBgm(id, true));
}

void Object::playBgmObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                           float startSeconds) {
    addBgmList(AudioManager::getInstance()->playBgm(id, loop, volume, pan, pitch, fadeSeconds, startSeconds));
}

void Object::playSeObject(int id) {
    addSeList(AudioManager::getInstance()->playSe(id));
}

void Object::playSeObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                          float startSeconds) {
    addSeList(AudioManager::getInstance()->playSe(id, loop, volume, pan, pitch, fadeSeconds, startSeconds));
}

void Object::playVoiceObject(int id) {
    addVoiceList(AudioManager::getInstance()->playVoice(id));
}

void Object::playVoiceObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                             float startSeconds) {
    addVoiceList(
        AudioManager::getInstance()->playVoice(id, loop, volume, pan, pitch, fadeSeconds, startSeconds));
}

// --- the lists ----------------------------------------------------------------------------------------

Object::SoundList& Object::soundList(SoundKind kind) {
    // Voice leaves through the return below the switch, which also gives the function a result on
    // every path.
    switch (kind) {
        case SoundKind::Bgm: return _bgmList;
        case SoundKind::Se: return _seList;
        case SoundKind::Voice: break;
    }
    return _voiceList;
}

void Object::addBgmList(AudioInfo* info) {
    addSoundList(SoundKind::Bgm, info);
}

void Object::addSeList(AudioInfo* info) {
    addSoundList(SoundKind::Se, info);
}

void Object::addVoiceList(AudioInfo* info) {
    addSoundList(SoundKind::Voice, info);
}

// The lists have two levels: sound id, then audio id, then the instance. Playing background music
// 7 twice leaves two instances under 7, while a sound effect 7 played twice leaves only the
// second.
void Object::addSoundList(SoundKind kind, AudioInfo* info) {
    if (!info) return;
    SoundList& list = soundList(kind);
    const int soundId = info->getSoundId();
    std::unique_ptr<AudioManager::AudioInfoList>* entry = list.find(soundId);
    if (entry && kind == SoundKind::Se) {
        // A sound effect id is tracked by its newest instance only; older ones
        // play on without the object.
        letGoAll(**entry);
        (*entry)->clear();
    }
    // The new inner list is owned by the outer one, so it is looked up again to get a pointer to
    // the stored entry.
    if (!entry) {
        list.set(soundId, std::make_unique<AudioManager::AudioInfoList>());
        entry = list.find(soundId);
    }
    (*entry)->set(info->getAudioId(), engine::RefPtr<AudioInfo>(info));
    info->setOwnerObject(this);
    // Captures the kind but not the object: the owner is asked from the instance when it ends, so
    // an object that has let go of it is not reached.
    info->setFinishCallback([kind](AudioInfo* finished) {
        // Must be read before letGo, which sets the owner to null.
        Object* owner = finished->getOwnerObject();
        letGo(*finished);
        if (!owner) return;
        SoundList& ownerList = owner->soundList(kind);
        std::unique_ptr<AudioManager::AudioInfoList>* finishedEntry = ownerList.find(finished->getSoundId());
        if (!finishedEntry) return;
        // The whole id leaves the list: its other instances must not reach
        // into a later entry of the same id when they end.
        letGoAll(**finishedEntry);
        // With instances 1 and 2 under id 7, the end of 1 detaches both and removes 7. Instance 2
        // plays on, but a later stop of 7 by this object finds no entry.
        ownerList.erase(finished->getSoundId());
    });
}

// --- stopping -----------------------------------------------------------------------------------------

void Object::stopSoundObject(SoundKind kind, int id, float fadeSeconds) {
    SoundList& list = soundList(kind);
    std::unique_ptr<AudioManager::AudioInfoList>* entry = list.find(id);
    if (!entry) return;
    // Without a manager nothing can be stopped, yet the instances are still detached and the id
    // still leaves the list.
    AudioManager* audio = AudioManager::hasInstance() ? AudioManager::getInstance() : nullptr;
    // A copy: stopping may end an instance and call back into the list.
    const AudioManager::AudioInfoList instances = **entry;
    for (const auto& [audioId, info] : instances) {
        if (audio) {
            switch (kind) {
                // The audio id goes along with the sound id so that each pass names one instance.
                case SoundKind::Bgm: audio->stopBgm(id, fadeSeconds, audioId); break;
                case SoundKind::Se: audio->stopSe(id, fadeSeconds, audioId); break;
                case SoundKind::Voice: audio->stopVoice(id, fadeSeconds, audioId); break;
            }
        }
        // Detached after the stop request, so that a fade ending later does not call back into
        // this object.
        if (info) letGo(*info);
    }
    // Erases by id, not through entry: a callback during the stops may already have removed the
    // entry and left that pointer dangling.
    list.erase(id);
}

void Object::stopBgmObject(int id, float fadeSeconds) {
    stopSoundObject(SoundKind::Bgm, id, fadeSeconds);
}

void Object::stopSeObject(int id, float fadeSeconds) {
    stopSoundObject(SoundKind::Se, id, fadeSeconds);
}

void Object::stopVoiceObject(int id, float fadeSeconds) {
    stopSoundObject(SoundKind::Voice, id, fadeSeconds);
}

namespace {

// The ids are copied first because stopSoundObject erases from the very list that would otherwise
// be iterated.
std::vector<int> soundIds(const Object::SoundList& list) {
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const auto& [id, entry] : list) ids.push_back(id);
    return ids;
}

}  // namespace

void Object::stopAllBgmObject(float fadeSeconds) {
    for (int id : soundIds(_bgmList)) stopSoundObject(SoundKind::Bgm, id, fadeSeconds);
    _bgmList.clear();
}

void Object::stopAllSeObject(float fadeSeconds) {
    for (int id : soundIds(_seList)) stopSoundObject(SoundKind::Se, id, fadeSeconds);
    _seList.clear();
}

void Object::stopAllVoiceObject(float fadeSeconds) {
    for (int id : soundIds(_voiceList)) stopSoundObject(SoundKind::Voice, id, fadeSeconds);
    _voiceList.clear();
}

// Detaches without stopping: the sounds play on, but none of the listed instances keeps a pointer
// to this object or a callback into its lists.
void Object::releaseSoundLists() {
    // Pointers to the members, so that clear empties the lists themselves and not copies.
    for (SoundList* list : {&_bgmList, &_seList, &_voiceList}) {
        for (auto& [id, entry] : *list) {
            if (entry) letGoAll(*entry);
        }
        list->clear();
    }
}

}  // namespace zerv
