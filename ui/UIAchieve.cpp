/*
 * Fills two kinds of list from the game tables, achievements on one panel and heroes or treasures
 * on the other, through the same pooled-row helpers. Bind looks up the parts, hooks the tabs and
 * registers the icon pictures. Enter or a tab going on then runs a refresh, which gathers the
 * matching table rows, writes the count line and hands the rows to ShowList. Bind has to run
 * before Enter, since the row template and the tabs come from it. The collection keeps plain
 * pointers into the GameGloble tables, so they hold only while those tables stay as they are.
 */
#include "ui/UIAchieve.h"
#include "ui/UIHeadManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameStat.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/GameTypes.h"
#include "framework/UISystem.h"
#include "ui/ItemIcons.h"
#include "ui/PanelKit.h"
#include "ui/UIUtils.h"

namespace {

// A key that is already registered is left alone, so binding a panel again does not make its
// picture a second time.
void RegisterIcon(const std::string& key, const std::string& name) {
    if (!name.empty() && !engine::ui::Sprites::Has(key))
        engine::ui::Sprites::Register(key, ItemIcons::Make(ItemIcons::Kind::Treasure, name));
}

// The built-in picture of `key` on the image; a key that names none shows the placeholder.
void ShowIcon(engine::ui::Image* image, const std::string& key) {
    // Leaves before the image pointer is used when the picture could not be set.
    if (!UIUtils::SetImage(image, key))
        return;
    // Written for both outcomes because rows are reused: a picture that exists clears the
    // placeholder left by an earlier entry. An empty key means no picture is wanted and turns the
    // placeholder off too.
    image->placeholder = !key.empty() && !engine::ui::Sprites::Has(key);
}

// Row `index` of a pool whose row 0 is the template itself; copies go beside it.
template <class Item>
Item* PoolItem(std::vector<std::shared_ptr<Item>>& items, engine::GameObject* templ, int index,
               bool isCreate) {
    if (index >= 0 && index < static_cast<int>(items.size()))
        return items[index].get();
    // Rows are added only at the end, which keeps the indexes without gaps: with 3 rows, index 3
    // makes the fourth, while index 5 gives null.
    if (!isCreate || !templ || index != static_cast<int>(items.size()))
        return nullptr;
    engine::GameObject* obj = templ;
    // Row 0 takes over the template object itself. Later rows are cloned from it after it has been
    // filled, so a clone may carry row 0's content until its own fill.
    if (index > 0) {
        engine::Transform* parent = templ->transform()->parent();
        obj = engine::CloneUnder(templ, parent);
        if (parent)
            engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(parent->gameObject()));
    }
    // The vector holds shared pointers, so an Item handed out earlier stays valid when push_back
    // moves the storage.
    items.push_back(std::make_shared<Item>(obj));
    return items.back().get();
}

// Walks the longer of pool and data. With 5 pooled rows and 3 entries, rows 0 to 2 are filled and
// shown and rows 3 and 4 are hidden; with 8 entries, rows 5 to 7 are made on the way.
template <class Item, class Data, class Fill>
void ShowList(std::vector<std::shared_ptr<Item>>& items, engine::GameObject* templ,
              const std::vector<Data>& datas, Fill fill) {
    const int count = static_cast<int>(datas.size());
    const int rows = std::max(static_cast<int>(items.size()), count);
    for (int i = 0; i < rows; ++i) {
        Item* item = PoolItem(items, templ, i, true);
        if (!item)
            continue;
        if (i < count)
            fill(*item, datas[i]);
        // Switched on after the fill, so a row that was hidden does not come back with its old
        // content.
        item->SetActive(i < count);
    }
}

// Null when the GameStat or its data is absent; the callers then count nothing as owned.
const GameStatData* Stats() {
    GameStat* stat = GameStat::Instance();
    return stat ? stat->StatData.get() : nullptr;
}

}  // namespace

// ---- achievements ----

UIAchieve::AchieveItem::AchieveItem(engine::GameObject* obj) : mObj(obj) {
    mIcon = PanelKit::Get<engine::ui::Image>(obj, "Root/Icon");
    mMark = PanelKit::Get<engine::ui::Image>(obj, "Root/Icon/Mark");
    mName = PanelKit::Get<engine::ui::Text>(obj, "Root/Name");
    mDesc = PanelKit::Get<engine::ui::Text>(obj, "Root/Desc");
}

void UIAchieve::AchieveItem::SetData(const AchievementData* data) {
    if (!data || !data->Data)
        return;
    const TbAchievementData* row = data->Data;
    UIUtils::SetText(mName.get(), row->name);
    UIUtils::SetText(mDesc.get(), row->describe);
    // The table row itself takes the stand-in name, as the table is what the icon is read from.
    if (row->icon.empty())
        for (const auto& item : GameGloble::achievement.Items)
            if (item.get() == row)
                item->icon = "ach_None";
    // The name is tested again for a row the search did not find in the table, so the key never
    // ends at the bare prefix.
    ShowIcon(mIcon.get(), "Achieve/" + (row->icon.empty() ? std::string("ach_None") : row->icon));
    // Progress 0.8 shows the mark and 1.0 hides it, the same limit the count in RefreshData uses.
    // It is set both ways because the row may have shown another achievement before.
    if (mMark)
        mMark->gameObject()->SetActive(data->Progress() < 1);
}

