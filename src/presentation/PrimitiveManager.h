#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "presentation/PrimitiveNode.h"

// Keeps every primitive shape it made: it draws again the ones whose shape
// or colour changed and removes those whose life time has run out, once a
// frame from the scene update. The caller adds a shape to a node of its
// choice; being in the manager's list keeps it alive. Made on the first
// getInstance, released by purge.
class PrimitiveManager : public engine::Ref {
public:
    using PrimList = std::vector<engine::RefPtr<PrimitiveNode>>;

    static PrimitiveManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~PrimitiveManager() override;

    // A new, empty list.
    virtual bool init();
    // Expires the shapes whose time has passed (before their timers move),
    // advances the timers and draws the dirty visible shapes.
    virtual void update(float dt);

    // Seconds since the manager was made, advanced by update.
    virtual double getTimer() const { return _timer; }
    virtual void setTimer(double seconds) { _timer = seconds; }
    virtual const PrimList& getPrimList() const { return _primList; }
    virtual void setPrimList(PrimList list) { _primList = std::move(list); }

    // Each makes a shape of its kind, adds it to the list and returns it,
    // not added to any parent. Disk, circle, ellipse and polygon are anchored
    // at their origin; line, rectangle and plate at their middle.
    PrimitiveNode* createDisk(float x, float y, float radius, const engine::Color4F& color);
    PrimitiveNode* createLine(float x1, float y1, float x2, float y2, const engine::Color4F& color);
    PrimitiveNode* createRectangle(float x, float y, float width, float height, const engine::Color4F& color);
    PrimitiveNode* createCircle(float x, float y, float radius, const engine::Color4F& color);
    PrimitiveNode* createPlate(float x, float y, float width, float height, const engine::Color4F& color);
    PrimitiveNode* createEllipse(float x, float y, float radiusX, float radiusY, float angle,
                                 const engine::Color4F& color);
    PrimitiveNode* createPolygon(float x, float y, const engine::Vec2* points, int count,
                                 const engine::Color4F& color, const engine::Color4F& fillColor);

    // The shape's life time, as PrimitiveNode::setTimer.
    void setTimer(PrimitiveNode* node, double seconds);
    // Out of the list; the shape stays on its parent.
    void remove(PrimitiveNode* node);
    // Out of the list and off its parent.
    void removeFromParent(PrimitiveNode* node);
    // Empties the list; the shapes stay on their parents.
    void removeAll();

protected:
    PrimitiveManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<PrimitiveManager> manager);

private:
    PrimitiveNode* add(engine::RefPtr<PrimitiveNode> node);
    void removeExpired();

    PrimList _primList;
    double _timer = 0.0;
};
