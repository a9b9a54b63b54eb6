#include "animation/GifSource.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zerv {

namespace {

// giflib reads the file from memory through this cursor; a frame is read
// by setting it to the frame's record.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

int readFromMemory(GifFileType* file, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    if (!reader || length <= 0 || reader->offset >= reader->size) return 0;
    const size_t count = std::min(static_cast<size_t>(length), reader->size - reader->offset);
    std::memcpy(buffer, reader->data + reader->offset, count);
    reader->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        DGifCloseFile(file, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

std::string decodeError(const GifFileType& file) {
    return std::string("cannot be decoded: ") + GifErrorString(file.Error);
}

// What an image's graphics control blocks say.
struct FrameControl {
    int delay = 0;         // milliseconds
    int transparent = -1;  // colour index, -1 for none
    int disposal = 0;
};

// The delay comes from the first graphics control block; the disposal
// method from the first one of four bytes; the transparent index from every
// such block that sets it, the last winning.
FrameControl readControl(const ExtensionBlock* blocks, int count) {
    FrameControl control;
    bool delayRead = false;
    bool disposalRead = false;
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || !block.Bytes) continue;
        if (!delayRead) {
            delayRead = true;
            // The delay is in 1/100 s.
            if (block.ByteCount >= 4) control.delay = (block.Bytes[1] | (block.Bytes[2] << 8)) * 10;
        }
        if (block.ByteCount != 4) continue;
        if (!disposalRead) {
            disposalRead = true;
            control.disposal = (block.Bytes[0] >> 2) & 7;
        }
        if (block.Bytes[0] & 1) control.transparent = block.Bytes[3];
    }
    return control;
}

// The image's colour map, else the file's; null when neither is usable.
const ColorMapObject* colourMapOf(const GifFileType& file, const GifImageDesc& desc) {
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : file.SColorMap;
    if (!map || !map->Colors || map->BitsPerPixel < 1 || map->BitsPerPixel > 8 ||
        map->ColorCount != (1 << map->BitsPerPixel))
        return nullptr;
    return map;
}

// Reads a file record by record, as giflib's DGifSlurp would, within the
// limits, and notes where each image lies. Images are checked against the
// screen from their descriptors and their data is skipped undecoded (it is
// decoded when the picture is composed); extension data is dropped as it is
// read, but for the graphics control blocks, which are read for the image
// that follows them.
class RecordReader {
public:
    RecordReader(GifFileType& file, MemoryReader& reader, const GifSource::Limits& limits,
                 std::vector<GifSource::Frame>& frames)
        : _file(file), _reader(reader), _limits(limits), _frames(frames) {}

    // The reason the reading stopped before the end, empty when it did not.
    // The frames read whole are noted either way.
    std::string read();
    // Whether the reason is a fault of the file (nothing is shown then),
    // rather than a budget (the frames before it are shown).
    bool faulty() const { return _faulty; }

private:
    std::string fault(std::string reason) {
        _faulty = true;
        return reason;
    }
    std::string readImage();
    std::string readExtension();
    std::string screenRefusal() const;
    std::string imageRefusal(const GifImageDesc& desc) const;
    std::string subBlocksSpent() const {
        return "has more than " + std::to_string(_limits.subBlocks) + " data sub-blocks";
    }
    // Lets giflib forget the image it has just read: it keeps every image
    // (and a copy of its colour map) until the file is closed.
    void forgetImage();

    GifFileType& _file;
    MemoryReader& _reader;
    const GifSource::Limits& _limits;
    std::vector<GifSource::Frame>& _frames;
    int _records = 0;
    int64_t _subBlocks = 0;
    bool _faulty = false;
};

// A screen too large for one picture is refused at its first image, so that
// a file whose records are broken is told as such.
std::string RecordReader::screenRefusal() const {
    if (int64_t{_file.SWidth} * _file.SHeight > _limits.screenPixels)
        return "has a screen of " + std::to_string(_file.SWidth) + " x " + std::to_string(_file.SHeight) +
               ", too large to be shown (at most " + std::to_string(_limits.screenPixels * 4 >> 20) +
               " MiB a frame)";
    return {};
}

std::string RecordReader::read() {
    if (_file.SWidth <= 0 || _file.SHeight <= 0) return fault("has an empty screen");
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(&_file, &type) != GIF_OK) return fault(decodeError(_file));
        if (type == TERMINATE_RECORD_TYPE) return {};
        if (++_records > _limits.records)
            return "has more than " + std::to_string(_limits.records) + " records";
        std::string stopped;
        if (type == IMAGE_DESC_RECORD_TYPE)
            stopped = readImage();
        else if (type == EXTENSION_RECORD_TYPE)
            stopped = readExtension();
        if (!stopped.empty()) return stopped;
    }
}

// Why the image whose descriptor has just been read may not be shown;
// empty when it may.
std::string RecordReader::imageRefusal(const GifImageDesc& desc) const {
    const std::string what = "frame " + std::to_string(_frames.size());
    if (desc.Width <= 0 || desc.Height <= 0) return what + " is empty";
    // An image shifted partly off the screen is clipped when composed; one
    // larger than the screen could only be a raster bomb.
    if (desc.Width > _file.SWidth || desc.Height > _file.SHeight)
        return what + " of " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
               " is larger than the screen of " + std::to_string(_file.SWidth) + " x " +
               std::to_string(_file.SHeight);
    return {};
}

