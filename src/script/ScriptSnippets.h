#pragma once

#include <span>
#include <string>

namespace zerv::data {
class ObjectData;
class ProjectData;
}  // namespace zerv::data

// The project's script snippets (the scripts of script-evaluate commands,
// script link conditions and script-valued variable assignments) compiled
// into functions of the tables of `Zerv.scriptFunctions`, which the
// start-up scripts provide. Each snippet is compiled on its own as the body
// of a function (a value snippet as "return (<snippet>\n);"), so a snippet
// can never leave its function, and nothing of it runs at compile time.
// A snippet that does not compile, or whose table is missing, gives one
// failure line in the Action Log Console after the script error itself;
// the next snippet is compiled all the same. Main thread only.
class ScriptSnippets {
public:
    // The eight tables, with their key numbers and function parameters.
    enum class Table {
        ObjectSwitchVariableChange,  // objectId,actionId,commandId
        ObjectScriptEvaluate,        // objectId,actionId,commandId (statements)
        ObjectLinkCondition,         // objectId,linkId,conditionId
        TileGimmick,                 // tilesetId,tileX,tileY,index
        SceneCourse,                 // sceneId,scenePartId,pointIndex,index
        PortalPreMove,               // portalId,abId,index
        PortalPostMove,              // portalId,abId,index
        TransitionLinkPostMove,      // transitionLinkId,index
    };

    // The table's property name in Zerv.scriptFunctions.
    static const char* tableName(Table table);
    // The key text of key numbers: the decimals joined by commas.
    static std::string keyText(std::span<const int> key);
    // The name a snippet's code is reported under: "<table>['<key text>']".
    static std::string sourceName(Table table, std::span<const int> key);

    // Compiles one snippet into Zerv.scriptFunctions[table][key]. False when
    // the script host is not running, the snippet does not compile or the
    // table is not an object (the error is reported as a script error).
    static bool compile(Table table, std::span<const int> key, const std::string& snippet);

    // The commands (in action order) and then the script link conditions
    // (in link order) of one object definition; a folder has none.
    static void compileObjectScripts(const zerv::data::ObjectData& object);
    // The snippets of the courses of the top-level scenes, of the gimmick
    // tiles of the top-level tilesets, of the post-move assignments of
    // transition links and of the pre- and post-move assignments of portals.
    static void compileCourseScripts(const zerv::data::ProjectData& project);
    static void compileTileScripts(const zerv::data::ProjectData& project);
    static void compileTransitionLinkScripts(const zerv::data::ProjectData& project);
    static void compilePortalScripts(const zerv::data::ProjectData& project);
};
