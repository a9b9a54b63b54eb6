#pragma once

#include <memory>
#include <vector>

#include "collision/WallHitInfo.h"
#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;

// The wall-contact records of one object's wall areas, one per area, with
// the union of their areas. The object's collision record keeps a current,
// an old and a previous group; one object's wall pass builds and changes
// them, so nothing here locks.
class WallHitInfoGroup {
public:
    using WallHitInfoList = std::vector<WallHitInfo>;

    // Never null.
    static std::unique_ptr<WallHitInfoGroup> create(Object* object);
    virtual ~WallHitInfoGroup() = default;

    virtual bool init(Object* object);

    int getWallHitInfoListCount() const { return static_cast<int>(_records.size()); }
    const WallHitInfoList& getWallHitInfoList() const { return _records; }
    // The record at the index; the empty record, with a log line, for an
    // index outside the list (a wall worker must not end the process).
    WallHitInfo& getWallHitInfo(int index);
    // The first record with the id; the empty record when none has it.
    WallHitInfo& findWallHitInfo(int id);

    // A record for the quad's bounding box, made ready for the wall steps.
    void addWallHitInfo(const Vertex4& quad);
    void addWallHitInfo(const std::vector<Vertex4>& quads);
    // Copies of records as they are.
    void addWallHitInfo(const WallHitInfo& record);
    void addWallHitInfo(const WallHitInfoList& records);
    // No records; rect and corners zero.
    void remove();
    // Rect, centre and bounds from the records' source quads; the upper
    // bound lies just inside the rect and the centre is floored.
    void mergeRect();

    virtual engine::Rect getRect() const { return _rect; }
    virtual void setRect(const engine::Rect& rect) { _rect = rect; }
    virtual engine::Vec2 getCenter() const { return _centre; }
    virtual void setCenter(const engine::Vec2& centre) { _centre = centre; }
    virtual engine::Vec2 getBoundMin() const { return _boundMin; }
    virtual void setBoundMin(const engine::Vec2& boundMin) { _boundMin = boundMin; }
    virtual engine::Vec2 getBoundMax() const { return _boundMax; }
    virtual void setBoundMax(const engine::Vec2& boundMax) { _boundMax = boundMax; }
    Object* getOwner() const { return _owner; }

protected:
    WallHitInfoGroup() = default;

private:
    WallHitInfoList _records;
    engine::Rect _rect;
    engine::Vec2 _centre;
    engine::Vec2 _boundMin;
    engine::Vec2 _boundMax;
    Object* _owner = nullptr;  // not retained
    // Handed out when no record matches; reset before each hand-out so a
    // caller's writes never leak into the next miss.
    WallHitInfo _empty;
};

}  // namespace zerv
