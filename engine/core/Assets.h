#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

// Content under the assets folder, loaded on first use by the loader registered for its type and shared.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& fullPath, std::string& error)>;

    // The assets folder: TARNEL_ASSETS if set, else the one the build was made from.
    static const std::string& Root();
    static void SetRoot(const std::string& root);
    // Full path of a file under the assets folder; empty when the path would leave it.
    static std::string PathOf(const std::string& relative);

    template <class T> static void Register(std::function<std::shared_ptr<T>(const std::string&, std::string&)> f) {
        RegisterLoader(std::type_index(typeid(T)),
                       [f](const std::string& p, std::string& e) { return std::static_pointer_cast<void>(f(p, e)); });
    }
    static void RegisterLoader(std::type_index type, Loader loader);
    static std::shared_ptr<void> Load(std::type_index type, const std::string& relative, std::string& error);
    template <class T> static std::shared_ptr<T> Load(const std::string& relative, std::string& error) {
        return std::static_pointer_cast<T>(Load(std::type_index(typeid(T)), relative, error));
    }
    // The path an asset was loaded from, for writing it back into content.
    static std::string PathOfAsset(const void* asset);
    static void ClearCache();
    static bool ReadText(const std::string& relative, std::string& out, std::string& error);
};

} // namespace engine
