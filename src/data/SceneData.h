#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/FolderTree.h"
#include "data/LayerData.h"
#include "data/PhysicsPartData.h"
#include "data/SceneFilterEffectData.h"
#include "data/ScenePartObjectData.h"
#include "data/ScenePartOthersData.h"
#include "data/ScenePartPortalData.h"
#include "data/ScenePartTables.h"
#include "engine/base/Color.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace zerv::data {

// One scene of the game: a field of one or more screens in layers, with its
// background, BGM, gravity, auto scroll, limits and the parts the editor
// placed in it. The menu scene (MENU_SCENE_ID) is defined the same way; its
// layers are the menu layers shown over the current scene, and it gets the
// HUD and TOPMOST layers of its own after the file's layers.
class SceneData : public engine::Ref {
public:
    static constexpr int MENU_SCENE_ID = 99999999;
    // The layers a scene reads ("layer1" to "layer100"); more are left out
    // with one line.
    static constexpr int MAX_LAYERS = 100;

    enum class EnumPlayBgmType : int32_t {};
    enum class EnumBgImagePlacement : int32_t {};

    // tileSize is the project's tile size; a folder hands it to its scenes.
    // Null only when a layer cannot be made.
    static engine::RefPtr<SceneData> create(const rapidjson::Value& json, const engine::Size& tileSize);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<SceneData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<SceneData>> children) { _children = std::move(children); }
    // Size in screens.
    int getHorzScreenCount() const { return _horzScreenCount; }
    void setHorzScreenCount(int count) { _horzScreenCount = count; }
    int getVertScreenCount() const { return _vertScreenCount; }
    void setVertScreenCount(int count) { _vertScreenCount = count; }
    // Ids of the tilesets the scene uses.
    const std::vector<int>& getTileset() const { return _tileset; }
    void setTileset(std::vector<int> ids) { _tileset = std::move(ids); }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    // When a scene change takes the scene's own BGM, mode 2 starts none and
    // any other mode starts bgmId.
    EnumPlayBgmType getPlayBgmType() const { return _playBgmType; }
    void setPlayBgmType(EnumPlayBgmType type) { _playBgmType = type; }
    int getBgmId() const { return _bgmId; }
    void setBgmId(int id) { _bgmId = id; }
    bool getLoopBgmFlag() const { return _loopBgmFlag; }
    void setLoopBgmFlag(bool loop) { _loopBgmFlag = loop; }
    const engine::Color3B& getBgColor() const { return _bgColor; }
    void setBgColor(const engine::Color3B& color) { _bgColor = color; }
    bool getSetBgImageFlag() const { return _setBgImageFlag; }
    void setSetBgImageFlag(bool flag) { _setBgImageFlag = flag; }
    int getBgImageId() const { return _bgImageId; }
    void setBgImageId(int id) { _bgImageId = id; }
    EnumBgImagePlacement getBgImagePlacement() const { return _bgImagePlacement; }
    void setBgImagePlacement(EnumBgImagePlacement placement) { _bgImagePlacement = placement; }
    double getBgImageMoveSpeed() const { return _bgImageMoveSpeed; }
    void setBgImageMoveSpeed(double speed) { _bgImageMoveSpeed = speed; }
    double getBgImageMoveDirection() const { return _bgImageMoveDirection; }
    void setBgImageMoveDirection(double direction) { _bgImageMoveDirection = direction; }
    // Per layer, in layer order: its scroll speed in percent of the camera's.
    const std::vector<double>& getLayerMoveSpeed() const { return _layerMoveSpeed; }
    void setLayerMoveSpeed(std::vector<double> speeds) { _layerMoveSpeed = std::move(speeds); }
    double getGravityAccel() const { return _gravityAccel; }
    void setGravityAccel(double value) { _gravityAccel = value; }
    double getAirResistance() const { return _airResistance; }
    void setAirResistance(double value) { _airResistance = value; }
    double getGravityDirection() const { return _gravityDirection; }
    void setGravityDirection(double value) { _gravityDirection = value; }
    bool getScreenAutoScroll() const { return _screenAutoScroll; }
    void setScreenAutoScroll(bool value) { _screenAutoScroll = value; }
    double getScreenAutoScrollSpeed() const { return _screenAutoScrollSpeed; }
    void setScreenAutoScrollSpeed(double value) { _screenAutoScrollSpeed = value; }
    double getScreenAutoScrollDirection() const { return _screenAutoScrollDirection; }
    void setScreenAutoScrollDirection(double value) { _screenAutoScrollDirection = value; }
    // The switch that enables the auto scroll.
    int getScreenAutoScrollSwitchObjectId() const { return _screenAutoScrollSwitchObjectId; }
    void setScreenAutoScrollSwitchObjectId(int id) { _screenAutoScrollSwitchObjectId = id; }
    int getScreenAutoScrollSwitchQualifierId() const { return _screenAutoScrollSwitchQualifierId; }
    void setScreenAutoScrollSwitchQualifierId(int id) { _screenAutoScrollSwitchQualifierId = id; }
    int getScreenAutoScrollSwitchId() const { return _screenAutoScrollSwitchId; }
    void setScreenAutoScrollSwitchId(int id) { _screenAutoScrollSwitchId = id; }
    // No project member turns looping on.
    bool getVerticalLoop() const { return _verticalLoop; }
    void setVerticalLoop(bool loop) { _verticalLoop = loop; }
    bool getHorizontalLoop() const { return _horizontalLoop; }
    void setHorizontalLoop(bool loop) { _horizontalLoop = loop; }
    // The area inside which objects are kept, scene pixels.
    float getLimitAreaX() const { return _limitAreaX; }
    void setLimitAreaX(float value) { _limitAreaX = value; }
    float getLimitAreaY() const { return _limitAreaY; }
    void setLimitAreaY(float value) { _limitAreaY = value; }
    float getLimitAreaWidth() const { return _limitAreaWidth; }
    void setLimitAreaWidth(float value) { _limitAreaWidth = value; }
    float getLimitAreaHeight() const { return _limitAreaHeight; }
    void setLimitAreaHeight(float value) { _limitAreaHeight = value; }
    bool getDisableLimitArea() const { return _disableLimitArea; }
    void setDisableLimitArea(bool value) { _disableLimitArea = value; }
    // The area the camera may show, scene pixels.
    const engine::Rect& getLimitCameraRect() const { return _limitCameraRect; }
    void setLimitCameraRect(const engine::Rect& rect) { _limitCameraRect = rect; }
    bool getDisableLimitCamera() const { return _disableLimitCamera; }
    void setDisableLimitCamera(bool value) { _disableLimitCamera = value; }
    // -1 for none.
    int getInitialMenuLayerId() const { return _initialMenuLayerId; }
    void setInitialMenuLayerId(int id) { _initialMenuLayerId = id; }
    // Menu layers to prepare in advance; null when the file has no list.
    const std::vector<int>* getPreloadMenuLayerIdList() const {
        return _preloadMenuLayerIdList ? &*_preloadMenuLayerIdList : nullptr;
    }
    void setPreloadMenuLayerIdList(std::optional<std::vector<int>> ids) {
        _preloadMenuLayerIdList = std::move(ids);
    }
    // Keyed by layer id: 1, 2, ... in file order, then 9999 and 99999 for the
    // menu scene.
    const IdTable<LayerData>& getLayerList() const { return _layerList; }
    const IdTable<ScenePartObjectData>& getScenePartObjectList() const { return _parts.getObjects(); }
    const IdTable<PhysicsPartData>& getScenePartPhysicsList() const { return _parts.getPhysics(); }
    const IdTable<ScenePartOthersData>& getScenePartOthersList() const { return _parts.getOthers(); }
    // Always empty: portals are defined project-wide.
    const IdTable<ScenePartPortalData>& getScenePartPortalList() const { return _parts.getPortals(); }
    const IdTable<SceneFilterEffectData>& getSceneFilterEffectList() const { return _sceneFilterEffectList; }
    // Per object id, the instance id its single-instance variable takes when
    // the scene starts.
    const engine::OrderedMap<int64_t, int>& getObjectSingleIdHash() const { return _objectSingleIdHash; }

    // Lookups on a scene that is not a folder.
    LayerData* getLayer(int layerId) const;
    // -1 when the object has no entry.
    int getObjectSingleId(int objectId) const;
    // The scroll speed of a layer (ids count from 1); 0 beyond the list.
    double getLayerMoveSpeed(int layerId) const;
    ScenePartObjectData* getScenePartObjectData(uint32_t partId) const;
    // A new list of the parts on the layer with index layerIndex (the layer
    // id minus 1), in table order; empty when there are none.
    std::vector<engine::RefPtr<ScenePartObjectData>> getScenePartObjectList(int layerIndex) const;
    std::vector<engine::RefPtr<ScenePartOthersData>> getScenePartOthersList(int layerIndex) const;
    // The largest part id among the placed objects; -1 when there are none.
    int64_t getScenePartObjectDataMaxId() const;
    // Whether that very record is one of the scene's placed objects.
    bool isScenePartObject(const ScenePartData* part) const;
    bool isMenuScene() const { return _id == MENU_SCENE_ID; }

