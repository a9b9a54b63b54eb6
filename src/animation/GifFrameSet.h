#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "animation/GifFrame.h"
#include "animation/GifSource.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// The frames of one GIF file, shared by every tileset, background and player
// that shows it (GifCache), each with a clock of its own (GifAnimation).
//
// The file is read once through within a budget: its size, its records
// (images and extensions of every kind) and its data sub-blocks. Past a
// budget the rest of the file is not read: the frames before it are kept,
// and the reason is told once. Its pictures are then composed from the
// file's bytes when they are asked for, as a browser does, and a window of
// the pictures asked for last is held within a budget in bytes (at least
// the picture shown): memory does not grow with the frame count, and the
// budget bounds memory, not the animation's length. Going on to the next
// frame costs one picture; going back, one picture more for each frame
// since the nearest one held or drawn whole. For a large screen the picture
// after the one shown is composed ahead on a thread of its own; a picture
// is the same whichever thread composes it.
//
// The textures of its pictures are shared too: all that show one frame with
// the same sampling show one texture. The textures its users show take at
// most a budget, for the file and for all files of a cache together (a
// picture's bytes each): past it, a user showing a frame that has no texture
// shows the nearest frame that has one, told once for the file. A file
// always has a texture of a frame for each sampling it is shown with. The
// pixels of a picture let go, and a texture nothing shows any more, are
// filled anew for the next frame rather than freed and made again: blocks
// the size of the screen freed and taken on and on scatter the process's
// heap, which then grows. Main thread only.
class GifFrameSet {
public:
    using Limits = GifSource::Limits;
    using FrameList = std::vector<engine::RefPtr<GifFrame>>;

    // What decoding a file gave: the frames (null when nothing can be shown)
    // and, when a budget or a fault cut it short, the reason, to be told
    // after the file's name ("has no images", "frame 0 of ...").
    struct Result {
        std::shared_ptr<GifFrameSet> frames;
        std::string refusal;
    };

    // Bytes of the textures that the users of the files of one cache show.
    struct TextureTally {
        int64_t bytes = 0;
    };

    // Reads the file through the file layer (so an enciphered file is
    // deciphered), finds its frames and composes the first. Its textures
    // count in `tally` (null: in a tally of its own). Logs nothing.
    static Result decode(const std::string& path, const Limits& limits,
                         std::shared_ptr<TextureTally> tally = nullptr);

    GifFrameSet(const GifFrameSet&) = delete;
    GifFrameSet& operator=(const GifFrameSet&) = delete;
    ~GifFrameSet();

    // The logical screen size; every frame has it.
    int getWidth() const { return _source->getWidth(); }
    int getHeight() const { return _source->getHeight(); }
    const FrameList& getFrameList() const { return _frameList; }
    // Milliseconds: the sum of all delays.
    int getTotalTime() const { return _totalTime; }
    // Milliseconds from the start to the start of frame `index`: the sum of
    // the delays before it (0 for the first frame and before).
    int64_t getStartTime(int index) const;

    // The picture of frame `index`: held, or composed now; null outside the
    // frames. A frame whose image data cannot be decoded is composed
    // without its image (told once).
    engine::RefPtr<GifFrame::Bitmap> getBitmap(int index);
    // A texture of the picture of frame `index` (-1: an empty picture of the
    // screen's size) sampled with these parameters, for one user, shared
    // with all that show that frame so: it is not to be changed. The user
    // shows it until it asks again or lets go; `previous` is the texture it
    // showed till now (from this call), or null. Past the budget, the
    // texture of the nearest frame shown with this sampling. Null only when
    // the picture cannot be had and nothing is shown with this sampling.
    engine::RefPtr<engine::Texture2D> getTexture(int index, const engine::Texture2D::TexParams& params,
                                                 const engine::Texture2D* previous);
    // The user that showed `texture` (from getTexture) shows it no more.
    void letGo(const engine::Texture2D* texture);

