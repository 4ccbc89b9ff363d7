#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneRef.h"
#include "engine/scene/SceneManager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/Singleton.h"

// The owner of the stored record: loads it when created, writes it whole on every save, and carries the
// progress operations that every chapter and puzzle calls.
class GameSettings : public Singleton<GameSettings> {
    TARNEL_OBJECT(GameSettings)
public:
    static constexpr int LEVEL_COUNT = 8;
    static constexpr const char* SaveDataKey = "savedata";
    // Where a stored value that cannot be read is kept, numbered when taken.
    static constexpr const char* DamagedKeyPrefix = "savedata.damaged";

    using SoundsSettingChanged = engine::Event<float>;
    using MusicSettingChanged = engine::Event<float>;

    SaveData saveData;
    // While a replay moves the current level back to the replayed chapter: the chapter to continue
    // with afterwards, which the stored record keeps as its current level, so that leaving the game
    // during the replay loses nothing. -1 when no replay runs.
    int continueLevel = -1;
    // The chapter (or credits) scene last loaded on top of the host scene; null when there is none.
    engine::Ref<engine::Scene> levelScene;
    SoundsSettingChanged OnSoundChanged;
    MusicSettingChanged OnMusicChanged;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    // Scene flow. A negative level is the stored current level; chapter n is build index n + 2. A request
    // made while another load runs is refused (logged), so only one chapter scene is ever held.
    void LoadLevel(int level);
    void LoadCredits();
    // The unload of levelScene, or null when no such scene is loaded.
    std::shared_ptr<engine::AsyncOperation> UnloadLevel();
    // Ends once the player's consent is on record (at once after 0.2 s when it was given before).
    engine::Routine CheckGDPR();
    engine::Routine IE_LoadGame(int level);
    engine::Routine IE_LoadCredits();
    bool IsLoading() const { return _isLoading; }

    // Writes the whole record and flushes the store. False (logged) when it could not be written; the
    // record stays in memory and the next save tries again.
    bool SaveAll();
    // The part of SaveAll before the flush: the record enciphered into the store. False (logged) when
    // it could not be stored.
    bool StoreAll();
    void LoadAll();
    // A record made as at the very first start.
    static SaveData NewSaveData();

    // With a default: the default when nothing is stored under the key, or when the stored text equals it
    // or cannot be deciphered. Without: the deciphered text, or "" when there is none.
    std::string GetStringValue(const std::string& stringKey, bool hasDefaultValue = false,
                               const std::string& defaultValue = "") const;
    // Stores without flushing.
    bool SetStringValue(const std::string& stringKey, const std::string& value);
    int GetIntValue(const std::string& key) const;
    bool GetBoolValue(const std::string& key) const;
    float GetFloatValue(const std::string& key) const;
    bool SetIntValue(const std::string& key, int value);
    bool SetBoolValue(const std::string& key, bool value);
    bool SetFloatValue(const std::string& key, float value);
    // Replaces the record by one read from plain JSON; false (record kept) when it is not one.
    bool LoadAllWithData(const std::string& dataString);

    // Progress. Records are found by the chapter's LEVEL_ID; the handle stays valid for the whole run.
    std::shared_ptr<LevelProgress> GetLevelProgress(const std::string& level);
    void CompleteLevel(const std::string& levelID);
    void SaveTarnelPuzzle(const std::string& level, int tarnel, int tier, int index,
                          std::optional<std::vector<int>> grid, bool perfect);
    void SaveLevelPuzzle(const std::string& level, const std::string& identifier,
                         std::optional<std::vector<int>> grid, bool perfect);
    void SavePuzzleBoxState(const std::string& level, int boxIndex, bool state);
    void SaveTarnelInteraction(const std::string& level, int tarnel);
    void SetLevelProgress(const std::shared_ptr<LevelProgress>& levelProgress, const std::string& level);
    void SoftResetLevel(const std::string& id);
    void ResetProgress();
    int GetLevelPuzzlesPerfect(const std::string& level);
    int GetLevelArtPiecesCollected(const std::string& level);
    int GetGameProgressLevelID() const;

    // Volume notifications: the settings panel sets a volume in the options and then calls these.
    void OnSoundsButton();
    void OnMusicButton();

    static std::string TierKey(int tarnel, int tier);

private:
    // Loads a scene on top of the host scene with its activation held until 0.9; the operation is null
    // or names no scene when the load failed.
    engine::Routine IE_LoadAdditive(std::shared_ptr<engine::SceneLoadOperation> operation);
    engine::Routine IE_WaitForUnload();

    bool _isLoading = false;

    enum class StoredState { Absent, Readable, Unreadable };
    struct Stored {
        StoredState state = StoredState::Absent;
        std::string text; // deciphered, when readable
        std::string raw;  // as stored
    };
    Stored ReadStored(const std::string& key) const;
    void KeepDamaged(const std::string& raw);
    void CheckLoadedRecord();
};
