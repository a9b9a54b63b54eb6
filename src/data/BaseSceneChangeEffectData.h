#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

#include "data/ObjectActionExcecData.h"
#include "data/SwitchVariableAssignData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The screen effect of one half of a scene change: the pre-move (the old
// screen leaves) or the post-move (the new screen arrives).
enum class EnumMoveEffect : int32_t {
    FadeBlack = 1,
    FadeWhite = 2,
    // The screen image moves out or in.
    SlideUp = 3,
    SlideDown = 4,
    SlideLeft = 5,
    SlideRight = 6,
    // Old and new screen move together; carried objects move along.
    ScrollUp = 7,
    ScrollDown = 8,
    ScrollLeft = 9,
    ScrollRight = 10,
    // No effect; so is any value not listed here.
    None = 11,
};

// What happens to the BGM at one half of a scene change.
enum class EnumBgmChangeType : int32_t {
    // Stop it, fading out over the half's duration when the fade-out flag is
    // set (half that duration for the scroll effects).
    Stop = 1,
    // Change to the half's BGM id; -1 takes the BGM the scene sets itself.
    Change = 2,
    // Leave it; so does any value not listed here.
    Keep = 3,
};

// When the half's BGM change is applied.
enum class EnumBgmChangeTiming : int32_t {
    EffectStart = 0,
    EffectEnd = 1,
    // The new-record value; the scene-change runtime decides what it does.
    Default = 2,
};

// The settings of a change of scene, or of place through a portal: for each
// half its effect and duration, the BGM change and a sound effect, and after
// the move switch and variable changes and action calls. Transition links and
// portal move settings derive from it.
class BaseSceneChangeEffectData : public engine::Ref {
public:
    // The base members of a settings record; id is the owner's id (the link
    // or portal) and overrides anything the JSON holds. Null (logged) when a
    // required member is missing.
    static engine::RefPtr<BaseSceneChangeEffectData> create(const rapidjson::Value& json, int id);

    ~BaseSceneChangeEffectData() override = default;

    // Id of the owner: the transition link or the portal.
    int getId() const { return _id; }
    void setId(int id) { _id = id; }

    EnumMoveEffect getPreMoveEffect() const { return _preMoveEffect; }
    void setPreMoveEffect(EnumMoveEffect effect) { _preMoveEffect = effect; }
    // 1/300 s.
    int getPreMoveDuration300() const { return _preMoveDuration300; }
    void setPreMoveDuration300(int duration) { _preMoveDuration300 = duration; }
    EnumBgmChangeType getPreMoveBgmChangeType() const { return _preMoveBgmChangeType; }
    void setPreMoveBgmChangeType(EnumBgmChangeType type) { _preMoveBgmChangeType = type; }
    bool getPreMoveBgmFadeout() const { return _preMoveBgmFadeout; }
    void setPreMoveBgmFadeout(bool fadeout) { _preMoveBgmFadeout = fadeout; }
    // -1: the BGM the scene sets for itself.
    int getPreMoveBgmId() const { return _preMoveBgmId; }
    void setPreMoveBgmId(int id) { _preMoveBgmId = id; }
    bool getPreMoveBgmLoop() const { return _preMoveBgmLoop; }
    void setPreMoveBgmLoop(bool loop) { _preMoveBgmLoop = loop; }
    EnumBgmChangeTiming getPreMoveBgmChangeTiming() const { return _preMoveBgmChangeTiming; }
    void setPreMoveBgmChangeTiming(EnumBgmChangeTiming timing) { _preMoveBgmChangeTiming = timing; }
    bool getPreMovePlaySe() const { return _preMovePlaySe; }
    void setPreMovePlaySe(bool play) { _preMovePlaySe = play; }
    int getPreMoveSeId() const { return _preMoveSeId; }
    void setPreMoveSeId(int id) { _preMoveSeId = id; }

