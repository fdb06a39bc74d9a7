#pragma once
#include <memory>
#include <type_traits>

namespace platform::engine {

struct Lifetime {
    bool alive = true;
};

// Base of everything a world owns (objects and components): carries the lifetime that weak
// handles watch.
class Object {
  public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Lifetime>& Life() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    std::shared_ptr<Lifetime> life_;
};

// A weak handle to an object or component: false (and null) once its target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

  private:
    template <class U>
    friend class Ref;
    std::shared_ptr<Lifetime> life_;
    T* ptr_ = nullptr;
};

}  // namespace platform::engine
