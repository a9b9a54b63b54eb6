#pragma once

#include <cstddef>
#include <string>

#include "debug/DebugValuesWindow.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;

// The window of one inspected object: its action, position, layer and
// instance id, and its switches and variables, which can be edited. Each
// frame it reads the values, shows them, and writes back only what was
// changed in the window (read-only entries refuse it).
class DebugObjectInfoWindow : public DebugValuesWindow {
public:
    // Shown, at position ((0, 0): wherever ImGui puts it).
    static engine::RefPtr<DebugObjectInfoWindow> create(Object* object, const engine::Vec2& position);
    ~DebugObjectInfoWindow() override;
    virtual bool init(Object* object, const engine::Vec2& position);

    virtual Object* getObject() const { return _object.get(); }
    virtual void setObject(Object* object);
    virtual const engine::Vec2& getPosition() const { return _position; }
    virtual void setPosition(const engine::Vec2& position) { _position = position; }

    // The name the windows show for an object: its placement's name when it
    // was placed in the scene, else its definition's.
    static std::string getObjectName(const Object* object);

    // The object's values (in the order of its lists) into the window.
    void readValues();
    // The window's values that differ into the object, then the object's
    // play data is adjusted and the game's object values refreshed.
    void applyValues();

    // One frame of the window, while shown.
    void draw();

protected:
    DebugObjectInfoWindow() = default;

private:
    void sizeArrays();

    engine::RefPtr<Object> _object;
    engine::Vec2 _position;
};

}  // namespace zerv
