#include "input/InputManager.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/GameManager.h"
#include "data/InputMappingData.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Controller.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"
#include "input/InputSceneAccess.h"

namespace {

engine::RefPtr<InputManager>& instanceSlot() {
    static engine::RefPtr<InputManager> instance;
    return instance;
}

// Input queries and the replay pause while a scene or portal move runs.
bool isSceneChanging() {
    return GameManager::hasInstance() && GameManager::getInstance()->isSceneChanging();
}

}  // namespace

InputManager* InputManager::getInstance() {
    engine::RefPtr<InputManager>& instance = instanceSlot();
    if (!instance) {
        instance = engine::RefPtr<InputManager>(new InputManager());
        InputManager* manager = instance.get();
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->scheduleUpdate(manager, UPDATE_PRIORITY, false);
        scheduler->schedule([manager](float dt) { manager->afterUpdate(dt); }, manager, 0.0f, false,
                            AFTER_UPDATE_KEY);
    }
    return instance.get();
}

bool InputManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void InputManager::purge() {
    engine::RefPtr<InputManager>& instance = instanceSlot();
    if (!instance) return;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->unscheduleUpdate(instance.get());
    scheduler->unschedule(AFTER_UPDATE_KEY, instance.get());
    instance = nullptr;
    InputController::clearReservedTables();
}

InputManager::InputManager() = default;

InputManager::~InputManager() = default;

bool InputManager::init(zerv::data::InputMappingData* inputMapping) {
    _inputMapping = inputMapping;
    _inputDataRaw = InputDataRaw::create();
    _controllerList.clear();
    _selectControllerList.clear();
    _precedeRequestList.clear();
    _precedeHitList.clear();
    if (!_inputDataRaw) return false;
    for (int id = 0; id < CONTROLLER_COUNT; ++id) {
        engine::RefPtr<InputController> controller =
            InputController::create(id, _inputMapping.get(), _inputDataRaw.get());
        if (!controller) return false;
        controller->setGamepad(id - 1);
        controller->setSceneAccess(_sceneAccess.get());
        _controllerList.set(id, std::move(controller));
    }
    return true;
}

void InputManager::setInputMappingData(zerv::data::InputMappingData* inputMapping) {
    _inputMapping = inputMapping;
    for (const auto& [id, controller] : _controllerList) controller->setInputMappingData(inputMapping);
}

void InputManager::setInputControllerList(ControllerList list) {
    _controllerList = std::move(list);
}

void InputManager::setSelectInputControllerList(ControllerList list) {
    _selectControllerList = std::move(list);
}

void InputManager::setSceneAccess(InputSceneAccess* access) {
    _sceneAccess = access;
    for (const auto& [id, controller] : _controllerList) controller->setSceneAccess(access);
}

InputController* InputManager::getController(int id) const {
    const auto* found = _controllerList.find(id);
    return found ? found->get() : nullptr;
}

InputController* InputManager::getSelectController(int player) const {
    const auto* found = _selectControllerList.find(player);
    return found ? found->get() : nullptr;
}

InputDataRaw* InputManager::getInputDataRaw() const {
    return _inputDataRaw.get();
}

void InputManager::setInputDataRaw(engine::RefPtr<InputDataRaw> raw) {
    _inputDataRaw = std::move(raw);
}

void InputManager::reset(bool all) {
    if (_inputDataRaw) _inputDataRaw->reset(all);
    _precedeRequestList.clear();
    _precedeHitList.clear();
}

void InputManager::update(float dt) {
    if (!_inputDataRaw) return;
    engine::RefPtr<InputManager> keep(this);  // a queued restart may purge the manager
    if (!isSceneChanging()) applyDeviceEvents();
    if (_inputDataRaw) _inputDataRaw->update();
    // The controllers, the players' controller assignment, the mouse
    // variables and the precede input read the device states from here on.
    for (const auto& [id, controller] : _controllerList) controller->update(dt);
    updatePlayerControllers();
    updateMouseVariables();
    setPrecedeInputJudgeData();
    agePrecedeInputHits();
}

void InputManager::applyDeviceEvents() {
    // Controllers connected before any listener heard them (for instance
    // before the game layer existed) are taken in here.
    const auto controllers = engine::Controller::getAllController();
    for (const auto& controller : controllers) {
        const InputGamepadData* gamepad = _inputDataRaw->getGamepad(controller->getDeviceId());
        if (gamepad && !gamepad->getConnected())
            _inputDataRaw->registerConnected(controller->getDeviceId(), controller->getDeviceName());
    }
    _lastControllerCount = static_cast<unsigned int>(controllers.size());
    _inputDataRaw->applyRegisteredData();
}

