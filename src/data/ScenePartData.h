#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

class PhysicsPartData;
class ScenePartObjectData;
class ScenePartOthersData;
class ScenePartPortalData;
class ScenePartTables;

// What every part placed in a scene has: id, name, kind, the layer it lies
// on (counted from 0) and its priorities. The editor also groups parts in
// folders; a scene flattens them, so folder parts occur only when a part is
// read on its own.
class ScenePartData : public engine::Ref {
public:
    enum class EnumPartType : int32_t {
        Object = 0,
        Physics = 1,
        Others = 2,
    };

    ~ScenePartData() override;

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    EnumPartType getPartType() const { return _partType; }
    void setPartType(EnumPartType type) { _partType = type; }
    // The layer id minus 1.
    int getLayerIndex() const { return _layerIndex; }
    void setLayerIndex(int index) { _layerIndex = index; }
    // Shown and locked in the editor.
    bool getVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    bool getLocked() const { return _locked; }
    void setLocked(bool locked) { _locked = locked; }
    int getPriority() const { return _priority; }
    void setPriority(int priority) { _priority = priority; }
    int getDispPriority() const { return _dispPriority; }
    void setDispPriority(int priority) { _dispPriority = priority; }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // A folder's contents by kind; null unless the part is a folder.
    const IdTable<ScenePartObjectData>* getObjectChildren() const;
    const IdTable<PhysicsPartData>* getPhysicsChildren() const;
    const IdTable<ScenePartOthersData>* getOthersChildren() const;
    const IdTable<ScenePartPortalData>* getPortalChildren() const;
    void setChildren(std::unique_ptr<ScenePartTables> children);

protected:
    ScenePartData();
    // "id", "name", "folder"; then for a part "partType", "layerIndex",
    // "visible", "locked", "priority" and, when present, "dispPriority"; for
    // a folder its "children", each by its "partType". Always true.
    virtual bool init(const rapidjson::Value& json);

private:
    uint32_t _id = 0;
    std::string _name;
    EnumPartType _partType = EnumPartType::Object;
    int _layerIndex = 0;
    bool _visible = false;
    bool _locked = false;
    int _priority = 0;
    int _dispPriority = 0;
    bool _folder = false;
    std::unique_ptr<ScenePartTables> _children;
};

}  // namespace zerv::data
