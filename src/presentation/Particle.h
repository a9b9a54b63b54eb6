#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "data/AnimParticleImageData.h"
#include "data/AnimeParticleData.h"
#include "data/FolderTree.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ParticleSystemQuad.h"
#include "scene/SceneBudget.h"

namespace zerv {

class SceneLayer;

// One emitter of a shown particle effect, set up from one emitter definition
// of the project. Its group drives it: its own scheduled update is switched
// off when it enters the scene, and the group calls update with the game's
// scaled time.
//
// Lifecycle: made stopped by its group and started at once with play.
// play restarts a stopped emitter (reset: emission, initial emission,
// sounds); pause freezes it; stop(false) ends the emission and lets the live
// particles finish, stop(true) drops them too. Emissions are paused until
// the group's pause rule lets them run.
//
// With isCheck, every update runs the collision pass once the particles
// have moved: each live particle's path since the last update is probed in
// steps of one unit against the wall areas of the layer's objects, its
// slopes and its wall tiles (see collide).
class Particle : public engine::ParticleSystemQuad {
public:
    using ImageList = data::IdTable<data::AnimParticleImageData>;

    // The key and the file name of the player's built-in frame image.
    static constexpr const char* BOUNDING_BOX_KEY = "boundingbox";
    // Appended to the texture key of a sharp (nearest-sampled) image.
    static constexpr const char* SHARP_KEY_SUFFIX = "_DAA";
    // A definition's repulsion is used at this multiple.
    static constexpr float REPULSION_FACTOR = 1.5f;

    static engine::RefPtr<Particle> create(uint32_t seed);
    // Null (with a log line) when the definition's particle count cannot be
    // held.
    static engine::RefPtr<Particle> create(uint32_t seed, data::AnimeParticleData* definition,
                                           const ImageList& images, engine::Node* objectNode);

    bool init() override;
    virtual bool initWithAnimeParticleData(data::AnimeParticleData* definition, const ImageList& images,
                                           engine::Node* objectNode);

    // --- lifecycle -----------------------------------------------------------------------
    virtual void play();
    virtual void stop(bool dropParticles);
    virtual void reset();
    void pause() override;
    void update(float dt) override;
    void onEnter() override;
    // Hides the emitter; every particle dies on the next update.
    void deleteParticle();
    // A wall contact of live particle i: it moves to the world position
    // position, bounces with velocity (touchBound) or stops, and loses a
    // touch; with touchDisappear it dies when its touches run out.
    void applyContact(size_t i, const engine::Vec2& position, const engine::Vec2& velocity);
    // The layer whose walls the particles of an effect of sceneId and
    // layerId meet: a menu layer of the current scene for the menu scene's
    // id, else its scene layer; null when there is none.
    static SceneLayer* findLayer(int sceneId, int layerId);
    // The particles the definition's emitter may hold, as the scene's
    // budget counts them; -1 for a count no emitter holds (create refuses
    // it).
    static int64_t particleCapacity(const data::AnimeParticleData& definition);
    // The emitter's part of its scene's particle budget, given back with
    // the emitter.
    void holdBudgetShare(SceneBudget::Share share) { _budgetShare = std::move(share); }
    int64_t getBudgetParticles() const { return _budgetShare.getAmount(); }
    // Colours of the definition scaled by alpha (0..1).
    void setAlpha(float alpha);
    float getAlpha() const { return _alpha; }

