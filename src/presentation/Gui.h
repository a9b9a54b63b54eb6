#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/render/ClippingRectangleNode.h"

namespace zerv {

class Object;
class TextGui;

// A node that belongs to one game object for a while: a parameter display
// that follows the object, or a message window an object command opened.
// GuiManager keeps the live ones, updates them once a frame and drops them
// once they set isDelete.
class Gui : public engine::Node {
public:
    // Takes the GUI out of the node tree.
    virtual void remove() = 0;
    // Whether the GUI belongs to the object: the same id, layer id and scene
    // layer as the target.
    virtual bool checkRemove(Object* object) const;
    // Requests that hold while the GUI is open.
    virtual bool getObjectStop() const { return false; }
    virtual bool getGameStop() const { return false; }

    Object* getTargetObject() const { return _targetObject; }
    bool isDelete() const { return _isDelete; }

    // A scene position (y down) as a display position (y up): flipped over
    // the menu scene's height when the target is on the menu scene, over the
    // current scene's height otherwise.
    engine::Vec2 getPositionTransform(const engine::Vec2& position) const;
    // Whether a text can be cut to its box by a clipping rectangle: the
    // target is drawn unscaled and the camera neither zooms nor turns.
    // Otherwise the text is drawn through a render texture.
    bool isUseClipping() const;

protected:
    Gui() = default;

    // Where a message GUI is attached (the priority settings of its
    // command): off, the target object; type 0, the current scene's
    // background; type 1, the first layer of id 1 of the scene-layer list
    // (the menu-layer list when menuListForMenuLayer is set and the target
    // is on a menu layer) at local z 1001, or nowhere; type 2, the menu
    // layer 99999.
    void attach(bool priority, int priorityType, bool menuListForMenuLayer);
    // Puts the text node under a clipping node (clipping in use) or right
    // under this GUI, when the clipping state changed or force is set.
    void createObject(TextGui* textGui, bool force);
    // The display position of the target (position type 0, at a connection
    // point when useConnect is set and connectId is 0 or more) or of the
    // locked object (type 1). False when type 1 has no locked object.
    bool getObjectPosition(int positionType, bool useConnect, int connectId, const Object* lockObject,
                           engine::Vec2& position);
    // The clipping region for a text node placed at position.
    void setClippingRegion(const engine::Vec2& position, const TextGui* textGui);
    // The id of the target's current action, or -1.
    int getTargetActionId() const;
    // The first corner of the target's connection point in the current
    // frame, in display coordinates; false when the frame has none.
    bool getConnectPoint(int connectId, engine::Vec2& point) const;

    // Not retained: the object removes its GUIs when it leaves the scene.
    Object* _targetObject = nullptr;
    // The node that clips the text while clipping is in use; null otherwise.
    engine::RefPtr<engine::ClippingRectangleNode> _clippingNode;
    bool _isDelete = false;
    // The clipping state seen at the last check.
    bool _clipping = false;
};

}  // namespace zerv
