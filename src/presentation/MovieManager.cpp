/*
 * Shows movies as nodes of the running scene and keeps them in one list, whose order decides which
 * movie may hold up the rest. addMovie creates the movies and hangs each one's plate and sprite on
 * a scene layer before listing it. The frame update first runs or pauses the listed movies, then
 * hands those that ended or must close to removeMovie, which undoes the adding: the nodes leave
 * their parent, the stops are released and the entry goes. The single instance lives in one slot
 * that the static methods share.
 */
#include "presentation/MovieManager.h"

#include <algorithm>
#include <utility>

#include "animation/Player.h"
#include "data/ObjectCommandMovieShowData.h"
#include "data/PlayObjectData.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "presentation/ImageManager.h"
#include "presentation/OverlayPlacement.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Scene.h"

namespace {

// A function-local static is constructed at its first use, so the slot does not depend on the
// order in which other files initialise their statics.
engine::RefPtr<MovieManager>& instanceSlot() {
    static engine::RefPtr<MovieManager> instance;
    return instance;
}

using zerv::OverlayPlacement;

// A movie that failed, or ended without showing a single picture, says so
// once as it goes.
void reportFailure(const zerv::Movie& movie) {
    const zerv::VideoSprite* sprite = movie.getVideoSprite();
    const zerv::data::MovieData* data = movie.getMovieData();
    if (!sprite || !data) return;
    // A playback error takes precedence over a missing picture, so one movie logs at most one
    // line; a movie that showed a picture and had no error logs nothing.
    if (sprite->hasPlaybackError()) {
        engine::Log::warning("movie %u \"%s\": \"%s\" failed while playing", data->getId(),
                             data->getName().c_str(), data->getFilename().c_str());
    } else if (!sprite->hasShownPicture()) {
        engine::Log::warning("movie %u \"%s\": \"%s\" ended without showing a picture", data->getId(),
                             data->getName().c_str(), data->getFilename().c_str());
    }
}

}  // namespace

MovieManager* MovieManager::getInstance() {
    engine::RefPtr<MovieManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<MovieManager>(new MovieManager());
    return instance.get();
}

// Looks at the slot without filling it, unlike getInstance, so asking never creates a manager.
bool MovieManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void MovieManager::purge() {
    instanceSlot() = nullptr;
}

void MovieManager::setInstance(engine::RefPtr<MovieManager> manager) {
    instanceSlot() = std::move(manager);
}

MovieManager::~MovieManager() = default;

void MovieManager::addMovie(zerv::Object* object, zerv::data::ObjectCommandMovieShowData* showData) {
    if (!object || !showData || showData->getMovieId() < 0) return;
    const OverlayPlacement::Request request = OverlayPlacement::requestOf(*showData);
    MovieList added;
    // A target whose movie cannot be created is skipped and the others still get theirs. All are
    // created before the first is attached.
    for (zerv::Object* target : OverlayPlacement::targetsOf(*object, request)) {
        if (engine::RefPtr<zerv::Movie> movie = zerv::Movie::create(target, showData)) added.push_back(std::move(movie));
    }

    for (size_t i = 0; i < added.size(); ++i) {
        zerv::Movie& movie = *added[i];
        if (const zerv::Player* player = object->getPlayer())
            movie.setObjectBackside(player->getTimelineBackside(request.connectId));
        // With three movies of which the second finds no parent, the first stays listed, the loop
        // releases the stops of the second and third, and both are freed with the local list.
        if (!attach(movie)) {
            // This movie and the ones after it are dropped: the stops they
            // asked for go with them.
            for (size_t j = i; j < added.size(); ++j)
                OverlayPlacement::applyStops(*added[j]->getObject(), request, 0);
            return;
        }
        _movieList.push_back(added[i]);
    }
}

