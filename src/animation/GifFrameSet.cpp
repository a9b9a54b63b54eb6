/*
 * Composes the pictures of one GIF on request and keeps them, and the textures made from them,
 * within byte budgets. getBitmap looks among the held pictures, then takes in the one composed
 * ahead, then composes, and last may start the next picture on another thread. Held pictures are
 * dropped least recently used first. getTexture shares textures by frame and sampling and counts
 * their users. The worker thread gets just the source and pixel buffers, so the maps, lists and
 * counts stay with the calling thread.
 */
#include "animation/GifFrameSet.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/MediaFaultLog.h"
#include "engine/render/PixelFormat.h"

namespace zerv {

namespace {

// A budget as told: in MiB where it is whole MiB.
std::string amountOf(int64_t bytes) {
    constexpr int64_t MIB = int64_t{1} << 20;
    // 3145728 gives "3 MiB", while 1572864 (one and a half) gives "1572864 bytes".
    return bytes >= MIB && bytes % MIB == 0 ? std::to_string(bytes / MIB) + " MiB"
                                            : std::to_string(bytes) + " bytes";
}

bool sameSampling(const engine::Texture2D::TexParams& a, const engine::Texture2D::TexParams& b) {
    return a.minFilter == b.minFilter && a.magFilter == b.magFilter && a.wrapS == b.wrapS &&
           a.wrapT == b.wrapT;
}

}  // namespace

GifFrameSet::Result GifFrameSet::decode(const std::string& path, const Limits& limits,
                                        std::shared_ptr<TextureTally> tally) {
    Result result;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The whole file is read into memory: its size is checked first.
    if (const int64_t size = files->getFileSize(path); size > limits.fileBytes) {
        result.refusal = "is " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(limits.fileBytes >> 20) + " MiB a GIF may have; it is not read";
        return result;
    }
    std::string data;
    if (files->getContents(path, data) != engine::FileUtils::Status::OK || data.empty()) {
        result.refusal = "cannot be read";
        return result;
    }
    GifSource::Result read = GifSource::read(std::move(data), limits);
    // May be set although there is a source: the refusal then travels with usable frames, and the
    // caller has to look at both.
    result.refusal = std::move(read.refusal);
    if (!read.source) return result;

    if (!tally) tally = std::make_shared<TextureTally>();
    std::shared_ptr<GifFrameSet> set(new GifFrameSet(std::move(read.source), path, limits, std::move(tally)));
    // The first picture is composed now: a file whose first image cannot
    // be decoded is not shown.
    GifSource::Picture first = set->_source->compose(0, nullptr);
    if (!first.fault.empty()) {
        result.refusal = std::move(first.fault);
        return result;
    }
    set->hold(0, std::move(first.pixels));
    const int count = set->_source->getFrameCount();
    set->_frameList.reserve(static_cast<size_t>(count));
    set->_startTimes.reserve(static_cast<size_t>(count));
    int64_t time = 0;
    for (int i = 0; i < count; ++i) {
        // Starts are kept in 64 bits, while the frame ends and the total stop at INT_MAX. Delays
        // of 100 and 50 give starts 0 and 100, ends 100 and 150.
        set->_startTimes.push_back(time);
        const int delay = set->_source->getFrame(i).delay;
        time += delay;
        set->_frameList.push_back(
            GifFrame::create(set, i, delay, static_cast<int>(std::min<int64_t>(time, INT_MAX))));
    }
    set->_totalTime = static_cast<int>(std::min<int64_t>(time, INT_MAX));
    result.frames = std::move(set);
    return result;
}

// The size is read from the member _source, as the parameter has been moved from by then; _source
// must therefore be declared before _composesAhead.
GifFrameSet::GifFrameSet(std::shared_ptr<const GifSource> source, std::string path, const Limits& limits,
                         std::shared_ptr<TextureTally> tally)
    : _source(std::move(source)),
      _path(std::move(path)),
      _composesAhead(int64_t{_source->getWidth()} * _source->getHeight() >= limits.aheadPixels),
      _windowBytes(limits.windowBytes),
      _textureBudget(limits.textureBytes),
      _allTexturesBudget(limits.allTexturesBytes),
      _tally(std::move(tally)) {}

GifFrameSet::~GifFrameSet() {
    // A picture still being composed ahead is waited for: the thread reads
    // the source it shares.
    if (_ahead && _ahead->picture.valid()) _ahead->picture.wait();
    // Takes back what this file still counts, since the tally is shared with other files and lives
    // on.
    _tally->bytes -= _textureBytes;
}

int64_t GifFrameSet::getStartTime(int index) const {
    // Callers may ask for the frame before the first: -1 gives 0. An index past the end gives the
    // last frame's start.
    if (index <= 0 || _startTimes.empty()) return 0;
    return _startTimes[static_cast<size_t>(std::min(index, static_cast<int>(_startTimes.size()) - 1))];
}

engine::RefPtr<GifFrame::Bitmap> GifFrameSet::getBitmap(int index) {
    if (index < 0 || index >= _source->getFrameCount()) return nullptr;
    engine::RefPtr<GifFrame::Bitmap> bitmap = held(index);
    if (!bitmap) {
        // The picture composed ahead is this one, or may be one before it.
        collectAhead(true);
        bitmap = held(index);
    }
    if (!bitmap) bitmap = compose(index);
    composeAfter(index);
    return bitmap;
}

// Moves one user from `previous` to the texture of the frame asked for. A texture with the right
// frame and sampling is shared; otherwise one is made if there is room, else the nearest one
// stands in. Indexes into _shown stay valid up to the trim at the end, because removeUser changes
// counts but erases nothing.
engine::RefPtr<engine::Texture2D> GifFrameSet::getTexture(int index,
                                                          const engine::Texture2D::TexParams& params,
                                                          const engine::Texture2D* previous) {
    size_t chosen = findTexture(index, params);
    if (chosen != NONE && _shown[chosen].texture.get() == previous) return _shown[chosen].texture;
    // The user's texture no longer counts: a user going on to the next
    // frame makes room for it.
    removeUser(previous);
    if (chosen == NONE) {
        const size_t nearest = nearestTexture(index, params);
        // With no picture of this sampling to fall back on, the budgets are not asked, so that a
        // user gets something to show.
        const std::string refusal = nearest == NONE ? std::string() : textureRoomRefusal();
        if (refusal.empty()) chosen = makeTexture(index, params);
        if (chosen == NONE) chosen = nearest;
        if (!refusal.empty()) tellShared(refusal);
    }
    if (chosen == NONE) return nullptr;
    addUser(chosen);
    // Held here before trimming, which may shift or erase the entries `chosen` counts on.
    engine::RefPtr<engine::Texture2D> texture = _shown[chosen].texture;
    trimTextures();
    return texture;
}

void GifFrameSet::letGo(const engine::Texture2D* texture) {
    removeUser(texture);
    trimTextures();
}

size_t GifFrameSet::findTexture(int index, const engine::Texture2D::TexParams& params) const {
    for (size_t i = 0; i < _shown.size(); ++i) {
        if (_shown[i].index == index && sameSampling(_shown[i].texture->getTexParameters(), params)) return i;
    }
    return NONE;
}

// Measures distance around the loop, since playback goes from the last frame to the first. With 10
// frames and target 1, frames 9 and 3 are both 2 away; the pair's second part settles the tie for
// 9, the one already passed. Index -1 is treated as frame 0.
size_t GifFrameSet::nearestTexture(int index, const engine::Texture2D::TexParams& params) const {
    const int count = std::max(1, _source->getFrameCount());
    const int target = std::clamp(index, 0, count - 1);
    size_t nearest = NONE;
    std::pair<int, bool> best{INT_MAX, true};
    for (size_t i = 0; i < _shown.size(); ++i) {
        const Shown& shown = _shown[i];
        // An empty picture shows nothing: it stands only for itself.
        if (shown.index < 0 || !sameSampling(shown.texture->getTexParameters(), params)) continue;
        const int behind = ((target - shown.index) % count + count) % count;
        const int ahead = (count - behind) % count;
        const std::pair<int, bool> distance{std::min(behind, ahead), behind > ahead};
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

size_t GifFrameSet::makeTexture(int index, const engine::Texture2D::TexParams& params) {
    const int width = getWidth();
    const int height = getHeight();
    // Declared out here so that the pixels live until the upload, even if the picture leaves the
    // window meanwhile.
    engine::RefPtr<GifFrame::Bitmap> bitmap;
    GifSource::Pixels blank;
    const uint8_t* data = nullptr;
    if (index == -1) {
        blank.assign(static_cast<size_t>(_source->getPictureBytes()), 0);
        data = blank.data();
    } else if ((bitmap = getBitmap(index))) {
        data = bitmap->getData();
    }
    if (!data) return NONE;
    // A texture that nothing shows any more is filled anew: textures the
    // size of the screen are not made and freed on and on.
    for (size_t i = 0; i < _shown.size(); ++i) {
        Shown& shown = _shown[i];
        // The order matters: updateWithData overwrites the texture, so it may run just when there
        // are no users and no reference besides this list's.
        if (shown.users > 0 || shown.texture->getReferenceCount() > 1 ||
            !shown.texture->updateWithData(data, 0, 0, width, height))
            continue;
        shown.index = index;
        shown.texture->setTexParameters(params);
        return i;
    }
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithData(
        data, static_cast<size_t>(_source->getPictureBytes()), engine::PixelFormat::RGBA8888, width, height,
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (!texture) return NONE;
    texture->setTexParameters(params);
    // Starts with no users and uncounted; the caller adds the first.
    _shown.push_back({index, std::move(texture), 0});
    return _shown.size() - 1;
}

// Gives an empty string when one more texture fits both budgets. With 30 bytes a picture and a
// budget of 100, three fit and the fourth (90 + 30) is refused. The user's previous texture must
// have been released first, or it would count against its own successor.
std::string GifFrameSet::textureRoomRefusal() const {
    const int64_t bytes = _source->getPictureBytes();
    if (_textureBytes + bytes > _textureBudget)
        return "its frames shown at once take the " + amountOf(_textureBudget) +
               " of textures one GIF may have";
    if (_tally->bytes + bytes > _allTexturesBudget)
        return "the frames of all GIFs shown at once take the " + amountOf(_allTexturesBudget) +
               " of textures they may have";
    return {};
}

// Bytes are counted on the step from no user to one, and taken off in removeUser on the step back,
// so further users of one texture cost nothing.
void GifFrameSet::addUser(size_t shown) {
    if (_shown[shown].users++ > 0) return;
    _textureBytes += _source->getPictureBytes();
    _tally->bytes += _source->getPictureBytes();
}

// Compares the address without reading through it. Null, an unknown texture or one without users
// changes nothing, so no count can fall below zero.
void GifFrameSet::removeUser(const engine::Texture2D* texture) {
    if (!texture) return;
    const auto found = std::find_if(_shown.begin(), _shown.end(),
                                    [texture](const Shown& shown) { return shown.texture.get() == texture; });
    if (found == _shown.end() || found->users == 0) return;
    if (--found->users > 0) return;
    _textureBytes -= _source->getPictureBytes();
    _tally->bytes -= _source->getPictureBytes();
}

// Keeps one idle texture as a spare for makeTexture to fill again and frees the other idle ones. A
// texture still referenced elsewhere stays, even with no counted user.
void GifFrameSet::trimTextures() {
    bool spare = false;
    std::erase_if(_shown, [&spare](const Shown& shown) {
        if (shown.users > 0 || shown.texture->getReferenceCount() > 1) return false;
        if (spare) return true;
        spare = true;
        return false;
    });
}

void GifFrameSet::setWindowBytes(int64_t bytes) {
    _windowBytes = bytes;
    trim();
}

int64_t GifFrameSet::getHeldBytes() const {
    // The picture being composed ahead counts in full from the moment it is started.
    return _heldBytes + (_ahead ? _source->getPictureBytes() : 0);
}

int GifFrameSet::getTextureCount() const {
    return static_cast<int>(
        std::count_if(_shown.begin(), _shown.end(), [](const Shown& shown) { return shown.users > 0; }));
}

engine::RefPtr<GifFrame::Bitmap> GifFrameSet::held(int index) {
    const auto found = _held.find(index);
    if (found == _held.end()) return nullptr;
    // splice moves the node without invalidating iterators, so the one stored in the entry stays
    // good. A plain _held.contains or find leaves the order of use alone.
    _recent.splice(_recent.begin(), _recent, found->second.recent);
    return found->second.bitmap;
}

engine::RefPtr<GifFrame::Bitmap> GifFrameSet::hold(int index, std::shared_ptr<GifSource::Pixels> pixels) {
    // A picture already held wins and the new pixels are dropped, so an index has one entry in
    // _held and one in _recent.
    if (engine::RefPtr<GifFrame::Bitmap> already = held(index)) return already;
    engine::RefPtr<GifFrame::Bitmap> bitmap =
        GifFrame::Bitmap::create(getWidth(), getHeight(), std::move(pixels));
    if (!bitmap) return nullptr;
    _recent.push_front(index);
    _held.emplace(index, Held{bitmap, _recent.begin()});
    _heldBytes += bitmap->getSize();
    trim();
    return bitmap;
}

// Drops the least recently used pictures until `reserve` more bytes fit, but leaves the newest one
// however small the window. With pictures of 4 bytes, a window of 10, two held and a reserve of 4,
// 8 + 4 is too much and one goes. Returns a dropped buffer for the next picture to reuse, or null.
std::shared_ptr<GifSource::Pixels> GifFrameSet::trim(int64_t reserve) {
    std::shared_ptr<GifSource::Pixels> free;
    while (_heldBytes + reserve > _windowBytes && _recent.size() > 1) {
        const auto found = _held.find(_recent.back());
        GifFrame::Bitmap& bitmap = *found->second.bitmap;
        _heldBytes -= bitmap.getSize();
        // A buffer is reused just when nobody else can see it. Another holder of the bitmap would
        // lose its pixels, and another owner of the pixels, such as the worker thread, would read
        // them while they are overwritten.
        if (bitmap.getReferenceCount() == 1 && bitmap._pixels.use_count() == 1)
            free = std::move(bitmap._pixels);
        _held.erase(found);
        _recent.pop_back();
    }
    return free;
}

// A frame that keeps the picture before it is composed over that picture:
// the frames are composed from the nearest one held or drawn whole.
engine::RefPtr<GifFrame::Bitmap> GifFrameSet::compose(int index) {
    // If frame 2 is held and frames 3 to 5 keep what came before, a call for 5 walks back to 3 and
    // composes 3, 4 and 5. The walk relies on keepsPrevious being false for frame 0.
    int start = index;
    while (_source->keepsPrevious(start) && !_held.contains(start - 1)) --start;
    std::shared_ptr<const GifSource::Pixels> previous;
    // Owning the pixels here keeps the base picture alive, and out of reach of reuse, when trim
    // drops its entry.
    if (_source->keepsPrevious(start)) previous = held(start - 1)->getPixels();
    engine::RefPtr<GifFrame::Bitmap> bitmap;
    for (int i = start; i <= index; ++i) {
        // Room is made before composing, so that the new picture can take over a dropped one's
        // buffer.
        GifSource::Picture picture = _source->compose(i, previous.get(), trim(_source->getPictureBytes()));
        if (!picture.fault.empty()) tell(picture.fault);
        previous = picture.pixels;
        bitmap = hold(i, std::move(picture.pixels));
    }
    return bitmap;
}

// Starts the frame after `index`, wrapping to 0, if nothing else is under way. It does not block:
// when it gives up, getBitmap composes the frame on request.
void GifFrameSet::composeAfter(int index) {
    if (!_composesAhead) return;
    const int next = index + 1 < _source->getFrameCount() ? index + 1 : 0;
    if (next == index || _held.contains(next)) return;
    if (_ahead) {
        if (_ahead->index == next) return;
        // Another picture is still being composed: the next one is composed
        // when it is asked for.
        if (_ahead->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        collectAhead(false);
        // The picture just collected may be the one wanted, and holding it may have pushed out
        // frame `index`, hence the two lookups that follow.
        if (_held.contains(next)) return;
    }
    std::shared_ptr<const GifSource::Pixels> previous;
    if (_source->keepsPrevious(next)) {
        const auto found = _held.find(index);
        if (found == _held.end()) return;
        previous = found->second.bitmap->getPixels();
    }
    // Comes after `previous` is taken: the extra owner stops trim from handing out the base
    // picture's buffer as the one to write to.
    std::shared_ptr<GifSource::Pixels> into = trim(_source->getPictureBytes());
    try {
        // The task shares ownership of the source and the base pixels and owns its target buffer,
        // so trimming here cannot free what it uses.
        _ahead = Ahead{next, std::async(std::launch::async,
                                        [source = _source, next, previous, into = std::move(into)]() mutable {
                                            return source->compose(next, previous.get(), std::move(into));
                                        })};
    } catch (const std::system_error&) {
        // No thread to be had: it is composed when asked for.
        _ahead.reset();
    }
}

// With `wait` it blocks until the picture is done; without, it leaves an unfinished one alone. The
// result is stored and its fault logged here, on the calling thread.
void GifFrameSet::collectAhead(bool wait) {
    if (!_ahead) return;
    if (!wait && _ahead->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const int index = _ahead->index;
    GifSource::Picture picture = _ahead->picture.get();
    _ahead.reset();
    if (!picture.fault.empty()) tell(picture.fault);
    hold(index, std::move(picture.pixels));
}

void GifFrameSet::tellShared(const std::string& refusal) {
    // The flag comes first because textures may be asked for again and again, and it spares the
    // stamp and log lookup. The fault log then keeps another set of the same file from repeating
    // the line.
    if (_toldShared) return;
    _toldShared = true;
    if (engine::MediaFaultLog::getInstance()->note("gif-textures:" + engine::MediaFaultLog::stampOf(_path)))
        engine::Log::warning("GIF \"%s\": %s; what shows another frame shows the nearest one shown",
                             _path.c_str(), refusal.c_str());
}

void GifFrameSet::tell(const std::string& fault) {
    if (_told) return;
    _told = true;
    if (engine::MediaFaultLog::getInstance()->note("gif-frame:" + engine::MediaFaultLog::stampOf(_path)))
        engine::Log::warning("GIF \"%s\" %s; its image is not drawn", _path.c_str(), fault.c_str());
}

}  // namespace zerv
