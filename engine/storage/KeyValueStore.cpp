/*
 * Keeps text values by key in memory as a JSON object and saves them as one file with a backup of
 * the one before. Open fills the entries from the file, or from the backup if the file is missing
 * or damaged; the setters change memory only, and Flush writes everything out. Flush builds a
 * complete temporary file, keeps the current file as the backup, then renames the new one into
 * place. The flag fileIsGood_ links the two: it says whether the file on disk is worth keeping as
 * a backup.
 */
#include "engine/storage/KeyValueStore.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/storage/Utf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Missing is kept apart from Damaged because a first start is normal, while a damaged file is
// moved aside and reported.
struct ReadOutcome {
    enum { Missing, Damaged, Good } state;
    std::string reason; // why it is damaged
    Json entries;
};

// 0, or the errno that stopped the read.
int ReadWholeFile(const fs::path& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) falls through and is tried again; other errors end the
            // loop.
            error = errno;
            break;
        }
    }
    ::close(fd);
    return error;
}

ReadOutcome ReadStoreFile(const fs::path& path) {
    std::string text;
    if (int error = ReadWholeFile(path, text)) {
        // Only a file that does not exist counts as missing. Other errors, such as denied access,
        // count as damage, so Open will try to move that file aside.
        if (error == ENOENT) return {ReadOutcome::Missing, {}, {}};
        return {ReadOutcome::Damaged, "cannot be read (" + ErrorText(error) + ")", {}};
    }
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return {ReadOutcome::Damaged, "not valid JSON, or cut short", {}};
    if (!json.is_object()) return {ReadOutcome::Damaged, "not a JSON object", {}};
    // GetString reads values as strings without checking their type, so a file with any other kind
    // of value is turned down as a whole.
    for (const auto& item : json.items())
        if (!item.value().is_string()) return {ReadOutcome::Damaged, "a value is not text", {}};
    return {ReadOutcome::Good, {}, std::move(json)};
}

// Renames a damaged file to a free "<name>.damaged" name so that a later save cannot overwrite it.
void MoveAside(const fs::path& path, const std::string& reason) {
    std::error_code ec;
    // Tries \".damaged\", then \".damaged.2\" up to \".damaged.100\".
    for (int n = 1; n <= 100; ++n) {
        fs::path aside = path;
        aside += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        // symlink_status does not follow links, so a link whose target is gone still counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            Log::Error("Store file " + path.string() + " is damaged: " + reason + "; kept as " +
                       aside.string());
        } else {
            Log::Error("Store file " + path.string() + " is damaged: " + reason +
                       "; it could not be moved aside: " + ErrorText(errno));
        }
        return;
    }
    Log::Error("Store file " + path.string() + " is damaged: " + reason + "; no free name to keep it aside");
}

bool WriteAll(int fd, std::string_view text) {
    // write may take only part of the text: if 60 of 100 bytes are taken, the next round offers
    // the other 40.
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Takes the error number as an argument because the callers' clean-up calls, close and unlink, may
// change errno. Returns false so that Flush can report and leave in one statement.
bool FlushFailed(const std::string& what, int error) {
    Log::Error("Store flush failed: " + what + ": " + ErrorText(error));
    return false;
}

} // namespace

const char* ToString(StoreOpenResult result) {
    switch (result) {
    case StoreOpenResult::Loaded:
        return "loaded";
    case StoreOpenResult::Created:
        return "created";
    case StoreOpenResult::RecoveredFromBackup:
        return "recovered from backup";
    case StoreOpenResult::DamagedStartedEmpty:
        return "damaged, started empty";
    }
    return "unknown";
}

fs::path KeyValueStore::BackupPath() const {
    // Appends to the whole name rather than replacing the extension: \"a.json\" gives
    // \"a.json.bak\".
    fs::path p = file_;
    p += ".bak";
    return p;
}

namespace {
// A name beside `file` that no other flush uses, in this process or another sharing the folder.
fs::path UniqueSibling(const fs::path& file, const char* suffix) {
    // The process id separates processes and the counter separates calls within one: the third
    // call in process 812 for \"a.json\" with \".tmp\" gives \"a.json.tmp.812.3\".
    static std::atomic<uint64_t> counter{0};
    fs::path p = file;
    p += std::string(suffix) + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    return p;
}
} // namespace

