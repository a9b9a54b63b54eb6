/*
 * Plays one movie for a show-movie command. init resolves the movie data, works out the place,
 * checks frame size and file, starts the video, and only then takes the stops and makes the black
 * plate, so a failed init holds no stop. update advances the video and lets it follow its object.
 * isEnd and isClose only report; ending the movie is left to the caller. The playback methods use
 * the VideoSprite directly and therefore need a Movie whose init succeeded.
 */
#include "presentation/Movie.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "presentation/OverlayPlacement.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// What an enciphered resource starts with. libVLC reads the file itself,
// past the resource layer, so such a file cannot be played.
constexpr char ENCIPHERED_MAGIC[] = {'e', 'n', 'c'};

}  // namespace

engine::RefPtr<Movie> Movie::create(Object* object, data::ObjectCommandMovieShowData* showData) {
    engine::RefPtr<Movie> movie(new Movie());
    return movie->init(object, showData) ? movie : nullptr;
}

Movie::~Movie() = default;

// Returns an absolute path that passed the checks, or an empty string after one log line with the
// reason. The checks go from cheap to costly: a name that resolves, a regular file, a file that
// opens, and then its first bytes. _movieData must be set before the call.
std::string Movie::playablePath() const {
    const char* problem = nullptr;
    std::string path;
    if (!_movieData->getFilename().empty())
        path = engine::FileUtils::getInstance()->fullPathForFilename(_movieData->getFilename());
    std::error_code error;
    // The error_code overloads report failure through error instead of throwing, so a bad path
    // ends in the log line below. lexically_normal works on the text alone: a/../b becomes b.
    if (!path.empty()) path = std::filesystem::absolute(path, error).lexically_normal().string();
    if (path.empty() || error || !std::filesystem::is_regular_file(path, error)) {
        problem = "is missing";
    } else {
        std::ifstream file(path, std::ios::binary);
        char head[sizeof(ENCIPHERED_MAGIC)] = {};
        if (!file) {
            // A file shorter than the mark makes the read fail, so it is not taken for enciphered
            // and its path is returned; whether it plays is then up to VideoSprite.
            problem = "cannot be opened";
        } else if (file.read(head, sizeof(head)) && std::equal(head, head + sizeof(head), ENCIPHERED_MAGIC)) {
            problem = "is enciphered; movies are played from plain files only";
        }
    }
    if (!problem) return path;
    engine::Log::warning("movie %u \"%s\": \"%s\" %s; not played", _movieData->getId(),
                         _movieData->getName().c_str(), _movieData->getFilename().c_str(), problem);
    return {};
}

