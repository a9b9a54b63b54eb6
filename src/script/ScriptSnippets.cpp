/*
 * Turns the script snippets stored in project data into JavaScript functions and files them in the
 * tables of `Zerv.scriptFunctions`. The public walkers go through objects, courses, tiles,
 * transition links and portals, pick the entries that hold a script and hand each to compile with
 * a key made of ids and list positions. compile wraps the snippet in a function body, compiles it
 * and stores it under the key joined by commas. The script host must be running and the tables
 * must already exist, since they are looked up and not created here. A snippet that fails is
 * reported to the debug console and the walk goes on.
 */
#include "script/ScriptSnippets.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "data/FlowLinkData.h"
#include "data/ImageData.h"
#include "data/MoveSettingData.h"
#include "data/ObjectActionLinkConditionScriptData.h"
#include "data/ObjectCommandScriptEvaluate.h"
#include "data/ObjectCommandSwitchVariableChangeData.h"
#include "data/ObjectData.h"
#include "data/OthersCourseData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartOthersData.h"
#include "data/SwitchVariableAssignData.h"
#include "data/TileData.h"
#include "data/TileSwitchVariableAssignData.h"
#include "data/TilesetData.h"
#include "data/TransitionFlowData.h"
#include "data/TransitionPortalData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"

namespace {

using zerv::data::ObjectActionLinkConditionData;
using zerv::data::ObjectCommandData;
using Table = ScriptSnippets::Table;

// Describes one table: where its functions live, which parameters they take and how a snippet
// becomes a body.
struct TableForm {
    // Used in three places: as the property below Zerv.scriptFunctions, as the name of the
    // compiled function and as the start of the source name in error messages.
    const char* name;
    // The names under which a snippet sees its arguments. They need not match the key: object
    // functions take an instanceId that the key leaves out, so one compiled function is shared by
    // the instances of an object.
    std::vector<std::string> parameters;
    // Value snippets are the expression of a return; the others are
    // statements.
    bool returnsValue;
};

const TableForm& formOf(Table table) {
    // The Table value is the index into this array, so the rows must keep the order of the
    // enumerators. The names are looked up literally as properties, so a change of spelling here
    // must also be made wherever the tables are created and called.
    static const std::array<TableForm, 8> forms = {{
        {"objectActionComamndSwitchVariableChange",
         {"objectId", "instanceId", "actionId", "commandId"},
         true},
        {"objectActionComamndScriptEvaluate", {"objectId", "instanceId", "actionId", "commandId"}, false},
        {"objectLinkConditionScript", {"objectId", "instanceId", "linkId", "conditionId"}, true},
        {"tilesetTileGimmickSwitchVariableChange", {"tilesetId", "tileX", "tileY", "index"}, true},
        {"sceneCourseSwitchVariableChange", {"sceneId", "scenePartId", "pointIndex", "index"}, true},
        {"portalPreMoveSwitchVariableChange", {"portalId", "abId", "index"}, true},
        {"portalPostMoveSwitchVariableChange", {"portalId", "abId", "index"}, true},
        {"transitionLinkPostMoveSwitchVariableChange", {"transitionLinkId", "index"}, true},
    }};
    return forms[static_cast<size_t>(table)];
}

// The running host, or null.
engine::ScriptingCore* runningHost() {
    // Asks for an instance before fetching it. A host that exists but has not started counts as
    // absent as well.
    if (!engine::ScriptingCore::hasInstance()) return nullptr;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    return core->isStarted() ? core : nullptr;
}

// The text is dropped when there is no log window.
void appendToConsole(const std::string& text) {
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog(text);
}

// owner[name] into out when it is an object; otherwise reports
// "TypeError: <path> is not an object" under the snippet's source name.
bool getObject(engine::ScriptingCore* core, JS::HandleObject owner, const char* name, const std::string& path,
               const std::string& sourceName, JS::MutableHandleObject out) {
    // Reading a property can run a getter and throw, so a failure is reported here instead of
    // being left pending for the next engine call.
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, owner, name, &value)) {
        core->reportPendingException();
        return false;
    }
    // Catches a missing property too, which reads as undefined, and also null, for which isObject
    // is false.
    if (!value.isObject()) {
        engine::ScriptingCore::reportError(sourceName.c_str(), 1, "TypeError: " + path + " is not an object");
        return false;
    }
    out.set(&value.toObject());
    return true;
}