// --- players ------------------------------------------------------------------------------------

zerv::data::PlayVariableData* InputManager::playerVariable(int player) {
    if (!GameManager::hasInstance()) return nullptr;
    const zerv::data::PlayData* playData = GameManager::getInstance()->getPlayData();
    return playData ? playData->getCommonVariableData(PLAYER_CONTROLLER_VARIABLE_BASE + player) : nullptr;
}

int InputManager::playerCount() {
    if (!GameManager::hasInstance()) return 0;
    const GameManager* game = GameManager::getInstance();
    if (!game->getPlayData() || !game->getProjectData()) return 0;
    const int count = game->getProjectData()->getPlayerCount();
    if (count > PLAYER_MAX) {
        static bool warned = false;  // asked every frame: say it once
        if (!std::exchange(warned, true))
            engine::Log::warning("Input: the project has %d players; the input serves %d", count, PLAYER_MAX);
        return PLAYER_MAX;
    }
    return count;
}

InputController* InputManager::connectedControllerFor(double value) const {
    // A negative value means no controller; one past the ids finds none.
    if (!(value >= 0.0) || value >= CONTROLLER_COUNT) return nullptr;
    const int id = static_cast<int>(value);
    for (const auto& [key, controller] : _controllerList) {
        if (controller->getController() != InputController::CONTROLLER_NONE &&
            controller->getGamepadNo() + 1 == id)
            return controller.get();
    }
    return nullptr;
}

bool InputManager::isTakenByOtherPlayer(const InputController* controller, int player) const {
    const int count = playerCount();
    for (int other = 1; other <= count; ++other) {
        if (other == player) continue;
        const zerv::data::PlayVariableData* variable = playerVariable(other);
        if (variable && connectedControllerFor(variable->getValue()) == controller) return true;
    }
    return false;
}

void InputManager::updatePlayerControllers() {
    const int count = playerCount();
    if (static_cast<int>(_selectControllerList.size()) >= count) return;
    for (int player = 1; player <= count; ++player) {
        const zerv::data::PlayVariableData* variable = playerVariable(player);
        if (!variable) continue;
        const double value = variable->getValue();
        const InputController* current = getSelectController(player);
        if (current) {
            if (value < 0.0) {
                _selectControllerList.erase(player);
            } else if (value != current->getGamepadNo() + 1) {
                if (InputController* next = connectedControllerFor(value)) {
                    _selectControllerList.set(player, next);
                } else {
                    _selectControllerList.erase(player);
                }
            }
        } else if (value >= 0.0) {
            if (InputController* next = connectedControllerFor(value))
                _selectControllerList.set(player, next);
        }
    }
}

void InputManager::afterUpdate(float /*dt*/) {
    const int count = playerCount();
    if (static_cast<int>(_selectControllerList.size()) >= count) return;
    for (int player = 1; player <= count; ++player) {
        zerv::data::PlayVariableData* variable = playerVariable(player);
        if (!variable || variable->getValue() >= 0.0 || getSelectController(player)) continue;
        // Every active controller in turn: the last one not taken wins.
        for (const auto& [id, controller] : _controllerList) {
            if (!controller->isPressedOr(true) || isTakenByOtherPlayer(controller.get(), player)) continue;
            variable->setValue(controller->getId());
        }
    }
}

int InputManager::getPlayControllerId(int controllerId) {
    if (controllerId == 0 || controllerId == -2) return -1;
    for (const auto& [player, controller] : _selectControllerList)
        if (controller->getId() == controllerId) return player;
    if (controllerId < 1) return -1;

    InputController* controller = getController(controllerId);
    if (!controller) return -1;
    const int count = playerCount();
    for (int player = 1; player <= count; ++player) {
        zerv::data::PlayVariableData* variable = playerVariable(player);
        if (!variable || variable->getValue() >= 0.0 || getSelectController(player)) continue;
        if (isTakenByOtherPlayer(controller, player)) continue;
        _selectControllerList.set(player, controller);
        variable->setValue(controllerId);
        return player;
    }
    return -1;
}

// --- the mouse in the scene ------------------------------------------------------------------------

void InputManager::updateMouseVariables() {
    InputSceneAccess::MouseGeometry geometry;
    if (!_sceneAccess || !_sceneAccess->getMouseGeometry(geometry)) return;
    const InputController* keyboard = getController(0);
    if (!keyboard || !GameManager::hasInstance()) return;
    const zerv::data::PlayData* playData = GameManager::getInstance()->getPlayData();
    if (!playData) return;
    engine::Vec2 point(-1.0f, -1.0f);
    keyboard->calcSceneMousePoint(point);
    if (auto* x = playData->getCommonVariableData(MOUSE_X_VARIABLE)) x->setValue(point.x);
    if (auto* y = playData->getCommonVariableData(MOUSE_Y_VARIABLE)) y->setValue(point.y);
}

