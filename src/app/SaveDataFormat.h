#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
class ObjectTakeoverStatesData;
class RenderTextureCtrl;
class Scene;
namespace data {
class PlayData;
}
}  // namespace zerv

// The document of a save slot: "sceneData", "playerDataList",
// "initObjDataList", "initEndTakeoverObjList", "scriptPluginInternals" and
// "playData", in this order, each record with its members in a fixed order.
namespace savedata {

// The largest save slot file read or written: far above what the records
// of a game's objects fill, it keeps an outsize or hand-made file from
// stalling a load. A save that would be larger is not written at all, so
// every slot the player writes is one it reads back.
constexpr int64_t MAX_FILE_SIZE = int64_t{16} << 20;

using Allocator = rapidjson::Document::AllocatorType;
using TakeoverList = std::vector<engine::RefPtr<zerv::ObjectTakeoverStatesData>>;

// Fills document (an empty object) with the save of the running scene. The
// document refers to pluginInternals, which must outlive it.
void writeSave(rapidjson::Document& document, zerv::Scene& scene, const zerv::data::PlayData& playData,
               const TakeoverList& takeovers, const std::string& pluginInternals);

// The shader records of a render texture ("kind", "value", "seconds",
// "ignored"); an empty array for none.
rapidjson::Value shaderList(const zerv::RenderTextureCtrl* texture, Allocator& allocator);
// The record of one object.
rapidjson::Value objectRecord(const zerv::Object& object, Allocator& allocator);

// The BGM volume written for an instance at volume (0..1): whole percent,
// at least 1 for an audible one; -1 for a silent one, which is left out
// (a load reads 0 as "the sound's own volume").
int savedBgmVolume(float volume);

// Null when the document is a save: an object whose "sceneData" (with an
// integer "sceneId") and "playData" are objects; else what it lacks.
const char* missingMember(const rapidjson::Value& document);

}  // namespace savedata
