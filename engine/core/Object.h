#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class TypeInfo;
template <class T> struct TypeMark;

// Base of everything that lives in a scene. Each object owns a liveness cell that weak handles share,
// so a handle reads as none once the object is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    using TarnelType = Object;
    std::string name;

    uint64_t GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<Object*>& Cell() const { return cell_; }
    static const TypeInfo& StaticType();
    // The registered type of this object: the most derived type that registered itself (while a base's
    // part is being built, that base's). Kept in the object, so a type test reads no function.
    const TypeInfo* GetTypeInfo() const { return type_; }

    // Destroys at the end of the frame (or after delay seconds of game time); the object stays listed until
    // then.
    static void Destroy(Object* obj, float delay = 0);
    static void DestroyImmediate(Object* obj);

private:
    template <class T> friend struct TypeMark;
    const TypeInfo* type_;
    std::shared_ptr<Object*> cell_;
    uint64_t instanceId_;
};

} // namespace engine
