/*
 * Opens a file, parses it without exceptions and reports failure through error; out is overwritten
 * even when the parse fails, then holding a discarded value.
 */
#include "engine/core/JsonFile.h"

#include <fstream>

namespace engine {

bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = fullPath + ": cannot open the file";
        return false;
    }
    out = Json::parse(in, nullptr, false);
    if (out.is_discarded()) {
        error = fullPath + ": not valid JSON";
        return false;
    }
    return true;
}

} // namespace engine