// Zerv.scriptFunctions[table] into out.
bool findTable(engine::ScriptingCore* core, const char* table, const std::string& sourceName,
               JS::MutableHandleObject out) {
    // Walks global, Zerv, scriptFunctions and table in turn. Each step needs the object found by
    // the one before, and && stops at the first failure, so a single error with the path reached
    // so far is reported.
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject zerv(cx);
    JS::RootedObject functions(cx);
    return getObject(core, core->getGlobalHandle(), "Zerv", "Zerv", sourceName, &zerv) &&
           getObject(core, zerv, "scriptFunctions", "Zerv.scriptFunctions", sourceName, &functions) &&
           getObject(core, functions, table, std::string("Zerv.scriptFunctions.") + table, sourceName, out);
}

// An assignment entry holds a snippet when it assigns a variable from a
// script that is not empty.
template <class Assign>
bool isScriptAssign(const Assign& assign) {
    // A template because object commands, tile entries and the other assignments are separate
    // classes with the same getters. The value type matters only for variables, so switch
    // assignments are ruled out first.
    return !assign.getSwtch() &&
           assign.getVariableAssignValueType() == Assign::EnumVariableAssignValueType::Script &&
           !assign.getAssignScript().empty();
}

// Keys and the %d in the messages need int, while several data classes hold unsigned ids. An id
// above 2147483647 comes out negative: 4294967295 becomes -1.
int idOf(uint32_t id) {
    return static_cast<int>(id);
}

// Handles the two command types that can carry a script and ignores the rest. The switch only
// selects table, script and the name for the message; compiling and reporting are shared below it.
void compileObjectCommand(const zerv::data::ObjectData& object, uint32_t actionId,
                          const ObjectCommandData& command) {
    const char* failureName = nullptr;
    const std::string* script = nullptr;
    // Preset for the variable change case; only the script evaluation case replaces it.
    Table table = Table::ObjectSwitchVariableChange;
    switch (command.getCommandType()) {
        case ObjectCommandData::EnumObjCommandType::SwitchVariableChange: {
            const auto* change =
                dynamic_cast<const zerv::data::ObjectCommandSwitchVariableChangeData*>(&command);
            // The type tag alone is not relied on: if the object is not of the matching class the
            // cast gives null and the command is skipped without a message.
            if (!change || !isScriptAssign(*change)) return;
            failureName = "switchVariableChange";
            // Points into the command's own data, which outlives this call because the caller
            // holds the command by reference.
            script = &change->getAssignScript();
            break;
        }
        case ObjectCommandData::EnumObjCommandType::ScriptEvaluate: {
            const auto* evaluate = dynamic_cast<const zerv::data::ObjectCommandScriptEvaluate*>(&command);
            // An empty script gets no table entry, so whoever looks up the key must expect to find
            // nothing.
            if (!evaluate || evaluate->getScript().empty()) return;
            failureName = "scriptEvaluate";
            script = &evaluate->getScript();
            table = Table::ObjectScriptEvaluate;
            break;
        }
        default:
            return;
    }
    // Object 12, action 3 and command 7 give the key text `12,3,7`. The order is part of the
    // contract with the code that looks functions up.
    const std::array<int, 3> key = {idOf(object.getId()), idOf(actionId), idOf(command.getId())};
    if (ScriptSnippets::compile(table, key, *script)) return;
    appendToConsole(engine::Log::format(
        "Failed to compile command script: %s(objectId: %d, actionId: %d, commandId: %d, script: %s).",
        failureName, key[0], key[1], key[2], script->c_str()));
}

// Counterpart of compileObjectCommand for action links. Conditions that are not scripts are the
// normal case and leave silently.
void compileLinkCondition(const zerv::data::ObjectData& object, uint32_t linkId,
                          const ObjectActionLinkConditionData& condition) {
    if (condition.getType() != ObjectActionLinkConditionData::EnumObjActionLinkConditionType::Script) return;
    const auto* scripted = dynamic_cast<const zerv::data::ObjectActionLinkConditionScriptData*>(&condition);
    if (!scripted || scripted->getScript().empty()) return;
    // The condition group is not part of the key, so condition ids have to be unique across the
    // groups of one link.
    const std::array<int, 3> key = {idOf(object.getId()), idOf(linkId), idOf(condition.getId())};
    if (ScriptSnippets::compile(Table::ObjectLinkCondition, key, scripted->getScript())) return;
    appendToConsole(engine::Log::format(
        "Failed to compile condition script: %s(objectId: %d, linkId: %d, conditionId: %d, script: %s).",
        "script", key[0], key[1], key[2], scripted->getScript().c_str()));
}

