#pragma once

#include <rapidjson/document.h>

#include "collision/Shape.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace zerv {

// One collision area read from JSON: a rectangle, circle or ellipse with an
// ignored flag and a same-as-previous-frame flag, turned into a shape on
// request. A key of the wrong JSON type reads as missing.
//
//   {"type": "circle", "x": 10, "y": 20, "width": 5, "ignored": false, "samePrevFrame": false}
class Collision : public engine::Ref {
public:
    // The record of the kind "type" names: rect (also for "none", an unknown
    // name or no type), circle or ellipse.
    static engine::RefPtr<Collision> create(const rapidjson::Value& json);
    // The index of "type" in "none", "rect", "circle", "ellipse"; 0 when
    // missing or none of them.
    static Shape::Type getType(const rapidjson::Value& json);
    // A new shape with the record's values; null when the record is ignored,
    // the same as the previous frame, or of no shape type.
    static engine::RefPtr<Shape> getShape(const Collision* record);
    // A new shape between the two records' values at time of duration, from
    // first to second (getReLinear: from second to first); null when the
    // records are of different kinds. A duration of 0 gives the end record.
    static engine::RefPtr<Shape> getLinear(const Collision* first, const Collision* second, float duration,
                                           float time);
    static engine::RefPtr<Shape> getReLinear(const Collision* first, const Collision* second, float duration,
                                             float time);

    virtual bool init(const rapidjson::Value& json);
    virtual Shape::Type getType() const { return _type; }
    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }
    virtual bool getSamePrevFrame() const { return _samePrevFrame; }
    virtual void setSamePrevFrame(bool same) { _samePrevFrame = same; }
    virtual void setType(Shape::Type type) { _type = type; }

protected:
    Collision() = default;

    // A rect given in percentages of size: x and width of its width, y and
    // height of its height, y measured down from the top to the rect's top
    // edge; the result in layer space (y up).
    static engine::Rect rectInPercent(const engine::Rect& percent, const engine::Size& size);

    // The record's values as a shape, whatever its flags; null for none.
    virtual engine::RefPtr<Shape> makeShape() const = 0;
    // The shape between this record (weight 1 - t) and other (weight t), of
    // the same kind; null otherwise.
    virtual engine::RefPtr<Shape> blend(const Collision& other, float t) const = 0;

private:
    bool _ignored = false;
    bool _samePrevFrame = false;
    Shape::Type _type = Shape::NONE;
};

}  // namespace zerv
