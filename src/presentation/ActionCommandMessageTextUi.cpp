/*
 * Shows a command's text, or the current value of a variable, in a window placed anew on each
 * update. create() runs init(), which builds the background and the text node and remembers what
 * the closing checks need later. From then on update() refreshes the text, places both nodes and
 * asks checkClose() last. A fixed text is laid out again only when the text node asks for it,
 * while a variable is read and formatted every time and laid out when its string differs. Closing
 * only sets _isDelete; the detaching itself is done by remove().
 */
#include "presentation/ActionCommandMessageTextUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/TextData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// The printout of value with six decimals, however long it is.
std::string printSixDecimals(double value) {
    // The first call only measures. The length leaves out the terminating zero, so the buffer is
    // one byte longer and is cut back afterwards. 1e300 takes 308 characters, more than a small
    // fixed buffer would hold.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The largest double, about 1.8e308, has 309 whole digits.
constexpr std::size_t kMaxWholeDigits = 400;

// Null until the game manager exists, so callers check it before use.
const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

}  // namespace

// A failed init() becomes null here, so a half-built window does not reach the caller.
engine::RefPtr<ActionCommandMessageTextUi> ActionCommandMessageTextUi::create(
    Object* object, Object* lockObject, data::ObjectCommandMessageShowData* data) {
    engine::RefPtr<ActionCommandMessageTextUi> window(new ActionCommandMessageTextUi());
    return window->init(object, lockObject, data) ? window : nullptr;
}

bool ActionCommandMessageTextUi::init(Object* object, Object* lockObject, data::ObjectCommandMessageShowData* data) {
    // Only data is checked; a missing target object is noticed by update(), which then marks the
    // window for deletion.
    if (!data) return false;
    _targetObject = object;
    _lockObject = lockObject;
    _data = data;
    const engine::Color3B color(static_cast<uint8_t>(data->getColorR()), static_cast<uint8_t>(data->getColorG()),
                                static_cast<uint8_t>(data->getColorB()));
    const auto opacity = static_cast<uint8_t>(data->getColorA());

    _messageWindowNode = MessageWindowNode::create(data);
    if (_messageWindowNode) addChild(_messageWindowNode.get());

    int fontId = -1;
    if (data->getTextFlag()) {
        // A negative text id is no failure: the font id stays -1 and createMessageTextUi() lays
        // nothing out. An id of 0 or more that finds no text does fail.
        if (data->getTextId() > -1) {
            const data::ProjectData* project = projectData();
            const data::TextData* text =
                project ? project->getTextData(static_cast<uint32_t>(data->getTextId())) : nullptr;
            if (!text) return false;
            fontId = static_cast<int>(text->getFontId());
        }
    } else {
        fontId = data->getFontId();
    }
    _textGui = TextGui::create(fontId, color, opacity);
    if (!_textGui) return false;
    // A box larger than the screen is laid out only where the screen shows it.
    _textGui->setFollowsView(true);
    createObject(_textGui.get(), true);

    attach(data->getPriority(), data->getPriorityType(), true);

    // These factors have the opposite sign of the offsets in update(). Horizontal 0 puts the text
    // node on the window's left edge with a factor of 0.5, 2 puts it on the right edge with -0.5,
    // and other values centre it. Vertical 0 is the top edge and 2 the bottom.
    const int horz = static_cast<int>(data->getHorzAlign());
    const int vert = static_cast<int>(data->getVertAlign());
    _textGui->alignX = horz == 0 ? 0.5f : horz == 2 ? -0.5f : 0.0f;
    _textGui->lineAlign = _textGui->alignX;
    _textGui->alignY = vert == 0 ? -0.5f : vert == 2 ? 0.5f : 0.0f;

    // A variable's value is not laid out here; update() does that.
    if (data->getTextFlag()) createMessageTextUi();
    if (!data->getDurationUnlimited()) _remainingDuration300 = static_cast<float>(data->getDuration300());
    if (data->getActionChangeHide()) _actionId = getTargetActionId();
    _keyCheckSkip = data->getCloseByKey();
    return true;
}