// The three course shapes share the OthersCourseData class, which the caller asks for once this
// test has passed.
bool isCourse(zerv::data::ScenePartOthersData::OthersType type) {
    using OthersType = zerv::data::ScenePartOthersData::OthersType;
    return type == OthersType::LineCourse || type == OthersType::CurveCourse ||
           type == OthersType::CircleCourse;
}

// The pre- (or post-) move assignments of one end of a portal.
void compilePortalEnd(int portalId, int abId, bool preMove,
                      const std::vector<engine::RefPtr<zerv::data::SwitchVariableAssignData>>& list) {
    // Before and after a move use separate tables with identical keys, so the same portal, end and
    // index can occur in both without a clash.
    const Table table = preMove ? Table::PortalPreMove : Table::PortalPostMove;
    for (size_t index = 0; index < list.size(); ++index) {
        const zerv::data::SwitchVariableAssignData* assign = list[index].get();
        // Skipped entries still count: index is the position in the whole list. With a switch
        // assignment first and a script second, the script is filed under index 1, not 0.
        if (!assign || !isScriptAssign(*assign)) continue;
        const std::array<int, 3> key = {portalId, abId, static_cast<int>(index)};
        if (ScriptSnippets::compile(table, key, assign->getAssignScript())) continue;
        appendToConsole(engine::Log::format(
            "Failed to compile portal script: %s(portalId: %d, abId: %d, index: %d, script: %s).",
            preMove ? "preMoveSwitchVariableChange" : "postMoveSwitchVariableChange", key[0], key[1], key[2],
            assign->getAssignScript().c_str()));
    }
}

}  // namespace

const char* ScriptSnippets::tableName(Table table) {
    return formOf(table).name;
}

// Joins with commas and no spaces, which is also the text JavaScript makes of an array of numbers:
// `[12, 3, 7]` used as a property key becomes `12,3,7`. An empty key gives an empty text.
std::string ScriptSnippets::keyText(std::span<const int> key) {
    std::string text;
    for (size_t i = 0; i < key.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(key[i]);
    }
    return text;
}

// Reads like the script expression for the entry, for example
// `objectLinkConditionScript['12,4,1']`, so an error message shows directly which snippet it comes
// from.
std::string ScriptSnippets::sourceName(Table table, std::span<const int> key) {
    return std::string(formOf(table).name) + "['" + keyText(key) + "']";
}

// The common end of all walkers. False means that nothing was stored under the key by this call;
// the walkers then add the ids and the script text to the console.
bool ScriptSnippets::compile(Table table, std::span<const int> key, const std::string& snippet) {
    engine::ScriptingCore* core = runningHost();
    // Tested before any engine object is touched, as the context and the global below belong to
    // the running host.
    if (!core) {
        engine::Log::warning("Script snippets cannot be compiled: the script host is not running");
        return false;
    }
    // The form decides the wrapping. A value snippet `a + 1` becomes `return (a + 1`, a line feed
    // and `);`, so it has to be a single expression; `a; b` does not compile. The opening
    // parenthesis also lets the expression start on a new line, where a bare `return` would end
    // early. Statement snippets are used as they stand.
    const TableForm& form = formOf(table);
    const std::string keyName = keyText(key);
    // Qualified because the local variable of the same name hides the member function from its own
    // initialiser onwards.
    const std::string sourceName = ScriptSnippets::sourceName(table, key);
    // The line feed closes a last line comment before the closing text.
    const std::string body = form.returnsValue ? "return (" + snippet + "\n);" : snippet + "\n";

    JSContext* cx = core->getGlobalContext();
    engine::ScriptingCore::CallScope scope(core);
    // Objects belong to a realm, so the global's realm is entered before the function is created
    // and stays entered until it is stored.
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject function(cx);
    // Compiling comes before the table lookup, so a snippet with a syntax error leaves an earlier
    // function under the same key untouched.
    if (!core->compileFunction(form.name, form.parameters, body, sourceName, 1, &function)) return false;
    JS::RootedObject tableObject(cx);
    if (!findTable(core, form.name, sourceName, &tableObject)) return false;
    // The function is held in a rooted value, since setting the property can allocate and start a
    // garbage collection.
    JS::RootedValue value(cx, JS::ObjectValue(*function));
    // An ordinary table object keeps one function for a key, so compiling the same key again
    // replaces the earlier one.
    if (!JS_SetProperty(cx, tableObject, keyName.c_str(), value)) {
        core->reportPendingException();
        return false;
    }
    // Reached only after the function is stored; the scope has the last word on whether the call
    // counts as successful. On the earlier returns its destructor does the closing.
    return scope.finish();
}

