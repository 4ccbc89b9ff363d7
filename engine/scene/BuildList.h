#pragma once
#include <string>
#include <vector>

namespace engine {

// The scenes of the build by index, read from assets/build.json.
class BuildList {
public:
    struct Entry {
        std::string name;
        std::string path; // under assets/
    };

    // Reads the list; false with a message when the file is missing or malformed.
    bool Load(const std::string& relativePath, std::string& error);
    const std::vector<Entry>& Entries() const { return entries_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    int IndexOf(const std::string& name) const;
    const Entry* At(int index) const;

private:
    std::vector<Entry> entries_;
};

} // namespace engine
