// A clean engine, catalog and loader for the tests of stores, pools and systems, the pool and text
// store they share, and helpers that register object templates and catalog entries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/ComponentPool.h"
#include "framework/RunReset.h"
#include "framework/TStoreSO.h"

// A pooled item that counts its repairs.
struct TestItem : ComponentItem {
    int repairs = 0;
    void Repair(int) override { ++repairs; }
};

// A pool of TestItem instances whose reference is the entry's.
class TestPool : public ComponentPool<TestItem> {
  public:
    ComponentReference<TestItem> _Reference;
    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        ComponentPool<TestItem>::Configure(entry);
        _Reference = ComponentReference<TestItem>(entry.reference);
    }
};

// A text address whose reference is the entry's, and a store of them.
class TextAddress : public AssetAddress<engine::TextAsset> {
  public:
    engine::AssetReference _Reference;
    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        AssetAddress<engine::TextAsset>::Configure(entry);
        _Reference = engine::AssetReference(entry.reference);
    }
};
class TextStore : public AssetStoreSO<TextAddress, engine::TextAsset> {
  public:
    std::string_view ConstType() const override { return "TestConst"; }
};

struct StoreFixture : ::testing::Test {
    // Names of the templates in the order their instances were built.
    std::vector<std::string> built;

    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        RunReset::ResetForNewRun();
        engine::Catalog::Reset();
    }

    // A template "name" whose instance carries a TestItem (or nothing with withItem false).
    void Template(const std::string& name, bool withItem = true) {
        engine::Templates::Register(name, [this, name, withItem](engine::Transform* parent) {
            built.push_back(name);
            engine::GameObject* go = engine::GameObject::Create(name, parent);
            if (withItem)
                go->AddComponent<TestItem>();
            return go;
        });
    }
    static engine::CatalogEntry Entry(std::string key, std::string group, int sort = 0, bool keep = false) {
        engine::CatalogEntry e;
        e.key = key;
        e.group = std::move(group);
        e.sort = sort;
        e.keep = keep;
        e.target = key;
        e.reference = key;
        return e;
    }
    static engine::CatalogEntry SceneEntry(std::string key, std::string group, int sort,
                                           engine::LoadSceneMode mode) {
        engine::CatalogEntry e = Entry(std::move(key), std::move(group), sort);
        e.kind = engine::CatalogEntry::Kind::Scene;
        e.mode = mode;
        return e;
    }
    // Steps frames until the task has finished (at most 20).
    template <class T>
    static void Finish(const engine::Task<T>& task) {
        engine::Engine::RunUntil([&] { return task.IsCompleted(); }, 20);
        ASSERT_TRUE(task.IsCompleted());
    }
};
