// The plain-object singleton bases. Each closed type (each T) has its own storage.
//
//   Singleton<T>        the one T, made with T's public parameterless constructor on first use and
//                       kept for the rest of the run; nothing replaces it.
//   Singleton_Class<T>  the one T, made on first use under a lock (tested before and after taking
//                       it), so two threads never make two; T's constructor may be private if T
//                       befriends Singleton_Class<T>. SetInstance replaces it.
//   Singleton_New<T>    only what SetInstance stored; null until then.
// Instances live until the end of the run (or until SetInstance replaces them). Only
// Singleton_Class locks; the others are main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

template <class T>
class Singleton {
  public:
    static T* Instance() {
        static T instance;
        return &instance;
    }

  protected:
    Singleton() = default;
};

template <class T>
class Singleton_Class {
  public:
    static T* Instance() {
        T* current = _instance.load(std::memory_order_acquire);
        if (current)
            return current;
        std::lock_guard<std::mutex> lock(SyncObject());
        current = _instance.load(std::memory_order_relaxed);
        if (!current) {
            // The constructor may be private (T befriends this base), which make_unique cannot reach.
            owned_.reset(new T());
            current = owned_.get();
            _instance.store(current, std::memory_order_release);
        }
        return current;
    }
    static void SetInstance(std::unique_ptr<T> value) {
        std::lock_guard<std::mutex> lock(SyncObject());
        owned_ = std::move(value);
        _instance.store(owned_.get(), std::memory_order_release);
    }

  protected:
    Singleton_Class() = default;

  private:
    static std::mutex& SyncObject() {
        static std::mutex mutex;
        return mutex;
    }
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::unique_ptr<T> owned_;
};

template <class T>
class Singleton_New {
  public:
    static T* Instance() { return _instance.get(); }
    static void SetInstance(std::unique_ptr<T> value) { _instance = std::move(value); }

  protected:
    Singleton_New() = default;

  private:
    static inline std::unique_ptr<T> _instance;
};
