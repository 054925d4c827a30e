/*
 * Draws attribute bars and gathers them into lists by attribute. The setters of a bar write its
 * texts and fill, sharing Ratio for the fraction and SetFill for the limits; SetInfo also stores
 * the range that Play later animates, so it must be called first. The two plane classes find their
 * bars by child name through CollectBars, and the hero-point plane can also collect pointer
 * handles, which BindHandle connects to the description box.
 */
#include "screens/bars/UIBaseBar.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

#include "data/AuxLists.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/StringUtils.h"
#include "ui/PanelKit.h"

namespace TavrelFrame::UI {

namespace {

// A max below 1 gives 0. The result is not limited here: 12 of 10 gives 1.2, which SetFill cuts to
// 1.
float Ratio(int num, int max) {
    return max >= 1 ? static_cast<float>(num) / static_cast<float>(max) : 0.0f;
}

// RRGGBB hex digits without a leading mark, as handed to StringUtils::Color.
const std::string kGreen = "00FF03";
const std::string kRed = "FF0000";

}  // namespace

void UIBaseBar::Bind(const engine::ui::BindContext&) {
    // Bars show what their layout gives them: any part may be left out.
    engine::GameObject* go = gameObject();
    mName = PanelKit::Optional<engine::ui::Text>(go, "Name");
    mNum = PanelKit::Optional<engine::ui::Text>(go, "Num");
    mAdd = PanelKit::Optional<engine::ui::Text>(go, "Add");
    mProgress = PanelKit::Optional<engine::ui::Image>(go, "Progress");
}

void UIBaseBar::SetName(const std::string& name) {
    PanelKit::SetText(mName.get(), name);
}

void UIBaseBar::SetNumColor(engine::ColorF color) {
    if (mNum)
        mNum->color = color;
}

void UIBaseBar::SetAddColor(engine::ColorF color) {
    if (mAdd)
        mAdd->color = color;
}

void UIBaseBar::SetFill(float value) {
    // The fill image keeps its amount within 0..1.
    if (mProgress)
        mProgress->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void UIBaseBar::SetProgress(float value) {
    SetFill(value);
}

// Writes the number only; the fill stays as it was.
void UIBaseBar::SetPlayNum(int num) {
    PanelKit::SetText(mNum.get(), fmt::format("{0}", num));
}

// The sign is written apart from the absolute value: 5 gives "+5", -3 gives "-3", and 0 clears the
// text.
void UIBaseBar::SetAddValue(int add) {
    const char* sign = add > 0 ? "+" : add < 0 ? "-" : "";
    PanelKit::SetText(mAdd.get(), add == 0 ? std::string() : fmt::format("{0}{1}", sign, std::abs(add)));
}

void UIBaseBar::SetDirectNum(int num, int max) {
    SetProgress(Ratio(num, max));
    PanelKit::SetText(mNum.get(), fmt::format("{0}/{1}", num, max));
}

void UIBaseBar::SetDirectNum_HideMax(int num, int max) {
    SetProgress(Ratio(num, max));
    PanelKit::SetText(mNum.get(), fmt::format("{0}", num));
}

// A negative num shows a dash, and its negative ratio is clamped to an empty bar. An empty rank
// falls back to the plain number.
void UIBaseBar::SetDirectNum_Rank(int num, int max, const std::string& rank) {
    SetProgress(Ratio(num, max));
    if (num < 0)
        PanelKit::SetText(mNum.get(), "—");
    else
        PanelKit::SetText(mNum.get(), rank.empty() ? fmt::format("{0}", num) : rank);
}

// The number turns green once it reaches max, and range is appended in its own colour: num 100,
// max 100, range -3 gives a green "100" followed by a red "-3". Without a maximum a dash replaces
// both, while add is still written to its own text.
void UIBaseBar::SetDirectNum_HideMax_RangOrAdd(int num, int max, int range, int add) {
    SetProgress(Ratio(num, max));
    if (max <= 0) {
        PanelKit::SetText(mNum.get(), "—");
    } else {
        std::string text = fmt::format("{0}", num);
        if (num >= max)
            text = StringUtils::Color(text, kGreen);
        if (range > 0)
            text += StringUtils::Color(fmt::format("+{0}", range), kGreen);
        else if (range < 0)
            text += StringUtils::Color(fmt::format("-{0}", -range), kRed);
        PanelKit::SetText(mNum.get(), text);
    }
    if (add > 0)
        PanelKit::SetText(mAdd.get(), StringUtils::Color(fmt::format("+{0}", add), kGreen));
    else if (add < 0)
        PanelKit::SetText(mAdd.get(), StringUtils::Color(fmt::format("-{0}", -add), kRed));
    else
        PanelKit::SetText(mAdd.get(), {});
}

// Stores the run for Play: num 20 with add 15 goes from 20 to 35. With isShow false the add text
// is left untouched, so an earlier value stays.
void UIBaseBar::SetInfo(int num, int max, int add, bool isShow) {
    mFrom = num;
    mEnd = num + add;
    mMax = max;
    SetPlayNum(num);
    // Callers pass max >= 1; a bar without a maximum shows empty rather than dividing by zero.
    SetFill(Ratio(num, max));
    if (isShow)
        SetAddValue(add);
}

// Moves the fill one point per delTime, so 20 to 35 takes 15 waits; the number text does not
// change. Gives false if the bar vanished on the way and true when the run was completed.
engine::Task<bool> UIBaseBar::Play(float waitTime, float delTime, std::function<void(bool)> playAudio) {
    const engine::Ref<UIBaseBar> self = this;
    if (playAudio)
        playAudio(true);
    // Copied before the first wait, so a SetInfo during the run does not shift its start, end or
    // maximum.
    const int from = mFrom;
    const int end = mEnd;
    const int max = mMax;
    for (int count = from; count < end; ++count) {
        if (!self)
            co_return false;
        SetFill(Ratio(count, max));
        co_await engine::Delay(delTime);
    }
    if (!self)
        co_return false;
    // The loop stops one short of end, so the last value is set here. With a zero or negative add
    // the loop is skipped and the bar goes straight to end.
    SetFill(Ratio(end, max));
    if (playAudio)
        playAudio(false);
    if (waitTime > 0)
        co_await engine::Delay(waitTime);
    // No test of self is needed after this last wait, as no member is touched any more.
    co_return true;
}

namespace {

// Looks at direct children only, and the tags come out in child order, not in the order of names.
// The old tags are cleared first, so a null root leaves an empty list.
template <class E, std::size_t N, class Tags, class Each>
void CollectBars(engine::GameObject* root, const std::string& file,
                 const std::array<std::pair<const char*, E>, N>& names, Tags& tags, Each each) {
    tags.clear();
    if (!root)
        return;
    for (engine::Transform* child : root->transform()->children()) {
        auto* bar = child->gameObject()->GetComponent<UIBaseBar>();
        // A child without a bar is passed over silently; one with a bar but an unknown name is
        // logged below.
        if (!bar)
            continue;
        const std::string& name = child->gameObject()->name();
        auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return name == n.first; });
        if (it == names.end()) {
            engine::Log::Warning(fmt::format("{0}: bar {1} names no attribute (skipped)", file, name));
            continue;
        }
        tags.push_back({it->second, bar});
        each(it->second, child->gameObject());
    }
}

}  // namespace

