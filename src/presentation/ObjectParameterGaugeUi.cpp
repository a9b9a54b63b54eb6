/*
 * Draws a variable's value as a horizontal bar at an object. init takes sizes and colours from the
 * display data and links the draw node, the gauge and the object as child, parent and grandparent.
 * Each update then draws the bar anew: it looks up the shown and maximum variables, works out the
 * filled share and places the node.
 */
#include "presentation/ObjectParameterGaugeUi.h"

#include <algorithm>

#include "data/PlayVariableData.h"
#include "data/VariableData.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<ObjectParameterGaugeUi> ObjectParameterGaugeUi::create(Object* object,
                                                                      data::ObjectAdditionalDisplayData* data) {
    engine::RefPtr<ObjectParameterGaugeUi> gauge(new ObjectParameterGaugeUi());
    return gauge->init(object, data) ? gauge : nullptr;
}

bool ObjectParameterGaugeUi::init(Object* object, data::ObjectAdditionalDisplayData* data) {
    if (!object || !data) return false;
    _targetObject = object;
    _data = data;
    _drawNode = engine::DrawNode::create(2.0f);
    addChild(_drawNode.get());
    object->addChild(this);
    // Entry scales are percentages: 150 on an object scaled by 2 gives 24 * 150 * 0.01 * 2 = 72
    // wide. The height stays as set here, while update may replace the width.
    _gaugeWidth = static_cast<float>(data->getScaleX() * DEFAULT_WIDTH * 0.01 * object->getScaleX());
    _gaugeHeight = static_cast<float>(data->getScaleY() * DEFAULT_HEIGTH * 0.01 * object->getScaleY());
    // The data holds channels from 0 to 255, and Color4F takes them from 0 to 1.
    _gaugeColor = engine::Color4F(data->getParamGaugeColorR() / 255.0f, data->getParamGaugeColorG() / 255.0f,
                                  data->getParamGaugeColorB() / 255.0f, data->getParamGaugeColorA() / 255.0f);
    _gaugeBgColor = engine::Color4F(data->getParamGaugeBgColorR() / 255.0f, data->getParamGaugeBgColorG() / 255.0f,
                                    data->getParamGaugeBgColorB() / 255.0f, data->getParamGaugeBgColorA() / 255.0f);
    return true;
}

void ObjectParameterGaugeUi::remove() {
    if (_drawNode) removeChild(_drawNode.get(), true);
    if (_targetObject) _targetObject->removeChild(this, true);
}

void ObjectParameterGaugeUi::update(float) {
    // Clearing comes before any return, so a bar whose variable is not found disappears instead of
    // keeping its last state.
    if (_drawNode) _drawNode->clear();
    if (!_targetObject || !_data || !_drawNode) {
        _isDelete = true;
        return;
    }
    const data::PlayVariableData* maximum =
        _data->getVariableMaxEnabled()
            ? getPlayVariableData(_data->getVariableMaxUseParent(), _data->getVariableMaxObjectId(),
                                  _data->getVariableMaxVariableId())
            : nullptr;
    const data::PlayVariableData* shown =
        getPlayVariableData(_data->getUseParentVariable(), _data->getVariableObjectId(), _data->getVariableId());
    if (!shown) return;

    const double value = shown->getValue();
    double limit = 0.0;
    if (maximum) {
        limit = maximum->getValue();
    } else if (const data::VariableData* definition = shown->getVariableData()) {
        limit = definition->getInitialValue();
    }
    // Keeps the division below from meeting zero or a negative limit.
    if (limit <= 0) limit = 1;
    // A value of 30 against 40 gives 0.75; 55 is capped at 1 and -5 counts as 0, so the fill never
    // leaves the bar.
    const double ratio = std::min(1.0, std::max(0.0, value) / limit);

    // Auto scaling grows the bar with its maximum; without a maximum
    // variable, or with a maximum whose initial value is 0, the bar keeps
    // its unscaled width.
    if (_data->getVariableMaxAutoScalingEnabled() && _data->getVariableMaxEnabled() && maximum) {
        const data::VariableData* definition = maximum->getVariableData();
        const double initial = definition ? definition->getInitialValue() : 0.0;
        if (initial != 0) {
            // With an initial maximum of 100 that has grown to 150, both scales neutral, the bar
            // becomes 24 * 150 / 100 = 36 wide. It is computed from the default width each time,
            // so growth does not add up over frames.
            _gaugeWidth = static_cast<float>(_data->getScaleX() * limit / initial * DEFAULT_WIDTH * 0.01 *
                                             _targetObject->getScaleX());
        }
    }

    engine::Vec2 position = _targetObject->getPosition();
    position.x += static_cast<float>(_data->getAdjustX() * _targetObject->getScaleX());
    position.y += static_cast<float>(_data->getAdjustY() * _targetObject->getScaleY());
    _drawNode->setPosition(getPositionTransform(position));
    _drawNode->setRotation(static_cast<float>(_data->getRotation()));

    const float w = _gaugeWidth;
    const float h = _gaugeHeight;
    // The background goes first, so that the fill is drawn over it and only the border and the
    // empty part show.
    _drawNode->drawSolidRect(engine::Vec2(-w / 2 - 1, -h / 2 - 1), engine::Vec2(w / 2 + 1, h / 2 + 1), _gaugeBgColor);
    // The left edge stays at -w / 2 and only the right one moves: a width of 24 at ratio 0.75
    // fills from -12 to 24 * 0.75 - 12 = 6.
    _drawNode->drawSolidRect(engine::Vec2(-w / 2, -h / 2), engine::Vec2(w * static_cast<float>(ratio) - w / 2, h / 2),
                             _gaugeColor);
}

}  // namespace zerv