void UIAchieve::AchieveItem::SetActive(bool state) {
    if (mObj)
        mObj->SetActive(state);
}

void UIAchieve::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mItem = c.Child("List/Content/Item", "mItem");
    mDataNum = c.Get<engine::ui::Text>("DataNum", "mDataNum");
    mBtnClose = c.Get<engine::ui::Button>("btnClose", "mBtnClose");
    mFlags = UIUtils::GroupToggles(c.Child("Tabs", "mFlags"));
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClickClose(); });
    // The tab order in the layout has to follow the enum: tab 0 asks for type 1, tab 1 for type 2.
    // The type is captured by value, as the loop variable is gone by the time a tab is clicked.
    for (std::size_t i = 0; i < mFlags.size(); ++i) {
        const auto style = static_cast<AchievementType>(i + 1);
        mFlags[i]->onValueChanged.AddListener([this, style](bool on) { OnChangeFlag(style, on); });
    }
    // Registered apart from the table, because a row without an icon is skipped by RegisterIcon
    // and gets this name later, in SetData.
    RegisterIcon("Achieve/ach_None", "ach_None");
    for (const auto& row : GameGloble::achievement.Items)
        if (row)
            RegisterIcon("Achieve/" + row->icon, row->icon);
}

void UIAchieve::Enter() {
    UIPanel::Enter();
    if (!mFlags.empty())
        mFlags[0]->setIsOn(true);
    // Called directly, so the list is fresh even when the first tab was already on and raises no
    // change.
    RefreshData(AchievementType::GoldSum);
}

void UIAchieve::OnClickClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIAchieve>();
}

void UIAchieve::OnChangeFlag(AchievementType style, bool state) {
    if (state)
        RefreshData(style);
}

void UIAchieve::RefreshData(AchievementType style) {
    mDatas.clear();
    for (const auto& row : GameGloble::achievement.Items) {
        if (!row || row->condition.type != style)
            continue;
        // Copies the record. A table row the manager has no data for is left out of both the list
        // and the total.
        if (auto data = AchievementManager::Instance()->FindAchievementData(row->ID))
            mDatas.push_back(*data);
    }
    // Progress of 0.4, 1 and 1.5 gives "2 / 3".
    const auto finished = std::count_if(mDatas.begin(), mDatas.end(),
                                        [](const AchievementData& d) { return d.Progress() >= 1; });
    UIUtils::SetText(mDataNum.get(), fmt::format("{0} / {1}", finished, mDatas.size()));
    // The fill runs inside this call and SetData does not keep the pointer, so clearing mDatas at
    // the next refresh leaves no row pointing into it.
    ShowList(mAchieves, mItem.get(), mDatas,
             [](AchieveItem& item, const AchievementData& d) { item.SetData(&d); });
}

UIAchieve::AchieveItem* UIAchieve::GetItem(int index, bool isCreate) {
    return PoolItem(mAchieves, mItem.get(), index, isCreate);
}

// ---- collection ----

UIIcons::IconItem::IconItem(engine::GameObject* obj) : mObj(obj) {
    mIcon = PanelKit::Get<engine::ui::Image>(obj, "Root/Icon");
    mName = PanelKit::Get<engine::ui::Text>(obj, "Root/Name");
    mDesc = PanelKit::Get<engine::ui::Text>(obj, "Root/Desc");
}

void UIIcons::IconItem::SetData(const TbActorData* hero) {
    if (!hero)
        return;
    const GameStatData* stats = Stats();
    // Matched by table ID; null records are skipped, and without statistics the hero counts as not
    // owned.
    const bool owned = stats && std::any_of(stats->OwnActorDatas.begin(), stats->OwnActorDatas.end(),
                                            [hero](const auto& a) { return a && a->actorID == hero->ID; });
    UIUtils::SetText(mName.get(), owned ? hero->name : "???");
    UIUtils::SetText(mDesc.get(), owned ? DataHelper::GetActorDesc(hero->ID) : "");
    // The colour is set in both cases, since a reused row may still be black from an entry that
    // was not owned.
    UIUtils::SetImageColor(mIcon.get(), owned ? engine::ColorF{1, 1, 1, 1} : engine::ColorF{0, 0, 0, 1});
    ShowIcon(mIcon.get(), hero->iconName.empty() ? std::string()
                                                 : UIHeadManager::GetHead(hero->iconName, HeadSize::Small));
}

