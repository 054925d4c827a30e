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
#include <typeinfo>
#include <unordered_map>

namespace engine {

class Object;
// Ends an asset's life (see engine/assets/Asset.h): every Ref to it tests false from then on.
void EndAssetLife(Object* asset);

namespace detail {
struct Life {
    Object* object = nullptr;
};

// The Refs made while Instantiate copies a component, kept so that, once the whole subtree exists,
// those naming a part of the original can be pointed at the copy's counterpart. Only the object
// store opens one (GameObject.cpp); a Ref notes itself only while `recording` is on and forgets
// itself when it dies before the remap.
struct CopiedRefs {
    using Counterparts = std::unordered_map<const Object*, Object*>;
    using Remap = void (*)(void* ref, const Counterparts& counterparts);
    static inline CopiedRefs* open = nullptr;
    bool recording = false;
    std::unordered_map<void*, Remap> refs;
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
        Note();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : life_(other.life_), ptr_(other.ptr_) { Note(); }
    Ref(Ref&& other) noexcept : life_(std::move(other.life_)), ptr_(other.ptr_) { Note(); }
    Ref& operator=(const Ref& other) {
        life_ = other.life_;
        ptr_ = other.ptr_;
        Note();
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        life_ = std::move(other.life_);
        ptr_ = other.ptr_;
        Note();
        return *this;
    }
    ~Ref() {
        if (detail::CopiedRefs::open)
            detail::CopiedRefs::open->refs.erase(this);
    }

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    void Note() {
        detail::CopiedRefs* open = detail::CopiedRefs::open;
        if (open && open->recording && ptr_)
            open->refs[this] = &Remap;
    }
    // T may be incomplete where a Ref is copied, so the counterpart's T is found at the same offset
    // from its Object as in the original (the copy is of the same type).
    static void Remap(void* ref, const detail::CopiedRefs::Counterparts& counterparts) {
        Ref& self = *static_cast<Ref*>(ref);
        const Object* target = self.life_ ? self.life_->object : nullptr;
        if (!target)
            return;
        auto found = counterparts.find(target);
        if (found == counterparts.end() || typeid(*found->second) != typeid(*target))
            return;
        const auto offset = reinterpret_cast<const char*>(self.ptr_) - reinterpret_cast<const char*>(target);
        self.ptr_ = reinterpret_cast<T*>(reinterpret_cast<char*>(found->second) + offset);
        self.life_ = found->second->life_;
    }

    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
