#pragma once
#include "engine/storage/KeyValueStore.h"
#include "game/foundation/RecordStorage.h"
#include "tests/support/TempFolder.h"

// A record store in a fresh folder, handed to the game for as long as it lives. A fixture declares it
// before the engine it runs, so that everything the engine saves on its way out still lands here.
class TempRecordStore {
public:
    TempRecordStore() {
        store.Open(folder / RecordStorage::FileName);
        RecordStorage::Use(&store);
    }
    ~TempRecordStore() { RecordStorage::Use(nullptr); }
    TempRecordStore(const TempRecordStore&) = delete;
    TempRecordStore& operator=(const TempRecordStore&) = delete;

    TempFolder folder;
    engine::KeyValueStore store;
};