bool Movie::init(Object* object, data::ObjectCommandMovieShowData* showData) {
    if (!object || !showData) return false;
    _object = object;
    _movieShowData = showData;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const int movieId = showData->getMovieId();
    // A negative id is sorted out before the cast, which would turn -1 into 4294967295.
    _movieData = project && movieId >= 0 ? project->getMovieData(static_cast<uint32_t>(movieId)) : nullptr;
    if (!_movieData) return false;

    // This is the size on the screen only. The video's frame size is taken from the movie data
    // further down.
    const engine::Size display =
        showData->getDefaultSize()
            ? engine::Size(float(_movieData->getWidth()), float(_movieData->getHeight()))
            : engine::Size(float(showData->getWidth()), float(showData->getHeight()));
    const OverlayPlacement::Request request = OverlayPlacement::requestOf(*showData);
    Scene* scene = OverlayPlacement::currentScene();
    const engine::Vec2 sceneSize = scene ? scene->getSceneSize() : engine::Vec2::ZERO;
    engine::Vec2 position;
    if (!OverlayPlacement::scenePosition(*object, request, display, sceneSize, position)) return false;
    // The adjustment is in scene coordinates, so it has to be added before the conversion.
    position += engine::Vec2(float(showData->getAdjustX()), float(showData->getAdjustY()));
    position = Scene::getPositionCocos2dFromScene(position, scene);

    // The frame size comes from the movie data even when the command sets its own size: a 1280 x
    // 720 movie shown at 640 x 360 is still created with 1280 x 720. The size is checked before
    // the file is touched.
    const engine::Size frameSize(float(_movieData->getWidth()), float(_movieData->getHeight()));
    if (!VideoSprite::isFrameSizeUsable(VideoSprite::frameSizeFor(frameSize))) {
        engine::Log::warning("movie %u \"%s\": frame size %d x %d is outside 1 .. %d; not played",
                             _movieData->getId(), _movieData->getName().c_str(), _movieData->getWidth(),
                             _movieData->getHeight(), VideoSprite::getMaxFrameSide());
        return false;
    }
    // Checking the file first lets the log name the exact reason; the warning below covers files
    // that pass but that VideoSprite still refuses.
    const std::string path = playablePath();
    if (path.empty()) return false;
    _videoSprite = VideoSprite::createWithFilename(path, frameSize, showData->getLoop());
    if (!_videoSprite) {
        engine::Log::warning("movie %u \"%s\": \"%s\" cannot be played", _movieData->getId(),
                             _movieData->getName().c_str(), _movieData->getFilename().c_str());
        return false;
    }
    play();
    _videoSprite->setPosition(position);
    _videoSprite->setContentSize(display);

    _startObjectPosition = object->getCenterPosition();
    _startPosition = position;
    _layerId = OverlayPlacement::layerIdFor(*object, request);
    // -1 places the stops. It belongs after the last failing return, because a Movie that create
    // discards has nothing here that would lift them again.
    OverlayPlacement::applyStops(*object, request, -1);
    // The plate covers the scene from its origin, hence the zero anchor and position. It is only
    // created and kept here; init gives it no parent. Without a scene its size is 0 x 0.
    if (showData->getFillBlack()) {
        _fillBlackNode = PrimitiveManager::getInstance()->createPlate(0.0f, 0.0f, sceneSize.x, sceneSize.y,
                                                                      engine::Color4F::BLACK);
        if (_fillBlackNode) {
            _fillBlackNode->setAnchorPoint(engine::Vec2::ZERO);
            _fillBlackNode->setPosition(engine::Vec2::ZERO);
            // Drawn now: while the movie stops the game the primitive
            // manager, which draws changed shapes, is not updated.
            _fillBlackNode->redraw();
        }
    }
    // Recorded only when the command asks for it; isClose tests the same flag before it compares.
    if (showData->getHideOnObjectActionChange()) _actionId = OverlayPlacement::currentActionId(*object);
    return true;
}

void Movie::play() {
    // Data volume x command volume, both in percent.
    const int volume = _movieData->getVolume() * _movieShowData->getVolume();
    _videoSprite->play(float(volume) * 0.01f);
}

void Movie::stop() {
    _videoSprite->stop();
}

void Movie::pause() {
    _videoSprite->pause();
}

void Movie::resume() {
    _videoSprite->resume();
}

// EndReached is required first, so a playback error in any other state does not end the movie.
// Without looping, reaching that state is enough.
bool Movie::isEnd() const {
    if (_videoSprite->getState() != VideoSprite::EnumState::EndReached) return false;
    // A looping movie repeats without end, unless libVLC failed or stopped
    // before showing a single picture: kept, it would never end.
    return !_movieShowData->getLoop() || _videoSprite->hasPlaybackError() || !_videoSprite->hasShownPicture();
}

bool Movie::isPause() const {
    return _videoSprite->isPaused();
}

// True once the object's current action differs from the one recorded in init. Asking changes
// nothing, so it may be called any number of times.
bool Movie::isClose() const {
    return _movieShowData->getHideOnObjectActionChange() &&
           OverlayPlacement::currentActionId(*_object) != _actionId;
}

// The place is worked out from the recorded start positions, not from the sprite's present one, so
// for a following movie a position set elsewhere is replaced at the next update.
void Movie::update(float dt) {
    _videoSprite->update(dt);
    if (OverlayPlacement::follows(OverlayPlacement::requestOf(*_movieShowData)))
        _videoSprite->setPosition(
            OverlayPlacement::followPosition(*_object, _startObjectPosition, _startPosition));
}

}  // namespace zerv
