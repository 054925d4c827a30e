/*
 * Runs the panel stack with two real panels, a title sorted at 10 and a loading panel at 100, and
 * checks which one runs, shows or closes after each push and pop. SetUp builds the chain a push
 * depends on: catalog entries for the store, templates under the same keys, then the system with
 * its store set before Run.
 */
#include "framework/UISystem.h"

#include <gtest/gtest.h>

#include "screens/UIStart.h"
#include "tests/framework/StoreFixture.h"

using namespace engine;

namespace {

struct UISystemTest : StoreFixture {
    UISystem* ui = nullptr;

    // The base step comes first because it clears the catalog that the loop then fills.
    void SetUp() override {
        StoreFixture::SetUp();
        for (auto [key, sort] : {std::pair{"UI_Start", 10}, {"UI_Loading", 100}}) {
            Catalog::Add("UIStoreSO", Entry(key, "Start", sort));
            // Copied into a string so that the comparison in the template is by content; key is a
            // plain char pointer.
            std::string name = key;
            Templates::Register(key, [name](Transform* parent) {
                GameObject* go = GameObject::Create(name, parent);
                if (name == "UI_Start")
                    go->AddComponent<UIStart>();
                else
                    go->AddComponent<UILoading>();
                return go;
            });
        }
        UIFlagAttribute::Declare(UIConst::UI_START, typeid(UIStart));
        ui = GameObject::Create("UI")->AddComponent<UISystem>();
        auto store = std::make_shared<UIStoreSO>();
        store->LoadCatalog("UIStoreSO");
        ui->SetStore(store);
        ui->Run();
    }
    template <class T>
    T* Push() {
        // A push answers through a task, so frames are stepped before its result is read.
        Task<T*> t = ui->Push<T>();
        Finish(t);
        return t.Result();
    }
};

}  // namespace

TEST_F(UISystemTest, PushClosesHigherSortedPanelsAndPausesTheOneBelow) {
    UIStart* start = Push<UIStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isRuning);
    EXPECT_EQ(start->Sorting(), 10);
    EXPECT_EQ(Push<UIStart>(), start);  // already on top: nothing changes
    EXPECT_EQ(ui->Stack().size(), 1u);

    UILoading* loading = Push<UILoading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(start->isRuning);  // paused, still visible
    EXPECT_EQ(start->Alpha(), 1);
    EXPECT_TRUE(loading->isRuning);

    // The title again: the loading panel above it closes and the title resumes.
    EXPECT_EQ(Push<UIStart>(), start);
    EXPECT_EQ(ui->Stack().size(), 1u);
    // The closed panel is hidden by its alpha, and its object can still be read.
    EXPECT_EQ(loading->Alpha(), 0);
    EXPECT_TRUE(start->isRuning);

    EXPECT_EQ(ui->Pop(), nullptr);  // never the last one
    EXPECT_TRUE(start->isRuning);
    EXPECT_EQ(ui->Pop<UILoading>(), nullptr);  // not on top: nothing
    EXPECT_EQ(ui->Stack().size(), 1u);
    // Naming the top panel's type removes even the last one, which the plain Pop above refuses to
    // do.
    ui->Pop<UIStart>();
    EXPECT_TRUE(ui->Stack().empty());
    EXPECT_FALSE(start->isRuning);

    // The title comes back as the same object: start, stopped by the pop, is running again below.
    Push<UIStart>();
    ui->Clear();
    EXPECT_EQ(ui->PopPanel(), nullptr);
    EXPECT_TRUE(start->isRuning);  // Clear runs no lifecycle step
}
