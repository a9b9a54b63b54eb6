#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class ObjectData;
class SceneData;
}  // namespace data

// What one scene may allocate in things that are small one by one and add
// up: its layers (tile grids, collision detection cells, render textures
// and placed tiles), the after-images of its objects and the particles of
// its emitters and SpriteStudio effects, and the render textures drawn after
// the plan (a message window's text, a physics part's picture). A game
// folder sets the counts and sizes behind them freely; past a budget the
// rest is refused, or drawn without its render textures, and told once per
// scene and kind of thing on one line naming the scene.
//
// Layers are planned once, before the scene builds them, since every layer
// of a scene costs the same. After-images and particles come and go while
// the scene runs: what they take is held by a Share and given back when the
// share goes, so the budget outlives the scene as long as a share does.
// Main thread only, as the scene.
class SceneBudget : public engine::Ref {
public:
    // Bytes the layers of one scene (its menu layers included) may take in
    // tile grids, collision detection cells and render textures.
    static constexpr int64_t LAYER_BYTES = int64_t{512} << 20;
    // Bytes the after-image records of one object kind, and of all objects
    // of one scene, may take (records times the size of one snapshot).
    static constexpr int64_t AFTER_IMAGE_KIND_BYTES = int64_t{64} << 20;
    static constexpr int64_t AFTER_IMAGE_SCENE_BYTES = int64_t{256} << 20;
    // Particles the emitters of one scene may hold at once: each emitter
    // counts its largest particle count, and at least EMITTER_PARTICLES for
    // itself.
    static constexpr int64_t PARTICLES = int64_t{1} << 19;
    static constexpr int64_t EMITTER_PARTICLES = 32;
    // What one placed tile takes in one tile map: its sprite node (about 1
    // KiB), what the node allocates and its entries in the map's lists.
    static constexpr int64_t TILE_BYTES = 2048;

    enum class Pool { AfterImages, Particles, LateTextures };

    // A part of a budget in use, given back when the share goes. Empty (no
    // budget, nothing held) by default.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share();

        int64_t getAmount() const { return _amount; }
        // Gives the part back now.
        void release();

    private:
        friend class SceneBudget;
        Share(SceneBudget* budget, Pool pool, int key, int64_t amount);

