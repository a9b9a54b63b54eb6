/*
 * Gives JavaScript read access to the project's resource records through SpiderMonkey native
 * functions. Bgms, images, movies and fonts are each described by a struct of static members,
 * which registerScriptRecordKind turns into a script object. Animations have native functions of
 * their own, because their results carry further objects: a motion-type animation gets `motions`,
 * a motion from there gets `directions`, and a direction gets `tracks`. These nested objects hold
 * ids and no record pointers, so a call on one reads the ids from its receiver and walks down
 * again from the current project. The data flows one way, from the project to script.
 */
#include "script/ScriptResourceObjects.h"

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/BgmData.h"
#include "data/DirectionData.h"
#include "data/FontData.h"
#include "data/ImageData.h"
#include "data/MotionData.h"
#include "data/MovieData.h"
#include "data/ProjectData.h"
#include "data/TimelineInfoData.h"
#include "script/ScriptNativeCall.h"
#include "script/ScriptProperty.h"
#include "script/ScriptRecordKind.h"
#include "script/ScriptSubObject.h"

namespace {

using zerv::ScriptNativeCall;
using zerv::registerScriptRecordKind;
using zerv::scriptProject;
using zerv::scriptTopLevelIdByName;
using zerv::scriptTopLevelIds;
namespace data = zerv::data;

// --- bgms, images, movies and fonts ---------------------------------------------------------------
//
// Record kinds (see ScriptRecordKind.h) whose result objects carry no functions.

struct BgmKind {
    // The members from here to fill are the set that registerScriptRecordKind works with; the four
    // kinds declare the same names, so a new kind needs the same set.
    static constexpr const char* LIST_NAME = "bgms";
    using Record = data::BgmData;
    // A JSClass must outlive the objects made from it, since the engine keeps a pointer to it;
    // hence static storage. `inline` allows the definition inside the struct.
    static inline const JSClass resultClass = {"bgm", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "bgmId";
    // Script ids are signed and the record getter takes them unsigned, so a negative id turns into
    // a very large one: -1 is looked up as 4294967295.
    static const Record* byId(const data::ProjectData& p, int id) { return p.getBgmData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getBgmDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getBgmList(); }
    // Adds what is specific to this kind. A false result means that a property could not be
    // defined and has to travel back to the engine as a failure.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "filename", record.getFilename());
    }
};

// Same shape as BgmKind, and the file name is again the one property that fill adds.
struct ImageKind {
    static constexpr const char* LIST_NAME = "images";
    using Record = data::ImageData;
    static inline const JSClass resultClass = {"image", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "imageId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getImageData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getImageDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getImageList(); }
    // Takes the object as a handle because defining a property can allocate and so start a garbage
    // collection, which may move the object.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "filename", record.getFilename());
    }
};

// Differs from BgmKind and ImageKind only in names, record type and project getters.
struct MovieKind {
    static constexpr const char* LIST_NAME = "movies";
    using Record = data::MovieData;
    static inline const JSClass resultClass = {"movie", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "movieId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getMovieData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getMovieDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getMovieList(); }
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "filename", record.getFilename());
    }
};

// The kind with the richest result: its fill copies nine values from the record, where the other
// kinds copy one.
struct FontKind {
    static constexpr const char* LIST_NAME = "fonts";
    using Record = data::FontData;
    static inline const JSClass resultClass = {"font", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "fontId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getFontData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getFontDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getFontList(); }
    // The definitions are chained with &&, so the first one that fails ends the work and the
    // properties after it are not tried.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        // The letter layout keeps its line breaks.
        return defineScriptFixedProperty(cx, object, "imageFontFlag", record.getImageFontFlag()) &&
               defineScriptFixedProperty(cx, object, "imageId", record.getImageId()) &&
               defineScriptFixedProperty(cx, object, "fontName", record.getFontName()) &&
               defineScriptFixedProperty(cx, object, "ttfName", record.getTTFName()) &&
               defineScriptFixedProperty(cx, object, "fontSize", record.getFontSize()) &&
               defineScriptFixedProperty(cx, object, "fixedWidth", record.getFixedWidth()) &&
               defineScriptFixedProperty(cx, object, "hankakuWidth", record.getHankakuWidth()) &&
               defineScriptFixedProperty(cx, object, "zenkakuWidth", record.getZenkakuWidth()) &&
               defineScriptFixedProperty(cx, object, "letterLayout", record.getLetterLayout());
    }
};

