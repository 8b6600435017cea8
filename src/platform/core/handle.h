// Handles: references between long-lived objects that cannot dangle. A
// component that keeps another object or component beyond the frame it found
// it in (a list of monsters, the stake a body hangs from) keeps a handle, not
// a pointer. A handle holds the object's or component's identity, which is
// never reused; the live world resolves it each time it is read.
//
//   - While the object exists, Get() is the same pointer the handle was made
//     from, also after World::Destroy until the end of that frame (IsDestroyed()
//     says it is going, as for a pointer).
//   - Once it has been removed (the end of the frame it was destroyed in, a
//     scene load, the world torn down), Get() is null and stays null.
//   - An empty handle (made from null) is null. Two handles are equal when
//     they name the same object, whether or not it still exists; a handle
//     equals a pointer (or null) when it resolves to it now.
//
// Resolving is a hash lookup in World::Current(); with no world, null.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

class Component;
class GameObject;

namespace detail {
GameObject* ResolveObject(uint64_t id);
Component* ResolveComponent(uint64_t id);
uint64_t IdOf(const GameObject* object);
uint64_t IdOf(const Component* component);
} // namespace detail

class ObjectHandle {
public:
    ObjectHandle() = default;
    // Implicit, so a pointer can be stored where a handle is kept.
    ObjectHandle(const GameObject* object) : id_(detail::IdOf(object)) {} // NOLINT

    GameObject* Get() const { return id_ == 0 ? nullptr : detail::ResolveObject(id_); }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return id_ == 0; }
    // Handles compare by identity; against a pointer (or null), by what the
    // handle resolves to now.
    friend bool operator==(const ObjectHandle& a, const ObjectHandle& b) = default;
    friend bool operator==(const ObjectHandle& a, const GameObject* b) { return a.Get() == b; }
    friend bool operator==(const ObjectHandle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    uint64_t id_ = 0;
};

// A component of class T (or derived). T need only be complete where a
// handle is made or read.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(const T* component) : id_(detail::IdOf(component)) {} // NOLINT

    T* Get() const { return id_ == 0 ? nullptr : static_cast<T*>(detail::ResolveComponent(id_)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Empty() const { return id_ == 0; }
    friend bool operator==(const Handle& a, const Handle& b) = default;
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    uint64_t id_ = 0;
};

} // namespace mv
