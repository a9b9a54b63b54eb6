/*
 * Builds a scene record from project JSON and answers lookups on its layers and placed parts.
 * create runs init, which either reads a folder's child scenes and stops, or reads the scene's own
 * settings, then its layers, parts, single-instance ids and filter effects. The id comes first
 * because the warnings and the menu scene test use it. A layer that cannot be made fails the whole
 * record, and create then gives null.
 */
#include "data/SceneData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "data/JsonReader.h"
#include "data/LeadingNumber.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// The menu scene's own layers, shown over its other layers; neither has tiles.
constexpr const char* HUD_LAYER_JSON = R"({"name": "HUD", "tile": {}})";
constexpr const char* TOPMOST_LAYER_JSON = R"({"name": "TOPMOST", "tile": {}})";

// Keeps the low eight bits, so a value outside 0 to 255 wraps instead of clamping: 256 gives 0,
// 300 gives 44 and -1 gives 255.
uint8_t lowByte(int value) {
    return static_cast<uint8_t>(value);
}

}  // namespace

engine::RefPtr<SceneData> SceneData::create(const rapidjson::Value& json, const engine::Size& tileSize) {
    engine::RefPtr<SceneData> record(new SceneData());
    return record->init(json, tileSize) ? record : nullptr;
}

bool SceneData::init(const rapidjson::Value& json, const engine::Size& tileSize) {
    JsonReader in(json, "scene");
    _id = in.getInt(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder takes only its id, name and children from the file; all fields read below keep
    // their defaults.
    if (_folder) {
        _children = FolderTree::readChildren<SceneData>(in, "scene", tileSize);
        return true;
    }

    // The scene's size is checked as a whole where its grids are made.
    _horzScreenCount = in.getInt(NumberKind::Whole, "horzScreenCount");
    _vertScreenCount = in.getInt(NumberKind::Whole, "vertScreenCount");
    _tileset = in.getIntArray(NumberKind::Id, "tileset");
    _memo = in.getString("memo");
    _playBgmType = static_cast<EnumPlayBgmType>(in.getInt(NumberKind::Selector, "playBgmType"));
    // Passing the member itself as the fallback keeps its -1 when the file has no bgmId, where a
    // plain read would give 0.
    _bgmId = in.getInt(NumberKind::Id, "bgmId", _bgmId);
    _loopBgmFlag = in.getBool("loopBgmFlag");
    const uint8_t blue = lowByte(in.getInt(NumberKind::Bits, "bgColorB"));
    const uint8_t green = lowByte(in.getInt(NumberKind::Bits, "bgColorG"));
    const uint8_t red = lowByte(in.getInt(NumberKind::Bits, "bgColorR"));
    _bgColor = engine::Color3B(red, green, blue);
    _setBgImageFlag = in.getBool("setBgImageFlag");
    _bgImageId = in.getInt(NumberKind::Id, "bgImageId");
    _bgImagePlacement = static_cast<EnumBgImagePlacement>(in.getInt(NumberKind::Selector, "bgImagePlacement"));
    // Speeds and physics quantities a frame can integrate, places and sizes
    // a float keeps to the pixel; a value refused reads as an absent one.
    _bgImageMoveSpeed = in.getDouble(NumberKind::Physics, "bgImageMoveSpeed", 0.0);
    _bgImageMoveDirection = in.getDouble(NumberKind::Angle, "bgImageMoveDirection");
    // The layers' scroll speeds, percent of the camera's, one per layer.
    _layerMoveSpeed = in.getDoubleArray(NumberKind::Percent, "layerMoveSpeed");
    _airResistance = in.getDouble(NumberKind::Physics, "airResistance", 0.0);
    _gravityAccel = in.getDouble(NumberKind::Physics, "gravityAccel", 0.0);
    _gravityDirection = in.getDouble(NumberKind::Angle, "gravityDirection");
    _screenAutoScroll = in.getBool("screenAutoScroll");
    _screenAutoScrollSpeed =
        in.getDouble(NumberKind::Physics, "screenAutoScrollSpeed", 0.0);
    _screenAutoScrollDirection = in.getDouble(NumberKind::Angle, "screenAutoScrollDirection");
    _screenAutoScrollSwitchObjectId = in.getInt(NumberKind::Id, "screenAutoScrollSwitchObjectId");
    _screenAutoScrollSwitchQualifierId = in.getInt(NumberKind::Id, "screenAutoScrollSwitchQualifierId");
    _screenAutoScrollSwitchId = in.getInt(NumberKind::Id, "screenAutoScrollSwitchId");
    _verticalLoop = false;
    _horizontalLoop = false;
    const auto place = [&](const char* key) {
        return static_cast<float>(in.getInt(NumberKind::Coordinate, key));
    };
    const auto extent = [&](const char* key) {
        return static_cast<float>(in.getInt(NumberKind::Extent, key));
    };
    _limitAreaX = place("limitAreaX");
    _limitAreaY = place("limitAreaY");
    _limitAreaWidth = extent("limitAreaWidth");
    _limitAreaHeight = extent("limitAreaHeight");
    _disableLimitArea = in.getBool("disableLimitArea", _disableLimitArea);
    const float cameraHeight = extent("limitCameraHeight");
    const float cameraWidth = extent("limitCameraWidth");
    const float cameraY = place("limitCameraY");
    const float cameraX = place("limitCameraX");
    _limitCameraRect = engine::Rect(cameraX, cameraY, cameraWidth, cameraHeight);
    _disableLimitCamera = in.getBool("disableLimitCamera", _disableLimitCamera);
    _initialMenuLayerId = in.getInt(NumberKind::Id, "initialMenuLayerId", _initialMenuLayerId);
    // The presence test keeps a missing list apart from an empty one: without the member the
    // getter gives null, while [0, 0] gives a list with no entries. [3, 0, 5] becomes 3, 5.
    if (in.has("preloadMenuLayerIdList")) {
        // Zeros name no layer and are dropped.
        std::vector<int> ids;
        for (int id : in.getIntArray(NumberKind::Id, "preloadMenuLayerIdList")) {
            if (id != 0) ids.push_back(id);
        }
        _preloadMenuLayerIdList = std::move(ids);
    }

    if (!readLayers(in)) return false;
    // Runs after readLayers so that these two layers follow the file's own. If HUD cannot be made,
    // TOPMOST is not tried and the scene is rejected.
    if (isMenuScene() && !(addMenuLayer(HUD_LAYER_JSON, LayerData::HUD_LAYER_ID) &&
                           addMenuLayer(TOPMOST_LAYER_JSON, LayerData::TOPMOST_LAYER_ID))) {
        return false;
    }

    // Flattening the editor's folders here lets the part lookups below work on one table per kind
    // without descending into folders.
    _parts.addFlattened(in.getArray("scenePartList"));

    const rapidjson::Value& singleIds = in.get("objectSingleIdHash");
    if (singleIds.IsObject()) {
        for (const auto& member : singleIds.GetObject()) {
            const std::string_view name(member.name.GetString(), member.name.GetStringLength());
            // The object id is the JSON key, which is text and has to be parsed: the entry "12": 3
            // makes getObjectSingleId(12) return 3.
            _objectSingleIdHash.set(LeadingNumber::toInt(name), in.toInt(NumberKind::Id, &member.value, "objectSingleIdHash"));
        }
    }

    _sceneFilterEffectList = FolderTree::readTable<SceneFilterEffectData>(
        in.getArray("sceneFilterEffectList"), "scene filter effect");
    return true;
}

bool SceneData::readLayers(const JsonReader& in) {
    // "layer1", "layer2", ... up to the first missing number; a layer after a
    // gap is not read, nor one past the most a scene has.
    for (int n = 1;; ++n) {
        const std::string key = "layer" + std::to_string(n);
        const rapidjson::Value* member = in.find(key);
        if (!member) return true;
        // Tested only once the member is found, so a scene with exactly 100 layers ends quietly at
        // the missing "layer101"; the warning needs a 101st layer to be there.
        if (n > MAX_LAYERS) {
            engine::Log::warning("project.json: scene %d: \"%s\" and the layers after it are not read: a scene has "
                                 "at most %d layers",
                                 _id, key.c_str(), MAX_LAYERS);
            return true;
        }
        // The number in the key becomes the layer id, so a part with layerIndex 0 lies on layer 1.
        engine::RefPtr<LayerData> layer = LayerData::create(*member, n);
        if (!layer) {
            engine::Log::warning("scene %d: layer %d cannot be read", _id, n);
            return false;
        }
        _layerList.set(n, std::move(layer));
    }
}

// Puts a built-in layer through the same LayerData::create as the file's layers and stores it
// under the given id. A failed parse or create gives false and leaves the table as it was.
bool SceneData::addMenuLayer(const char* json, int layerId) {
    rapidjson::Document doc;
    if (!JsonReader::parse(json, doc, "menu scene layer")) return false;
    engine::RefPtr<LayerData> layer = LayerData::create(doc, layerId);
    if (!layer) return false;
    _layerList.set(layerId, std::move(layer));
    return true;
}

// The pointer is borrowed: the table keeps its own reference, so a caller that outlives the entry
// must hold one too. Null for an unknown id.
LayerData* SceneData::getLayer(int layerId) const {
    const auto* layer = _layerList.find(layerId);
    return layer ? layer->get() : nullptr;
}

int SceneData::getObjectSingleId(int objectId) const {
    const int* id = _objectSingleIdHash.find(objectId);
    return id ? *id : -1;
}

double SceneData::getLayerMoveSpeed(int layerId) const {
    // The lower bound has to come first, as a negative id cast to size_t would turn huge and id 0
    // has no slot before the first. With speeds 100 and 50, id 2 gives 50 and id 3 gives 0.
    if (layerId < 1 || static_cast<size_t>(layerId) > _layerMoveSpeed.size()) return 0.0;
    return _layerMoveSpeed[static_cast<size_t>(layerId) - 1];
}

ScenePartObjectData* SceneData::getScenePartObjectData(uint32_t partId) const {
    const auto* part = _parts.getObjects().find(partId);
    return part ? part->get() : nullptr;
}

// Scans the whole table on each call. The list holds references of its own, so its parts stay
// alive even if the scene goes away.
std::vector<engine::RefPtr<ScenePartObjectData>> SceneData::getScenePartObjectList(int layerIndex) const {
    std::vector<engine::RefPtr<ScenePartObjectData>> out;
    for (const auto& [id, part] : _parts.getObjects()) {
        if (part->getLayerIndex() == layerIndex) out.push_back(part);
    }
    return out;
}

std::vector<engine::RefPtr<ScenePartOthersData>> SceneData::getScenePartOthersList(int layerIndex) const {
    std::vector<engine::RefPtr<ScenePartOthersData>> out;
    for (const auto& [id, part] : _parts.getOthers()) {
        if (part->getLayerIndex() == layerIndex) out.push_back(part);
    }
    return out;
}

int64_t SceneData::getScenePartObjectDataMaxId() const {
    // A signed 64-bit maximum holds every uint32_t id and still leaves -1 to tell an empty table
    // from one whose largest id is 0.
    int64_t maxId = -1;
    for (const auto& [id, part] : _parts.getObjects()) maxId = std::max<int64_t>(maxId, part->getId());
    return maxId;
}

bool SceneData::isScenePartObject(const ScenePartData* part) const {
    if (!part) return false;
    // Compares addresses, not ids, so another record with the same id gives false.
    for (const auto& [id, placed] : _parts.getObjects()) {
        if (placed.get() == part) return true;
    }
    return false;
}

}  // namespace zerv::data