    EnumMoveEffect getPostMoveEffect() const { return _postMoveEffect; }
    void setPostMoveEffect(EnumMoveEffect effect) { _postMoveEffect = effect; }
    int getPostMoveDuration300() const { return _postMoveDuration300; }
    void setPostMoveDuration300(int duration) { _postMoveDuration300 = duration; }
    EnumBgmChangeType getPostMoveBgmChangeType() const { return _postMoveBgmChangeType; }
    void setPostMoveBgmChangeType(EnumBgmChangeType type) { _postMoveBgmChangeType = type; }
    bool getPostMoveBgmFadeout() const { return _postMoveBgmFadeout; }
    void setPostMoveBgmFadeout(bool fadeout) { _postMoveBgmFadeout = fadeout; }
    int getPostMoveBgmId() const { return _postMoveBgmId; }
    void setPostMoveBgmId(int id) { _postMoveBgmId = id; }
    bool getPostMoveBgmLoop() const { return _postMoveBgmLoop; }
    void setPostMoveBgmLoop(bool loop) { _postMoveBgmLoop = loop; }
    EnumBgmChangeTiming getPostMoveBgmChangeTiming() const { return _postMoveBgmChangeTiming; }
    void setPostMoveBgmChangeTiming(EnumBgmChangeTiming timing) { _postMoveBgmChangeTiming = timing; }
    bool getPostMovePlaySe() const { return _postMovePlaySe; }
    void setPostMovePlaySe(bool play) { _postMovePlaySe = play; }
    int getPostMoveSeId() const { return _postMoveSeId; }
    void setPostMoveSeId(int id) { _postMoveSeId = id; }

    // Apply the assignments once the pre-move effect has ended, before the
    // post-move effect starts.
    bool getPostMoveChangeSwitchVariable() const { return _postMoveChangeSwitchVariable; }
    void setPostMoveChangeSwitchVariable(bool change) { _postMoveChangeSwitchVariable = change; }
    const std::vector<engine::RefPtr<SwitchVariableAssignData>>& getPostMoveSwitchVariableAssignList() const {
        return _postMoveSwitchVariableAssignList;
    }
    void setPostMoveSwitchVariableAssignList(std::vector<engine::RefPtr<SwitchVariableAssignData>> list) {
        _postMoveSwitchVariableAssignList = std::move(list);
    }
    // Run the action calls once the post-move effect has ended.
    bool getPostMoveExecuteObjectAction() const { return _postMoveExecuteObjectAction; }
    void setPostMoveExecuteObjectAction(bool execute) { _postMoveExecuteObjectAction = execute; }
    const std::vector<engine::RefPtr<ObjectActionExcecData>>& getPostMoveObjectActionList() const {
        return _postMoveObjectActionList;
    }
    void setPostMoveObjectActionList(std::vector<engine::RefPtr<ObjectActionExcecData>> list) {
        _postMoveObjectActionList = std::move(list);
    }

protected:
    BaseSceneChangeEffectData() = default;
    // Reads the base members; owner names the owning record in log lines.
    // False at the first required member that is missing.
    bool init(const rapidjson::Value& json, int id, const char* owner = "scene-change settings");

private:
    int _id = -1;
    EnumMoveEffect _preMoveEffect = EnumMoveEffect::None;
    int _preMoveDuration300 = 0;
    EnumBgmChangeType _preMoveBgmChangeType = EnumBgmChangeType::Keep;
    bool _preMoveBgmFadeout = false;
    int _preMoveBgmId = -1;
    bool _preMoveBgmLoop = false;
    EnumBgmChangeTiming _preMoveBgmChangeTiming = EnumBgmChangeTiming::Default;
    bool _preMovePlaySe = false;
    int _preMoveSeId = -1;
    EnumMoveEffect _postMoveEffect = EnumMoveEffect::None;
    int _postMoveDuration300 = 0;
    EnumBgmChangeType _postMoveBgmChangeType = EnumBgmChangeType::Keep;
    bool _postMoveBgmFadeout = false;
    int _postMoveBgmId = -1;
    bool _postMoveBgmLoop = false;
    EnumBgmChangeTiming _postMoveBgmChangeTiming = EnumBgmChangeTiming::Default;
    bool _postMovePlaySe = false;
    int _postMoveSeId = -1;
    bool _postMoveChangeSwitchVariable = false;
    std::vector<engine::RefPtr<SwitchVariableAssignData>> _postMoveSwitchVariableAssignList;
    bool _postMoveExecuteObjectAction = false;
    std::vector<engine::RefPtr<ObjectActionExcecData>> _postMoveObjectActionList;
};

}  // namespace zerv::data