    // Bytes of composed pictures the window may hold (at least one).
    int64_t getWindowBytes() const { return _windowBytes; }
    // Sets it, letting go of the pictures asked for longest ago beyond it.
    void setWindowBytes(int64_t bytes);
    // Bytes of composed pictures held: the window's, and the one composed
    // ahead, which the window makes room for (at most the window's budget,
    // or two pictures where one alone takes it).
    int64_t getHeldBytes() const;
    // Textures of its pictures that its users show, and their bytes (what
    // the budget counts).
    int getTextureCount() const;
    int64_t getTextureBytes() const { return _textureBytes; }
    // Textures it keeps: those its users show, those something else still
    // holds (a user's node until it takes the next) and at most one that
    // nothing holds, to fill with the next frame.
    int getKeptTextureCount() const { return static_cast<int>(_shown.size()); }

private:
    GifFrameSet(std::shared_ptr<const GifSource> source, std::string path, const Limits& limits,
                std::shared_ptr<TextureTally> tally);

    // The picture held for the frame (now the last asked for), or null.
    engine::RefPtr<GifFrame::Bitmap> held(int index);
    // Holds the picture as the last asked for, within the window.
    engine::RefPtr<GifFrame::Bitmap> hold(int index, std::shared_ptr<GifSource::Pixels> pixels);
    // Lets go of the pictures asked for longest ago until the window, with
    // `reserve` bytes more, fits its budget (the last asked for stays); the
    // pixels of one let go that nothing else holds are given back, to
    // compose the next picture into.
    std::shared_ptr<GifSource::Pixels> trim(int64_t reserve = 0);
    // Composes the frame from the nearest picture it can start from.
    engine::RefPtr<GifFrame::Bitmap> compose(int index);
    // Starts composing the frame after `index` on another thread when it is
    // worth it and nothing else is being composed there.
    void composeAfter(int index);
    // Holds the picture composed ahead, waiting for it when `wait`.
    void collectAhead(bool wait);
    // Tells the first fault met in composing a picture of the file.
    void tell(const std::string& fault);

    static constexpr size_t NONE = SIZE_MAX;
    // The texture of the frame with this sampling; NONE when there is none.
    size_t findTexture(int index, const engine::Texture2D::TexParams& params) const;
    // The texture of the frame nearest to `index` (in frame order, round
    // the loop, the one before on a tie) with this sampling; NONE when
    // there is none. An empty picture stands for no frame.
    size_t nearestTexture(int index, const engine::Texture2D::TexParams& params) const;
    // A texture of the frame with this sampling, filling one that nothing
    // holds if there is one; NONE when its picture cannot be had.
    size_t makeTexture(int index, const engine::Texture2D::TexParams& params);
    // Why another texture does not fit the budget; empty when it does.
    std::string textureRoomRefusal() const;
    // Tells, once for the file, that users share the nearest frame shown.
    void tellShared(const std::string& refusal);
    // One user more, or fewer, shows the texture.
    void addUser(size_t shown);
    void removeUser(const engine::Texture2D* texture);
    // Lets go of the textures nothing holds but one, kept for the next frame.
    void trimTextures();

    struct Held {
        engine::RefPtr<GifFrame::Bitmap> bitmap;
        std::list<int>::iterator recent;
    };
    struct Ahead {
        int index = 0;
        std::future<GifSource::Picture> picture;
    };
    struct Shown {
        int index = 0;
        engine::RefPtr<engine::Texture2D> texture;
        int users = 0;
    };

    std::shared_ptr<const GifSource> _source;
    std::string _path;
    FrameList _frameList;
    std::vector<int64_t> _startTimes;
    int _totalTime = 0;
    bool _composesAhead = false;

    std::unordered_map<int, Held> _held;
    std::list<int> _recent;  // the last asked for first
    int64_t _heldBytes = 0;
    int64_t _windowBytes = 0;
    std::optional<Ahead> _ahead;
    std::vector<Shown> _shown;
    int64_t _textureBytes = 0;  // of the textures users show
    int64_t _textureBudget = 0;
    int64_t _allTexturesBudget = 0;
    std::shared_ptr<TextureTally> _tally;
    bool _told = false;
    bool _toldShared = false;
};

}  // namespace zerv
