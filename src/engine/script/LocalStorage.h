#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value store behind the script object sys.localStorage: one SQLite
// file with the table data(key TEXT PRIMARY KEY, value TEXT). Each operation
// has its own prepared statement; keys and values are bound, never pasted
// into SQL. A file that is not a usable database is left untouched and the
// store stays closed.
//
// The store has a quota: a key and a value hold at most MAX_ITEM_BYTES each
// (as UTF-8), and the store at most MAX_ITEMS items and MAX_TOTAL_BYTES of
// keys and values together. A write past it is refused and leaves the store
// as it was; writes that make the store smaller are always taken, so a store
// over its quota (written before it had one) can be emptied.
//
// The store keeps a write-ahead log with normal syncing: a write is appended
// to the log without waiting for the disk (the disk is synced only when the
// log is folded into the file, every thousand pages or so), so a frame may
// write often. A write survives the player's end, normal or not; only a
// loss of power may take the last few. Where the log cannot be kept (a file
// system without shared memory) each write waits for the disk, as before.
// A write that finds the store locked by another program waits for it at
// most LOCK_WAIT_MILLISECONDS, then fails with its line.
class LocalStorage {
public:
    static constexpr int LOCK_WAIT_MILLISECONDS = 1000;
    static constexpr size_t MAX_ITEM_BYTES = size_t{1} << 20;
    static constexpr size_t MAX_TOTAL_BYTES = size_t{16} << 20;
    static constexpr int64_t MAX_ITEMS = 65536;

    enum class SetResult { Stored, TooLong, OverQuota, TooMany, Failed };

    LocalStorage() = default;
    ~LocalStorage();
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    bool open(const std::string& fullPath);
    void close();
    bool isOpen() const { return _db != nullptr; }

    SetResult setItem(const std::string& key, const std::string& value);
    // False when the key is not stored (or the store is closed).
    bool getItem(const std::string& key, std::string& value);
    bool removeItem(const std::string& key);
    bool clear();

    // The bytes of keys and values stored, and the items.
    size_t getTotalBytes() const { return _totalBytes; }
    int64_t getItemCount() const { return _itemCount; }

private:
    bool prepare(const char* sql, sqlite3_stmt** statement);
    bool runWrite(sqlite3_stmt* statement, const char* operation);
    // The bytes of the key and its value when the key is stored.
    bool storedBytes(const std::string& key, size_t& bytes);
    bool countStore();
    // Turns the write-ahead log on; false when the file is no database.
    bool keepWriteAheadLog();

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _replace = nullptr;
    sqlite3_stmt* _remove = nullptr;
    sqlite3_stmt* _clear = nullptr;
    sqlite3_stmt* _size = nullptr;
    size_t _totalBytes = 0;
    int64_t _itemCount = 0;
};

}  // namespace engine
