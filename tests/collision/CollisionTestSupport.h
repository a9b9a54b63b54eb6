#pragma once

// Stand-ins for what the collision tests file: objects whose player reports
// the area quads a test gives it, portals, and a check of which thread
// holds a mutex.

#include <future>
#include <mutex>
#include <utility>
#include <vector>

#include "animation/Player.h"
#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/PortalTouchedData.h"

namespace collisiontest {

inline zerv::Vertex4 quadOf(const engine::Rect& r) {
    return {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMaxY()}};
}

// A player whose wall, hit and attack caches hold the quads it is given.
class AreaPlayer : public zerv::Player {
public:
    static engine::RefPtr<AreaPlayer> create() { return engine::RefPtr<AreaPlayer>(new AreaPlayer()); }

    void setAreas(int kind, std::vector<zerv::Vertex4> quads) { _areas[static_cast<size_t>(kind)] = std::move(quads); }
    void setArea(int kind, const engine::Rect& rect) { setAreas(kind, {quadOf(rect)}); }

    const std::vector<zerv::Vertex4>& getWallVertListCache() const override { return _areas[0]; }
    const std::vector<zerv::Vertex4>& getHitVertListCache() const override { return _areas[1]; }
    const std::vector<zerv::Vertex4>& getAttackVertListCache() const override { return _areas[2]; }
    engine::Rect getWallVertRectCache() const override { return zerv::Vertex4::getRectMerge(_areas[0]); }
    engine::Rect getHitVertRectCache() const override { return zerv::Vertex4::getRectMerge(_areas[1]); }
    engine::Rect getAttackVertRectCache() const override { return zerv::Vertex4::getRectMerge(_areas[2]); }

private:
    AreaPlayer() = default;
    std::vector<zerv::Vertex4> _areas[3];
};

class TestObject : public zerv::Object {
public:
    // With a player when withPlayer.
    static engine::RefPtr<TestObject> create(bool withPlayer = true) {
        engine::RefPtr<TestObject> object(new TestObject());
        if (withPlayer) object->setPlayer(AreaPlayer::create().get());
        return object;
    }
    AreaPlayer* areas() const { return static_cast<AreaPlayer*>(getPlayer()); }
};

class TestPortal : public zerv::Portal {
public:
    static engine::RefPtr<TestPortal> create() { return engine::RefPtr<TestPortal>(new TestPortal()); }
};

// Whether some thread other than the caller holds the mutex.
inline bool heldElsewhere(std::mutex& mutex) {
    return std::async(std::launch::async, [&mutex] {
               if (!mutex.try_lock()) return true;
               mutex.unlock();
               return false;
           }).get();
}

}  // namespace collisiontest
