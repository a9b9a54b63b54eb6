#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/DrawNode.h"
// The draw node holds its program state by RefPtr and only declares it.
#include "engine/render/GLProgramState.h"
#include "presentation/PrimitiveTimer.h"

// One simple shape, outlined or filled, drawn with a line width of 1: a
// plate behind a movie or a scene background, the menu's grid, or an area
// that an object command shows for a moment. The setters only store the
// shape and mark it dirty; the primitive manager draws it again in its next
// update while it is visible. Drawing is relative to the node's own origin,
// which the setters move to the shape's (x, y).
class PrimitiveNode : public engine::DrawNode {
public:
    enum class Type : int {
        Disk = 0,
        Line = 1,
        Rectangle = 2,  // outline
        Circle = 3,     // outline
        Plate = 4,      // filled rectangle
        Ellipse = 5,    // outline
        Polygon = 6,    // filled, with an outline
    };

    static engine::RefPtr<PrimitiveNode> createWithType(Type type);
    virtual bool initWithType(Type type);

    Type getType() const { return _type; }

    void setDisk(float x, float y, float radius);
    void setCircle(float x, float y, float radius);
    // (a, b): the end point.
    void setLine(float x, float y, float a, float b);
    // (a, b): width and height.
    void setRectangle(float x, float y, float a, float b);
    void setPlate(float x, float y, float a, float b);
    // The angle is kept but does not turn the drawing.
    void setEllipse(float x, float y, float radiusX, float radiusY, float angle);
    // Nothing beyond (x, y) when points is null.
    void setPolygon(float x, float y, const engine::Vec2* points, int count);

    // Components 0..1. A polygon that has no points yet is not marked dirty.
    void setRGBA(float r, float g, float b, float a);
    void setFillRGBA(float r, float g, float b, float a);

    void getDisk(float& x, float& y, float& radius) const;
    void getCircle(float& x, float& y, float& radius) const;
    void getLine(float& x, float& y, float& a, float& b) const;
    void getRectangle(float& x, float& y, float& a, float& b) const;
    void getPlate(float& x, float& y, float& a, float& b) const;
    const std::vector<engine::Vec2>& getPolygon() const { return _points; }
    float getAngle() const { return _angle; }

    const engine::Color4F& getColor4F() const { return _color; }
    const engine::Color4F& getFillColor4F() const { return _fillColor; }
    bool isDirty() const { return _dirty; }

    // A new life time of the seconds (replacing the old one).
    void setTimer(double seconds);
    virtual PrimitiveTimer* getPrimTimer() const { return _timer.get(); }
    virtual void setPrimTimer(PrimitiveTimer* timer) { _timer = timer; }

    // Draws the shape again from its stored values; no longer dirty.
    void redraw();

protected:
    PrimitiveNode() : engine::DrawNode(1.0f) {}

private:
    void store(float x, float y, float a, float b);
    bool isEmptyPolygon() const { return _type == Type::Polygon && _points.empty(); }

    Type _type = Type::Disk;
    float _x = 0.0f;
    float _y = 0.0f;
    float _a = 0.0f;
    float _b = 0.0f;
    std::vector<engine::Vec2> _points;
    float _angle = 0.0f;
    engine::Color4F _color = engine::Color4F::WHITE;
    engine::Color4F _fillColor;
    bool _dirty = false;
    engine::RefPtr<PrimitiveTimer> _timer;
};
