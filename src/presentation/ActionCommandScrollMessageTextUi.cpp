/*
 * Scrolls a text through a window box and marks itself for deletion once the text has passed.
 * init() lays the text out once to learn its height, derives the first and last scroll offset from
 * that, and lays it out again at the first. After that update() moves the offset by the scroll
 * speed, repeats the layout, places the nodes and tests for the end. A change of the target's
 * action can end it earlier, and a key can double the speed.
 */
#include "presentation/ActionCommandScrollMessageTextUi.h"

#include <list>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/TextData.h"
#include "engine/base/Log.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<ActionCommandScrollMessageTextUi> ActionCommandScrollMessageTextUi::create(
    Object* object, Object* lockObject, data::ObjectCommandScrollMessageShowData* data) {
    engine::RefPtr<ActionCommandScrollMessageTextUi> message(new ActionCommandScrollMessageTextUi());
    return message->init(object, lockObject, data) ? message : nullptr;
}

bool ActionCommandScrollMessageTextUi::init(Object* object, Object* lockObject,
                                            data::ObjectCommandScrollMessageShowData* data) {
    if (!data) return false;
    _targetObject = object;
    _lockObject = lockObject;
    _data = data;
    const engine::Color3B color(static_cast<uint8_t>(data->getColorR()), static_cast<uint8_t>(data->getColorG()),
                                static_cast<uint8_t>(data->getColorB()));
    const auto opacity = static_cast<uint8_t>(data->getColorA());

    _messageWindowNode = MessageWindowNode::create(data);
    if (_messageWindowNode) addChild(_messageWindowNode.get());
    // Read after the window node is created, because the box is that node's content size.
    const engine::Size box = windowSize();

    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    engine::RefPtr<data::TextData> text;
    // A negative id goes on with a newly created text, which still supplies a font id and spacings
    // for the calls below. An id that finds no text fails.
    if (data->getTextId() > -1) {
        text = project ? project->getTextData(static_cast<uint32_t>(data->getTextId())) : nullptr;
        if (!text) return false;
    } else {
        text = data::TextData::create();
    }
    _textGui = TextGui::create(static_cast<int>(text->getFontId()), color, opacity);
    if (!_textGui) return false;
    // A box larger than the screen is laid out only where the screen shows it.
    _textGui->setFollowsView(true);
    createObject(_textGui.get(), true);

    attach(data->getPriority(), data->getPriorityType(), false);

    const int horz = static_cast<int>(data->getHorzAlign());
    _textGui->alignX = horz == 0 ? 0.5f : horz == 2 ? -0.5f : 0.0f;
    _textGui->lineAlign = _textGui->alignX;
    // No vertical alignment is read from the command; the scroll offset sets the height of the
    // text.
    _textGui->alignY = 0.0f;

    std::list<int> usedTextIds{data->getTextId()};
    const std::string shown = project ? _textGui->shownText(*project, *text, usedTextIds) : "";
    const int marginX = data->getLeftRightMargin();
    const int marginY = data->getTopBottomMargin();
    // This layout has no scroll offset yet. It must come before getRealHeight(), from which the
    // scroll range is worked out.
    if (_clipping) {
        _textGui->updateText(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height, marginX,
                             marginY);
    } else {
        _textGui->updateTextRender(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height,
                                   marginX, marginY);
    }

    const auto realHeight = static_cast<float>(_textGui->getRealHeight());
    const auto margin = static_cast<float>(marginY);
    // The two directions run over the same range in opposite order. With a box 200 high, a margin
    // of 10 and a text 500 high, scrolling up goes from -190 to 510 and scrolling down from 510 to
    // -190.
    if (data->getScrollUp()) {
        _scrollOffset = -(box.height - margin);
        _scrollEnd = margin + realHeight;
    } else {
        _scrollOffset = margin + realHeight;
        _scrollEnd = -(box.height - margin);
    }
    // Repeated at the starting offset, so the text does not show unscrolled before the first
    // update().
    if (_clipping) {
        _textGui->updateText(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height, marginX,
                             marginY, _scrollOffset);
    } else {
        _textGui->updateTextRender(shown, text->getLetterSpacing(), text->getLineSpacing(), box.width, box.height,
                                   marginX, marginY, _scrollOffset);
    }

    if (data->getActionChangeHide()) _actionId = getTargetActionId();
    if (data->getSpeedUpByKey() && data->getKeyId() > -1) {
        // A key already held when the message opens does not speed it up; speedFactor() waits for
        // its release first.
        _speedUpArmed = !(InputManager::hasInstance() && InputManager::getInstance()->isPressed(data->getKeyId(), -1));
    }
    return true;
}

void ActionCommandScrollMessageTextUi::remove() {
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}

bool ActionCommandScrollMessageTextUi::checkRemove(Object* object) const {
    // Also matches the locked object, by id.
    return Gui::checkRemove(object) || (_lockObject && object && _lockObject->getId() == object->getId());
}

bool ActionCommandScrollMessageTextUi::getGameStop() const {
    return _data && _data->getGameStop();
}