    // --- fields --------------------------------------------------------------------------
    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    int getTextureId() const { return _textureId; }
    void setTextureId(int id) { _textureId = id; }
    bool getPaused() const { return _pausedFlag; }
    void setPaused(bool paused) { _pausedFlag = paused; }
    bool getStopped() const { return _stopped; }
    void setStopped(bool stopped) { _stopped = stopped; }
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    bool getInstantEmit() const { return _instantEmit; }
    void setInstantEmit(bool instant) { _instantEmit = instant; }
    bool getPreviousEmit() const { return _previousEmit; }
    void setPreviousEmit(bool previous) { _previousEmit = previous; }
    float getGravityDirection() const { return _gravityDirection; }
    void setGravityDirection(float degrees) { _gravityDirection = degrees; }
    float getGravityStrength() const { return _gravityStrength; }
    void setGravityStrength(float gravity) { _gravityStrength = gravity; }
    bool getIsCheck() const { return _isCheck; }
    void setIsCheck(bool check) { _isCheck = check; }
    float getRepulsion() const { return _repulsion; }
    void setRepulsion(float repulsion) { _repulsion = repulsion; }
    bool getTouchBound() const { return _touchBound; }
    void setTouchBound(bool bound) { _touchBound = bound; }
    bool getTouchDisappear() const { return _touchDisappear; }
    void setTouchDisappear(bool disappear) { _touchDisappear = disappear; }
    int getDisappearCount() const { return _disappearCount; }
    void setDisappearCount(int count) { _disappearCount = count; }
    bool getIsDisableAntiAlias() const { return _isDisableAntiAlias; }
    void setIsDisableAntiAlias(bool disable) { _isDisableAntiAlias = disable; }
    const std::string& getBase64Cache() const { return _base64Cache; }
    void setBase64Cache(std::string cache) { _base64Cache = std::move(cache); }
    bool getIsPlaySe() const { return _isPlaySe; }
    void setIsPlaySe(bool play) { _isPlaySe = play; }
    int getPlaySeId() const { return _playSeId; }
    void setPlaySeId(int id) { _playSeId = id; }
    bool getIsPlayVoice() const { return _isPlayVoice; }
    void setIsPlayVoice(bool play) { _isPlayVoice = play; }
    int getPlayVoiceId() const { return _playVoiceId; }
    void setPlayVoiceId(int id) { _playVoiceId = id; }
    int getSceneId() const { return _sceneId; }
    void setSceneId(int id) { _sceneId = id; }
    int getSceneLayerId() const { return _sceneLayerId; }
    void setSceneLayerId(int id) { _sceneLayerId = id; }
    data::AnimeParticleData* getAnimeParticleData() const { return _animeParticleData.get(); }
    void setAnimeParticleData(data::AnimeParticleData* definition) { _animeParticleData = definition; }
    engine::Node* getobjectNode() const { return _objectNode; }
    void setobjectNode(engine::Node* node) { _objectNode = node; }

protected:
    explicit Particle(uint32_t seed);
    void afterParticlesMoved(float dt) override;

private:
    void setUpTexture(const ImageList& images);
    // The collision pass over the live particles, run after they have
    // moved and before their quads are made.
    void collide(float dt);
    // Emits as the definition asks when the emitter starts (all at once, or
    // a full cycle ahead for a looping one).
    void initialEmission();
    void playSounds();

    int _id = -1;
    int _textureId = -9999;
    bool _pausedFlag = false;
    bool _stopped = false;
    int _duration300 = 300;
    bool _loop = false;
    bool _instantEmit = false;
    bool _previousEmit = false;
    float _gravityDirection = 0.0f;
    float _gravityStrength = 9.8f;
    bool _isCheck = false;
    float _repulsion = 0.0f;
    bool _touchBound = false;
    bool _touchDisappear = false;
    int _disappearCount = 0;
    bool _isDisableAntiAlias = false;
    std::string _base64Cache;
    bool _isPlaySe = false;
    int _playSeId = -1;
    bool _isPlayVoice = false;
    int _playVoiceId = -1;
    int _sceneId = 0;
    int _sceneLayerId = 0;
    engine::RefPtr<data::AnimeParticleData> _animeParticleData;
    engine::Node* _objectNode = nullptr;  // not owned
    float _alpha = 1.0f;
    SceneBudget::Share _budgetShare;
};

}  // namespace zerv
