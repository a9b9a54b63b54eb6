/*
 * Keeps string pairs in one SQLite table through statements that open() prepares once and later
 * calls bind, step and reset. Running totals of bytes and items sit beside the database: they are
 * read from the table on opening and adjusted after a write succeeds, so the quota check needs no
 * scan. open() must succeed before items can be read or written; until then those calls report
 * failure, and close() brings the object back to that state. Because the statements are shared,
 * each use has to leave its statement reset and unbound for the next one.
 */
#include "engine/script/LocalStorage.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Binds text by length (keys and values may hold NUL characters).
bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLite takes the length as an int; a larger size would turn negative in the cast, and a
    // negative length means "read up to the first NUL".
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Log::error("local storage: a text of %zu bytes is too long to store", text.size());
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive this call.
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
        // SQLite can hand back a handle even when opening fails, and that handle still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return false;
    }
    // Set before the steps below, because prepare() and the messages use both members and close()
    // can only undo what the members hold.
    _db = db;
    _path = fullPath;
    sqlite3_busy_timeout(_db, LOCK_WAIT_MILLISECONDS);
    // Opening alone does not read the file, so this is where a file that is no database shows
    // itself, before the table is created.
    if (!keepWriteAheadLog()) {
        close();
        return false;
    }
    char* error = nullptr;
    if (sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", nullptr,
                     nullptr, &error) != SQLITE_OK) {
        Log::error("local storage: %s is not usable: %s", fullPath.c_str(), error ? error : "unknown error");
        sqlite3_free(error);
        close();
        return false;
    }
    // The chain stops at the first failure. Statements not reached are still null, which close()
    // may finalize without effect.
    if (!prepare("SELECT value FROM data WHERE key=?;", &_select) ||
        !prepare("REPLACE INTO data (key, value) VALUES (?,?);", &_replace) ||
        !prepare("DELETE FROM data WHERE key=?;", &_remove) || !prepare("DELETE FROM data;", &_clear) ||
        !prepare("SELECT length(CAST(key AS BLOB)) + length(CAST(value AS BLOB)) FROM data WHERE key=?;",
                 &_size) ||
        !countStore()) {
        close();
        return false;
    }
    return true;
}

bool LocalStorage::keepWriteAheadLog() {
    sqlite3_stmt* mode = nullptr;
    if (!prepare("PRAGMA journal_mode=WAL;", &mode)) return false;
    const int rc = sqlite3_step(mode);
    std::string taken;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        // Copied now, because the text belongs to the statement and is gone once it is finalized.
        taken = text ? text : "";
    }
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) {
        Log::error("local storage: %s is not usable: %s", _path.c_str(), sqlite3_errmsg(_db));
        return false;
    }
    if (taken != "wal") {
        Log::warning(
            "local storage: %s cannot keep a write-ahead log (its journal is %s): each write waits for "
            "the disk",
            _path.c_str(), taken.c_str());
        return true;
    }
    // With the log, normal syncing cannot corrupt the store; it syncs only
    // when the log is folded in.
    char* error = nullptr;
    if (sqlite3_exec(_db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, &error) != SQLITE_OK) {
        Log::warning("local storage: %s syncs every write: %s", _path.c_str(),
                     error ? error : "unknown error");
        sqlite3_free(error);
    }
    return true;
}

// The casts to BLOB count bytes where length() of a text counts characters: the pairs ("a", "xyz")
// and ("é", "") give 4 + 2 = 6 bytes in 2 items. total() gives 0.0 for an empty table, where sum()
// would give NULL, and its result is a double, hence the cast.
bool LocalStorage::countStore() {
    sqlite3_stmt* count = nullptr;
    if (!prepare("SELECT count(*), total(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))) FROM data;",
                 &count))
        return false;
    const bool ok = sqlite3_step(count) == SQLITE_ROW;
    if (ok) {
        _itemCount = sqlite3_column_int64(count, 0);
        _totalBytes = static_cast<size_t>(sqlite3_column_double(count, 1));
    } else {
        Log::error("local storage: cannot measure %s: %s", _path.c_str(), sqlite3_errmsg(_db));
    }
    sqlite3_finalize(count);
    return ok;
}

