#include "animation/GifFrameSet.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/files/FileUtils.h"

namespace zerv {

namespace {

// giflib reads the file from memory through this cursor. While an image's
// data is read, every request counts: giflib asks for a sub-block's length
// and then for its bytes, so two requests stand for one sub-block, and the
// reader answers nothing once the sub-blocks left are spent.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
    int64_t requestsLeft = std::numeric_limits<int64_t>::max();
    bool spent = false;
};

int readFromMemory(GifFileType* file, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(file->UserData);
    if (!reader || length <= 0) return 0;
    if (reader->requestsLeft <= 0) {
        reader->spent = true;
        return 0;
    }
    --reader->requestsLeft;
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

std::string decodeError(const GifFileType& file) {
    return std::string("cannot be decoded: ") + GifErrorString(file.Error);
}

// Reads a file record by record, as giflib's DGifSlurp would, within the
// limits. Images are checked against the screen and the budget from their
// descriptors, before their rasters are allocated; extension data is
// dropped as it is read, but for the graphics control blocks, which stay
// with the image that follows them.
class RecordReader {
public:
    RecordReader(GifFileType& file, MemoryReader& reader, const GifFrameSet::Limits& limits)
        : _file(file), _reader(reader), _limits(limits) {}

    // The reason the reading stopped before the end, empty when it did not.
    // `complete` images were read whole either way.
    std::string read();
    int complete() const { return _complete; }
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
    std::string imageRefusal(const GifImageDesc& desc) const;
    std::string subBlocksSpent() const {
        return "has more than " + std::to_string(_limits.subBlocks) + " data sub-blocks";
    }
    bool readRaster(SavedImage& image);

    GifFileType& _file;
    MemoryReader& _reader;
    const GifFrameSet::Limits& _limits;
    int _records = 0;
    int64_t _subBlocks = 0;
    int _complete = 0;
    bool _faulty = false;
};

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

// Why the image whose descriptor has just been read may not be decoded;
// empty when it may.
std::string RecordReader::imageRefusal(const GifImageDesc& desc) const {
    const std::string what = "frame " + std::to_string(_complete);
    if (desc.Width <= 0 || desc.Height <= 0) return what + " is empty";
    // An image shifted partly off the screen is clipped when composed; one
    // larger than the screen could only be a raster bomb.
    if (desc.Width > _file.SWidth || desc.Height > _file.SHeight)
        return what + " of " + std::to_string(desc.Width) + " x " + std::to_string(desc.Height) +
               " is larger than the screen of " + std::to_string(_file.SWidth) + " x " +
               std::to_string(_file.SHeight);
    return {};
}

std::string RecordReader::readImage() {
    if (DGifGetImageDesc(&_file) != GIF_OK) return fault(decodeError(_file));
    SavedImage& image = _file.SavedImages[_file.ImageCount - 1];
    if (std::string refused = imageRefusal(image.ImageDesc); !refused.empty()) return fault(refused);
    const int count = _complete + 1;
    if (count > _limits.frames) return "has more than " + std::to_string(_limits.frames) + " frames";
    if (int64_t{_file.SWidth} * _file.SHeight * count > _limits.composedPixels)
        return "of " + std::to_string(count) + " or more frames of " + std::to_string(_file.SWidth) + " x " +
               std::to_string(_file.SHeight) + " is too large to be shown (at most " +
               std::to_string(_limits.composedPixels * 4 >> 20) + " MiB composed)";
    // Two requests a sub-block, and one for the length of the last.
    const int64_t granted = 2 * (_limits.subBlocks - _subBlocks) + 1;
    _reader.requestsLeft = granted;
    const bool read = readRaster(image);
    _subBlocks += (granted - _reader.requestsLeft) / 2;
    _reader.requestsLeft = std::numeric_limits<int64_t>::max();
    if (_reader.spent) return subBlocksSpent();
    if (!read) return fault(decodeError(_file));
    image.ExtensionBlocks = _file.ExtensionBlocks;
    image.ExtensionBlockCount = _file.ExtensionBlockCount;
    _file.ExtensionBlocks = nullptr;
    _file.ExtensionBlockCount = 0;
    ++_complete;
    return {};
}

// Reads the raster of the image whose descriptor was read last.
bool RecordReader::readRaster(SavedImage& image) {
    const GifImageDesc& desc = image.ImageDesc;
    // giflib frees the raster with the file.
    image.RasterBits = static_cast<GifByteType*>(
        std::malloc(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height)));
    if (!image.RasterBits) return false;
    if (!desc.Interlace) return DGifGetLine(&_file, image.RasterBits, desc.Width * desc.Height) == GIF_OK;
    // Interlaced rows come in four passes.
    constexpr int START[] = {0, 4, 2, 1};
    constexpr int STEP[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = START[pass]; row < desc.Height; row += STEP[pass]) {
            if (DGifGetLine(&_file, image.RasterBits + static_cast<size_t>(row) * desc.Width, desc.Width) !=
                GIF_OK)
                return false;
        }
    }
    return true;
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

}  // namespace

GifFrameSet::Result GifFrameSet::decode(const std::string& path, const Limits& limits) {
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
    if (static_cast<int64_t>(data.size()) > limits.fileBytes) {
        result.refusal = "is more than the " + std::to_string(limits.fileBytes >> 20) +
                         " MiB a GIF may have; it is not read";
        return result;
    }
    MemoryReader reader{reinterpret_cast<const uint8_t*>(data.data()), data.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpen(&reader, &readFromMemory, &error));
    if (!file) {
        result.refusal = std::string("cannot be opened: ") + GifErrorString(error);
        return result;
    }
    RecordReader records(*file, reader, limits);
    result.refusal = records.read();
    if (records.faulty()) return result;
    if (records.complete() == 0) {
        result.refusal = result.refusal.empty() ? "has no images" : result.refusal + "; it is not shown";
        return result;
    }

    std::shared_ptr<GifFrameSet> set(new GifFrameSet());
    set->_frameList.reserve(static_cast<size_t>(records.complete()));
    int64_t time = 0;
    for (int i = 0; i < records.complete(); ++i) {
        engine::RefPtr<GifFrame> frame = i == 0
                                             ? GifFrame::create(file.get(), 0)
                                             : GifFrame::create(file.get(), i, set->_frameList.back().get());
        if (!frame) {
            result.refusal = "frame " + std::to_string(i) + " has no usable colour map";
            return result;
        }
        time = std::min<int64_t>(time + frame->getDelay(), INT_MAX);
        frame->setTime(static_cast<int>(time));
        set->_frameList.push_back(std::move(frame));
    }
    set->_totalTime = static_cast<int>(time);
    set->_width = file->SWidth;
    set->_height = file->SHeight;
    // Cut short by a budget: the frames before it are shown.
    if (!result.refusal.empty())
        result.refusal += "; what follows frame " + std::to_string(records.complete() - 1) + " is not shown";
    result.frames = std::move(set);
    return result;
}

}  // namespace zerv
