#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value store behind the script object sys.localStorage: one SQLite
// file with the table data(key TEXT PRIMARY KEY, value TEXT). Each operation
// has its own prepared statement; keys and values are bound, never pasted
// into SQL. A file that is not a usable database is left untouched and the
// store stays closed.
class LocalStorage {
public:
    LocalStorage() = default;
    ~LocalStorage();
    LocalStorage(const LocalStorage&) = delete;
    LocalStorage& operator=(const LocalStorage&) = delete;

    bool open(const std::string& fullPath);
    void close();
    bool isOpen() const { return _db != nullptr; }

    bool setItem(const std::string& key, const std::string& value);
    // False when the key is not stored (or the store is closed).
    bool getItem(const std::string& key, std::string& value);
    bool removeItem(const std::string& key);
    bool clear();

private:
    bool prepare(const char* sql, sqlite3_stmt** statement);
    bool runWrite(sqlite3_stmt* statement, const char* operation);

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _replace = nullptr;
    sqlite3_stmt* _remove = nullptr;
    sqlite3_stmt* _clear = nullptr;
};

}  // namespace engine
