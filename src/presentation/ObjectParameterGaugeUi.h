#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawNode.h"
#include "presentation/ObjectParameterUi.h"

namespace zerv {

// A bar that follows its object and shows a variable against a maximum
// (another variable, or the shown variable's initial value), with a
// one-pixel border of the background colour around it.
class ObjectParameterGaugeUi : public ObjectParameterUi {
public:
    // Size of the bar at 100 % scale.
    static constexpr float DEFAULT_WIDTH = 24.0f;
    static constexpr float DEFAULT_HEIGTH = 12.0f;

    static engine::RefPtr<ObjectParameterGaugeUi> create(Object* object, data::ObjectAdditionalDisplayData* data);

    void remove() override;
    void update(float dt) override;

    virtual engine::DrawNode* getDrawNode() const { return _drawNode.get(); }
    float getGaugeWidth() const { return _gaugeWidth; }
    float getGaugeHeight() const { return _gaugeHeight; }

protected:
    ObjectParameterGaugeUi() = default;
    virtual bool init(Object* object, data::ObjectAdditionalDisplayData* data);

private:
    float _gaugeWidth = 0.0f;
    float _gaugeHeight = 0.0f;
    engine::Color4F _gaugeColor;
    engine::Color4F _gaugeBgColor;
    engine::RefPtr<engine::DrawNode> _drawNode;
};

}  // namespace zerv