// --- queries --------------------------------------------------------------------------------------

template <class Query>
bool InputManager::askControllers(int player, bool all, Query query) const {
    if (player > 0) {
        InputController* controller = getSelectController(player);
        return controller && query(*controller);
    }
    for (const auto& [id, controller] : _controllerList) {
        if (query(*controller) != all) return !all;
    }
    return all;
}

bool InputManager::isPressed(int operationKey, int player) {
    if (isSceneChanging()) return false;
    return askControllers(player, false,
                          [operationKey](InputController& c) { return c.isPressed(operationKey); });
}

bool InputManager::isTriggered(int operationKey, int player, TriggerType triggerType, int instanceId,
                               int acceptFrames) {
    if (isSceneChanging()) return false;
    const bool live = askControllers(
        player, false, [operationKey](InputController& c) { return c.isTriggered(operationKey); });
    return precede(live, PrecedeInputData(triggerType, operationKey, player, instanceId), acceptFrames);
}

bool InputManager::isReleased(int operationKey, int player, TriggerType triggerType, int instanceId,
                              int acceptFrames) {
    if (isSceneChanging()) return false;
    const bool live = askControllers(
        player, false, [operationKey](InputController& c) { return c.isReleased(operationKey); });
    return precede(live, PrecedeInputData(triggerType, operationKey, player, instanceId), acceptFrames);
}

bool InputManager::isReleasing(int operationKey, int player) {
    if (isSceneChanging()) return false;
    return askControllers(player, true,
                          [operationKey](InputController& c) { return c.isReleasing(operationKey); });
}

bool InputManager::isPressed(int direction, const engine::Vec2& position, int operationKey, int player) {
    if (isSceneChanging()) return false;
    return askControllers(player, false,
                          [&](InputController& c) { return c.isPressed(direction, position, operationKey); });
}

bool InputManager::isNoneInput(int player) {
    if (player > 0) {
        InputController* controller = getSelectController(player);
        return !controller || controller->isNonePressedAll();
    }
    for (const auto& [id, controller] : _controllerList)
        if (!controller->isNonePressedAll()) return false;
    return true;
}

bool InputManager::isNoneInputWithin(const std::vector<int>& operationKeys, int player) {
    for (int key : operationKeys)
        if (!isReleasing(key, player)) return false;
    return true;
}

bool InputManager::isNoneInputWithout(const std::vector<int>& mappingRowIds, int gamepadNo) {
    const InputGamepadData* gamepad = getGamepad(gamepadNo);
    if (!gamepad) {
        engine::Log::warning("Input: there is no gamepad %d; it reads as idle", gamepadNo);
        return true;
    }
    // The inputs the rows bind on this pad, by the column of its name.
    const std::string name = gamepad->getName() ? gamepad->getName() : "";
    std::set<int> excluded;
    for (int rowId : mappingRowIds) {
        const zerv::data::InputMapping* row =
            _inputMapping && rowId >= 0 ? _inputMapping->getInputMapping(static_cast<uint32_t>(rowId))
                                        : nullptr;
        if (!row) {
            excluded.insert(-1);
        } else if (name.find("Xbox 360 Controller") != std::string::npos) {
            excluded.insert(row->getCustom1Input());
        } else if (name.find("Wireless Controller") != std::string::npos) {
            excluded.insert(row->getCustom2Input());
        } else {
            excluded.insert(row->getDiInput());
        }
    }
    for (const auto& [index, input] : gamepad->getInputList())
        if (!excluded.count(index) && !input->isIdle()) return false;
    return true;
}

// --- precede input ------------------------------------------------------------------------------------

bool InputManager::precede(bool live, const PrecedeInputData& request, int acceptFrames) {
    if (acceptFrames <= 1) return live;
    const auto matches = [&request](const PrecedeInputData& entry) { return entry.matches(request); };
    if (std::none_of(_precedeRequestList.begin(), _precedeRequestList.end(), matches))
        _precedeRequestList.push_back(request);
    if (live) {
        // This frame's own press answers; its remembered copy is not needed.
        const auto hit = std::find_if(_precedeHitList.begin(), _precedeHitList.end(), matches);
        if (hit != _precedeHitList.end()) _precedeHitList.erase(hit);
        return true;
    }
    bool answer = false;
    for (PrecedeInputData& hit : _precedeHitList) {
        if (!matches(hit)) continue;
        if (hit.getElapsedFrames() < static_cast<float>(acceptFrames)) answer = true;
        hit.setUsed(true);
    }
    return answer;
}

