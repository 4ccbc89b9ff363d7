/*
 * Loads, activates and unloads scenes, either at once or through a queue of pending operations.
 * Asynchronous requests and loads asked for during a frame wait in pending_ until SceneOperations
 * steps them. Both ways share Build, which makes a scene from its JSON file, and Activate, which
 * brings it in and raises sceneLoaded. Errors inside a scene's content are logged and kept in
 * contentErrors_, but do not stop the load.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/ContentLoader.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

// Needs a current engine that has a SceneManager among its systems.
SceneManager& SceneManager::Current() {
    SceneManager* sm = Engine::Current().GetSystem<SceneManager>();
    assert(sm && "the engine has no scene manager");
    return *sm;
}

bool SceneManager::LoadBuildList(const std::string& relativePath, std::string& error) {
    return build_.Load(relativePath, error);
}

// Returns the scene even when some of its content was faulty, with the errors recorded. The scene
// is not activated here.
Scene* SceneManager::BuildFromDocument(const Json& doc, const std::string& name, int buildIndex,
                                       const std::string& file) {
    Scene* scene = engine_.CreateScene(name, buildIndex);
    scene->path = file;
    ContentLoader::Result r = ContentLoader::Build(doc, file, scene, nullptr);
    for (auto& e : r.errors) {
        Log::Error(e);
        contentErrors_.push_back(e);
    }
    return scene;
}

// ok turns false for an index outside the build list or a file that cannot be read or parsed. The
// file is parsed before a scene is created, so a failed load leaves no empty scene behind.
Scene* SceneManager::Build(int buildIndex, bool& ok) {
    ok = false;
    const BuildList::Entry* entry = build_.At(buildIndex);
    if (!entry) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    Json doc;
    std::string error;
    if (!ContentLoader::ParseFile(entry->path, doc, error)) {
        Log::Error("Cannot load scene '" + entry->name + "': " + error);
        contentErrors_.push_back(error);
        return nullptr;
    }
    ok = true;
    return BuildFromDocument(doc, entry->name, buildIndex, entry->path);
}

// Makes a built scene live. In Single mode the others are unloaded first, and handlers of
// sceneLoaded run last, when the scene is already activated.
void SceneManager::Activate(Scene* scene, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Collected first because unloading changes the engine's list, which must not happen while
        // looping over it.
        std::vector<Scene*> others;
        for (auto& s : engine_.Scenes())
            if (s.get() != scene) others.push_back(s.get());
        for (Scene* s : others) Unload(s);
        // Set before activation, so copies instantiated without a parent by code that runs then
        // land in the new scene.
        engine_.SetActiveScene(scene);
    }
    engine_.ActivateScene(scene);
    // An additive scene becomes the active one only if no loaded scene holds that place.
    if (!engine_.activeScene() || !engine_.activeScene()->isLoaded()) engine_.SetActiveScene(scene);
    sceneLoaded.Invoke(*scene, mode);
}

// Handlers run before the engine unloads the scene, so they can still look at it.
void SceneManager::Unload(Scene* scene) {
    sceneUnloaded.Invoke(*scene);
    engine_.UnloadScene(scene);
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int index = build_.IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return false;
    }
    return LoadScene(index, mode);
}

// During a frame the load is only queued, so true then means accepted, not loaded, and a later
// failure to read the file shows in the log. Outside a frame the scene is live on return.
bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!build_.At(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    if (engine_.InFrame()) {
        Pending p;
        p.load = std::make_shared<SceneLoadOperation>();
        p.load->sceneName = build_.At(buildIndex)->name;
        p.buildIndex = buildIndex;
        p.mode = mode;
        pending_.push_back(std::move(p));
        return true;
    }
    bool ok = false;
    Scene* scene = Build(buildIndex, ok);
    if (!ok) return false;
    Activate(scene, mode);
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = build_.IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' is not in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

// Queues even outside a frame. The caller and the queue share one operation, through which
// progress and the finished scene are seen.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!build_.At(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    Pending p;
    p.load = std::make_shared<SceneLoadOperation>();
    p.load->sceneName = build_.At(buildIndex)->name;
    p.buildIndex = buildIndex;
    p.mode = mode;
    pending_.push_back(p);
    return p.load;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->isLoaded()) return nullptr;
    // A second request for a scene still waiting to be unloaded gets the same operation, so it is
    // queued once.
    for (auto& p : pending_)
        if (p.unloadScene == scene) return p.unload;
    Pending p;
    p.unload = std::make_shared<AsyncOperation>();
    p.unloadScene = scene;
    pending_.push_back(p);
    return p.unload;
}

// An unknown name gives a null scene, which the other overload answers with null.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

// Index -1 marks a scene outside the build list, and its name doubles as the file in error
// messages. It is built and activated at once, without the queue.
Scene* SceneManager::LoadSceneFromDocument(const Json& document, const std::string& name, LoadSceneMode mode) {
    Scene* scene = BuildFromDocument(document, name, -1, name);
    Activate(scene, mode);
    return scene;
}

// Moves one operation forward. An unload finishes in one step; a load is built once, then waits as
// many steps as needed for permission to activate, which may also come in the same step.
void SceneManager::Step(Pending& p) {
    if (p.unload) {
        auto& scenes = engine_.Scenes();
        // An earlier operation, such as a Single load, may have removed the scene already. The
        // pointer is only compared until it is found in the list, and the operation finishes
        // either way.
        bool stillLoaded = std::any_of(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == p.unloadScene; });
        if (stillLoaded) Unload(p.unloadScene);
        p.unload->Finish();
        return;
    }
    if (!p.built) {
        p.built = true;
        bool ok = false;
        p.load->scene = Build(p.buildIndex, ok);
        if (!ok) {
            // The waiting routine goes on; the operation names no scene.
            p.failed = true;
            p.load->Finish();
            return;
        }
        // Stays here while the scene is built but not yet allowed to activate.
        p.load->progress = 0.9f;
    }
    if (p.load->allowSceneActivation) {
        Activate(p.load->scene, p.mode);
        p.load->Finish();
    }
}

// Steps the operations that were waiting when it was called and keeps the unfinished ones for the
// next call.
void SceneManager::SceneOperations() {
    // Operations requested by scene-loaded handlers wait for the next frame.
    std::vector<Pending> now;
    now.swap(pending_);
    for (auto& p : now) Step(p);
    // Unfinished operations go back ahead of new ones. If A still waits, B finishes and B's
    // handler asks for C, the queue becomes A, C.
    std::vector<Pending> later = std::move(pending_);
    pending_.clear();
    for (auto& p : now)
        if (!(p.unload ? p.unload->isDone : p.load->isDone)) pending_.push_back(std::move(p));
    for (auto& p : later) pending_.push_back(std::move(p));
}

// Gives the first match in the engine's order and passes over scenes that are not loaded.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : engine_.Scenes())
        if (s->name() == name && s->isLoaded()) return s.get();
    return nullptr;
}

// Scenes made from a document all carry -1, so an index from the build list never matches them.
Scene* SceneManager::GetSceneByBuildIndex(int index) const {
    for (auto& s : engine_.Scenes())
        if (s->buildIndex() == index && s->isLoaded()) return s.get();
    return nullptr;
}

// Counts through the engine's scenes, not the build list, and includes those not loaded. An index
// out of range gives null.
Scene* SceneManager::GetSceneAt(int i) const {
    auto& s = engine_.Scenes();
    return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)].get() : nullptr;
}

} // namespace engine
