// The units' scene for tests: a fresh engine over the campaign's content (tables, catalog) with the
// generated unit looks registered, and a model row written out in the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "presentation/ActorLooks.h"

class ActorSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        engine::Catalog::Reset();
        engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
        GameGloble::LoadTable();
        ActorLooks::RegisterAll();
    }
    void TearDown() override { engine::Engine::Reset(); }

    static TbActorModelData Row(std::string body, std::string horse = {}, std::string weapon = {},
                                int weaponType = 1, float speed = 2) {
        TbActorModelData row;
        row.ModelID = 900;
        row.Name = "沈岚";
        row.ActorAsset = std::move(body);
        row.HorseAsset = std::move(horse);
        row.WeaponAsset = std::move(weapon);
        row.WeaponBone = "Bone_RightHand";
        row.WeaponType = weaponType;
        row.WeaponJob = 1;
        row.MoveSpeed = speed;
        return row;
    }
};
