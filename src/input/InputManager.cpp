#include "input/InputManager.h"

#include "app/GameManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Controller.h"
#include "input/InputDataRaw.h"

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
}

InputManager::InputManager() = default;

InputManager::~InputManager() = default;

bool InputManager::init(zerv::data::InputMappingData* inputMapping) {
    _inputMapping = inputMapping;
    _inputDataRaw = InputDataRaw::create();
    return _inputDataRaw != nullptr;
}

InputDataRaw* InputManager::getInputDataRaw() const {
    return _inputDataRaw.get();
}

void InputManager::setInputDataRaw(engine::RefPtr<InputDataRaw> raw) {
    _inputDataRaw = std::move(raw);
}

void InputManager::reset(bool all) {
    if (_inputDataRaw) _inputDataRaw->reset(all);
}

void InputManager::update(float /*dt*/) {
    if (!_inputDataRaw) return;
    engine::RefPtr<InputManager> keep(this);  // a queued restart may purge the manager
    if (!isSceneChanging()) applyDeviceEvents();
    if (_inputDataRaw) _inputDataRaw->update();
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

void InputManager::afterUpdate(float /*dt*/) {}
