// Identity and lifetime of everything the object store owns (objects, components), and Ref<T>, the
// only way to keep hold of one beyond the current call.
//
// The store (GameObject.cpp) owns every object; nothing else frees one. Destroying an object ends its
// life at once for every observer (its hooks have run, every Ref to it tests false, finds no longer
// return it), while its memory lives on until the end of the frame step, so code that is still
// running inside a destroyed object's method returns safely. Raw pointers handed out by the store are
// valid for the current call; keep a Ref<T> for anything longer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;
// Ends an asset's life (see engine/assets/Asset.h): every Ref to it tests false from then on.
void EndAssetLife(Object* asset);

namespace detail {
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
  public:
    virtual ~Object() = default;

    virtual const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    // A counter, unique for the run; creation order.
    std::uint64_t GetInstanceID() const { return id_; }
    // False once destroyed.
    bool IsAlive() const { return life_->object != nullptr; }

  protected:
    Object();
    // A copy is a new object: it takes the name only.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

  private:
    template <class>
    friend class Ref;
    friend class ObjectStore;
    friend void EndAssetLife(Object* asset);
    std::shared_ptr<detail::Life> life_;
    std::uint64_t id_;
    std::string name_;
};

// A weak reference that tests false once its object is destroyed; comparing two Refs compares what
// they point at now (so a destroyed one equals nullptr).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object)
            life_ = static_cast<const Object*>(object)->life_;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
