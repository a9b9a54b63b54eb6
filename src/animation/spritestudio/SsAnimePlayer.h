#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/spritestudio/SsPartState.h"
#include "engine/base/Mat4.h"
#include "scene/SceneBudget.h"

namespace engine {
class Node;
}

namespace ss {

class CustomSprite;
class ResourceManager;
class ResourceSet;
class SsEffectModel;
struct SsAnimeRef;

// The SpriteStudio data player: plays one animation of a loaded data set.
// Each update advances the play position (in frames of the animation, at
// its own frame rate), decodes that frame's stream into one state per part,
// computes the part matrices of the parts that changed, and drives the
// child players of instance parts and the effects of effect parts; draw
// draws the parts in the frame's order, with the stencil masks of mask
// parts.
//
//   SsAnimePlayer player(ResourceManager::getInstance(), node);
//   player.selectData("chara/hero");
//   player.play("hero/run");            // endless; play("hero/jump", 1) stops on the end frame
//   player.setNodeMatrix(node->getNodeToWorldTransform());
//   player.update(dt);
//   player.draw();                      // inside a custom render command
//
// The records it reads stay in the registry's data set, which lives until
// the registry is purged; a player must not outlive it.
class SsAnimePlayer {
public:
    SsAnimePlayer(ResourceManager* resourceManager, engine::Node* node);
    ~SsAnimePlayer();
    SsAnimePlayer(const SsAnimePlayer&) = delete;
    SsAnimePlayer& operator=(const SsAnimePlayer&) = delete;

    // The particle budget of the scene the player shows in, asked when an
    // effect part is set up (a top-level player's; none: only the tree's
    // own bound).
    using ParticleBudgetSource = std::function<zerv::SceneBudget*()>;
    void setParticleBudgetSource(ParticleBudgetSource source) { _particleBudgetSource = std::move(source); }

    ResourceManager* getResourceManager() const { return _resourceManager; }
    // The engine node the player draws for; parts of a player without one
    // draw nothing.
    engine::Node* getOwnerNode() const { return _node; }

    // --- data and animation ------------------------------------------------------------
    // Selects the data set registered under key. An unknown key is logged
    // and changes nothing (false).
    bool selectData(const std::string& key);
    const std::string& getDataKey() const { return _dataKey; }
    const ResourceSet* getResourceSet() const { return _resourceSet; }
    // Plays the animation "pack/animation" of the selected set from
    // startFrame; loop is the number of loops to play (0: endless). An
    // unknown animation is logged and changes nothing (false): the
    // animation playing before goes on.
    bool play(const std::string& animeKey, int loop = 0, int startFrame = 0);
    // Plays an animation of the selected set; a new animation rebuilds the
    // parts, the same one keeps them. The first frame is applied at once.
    void playRef(const SsAnimeRef* ref, int loop, int startFrame);
    const std::string& getPlayAnimeKey() const { return _animeKey; }
    const SsAnimeRef* getAnimeRef() const { return _animeRef; }
    // Of the playing animation; -1 when none plays.
    int getStartFrame() const;
    int getEndFrame() const;
    int getFps() const { return _fps; }

