/*
 * Decides how much memory and how many particles one scene may use, first by plans and then by
 * shares handed out while it runs. planLayers comes first, since planRenderTextures lowers the
 * layer limit it sets and planTiles divides what its layers leave over. planRenderTextures also
 * fixes the room for textures made later, which takeLateTexture draws on. Each take method books
 * an amount and returns or fills a Share, whose release returns that amount through giveBack.
 * Requests that do not fit are cut or refused with a warning, and flags and sets of told kinds
 * keep the run-time warnings from repeating.
 */
#include "scene/SceneBudget.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/ObjectData.h"
#include "data/SceneData.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"

namespace zerv {

namespace {

// A size for a line: whole KiB, MiB or GiB when it is one, else in the next
// smaller unit with one decimal.
std::string sizeText(int64_t bytes) {
    constexpr int64_t KIB = 1024;
    constexpr int64_t MIB = KIB * 1024;
    constexpr int64_t GIB = MIB * 1024;
    // The unit is the largest one not above the size: 2048 gives "2 KiB", 1536 gives "1.5 KiB" and
    // 1000 gives "1000 bytes".
    const auto in = [bytes](int64_t unit, const char* name) {
        const double value = static_cast<double>(bytes) / static_cast<double>(unit);
        return bytes % unit == 0 ? engine::Log::format("%lld %s", static_cast<long long>(bytes / unit), name)
                                 : engine::Log::format("%.1f %s", value, name);
    };
    if (bytes >= GIB) return in(GIB, "GiB");
    if (bytes >= MIB) return in(MIB, "MiB");
    if (bytes >= KIB) return in(KIB, "KiB");
    return engine::Log::format("%lld bytes", static_cast<long long>(bytes));
}

// How many of count items of cost each fit in room (cost 0: all).
int64_t fitting(int64_t count, int64_t cost, int64_t room) {
    // Five items of cost 40 in a room of 130 give 3. The count is tested first because clamp needs
    // an upper bound not below zero; a negative room gives 0.
    if (count <= 0) return 0;
    if (cost <= 0) return count;
    return std::clamp<int64_t>(room / cost, 0, count);
}

}  // namespace

// --- shares -------------------------------------------------------------------------------------------

SceneBudget::Share::Share(SceneBudget* budget, Pool pool, int key, int64_t amount)
    : _budget(budget), _pool(pool), _key(key), _amount(amount) {}

// The amount moves over and leaves 0 behind, so only one of the two shares gives it back.
SceneBudget::Share::Share(Share&& other) noexcept
    : _budget(std::move(other._budget)), _pool(other._pool), _key(other._key), _amount(std::exchange(other._amount, 0)) {}

SceneBudget::Share& SceneBudget::Share::operator=(Share&& other) noexcept {
    // Moving a share onto itself must do nothing, as release would give its amount back and lose
    // it. Otherwise what this share held is returned before it takes over the other's.
    if (this != &other) {
        release();
        _budget = std::move(other._budget);
        _pool = other._pool;
        _key = other._key;
        _amount = std::exchange(other._amount, 0);
    }
    return *this;
}

SceneBudget::Share::~Share() {
    release();
}

void SceneBudget::Share::release() {
    if (_budget && _amount > 0) _budget->giveBack(_pool, _key, _amount);
    // Clearing both fields makes a second release, such as the destructor's after an explicit one,
    // do nothing.
    _budget = nullptr;
    _amount = 0;
}

// --- the budget ---------------------------------------------------------------------------------------

engine::RefPtr<SceneBudget> SceneBudget::create(const data::SceneData* sceneData) {
    return engine::RefPtr<SceneBudget>(new SceneBudget(sceneData ? sceneData->getId() : 0));
}

// Works out how many layers can be built, counted from the front, and books their cost in
// _layerBytes for planTiles. With 5 layers of 40 and a room of 130, 3 are built and the warning
// names layers 4 to 5.
void SceneBudget::planLayers(int count, const LayerCost& cost, int64_t reserved) {
    count = std::max(count, 0);
    // A negative reserve counts as none, and one larger than the whole limit leaves a room of
    // zero.
    const int64_t room = std::max<int64_t>(LAYER_BYTES - std::max<int64_t>(reserved, 0), 0);
    const int64_t built = fitting(count, cost.buildBytes, room);
    _builtLayers = static_cast<int>(built);
    // The layers built may have their render textures until
    // planRenderTextures cuts the back ones.
    _texturedLayers = _builtLayers;
    _layerBytes = built * cost.buildBytes;
    if (built == count) return;

    // Layer numbers start at 1, so built + 1 is the first layer left out.
    const std::string left = built + 1 == count ? engine::Log::format("layer %d is not made", count)
                                                : engine::Log::format("layers %lld to %d are not made",
                                                                      static_cast<long long>(built + 1), count);
    engine::Log::warning("scene %d: %s: a layer takes %s, and the layers of a scene may take %s", _sceneId,
                         left.c_str(), sizeText(cost.buildBytes).c_str(), sizeText(LAYER_BYTES).c_str());
}

int64_t SceneBudget::canvasBytes(int side) {
    // The texture with its depth-stencil buffer, the alpha mask's pass and
    // the mask.
    const int64_t texels = int64_t{std::max(side, 0)} * std::max(side, 0);
    // Two render textures, one with and one without depth-stencil, plus four bytes a texel for the
    // mask. For a side of 256 the mask alone is 65536 * 4 bytes, or 256 KiB.
    return engine::RenderTexture::bytesOf(side, side, true) + engine::RenderTexture::bytesOf(side, side, false) +
           texels * 4;
}

// Fits the layers' render textures and the canvases into the room in two stages: layers lose
// theirs from the back, and only if that is not enough do the canvases shrink. The results are
// _texturedLayers, _canvasSideLimit and _lateRoom.
void SceneBudget::planRenderTextures(const TextureNeeds& needs) {
    // The reserve is held back from this plan but stays part of whole, from which _lateRoom is
    // taken. With 100 in all, a reserve of 10 and 70 planned, 30 are left for later textures.
    const int64_t whole = std::max<int64_t>(needs.room, 0);
    // What is drawn after the plan keeps its reserve.
    const int64_t room = std::max<int64_t>(whole - std::max<int64_t>(needs.reserve, 0), 0);
    int64_t layerBytes = 0;
    for (const auto& [layerId, bytes] : needs.layers) layerBytes += std::max<int64_t>(bytes, 0);
    // The cost of all canvases with each side cut to the limit; the largest int as limit means
    // full size.
    const auto canvasesAt = [&needs](int limit) {
        int64_t bytes = 0;
        for (const int side : needs.canvases) bytes += canvasBytes(std::min(side, limit));
        return bytes;
    };
    const int64_t canvasAll = canvasesAt(std::numeric_limits<int>::max());
    if (layerBytes + canvasAll <= room) {
        _lateRoom = whole - layerBytes - canvasAll;
        return;
    }

    // The back layers give up their chains first, as many as the canvases
    // at their size need.
    int64_t kept = layerBytes;
    // The lowest layer number that loses its textures, with 0 for none. With layers 1 to 3 at 30
    // each, canvases at 40 and a room of 90, dropping layer 3 leaves 100 and dropping layer 2
    // leaves 70, so cut ends at 2.
    int cut = 0;
    for (auto it = needs.layers.rbegin(); it != needs.layers.rend() && kept + canvasAll > room; ++it) {
        // Dropping a layer that takes nothing frees nothing, so it does not move the cut.
        if (it->second <= 0) continue;
        kept -= it->second;
        cut = it->first;
    }
    int limit = std::numeric_limits<int>::max();
    if (kept + canvasAll > room) {
        // Not even without any chain: the canvases are drawn smaller, at the
        // largest side at which all fit, and the front layers take their
        // chains back in what that leaves.
        int largest = 0;
        for (const int side : needs.canvases) largest = std::max(largest, side);
        limit = MIN_CANVAS_SIDE;
        // The sides tried are MIN_CANVAS_SIDE doubled again and again, up to the first that covers
        // the largest canvas or the last that fits. The bound of 1 << 29 keeps side * 2 within an
        // int.
        for (int side = MIN_CANVAS_SIDE; side < largest && side <= (1 << 29); side *= 2) {
            if (canvasesAt(side * 2) > room) break;
            limit = side * 2;
        }
        // The minimum side is kept even if the canvases exceed the room at that size; left is then
        // negative, and the first layer that needs textures is cut.
        int64_t left = room - canvasesAt(limit);
        cut = 0;
        for (const auto& [layerId, bytes] : needs.layers) {
            if (bytes <= 0) continue;
            // The first layer that does not fit takes every layer behind it along, even smaller
            // ones, because the result is a single border. With 50 left and layers of 30, 30 and
            // 10, only layer 1 keeps its textures.
            if (bytes > left) {
                cut = layerId;
                break;
            }
            left -= bytes;
        }
    }
    // Adds up what was really granted: the canvases at the chosen limit and the layers in front of
    // the cut.
    int64_t granted = canvasesAt(limit);
    for (const auto& [layerId, bytes] : needs.layers) {
        if (cut == 0 || layerId < cut) granted += std::max<int64_t>(bytes, 0);
    }
    // Canvases at the minimum side may take more than there is, so the rest is held at zero.
    _lateRoom = std::max<int64_t>(whole - granted, 0);
    if (cut > 0) {
        // planLayers may already have set a lower limit, which must not be raised here.
        _texturedLayers = std::min(_texturedLayers, cut - 1);
        const int last = needs.layers.rbegin()->first;
        const std::string which = cut == last ? engine::Log::format("layer %d is", cut)
                                              : engine::Log::format("layers %d to %d are", cut, last);
        engine::Log::warning(
            "scene %d: %s drawn without render textures (so without filter effects and shader passes): its "
            "layers' render textures (%s) and SpriteStudio canvases (%s) would take more than the %s of %s "
            "that render textures have left",
            _sceneId, which.c_str(), sizeText(layerBytes).c_str(), sizeText(canvasAll).c_str(),
            sizeText(room).c_str(), sizeText(engine::RenderTexture::getBudgetBytes()).c_str());
    }
    if (limit == std::numeric_limits<int>::max()) return;
    _canvasSideLimit = limit;
    const auto smaller = std::count_if(needs.canvases.begin(), needs.canvases.end(),
                                       [limit](int side) { return side > limit; });
    // The warning below covers the smaller canvases, so takeCanvasSide gives no second one.
    _canvasTold = true;
    engine::Log::warning(
        "scene %d: %lld of its %zu SpriteStudio canvases are drawn at %d x %d, smaller than their size: they "
        "would take %s, more than the %s of %s that render textures have left",
        _sceneId, static_cast<long long>(smaller), needs.canvases.size(), limit, limit,
        sizeText(canvasAll).c_str(), sizeText(room).c_str(), sizeText(engine::RenderTexture::getBudgetBytes()).c_str());
}

// Halves the side until a canvas fits what render textures have free now, trying MIN_CANVAS_SIDE
// last. If the minimum were 256, a side of 1000 would go to 500, then 256, then 0, which means no
// canvas. A side of zero or less comes back unchanged.
int SceneBudget::fittingCanvasSide(int side, int limit) {
    side = std::min(side, limit);
    if (side <= 0) return side;
    while (!engine::RenderTexture::fits(canvasBytes(side))) {
        if (side <= MIN_CANVAS_SIDE) return 0;
        side = std::max(side / 2, MIN_CANVAS_SIDE);
    }
    return side;
}

// Returns the side to make and books nothing itself. A side cut only by the plan brings no
// warning; one that falls below the planned side does, once for the scene.
int SceneBudget::takeCanvasSide(int side) {
    const int planned = std::min(side, _canvasSideLimit);
    const int made = fittingCanvasSide(side, _canvasSideLimit);
    if (made < planned && !_canvasTold) {
        _canvasTold = true;
        if (made == 0) {
            engine::Log::warning(
                "scene %d: a SpriteStudio canvas of %d x %d is drawn without its canvas, and any further one "
                "that finds no room: render textures take %s of %s",
                _sceneId, side, side, sizeText(engine::RenderTexture::getAllocatedBytes()).c_str(),
                sizeText(engine::RenderTexture::getBudgetBytes()).c_str());
        } else {
            engine::Log::warning(
                "scene %d: a SpriteStudio canvas of %d x %d is drawn at %d x %d, and any further one smaller "
                "when it finds no room: render textures take %s of %s",
                _sceneId, side, side, made, made, sizeText(engine::RenderTexture::getAllocatedBytes()).c_str(),
                sizeText(engine::RenderTexture::getBudgetBytes()).c_str());
        }
    }
    return made;
}

void SceneBudget::tellLayerTextureRefused(int layerId, int64_t bytes) {
    // One warning stands for all later refusals, since layers could ask again and again.
    if (_layerTextureTold) return;
    _layerTextureTold = true;
    engine::Log::warning(
        "scene %d: layer %d is drawn without its render texture (so without filter effects and shader passes), "
        "and any further layer that finds no room: it takes %s, and render textures take %s of %s",
        _sceneId, layerId, sizeText(bytes).c_str(), sizeText(engine::RenderTexture::getAllocatedBytes()).c_str(),
        sizeText(engine::RenderTexture::getBudgetBytes()).c_str());
}

bool SceneBudget::takeLateTexture(int64_t bytes, Share& share) {
    bytes = std::max<int64_t>(bytes, 0);
    // Two limits apply: what the scene's plan left over and what render textures as a whole have
    // free. On refusal the caller's share keeps what it held. That amount still counts as taken
    // during the check, so a room of 100 with 60 held refuses 50 more.
    if (bytes > _lateRoom - _lateBytes || !engine::RenderTexture::fits(bytes)) return false;
    _lateBytes += bytes;
    // Assigning the new share releases the old one, after the new bytes have been booked.
    share = Share(this, Pool::LateTextures, 0, bytes);
    return true;
}

bool SceneBudget::lateTextureFits(SceneBudget* budget, int64_t bytes, Share& share) {
    if (budget) return budget->takeLateTexture(bytes, share);
    // Without a budget nothing is booked, so the share is emptied and only the overall render
    // texture limit decides.
    share.release();
    return engine::RenderTexture::fits(bytes);
}

void SceneBudget::tellDrawnStraight(LateTexture kind, const std::string& what, int64_t bytes) {
    // insert reports false for a kind already told, so each kind is warned about once.
    if (!_lateTold.insert(kind).second) return;
    const bool message = kind == LateTexture::MessageText;
    // The room still at its largest value means no plan has limited it, and the sentence about the
    // plan is left out.
    const std::string planned =
        _lateRoom == std::numeric_limits<int64_t>::max()
            ? std::string()
            : engine::Log::format(", and what is drawn after the scene's plan %s of the %s it left",
                                  sizeText(_lateBytes).c_str(), sizeText(_lateRoom).c_str());
    engine::Log::warning(
        "scene %d: %s is drawn without its render texture (%s), and so is any further %s that finds no room: it "
        "takes %s; render textures take %s of %s%s",
        _sceneId, what.c_str(), message ? "its lines drawn straight, cut at its box" : "drawn straight every frame",
        message ? "message window" : "physics part picture", sizeText(bytes).c_str(),
        sizeText(engine::RenderTexture::getAllocatedBytes()).c_str(),
        sizeText(engine::RenderTexture::getBudgetBytes()).c_str(), planned.c_str());
}

// Tries three steps and stops at the first that fits: all tiles in all maps, then tiles in one map
// only, then a cap on each layer's tiles. It relies on the _layerBytes that planLayers stored, and
// it clears earlier limits, so it can run again.
void SceneBudget::planTiles(const std::map<int, int64_t>& tiles, int maps) {
    _tileLimits.clear();
    _copiesHaveTiles = true;
    maps = std::max(maps, 1);
    const int64_t room = std::max<int64_t>(LAYER_BYTES - _layerBytes, 0);
    int64_t total = 0;
    for (const auto& [layerId, count] : tiles) total += std::max<int64_t>(count, 0);
    _tileBytes = total * maps * TILE_BYTES;
    if (_tileBytes <= room) return;

    std::string left;
    // With room for 100 tiles, 60 tiles in 3 maps would need 180, but 60 once the copies go
    // without. No layer is capped in that case.
    if (maps > 1) {
        _copiesHaveTiles = false;
        _tileBytes = total * TILE_BYTES;
        left = "the hidden copies around the looping scene show no tiles";
        if (_tileBytes <= room) {
            engine::Log::warning(
                "scene %d: its %lld placed tiles would take %s in %d tile maps, more than the %s "
                "its layers have left: %s",
                _sceneId, static_cast<long long>(total), sizeText(total * maps * TILE_BYTES).c_str(), maps,
                sizeText(room).c_str(), left.c_str());
            return;
        }
    }
    // The largest equal count c with the layers' tiles, each at most c, in
    // the room (found by halving).
    const int64_t fit = room / TILE_BYTES;
    // The sum never falls as the cap grows, which the search by halving depends on.
    const auto kept = [&](int64_t cap) {
        int64_t sum = 0;
        for (const auto& [layerId, count] : tiles) sum += std::min(std::max<int64_t>(count, 0), cap);
        return sum;
    };
    int64_t low = 0, high = 0;
    for (const auto& [layerId, count] : tiles) high = std::max(high, count);
    while (low < high) {
        // Rounding up makes middle larger than low; rounded down, low = middle would repeat
        // forever once high is low + 1. For layers of 10, 50 and 100 tiles and a fit of 90, the
        // search ends at 40, as 10 + 40 + 40 = 90.
        const int64_t middle = low + (high - low + 1) / 2;
        if (kept(middle) <= fit)
            low = middle;
        else
            high = middle - 1;
    }
    // At least one tile a layer, so that no layer is left bare by the plan.
    const int64_t cap = std::max<int64_t>(low, 1);
    std::string capped;
    for (const auto& [layerId, count] : tiles) {
        // A layer within the cap gets no entry, which getTileLimit reads as unlimited.
        if (count <= cap) continue;
        _tileLimits[layerId] = cap;
        capped +=
            (capped.empty() ? "" : ", ") + std::to_string(layerId) + " (" + std::to_string(count) + " tiles)";
    }
    // Counted anew with the final cap; where the minimum of one tile a layer applied, this may be
    // more than the room.
    _tileBytes = kept(cap) * TILE_BYTES;
    engine::Log::warning(
        "scene %d: its %lld placed tiles would take %s, more than the %s its layers have left: %s%s"
        "layers %s keep only their first %lld tiles each",
        _sceneId, static_cast<long long>(total), sizeText(total * maps * TILE_BYTES).c_str(),
        sizeText(room).c_str(), left.c_str(), left.empty() ? "" : ", and ", capped.c_str(),
        static_cast<long long>(cap));
}

int64_t SceneBudget::getTileLimit(int layerId) const {
    const auto found = _tileLimits.find(layerId);
    return found == _tileLimits.end() ? std::numeric_limits<int64_t>::max() : found->second;
}

bool SceneBudget::isLayerBuilt(int layerId) const {
    // Layers are built from number 1 upwards without gaps, so one comparison is enough.
    return layerId <= _builtLayers;
}

bool SceneBudget::layerHasRenderTexture(int layerId) const {
    return layerId <= _texturedLayers;
}

// Grants as many records as both the object kind and the whole scene have room for, and books them
// in both counts. With 100 bytes left for the kind, 60 for the scene and records of 25, a wish for
// 4 is granted 2, or 50 bytes.
SceneBudget::Share SceneBudget::takeAfterImages(const data::ObjectData& kind, int64_t wanted, int64_t recordBytes,
                                                int64_t& granted) {
    const int id = static_cast<int>(kind.getId());
    wanted = std::max<int64_t>(wanted, 0);
    // A cost of zero would make fitting grant everything, so a record counts at least one byte.
    recordBytes = std::max<int64_t>(recordBytes, 1);
    const int64_t kindRoom = AFTER_IMAGE_KIND_BYTES - getAfterImageBytes(id);
    const int64_t sceneRoom = AFTER_IMAGE_SCENE_BYTES - _afterImageBytes;
    granted = fitting(wanted, recordBytes, std::min(kindRoom, sceneRoom));
    // The id is marked as told only when a request falls short, because the insert runs after the
    // first test.
    if (granted < wanted && _afterImageKindsTold.insert(id).second) {
        engine::Log::warning(
            "scene %d: object %d \"%s\": %lld after-images of %s each are more than an object kind may take in "
            "after-images (%s; %s for all objects of a scene); it keeps %lld",
            _sceneId, id, kind.getName().c_str(), static_cast<long long>(wanted), sizeText(recordBytes).c_str(),
            sizeText(AFTER_IMAGE_KIND_BYTES).c_str(), sizeText(AFTER_IMAGE_SCENE_BYTES).c_str(),
            static_cast<long long>(granted));
    }
    const int64_t bytes = granted * recordBytes;
    if (bytes == 0) return {};
    _afterImageBytes += bytes;
    _afterImageKindBytes[id] += bytes;
    // The object id goes along as the key, so that giveBack can lower the right kind's count.
    return Share(this, Pool::AfterImages, id, bytes);
}

int64_t SceneBudget::emitterParticles(int64_t particles) {
    // Each emitter counts a fixed amount on top of its particles, so emitters with few or none
    // still use up the limit.
    return std::max<int64_t>(particles, 0) + EMITTER_PARTICLES;
}

// All or nothing: an emitter that does not fit gets an empty share and counts nothing. The share
// holds the fixed extra as well, so the same amount returns when it is released.
SceneBudget::Share SceneBudget::takeParticles(int64_t particles, int effectId, int emitterId) {
    const int64_t counted = emitterParticles(particles);
    if (counted > PARTICLES - _particles) {
        if (!_particlesTold) {
            _particlesTold = true;
            engine::Log::warning(
                "scene %d: emitter %d of particle effect %d (%lld particles) is not made, nor any further one while "
                "the scene's emitters would hold more than %lld particles",
                _sceneId, emitterId, effectId, static_cast<long long>(particles), static_cast<long long>(PARTICLES));
        }
        return {};
    }
    _particles += counted;
    return Share(this, Pool::Particles, 0, counted);
}

SceneBudget::Share SceneBudget::takeEffectParticles(int64_t wanted, int64_t least, const std::string& effect,
                                                    int64_t& granted) {
    wanted = std::max<int64_t>(wanted, 0);
    least = std::clamp<int64_t>(least, 0, wanted);
    const int64_t room = std::max<int64_t>(PARTICLES - _particles, 0);
    // Unlike an emitter, an effect may get part of its wish, but not less than least. With 30 free
    // and 50 wanted, a least of 20 gives 30 and a least of 40 gives 0.
    granted = wanted <= room ? wanted : room >= least ? room : 0;
    if (granted < wanted && !_effectParticlesTold) {
        _effectParticlesTold = true;
        engine::Log::warning(
            "scene %d: %s may show %lld of its %lld particles, and any further effect fewer, while the "
            "scene's "
            "effects and emitters would hold more than %lld particles",
            _sceneId, effect.c_str(), static_cast<long long>(granted), static_cast<long long>(wanted),
            static_cast<long long>(PARTICLES));
    }
    if (granted == 0) return {};
    // Effects and emitters draw on the same count, so each reduces the room of the other.
    _particles += granted;
    return Share(this, Pool::Particles, 0, granted);
}

int64_t SceneBudget::getAfterImageBytes(int objectId) const {
    const auto found = _afterImageKindBytes.find(objectId);
    return found == _afterImageKindBytes.end() ? 0 : found->second;
}

// Called by Share::release with the amount that was booked. The totals stop at zero, and the key
// matters only for after-images, which are also counted by object kind.
void SceneBudget::giveBack(Pool pool, int key, int64_t amount) {
    switch (pool) {
        case Pool::AfterImages: {
            _afterImageBytes = std::max<int64_t>(_afterImageBytes - amount, 0);
            const auto found = _afterImageKindBytes.find(key);
            if (found == _afterImageKindBytes.end()) break;
            found->second -= amount;
            // A kind with nothing booked is dropped from the map, and getAfterImageBytes gives 0
            // for it.
            if (found->second <= 0) _afterImageKindBytes.erase(found);
            break;
        }
        case Pool::Particles:
            _particles = std::max<int64_t>(_particles - amount, 0);
            break;
        case Pool::LateTextures:
            _lateBytes = std::max<int64_t>(_lateBytes - amount, 0);
            break;
    }
}

}  // namespace zerv
