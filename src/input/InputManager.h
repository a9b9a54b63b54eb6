#pragma once

#include <string>
#include <vector>

#include "data/ObjectInputConditionData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "input/InputGamepadData.h"

namespace zerv::data {
class InputMappingData;
class PlayVariableData;
}  // namespace zerv::data

class InputController;
class InputDataRaw;
class InputSceneAccess;

// The input singleton the rest of the game asks. It owns the raw input
// store (the devices and the queue of their events) and replays the events
// queued since the last frame at the start of each frame, before any game
// logic. It owns the seventeen controllers (0 the keyboard with the mouse,
// 1..16 the gamepads 0..15), assigns them to players 1 to 4 and answers
// operation-key queries for a player (0 or below: any controller), with the
// precede input of link conditions: a press made a few frames before a
// condition is tested still satisfies it. While a scene or portal move runs
// the queries answer false.
//
// The players' controllers live in common variables 18 to 21 (controller id,
// negative: none); the mouse position in scene coordinates goes to 22 and
// 23.
//
// Made on the first getInstance, which schedules update on the Director at
// priority 0 (before the game manager at 1) and afterUpdate as the keyed
// callback "afterUpdate", run after every priority-ordered update of the
// frame; purge unschedules both and releases it.
class InputManager : public engine::Ref {
public:
    static constexpr int UPDATE_PRIORITY = 0;
    static constexpr const char* AFTER_UPDATE_KEY = "afterUpdate";
    // Controllers 0..16: the keyboard with the mouse, then one per gamepad.
    static constexpr int CONTROLLER_COUNT = 17;
    static constexpr int PLAYER_MAX = 4;
    // Common variable of player p's controller: this + p.
    static constexpr int PLAYER_CONTROLLER_VARIABLE_BASE = 17;
    static constexpr int MOUSE_X_VARIABLE = 22;
    static constexpr int MOUSE_Y_VARIABLE = 23;

    using TriggerType = zerv::data::ObjectInputConditionData::EnumTriggerType;
    using EnumTypeInput = InputGamepadData::EnumGamepadType;
    using ControllerList = engine::OrderedMap<int, engine::RefPtr<InputController>>;

    // A remembered request or press of the precede input. Entries match
    // when trigger type, operation key, player and instance are equal.
    class PrecedeInputData {
    public:
        PrecedeInputData() = default;
        PrecedeInputData(TriggerType triggerType, int operationKey, int player, int instanceId)
            : _triggerType(triggerType),
              _operationKey(operationKey),
              _player(player),
              _instanceId(instanceId) {}

        TriggerType getTriggerType() const { return _triggerType; }
        void setTriggerType(TriggerType type) { _triggerType = type; }
        int getOperationKey() const { return _operationKey; }
        void setOperationKey(int key) { _operationKey = key; }
        // 0 or below: any controller.
        int getPlayer() const { return _player; }
        void setPlayer(int player) { _player = player; }
        // The object instance whose link condition asks.
        int getInstanceId() const { return _instanceId; }
        void setInstanceId(int id) { _instanceId = id; }
        // Frames since the press, scaled by the object's game speed.
        float getElapsedFrames() const { return _elapsedFrames; }
        void setElapsedFrames(float frames) { _elapsedFrames = frames; }
        // A query has seen the press; it goes at the next update.
        bool getUsed() const { return _used; }
        void setUsed(bool used) { _used = used; }

        bool matches(const PrecedeInputData& other) const {
            return _triggerType == other._triggerType && _operationKey == other._operationKey &&
                   _player == other._player && _instanceId == other._instanceId;
        }

    private:
        TriggerType _triggerType = TriggerType::Triggered;
        int _operationKey = 0;
        int _player = 0;
        int _instanceId = 0;
        float _elapsedFrames = 0.0f;
        bool _used = false;
    };

    static InputManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~InputManager() override;

    // Called once at start-up with the project's input mapping (null when
    // the project has none): keeps it, makes the raw store and the
    // seventeen controllers reading the mapping; no player has a controller
    // yet. False when the input state cannot be made.
    bool init(zerv::data::InputMappingData* inputMapping);
    zerv::data::InputMappingData* getInputMappingData() const { return _inputMapping.get(); }
    void setInputMappingData(zerv::data::InputMappingData* inputMapping);

    // The raw store; null before init.
    InputDataRaw* getInputDataRaw() const;
    void setInputDataRaw(engine::RefPtr<InputDataRaw> raw);

    // The number of engine controllers seen at the last update.
    unsigned int getLastControllerCount() const { return _lastControllerCount; }
    void setLastControllerCount(unsigned int count) { _lastControllerCount = count; }

    // The controllers by id, and the controller of each player that has one
    // (by player number 1..4).
    const ControllerList& getInputControllerList() const { return _controllerList; }
    void setInputControllerList(ControllerList list);
    const ControllerList& getSelectInputControllerList() const { return _selectControllerList; }
    void setSelectInputControllerList(ControllerList list);
    // Controller 0..16; null for any other id.
    InputController* getController(int id) const;
    // The player's controller; null when the player has none.
    InputController* getSelectController(int player) const;
    // The player number an object's controller value stands for; -1 (any
    // controller) for 0, -2 and values without a player. A controller no
    // player uses yet goes to the first player without one whose variable
    // is negative.
    int getPlayControllerId(int controllerId);

