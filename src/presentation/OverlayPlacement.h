#pragma once

#include <algorithm>
#include <vector>

#include "data/Vertex4.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "scene/SceneLayer.h"

namespace zerv {

class Object;
class Scene;

// The placement rules that picture and movie overlays share: where an
// overlay opens for its object, the layer it is attached to, how it follows
// its object, and the object and game stops it holds while shown. Both
// commands carry the same placement fields; Request gathers them.
class OverlayPlacement {
public:
    static constexpr int LAYER_BACKGROUND = 0;
    static constexpr int LAYER_MENU = 99999;
    // Local z orders of a sprite under its object or scene layer: behind the
    // object's picture when the connection point lies on the backside.
    static constexpr int Z_BACKSIDE = -6;
    static constexpr int Z_FRONT = 3;
    static constexpr int Z_MENU_LAYER = 1000;

    enum class PositionType { Object = 0, LockedObject = 1, Screen = 2 };

    // The list operations both managers run over their overlays.
    template <class T>
    using List = std::vector<engine::RefPtr<T>>;

    // The first entry meeting the test, or null.
    template <class T, class Test>
    static T* firstWhere(const List<T>& list, Test test) {
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&test](const engine::RefPtr<T>& entry) { return test(*entry); });
        return found == list.end() ? nullptr : found->get();
    }

    template <class T>
    static T* firstOf(const List<T>& list, const Object* object) {
        return firstWhere(list, [object](const T& entry) { return entry.getObject() == object; });
    }

    template <class T>
    static List<T> entriesOf(const List<T>& list, const Object* object) {
        List<T> entries;
        for (const auto& entry : list) {
            if (entry->getObject() == object) entries.push_back(entry);
        }
        return entries;
    }


    struct Request {
        int positionType = 0;
        bool useConnect = false;
        int connectId = 0;
        int vertAlign = 0;
        int horzAlign = 0;
        int adjustX = 0;
        int adjustY = 0;
        bool priority = false;
        int priorityType = 1;
        bool stopObject = false;
        bool stopGame = false;
    };

    template <class ShowData>
    static Request requestOf(const ShowData& data) {
        Request r;
        r.positionType = static_cast<int>(data.getPositionType());
        r.useConnect = data.getUseConnect();
        r.connectId = data.getConnectId();
        r.vertAlign = static_cast<int>(data.getVertAlign());
        r.horzAlign = static_cast<int>(data.getHorzAlign());
        r.adjustX = data.getAdjustX();
        r.adjustY = data.getAdjustY();
        r.priority = data.getPriority();
        r.priorityType = data.getPriorityType();
        r.stopObject = data.getStopObject();
        r.stopGame = data.getStopGame();
        return r;
    }

    // The quad of the object's connection point id shown at the current
    // frame (layer space, y up; the point fills all four corners); false,
    // quad untouched, when it is not shown now.
    static bool connectionPoint(const Object& object, int id, Vertex4& quad);
    // The current scene; null without one.
    static Scene* currentScene();
    // The objects an overlay opens for: the commanding object, or with the
    // locked-object placement every object it has locked (none without a
    // running scene).
    static std::vector<Object*> targetsOf(Object& object, const Request& request);
    // The kind of the object's layer (Scene without a layer).
    static SceneLayer::EnumType layerKind(const Object& object);
    // The id of the object's current action's record; -1 without one.
    static int currentActionId(const Object& object);

    // Where the overlay opens, in scene coordinates (y down) before the
    // adjustment: the connection point, the object's centre, or the aligned
    // place in an area of screenSize. False when the connection point asked
    // for is not shown now.
    static bool scenePosition(const Object& object, const Request& request, const engine::Size& display,
                              const engine::Vec2& screenSize, engine::Vec2& out);
    // The layer the overlay is attached to by the request's priority.
    static int layerIdFor(const Object& object, const Request& request);
    // Whether the overlay moves with its object.
    static bool follows(const Request& request);
    // The start position moved by how far the object's centre moved since
    // startObjectPosition (scene direction turned into engine direction).
    static engine::Vec2 followPosition(const Object& object, const engine::Vec2& startObjectPosition,
                                       const engine::Vec2& startPosition);
    // Holds (-1) or releases (0) the objects of the kind of the object's
    // layer and the current scene, as the request asks.
    static void applyStops(const Object& object, const Request& request, int waitDuration300);
};

}  // namespace zerv
