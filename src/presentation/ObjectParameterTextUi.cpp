/*
 * Shows either a fixed project text or a live variable value at an object. init picks font and
 * colour for the kind the data asks for and lays out a project text once, while a variable's value
 * is first laid out by update. From then on update follows the object's position and scale, and
 * lays the value out again only when its formatted string differs.
 */
#include "presentation/ObjectParameterTextUi.h"

#include <cmath>
#include <cstdio>
#include <list>

#include "app/GameManager.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/TextData.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<ObjectParameterTextUi> ObjectParameterTextUi::create(Object* object,
                                                                    data::ObjectAdditionalDisplayData* data) {
    engine::RefPtr<ObjectParameterTextUi> display(new ObjectParameterTextUi());
    return display->init(object, data) ? display : nullptr;
}

bool ObjectParameterTextUi::init(Object* object, data::ObjectAdditionalDisplayData* data) {
    if (!object || !data) return false;
    _targetObject = object;
    _data = data;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // Stays null for a variable display, which is how the end of init tells the two kinds apart.
    const data::TextData* text = nullptr;
    int fontId = -1;
    engine::Color3B color;
    uint8_t opacity = 0;
    if (data->getShowText()) {
        if (data->getTextId() < 0 || !project) return false;
        text = project->getTextData(static_cast<uint32_t>(data->getTextId()));
        if (!text) return false;
        fontId = static_cast<int>(text->getFontId());
        color = engine::Color3B(data->getTextColorR(), data->getTextColorG(), data->getTextColorB());
        opacity = data->getTextColorA();
    } else {
        fontId = data->getParamTextFontId();
        color = engine::Color3B(data->getParamTextColorR(), data->getParamTextColorG(), data->getParamTextColorB());
        opacity = data->getParamTextColorA();
    }
    if (fontId < 0) return false;
    _textGui = TextGui::create(fontId, color, opacity);
    // This is the last failure return, and it comes before the first addChild, so a refused
    // display is never attached to the object.
    if (!_textGui) return false;
    // Nothing cuts the box, which is the text's own size: only what the
    // screen shows of it is laid out.
    _textGui->setFollowsView(true);
    addChild(_textGui.get());
    object->addChild(this);

    if (text) {
        std::list<int> usedTextIds{data->getTextId()};
        _textGui->updateText(_textGui->shownText(*project, *text, usedTextIds), text->getLetterSpacing(),
                             text->getLineSpacing(), -1, -1, 0, 0);
        applyTransform();
    }
    return true;
}

// Needs the target, the data and the text box to be set, which both callers have checked. Entry
// scales are percentages: 50 on an object scaled by 2 gives 1.
void ObjectParameterTextUi::applyTransform() {
    _textGui->setRotation(static_cast<float>(_data->getRotation()));
    _textGui->setScaleX(static_cast<float>(_targetObject->getScaleX() * _data->getScaleX() * 0.01));
    _textGui->setScaleY(static_cast<float>(_targetObject->getScaleY() * _data->getScaleY() * 0.01));
}

void ObjectParameterTextUi::remove() {
    if (_targetObject) _targetObject->removeChild(this, true);
}

// 12 gives "12"; 1.999 prints as "1.999000" and gives "1.99"; -0.5 gives "-0.50".
std::string ObjectParameterTextUi::formatValue(double value) {
    if (std::isnan(value)) return {};
    // The first call only measures, because a very large double prints hundreds of digits. The
    // extra character makes room for the terminator and is cut off again by the resize.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0) return {};
    std::string printout(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(printout.data(), printout.size(), "%f", value);
    printout.resize(static_cast<std::size_t>(length));
    const std::size_t dot = printout.find('.');
    const std::string whole = printout.substr(0, dot);
    // The test uses the value, not the printout, so 2.0000001 gives "2.00" rather than "2". An
    // infinite value prints without a dot and is returned as printed.
    if (value - std::trunc(value) == 0 || dot == std::string::npos) return whole;
    return whole + "." + printout.substr(dot + 1, 2);
}

void ObjectParameterTextUi::update(float) {
    if (!_targetObject || !_data || !_textGui) {
        _isDelete = true;
        return;
    }
    const double scaleX = _targetObject->getScaleX() * _data->getScaleX() * 0.01;
    const double scaleY = _targetObject->getScaleY() * _data->getScaleY() * 0.01;
    _textGui->setScaleX(static_cast<float>(scaleX));
    _textGui->setScaleY(static_cast<float>(scaleY));
    engine::Vec2 position = _targetObject->getPosition();
    // The offset grows with both scales, so an offset of 10 stays 10 on an object scaled by 2 with
    // an entry scale of 50.
    position.x += static_cast<float>(_data->getAdjustX() * scaleX);
    position.y += static_cast<float>(_data->getAdjustY() * scaleY);

    if (!_data->getShowText()) {
        const data::PlayVariableData* variable =
            getPlayVariableData(_data->getUseParentVariable(), _data->getVariableObjectId(), _data->getVariableId());
        // A variable that is not found gives the empty text, which clears the last value shown.
        const std::string text = variable ? formatValue(variable->getValue()) : std::string();
        if (text != _textGui->getString()) {
            _textGui->updateText(text, 0, 0, -1, -1, 0, 0);
            applyTransform();
        }
    }
    position = getPositionTransform(position);
    // Dropping the fraction puts the text on whole coordinates: 10.8 becomes 10 and -3.7 becomes
    // -3.
    _textGui->setPosition(std::trunc(position.x), std::trunc(position.y));
}

}  // namespace zerv
