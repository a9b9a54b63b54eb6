#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {
class InputMappingData;
}

class InputDataRaw;

// The input singleton the rest of the game asks. It owns the raw input
// store (the devices and the queue of their events) and replays the events
// queued since the last frame at the start of each frame, before any game
// logic.
//
// Made on the first getInstance, which schedules update on the Director at
// priority 0 (before the game manager at 1) and afterUpdate as the keyed
// callback "afterUpdate", run after every priority-ordered update of the
// frame; purge unschedules both and releases it.
class InputManager : public engine::Ref {
public:
    static constexpr int UPDATE_PRIORITY = 0;
    static constexpr const char* AFTER_UPDATE_KEY = "afterUpdate";

    static InputManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~InputManager() override;

    // Called once at start-up with the project's input mapping (owned by the
    // project definition; null when the project has none): stores it and
    // makes the raw store. False when the input state cannot be made.
    bool init(zerv::data::InputMappingData* inputMapping);
    zerv::data::InputMappingData* getInputMappingData() const { return _inputMapping; }
    void setInputMappingData(zerv::data::InputMappingData* inputMapping) { _inputMapping = inputMapping; }

    // The raw store; null before init.
    InputDataRaw* getInputDataRaw() const;
    void setInputDataRaw(engine::RefPtr<InputDataRaw> raw);

    // The number of engine controllers seen at the last update.
    unsigned int getLastControllerCount() const { return _lastControllerCount; }
    void setLastControllerCount(unsigned int count) { _lastControllerCount = count; }

    // Forgets the device states (all: also keys still held and gamepad axis
    // values); queued events stay for the next replay.
    void reset(bool all);

    // Per frame, priority 0: unless a scene or portal move runs, queues a
    // connection for every engine controller whose gamepad is not connected
    // yet and replays the queued events; then the end-of-frame bookkeeping of
    // the devices. During a move the events wait in the queue.
    void update(float dt);
    // After all updates of the frame.
    void afterUpdate(float dt);

private:
    InputManager();
    // Replays the events queued since the last frame, connection of newly
    // seen controllers first.
    void applyDeviceEvents();

    zerv::data::InputMappingData* _inputMapping = nullptr;
    engine::RefPtr<InputDataRaw> _inputDataRaw;
    unsigned int _lastControllerCount = 0;
};