// --- animations and their motions, directions and tracks --------------------------------------------
//
// The nested sub-objects find their parents by the ids on their receiver,
// read at every call: motions by animationId; directions by animationId
// and motionId; tracks by animationId, motionId and directionId.

enum class Level { Motions = 1, Directions = 2, Tracks = 3 };

// Ids of the ancestors of a nested object. Only the fields that the level in use needs are filled:
// at Level::Directions animationId and motionId are set and directionId stays 0, so it must not be
// used for a lookup there.
struct ParentIds {
    int animationId = 0;
    int motionId = 0;
    int directionId = 0;
};

// Ordered from the outermost ancestor inwards. The order must match the targets array in
// readParentIds, and its length the highest Level value.
constexpr const char* PARENT_ID_NAMES[] = {"animationId", "motionId", "directionId"};

// The numeric value of a Level doubles as the number of ancestors to read: Motions (1) reads
// animationId, Directions (2) also motionId, Tracks (3) all three. Renumbering the enum would
// therefore break this loop. On a false result `out` may be partly filled.
bool readParentIds(ScriptNativeCall& call, Level level, ParentIds* out) {
    int* targets[] = {&out->animationId, &out->motionId, &out->directionId};
    for (int i = 0; i < static_cast<int>(level); ++i)
        if (!call.readReceiverId(PARENT_ID_NAMES[i], targets[i])) return false;
    return true;
}

// First step of the walk from the project down to a record. Null covers both a missing project and
// an unknown animation, so callers need a single test.
const data::AnimationData* animationOf(const ParentIds& ids) {
    const data::ProjectData* p = scriptProject();
    return p ? p->getAnimationData(static_cast<uint32_t>(ids.animationId)) : nullptr;
}

// Builds on animationOf, so a null from any step above passes straight through.
const data::MotionData* motionOf(const ParentIds& ids) {
    const data::AnimationData* animation = animationOf(ids);
    return animation ? animation->getMotionData(ids.motionId) : nullptr;
}

// Needs all three ids, so it is meaningful only after readParentIds ran with Level::Tracks.
const data::DirectionData* directionOf(const ParentIds& ids) {
    const data::MotionData* motion = motionOf(ids);
    return motion ? motion->getDirectionData(ids.directionId) : nullptr;
}

// Hands the list of one level under the parents to visit; nothing when a
// parent is missing.
template <class Visit>
void visitLevelList(Level level, const ParentIds& ids, Visit&& visit) {
    // The three lists have different element types, so visit has to be a generic callable that
    // compiles for each of them. It runs at most once, and a caller must set its default result
    // beforehand.
    switch (level) {
        case Level::Motions:
            if (const data::AnimationData* animation = animationOf(ids)) visit(animation->getMotionList());
            break;
        case Level::Directions:
            if (const data::MotionData* motion = motionOf(ids)) visit(motion->getDirectionList());
            break;
        case Level::Tracks:
            if (const data::DirectionData* direction = directionOf(ids)) visit(direction->getTimelineInfoList());
            break;
    }
}

// Declared ahead because the functions form a circle: levelGet calls the builders, the builders
// install nestedFunctions, and those lead back to levelGet.
bool buildMotions(JSContext* cx, JS::HandleObject animation);
bool buildDirections(JSContext* cx, JS::HandleObject motion);
bool buildTracks(JSContext* cx, JS::HandleObject direction);