    // --- clock ----------------------------------------------------------------------------
    // Advances the play position by dt seconds and applies the frame.
    void update(float dt);
    // The play position in frames; may be set directly before an update
    // (nothing clamps it).
    float getFrame() const { return _frame; }
    void setFrame(float frame) { _frame = frame; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    int getLoopLimit() const { return _loopLimit; }
    int getLoopCount() const { return _loopCount; }
    // Loops passed since play (the seed of the effects' loops).
    int getTotalLoopCount() const { return _totalLoopCount; }
    bool isPlaying() const { return _playing; }
    // A child player does not advance by itself: its parent sets its frame.
    bool isFrameDrivenByParent() const { return _frameDrivenByParent; }
    void setFrameDrivenByParent(bool driven) { _frameDrivenByParent = driven; }
    // The frame number applied last; -1 before the first.
    int getAppliedFrame() const { return _appliedFrame; }

    // --- look -------------------------------------------------------------------------------
    // Multiplies the colour of every part (0-255 each).
    void setColor(int red, int green, int blue);
    int getColorRed() const { return _red; }
    int getColorGreen() const { return _green; }
    int getColorBlue() const { return _blue; }
    // The opacity (0-255) every part's alpha is scaled by.
    void setRootOpacity(int opacity);
    int getRootOpacity() const { return _rootState.values.opacity; }
    // The transform of the parts into world space.
    void setNodeMatrix(const engine::Mat4& matrix);
    // The matrix every part's drawing matrix is applied under.
    const engine::Mat4& getRootMatrix() const {
        return _nodeMatrixGiven ? _nodeMatrix : _rootState.drawingMatrix;
    }

    bool getMasksEnabled() const { return _masksEnabled; }
    void setMasksEnabled(bool enabled) { _masksEnabled = enabled; }
    // Whether the mask parts of this player's parts have effect (a child
    // player takes its instance part's flag).
    bool getMaskInfluence() const { return _maskInfluence; }
    void setMaskInfluence(bool influence) { _maskInfluence = influence; }
    // The player a node draws directly (off for child players): it begins
    // and ends the render state and builds the stencil masks.
    bool isTopLevel() const { return _topLevel; }
    void setTopLevel(bool topLevel) { _topLevel = topLevel; }

    // --- parts ------------------------------------------------------------------------------
    int getPartCount() const { return static_cast<int>(_parts.size()); }
    // Null for an index outside the pack.
    CustomSprite* getPart(int index) const;
    // The part index drawn n-th in the current frame.
    int getDrawOrder(int n) const;
    // The mask parts of the current frame, in drawing order.
    const std::vector<CustomSprite*>& getMaskParts() const { return _maskParts; }

    // Draws the parts (inside a custom render command).
    void draw();

private:
    void setUpParts();
    std::unique_ptr<SsAnimePlayer> makeChildPlayer(const std::string& instanceKey, bool maskInfluence,
                                                   const SsAnimeRef& ref);
    // The particle slots an effect part may play the model with, within
    // the tree's bound and the scene's budget (whose share goes to share);
    // 0 when it shows nothing. The first refusal of a tree is logged; the
    // scene tells of its own.
    int64_t admitEffect(const SsEffectModel& model, const SsAnimeRef& ref, zerv::SceneBudget::Share& share);
    void applyFrame(float dt, float frame);
    // Decodes a frame's records into the parts' states, in stream order.
    void decodeFrame(float dt, int frameNumber);
    // One record over the part's state: attributes, cell, quad, colours,
    // mesh vertices and texture coordinates.
    void decodeState(const SsFrameRecord& record, const CustomSprite& part, SsPartState& state) const;
    // Whether the part keeps its state this frame (an instance whose time
    // is before its keyframe).
    bool applyInstance(CustomSprite& part, SsPartState& state, float dt, int frameNumber);
    void updateMatrices();
    void updateChildren(float dt, int frameNumber);
    void drawMasks(size_t from);
    // The players up to the top-level one: an instance may not play an
    // animation of its own chain.
    bool isOnChain(const SsAnimeRef* ref) const;
    SsAnimePlayer* getTopLevel();

    ResourceManager* _resourceManager = nullptr;
    engine::Node* _node = nullptr;
    const ResourceSet* _resourceSet = nullptr;
    std::string _dataKey;
    std::string _animeKey;
    const SsAnimeRef* _animeRef = nullptr;

    float _frame = 0.0f;
    float _speed = 1.0f;
    int _loopLimit = 0;
    int _loopCount = 0;
    bool _playing = false;
    bool _frameDrivenByParent = false;
    int _appliedFrame = -1;
    std::vector<int> _drawOrder;
    int _fps = 0;
    int _red = 255, _green = 255, _blue = 255;
    int _totalLoopCount = 0;

    // The player's own place: its opacity and its matrix.
    SsPartState _rootState;
    engine::Mat4 _nodeMatrix;
    bool _nodeMatrixGiven = false;

    std::vector<CustomSprite*> _maskParts;
    bool _maskInfluence = true;
    bool _topLevel = true;
    bool _masksEnabled = true;
    std::vector<std::unique_ptr<CustomSprite>> _parts;

    // The player whose instance part made this one (null for a top-level
    // one), and the parts and effect particle slots made under a top-level
    // player so far.
    SsAnimePlayer* _parentPlayer = nullptr;
    int _treePartCount = 0;
    int64_t _treeParticleCost = 0;
    ParticleBudgetSource _particleBudgetSource;
    bool _particleLimitReported = false;
    // A frame's state being decoded (kept to reuse its storage).
    SsPartState _decoding;
};

}  // namespace ss