        engine::RefPtr<SceneBudget> _budget;
        Pool _pool = Pool::AfterImages;
        int _key = 0;
        int64_t _amount = 0;
    };

    // What one layer takes when it is built: its grids, detection cells and
    // nodes (its render textures are planned against their own budget, see
    // planRenderTextures).
    struct LayerCost {
        int64_t buildBytes = 0;
    };

    // What the render textures of a scene need when it is built, against
    // the room the shared render-texture budget has left once what it holds
    // (the screen's pictures, those of the scene's background and screen
    // effects) is counted: the chains of its layers at set-up (bytes by
    // layer id) and the canvases of its placed SpriteStudio players (sides);
    // reserve is kept out of the layers' and canvases' reach for what is
    // drawn after the plan.
    struct TextureNeeds {
        int64_t room = 0;
        std::map<int, int64_t> layers;
        std::vector<int> canvases;
        int64_t reserve = 0;
    };
    // Screen pictures the plan keeps for what is drawn after it: the message
    // windows a screen shows together cover about one.
    static constexpr int LATE_RESERVE_SCREENS = 1;
    // What is drawn through a render texture after the plan, drawn straight
    // past the room the plan left it.
    enum class LateTexture { MessageText, PhysicsPicture };
    // The smallest side a SpriteStudio canvas is drawn at past the budget.
    static constexpr int MIN_CANVAS_SIDE = 64;

    // The budget of the scene (named by its id in the lines); no scene data
    // names it 0.
    static engine::RefPtr<SceneBudget> create(const data::SceneData* sceneData);

    // Plans the layers 1 to count of the scene, each of cost, after reserved
    // bytes (the menu layers): the layers 1 to getBuiltLayerCount() are
    // built, so that the front layers are the ones kept, and may have their
    // render textures until planRenderTextures cuts the back ones. One line
    // tells what is left out. Before a plan every layer is built with its
    // render textures.
    void planLayers(int count, const LayerCost& cost, int64_t reserved);
    bool isLayerBuilt(int layerId) const;
    bool layerHasRenderTexture(int layerId) const;
    int getBuiltLayerCount() const { return _builtLayers; }
    int getTexturedLayerCount() const { return _texturedLayers; }
    // The bytes the plan gives the layers.
    int64_t getLayerBytes() const { return _layerBytes; }

    // Plans the render textures: when the needs pass the room, the back
    // layers give up their chains first (drawn straight, without filter
    // effects and shader passes), from the last layer forward, as many as
    // the canvases at their size need. When the canvases pass the room
    // alone, they are drawn at a smaller size, their side halved to the
    // largest power of two at which all fit (not under MIN_CANVAS_SIDE),
    // and the front layers keep the chains that fit in what is left. One
    // line for each. The reserve is kept out of the room first; what the
    // layers and canvases planned leave is the late room.
    void planRenderTextures(const TextureNeeds& needs);
    // The largest side a canvas is planned at (none before a plan).
    int getCanvasSideLimit() const { return _canvasSideLimit; }
    // The side a SpriteStudio canvas of side is made at: within the plan's
    // limit, and halved while it passes what the render-texture budget has
    // left, down to MIN_CANVAS_SIDE; 0 when not even that fits. A canvas
    // made smaller than the plan allows is told once a scene.
    int takeCanvasSide(int side);
    // The same without a scene: halved within the budget, untold.
    static int fittingCanvasSide(int side, int limit);
    // What a canvas of that side takes in the render-texture budget: its
    // render texture with a depth-stencil buffer, its alpha mask's pass and
    // the mask.
    static int64_t canvasBytes(int side);
    // Tells, once a scene, that a layer's chain is refused at run time.
    void tellLayerTextureRefused(int layerId, int64_t bytes);

    // Render textures made after the plan take the room the plan left them:
    // what its layers and canvases do not take, at least the reserve.
    // Before a plan only the render textures' own budget bounds them.
    int64_t getLateRoom() const { return _lateRoom; }
    int64_t getLateBytes() const { return _lateBytes; }
    // Whether a render texture of bytes drawn after the plan is made: within
    // the room the plan left and the render textures' budget; share then
    // holds the bytes until the texture goes.
    bool takeLateTexture(int64_t bytes, Share& share);
    // The same without a scene: within the render textures' budget.
    static bool lateTextureFits(SceneBudget* budget, int64_t bytes, Share& share);
    // Tells, once a scene for each kind, that what (named in the line) of
    // bytes is drawn without its render texture.
    void tellDrawnStraight(LateTexture kind, const std::string& what, int64_t bytes);

    // Plans the placed tiles of the built layers (by layer id: how many lie
    // on its grid) in the room the layers' plan left, each tile made once
    // in every one of maps tile maps (the layer's own and the hidden copies
    // around a looping scene). Past the room the copies go without tiles
    // first, then the layers with the most tiles keep their first ones up
    // to an equal count, so that no layer loses all; one line tells.
    // Before a plan every tile is made.
    void planTiles(const std::map<int, int64_t>& tiles, int maps);
    // How many of its placed tiles (in order) a layer makes.
    int64_t getTileLimit(int layerId) const;
    // Whether the hidden copies of a looping scene's layers get tiles.
    bool getCopiesHaveTiles() const { return _copiesHaveTiles; }
    int64_t getTileBytes() const { return _tileBytes; }

    // How many of wanted after-image records of recordBytes each an object
    // of the kind keeps within the kind's and the scene's budgets; granted
    // gets the number and the share holds their bytes. Past a budget one
    // line names the object (once per kind).
    Share takeAfterImages(const data::ObjectData& kind, int64_t wanted, int64_t recordBytes, int64_t& granted);
    // The particles of one emitter (its largest count), or an empty share
    // when the scene's emitters would hold more than PARTICLES: the emitter
    // is then not made, told on one line once per scene.
    Share takeParticles(int64_t particles, int effectId, int emitterId);
    // Up to wanted particles of a SpriteStudio effect (named by effect in
    // the line), and none unless at least least fit: granted gets how many,
    // and the effect shows that many at the most. Past the budget the
    // effect shows fewer particles, told on one line once per scene.
    Share takeEffectParticles(int64_t wanted, int64_t least, const std::string& effect, int64_t& granted);
    // What an emitter of that many particles counts against PARTICLES.
    static int64_t emitterParticles(int64_t particles);

    int64_t getAfterImageBytes() const { return _afterImageBytes; }
    int64_t getAfterImageBytes(int objectId) const;
    int64_t getParticles() const { return _particles; }
    int getSceneId() const { return _sceneId; }

private:
    explicit SceneBudget(int sceneId) : _sceneId(sceneId) {}
    void giveBack(Pool pool, int key, int64_t amount);

    int _sceneId = 0;
    // Before a plan: every layer, all with textures.
    int _builtLayers = std::numeric_limits<int>::max();
    int _texturedLayers = std::numeric_limits<int>::max();
    int64_t _layerBytes = 0;
    int _canvasSideLimit = std::numeric_limits<int>::max();
    bool _canvasTold = false;
    bool _layerTextureTold = false;
    int64_t _lateRoom = std::numeric_limits<int64_t>::max();
    int64_t _lateBytes = 0;
    std::set<LateTexture> _lateTold;
    std::map<int, int64_t> _tileLimits;
    bool _copiesHaveTiles = true;
    int64_t _tileBytes = 0;
    int64_t _afterImageBytes = 0;
    std::map<int, int64_t> _afterImageKindBytes;
    std::set<int> _afterImageKindsTold;
    int64_t _particles = 0;
    bool _particlesTold = false;
    bool _effectParticlesTold = false;
};

}  // namespace zerv
