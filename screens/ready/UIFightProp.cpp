/*
 * Lists the medicines in the bag and applies the chosen one either to a unit in battle or to a
 * hero in preparation. After the panel is entered, the caller must call one of the two SetActor
 * overloads, which picks the mode, stores the target and fills the pooled rows. A click on a row
 * goes through ClickSelect, which opens the confirmation, and its yes button runs UseProp. From
 * there isFight sends the medicine to GameEngine or to EatInPreparation, which removes it from the
 * record once an attribute has risen.
 */
#include "screens/ready/UIFightProp.h"

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "battle/GameEngine.h"
#include "data/GameBag.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Layout.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "screens/hud/UIFightOperate.h"
#include "ui/PanelKit.h"
#include "ui/UIAutoText.h"
#include "units/ActorData.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"

namespace TavrelFrame::UI {

namespace {

constexpr int kIconSize = 64;
// RegisterIcons and PropItem::SetData both build their sprite key from this prefix and the award
// icon name; if the two differed, a row would not find its drawn picture.
constexpr const char* kIconFolder = "Texture/Icon/";

// A medicine's picture: a gourd for recovery, a round pill for ability medicines, in a colour of
// the row's id so neighbouring rows are told apart, with a light rim and a highlight.
std::shared_ptr<engine::Picture> MakeMedicineIcon(const TbMedicineData& row) {
    const bool pill = row.medicineType == MedicineType::NengLi;
    // Turns the id into a position on a six-part colour wheel. ID 1 gives 47 / 60 = 0.78, so x is
    // 0.78 and the base is {1, 0.78, 0}; ID 2 gives 94 / 60 = 1.57, so x is 0.43 and the base is
    // {0.43, 1, 0}.
    const float hue = static_cast<float>((row.ID * 47) % 360) / 60.f;
    const float x = 1 - std::abs(std::fmod(hue, 2.f) - 1);
    const std::array<std::array<float, 3>, 6> sextant = {
        {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
    const auto& base = sextant[static_cast<int>(hue) % 6];
    // The buffer starts fully transparent, so pixels skipped as outside the shape need no write.
    std::vector<std::uint8_t> rgba(kIconSize * kIconSize * 4, 0);
    const float c = (kIconSize - 1) / 2.f;
    for (int py = 0; py < kIconSize; ++py) {
        for (int px = 0; px < kIconSize; ++px) {
            const float dx = px - c, dy = py - c;
            // Distance to the shape's edge, as a fraction: below 1 is inside.
            float d;
            if (pill) {
                d = std::hypot(dx, dy) / (c - 2);
            } else {
                const float body = std::hypot(dx, dy - 10) / 20.f;
                const float neck = std::hypot(dx, dy + 14) / 12.f;
                const float stem = (std::abs(dx) < 4 && dy > -30 && dy < -20) ? 0.5f : 2.f;
                // The smallest of the three distances joins body, neck and stem into one shape.
                // Where body and neck overlap the smaller value wins, so no rim is drawn through
                // the inside.
                d = std::min({body, neck, stem});
            }
            if (d > 1)
                continue;
            std::uint8_t* p = &rgba[(py * kIconSize + px) * 4];
            // The outer 14 percent of the radius is rim. The stem has a fixed distance of 0.5, so
            // it is filled without a rim of its own.
            const bool rim = d > 0.86f;
            const bool shine = std::hypot(dx + c * 0.3f, dy + c * 0.3f) < c * 0.18f;
            // Brightness falls from 1 at the centre to 0.55 at the edge, which makes the flat
            // shape look round. Rim and highlight ignore it, and the rim wins over the highlight.
            const float shade = 0.55f + 0.45f * (1 - d);
            for (int i = 0; i < 3; ++i) {
                const float v = rim ? 0.95f : shine ? 1.f : (0.35f + 0.6f * base[i]) * shade;
                p[i] = static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255);
            }
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Picture>(kIconSize, kIconSize, std::move(rgba));
}

// The base attributes a medicine can raise, in the record's order of gains.
std::map<HeroPoint, int> BaseAttributes(const ActorData& a) {
    // EatInPreparation compares two of these maps, so an attribute missing here would not count as
    // a gain, and a medicine raising that one alone would not be spent.
    return {{HeroPoint::HP, a.actorBaseHP},         {HeroPoint::CE, a.actorBaseCE},
            {HeroPoint::MP, a.actorBaseMP},         {HeroPoint::INT, a.actorBaseINT},
            {HeroPoint::AGI, a.actorBaseAGI},       {HeroPoint::TE, a.actorBaseTE},
            {HeroPoint::Luck, a.actorBaseLuck},     {HeroPoint::DEF, a.actorBaseDEF},
            {HeroPoint::Spirit, a.actorBaseSpirit}, {HeroPoint::Leadership, a.actorBaseLeadership},
            {HeroPoint::Move, a.actorBaseMove}};
}

}  // namespace

// ---- rows ----

UIFightProp::PropItem::PropItem(engine::GameObject* obj, int index) : mObj(obj), mIndex(index) {
    if (!obj)
        return;
    obj->setName("Prop_" + std::to_string(index));
    mBtn = obj->GetComponent<engine::ui::Button>();
    bgImage = obj->GetComponent<engine::ui::Image>();
    if (engine::Transform* t = obj->transform()->Find("Selected"))
        Selected = t->gameObject();
    Icon = PanelKit::Get<engine::ui::Image>(obj, "Icon");
    Name = PanelKit::Get<engine::ui::Text>(obj, "Name");
    Count = PanelKit::Get<engine::ui::Text>(obj, "Count");
}

// Keeps a copy of the row, so the entry does not depend on the table afterwards. Null just clears
// the copy and leaves the old texts, and UseProp then ignores the entry.
void UIFightProp::PropItem::SetData(const TbMedicineData* data, int count) {
    if (!data) {
        mDate.reset();
        return;
    }
    mDate = *data;
    if (Icon)
        Icon->sprite = kIconFolder + GameGloble::GetAwardIconName(GameAwardType::Medicine, data->ID);
    if (Name)
        Name->text = data->name;
    if (Count)
        Count->text = std::to_string(count);
}

void UIFightProp::PropItem::SetSelect(bool selected) {
    if (Selected)
        Selected->SetActive(selected);
}

void UIFightProp::PropItem::SetActive(bool active) {
    if (mObj)
        mObj->SetActive(active);
}

void UIFightProp::PropItem::SetBgColor(engine::ColorF color) {
    if (bgImage)
        bgImage->color = color;
}

void UIFightProp::PropItem::SetListener(std::function<void()> action) {
    if (!mBtn)
        return;
    mBtn->onClick.RemoveAllListeners();
    mBtn->onClick.AddListener(std::move(action));
}

// ---- panel ----

GameBag* UIFightProp::mBag() {
    // The bag still belongs to the record, so the pointer should be fetched anew for each use and
    // not stored.
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData)
        return nullptr;
    return records->NowGameRecordData->gameBag.get();
}

// Pictures are drawn only for keys that have no sprite yet, so existing art is kept and binding
// again does not redraw anything.
void UIFightProp::RegisterIcons() {
    for (const auto& row : GameGloble::medicines.Items) {
        if (!row)
            continue;
        const std::string key = kIconFolder + GameGloble::GetAwardIconName(GameAwardType::Medicine, row->ID);
        if (!engine::ui::Sprites::Has(key))
            engine::ui::Sprites::Register(key, MakeMedicineIcon(*row));
    }
}

void UIFightProp::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    propItem = c.Child("List/Content/Prop_0", "propItem");
    BtnClose = c.Get<engine::ui::Button>("BtnClose", "BtnClose");
    ObjAskDlg = c.Child("AskDlg", "ObjAskDlg");
    BtnYes = c.Get<engine::ui::Button>("AskDlg/BtnYes", "BtnYes");
    BtnNo = c.Get<engine::ui::Button>("AskDlg/BtnNo", "BtnNo");
    Explain = c.Get<UIAutoText>("Explain", "Explain");
    // The template stays hidden until GetPropItem turns it into row 0 and RefreshProps shows it.
    if (propItem)
        propItem->SetActive(false);
    if (ObjAskDlg)
        ObjAskDlg->SetActive(false);
    if (BtnClose)
        BtnClose->onClick.AddListener([this] { Close(); });
    if (BtnYes)
        BtnYes->onClick.AddListener([this] { UseProp(); });
    if (BtnNo)
        BtnNo->onClick.AddListener([this] {
            if (ObjAskDlg)
                ObjAskDlg->SetActive(false);
        });
    if (Explain) {
        Explain->Validate();
        Explain->SetMsg(std::string());
    }
    RegisterIcons();
}

// Both targets are dropped on entry, so a hero from the last visit cannot receive a medicine. This
// is why SetActor must come after entering.
void UIFightProp::Enter() {
    mActor = nullptr;
    mData.reset();
    UIPanel::Enter();
}

// The panel is reused, so the open question, the highlight and the description are cleared here;
// otherwise the next visit would start with the old choice still pending.
void UIFightProp::Exit() {
    UIPanel::Exit();
    if (ObjAskDlg && ObjAskDlg->activeSelf())
        ObjAskDlg->SetActive(false);
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = nullptr;
    if (Explain)
        Explain->SetMsg(std::string());
}

// Battle mode: every medicine in the bag with a table row is listed, and UseProp hands the choice
// to the engine.
void UIFightProp::SetActor(GameActor* actor) {
    mActor = actor;
    isFight = true;
    RefreshProps(true);
}

// Preparation mode: only NengLi medicines are listed, matching the record method that
// EatInPreparation calls.
void UIFightProp::SetActor(std::shared_ptr<ActorData> actor) {
    mData = std::move(actor);
    isFight = false;
    RefreshProps(false);
}

void UIFightProp::RefreshProps(bool fight) {
    GameBag* bag = mBag();
    if (!bag)
        return;
    if (!propItem) {
        LogUtils::Error("选择药品界面----药品Item模板丢失！");
        return;
    }
    const auto& medicines = bag->Medicines;
    if (medicines.Count() == 0) {
        if (PropItem* first = GetPropItem(0, true))
            first->SetActive(false);
    }
    // One row per medicine in the bag is the upper bound; the filter below may use fewer.
    for (int i = static_cast<int>(mProps.size()); i < static_cast<int>(medicines.Count()); ++i)
        GetPropItem(i, true);
    int idx = 0;
    // idx advances only for rows that pass the filter, so the list has no gaps. With three
    // medicines of which two are NengLi, preparation fills rows 0 and 1 and the loop below hides
    // row 2.
    for (const auto& [id, count] : medicines) {
        const TbMedicineData* row = GameGloble::medicines.Find(id);
        if (!row || !(fight || row->medicineType == MedicineType::NengLi))
            continue;
        PropItem* item = GetPropItem(idx, true);
        item->SetData(row, count);
        item->SetActive(true);
        item->SetSelect(false);
        ++idx;
    }
    for (int i = idx; i < static_cast<int>(mProps.size()); ++i)
        mProps[i]->SetActive(false);
    if (engine::Transform* content = propItem->transform()->parent())
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(content->gameObject()));
}

// Returns the row at index, creating all rows up to it when isCreate is set. The result is null
// for a negative index, or for a new row without permission or template. Rows are held by shared
// pointers, so the raw pointers returned here and kept by the listeners survive growth of mProps.
UIFightProp::PropItem* UIFightProp::GetPropItem(int index, bool isCreate) {
    if (index < 0)
        return nullptr;
    if (index < static_cast<int>(mProps.size()))
        return mProps[index].get();
    if (!isCreate || !propItem)
        return nullptr;
    for (int i = static_cast<int>(mProps.size()); i <= index; ++i) {
        engine::GameObject* obj =
            i == 0 ? propItem.get() : engine::CloneUnder(propItem.get(), propItem->transform()->parent());
        auto item = std::make_shared<PropItem>(obj, i);
        // The tint follows the row's position, not its medicine, so the stripes stay regular after
        // filtering.
        if (i % 2 == 1)
            item->SetBgColor(PropColor2);
        item->SetActive(false);
        item->SetSelect(false);
        PropItem* raw = item.get();
        item->SetListener([this, raw] { ClickSelect(raw); });
        mProps.push_back(std::move(item));
    }
    return mProps[index].get();
}

// The old highlight is cleared before the new one is set, so clicking the selected row again
// leaves it lit. Nothing is used yet; that waits for BtnYes.
void UIFightProp::ClickSelect(PropItem* item) {
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = item;
    if (mSelect)
        mSelect->SetSelect(true);
    if (Explain)
        Explain->SetMsg(item && item->mDate ? item->mDate->describe : std::string());
    if (ObjAskDlg)
        ObjAskDlg->SetActive(true);
}

void UIFightProp::UseProp() {
    if (!mSelect || !mSelect->mDate)
        return;
    // The row is copied before the panels are popped, because Exit resets mSelect and the
    // selection could no longer be read afterwards.
    const TbMedicineData medicine = *mSelect->mDate;
    if (UISystem* ui = Game::UI()) {
        ui->Pop<UIFightProp>();
        ui->Pop<UIFightOperate>();
    }
    LogUtils::LogFormat("使用药品：{0}", medicine.name);
    if (isFight) {
        if (GameEngine* engine = GameEngine::Instance())
            engine->ActorUseProp(mActor.get(), medicine.ID, false);
        return;
    }
    if (mData)
        EatInPreparation(medicine.ID);
}

// The record method reports every positive value of the row as gained, caps or not; what counts is
// what actually rose, so a medicine is spent only for a real gain.
void UIFightProp::EatInPreparation(int medicineId) {
    std::shared_ptr<ActorData> hero = mData;
    // Snapshot taken before eating. The callback below captures it and the hero by reference, so
    // it must run before this method returns and must not be stored.
    const std::map<HeroPoint, int> before = BaseAttributes(*hero);
    hero->EatMedicineOnlyNengLi(medicineId,
                                [&](const std::string& name, const std::map<HeroPoint, int>* gains) {
                                    if (!gains)
                                        return;
                                    std::map<HeroPoint, int> applied;
                                    // If HP stood at 100 and is now 103, applied holds 3 for it,
                                    // whatever the row promised. Both maps have the same keys, so
                                    // before.at cannot throw.
                                    for (const auto& [point, value] : BaseAttributes(*hero)) {
                                        const int rise = value - before.at(point);
                                        if (rise > 0)
                                            applied[point] = rise;
                                    }
                                    // With every attribute already at its cap nothing rose, so the
                                    // method stops before the removal and the medicine stays in
                                    // the bag.
                                    if (applied.empty()) {
                                        PanelKit::Toast("属性已达上限！");
                                        return;
                                    }
                                    if (GameRecordManager* records = GameRecordManager::Instance())
                                        records->RemoveMedicine(medicineId, 1);
                                    // The message gets the measured rises and not the gains passed
                                    // in, so the player sees what the hero really received.
                                    ActorHelp::ShowATRAddMsg(name, &applied);
                                    if (AudioSystem* audio = Game::Audio())
                                        audio->SoundAsync("Effect_ChiYao", 0);
                                });
}

void UIFightProp::Close() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightProp>();
}

}  // namespace TavrelFrame::UI
