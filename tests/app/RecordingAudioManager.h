#pragma once

// An audio manager that records the calls the game manager makes of it.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "presentation/AudioManager.h"

namespace apptest {

class RecordingAudioManager : public AudioManager {
public:
    // Made the audio manager (until AudioManager::purge).
    static RecordingAudioManager* install() {
        auto manager = engine::makeRef<RecordingAudioManager>();
        setInstance(manager);
        return manager.get();
    }

    void update(float dt) override {
        if (dt == 0.0f) calls.push_back("update 0");
    }
    // The master volume as last set (the recorder is never initialised).
    float getBgmVolume() const override { return bgmVolume; }
    void setBgmVolume(float volume, float /*seconds*/) override {
        bgmVolume = volume;
        calls.push_back("volume " + number(volume));
    }
    AudioInfo* playBgm(int id, bool loop, int volume, int pan, int pitch, float fadeIn,
                       float start) override {
        calls.push_back("play " + std::to_string(id) + (loop ? " loop" : "") + " " + std::to_string(volume) +
                        " " + std::to_string(pan) + " " + std::to_string(pitch) + " " + number(fadeIn) + " " +
                        number(start));
        return nullptr;
    }
    void preloadBgm(int id, PreloadCallback callback) override {
        calls.push_back("preload " + std::to_string(id));
        if (std::find(unrecorded.begin(), unrecorded.end(), id) != unrecorded.end()) {
            // As the real manager answers for an id without a sound record.
            AudioManager::preloadBgm(id, std::move(callback));
        } else if (finishPreloads) {
            callback(true);
        } else {
            pendingPreloads.push_back(std::move(callback));
        }
    }
    void stopAllBgm(float seconds) override { calls.push_back("stop all " + number(seconds)); }
    void stopAllBgmNonObject(float seconds) override {
        calls.push_back("stop non-object " + number(seconds));
    }
    using AudioManager::playSe;
    AudioInfo* playSe(int id) override {
        calls.push_back("se " + std::to_string(id));
        return nullptr;
    }
    void preloadSe(int id, PreloadCallback) override { preloadedSe.push_back(id); }
    void stopAllSe(float) override { calls.push_back("stop se"); }
    void stopAllVoice(float) override { calls.push_back("stop voice"); }

    // Runs the preloads held back so far.
    void finishPending() {
        auto pending = std::move(pendingPreloads);
        pendingPreloads.clear();
        for (auto& callback : pending) callback(true);
    }

    std::vector<std::string> calls;
    float bgmVolume = 1.0f;
    std::vector<int> preloadedSe;
    bool finishPreloads = true;
    // Music ids the project has no record of: their preloads go to the
    // real manager's lookup.
    std::vector<int> unrecorded;
    std::vector<PreloadCallback> pendingPreloads;

private:
    static std::string number(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
};

}  // namespace apptest