// Every failure returns before the first addChild, so a refused movie leaves no node behind in the
// scene.
bool MovieManager::attach(zerv::Movie& movie) {
    const int layerId = movie.getLayerId();
    if (layerId < 0) return false;
    zerv::Scene* scene = OverlayPlacement::currentScene();
    if (!scene) return false;
    engine::Node* parent = nullptr;
    if (layerId == OverlayPlacement::LAYER_BACKGROUND) {
        parent = scene->getSceneBackground();
    } else if (layerId == OverlayPlacement::LAYER_MENU) {
        parent = scene->getMenuLayer(OverlayPlacement::LAYER_MENU);
    } else {
        parent = scene->getSceneLayer(layerId);
    }
    if (!parent) {
        engine::Log::warning("movie %u: the scene has no layer %d to show it on",
                             movie.getMovieData()->getId(), layerId);
        return false;
    }
    // The plate first, so that it is drawn under the picture.
    if (PrimitiveNode* plate = movie.getFillBlackNode()) parent->addChild(plate);
    parent->addChild(movie.getVideoSprite());
    return true;
}

void MovieManager::update(float dt) {
    // When only a picture stops the game, stopMovie is null and the loop below pauses every movie.
    zerv::Movie* stopMovie = getMovieCheckGameStop();
    const bool gameStopped = stopMovie || ImageManager::getInstance()->getImageCheckGameStop();
    // The loop walks a copy whose references keep the movies alive, so a change to _movieList
    // during an update cannot invalidate it.
    const MovieList movies = _movieList;
    for (const auto& movie : movies) {
        if (!gameStopped || movie.get() == stopMovie) {
            if (movie->isPause()) movie->resume();
            movie->update(dt);
        } else if (!movie->isPause()) {
            movie->pause();
        }
    }
    // The search starts afresh after each removal because removeMovie erases from the list; the
    // loop ends because the entry just found is gone.
    while (zerv::Movie* closing = OverlayPlacement::firstWhere(
               _movieList, [](const zerv::Movie& movie) { return movie.isEnd() || movie.isClose(); })) {
        // A movie closed before its end is not reported, since it may simply have had no time to
        // show a picture.
        if (closing->isEnd()) reportFailure(*closing);
        removeMovie(closing);
    }
}

void MovieManager::removeMovie(zerv::Movie* movie) {
    auto found =
        std::find_if(_movieList.begin(), _movieList.end(),
                     [movie](const engine::RefPtr<zerv::Movie>& entry) { return entry.get() == movie; });
    // A movie that is not in the list is left alone, so removing one twice does nothing the second
    // time.
    if (found == _movieList.end()) return;
    // This reference keeps the movie alive until the method returns, so the erase at the end
    // cannot destroy it while the list is still being changed.
    const engine::RefPtr<zerv::Movie> keep = *found;
    // The plate leaves the primitive manager too, which would keep it for
    // the rest of the scene.
    if (PrimitiveNode* plate = movie->getFillBlackNode()) {
        // Asking hasInstance first avoids creating a primitive manager just to remove a plate from
        // it.
        if (PrimitiveManager::hasInstance()) PrimitiveManager::getInstance()->remove(plate);
        plate->removeFromParent();
    }
    if (zerv::VideoSprite* sprite = movie->getVideoSprite()) sprite->removeFromParent();
    OverlayPlacement::applyStops(*movie->getObject(), OverlayPlacement::requestOf(*movie->getMovieShowData()),
                                 0);
    _movieList.erase(found);
}

// One object may have several movies, so the lookup repeats until none is left.
void MovieManager::removeMovie(zerv::Object* object) {
    while (zerv::Movie* movie = OverlayPlacement::firstOf(_movieList, object)) removeMovie(movie);
}

MovieManager::MovieList MovieManager::getMovieArray(const zerv::Object* object) const {
    return OverlayPlacement::entriesOf(_movieList, object);
}

// The list is in order of adding, so the earliest stopping movie wins; once it is removed, the
// next one takes over at the following update.
zerv::Movie* MovieManager::getMovieCheckGameStop() const {
    return OverlayPlacement::firstWhere(
        _movieList, [](const zerv::Movie& movie) { return movie.getMovieShowData()->getStopGame(); });
}