void RecordReader::forgetImage() {
    if (_file.ImageCount <= 0 || !_file.SavedImages) return;
    SavedImage& saved = _file.SavedImages[_file.ImageCount - 1];
    if (saved.ImageDesc.ColorMap) GifFreeMapObject(saved.ImageDesc.ColorMap);
    saved.ImageDesc.ColorMap = nullptr;
    --_file.ImageCount;
}

std::string RecordReader::readImage() {
    // The record's first byte has just been read.
    const size_t offset = _reader.offset - 1;
    if (DGifGetImageDesc(&_file) != GIF_OK) return fault(decodeError(_file));
    const GifImageDesc desc = _file.Image;
    const bool mapped = colourMapOf(_file, desc) != nullptr;
    forgetImage();
    if (std::string refused = screenRefusal(); !refused.empty()) return fault(refused);
    if (std::string refused = imageRefusal(desc); !refused.empty()) return fault(refused);
    if (static_cast<int>(_frames.size()) >= _limits.frames)
        return "has more than " + std::to_string(_limits.frames) + " frames";
    if (!mapped) return fault("frame " + std::to_string(_frames.size()) + " has no usable colour map");
    // The image data, undecoded.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(&_file, &codeSize, &block) != GIF_OK) return fault(decodeError(_file));
    while (block) {
        if (++_subBlocks > _limits.subBlocks) return subBlocksSpent();
        if (DGifGetCodeNext(&_file, &block) != GIF_OK) return fault(decodeError(_file));
    }
    const FrameControl control = readControl(_file.ExtensionBlocks, _file.ExtensionBlockCount);
    GifFreeExtensions(&_file.ExtensionBlockCount, &_file.ExtensionBlocks);
    _frames.push_back(
        {offset, _reader.offset - offset, control.delay, control.transparent, control.disposal});
    return {};
}

// A graphics control block is kept for the image that follows; every other
// extension (comments, application and plain text blocks) only counts.
std::string RecordReader::readExtension() {
    int code = 0;
    GifByteType* data = nullptr;
    if (DGifGetExtension(&_file, &code, &data) != GIF_OK) return fault(decodeError(_file));
    // Without a first sub-block its terminator has been read: the record
    // has ended (reading on would take the next record for data).
    if (!data) return {};
    if (++_subBlocks > _limits.subBlocks) return subBlocksSpent();
    if (code == GRAPHICS_EXT_FUNC_CODE &&
        GifAddExtensionBlock(&_file.ExtensionBlockCount, &_file.ExtensionBlocks, code, data[0], &data[1]) !=
            GIF_OK)
        return fault("cannot be decoded: out of memory");
    for (;;) {
        if (DGifGetExtensionNext(&_file, &data) != GIF_OK) return fault(decodeError(_file));
        if (!data) return {};
        if (++_subBlocks > _limits.subBlocks) return subBlocksSpent();
    }
}

// An RGBA colour of the composed picture.
struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba TRANSPARENT_BLACK{0, 0, 0, 0};

void fill(GifSource::Pixels& pixels, const Rgba& colour) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = colour.a;
    }
}

// The screen's background: its entry of the global colour map, opaque. The
// index names an entry of the global map only, so without that map, or with
// an index beyond it, the background is transparent black.
Rgba backgroundOf(const GifFileType& file) {
    const ColorMapObject* map = file.SColorMap;
    if (!map || !map->Colors || file.SBackGroundColor < 0 || file.SBackGroundColor >= map->ColorCount)
        return TRANSPARENT_BLACK;
    const GifColorType& colour = map->Colors[file.SBackGroundColor];
    return {colour.Red, colour.Green, colour.Blue, 255};
}

// Reads the raster of the image whose descriptor was read last.
bool readRaster(GifFileType& file, std::vector<GifByteType>& raster) {
    const GifImageDesc& desc = file.Image;
    raster.assign(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height), 0);
    if (!desc.Interlace) return DGifGetLine(&file, raster.data(), desc.Width * desc.Height) == GIF_OK;
    // Interlaced rows come in four passes.
    constexpr int START[] = {0, 4, 2, 1};
    constexpr int STEP[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = START[pass]; row < desc.Height; row += STEP[pass]) {
            if (DGifGetLine(&file, raster.data() + static_cast<size_t>(row) * desc.Width, desc.Width) !=
                GIF_OK)
                return false;
        }
    }
    return true;
}

