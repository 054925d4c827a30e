// The promotion preview: the model id by camp and tier, one model kept until the id changes, a hero
// without a model row hiding the old one, and the preview camera drawing the model into its picture.
#include "units/ActorTransfer.h"

#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "support/ActorScene.h"
#include "support/ScreenShots.h"
#include "units/ActorController.h"
#include "units/ActorData.h"

namespace {

class ActorTransferTest : public ActorSceneTest {
  protected:
    // The order counts: the template has to be registered before it can be made by name, and
    // building it is what brings the instance into being that Instance() then returns.
    void SetUp() override {
        ActorSceneTest::SetUp();
        engine::Screen::Reset();
        ActorTransfer::RegisterTemplate();
        engine::Templates::Make("ActorTransfer")->Build(nullptr, true);
        transfer = ActorTransfer::Instance();
        ASSERT_NE(transfer, nullptr);
    }
    ActorTransfer* transfer = nullptr;
};

// An id of 0 means that the camp has no model of its own, and the id of Our in the same tier is
// used instead. A high-tier friend has 0 and gets 20, not the lower friend's 11; a low-tier enemy
// has 0 and gets 10. The camp None also takes the value of Our.
TEST_F(ActorTransferTest, ModelIdByCampAndTier) {
    TbActorData row;
    row.modelID = 10;
    row.modelIDFriend = 11;
    row.modelIDEnemy = 0;
    row.modelIDHigh = 20;
    row.modelIDHighFriend = 0;
    row.modelIDHighEnemy = 57;
    const struct {
        ActorGroupType camp;
        bool high;
        int expect;
    } cases[] = {{ActorGroupType::Our, false, 10},    {ActorGroupType::Our, true, 20},
                 {ActorGroupType::Friend, false, 11}, {ActorGroupType::Friend, true, 20},
                 {ActorGroupType::Enemy, false, 10},  {ActorGroupType::Enemy, true, 57},
                 {ActorGroupType::None, true, 20}};
    for (const auto& k : cases)
        EXPECT_EQ(ActorTransfer::FindActorModelID(row, k.camp, k.high), k.expect)
            << static_cast<int>(k.camp) << k.high;
}

TEST_F(ActorTransferTest, OneModelIsKeptUntilItsIdChanges) {
    ActorData hero;
    ASSERT_TRUE(hero.Init(1, 1, ActorGroupType::Our, false));
    transfer->ChangeActor(hero, false);
    engine::GameObject* first = transfer->Actor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(transfer->ModelID(), 101);
    EXPECT_NEAR(first->transform()->localEulerAngles().y, 135, 0.01f);
    transfer->ChangeActor(hero, false);
    EXPECT_EQ(transfer->Actor(), first);
    // The hero is the same and just the tier changes, which is enough to change the id from 101 to
    // 201 and replace the model.
    transfer->ChangeActor(hero, true);
    EXPECT_EQ(transfer->ModelID(), 201);
    EXPECT_NE(transfer->Actor(), first);
    // A Ref is false once its object is gone, so the old model was destroyed and not merely
    // hidden.
    EXPECT_FALSE(engine::Ref<engine::GameObject>(first));

    engine::GameObject* high = transfer->Actor();
    TbActorData missing;
    missing.ID = 77;
    missing.modelID = 9999;
    engine::LogCapture log;
    EXPECT_EQ(transfer->MakeActor(&missing, nullptr, ActorGroupType::Our, false), nullptr);
    EXPECT_TRUE(log.Contains("Not found actor(id=77,modelID9999)."));
    // When no model row is found, the model shown before is switched off but still exists, unlike
    // in the replacement above.
    EXPECT_FALSE(high->activeSelf());
}

TEST_F(ActorTransferTest, ThePreviewCameraDrawsTheModelIntoItsPicture) {
    ActorData hero;
    ASSERT_TRUE(hero.Init(2, 1, ActorGroupType::Our, false));
    transfer->ChangeActor(hero, false);
    auto* c = transfer->Actor()->GetComponent<ActorController>();
    // The model has to be loaded and its parts bound before rendering, or the picture would be
    // taken too early.
    ASSERT_TRUE(engine::Engine::RunUntil([c] { return c->enabled(); }, 20));
    engine::Engine::Step();
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    engine::Graphics::Render(*backend);
    const engine::RgbImage& picture = transfer->MainTexture()->ReadPixelsRGB();
    ASSERT_EQ(picture.width, 512);
    // Our blue tunic shows in the middle of the picture.
    int blue = 0;
    // The window is 256 by 320 pixels, 81920 in all, so the 500 asked for below are less than one
    // percent. That leaves room for changes in pose or light.
    for (int y = 128; y < 448; ++y)
        for (int x = 128; x < 384; ++x) {
            // Three bytes per pixel, row after row: (128, 128) in a picture 512 wide starts at
            // byte (128 * 512 + 128) * 3 = 196992.
            const auto* p = &picture.pixels[static_cast<std::size_t>(y * picture.width + x) * 3];
            // Blue must be bright and also exceed red by more than 80, which keeps white and grey
            // out: 255 is not above 255 + 80. The sum is computed as int, so it cannot wrap at
            // 255.
            blue += p[2] > 150 && p[2] > p[0] + 80 ? 1 : 0;
        }
    EXPECT_GT(blue, 500);
}

}  // namespace
