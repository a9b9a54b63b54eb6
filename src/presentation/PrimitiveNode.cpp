/*
 * Keeps a shape as a position, two numbers or a list of points, and colours, and turns them into
 * draw calls on demand. The setters store the values, move the node and mark it dirty; redraw
 * picks the draw call by type and clears the mark. The two numbers mean different things for each
 * type, and no setter checks or changes the type, so the caller must use the setter that belongs
 * to the type the node was created with.
 */
#include "presentation/PrimitiveNode.h"

namespace {

// Outlined circles and ellipses are drawn with a point per degree.
constexpr unsigned int kSegments = 360;
// Half the outline width of a polygon.
constexpr float kPolygonBorder = 0.5f;

}  // namespace

engine::RefPtr<PrimitiveNode> PrimitiveNode::createWithType(Type type) {
    engine::RefPtr<PrimitiveNode> node(new PrimitiveNode());
    return node->initWithType(type) ? node : nullptr;
}

bool PrimitiveNode::initWithType(Type type) {
    if (!engine::DrawNode::init()) return false;
    _type = type;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void PrimitiveNode::store(float x, float y, float a, float b) {
    _x = x;
    _y = y;
    _a = a;
    _b = b;
    setPosition(x, y);
    _dirty = true;
}

void PrimitiveNode::setDisk(float x, float y, float radius) {
    store(x, y, radius, 0.0f);
}

void PrimitiveNode::setCircle(float x, float y, float radius) {
    store(x, y, radius, 0.0f);
}

void PrimitiveNode::setLine(float x, float y, float a, float b) {
    store(x, y, a, b);
}

void PrimitiveNode::setRectangle(float x, float y, float a, float b) {
    store(x, y, a, b);
}

void PrimitiveNode::setPlate(float x, float y, float a, float b) {
    store(x, y, a, b);
}

void PrimitiveNode::setEllipse(float x, float y, float radiusX, float radiusY, float angle) {
    _angle = angle;
    store(x, y, radiusX, radiusY);
}

void PrimitiveNode::setPolygon(float x, float y, const engine::Vec2* points, int count) {
    _x = x;
    _y = y;
    // On null the earlier points stay, and the node is neither moved nor marked dirty.
    if (!points) return;
    // The points are copied, so the caller's array may go away afterwards. A negative count is
    // taken as 0 and empties the list.
    _points.assign(points, points + (count > 0 ? count : 0));
    setPosition(x, y);
    _dirty = true;
}

void PrimitiveNode::setRGBA(float r, float g, float b, float a) {
    _color = engine::Color4F(r, g, b, a);
    if (!isEmptyPolygon()) _dirty = true;
}

void PrimitiveNode::setFillRGBA(float r, float g, float b, float a) {
    _fillColor = engine::Color4F(r, g, b, a);
    if (!isEmptyPolygon()) _dirty = true;
}

void PrimitiveNode::getDisk(float& x, float& y, float& radius) const {
    x = _x;
    y = _y;
    radius = _a;
}

void PrimitiveNode::getCircle(float& x, float& y, float& radius) const {
    getDisk(x, y, radius);
}

void PrimitiveNode::getLine(float& x, float& y, float& a, float& b) const {
    x = _x;
    y = _y;
    a = _a;
    b = _b;
}

void PrimitiveNode::getRectangle(float& x, float& y, float& a, float& b) const {
    getLine(x, y, a, b);
}

void PrimitiveNode::getPlate(float& x, float& y, float& a, float& b) const {
    getLine(x, y, a, b);
}

void PrimitiveNode::setTimer(double seconds) {
    // The new timer starts at zero elapsed time. The temporary reference from create lasts until
    // the end of this statement, by which time _timer holds its own.
    setPrimTimer(PrimitiveTimer::create(seconds).get());
}

void PrimitiveNode::redraw() {
    // A draw node collects what is drawn into it, so without this the old shape would remain
    // beneath the new one.
    clear();
    const engine::Vec2 origin;
    switch (_type) {
        case Type::Disk:
            drawDot(origin, _a, _color);
            break;
        case Type::Line:
            // The end point is stored in the same space as (x, y), but drawing is relative to the
            // node: a line from (10, 20) to (50, 70) is drawn from the origin to (40, 50).
            drawLine(origin, engine::Vec2(_a - _x, _b - _y), _color);
            break;
        case Type::Rectangle:
            drawRect(origin, engine::Vec2(_a, _b), _color);
            break;
        case Type::Circle:
            drawCircle(origin, _a, 0.0f, kSegments, false, 1.0f, 1.0f, _color);
            break;
        case Type::Plate:
            drawSolidRect(origin, engine::Vec2(_a, _b), _color);
            break;
        case Type::Ellipse:
            drawEllipse(origin, _a, _b, 0.0f, kSegments, 1.0f, 1.0f, _color);
            break;
        case Type::Polygon:
            drawPolygon(_points.data(), static_cast<int>(_points.size()), _fillColor, kPolygonBorder, _color);
            break;
    }
    _dirty = false;
}
