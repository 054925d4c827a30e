// For tests of a configuration asset: while it lives, the asset's cached instance is put aside and the
// content root points at the given folder, so that the next T::Instance() reads T's file from there;
// afterwards the previous instance and root come back.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Paths.h"
#include "framework/ScriptableSingleton.h"

template <class T>
class FreshConfigAsset {
  public:
    explicit FreshConfigAsset(std::string contentRoot)
        : saved_(std::move(Cache::cachedInstance)), root_(engine::Paths::ContentRoot()) {
        engine::Paths::SetContentRoot(std::move(contentRoot));
    }
    ~FreshConfigAsset() {
        Cache::cachedInstance = std::move(saved_);
        engine::Paths::SetContentRoot(root_);
    }
    FreshConfigAsset(const FreshConfigAsset&) = delete;
    FreshConfigAsset& operator=(const FreshConfigAsset&) = delete;

  private:
    struct Cache : T {
        using ScriptableSingleton<T>::cachedInstance;
    };
    std::unique_ptr<T> saved_;
    std::string root_;
};
