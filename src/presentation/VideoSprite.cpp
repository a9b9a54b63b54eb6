/*
 * Plays a movie as a sprite: libVLC decodes into a pixel buffer in memory, and the sprite copies
 * that buffer into its texture while drawing. Creation sets up the player, the callbacks, the
 * buffer and the texture; playback begins only with play. From then on libVLC's threads fill the
 * buffer and raise atomic flags, while update feeds the volume to the player and draw picks up
 * finished pictures. The buffer is shared under a mutex, and its size must not change once the
 * player has been told the picture format. Destruction stops the player before anything the
 * callbacks use goes away.
 */
#include "presentation/VideoSprite.h"

#include <vlc/vlc.h>

#include <iterator>

#include "data/SaturatedInt.h"
#include "data/TextureFromImage.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace zerv {

namespace {

constexpr unsigned BYTES_PER_PIXEL = 4;

// libVLC is told not to touch X itself (the window is ours) and to keep its
// own diagnostics quiet: failures reach the log through the movie.
const char* const VLC_ARGUMENTS[] = {"--no-xlib", "--quiet"};

}  // namespace

engine::RefPtr<VideoSprite> VideoSprite::createWithFilename(const std::string& path, const engine::Size& size,
                                                            bool loop) {
    engine::RefPtr<VideoSprite> sprite(new VideoSprite());
    // A failed init may leave a player or instance behind; giving up the sprite lets its
    // destructor release them.
    return sprite->initWithFilename(path, size, loop) ? sprite : nullptr;
}

VideoSprite::~VideoSprite() {
    if (_player) {
        // Stopping joins libVLC's threads: no callback reaches the sprite
        // after it.
        libvlc_media_player_stop(_player);
        // Detaching needs the same event, function and user pointer as the attach calls in
        // initWithFilename.
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(_player);
        libvlc_event_detach(events, libvlc_MediaPlayerEndReached, &VideoSprite::endReached, this);
        libvlc_event_detach(events, libvlc_MediaPlayerEncounteredError, &VideoSprite::endReached, this);
        libvlc_media_player_release(_player);
    }
    // The instance goes last, after the player made from it; it may also exist alone when init
    // failed before making a player.
    if (_vlc) libvlc_release(_vlc);
}

engine::Size VideoSprite::frameSizeFor(const engine::Size& size) {
    // Only 0 x 0 stands for the window: a size of 0 x 360 passes through unchanged and is then
    // turned down by isFrameSizeUsable.
    return size.width == 0.0f && size.height == 0.0f ? engine::Director::getInstance()->getWinSize() : size;
}

int VideoSprite::getMaxFrameSide() {
    return getMaxTextureSize();
}

bool VideoSprite::isFrameSizeUsable(const engine::Size& frameSize) {
    const auto fits = [max = static_cast<float>(getMaxFrameSide())](float side) {
        // The lower bound of 1 keeps the later cut to whole pixels from giving an empty side: 0.5
        // would become 0.
        return side >= 1.0f && side <= max;  // false for a NaN too
    };
    return fits(frameSize.width) && fits(frameSize.height);
}

bool VideoSprite::initWithFilename(const std::string& path, const engine::Size& size, bool loop) {
    const engine::Size frameSize = frameSizeFor(size);
    if (!isFrameSizeUsable(frameSize)) return false;
    _vlc = libvlc_new(static_cast<int>(std::size(VLC_ARGUMENTS)), VLC_ARGUMENTS);
    if (!_vlc) return false;
    libvlc_media_t* media = libvlc_media_new_path(_vlc, path.c_str());
    if (!media) return false;
    _player = libvlc_media_player_new_from_media(media);
    if (loop) libvlc_media_add_option(media, "input-repeat=-1");
    // The player holds its own reference to the media, so this one can go whether or not the
    // player was made.
    libvlc_media_release(media);
    if (!_player) return false;

    libvlc_video_set_callbacks(_player, &VideoSprite::lock, &VideoSprite::unlock, &VideoSprite::display,
                               this);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(_player);
    libvlc_event_attach(events, libvlc_MediaPlayerEndReached, &VideoSprite::endReached, this);
    // A media that fails while opening or playing never reaches its end:
    // its failure counts as the end.
    libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, &VideoSprite::endReached, this);

    const unsigned width = static_cast<unsigned>(frameSize.width);
    const unsigned height = static_cast<unsigned>(frameSize.height);
    // Sized before playback can start, because lock hands out this storage's address. A 640 x 360
    // movie takes 640 * 360 * 4 = 921600 bytes.
    _frameBuffer.assign(size_t(width) * height * BYTES_PER_PIXEL, 0);
    engine::RefPtr<engine::Texture2D> texture =
        engine::Texture2D::createWithData(_frameBuffer.data(), _frameBuffer.size(),
                                          engine::PixelFormat::RGBA8888, int(width), int(height), frameSize);
    if (!texture || !initWithTexture(texture.get())) return false;
    // Width, height and row pitch must match the buffer, or libVLC would write outside it; at 640
    // pixels a row is 2560 bytes.
    libvlc_video_set_format(_player, "RGBA", width, height, width * BYTES_PER_PIXEL);

    _texWidth = width;
    _texHeight = height;
    _filename = path;
    _volumeTimer = ValueTimer<float>::create(0.0f);
    return _volumeTimer != nullptr;
}