// Leaving the parent comes last, since the parent may hold the last reference to this window.
void ActionCommandMessageTextUi::remove() {
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

// Objects are matched by id, not by address.
bool ActionCommandMessageTextUi::checkRemove(Object* object) const {
    return Gui::checkRemove(object) || (_lockObject && object && _lockObject->getId() == object->getId());
}

bool ActionCommandMessageTextUi::getGameStop() const {
    return _data && _data->getGameStop();
}

// Stopping the game includes stopping the objects, even when the command's own object flag is off.
bool ActionCommandMessageTextUi::getObjectStop() const {
    return getGameStop() || (_data && _data->getObjectStop());
}

// The command's object id selects the owner: -2 is the target itself, 0 the common variables, -5
// an object found through its lock, and 1 or more a lookup by the game manager. Other negative ids
// give null.
data::PlayVariableData* ActionCommandMessageTextUi::getPlayVariableData() const {
    if (!_data || !_targetObject) return nullptr;
    const int variableId = _data->getVariableId();
    switch (_data->getVariableObjectId()) {
        case -2: {
            const data::PlayObjectData* own = _targetObject->getPlayObjectData();
            return own ? own->getVariableData(variableId) : nullptr;
        }
        case 0: {
            const data::PlayData* play = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
            return play ? play->getCommonVariableData(variableId) : nullptr;
        }
        case -5: {
            const Scene* scene = currentScene();
            const SceneLayer* layer = _targetObject->getSceneLayer();
            if (!scene || !layer) return nullptr;
            const int instanceId = _targetObject->getInstanceId();
            for (const auto& other : scene->getObjectAll(layer->getType())) {
                const data::PlayObjectData* play = other ? other->getPlayObjectData() : nullptr;
                // The first object whose play data reports the target's instance id as locked
                // decides. The search ends there even if that object has no such variable.
                if (play && play->isLocked(instanceId)) return play->getVariableData(variableId);
            }
            return nullptr;
        }
        default:
            break;
    }
    if (_data->getVariableObjectId() < 1 || !GameManager::hasInstance()) return nullptr;
    GameManager::VariableDataList found;
    GameManager::getInstance()->getSwitchVariableDataList(_data->getVariableQualifierId(), _data->getVariableObjectId(),
                                                          variableId, found);
    // When several variables match, the first one is shown.
    return found.empty() ? nullptr : found.front().get();
}

// Works on the printed digits, not on the number. With six digits, zero padding and commas,
// -1234.5678 prints as "-1234.567800", becomes "001234", then "001,234", and ends as
// "-001,234.56".
std::string ActionCommandMessageTextUi::formatValue(double value, const data::ObjectCommandMessageShowData& format) {
    if (std::isnan(value)) return {};
    const std::string printout = printSixDecimals(value);
    const std::size_t dot = printout.find('.');
    std::string whole = printout.substr(0, dot);
    const bool hasFraction = dot != std::string::npos;
    std::string fraction = hasFraction ? printout.substr(dot + 1) : std::string();

    // The sign is taken off so that digit count and commas see digits alone; it is put back after
    // both.
    bool negative = value < 0;
    if (negative && !whole.empty()) whole.erase(0, 1);
    if (format.getDigitFlag()) {
        const int digits = format.getDigits();
        // Without whole digits the sign goes too, and the dot is left out further down: -12.5
        // gives "50".
        if (digits < 1) {
            whole.clear();
            negative = false;
        } else {
            // No double has more whole digits than this: a larger count from
            // a broken command pads no further instead of exhausting memory.
            const auto count = std::min(static_cast<std::size_t>(digits), kMaxWholeDigits);
            // The low digits are kept: 12345 cut to three gives "345", while 7 padded to three
            // gives "007".
            if (whole.size() > count) whole = whole.substr(whole.size() - count);
            if (format.getZeroPadding() && whole.size() < count) whole.insert(0, count - whole.size(), '0');
        }
    }
    if (format.getComma()) {
        // Runs from the right, so an insertion does not move the places still to come: "1234567"
        // gets commas at 4 and then 1. The position is signed because "12" starts at -1, and
        // stopping at 0 keeps "123" free of a leading comma.
        for (auto position = static_cast<std::ptrdiff_t>(whole.size()) - 3; position > 0; position -= 3) {
            whole.insert(static_cast<std::size_t>(position), ",");
        }
    }
    if (negative) whole.insert(0, "-");

    std::string text = whole;
    if (!format.getWithoutDecimalPlaces()) {
        // Cuts "567800" to "56".
        fraction.resize(2, '0');
        if (!whole.empty()) text += ".";
        text += fraction;
    }
    return text;
}

// The box is the size the command gives, not the window node's content size. Needs _data and
// _textGui to be set.
void ActionCommandMessageTextUi::layoutFitted(const std::string& text, int letterSpace, int lineSpace) {
    const auto width = static_cast<float>(_data->getWindowWidth());
    const auto height = static_cast<float>(_data->getWindowHeight());
    const int marginX = _data->getLeftRightMargin();
    const int marginY = _data->getTopBottomMargin();
    if (_clipping) {
        _textGui->updateText(text, letterSpace, lineSpace, width, height, marginX, marginY);
    } else {
        _textGui->updateTextRender(text, letterSpace, lineSpace, width, height, marginX, marginY);
    }
}

void ActionCommandMessageTextUi::createMessageTextUi() {
    const data::ProjectData* project = projectData();
    const data::TextData* text =
        project && _data->getTextId() >= 0 ? project->getTextData(static_cast<uint32_t>(_data->getTextId())) : nullptr;
    // If the text cannot be found any more, the last layout stays as it is.
    if (!text) return;
    std::list<int> usedTextIds{_data->getTextId()};
    layoutFitted(_textGui->shownText(*project, *text, usedTextIds), text->getLetterSpacing(), text->getLineSpacing());
}

// Types 0 and 1 follow an object, and only they can return false. Type 2 is the top left corner of
// the screen, and other types start at the origin.
bool ActionCommandMessageTextUi::windowPosition(engine::Vec2& position) {
    const int type = static_cast<int>(_data->getPositionType());
    if (type == 0 || type == 1) {
        return getObjectPosition(type, _data->getUseConnect(), _data->getConnectId(), _lockObject, position);
    }
    position = engine::Vec2(0, 0);
    if (type != 2) return true;
    const Scene* scene = currentScene();
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return true;
    const engine::Vec2 center = camera->getPosition();
    const engine::Size& screen = camera->getScreenSize();
    const SceneLayer* layer = _targetObject->getSceneLayer();
    const data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    // In the menu scene the corner does not depend on the camera's position.
    if (sceneData && sceneData->getId() == data::SceneData::MENU_SCENE_ID) {
        position = engine::Vec2(0, screen.height);
    } else {
        // The centre loses its fraction before half the screen is applied: a camera at (500.7,
        // 300.2) with a 640x480 screen gives (180, 540).
        position = engine::Vec2(std::trunc(center.x) - screen.width / 2, std::trunc(center.y) + screen.height / 2);
    }
    return true;
}

bool ActionCommandMessageTextUi::checkClose(float dt) {
    if (!_data->getDurationUnlimited()) {
        // dt is in seconds, so a duration of 300 lasts one second.
        _remainingDuration300 -= dt * 300.0f;
        if (_remainingDuration300 <= 0) return true;
    }
    if (_data->getActionChangeHide()) {
        const ObjectAction* action = _targetObject->getCurrentObjectAction();
        // Having no current action does not count as a change.
        if (action && action->getId() != _actionId) return true;
    }
    if (_data->getCloseByKey()) {
        // The first check that gets here uses up the skip, whether or not the key is down.
        if (_keyCheckSkip) {
            _keyCheckSkip = false;
        } else if (InputManager::hasInstance() &&
                   InputManager::getInstance()->isTriggered(_data->getKeyId(), -1, InputManager::TriggerType::Triggered,
                                                            -1, 1)) {
            return true;
        }
    }
    return false;
}

void ActionCommandMessageTextUi::update(float dt) {
    if (!_targetObject || !_data || !_textGui) {
        _isDelete = true;
        return;
    }
    createObject(_textGui.get(), false);

    if (!_data->getTextFlag()) {
        const data::PlayVariableData* variable = getPlayVariableData();
        // A missing variable shows as an empty text and does not close the window.
        const std::string text = variable ? formatValue(variable->getValue(), *_data) : std::string();
        // Comparing strings spares a new layout while the shown value stays the same. The flag
        // covers the case where the node needs one although the string is unchanged.
        if (text != _textGui->getString() || _textGui->getIsUpdate()) {
            _textGui->setIsUpdate(false);
            layoutFitted(text, 0, 0);
        }
    } else if (_textGui->getIsUpdate()) {
        _textGui->setIsUpdate(false);
        createMessageTextUi();
    }

    engine::Vec2 position;
    if (!windowPosition(position)) {
        _isDelete = true;
        return;
    }
    position.x += static_cast<float>(_data->getAdjustX());
    // The y axis points up, so a positive adjustment moves the window down.
    position.y -= static_cast<float>(_data->getAdjustY());

    // Without a background node the size is zero, and the text sits on the position itself.
    const engine::Size size = _messageWindowNode ? _messageWindowNode->getContentSize() : engine::Size(0, 0);
    const int horz = static_cast<int>(_data->getHorzAlign());
    const int vert = static_cast<int>(_data->getVertAlign());
    const float offsetX = horz == 0 ? -size.width / 2 : horz == 2 ? size.width / 2 : 0.0f;
    const float offsetY = vert == 0 ? size.height / 2 : vert == 2 ? -size.height / 2 : 0.0f;
    // The fraction is dropped before the alignment offset is added, so background and text start
    // from the same whole position.
    position = engine::Vec2(std::trunc(position.x), std::trunc(position.y));
    _textGui->setPosition(position + engine::Vec2(offsetX, offsetY));
    if (_messageWindowNode) _messageWindowNode->setPosition(position);
    if (_clipping) setClippingRegion(position, _textGui.get());

    // Checked last, so the window is still refreshed and placed on the update that closes it.
    if (checkClose(dt)) _isDelete = true;
}

}  // namespace zerv
