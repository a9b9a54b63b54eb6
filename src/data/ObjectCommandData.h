#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <span>
#include <string>

#include <js/TypeDecls.h>

#include "data/FolderTree.h"
#include "data/JsonReader.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One object command of an action's command list. Each kind of command is a
// class derived from this one; create() is the factory that reads a command
// of the project file into the class its "commandType" names, and
// createFromScript() builds a kind from a script object for the script API.
//
// A kind class provides
//   static constexpr EnumObjCommandType TYPE;
//   static engine::RefPtr<Kind> create(const rapidjson::Value& json);
// and, when the kind can be built from a script object,
//   static engine::RefPtr<Kind> create(JSContext* cx, JS::HandleObject object);
// overrides init(json) (calling this class's init first), and is entered with
// one line in the kind list of ObjectCommandFactory.cpp.
class ObjectCommandData : public engine::Ref {
public:
    // Kind numbers. Numbers from CUSTOM on are plugin commands: (type - 1000)
    // / 100 is the plugin's index and (type - 1000) % 100 the command's index
    // within it. 14 to 16, 22, 36 and 37 name no kind; NOT_SET marks a
    // record before init.
    enum class EnumObjCommandType : int32_t {
        TemplateMove = 0,
        ObjectLock = 1,
        ObjectCreate = 2,
        ObjectChange = 3,
        ObjectMove = 4,
        ObjectPushPull = 5,
        ParentChildChange = 6,
        LayerMove = 7,
        AttackSetting = 8,
        BulletFire = 9,
        Disappear = 10,
        DisappearObjectRecover = 11,
        Disable = 12,
        DisableObjectEnable = 13,
        ObjectFilterEffect = 17,
        ObjectFilterEffectRemove = 18,
        SceneEffect = 19,
        SceneEffectRemove = 20,
        SceneGravityChange = 21,
        SceneRotateFlip = 23,
        CameraAreaChange = 24,
        SoundPlay = 25,
        MessageShow = 26,
        ScrollMessageShow = 27,
        EffectShow = 28,
        MovieShow = 29,
        ImageShow = 30,
        SwitchVariableChange = 31,
        SwitchVariableReset = 32,
        GameSpeedChange = 33,
        Wait = 34,
        SceneTerminate = 35,
        DirectionMove = 38,
        ForthBackMoveTurn = 39,
        ActionExec = 40,
        ParticleShow = 41,
        Timer = 42,
        SceneShake = 43,
        EffectRemove = 44,
        ParticleRemove = 45,
        LayerHide = 46,
        LayerShow = 47,
        LayerDisable = 48,
        LayerEnable = 49,
        ScriptEvaluate = 50,
        SoundStop = 51,
        MenuShow = 52,
        MenuHide = 53,
        DisplayDirectionMove = 54,
        FileLoad = 55,
        SoundPositionRemember = 56,
        NOT_SET = 57,
        CUSTOM = 1000,
    };

    // Which instance of another object a command means: the object's single
    // instance, every instance, or (any positive value) the instance with
    // that instance id. Stored as read; the runtime resolves it.
    enum class EnumQualifierType : int32_t {
        Single = -1,
        All = -2,
    };

    // The factory: the command of the kind "commandType" names, or null (with
    // a warning) for a number that names no kind or a kind this build does
    // not read.
    static engine::RefPtr<ObjectCommandData> create(const rapidjson::Value& json);
    // The script road of the factory: the kind's create(cx, object), or null
    // (with a warning) when the kind cannot be built from a script object.
    static engine::RefPtr<ObjectCommandData> createFromScript(EnumObjCommandType type, JSContext* cx,
                                                              JS::HandleObject object);
    // Builds a command list: each element through the factory, in order;
    // null results are left out, and a later command with an id already
    // present replaces the earlier one at the end. The order is the order in
    // which an action runs its commands.
    static IdTable<ObjectCommandData> createList(std::span<const rapidjson::Value> elements);

    // The kind's name as the action log shows it: "Template Move Settings"
    // for 0 ..., "カスタム" for plugin kinds, empty for numbers without a kind
    // and for kind 6, which is read but never carried out.
    static const char* getCommandTypeName(EnumObjCommandType type);
    // The member of a command object that holds the kind's own parameters;
    // empty for kinds without parameters and numbers without a kind.
    static const char* getCommandTypeKey(EnumObjCommandType type);
    // Whether the number names a kind (plugin kinds included).
    static bool hasKind(EnumObjCommandType type);
    // Whether the kind can be built from a script object.
    static bool hasScriptKind(EnumObjCommandType type);
    // Whether this build reads the kind (its class is in the factory).
    static bool isKindBuilt(EnumObjCommandType type);
    static bool isCustomType(EnumObjCommandType type) {
        return static_cast<int32_t>(type) >= static_cast<int32_t>(EnumObjCommandType::CUSTOM);
    }

    ~ObjectCommandData() override = default;

    // Reads the keys every kind shares: "id", "commandType", "ignored",
    // "instanceConfigurable" (absent read as 0 and false). Kinds call it
    // first from their own init. Always true.
    virtual bool init(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    EnumObjCommandType getCommandType() const { return _commandType; }
    void setCommandType(EnumObjCommandType type) { _commandType = type; }
    // Switched off in the editor.
    bool getIgnored() const { return _ignored; }
    void setIgnored(bool ignored) { _ignored = ignored; }
    // A placed instance may replace this command by its own of the same id.
    bool getInstanceConfigurable() const { return _instanceConfigurable; }
    void setInstanceConfigurable(bool configurable) { _instanceConfigurable = configurable; }

protected:
    ObjectCommandData() = default;

    // The shared part of a kind's script-side init: the kind's own number;
    // id, ignored and instanceConfigurable keep their presets.
    void initScript(EnumObjCommandType type) { _commandType = type; }
    // The member holding the parameters of kind `type` (getCommandTypeKey);
    // reads as an object whose members are all absent when it is missing.
    // Its refusals name the command by its kind's member and its id ("wait
    // command 5").
    JsonReader kindParameters(const rapidjson::Value& json, EnumObjCommandType type) const;

private:
    uint32_t _id = 0;
    EnumObjCommandType _commandType = EnumObjCommandType::NOT_SET;
    bool _ignored = false;
    bool _instanceConfigurable = false;
};

}  // namespace zerv::data