// Shared body of `get` on motions, directions and tracks. It finds the record, copies its ids and
// name to a new object and hangs the next level below it. Example: `get(2)` on the `motions` of
// animation 5 gives an object with animationId 5, id 2 and motionId 2, whose `directions` holds
// animationId 5 and motionId 2.
bool levelGet(JSContext* cx, unsigned argc, JS::Value* vp, Level level) {
    static const JSClass kMotion = {"motion", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSClass kDirection = {"direction", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSClass kTrack = {"track", 0, nullptr, nullptr, nullptr, nullptr};

    ScriptNativeCall call(cx, argc, vp);
    // Set before anything is looked up, so the early return for a missing record needs no result
    // of its own.
    call.setNull();
    int id = 0;
    ParentIds ids;
    if (!call.readId(0, &id) || !readParentIds(call, level, &ids)) return call.fail();

    // Doubles as the found flag: it stays null when the record or one of its ancestors is missing.
    // It points at the string inside the record and is no copy, so the record must stay alive
    // until the name is defined below.
    const std::string* name = nullptr;
    int timelineType = 0;
    const JSClass* clasp = nullptr;
    const char* idProperty = nullptr;
    switch (level) {
        case Level::Motions:
            if (const data::AnimationData* animation = animationOf(ids)) {
                if (const data::MotionData* motion = animation->getMotionData(id)) name = &motion->getName();
            }
            // Class and id property are set whether or not the record was found; they are used
            // only after the test of name.
            clasp = &kMotion;
            idProperty = "motionId";
            break;
        case Level::Directions:
            if (const data::MotionData* motion = motionOf(ids)) {
                if (const data::DirectionData* direction = motion->getDirectionData(id)) name = &direction->getName();
            }
            clasp = &kDirection;
            idProperty = "directionId";
            break;
        case Level::Tracks:
            if (const data::DirectionData* direction = directionOf(ids)) {
                if (const data::TimelineInfoData* track = direction->getTimelineInfoData(id)) {
                    name = &track->getName();
                    // Read here while the track is at hand, because after the switch only its name
                    // and this number remain reachable.
                    timelineType = static_cast<int>(track->getTimelineType());
                }
            }
            clasp = &kTrack;
            idProperty = "trackId";
            break;
    }
    // True without an exception tells the engine that the call succeeded, so script receives null
    // instead of an error.
    if (!name) return true;

    // Rooted because each definition below can start a garbage collection, which would otherwise
    // free or move the object.
    JS::RootedObject object(cx, call.makeResultObject(clasp));
    if (!object) return call.fail();
    // Ancestor ids go in by depth: a motion gets animationId, a direction also motionId, a track
    // also directionId. They have to be present before the builders below run, since those copy
    // them from this object.
    bool ok = defineScriptFixedProperty(cx, object, "animationId", ids.animationId);
    if (ok && level >= Level::Directions) ok = defineScriptFixedProperty(cx, object, "motionId", ids.motionId);
    if (ok && level == Level::Tracks) ok = defineScriptFixedProperty(cx, object, "directionId", ids.directionId);
    ok = ok && defineScriptFixedProperty(cx, object, "id", id) && defineScriptFixedProperty(cx, object, "name", *name);
    if (ok && level == Level::Tracks) ok = defineScriptFixedProperty(cx, object, "timelineType", timelineType);
    // The record's own id appears a second time under the name of its level. The builders copy
    // from `id`, not from this property.
    ok = ok && setScriptPlainProperty(cx, object, idProperty, id);
    // A motion leads to directions and a direction to tracks. Tracks are the deepest level and get
    // no nested object.
    if (ok && level == Level::Motions) ok = buildDirections(cx, object);
    if (ok && level == Level::Directions) ok = buildTracks(cx, object);
    if (!ok) return call.fail();
    // The return value changes from null to the object only after every property and nested object
    // is in place.
    call.setObject(object);
    return true;
}

// Looks for the name only in the list below the receiver's parents, so equal names under another
// animation do not interfere. The -1 set at the start remains the answer when a parent is missing,
// because the visitor is then not called.
bool levelGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp, Level level) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    std::string name;
    ParentIds ids;
    if (!call.readText(0, &name) || !readParentIds(call, level, &ids)) return call.fail();
    visitLevelList(level, ids, [&](const auto& list) { call.setInt(scriptTopLevelIdByName(list, name)); });
    return true;
}

// The result starts empty, so a missing parent gives script an empty list rather than null.
bool levelGetIdList(JSContext* cx, unsigned argc, JS::Value* vp, Level level) {
    ScriptNativeCall call(cx, argc, vp);
    std::vector<int> result;
    ParentIds ids;
    if (readParentIds(call, level, &ids)) visitLevelList(level, ids, [&](const auto& list) { result = scriptTopLevelIds(list); });
    if (!call.setIdList(result)) return call.fail();
    return true;
}

// The engine calls natives through a fixed signature with no room for a level, so it is bound as a
// template argument and each level gets a function pointer of its own.
template <Level L>
bool nestedGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    return levelGet(cx, argc, vp, L);
}
template <Level L>
bool nestedGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    return levelGetIdByName(cx, argc, vp, L);
}
template <Level L>
bool nestedGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    return levelGetIdList(cx, argc, vp, L);
}

// Each level has its own static table, built on first use. JS_FS_END must stay last, as the engine
// reads entries until it meets that mark.
template <Level L>
const JSFunctionSpec* nestedFunctions() {
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", nestedGet<L>, 0, 0),
                                                ENGINE_FN("getIdByName", nestedGetIdByName<L>, 0, 0),
                                                ENGINE_FN("getIdList", nestedGetIdList<L>, 0, 0), JS_FS_END};
    return kFunctions;
}

