#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/BuildList.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// A scene load that routines can wait on; held at 0.9 while allowSceneActivation is false.
class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    Scene* scene = nullptr;
};

// Loads and unloads the scenes of the build list, keeps the active scene and raises the scene events.
//
// Order when a scene activates: its objects are created (creation and OnEnable of the active ones),
// scene-loaded handlers run, then Start of the new objects, then a routine waiting on the load resumes.
class SceneManager : public EngineSystem {
public:
    explicit SceneManager(Engine& engine);

    static SceneManager& Current();

    bool LoadBuildList(const std::string& relativePath, std::string& error);
    const BuildList& buildList() const { return build_; }
    int sceneCountInBuildSettings() const { return build_.Count(); }

    // Loads now when no frame is running, else within this frame's scene phase. False when the scene is
    // unknown or its file is broken (the reasons are logged).
    bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null when the scene is not in the build list.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null when the scene is not loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    // Builds a scene from a JSON document (tests and tools); activates it like a loaded scene.
    Scene* LoadSceneFromDocument(const Json& document, const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);

    Scene* GetActiveScene() const { return engine_.activeScene(); }
    bool SetActiveScene(Scene* scene) { return engine_.SetActiveScene(scene); }
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneByBuildIndex(int index) const;
    int sceneCount() const { return static_cast<int>(engine_.Scenes().size()); }
    Scene* GetSceneAt(int i) const;

    // Problems found in the content of the scenes loaded so far (each also logged as an error).
    const std::vector<std::string>& ContentErrors() const { return contentErrors_; }

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    void SceneOperations() override;

private:
    struct Pending {
        std::shared_ptr<SceneLoadOperation> load;
        std::shared_ptr<AsyncOperation> unload;
        Scene* unloadScene = nullptr;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool built = false;
        bool failed = false;
    };
    Scene* Build(int buildIndex, bool& ok);
    Scene* BuildFromDocument(const Json& doc, const std::string& name, int buildIndex, const std::string& file);
    void Activate(Scene* scene, LoadSceneMode mode);
    void Unload(Scene* scene);
    void Step(Pending& p);

    Engine& engine_;
    BuildList build_;
    std::vector<Pending> pending_;
    std::vector<std::string> contentErrors_;
};

} // namespace engine