// Covers one object, unlike the other walkers, which take the whole project. Commands are reached
// through actions, conditions through links and their groups.
void ScriptSnippets::compileObjectScripts(const zerv::data::ObjectData& object) {
    for (const auto& action : object.getActionList()) {
        for (const auto& command : action.second->getObjCommandList())
            compileObjectCommand(object, action.second->getId(), *command.second);
    }
    for (const auto& link : object.getActionLinkList()) {
        for (const auto& group : link.second->getLinkConditionGroupList()) {
            for (const auto& condition : group) {
                // A group may contain null entries, and compileLinkCondition takes a reference, so
                // they are sorted out here.
                if (condition) compileLinkCondition(object, link.second->getId(), *condition);
            }
        }
    }
}

// Descends through scenes, parts, points and assignments. The last two have no ids and are known
// by position, so reordering the points of a course changes their keys and calls for compiling
// again.
void ScriptSnippets::compileCourseScripts(const zerv::data::ProjectData& project) {
    for (const auto& sceneEntry : project.getSceneList()) {
        const zerv::data::SceneData& scene = *sceneEntry.second;
        for (const auto& partEntry : scene.getScenePartOthersList()) {
            const zerv::data::ScenePartOthersData& part = *partEntry.second;
            // Most of the work is avoided here: parts that are no course never have their data
            // fetched.
            if (!isCourse(part.getOthersType())) continue;
            const auto* course = part.getPartAs<zerv::data::OthersCourseData>();
            if (!course) continue;
            const auto& points = course->getPointList();
            for (size_t pointIndex = 0; pointIndex < points.size(); ++pointIndex) {
                const auto& list = points[pointIndex]->getSwitchVariableAssignList();
                for (size_t index = 0; index < list.size(); ++index) {
                    const zerv::data::SwitchVariableAssignData* assign = list[index].get();
                    if (!assign || !isScriptAssign(*assign)) continue;
                    // The second assignment on the third point of part 9 in scene 4 gets the key
                    // `4,9,2,1`, as both positions count from 0.
                    const std::array<int, 4> key = {scene.getId(), idOf(part.getId()),
                                                    static_cast<int>(pointIndex), static_cast<int>(index)};
                    if (compile(Table::SceneCourse, key, assign->getAssignScript())) continue;
                    appendToConsole(engine::Log::format(
                        "Failed to compile course script: switchVariableChange(sceneId: %d, scenePartId: %d, "
                        "pointIndex: %d, index: %d, script: %s).",
                        key[0], key[1], key[2], key[3], assign->getAssignScript().c_str()));
                }
            }
        }
    }
}

