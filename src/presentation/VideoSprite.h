#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/Sprite.h"
#include "scene/ValueTimer.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

namespace zerv {

// A sprite whose texture is fed by libVLC. libVLC decodes each picture as
// RGBA straight into the sprite's frame buffer (the movie's own size); the
// sprite uploads the buffer into its texture when it is drawn after a new
// picture, and stretches it over its content size.
//
// Threads: libVLC writes the buffer on its decoding thread between its
// lock and unlock callbacks, holding the buffer's mutex all that time; the
// upload in draw takes the same mutex. The display callback marks a new
// picture, and the event thread reports the end (or a failure, taken as
// the end) through atomics the main thread reads.
class VideoSprite : public engine::Sprite {
public:
    enum class EnumState : int32_t { NotPlayed = 0, Playing = 1, EndReached = 2 };

    // Null when libVLC or the texture cannot be set up. A size of 0 x 0
    // decodes at the window's size. path is given to libVLC as it stands.
    static engine::RefPtr<VideoSprite> createWithFilename(const std::string& path, const engine::Size& size,
                                                          bool loop);
    ~VideoSprite() override;

    virtual bool initWithFilename(const std::string& path, const engine::Size& size, bool loop);

    // The size frames are decoded at for a requested size (0 x 0: the
    // window's).
    static engine::Size frameSizeFor(const engine::Size& size);
    // Whether a frame of that size can be held: each side from 1 to the
    // largest texture side. Nothing is allocated for any other size.
    static bool isFrameSizeUsable(const engine::Size& frameSize);
    static int getMaxFrameSide();

    // Starts playback at volume percent (the volume takes effect at the
    // next update).
    void play(float volume);
    void stop();
    // Pause and resume reach the player as well as the node.
    void pause() override;
    void resume() override;
    // libVLC's own state of the player.
    int getVlcState() const;
    // A new volume (percent) over seconds.
    void setVolume(float volume, float seconds);
    float getVolume() const;
    // Advances the volume and hands it to libVLC.
    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

    virtual const std::string& getFilename() const { return _filename; }
    virtual void setFilename(const std::string& filename) { _filename = filename; }
    virtual EnumState getState() const { return _state.load(std::memory_order_acquire); }
    virtual void setState(EnumState state) { _state.store(state, std::memory_order_release); }
    virtual unsigned getTexWidth() const { return _texWidth; }
    virtual void setTexWidth(unsigned width) { _texWidth = width; }
    virtual unsigned getTexHeight() const { return _texHeight; }
    virtual void setTexHeight(unsigned height) { _texHeight = height; }

    bool isPaused() const { return _paused; }
    bool isEndReached() const { return _endReached.load(std::memory_order_acquire); }
    // libVLC reported that the media failed while opening or playing.
    bool hasPlaybackError() const { return _playbackError.load(std::memory_order_acquire); }
    // At least one picture was decoded since play.
    bool hasShownPicture() const { return _picturesShown.load(std::memory_order_acquire) > 0; }

protected:
    VideoSprite() = default;

private:
    static void* lock(void* opaque, void** planes);
    static void unlock(void* opaque, void* picture, void* const* planes);
    static void display(void* opaque, void* picture);
    static void endReached(const libvlc_event_t* event, void* opaque);

    std::string _filename;
    std::atomic<EnumState> _state{EnumState::NotPlayed};
    engine::RefPtr<ValueTimer<float>> _volumeTimer;
    libvlc_instance_t* _vlc = nullptr;
    libvlc_media_player_t* _player = nullptr;

    std::mutex _frameMutex;
    std::vector<unsigned char> _frameBuffer;
    std::atomic<bool> _frameReady{false};
    std::atomic<int> _picturesShown{0};

    unsigned _texWidth = 0;
    unsigned _texHeight = 0;
    std::atomic<bool> _endReached{false};
    std::atomic<bool> _playbackError{false};
    bool _paused = false;
    // The culling answer, kept until the transform changes.
    bool _insideBounds = true;
    bool _boundsKnown = false;
};

}  // namespace zerv