bool buildMotions(JSContext* cx, JS::HandleObject animation) {
    static const JSClass kClass = {"motions", 0, nullptr, nullptr, nullptr, nullptr};
    JS::RootedObject nested(cx, defineScriptSubObject(cx, animation, &kClass, nestedFunctions<Level::Motions>()));
    // Each pair is the name on the nested object followed by the name on its owner: an animation's
    // `id` becomes `animationId`. The new names must be those in PARENT_ID_NAMES, or readParentIds
    // will not find them.
    return nested && copyScriptOwnerIds(cx, animation, nested, {{"animationId", "id"}});
}

bool buildDirections(JSContext* cx, JS::HandleObject motion) {
    static const JSClass kClass = {"directions", 0, nullptr, nullptr, nullptr, nullptr};
    JS::RootedObject nested(cx, defineScriptSubObject(cx, motion, &kClass, nestedFunctions<Level::Directions>()));
    // The motion's own `id` becomes motionId, while animationId is passed on unchanged from one
    // level to the next.
    return nested && copyScriptOwnerIds(cx, motion, nested, {{"motionId", "id"}, {"animationId", "animationId"}});
}

// The last link of the chain. It copies three ids, exactly what readParentIds asks for at
// Level::Tracks.
bool buildTracks(JSContext* cx, JS::HandleObject direction) {
    static const JSClass kClass = {"tracks", 0, nullptr, nullptr, nullptr, nullptr};
    JS::RootedObject nested(cx, defineScriptSubObject(cx, direction, &kClass, nestedFunctions<Level::Tracks>()));
    return nested &&
           copyScriptOwnerIds(cx, direction, nested,
                        {{"directionId", "id"}, {"animationId", "animationId"}, {"motionId", "motionId"}});
}

// Top-level counterpart of levelGet. It has no ancestors to read, so the id argument alone selects
// the record.
bool animationsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"animation", 0, nullptr, nullptr, nullptr, nullptr};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readId(0, &id)) return call.fail();
    const data::ProjectData* p = scriptProject();
    const data::AnimationData* record = p ? p->getAnimationData(static_cast<uint32_t>(id)) : nullptr;
    if (!record) return true;
    const int type = static_cast<int>(record->getType());
    JS::RootedObject object(cx, call.makeResultObject(&kClass));
    if (!object || !defineScriptFixedProperty(cx, object, "id", id) ||
        !defineScriptFixedProperty(cx, object, "name", record->getName()) ||
        !defineScriptFixedProperty(cx, object, "type", type) || !setScriptPlainProperty(cx, object, "animationId", id))
        return call.fail();
    // Other animation types get no `motions` property at all, so script should look at `type`
    // before using it.
    if (type == static_cast<int>(data::AnimationData::EnumAnimType::Motion) && !buildMotions(cx, object))
        return call.fail();
    call.setObject(object);
    return true;
}

// The name lookup of animations (their get is their own).
struct AnimationNames {
    using Record = data::AnimationData;
    // The one lookup that scriptRecordGetIdByName is given here, so no full kind struct is needed.
    static const Record* byName(const data::ProjectData& p, const std::string& n) {
        return p.getAnimationDataByName(n);
    }
};

// The top of the list only: a folder gives its own id, its contents none.
bool animationsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    const data::ProjectData* p = scriptProject();
    // Without a project the list is empty, in line with the nested getIdList.
    if (!call.setIdList(p ? scriptTopLevelIds(p->getAnimationList()) : std::vector<int>())) return call.fail();
    return true;
}

}  // namespace

bool registerAnimations(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"animations", 0, nullptr, nullptr, nullptr, nullptr};
    // The parameter `zerv` does not hide the namespace here: a name in front of `::` is looked up
    // among namespaces and types only, not variables.
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", animationsGet, 0, 0),
                                                ENGINE_FN("getIdByName", zerv::scriptRecordGetIdByName<AnimationNames>, 0, 0),
                                                ENGINE_FN("getIdList", animationsGetIdList, 0, 0), JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}

// The kind struct is the whole difference between this and the three functions below; behaviour
// common to them belongs in the template.
bool registerBgms(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<BgmKind>(cx, zerv);
}

bool registerFonts(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<FontKind>(cx, zerv);
}

bool registerImages(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<ImageKind>(cx, zerv);
}

bool registerMovies(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<MovieKind>(cx, zerv);
}