// Only gimmick tilesets are compiled. Tile data is stored by a running index, while the functions
// are keyed by column and row, so the width of the tileset image is needed to convert one into the
// other.
void ScriptSnippets::compileTileScripts(const zerv::data::ProjectData& project) {
    const int tileWidth = project.getTileWidth();
    for (const auto& tilesetEntry : project.getTilesetList()) {
        const zerv::data::TilesetData& tileset = *tilesetEntry.second;
        if (tileset.getTilesetType() != zerv::data::TilesetData::EnumTilesetType::Gimmick) continue;
        const zerv::data::ImageData* image =
            project.getImageData(static_cast<uint32_t>(tileset.getImageId()));
        // A tileset without an image has no row width either and is skipped without a message,
        // unlike the bad widths below.
        if (!image) continue;
        // In 64 bits: a broken file's widths cannot overflow.
        const int64_t tilesPerRow =
            tileWidth > 0 ? (int64_t{image->getTexWidth()} + tileWidth - 1) / tileWidth : 0;
        // Besides a tile width of 0 or less this catches an image width of 0: with 32-pixel tiles
        // (0 + 31) / 32 is 0. Going on would divide by zero when column and row are worked out.
        if (tilesPerRow <= 0) {
            // No tile can be placed without a row width.
            engine::Log::warning("Tile scripts of tileset %d are not compiled: image width %d, tile width %d",
                                 tileset.getId(), image->getTexWidth(), tileWidth);
            continue;
        }
        for (const auto& tileEntry : tileset.getTileDataList()) {
            const int tileIndex = tileEntry.first;
            // The row width is rounded up, so a partly filled last column counts: a 100-pixel
            // image with 32-pixel tiles has (100 + 31) / 32 = 4 tiles a row. Tile 9 is then at
            // column 9 % 4 = 1 and row 9 / 4 = 2.
            const int tileX = static_cast<int>(tileIndex % tilesPerRow);
            const int tileY = static_cast<int>(tileIndex / tilesPerRow);
            const auto& list = tileEntry.second->getSwitchVariableAssignList();
            for (size_t index = 0; index < list.size(); ++index) {
                const zerv::data::TileSwitchVariableAssignData* assign = list[index].get();
                if (!assign || !isScriptAssign(*assign)) continue;
                // Uses the tile's column and row, not its running index; a change of image or tile
                // width can therefore move a script to another key.
                const std::array<int, 4> key = {tileset.getId(), tileX, tileY, static_cast<int>(index)};
                if (compile(Table::TileGimmick, key, assign->getAssignScript())) continue;
                appendToConsole(
                    engine::Log::format("Failed to compile tile script: "
                                        "gimmickSwitchVariableChange(tilesetId: %d, tileX: %d, tileY: %d, "
                                        "index: %d, script: %s).",
                                        key[0], key[1], key[2], key[3], assign->getAssignScript().c_str()));
            }
        }
    }
}

void ScriptSnippets::compileTransitionLinkScripts(const zerv::data::ProjectData& project) {
    const zerv::data::TransitionFlowData* flow = project.getTransitionFlow();
    // A project without a transition flow is valid and simply has nothing to compile.
    if (!flow) return;
    for (const auto& link : flow->getFlowLinkList()) {
        // When the link's flag is off its assignments are left out, even if they hold scripts.
        if (!link || !link->getPostMoveChangeSwitchVariable()) continue;
        const auto& list = link->getPostMoveSwitchVariableAssignList();
        for (size_t index = 0; index < list.size(); ++index) {
            const zerv::data::SwitchVariableAssignData* assign = list[index].get();
            if (!assign || !isScriptAssign(*assign)) continue;
            // The shortest key, with two parts: the second assignment of link 8 is filed under
            // `8,1`.
            const std::array<int, 2> key = {link->getId(), static_cast<int>(index)};
            if (compile(Table::TransitionLinkPostMove, key, assign->getAssignScript())) continue;
            appendToConsole(
                engine::Log::format("Failed to compile transition link script: "
                                    "postMoveSwitchVariableAssign(transitionLinkId: %d, index: "
                                    "%d, script: %s).",
                                    key[0], key[1], assign->getAssignScript().c_str()));
        }
    }
}

// Each portal has up to two ends, numbered 0 and 1 by their place in the move setting list; that
// number is the abId in the key.
void ScriptSnippets::compilePortalScripts(const zerv::data::ProjectData& project) {
    for (const auto& portal : project.getTransitionPortalList()) {
        if (!portal) continue;
        const auto& settings = portal->getMoveSettingList();
        for (int abId = 0; abId < 2; ++abId) {
            // The list may be shorter than two or have an empty place, and the other end is still
            // compiled. The size is tested first, so settings[abId] is not read out of range.
            if (static_cast<size_t>(abId) >= settings.size() || !settings[abId]) continue;
            const zerv::data::MoveSettingData& setting = *settings[abId];
            // The two flags are independent: an end can have assignments before the move, after
            // it, both or neither. A list whose flag is off is ignored whatever it contains.
            if (setting.getPreMoveChangeSwitchVariable())
                compilePortalEnd(portal->getId(), abId, true, setting.getPreMoveSwitchVariableAssignList());
            if (setting.getPostMoveChangeSwitchVariable())
                compilePortalEnd(portal->getId(), abId, false, setting.getPostMoveSwitchVariableAssignList());
        }
    }
}