void InputManager::setPrecedeInputJudgeData() {
    for (const PrecedeInputData& request : _precedeRequestList) {
        const int key = request.getOperationKey();
        bool hit = false;
        if (request.getTriggerType() == TriggerType::Triggered) {
            hit = askControllers(request.getPlayer(), false,
                                 [key](InputController& c) { return c.isTriggered(key); });
        } else if (request.getTriggerType() == TriggerType::Released) {
            hit = askControllers(request.getPlayer(), false,
                                 [key](InputController& c) { return c.isReleased(key); });
        }
        if (hit) {
            _precedeHitList.emplace_back(request.getTriggerType(), key, request.getPlayer(),
                                         request.getInstanceId());
        }
    }
}

void InputManager::agePrecedeInputHits() {
    if (_precedeHitList.empty() || (_sceneAccess && _sceneAccess->isGamePaused())) return;
    // One frame of the game's frame rate, in frames.
    const int frameRate = GameManager::hasInstance() ? GameManager::getInstance()->getFrameRate() : 60;
    const float step =
        frameRate > 0 ? (1.0f / static_cast<float>(frameRate)) * static_cast<float>(frameRate) : 1.0f;
    std::erase_if(_precedeHitList, [this, step](PrecedeInputData& hit) {
        if (hit.getUsed()) return true;
        float timeScale = 1.0f;
        if (_sceneAccess && !_sceneAccess->getInstanceTimeScale(hit.getInstanceId(), timeScale)) return true;
        hit.setElapsedFrames(hit.getElapsedFrames() + timeScale * step);
        return false;
    });
}

// --- devices -----------------------------------------------------------------------------------------

bool InputManager::isPressedKeyboard(int key) const {
    return _inputDataRaw && _inputDataRaw->getKeyboard()->getInputData(key)->getPressed();
}

bool InputManager::isTriggeredKeyboard(int key) const {
    return _inputDataRaw && _inputDataRaw->getKeyboard()->getInputData(key)->getTriggered();
}

bool InputManager::isReleasedKeyboard(int key) const {
    return _inputDataRaw && _inputDataRaw->getKeyboard()->getInputData(key)->getReleased();
}

namespace {

template <class Flag>
std::vector<int> keysWith(const InputDataRaw* raw, Flag flag) {
    std::vector<int> keys;
    if (!raw) return keys;
    for (const auto& [code, key] : raw->getKeyboard()->getInputList())
        if (flag(*key)) keys.push_back(code);
    return keys;
}

}  // namespace

std::vector<int> InputManager::getPressedKeyboard() const {
    return keysWith(_inputDataRaw.get(), [](const InputButtonData& key) { return key.getPressed(); });
}

std::vector<int> InputManager::getTriggeredKeyboard() const {
    return keysWith(_inputDataRaw.get(), [](const InputButtonData& key) { return key.getTriggered(); });
}

std::vector<int> InputManager::getReleasedKeyboard() const {
    return keysWith(_inputDataRaw.get(), [](const InputButtonData& key) { return key.getReleased(); });
}

InputGamepadData* InputManager::getGamepad(int number) const {
    return _inputDataRaw ? _inputDataRaw->getGamepad(number) : nullptr;
}

int InputManager::getGamepadCount() const {
    return _inputDataRaw ? static_cast<int>(_inputDataRaw->getGamepadList().size()) : 0;
}

InputManager::EnumTypeInput InputManager::getTypeInput(int number) const {
    const InputGamepadData* gamepad = getGamepad(number);
    if (!gamepad) {
        engine::Log::warning("Input: there is no gamepad %d; its type reads as %d", number,
                             InputGamepadData::GAMEPAD_OTHER);
        return InputGamepadData::GAMEPAD_OTHER;
    }
    return gamepad->getGamepadType();
}

bool InputManager::setIgnored(int number, bool ignored) {
    InputGamepadData* gamepad = getGamepad(number);
    if (!gamepad) {
        engine::Log::warning("Input: there is no gamepad %d to ignore", number);
        return false;
    }
    const bool previous = gamepad->getIgnored();
    gamepad->setIgnored(ignored);
    return previous;
}

std::string InputManager::getInputName(int mappingRowId) const {
    if (!_inputMapping || mappingRowId < 0) return {};
    const zerv::data::InputMapping* row = _inputMapping->getInputMapping(static_cast<uint32_t>(mappingRowId));
    if (!row || row->getKeyId() < 0) return {};
    const zerv::data::OperationKey* key =
        _inputMapping->getOperationKey(static_cast<uint32_t>(row->getKeyId()));
    return key ? key->getName() : std::string();
}