bool ActionCommandScrollMessageTextUi::getObjectStop() const {
    // A command that stops the game stops the objects as well.
    return getGameStop() || (_data && _data->getObjectStop());
}

engine::Size ActionCommandScrollMessageTextUi::windowSize() const {
    // Zero in both directions when there is no window node.
    return _messageWindowNode ? _messageWindowNode->getContentSize() : engine::Size(0, 0);
}

// Only the object types 0 and 1 can return false, which makes update() close the message. Type 2
// gives the top left corner of the screen, and without a camera the position stays at the origin.
bool ActionCommandScrollMessageTextUi::messagePosition(engine::Vec2& position) {
    const int type = static_cast<int>(_data->getPositionType());
    if (type == 0 || type == 1) {
        return getObjectPosition(type, _data->getUseConnect(), _data->getConnectId(), _lockObject, position);
    }
    position = engine::Vec2(0, 0);
    if (type != 2) return true;
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    if (const Camera* camera = scene ? scene->getCamera() : nullptr) {
        const engine::Vec2 center = camera->getPosition();
        const engine::Size& screen = camera->getScreenSize();
        position = engine::Vec2(center.x - screen.width / 2, center.y + screen.height / 2);
    }
    return true;
}

// Gives 2 while the key is held and 1 otherwise. Once armed, it stays armed for the rest of the
// message. The call that sees the release still returns 1.
float ActionCommandScrollMessageTextUi::speedFactor() {
    if (!_data->getSpeedUpByKey() || _data->getKeyId() <= -1 || !InputManager::hasInstance()) return 1.0f;
    InputManager* input = InputManager::getInstance();
    if (_speedUpArmed) return input->isPressed(_data->getKeyId(), -1) ? 2.0f : 1.0f;
    if (input->isReleased(_data->getKeyId(), -1, InputManager::TriggerType::Released, -1, 1)) _speedUpArmed = true;
    return 1.0f;
}

// The time step is ignored: the text moves by a fixed amount per update, so its pace follows the
// update rate.
void ActionCommandScrollMessageTextUi::update(float) {
    if (!_targetObject || !_data || !_textGui) {
        _isDelete = true;
        return;
    }
    createObject(_textGui.get(), false);

    engine::Vec2 position;
    if (!messagePosition(position)) {
        _isDelete = true;
        return;
    }
    position.x += static_cast<float>(_data->getAdjustX());
    position.y -= static_cast<float>(_data->getAdjustY());

    // A speed of 1.5 moves the offset by 1.5 per update, or by 3 with the key held.
    const double step = _data->getScrollSpeed() * speedFactor();
    const float previous = _scrollOffset;
    _scrollOffset = static_cast<float>(_data->getScrollUp() ? _scrollOffset + step : _scrollOffset - step);
    // A speed of 0, of the wrong sign, not a number or too small to change
    // the offset would never reach the end (and a message that stops the
    // game would stop it for good).
    const bool towardsEnd = _data->getScrollUp() ? _scrollOffset > previous : _scrollOffset < previous;
    if (!towardsEnd) {
        engine::Log::warning("scroll message of text %d: speed %g does not move it towards its end; it closes",
                             _data->getTextId(), _data->getScrollSpeed());
        _isDelete = true;
        return;
    }

    const engine::Size box = windowSize();
    const int marginX = _data->getLeftRightMargin();
    const int marginY = _data->getTopBottomMargin();
    const std::string& text = _textGui->getString();
    // Only the offset is new. Text and spacings come back from the text node, so the project's
    // text is not looked up again.
    if (_clipping) {
        _textGui->updateText(text, _textGui->getLetterSpace(), _textGui->getLineSpace(), box.width, box.height,
                             marginX, marginY, _scrollOffset);
    } else {
        _textGui->updateTextRender(text, _textGui->getLetterSpace(), _textGui->getLineSpace(), box.width, box.height,
                                   marginX, marginY, _scrollOffset);
    }

    const int horz = static_cast<int>(_data->getHorzAlign());
    // Horizontal 0 moves the text node to the left edge of the box and 2 to the right edge. Its y
    // needs no such shift, as the scrolling is done inside the layout.
    const float offsetX = horz == 0 ? -box.width / 2 : horz == 2 ? box.width / 2 : 0.0f;
    _textGui->setPosition(position.x + offsetX, position.y);
    if (_messageWindowNode) _messageWindowNode->setPosition(position);
    if (_clipping) setClippingRegion(position, _textGui.get());

    // A step can jump past the end, so the test is not for equality: scrolling up to 510 by 4 from
    // -190 may stop exactly there, but by 3 it stops at 512.
    const bool ended = _data->getScrollUp() ? _scrollOffset >= _scrollEnd : _scrollOffset <= _scrollEnd;
    if (ended) {
        _isDelete = true;
        return;
    }
    if (_data->getActionChangeHide()) {
        const ObjectAction* action = _targetObject->getCurrentObjectAction();
        // No current action is not taken as a change; otherwise the id is compared with the one
        // stored by init().
        if (action && action->getId() != _actionId) _isDelete = true;
    }
}

}  // namespace zerv