StoreOpenResult KeyValueStore::Open(const fs::path& file) {
    file_ = file;
    entries_ = Json::object();
    // Stays false unless the main file itself is read. After a recovery the next Flush therefore
    // leaves the backup alone, which may be the only good copy.
    fileIsGood_ = false;

    ReadOutcome main = ReadStoreFile(file_);
    if (main.state == ReadOutcome::Good) {
        entries_ = std::move(main.entries);
        fileIsGood_ = true;
        return StoreOpenResult::Loaded;
    }
    if (main.state == ReadOutcome::Damaged) MoveAside(file_, main.reason);

    const fs::path backupPath = BackupPath();
    ReadOutcome backup = ReadStoreFile(backupPath);
    if (backup.state == ReadOutcome::Good) {
        entries_ = std::move(backup.entries);
        Log::Warning("Store " + file_.string() + " read from its backup " + backupPath.string());
        return StoreOpenResult::RecoveredFromBackup;
    }
    if (backup.state == ReadOutcome::Damaged) MoveAside(backupPath, backup.reason);
    // Created needs both files to be missing. A missing file beside a damaged backup means data
    // was lost, so that case is reported as damage.
    if (main.state == ReadOutcome::Missing && backup.state == ReadOutcome::Missing)
        return StoreOpenResult::Created;
    Log::Error("Store " + file_.string() + " has no readable copy; starting empty");
    return StoreOpenResult::DamagedStartedEmpty;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(defaultValue);
    return it->get<std::string>();
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    // Json's dump throws on text that is not UTF-8, so bad text is refused here, before it could
    // make Flush throw.
    if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
        Log::Error("Store: refused a key or value that is not UTF-8 text");
        return false;
    }
    // A value written again (the record, on every save) reuses the old one's memory.
    Json& entry = entries_[std::string(key)];
    // A new key starts as a null entry, so it takes the other branch and becomes a string.
    if (entry.is_string())
        entry.get_ref<std::string&>().assign(value);
    else
        entry = std::string(value);
    return true;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void KeyValueStore::DeleteAll() {
    // Clears memory only; the file and its backup keep the old entries until a Flush.
    entries_ = Json::object();
}

bool KeyValueStore::Flush() {
    if (file_.empty()) {
        Log::Error("Store flush failed: the store was never opened");
        return false;
    }
    const std::string text = entries_.dump();
    // Lies in the same folder as the store, since rename cannot move a file across file systems.
    const fs::path temporary = UniqueSibling(file_, ".tmp");

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return FlushFailed("cannot create " + temporary.string(), errno);
    // The content is synced before the rename below; otherwise a power cut could leave the store's
    // name on a file whose data never reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return FlushFailed("cannot write " + temporary.string(), error);
    }
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return FlushFailed("cannot write " + temporary.string(), error);
    }

    // The backup is a second link to the current file, so the store's own name always names a whole file.
    if (fileIsGood_) {
        // link fails if its target exists, so the link is made under a fresh name and then renamed
        // over the old backup, which leaves no moment without one.
        const fs::path backup = BackupPath();
        const fs::path backupTemporary = UniqueSibling(backup, ".tmp");
        bool kept = ::link(file_.c_str(), backupTemporary.c_str()) == 0 &&
                    ::rename(backupTemporary.c_str(), backup.c_str()) == 0;
        // A rename between two links of one file (another store just kept the same file) does
        // nothing and leaves the temporary name behind.
        if (kept) ::unlink(backupTemporary.c_str());
        // Where hard links are not supported, moving the file leaves a moment without it; Open then
        // reads the backup.
        if (!kept) {
            ::unlink(backupTemporary.c_str());
            kept = ::rename(file_.c_str(), backup.c_str()) == 0;
        }
        // ENOENT means the current file has vanished, so there is nothing to keep. Other failures
        // only warn, and the save goes on without a new backup.
        if (!kept && errno != ENOENT)
            Log::Warning("Store: could not keep the previous file as " + backup.string() + ": " +
                         ErrorText(errno));
    }

    // rename replaces the old file in one step, so a reader opening the name gets either the old
    // content or the new.
    if (::rename(temporary.c_str(), file_.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return FlushFailed("cannot replace " + file_.string(), error);
    }
    // From now on the file is one this store wrote, so the next Flush keeps it: after saving A and
    // then B, the file holds B and the backup A.
    fileIsGood_ = true;

    // Syncing the folder makes the renames themselves last through a power cut. A bare file name
    // has no parent path, so the current folder is used. A failure from here on returns false
    // although the new file is already in place.
    fs::path folder = file_.parent_path();
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return FlushFailed("cannot open folder " + folder.string(), errno);
    if (::fsync(dir) != 0) {
        int error = errno;
        ::close(dir);
        return FlushFailed("cannot sync folder " + folder.string(), error);
    }
    ::close(dir);
    return true;
}

} // namespace engine
