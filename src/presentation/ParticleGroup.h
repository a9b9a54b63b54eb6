#pragma once

#include <vector>

#include "data/AnimeParticleData.h"
#include "data/FolderTree.h"
#include "data/SceneData.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "presentation/Particle.h"

namespace engine {
class GLProgramState;
}

namespace zerv {

class SceneLayer;

// One shown particle effect: one emitter per emitter definition of the
// effect, placed on a scene (or menu) layer or on the followed object. The
// group moves its emitters with the followed node or one of its connection
// points, counts the effect's duration down and is over once every emitter
// has stopped. The particle manager makes, updates and drops groups.
//
// Positions: the followed node's position and followAdjustPos are scene
// positions (y down); the emitters stand at engine positions (y up) of the
// layer's scene.
class ParticleGroup : public engine::Node {
public:
    enum PARTICLE_PROC_TYPE : int { PLAY = 0, STOP = 1, PAUSE = 2, RESET = 3 };
    using DefinitionList = data::IdTable<data::AnimeParticleData>;
    using EmitterList = std::vector<engine::RefPtr<Particle>>;

    // Local z orders of the emitters under the followed node: behind it
    // (forced back, or its connection point on the back side) or in front.
    static constexpr int Z_BEHIND = -8;
    static constexpr int Z_FRONT = 1;

    // Null when it cannot be made. sceneId MENU_SCENE_ID puts the effect on
    // the menu layer layerId; definitions are built in reverse order.
    static engine::RefPtr<ParticleGroup> create(engine::Node* followTarget, int sceneId, int layerId, int id,
                                                const engine::Vec2& followAdjustPos, int connectionId,
                                                float duration300, bool isDurationUnlimited,
                                                const DefinitionList& definitions, bool forceBack,
                                                engine::Node* objectNode);
    ~ParticleGroup() override;

    using engine::Node::init;
    virtual bool init(engine::Node* followTarget, int sceneId, int layerId, int id,
                      const engine::Vec2& followAdjustPos, int connectionId, float duration300,
                      bool isDurationUnlimited, const DefinitionList& definitions, bool forceBack,
                      engine::Node* objectNode);

    // One frame of the effect, dt already scaled by the game speed: follows,
    // counts the duration down, switches emissions by the pause rule and
    // updates every emitter.
    void update(float dt) override;
    // Moves the emitters behind or in front of the followed object as its
    // connection point turns to or from the back side.
    void updateBackside();
    // Over the emitters: play, stop (stop flag as Particle::stop), pause, reset.
    void changeProccess(PARTICLE_PROC_TYPE type, bool stop);
    // Every emitter stopped (true without emitters).
    bool isStopped() const;
    // Endless: unlimited duration and an emitter that loops.
    bool isUnlimited() const;
    // Takes every emitter off its parent and forgets them.
    void remove();
    // Hides the emitters; every particle dies on the next update.
    void deleteParticle();
    // The after-image program, one for all the group's emitters.
    void setShaderAfterimage();
    void setAfterimageColor(const engine::Color4B& color);
    void setAfterimageAlpha(float alpha);

    // --- fields ----------------------------------------------------------------------
    virtual int getId() const { return _id; }
    virtual void setId(int id) { _id = id; }
    virtual const EmitterList& getLayerList() const { return _layerList; }
    virtual void setLayerList(EmitterList list) { _layerList = std::move(list); }
    virtual float getDuration300() const { return _duration300; }
    virtual void setDuration300(float duration300) { _duration300 = duration300; }
    virtual bool getIsDurationUnlimited() const { return _isDurationUnlimited; }
    virtual void setIsDurationUnlimited(bool unlimited) { _isDurationUnlimited = unlimited; }
    virtual int getSceneId() const { return _sceneId; }
    virtual void setSceneId(int id) { _sceneId = id; }
    virtual int getSceneLayerId() const { return _sceneLayerId; }
    virtual void setSceneLayerId(int id) { _sceneLayerId = id; }
    virtual engine::Node* getFollowTarget() const { return _followTarget.get(); }
    virtual void setFollowTarget(engine::Node* node) { _followTarget = node; }
    virtual const engine::Vec2& getFollowAdjustPos() const { return _followAdjustPos; }
    virtual void setFollowAdjustPos(const engine::Vec2& position) { _followAdjustPos = position; }
    virtual int getConnectionId() const { return _connectionId; }
    virtual void setConnectionId(int id) { _connectionId = id; }
    virtual const engine::Vec2& getPositionOffset() const { return _positionOffset; }
    virtual void setPositionOffset(const engine::Vec2& offset) { _positionOffset = offset; }
    virtual bool getTargetObjctBackside() const { return _targetObjctBackside; }
    virtual void setTargetObjctBackside(bool backside) { _targetObjctBackside = backside; }
    virtual engine::GLProgramState* getShaderStateAfterimage() const { return _shaderStateAfterimage.get(); }
    virtual void setShaderStateAfterimage(engine::GLProgramState* state);
    virtual bool getPauseEmissionFlag() const { return _pauseEmissionFlag; }
    virtual void setPauseEmissionFlag(bool pause) { _pauseEmissionFlag = pause; }
    virtual data::SceneData* getSceneData() const { return _sceneData.get(); }
    virtual void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    virtual bool getForceBack() const { return _forceBack; }
    virtual void setForceBack(bool forceBack) { _forceBack = forceBack; }

protected:
    ParticleGroup();

private:
    // Where the emitters stand now (engine position) and whether their
    // emissions wait: free effects by the pause flag, followed ones while
    // their connection point is missing or not valid.
    engine::Vec2 emitterPosition(bool& pause) const;
    // Parents the emitter: behind the node (forced back), on the node, or on
    // the layer's additive-particle or object-front node.
    void attach(Particle& emitter, SceneLayer* layer, engine::Node* target);

    int _id = -1;
    EmitterList _layerList;
    float _duration300 = 0.0f;
    bool _isDurationUnlimited = false;
    int _sceneId = 0;
    int _sceneLayerId = -1;
    engine::RefPtr<engine::Node> _followTarget;
    engine::Vec2 _followAdjustPos;
    int _connectionId = 0;
    engine::Vec2 _positionOffset;
    bool _targetObjctBackside = false;
    engine::RefPtr<engine::GLProgramState> _shaderStateAfterimage;
    bool _pauseEmissionFlag = false;
    engine::RefPtr<data::SceneData> _sceneData;
    bool _forceBack = false;
};

}  // namespace zerv