void UIPlaneBar_HeroPoint::Collect(engine::GameObject* root, const std::string& file, bool handles) {
    static constexpr std::array<std::pair<const char*, HeroPoint>, 12> kNames{
        {{"HP", HeroPoint::HP},
         {"Exp", HeroPoint::Exp},
         {"CE", HeroPoint::CE},
         {"DEF", HeroPoint::DEF},
         {"INT", HeroPoint::INT},
         {"TE", HeroPoint::TE},
         {"MP", HeroPoint::MP},
         {"Spirit", HeroPoint::Spirit},
         {"AGI", HeroPoint::AGI},
         {"Luck", HeroPoint::Luck},
         {"Leadership", HeroPoint::Leadership},
         {"Move", HeroPoint::Move}}};
    // Sized before CollectBars runs, because the callback writes by the HeroPoint value; each
    // value in kNames must therefore be below 12. Attributes without a bar or handle stay null.
    if (handles)
        mHandles.assign(kNames.size(), nullptr);
    CollectBars(root, file, kNames, mArrys, [&](HeroPoint key, engine::GameObject* go) {
        if (handles)
            mHandles[static_cast<std::size_t>(key)] = go->GetComponent<UIHandle>();
    });
}

// Maps a HeroPoint value to the id of its hint row. 0 means no hint and is also the answer for an
// index out of range: index 0 gives 1, index 1 gives 0, index 3 gives 8.
int UIPlaneBar_HeroPoint::HintId(int index) {
    static constexpr std::array<int, 12> kHints{1, 0, 2, 8, 4, 6, 3, 9, 5, 7, 10, 11};
    return index < 0 || index >= static_cast<int>(kHints.size()) ? 0
                                                                 : kHints[static_cast<std::size_t>(index)];
}

