#include "engine/script/LocalStorage.h"

#include <sqlite3.h>

#include <climits>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Binds text by length (keys and values may hold NUL characters).
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Log::error("local storage: a text of %zu bytes is too long to store", text.size());
        return false;
    }
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

LocalStorage::~LocalStorage() {
    close();
}

bool LocalStorage::open(const std::string& fullPath) {
    close();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(fullPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::error("local storage: cannot open %s: %s", fullPath.c_str(),
                   db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    _db = db;
    _path = fullPath;
    char* error = nullptr;
    if (sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", nullptr,
                     nullptr, &error) != SQLITE_OK) {
        Log::error("local storage: %s is not usable: %s", fullPath.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        close();
        return false;
    }
    if (!prepare("SELECT value FROM data WHERE key=?;", &_select) ||
        !prepare("REPLACE INTO data (key, value) VALUES (?,?);", &_replace) ||
        !prepare("DELETE FROM data WHERE key=?;", &_remove) || !prepare("DELETE FROM data;", &_clear)) {
        close();
        return false;
    }
    return true;
}

void LocalStorage::close() {
    for (sqlite3_stmt** statement : {&_select, &_replace, &_remove, &_clear}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

bool LocalStorage::prepare(const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v2(_db, sql, -1, statement, nullptr) == SQLITE_OK) return true;
    Log::error("local storage: cannot prepare \"%s\" on %s: %s", sql, _path.c_str(), sqlite3_errmsg(_db));
    return false;
}

bool LocalStorage::runWrite(sqlite3_stmt* statement, const char* operation) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    Log::error("local storage: %s failed on %s: %s", operation, _path.c_str(), sqlite3_errmsg(_db));
    return false;
}

bool LocalStorage::setItem(const std::string& key, const std::string& value) {
    if (!_db) return false;
    if (!bindText(_replace, 1, key) || !bindText(_replace, 2, value)) {
        sqlite3_clear_bindings(_replace);
        return false;
    }
    return runWrite(_replace, "setItem");
}

bool LocalStorage::getItem(const std::string& key, std::string& value) {
    if (!_db) return false;
    if (!bindText(_select, 1, key)) return false;
    const int rc = sqlite3_step(_select);
    bool found = false;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_select, 0));
        const int length = sqlite3_column_bytes(_select, 0);
        value.assign(text ? text : "", text ? static_cast<size_t>(length) : 0);
        found = true;
    } else if (rc != SQLITE_DONE) {
        Log::error("local storage: getItem failed on %s: %s", _path.c_str(), sqlite3_errmsg(_db));
    }
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return found;
}

bool LocalStorage::removeItem(const std::string& key) {
    if (!_db) return false;
    if (!bindText(_remove, 1, key)) return false;
    return runWrite(_remove, "removeItem");
}

bool LocalStorage::clear() {
    if (!_db) return false;
    return runWrite(_clear, "clear");
}

}  // namespace engine
