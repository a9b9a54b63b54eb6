/*
 * Reads four load flags through a table of reader pairs instead of one statement per flag and
 * source. The constructor ties each table entry to the address of one flag, both init overloads
 * walk the table with the reader for their source, and getLoadMask packs the flags into bits. A
 * further flag needs a member, a table entry, a larger array size and a mask bit.
 */
#include "data/ObjectCommandFileLoadData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {
namespace {

// The reader pair of one flag, named key in files and scripts alike.
template <class Option>
Option makeOption(const char* key, bool* flag) {
    // Both lambdas keep the raw pointers key and flag, so the key text and the command must
    // outlive the option; string literals meet this for the key.
    return Option{
        [key, flag](const rapidjson::Value& loadFile) {
            const JsonReader in(loadFile);
            // An absent key leaves the flag alone, while a present value such as 1 or null sets it
            // to false.
            if (const rapidjson::Value* value = in.find(key)) *flag = value->IsTrue();
        },
        [key, flag](JSContext* cx, JS::HandleObject object) { getJsPropertyBool(cx, object, key, flag); }};
}

}  // namespace

// LoadOption is private, so makeOption cannot name it and receives it as a template argument.
ObjectCommandFileLoadData::ObjectCommandFileLoadData()
    : _loadOptions{
          makeOption<LoadOption>("projectCommonVariables", &_projectCommonVariables),
          makeOption<LoadOption>("projectCommonSwitches", &_projectCommonSwitches),
          makeOption<LoadOption>("sceneAtTimeOfSave", &_sceneAtTimeOfSave),
          makeOption<LoadOption>("objectsStatesInSceneAtTimeOfSave", &_objectsStatesInSceneAtTimeOfSave)} {}

engine::RefPtr<ObjectCommandFileLoadData> ObjectCommandFileLoadData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandFileLoadData> command(new ObjectCommandFileLoadData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandFileLoadData> ObjectCommandFileLoadData::create(JSContext* cx,
                                                                            JS::HandleObject object) {
    engine::RefPtr<ObjectCommandFileLoadData> command(new ObjectCommandFileLoadData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandFileLoadData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader loadFile = kindParameters(json, TYPE);
    for (const LoadOption& option : _loadOptions) option.fromJson(loadFile.value());
    return true;
}

bool ObjectCommandFileLoadData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    for (const LoadOption& option : _loadOptions) option.fromScript(cx, object);
    return true;
}

int32_t ObjectCommandFileLoadData::getLoadMask() const {
    // Scene and object states alone give 4 | 8 = 12.
    return (_projectCommonVariables ? LOAD_COMMON_VARIABLES : 0) |
           (_projectCommonSwitches ? LOAD_COMMON_SWITCHES : 0) | (_sceneAtTimeOfSave ? LOAD_SCENE : 0) |
           (_objectsStatesInSceneAtTimeOfSave ? LOAD_OBJECT_STATES : 0);
}

}  // namespace zerv::data