// Copies the image's raster into its rectangle of the screen. Pixels outside
// the screen are dropped; an index outside the colour map paints transparent
// black; with skipTransparent the transparent pixels leave what is beneath.
void copyRaster(const GifImageDesc& desc, const std::vector<GifByteType>& raster, const ColorMapObject& map,
                int transparentIndex, bool skipTransparent, int width, int height,
                GifSource::Pixels& pixels) {
    for (int row = 0; row < desc.Height; ++row) {
        const int y = desc.Top + row;
        if (y < 0 || y >= height) continue;
        const GifByteType* source = raster.data() + static_cast<size_t>(row) * desc.Width;
        for (int column = 0; column < desc.Width; ++column) {
            const int x = desc.Left + column;
            const int index = source[column];
            if (x < 0 || x >= width) continue;
            uint8_t* pixel = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            if (index >= map.ColorCount) {
                std::memset(pixel, 0, 4);
                continue;
            }
            const bool transparent = index == transparentIndex;
            if (transparent && skipTransparent) continue;
            pixel[0] = map.Colors[index].Red;
            pixel[1] = map.Colors[index].Green;
            pixel[2] = map.Colors[index].Blue;
            pixel[3] = transparent ? 0 : 255;
        }
    }
}

}  // namespace

GifSource::Result GifSource::read(std::string data, const Limits& limits) {
    Result result;
    if (static_cast<int64_t>(data.size()) > limits.fileBytes) {
        result.refusal = "is more than the " + std::to_string(limits.fileBytes >> 20) +
                         " MiB a GIF may have; it is not read";
        return result;
    }
    std::shared_ptr<GifSource> source(new GifSource());
    MemoryReader reader{reinterpret_cast<const uint8_t*>(data.data()), data.size(), 0};
    int error = 0;
    GifFile file(DGifOpen(&reader, &readFromMemory, &error));
    if (!file) {
        result.refusal = std::string("cannot be opened: ") + GifErrorString(error);
        return result;
    }
    // The header, the screen and its colour map.
    const size_t head = reader.offset;
    RecordReader records(*file, reader, limits, source->_frames);
    result.refusal = records.read();
    if (records.faulty()) return result;
    if (source->_frames.empty()) {
        result.refusal = result.refusal.empty() ? "has no images" : result.refusal + "; it is not shown";
        return result;
    }
    source->_width = file->SWidth;
    source->_height = file->SHeight;
    // Only what the pictures are composed from is kept: the head and the
    // image records, not the extensions nor what follows the last frame.
    size_t kept = head + 1;
    for (const Frame& frame : source->_frames) kept += frame.length;
    source->_data.reserve(kept);
    source->_data.assign(data, 0, head);
    for (Frame& frame : source->_frames) {
        const size_t offset = source->_data.size();
        source->_data.append(data, frame.offset, frame.length);
        frame.offset = offset;
    }
    source->_data.push_back(';');
    // Cut short by a budget: the frames before it are shown.
    if (!result.refusal.empty())
        result.refusal +=
            "; what follows frame " + std::to_string(source->_frames.size() - 1) + " is not shown";
    result.source = std::move(source);
    return result;
}

bool GifSource::keepsPrevious(int index) const {
    return index > 0 && index < getFrameCount() && getFrame(index).disposal == DISPOSE_DO_NOT;
}

// Every picture is whole: the frame's own disposal method (not that of the
// frame before it) decides what it starts from. The first frame starts from
// the opaque background; a later one from transparent black, the picture
// before it (kept) or the opaque background (restored), and a kept picture
// shows through the frame's transparent pixels.
GifSource::Picture GifSource::compose(int index, const Pixels* previous, std::shared_ptr<Pixels> into) const {
    Picture picture;
    if (index < 0 || index >= getFrameCount()) {
        picture.fault = "has no frame " + std::to_string(index);
        return picture;
    }
    const Frame& frame = getFrame(index);
    MemoryReader reader{reinterpret_cast<const uint8_t*>(_data.data()), _data.size(), 0};
    int error = 0;
    GifFile file(DGifOpen(&reader, &readFromMemory, &error));
    const auto bytes = static_cast<size_t>(getPictureBytes());
    picture.pixels = into && into->size() == bytes ? std::move(into) : std::make_shared<Pixels>(bytes);
    Pixels& pixels = *picture.pixels;
    // Every byte of the picture is written, whatever it held.
    const bool keeps = keepsPrevious(index);
    if (keeps && previous && previous->size() == bytes)
        std::memcpy(pixels.data(), previous->data(), bytes);
    else
        std::fill(pixels.begin(), pixels.end(), 0);
    if (!file) {
        picture.fault = std::string("cannot be opened: ") + GifErrorString(error);
        return picture;
    }
    if (index == 0 || frame.disposal == DISPOSE_BACKGROUND) fill(pixels, backgroundOf(*file));

    reader.offset = frame.offset;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    std::vector<GifByteType> raster;
    if (DGifGetRecordType(file.get(), &type) != GIF_OK || type != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageDesc(file.get()) != GIF_OK || !readRaster(*file, raster)) {
        picture.fault = "frame " + std::to_string(index) + " " + decodeError(*file);
        return picture;
    }
    const ColorMapObject* map = colourMapOf(*file, file->Image);
    if (!map) {
        picture.fault = "frame " + std::to_string(index) + " has no usable colour map";
        return picture;
    }
    copyRaster(file->Image, raster, *map, frame.transparent, keeps, _width, _height, pixels);
    return picture;
}

}  // namespace zerv
