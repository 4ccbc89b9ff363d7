#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// A multicast callback. Listeners can be added, replaced and removed by identity, also while the event
// is being raised: a call always runs the list as it stood when the call began.
template <class... Args> class Event {
public:
    using Fn = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId Add(Fn fn) { return Insert(std::move(fn), nullptr, {}); }

    // A member listener; its identity is (object, method), and a destroyed object is skipped.
    template <class T> ListenerId Add(T* obj, void (T::*method)(Args...)) {
        return Insert(Bind(obj, method), obj, Key(method));
    }
    template <class T> void Remove(T* obj, void (T::*method)(Args...)) {
        auto key = Key(method);
        Edit([&](std::vector<Entry>& v) {
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->target == obj && it->method == key) {
                    v.erase(it);
                    return;
                }
        });
    }
    void Remove(ListenerId id) {
        Edit([&](std::vector<Entry>& v) { std::erase_if(v, [&](const Entry& e) { return e.id == id; }); });
    }
    // Removes every listener bound to this object.
    void RemoveTarget(const void* obj) {
        Edit([&](std::vector<Entry>& v) { std::erase_if(v, [&](const Entry& e) { return e.target == obj; }); });
    }
    // Replaces all listeners with one (or none, for a null function).
    void Set(Fn fn) {
        Clear();
        if (fn) Add(std::move(fn));
    }
    template <class T> void Set(T* obj, void (T::*method)(Args...)) {
        Clear();
        Add(obj, method);
    }
    void Clear() { list_.reset(); }
    bool Empty() const { return !list_ || list_->empty(); }
    size_t Size() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }
    Event& operator+=(Fn fn) {
        Add(std::move(fn));
        return *this;
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        ListenerId id;
        const void* target;
        MethodKey method;
        Fn fn;
    };

    template <class M> static MethodKey Key(M m) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    template <class T> static Fn Bind(T* obj, void (T::*method)(Args...)) {
        if constexpr (std::is_base_of_v<Object, T>) {
            Ref<T> ref(obj);
            return [ref, method](Args... a) {
                if (T* o = ref.Get()) (o->*method)(a...);
            };
        } else {
            return [obj, method](Args... a) { (obj->*method)(a...); };
        }
    }
    ListenerId Insert(Fn fn, const void* target, MethodKey key) {
        ListenerId id = ++nextId_;
        Edit([&](std::vector<Entry>& v) { v.push_back({id, target, key, std::move(fn)}); });
        return id;
    }
    template <class F> void Edit(F f) {
        auto next = list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
        f(*next);
        list_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> list_;
    ListenerId nextId_ = 0;
};

// A single-argument-free callback field (delegate); an alias kept for readability at call sites.
using Action = Event<>;

} // namespace engine