// Leaves bytes alone when no row is found, so callers start it at zero.
bool LocalStorage::storedBytes(const std::string& key, size_t& bytes) {
    if (!bindText(_size, 1, key)) return false;
    const bool found = sqlite3_step(_size) == SQLITE_ROW;
    if (found) bytes = static_cast<size_t>(sqlite3_column_int64(_size, 0));
    sqlite3_reset(_size);
    sqlite3_clear_bindings(_size);
    return found;
}

// Statements go before the connection, since sqlite3_close refuses to close while any of them
// remains. The pointers are nulled, so a second call finds nothing to do.
void LocalStorage::close() {
    for (sqlite3_stmt** statement : {&_select, &_replace, &_remove, &_clear, &_size}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _totalBytes = 0;
    _itemCount = 0;
}

bool LocalStorage::prepare(const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v2(_db, sql, -1, statement, nullptr) == SQLITE_OK) return true;
    Log::error("local storage: cannot prepare \"%s\" on %s: %s", sql, _path.c_str(), sqlite3_errmsg(_db));
    return false;
}

bool LocalStorage::runWrite(sqlite3_stmt* statement, const char* operation) {
    // The code is kept first because the statement is reset whatever the outcome, which ends its
    // hold on the database and readies it for the next binding.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    Log::error("local storage: %s failed on %s: %s", operation, _path.c_str(), sqlite3_errmsg(_db));
    return false;
}

LocalStorage::SetResult LocalStorage::setItem(const std::string& key, const std::string& value) {
    if (!_db) return SetResult::Failed;
    if (key.size() > MAX_ITEM_BYTES || value.size() > MAX_ITEM_BYTES) return SetResult::TooLong;
    size_t oldBytes = 0;
    const bool replaces = storedBytes(key, oldBytes);
    // Replacing a key adds no item, so the limit applies to new keys only.
    if (!replaces && _itemCount >= MAX_ITEMS) return SetResult::TooMany;
    // With 100 bytes stored, replacing a pair of 30 bytes by one of 50 gives 100 - 30 + 50 = 120.
    // The min keeps the unsigned subtraction from wrapping below zero.
    const size_t newTotal = _totalBytes - std::min(oldBytes, _totalBytes) + key.size() + value.size();
    // The second test lets a store already over its quota take a replacement that does not make it
    // larger.
    if (newTotal > MAX_TOTAL_BYTES && newTotal > _totalBytes) return SetResult::OverQuota;
    if (!bindText(_replace, 1, key) || !bindText(_replace, 2, value)) {
        // The key may already be bound when binding the value fails.
        sqlite3_clear_bindings(_replace);
        return SetResult::Failed;
    }
    if (!runWrite(_replace, "setItem")) return SetResult::Failed;
    _totalBytes = newTotal;
    if (!replaces) ++_itemCount;
    return SetResult::Stored;
}

bool LocalStorage::getItem(const std::string& key, std::string& value) {
    if (!_db) return false;
    if (!bindText(_select, 1, key)) return false;
    const int rc = sqlite3_step(_select);
    bool found = false;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_select, 0));
        // Asked for after the text, so that it is the length of the text just fetched. Both are
        // used before the reset below, which invalidates the pointer.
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
    size_t bytes = 0;
    // Measured before the delete, as the row's size cannot be read afterwards. Removing a key that
    // is not stored succeeds and leaves the totals alone.
    const bool stored = storedBytes(key, bytes);
    if (!bindText(_remove, 1, key)) return false;
    if (!runWrite(_remove, "removeItem")) return false;
    if (stored) {
        _totalBytes -= std::min(bytes, _totalBytes);
        if (_itemCount > 0) --_itemCount;
    }
    return true;
}

bool LocalStorage::clear() {
    if (!_db) return false;
    if (!runWrite(_clear, "clear")) return false;
    _totalBytes = 0;
    _itemCount = 0;
    return true;
}

}  // namespace engine