void UIIcons::IconItem::SetData(const TbTreasureData* treasure) {
    if (!treasure)
        return;
    const GameStatData* stats = Stats();
    const bool owned = stats && std::find(stats->OwnTreasureIDs.begin(), stats->OwnTreasureIDs.end(),
                                          treasure->ID) != stats->OwnTreasureIDs.end();
    UIUtils::SetText(mName.get(), owned ? treasure->name : "???");
    UIUtils::SetText(mDesc.get(), owned ? treasure->describe : "");
    UIUtils::SetImageColor(mIcon.get(), owned ? engine::ColorF{1, 1, 1, 1} : engine::ColorF{0, 0, 0, 1});
    // The prefix has to agree with the one Bind registers the treasure pictures under. An empty
    // icon gives an empty key, which ShowIcon does not answer with the placeholder.
    ShowIcon(mIcon.get(), treasure->icon.empty() ? std::string() : "Texture/Icon/" + treasure->icon);
}

void UIIcons::IconItem::SetActive(bool state) {
    if (mObj)
        mObj->SetActive(state);
}

void UIIcons::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mItem = c.Child("List/Content/Item", "mItem");
    mDataNum = c.Get<engine::ui::Text>("DataNum", "mDataNum");
    mBtnClose = c.Get<engine::ui::Button>("btnClose", "mBtnClose");
    // The returned toggles are not needed: each tab has its own refresh and is looked up by path
    // below.
    UIUtils::GroupToggles(c.Child("Tabs", "tabs"));
    mActorFlag = c.Get<engine::ui::Toggle>("Tabs/Actor", "mActorFlag");
    mTreasureFlag = c.Get<engine::ui::Toggle>("Tabs/Treasure", "mTreasureFlag");
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { OnClickClose(); });
    if (mActorFlag)
        mActorFlag->onValueChanged.AddListener([this](bool on) {
            if (on)
                RefreshActors();
        });
    // Both tabs refill the same mIcons pool, so the tab going off must do nothing, or it could
    // overwrite the list just shown.
    if (mTreasureFlag)
        mTreasureFlag->onValueChanged.AddListener([this](bool on) {
            if (on)
                RefreshTreasures();
        });
    for (const auto& row : GameGloble::treasures.Items)
        if (row)
            RegisterIcon("Texture/Icon/" + row->icon, row->icon);
    // The same country filter as in RefreshActors, so pictures are made just for heroes that can
    // be listed.
    for (const auto& row : GameGloble::actors.Items)
        if (row && row->country == static_cast<int>(ActorCountry::Shu))
            RegisterIcon("Head/" + row->iconName, row->iconName);
}

void UIIcons::Enter() {
    UIPanel::Enter();
    if (mActorFlag)
        mActorFlag->setIsOn(true);
    RefreshActors();
}

void UIIcons::OnClickClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIIcons>();
}

void UIIcons::RefreshActors() {
    mActors.clear();
    for (const auto& row : GameGloble::actors.Items)
        if (row && row->country == static_cast<int>(ActorCountry::Shu))
            mActors.push_back(row.get());
    // Counted among the listed heroes, so the line never reads more owned than listed.
    const GameStatData* stats = Stats();
    // Goes over the listed heroes, not the owned records: heroes 1, 2 and 3 against owned IDs 1, 1
    // and 9 give "1 / 3".
    const auto owned = std::count_if(mActors.begin(), mActors.end(), [stats](const TbActorData* hero) {
        return stats && std::any_of(stats->OwnActorDatas.begin(), stats->OwnActorDatas.end(),
                                    [hero](const auto& a) { return a && a->actorID == hero->ID; });
    });
    UIUtils::SetText(mDataNum.get(), fmt::format("{0} / {1}", owned, mActors.size()));
    ShowList(mIcons, mItem.get(), mActors, [](IconItem& item, const TbActorData* d) { item.SetData(d); });
}

void UIIcons::RefreshTreasures() {
    mTreasures.clear();
    for (const auto& row : GameGloble::treasures.Items)
        if (row)
            mTreasures.push_back(row.get());
    // Distinct owned ids of the table.
    const GameStatData* stats = Stats();
    const auto owned = std::count_if(mTreasures.begin(), mTreasures.end(), [stats](const TbTreasureData* t) {
        return stats && std::find(stats->OwnTreasureIDs.begin(), stats->OwnTreasureIDs.end(), t->ID) !=
                            stats->OwnTreasureIDs.end();
    });
    UIUtils::SetText(mDataNum.get(), fmt::format("{0} / {1}", owned, mTreasures.size()));
    ShowList(mIcons, mItem.get(), mTreasures,
             [](IconItem& item, const TbTreasureData* d) { item.SetData(d); });
}

UIIcons::IconItem* UIIcons::GetItem(int index, bool isCreate) {
    return PoolItem(mIcons, mItem.get(), index, isCreate);
}

// Any style other than Treasures lists the heroes. The tabs are not moved, so a caller who wants
// them to match the list sets the toggle as well.
void UIIcons::CheckData(IconStyle style) {
    if (style == IconStyle::Treasures)
        RefreshTreasures();
    else
        RefreshActors();
}