void VideoSprite::play(float volume) {
    // Cleared before libVLC starts, so an end it reports at once is kept.
    _endReached.store(false, std::memory_order_release);
    _playbackError.store(false, std::memory_order_release);
    setState(EnumState::Playing);
    libvlc_media_player_play(_player);
    _volumeTimer->moveTo(volume, 0.0f);
    _paused = false;
}

void VideoSprite::stop() {
    libvlc_media_player_stop(_player);
}

void VideoSprite::pause() {
    engine::Sprite::pause();
    // An explicit 1 or 0 rather than a toggle, so repeated calls leave the player in the state
    // asked for.
    if (_player) libvlc_media_player_set_pause(_player, 1);
    _paused = true;
}

void VideoSprite::resume() {
    engine::Sprite::resume();
    if (_player) libvlc_media_player_set_pause(_player, 0);
    _paused = false;
}

int VideoSprite::getVlcState() const {
    return _player ? static_cast<int>(libvlc_media_player_get_state(_player)) : 0;
}

void VideoSprite::setVolume(float volume, float seconds) {
    _volumeTimer->moveTo(volume, seconds);
}

float VideoSprite::getVolume() const {
    return _volumeTimer->getValue();
}

void VideoSprite::update(float dt) {
    _volumeTimer->update(dt);
    // play and setVolume only move the timer; the value reaches libVLC here, so a fade advances
    // only while updates run.
    libvlc_audio_set_volume(_player, data::saturatedInt(_volumeTimer->getValue()));
}

void VideoSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // Visibility is worked out on the first draw and again when the flags report a change; other
    // draws reuse the answer.
    if (!_boundsKnown || (flags & FLAGS_DIRTY_MASK)) {
        _insideBounds = renderer->checkVisibility(transform, getContentSize());
        _boundsKnown = true;
    }
    // Leaving before the flag is read keeps a waiting picture marked, so it is uploaded once the
    // sprite is back in view.
    if (!_insideBounds) return;
    // Only a picture libVLC has finished is uploaded, into the texture's
    // existing storage.
    if (_frameReady.exchange(false, std::memory_order_acq_rel)) {
        if (engine::Texture2D* texture = getTexture()) {
            const std::lock_guard<std::mutex> guard(_frameMutex);
            texture->updateWithData(_frameBuffer.data(), 0, 0, int(_texWidth), int(_texHeight));
        }
    }
    addQuadCommand(renderer, transform);
}

void* VideoSprite::lock(void* opaque, void** planes) {
    auto* sprite = static_cast<VideoSprite*>(opaque);
    sprite->_frameMutex.lock();
    planes[0] = sprite->_frameBuffer.data();
    // With a single buffer there is no picture to tell apart, so no identifier is returned and the
    // other callbacks ignore theirs.
    return nullptr;
}

void VideoSprite::unlock(void* opaque, void* /*picture*/, void* const* /*planes*/) {
    static_cast<VideoSprite*>(opaque)->_frameMutex.unlock();
}

void VideoSprite::display(void* opaque, void* /*picture*/) {
    auto* sprite = static_cast<VideoSprite*>(opaque);
    sprite->_picturesShown.fetch_add(1, std::memory_order_acq_rel);
    sprite->_frameReady.store(true, std::memory_order_release);
}

void VideoSprite::endReached(const libvlc_event_t* event, void* opaque) {
    auto* sprite = static_cast<VideoSprite*>(opaque);
    if (event->type == libvlc_MediaPlayerEncounteredError)
        sprite->_playbackError.store(true, std::memory_order_release);
    else if (event->type != libvlc_MediaPlayerEndReached)
        return;
    // Stored after the error flag, so a reader that sees the end through isEndReached also sees
    // whether a failure caused it.
    sprite->_endReached.store(true, std::memory_order_release);
    sprite->setState(EnumState::EndReached);
}

}  // namespace zerv
