/*
 * Builds JSON text and parsed documents for tests that read scene-change records. Constant
 * fragments for one assignment, one condition and one action call are spliced into a block of
 * shared members, and that block goes into a complete move setting or flow link; a portal embeds
 * the move setting twice. The text builders return strings that can be nested in larger JSON,
 * while the move setting comes back as a parsed document that a test can edit before reading it.
 * Pieces are joined by plain concatenation, so the commas and brackets around an inserted piece
 * come from the code that inserts it.
 */
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

#include "DataTestSupport.h"

// JSON of transition links, portal move settings and portals, complete unless
// a test removes or replaces a member.
namespace zerv::data::test {

// A complete object with no comma after it, so it can stand alone in a list or be repeated with
// commas between.
inline const char* const kAssignJson =
    R"({"swtch": true, "switchId": 3, "switchObjectId": 0, "switchQualifierId": -1, "switchValue": 0,
        "variableId": 0, "variableObjectId": 0, "variableQualifierId": -1, "variableAssignValueType": 0,
        "variableAssignOperator": 0, "assignValue": 0, "assignVariableId": 0, "assignVariableObjectId": 0,
        "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0, "assignScript": ""})";

// The variable id, 7, is the only id above zero here, so reading 7 back shows that no neighbouring
// id was taken instead.
inline const char* const kConditionJson =
    R"({"compareOperator": 2, "compareValueType": 0, "comparedValue": 4, "comparedVariableId": 0,
        "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0, "switchId": 0, "switchObjectId": 0,
        "switchQualifierId": 0, "switchValue": 0, "swtch": false, "variableId": 7, "variableObjectId": 0,
        "variableQualifierId": -1})";

inline const char* const kActionCallJson =
    R"({"actionBox": true, "actionId": 12, "commonActionId": 0, "objectId": 5, "qualifierId": -2})";

// The members every link and move setting carries, with values that differ
// from the new-record values.
inline std::string sceneChangeMembers() {
    // The first literal is wrapped in a string because two character pointers cannot be added. The
    // result has no outer braces and no comma at either end; callers add both.
    return std::string(
               R"("preMoveEffect": 1, "preMoveDuration300": 150, "preMoveBgmChangeType": 2, "preMoveBgmFadeout": true,
        "preMoveBgmId": 4, "preMoveBgmLoop": true, "preMoveBgmChangeTiming": 1, "preMovePlaySe": true,
        "preMoveSeId": 9, "postMoveEffect": 8, "postMoveDuration300": 300, "postMoveBgmChangeType": 1,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": true, "postMoveBgmId": -1,
        "postMoveBgmLoop": true, "postMovePlaySe": true, "postMoveSeId": 3,
        "postMoveChangeSwitchVariable": true, "postMoveSwitchVariableAssignList": [)") +
           kAssignJson + R"(],
        "postMoveExecuteObjectAction": true, "postMoveObjectActionList": [)" +
           kActionCallJson + "]";
}

// Each call parses a new document, so a test may remove or replace members without touching
// another test's input. The pre-move assignment list has two entries and the post-move one has
// one, which tells the two apart by size.
inline rapidjson::Document moveSettingJson() {
    // The JSON's id is not the record's: the owner's id is.
    return parseJson(R"({"id": 999, )" + sceneChangeMembers() + R"(,
        "preMoveConditionType": 3, "preMoveConditionDuration300": 600, "preMoveSwitchVariableCondition": true,
        "preMoveSwitchVariableConditionList": [)" +
                     kConditionJson + R"(],
        "preMoveInvalidateTouchedPlayer": true, "preMoveKeepDisplay": true, "preMoveChangeSwitchVariable": true,
        "preMoveSwitchVariableAssignList": [)" +
                     kAssignJson + "," + kAssignJson + R"(],
        "preMoveKeyInput": true, "preMoveOperationKeyId": 5, "preMoveTouchedSwitchVariableCondition": true,
        "preMoveTouchedSwitchVariableConditionList": [)" +
                     kConditionJson + R"(],
        "postMoveOnlyTransportPlayersTouching": true, "postMoveShowPlayersInTouchedOrder": true,
        "postMoveShowDuration300": 75})");
}

