/*
 * Owns the list of live object GUIs and advances it on each update call. The add methods build
 * GUIs for an object and append those whose creation succeeds; update runs the entries and gathers
 * their stop requests into two flags, and an entry that marks itself deleted while updating is
 * dropped on the next pass. removeGui and clearGui take entries out early. Leaving the node tree
 * and leaving the list are separate steps: a GUI's remove does the first, while erasing its entry
 * only releases the list's reference.
 */
#include "presentation/GuiManager.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "data/ObjectAdditionalDisplayData.h"
#include "data/ObjectData.h"
#include "object/Object.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/ActionCommandScrollMessageTextUi.h"
#include "presentation/Gui.h"
#include "presentation/ObjectParameterGaugeUi.h"
#include "presentation/ObjectParameterTextUi.h"
#include "scene/Scene.h"

namespace {

engine::RefPtr<GuiManager>& instanceSlot() {
    // A function-local static is built on first use, so the slot is ready whatever the order of
    // static initialisation.
    static engine::RefPtr<GuiManager> instance;
    return instance;
}

}  // namespace

GuiManager* GuiManager::getInstance() {
    engine::RefPtr<GuiManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<GuiManager>(new GuiManager());
    return instance.get();
}

bool GuiManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void GuiManager::purge() {
    instanceSlot() = nullptr;
}

void GuiManager::setInstance(engine::RefPtr<GuiManager> manager) {
    instanceSlot() = std::move(manager);
}

GuiManager::~GuiManager() = default;

void GuiManager::update(float dt) {
    // Both flags are rebuilt on each pass, so a stop ends once no updated GUI requests it.
    _objectStop = false;
    _gameStop = false;
    // By index from the end: a GUI's update may add GUIs to the list (they
    // wait for the next frame) but never removes any.
    for (std::size_t i = _guiList.size(); i-- > 0;) {
        // Holds its own reference: an update may append to _guiList and move its storage, and the
        // erase below drops the list's reference.
        engine::RefPtr<engine::Ref> entry = _guiList[i];
        auto* gui = dynamic_cast<zerv::Gui*>(entry.get());
        if (!gui || gui->isDelete()) {
            if (gui) gui->remove();
            _guiList.erase(_guiList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        gui->update(dt);
        _objectStop = _objectStop || gui->getObjectStop();
        _gameStop = _gameStop || gui->getGameStop();
    }
}

void GuiManager::clearGui(zerv::Scene* scene) {
    if (scene) {
        // GUIs do not retain their targets, so the addresses are only compared with objects the
        // scene still holds. A GUI whose target is not among them leaves the list without a call
        // to remove.
        std::unordered_set<const zerv::Object*> objects;
        for (const auto kind : {zerv::SceneLayer::EnumType::Scene, zerv::SceneLayer::EnumType::Menu}) {
            for (const auto& object : scene->getObjectAll(kind)) objects.insert(object.get());
        }
        for (const auto& entry : _guiList) {
            auto* gui = dynamic_cast<zerv::Gui*>(entry.get());
            if (gui && objects.count(gui->getTargetObject())) gui->remove();
        }
    }
    _guiList.clear();
}

void GuiManager::addObjectParameterGui(zerv::Object* object) {
    const zerv::data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    const auto* displays = definition ? definition->getAdditionalDisplayList() : nullptr;
    if (!displays) return;
    for (const auto& entry : *displays) {
        zerv::data::ObjectAdditionalDisplayData* display = entry.second.get();
        if (!display || display->getHide()) continue;
        engine::RefPtr<zerv::Gui> gui;
        // A gauge needs text display off and a non-zero display type; type 0 gives a text even
        // with text display off.
        if (!display->getShowText() && static_cast<int>(display->getParamDisplayType()) != 0) {
            gui = zerv::ObjectParameterGaugeUi::create(object, display);
        } else {
            gui = zerv::ObjectParameterTextUi::create(object, display);
        }
        if (gui) _guiList.push_back(gui);
    }
}

void GuiManager::addActionCommandMessageGui(zerv::Object* object, zerv::data::ObjectCommandMessageShowData* data) {
    addActionCommandMessageGui(object, nullptr, data);
}

void GuiManager::addActionCommandMessageGui(zerv::Object* object, zerv::Object* lockObject,
                                            zerv::data::ObjectCommandMessageShowData* data) {
    if (auto gui = zerv::ActionCommandMessageTextUi::create(object, lockObject, data)) _guiList.push_back(gui);
}

void GuiManager::addActionCommandScrollMessageGui(zerv::Object* object, zerv::Object* lockObject,
                                                  zerv::data::ObjectCommandScrollMessageShowData* data) {
    if (auto gui = zerv::ActionCommandScrollMessageTextUi::create(object, lockObject, data)) {
        _guiList.push_back(gui);
    }
}

void GuiManager::removeGui(zerv::Object* object) {
    if (!object) {
        // Null empties the list without calling remove, so this path does not itself detach the
        // GUIs from their parents.
        _guiList.clear();
        return;
    }
    for (std::size_t i = _guiList.size(); i-- > 0;) {
        engine::RefPtr<engine::Ref> entry = _guiList[i];
        auto* gui = dynamic_cast<zerv::Gui*>(entry.get());
        if (!gui || !gui->checkRemove(object)) continue;
        gui->remove();
        _guiList.erase(_guiList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