// Needs a Collect with handles set beforehand, otherwise there is nothing to join. It should run
// once per collection, as each call adds listeners again.
void UIPlaneBar_HeroPoint::BindHandle() {
    for (std::size_t i = 0; i < mHandles.size(); ++i) {
        UIHandle* handle = mHandles[i].get();
        if (!handle)
            continue;
        // Each listener gets its own copy of the index, which EnterDesc turns into a hint id.
        const int index = static_cast<int>(i);
        handle->onEnter.AddListener(
            [this, index](const engine::ui::PointerEventData& data) { EnterDesc(index, data); });
        handle->onExit.AddListener([this](const engine::ui::PointerEventData& data) { ExitDesc(data); });
    }
    if (mMsgDesc)
        mMsgDesc->SetMsg("", engine::Vector3{});
}

void UIPlaneBar_HeroPoint::EnterDesc(int index, const engine::ui::PointerEventData& data) {
    const int id = HintId(index);
    if (id == 0)
        return;
    const TbPropertyHint* row = TbPropertyHintList::GetData(id);
    // A missing row shows no description rather than an empty box.
    if (mMsgDesc && row)
        mMsgDesc->SetMsg(row->Hint, engine::Vector3{data.position.x, data.position.y, 0});
}

// An empty message clears the description, just as BindHandle does at the start.
void UIPlaneBar_HeroPoint::ExitDesc(const engine::ui::PointerEventData& data) {
    if (mMsgDesc)
        mMsgDesc->SetMsg("", engine::Vector3{data.position.x, data.position.y, 0});
}

// Same gathering as for the hero points but without handles, so the per-bar callback has nothing
// to do.
void UIPlaneBar_HeroProficiency::Collect(engine::GameObject* root, const std::string& file) {
    static constexpr std::array<std::pair<const char*, HeroProficiency>, 8> kNames{
        {{"W_Qie", HeroProficiency::W_Qie},
         {"W_Ci", HeroProficiency::W_Ci},
         {"W_Ji", HeroProficiency::W_Ji},
         {"W_Guan", HeroProficiency::W_Guan},
         {"M_Zhou", HeroProficiency::M_Zhou},
         {"M_Ji", HeroProficiency::M_Ji},
         {"M_Fu", HeroProficiency::M_Fu},
         {"M_Shu", HeroProficiency::M_Shu}}};
    CollectBars(root, file, kNames, mArrys, [](HeroProficiency, engine::GameObject*) {});
}

}  // namespace TavrelFrame::UI