    // The running scene as the input system sees it (mouse position, object
    // time scales, pause); null: no scene. Shared with the controllers.
    InputSceneAccess* getSceneAccess() const { return _sceneAccess.get(); }
    void setSceneAccess(InputSceneAccess* access);

    // --- operation keys of a player (0 or below: any controller) ---------------------------
    bool isPressed(int operationKey, int player);
    // With acceptFrames above 1 a press (release) made up to that many frames
    // earlier, that no query for the same trigger type, key, player and
    // instance has seen yet, also counts.
    bool isTriggered(int operationKey, int player, TriggerType triggerType = TriggerType::Triggered,
                     int instanceId = 0, int acceptFrames = 0);
    bool isReleased(int operationKey, int player, TriggerType triggerType = TriggerType::Released,
                    int instanceId = 0, int acceptFrames = 0);
    // Idle on the player's controller; for any controller: idle on all.
    bool isReleasing(int operationKey, int player);
    // Held towards a direction 1..9 from an object at `position` (scene
    // coordinates); see InputController.
    bool isPressed(int direction, const engine::Vec2& position, int operationKey, int player);
    // No mapped key active on the player's controller (true without one), or
    // on any controller for player 0 or below. Answers during moves too.
    bool isNoneInput(int player);
    // Every key of the list idle (true for an empty list).
    bool isNoneInputWithin(const std::vector<int>& operationKeys, int player);
    // No input of the gamepad active, leaving out the inputs the listed
    // mapping rows bind on it.
    bool isNoneInputWithout(const std::vector<int>& mappingRowIds, int gamepadNo);

    // --- the devices, without the mapping ----------------------------------------------------
    // Flags of an internal key code.
    bool isPressedKeyboard(int key) const;
    bool isTriggeredKeyboard(int key) const;
    bool isReleasedKeyboard(int key) const;
    // The internal key codes with that flag, in the keyboard's order.
    std::vector<int> getPressedKeyboard() const;
    std::vector<int> getTriggeredKeyboard() const;
    std::vector<int> getReleasedKeyboard() const;
    InputGamepadData* getGamepad(int number) const;
    int getGamepadCount() const;
    // The pad type by its name (GAMEPAD_OTHER for a number out of range).
    EnumTypeInput getTypeInput(int number) const;
    // Sets the gamepad's Ignored flag; returns the previous one.
    bool setIgnored(int number, bool ignored);
    // The name of the operation key a mapping row binds; empty without one.
    std::string getInputName(int mappingRowId) const;

    // The precede input's requests and remembered presses, oldest first.
    const std::vector<PrecedeInputData>& getPrecedeRequestList() const { return _precedeRequestList; }
    const std::vector<PrecedeInputData>& getPrecedeHitList() const { return _precedeHitList; }

    // Forgets the device states (all: also keys still held and gamepad axis
    // values) and the precede input; queued events stay for the next replay.
    void reset(bool all);

    // Per frame, priority 0: unless a scene or portal move runs, queues a
    // connection for every engine controller whose gamepad is not connected
    // yet and replays the queued events (during a move the events wait in
    // the queue); the end-of-frame bookkeeping of the devices; then the
    // controllers follow their pads, the players' controllers follow their
    // variables, the mouse variables are written, and the precede input
    // records this frame's presses and ages the older ones.
    void update(float dt);
    // After all updates of the frame: a player without a controller whose
    // variable is negative is given (in the variable, taken up by the next
    // update) a controller on which some key other than CANCEL is active;
    // when several are, the last in controller order.
    void afterUpdate(float dt);

private:
    InputManager();
    // Replays the events queued since the last frame, connection of newly
    // seen controllers first.
    void applyDeviceEvents();
    // The live answer of the player rule: the player's controller, or any
    // (every, with all) controller for player 0 or below.
    template <class Query>
    bool askControllers(int player, bool all, Query query) const;
    // The precede-input window around a live answer.
    bool precede(bool live, const PrecedeInputData& request, int acceptFrames);
    void updatePlayerControllers();
    void updateMouseVariables();
    void setPrecedeInputJudgeData();
    void agePrecedeInputHits();
    // The first controller with a device whose id a variable value names
    // (0 the keyboard, 1..16 the gamepads); null for a negative value.
    InputController* connectedControllerFor(double value) const;
    // Whether a player other than `player` has `controller` by its variable.
    bool isTakenByOtherPlayer(const InputController* controller, int player) const;
    // Player p's controller variable; null without play data.
    static zerv::data::PlayVariableData* playerVariable(int player);
    // The number of players of the project, 0 without one.
    static int playerCount();

    engine::RefPtr<zerv::data::InputMappingData> _inputMapping;
    engine::RefPtr<InputDataRaw> _inputDataRaw;
    unsigned int _lastControllerCount = 0;
    ControllerList _controllerList;
    ControllerList _selectControllerList;
    std::vector<PrecedeInputData> _precedeRequestList;
    std::vector<PrecedeInputData> _precedeHitList;
    engine::RefPtr<InputSceneAccess> _sceneAccess;
};