private:
    SceneData() = default;
    bool init(const rapidjson::Value& json, const engine::Size& tileSize);
    bool readLayers(const JsonReader& in);
    bool addMenuLayer(const char* json, int layerId);

    int _id = 0;
    std::string _name;
    bool _folder = false;
    std::unique_ptr<IdTable<SceneData>> _children;
    int _horzScreenCount = 0;
    int _vertScreenCount = 0;
    std::vector<int> _tileset;
    std::string _memo;
    EnumPlayBgmType _playBgmType{};
    int _bgmId = -1;
    bool _loopBgmFlag = false;
    engine::Color3B _bgColor = engine::Color3B::BLACK;
    bool _setBgImageFlag = false;
    int _bgImageId = 0;
    EnumBgImagePlacement _bgImagePlacement{};
    double _bgImageMoveSpeed = 0.0;
    double _bgImageMoveDirection = 0.0;
    std::vector<double> _layerMoveSpeed;
    double _gravityAccel = 0.0;
    double _airResistance = 0.0;
    double _gravityDirection = 0.0;
    bool _screenAutoScroll = false;
    double _screenAutoScrollSpeed = 0.0;
    double _screenAutoScrollDirection = 0.0;
    int _screenAutoScrollSwitchObjectId = 0;
    int _screenAutoScrollSwitchQualifierId = 0;
    int _screenAutoScrollSwitchId = 0;
    bool _verticalLoop = false;
    bool _horizontalLoop = false;
    float _limitAreaX = 0.0f;
    float _limitAreaY = 0.0f;
    float _limitAreaWidth = 0.0f;
    float _limitAreaHeight = 0.0f;
    bool _disableLimitArea = false;
    engine::Rect _limitCameraRect;
    bool _disableLimitCamera = false;
    int _initialMenuLayerId = -1;
    std::optional<std::vector<int>> _preloadMenuLayerIdList;
    IdTable<LayerData> _layerList;
    ScenePartTables _parts;
    IdTable<SceneFilterEffectData> _sceneFilterEffectList;
    engine::OrderedMap<int64_t, int> _objectSingleIdHash;
};

}  // namespace zerv::data