// The flag is written out as a word because std::to_string on a bool gives 1 or 0, which JSON
// reads as a number.
inline std::string inputConditionJson(int id, bool condAnd) {
    return R"({"id": )" + std::to_string(id) + R"(, "operationKeyId": 5, "triggerType": 1, "condAnd": )" +
           (condAnd ? "true" : "false") +
           R"(, "directionBit": 0, "directionInputType": 0, "useKey": true, "acceptFrameCount": 0})";
}

// A link; pairMembers gives its "typeIdPair" and/or "screenIdPair" members.
inline std::string flowLinkText(int id, std::string_view pairMembers, int priority = 0) {
    // The pair members are placed between two commas, so the text must hold at least one member
    // and no comma at its ends. Empty text would leave two commas in a row, which is not valid
    // JSON.
    return "{" + sceneChangeMembers() + R"(, "id": )" + std::to_string(id) + ", " + std::string(pairMembers) +
           R"(, "priority": )" + std::to_string(priority) + R"(,
        "startPointGroup": 2, "changeConditionType": 1, "noInput": false, "useInput": true,
        "inputConditionList": [)" +
           inputConditionJson(1, false) + R"(],
        "sceneTerminated": true, "timeElapsed": true, "timeElapsed300": 900, "switchVariableChanged": true,
        "switchVariableConditionList": [)" +
           kConditionJson + R"(], "memo": "to the castle"})";
}

inline std::string screenText(int id, int sceneMenuId) {
    return R"({"id": )" + std::to_string(id) + R"(, "scene": true, "sceneMenuId": )" +
           std::to_string(sceneMenuId) + "}";
}

// The geometry is the same for each area, so a portal's two areas differ only by scene and layer.
inline std::string areaText(int sceneId, int layerIndex) {
    return R"({"sceneId": )" + std::to_string(sceneId) + R"(, "layerIndex": )" + std::to_string(layerIndex) +
           R"(, "x": 10, "y": 20, "width": 30, "height": 40, "keepHorzPosition": true,
             "keepVertPosition": false, "rePortalDirectionBit": 16})";
}

// A portal joining area A (scene a, layer index la) and area B.
inline std::string portalText(int id, const std::string& name, int sceneA, int layerA, int sceneB,
                              int layerB) {
    // The document is turned back into text because the portal is assembled as a string. It is
    // written once and used for both list entries, so the two settings are identical.
    std::string moveSetting;
    {
        rapidjson::Document doc = moveSettingJson();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        // The pointer belongs to the buffer, which ends with this block, so the text is copied out
        // here.
        moveSetting = buffer.GetString();
    }
    // The name goes in without escaping and must therefore hold no quote or backslash. Area A
    // comes first in the area list and B second.
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "folder": false,
        "reverseMoveSettingSame": true, "areaSettingList": [)" +
           areaText(sceneA, layerA) + ", " + areaText(sceneB, layerB) + R"(],
        "movableList": [true, false], "moveSettingList": [)" +
           moveSetting + ", " + moveSetting + "]}";
}

// Replaces or adds a member, given as JSON text.
inline void setMember(rapidjson::Document& doc, const char* key, std::string_view valueJson) {
    rapidjson::Document value(&doc.GetAllocator());
    value.Parse(valueJson.data(), valueJson.size());
    // RapidJSON does not check for an existing name when it adds a member, and a lookup finds the
    // first match, so the old member has to go first. Removing an absent key changes nothing,
    // which is how the same code also adds.
    doc.RemoveMember(key);
    // Key and value are both copied with the document's allocator, so neither the caller's key
    // text nor the local value has to outlive this call.
    doc.AddMember(rapidjson::Value(key, doc.GetAllocator()), rapidjson::Value(value, doc.GetAllocator()),
                  doc.GetAllocator());
}

}  // namespace zerv::data::test
