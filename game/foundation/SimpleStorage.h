#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

// The readable name of a storage entry type, for messages: T::TypeName unless specialised.
template <class T> struct StorageEntryName { static constexpr const char* value = T::TypeName; };

// A designer-filled list asset read by index. The game never writes it.
template <class T> class SimpleStorage {
public:
    std::vector<T> _data;

    // Null, with an error line, outside 0..Count()-1.
    const T* GetData(int dataID) const {
        if (!Contains(dataID)) {
            engine::Log::Error(std::string(StorageEntryName<T>::value) + " error: ID out of range");
            return nullptr;
        }
        return &_data[static_cast<size_t>(dataID)];
    }
    const T* operator[](int index) const { return GetData(index); }
    int Count() const { return static_cast<int>(_data.size()); }
    // Whether this very entry belongs to the list.
    bool Contains(const T* data) const {
        for (const T& entry : _data)
            if (&entry == data) return true;
        return false;
    }
    bool Contains(int dataID) const { return dataID >= 0 && dataID < Count(); }
};
