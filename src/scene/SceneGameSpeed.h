#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "scene/GameSpeed.h"

namespace zerv {

class Object;

// The game speed of a scene: the changes of speed that slow down or speed up
// objects, effects, tiles and menus while they last. Everything that moves in
// time asks it for its factor and multiplies its step by it. The newest
// change that matches a target decides; with none the factor is 1.
class SceneGameSpeed : public engine::Ref {
public:
    // What a speed change applies to. MenuTile is only asked: a tile on a
    // menu layer, matched by tile and by menu changes.
    enum class Type : int32_t {
        Effect = 0,
        Tile = 1,
        Menu = 2,
        Object = 3,
        MenuTile = 4,
    };
    // How a change for objects chooses them.
    enum class TargetingType : int32_t {
        ObjectGroup = 0,  // the definition's group (-1 every group)
        ObjectId = 1,     // the definition
        ObjectList = 2,   // the objects of the list
        ObjectList2 = 3,  // the same
        AllObjects = 4,
    };
    using ObjectList = std::vector<engine::RefPtr<Object>>;

    struct Target {
        Type type = Type::Object;
        TargetingType targetingType = TargetingType::AllObjects;
        int objectGroup = -1;
        int objectId = -1;
        // Null for none (different from an empty list).
        std::optional<ObjectList> objectList;

        bool operator==(const Target& other) const;
    };
    struct Data {
        Target target;
        GameSpeed gameSpeed;
    };

    static engine::RefPtr<SceneGameSpeed> create(data::SceneData* sceneData);

    // Updates every change, then drops those that have ended.
    virtual void update(float dt);
    // The object leaves every change's object list (it leaves its layer).
    virtual void removeObject(Object* object);
    // The factor for that kind of target (an object may be null). Objects
    // stand still (0) while a message window stops them.
    virtual float getTimeScale(Type type, const Object* object) const;
    float getTimeScale(const Object* object) const { return getTimeScale(Type::Object, object); }

    // A change to percent for duration300 (1/300 s, -1 unlimited).
    void set(Type type, TargetingType targetingType, int objectGroup, int objectId,
             std::optional<ObjectList> objectList, float percent, float duration300);
    // A change with an equal target is replaced; the new one is the newest.
    void set(const Target& target, const GameSpeed& gameSpeed);

    const std::vector<Data>& getDataList() const { return _dataList; }
    data::SceneData* getSceneData() const { return _sceneData.get(); }

protected:
    SceneGameSpeed() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    std::vector<Data>::iterator find(const Target& target);
    void remove(std::vector<Data>::iterator entry);
    static bool matches(const Target& target, Type type, const Object* object);

    engine::RefPtr<data::SceneData> _sceneData;
    std::vector<Data> _dataList;
};

}  // namespace zerv
