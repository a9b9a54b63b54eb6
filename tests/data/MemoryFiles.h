#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"

namespace zerv::data::test {

// A file layer serving files from memory, installed while alive, so records
// can be seen to read through FileUtils::getContents. Names not held are
// missing.
class MemoryFiles {
public:
    using Files = std::map<std::string, std::string>;

    explicit MemoryFiles(Files files) {
        auto layer = std::make_unique<Layer>();
        layer->files = std::move(files);
        _layer = layer.get();
        engine::FileUtils::setDelegate(std::move(layer));
    }
    ~MemoryFiles() { engine::FileUtils::setDelegate(nullptr); }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    // Every name asked for, in order.
    const std::vector<std::string>& requests() const { return _layer->requests; }

private:
    struct Layer : engine::FileUtils {
        Status getContents(const std::string& filename, std::string& buffer) const override {
            requests.push_back(filename);
            const auto it = files.find(filename);
            if (it == files.end()) {
                buffer.clear();
                return Status::NotExists;
            }
            buffer = it->second;
            return Status::OK;
        }
        std::map<std::string, std::string> files;
        mutable std::vector<std::string> requests;
    };
    Layer* _layer = nullptr;
};

}  // namespace zerv::data::test
