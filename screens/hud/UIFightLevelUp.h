// The level-up popup: after a blow in which one of our units took part and survived, it fills the
// unit's experience bar; at 100 the unit gains a level, the flash plays for 2 s of game time, the
// attribute gains are applied and counted up on their bars, and the popup waits for one touch. Without
// a level it closes by itself after the fill and a pause. The rule steps are ActorLevelUp's, the same
// the engine's stand-in runs. The callback runs once: on the closing touch, at the self-close, or at
// once for a null unit (which pops the popup). Main thread only.
#pragma once

#include <functional>

#include "battle/ActorLevelUp.h"
#include "engine/async/Task.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "framework/UIPanel.h"
#include "screens/bars/UIBaseBar.h"

class GameActor;
struct TbProfessionData;

namespace TavrelFrame::UI {

class UIFightLevelUp : public UIPanel, public engine::ui::IPointerDownHandler {
  public:
    engine::Ref<engine::GameObject> ObjLevelUp;
    engine::Ref<engine::ui::Image> HeroHead;
    engine::Ref<engine::ui::Text> mHeroLV;
    engine::Ref<engine::ui::Text> mHeroProfession;
    engine::Ref<UIBaseBar> mHeroExp;
    UIPlaneBar_HeroPoint mHeroOthers;
    engine::Ref<engine::GameObject> mOthersTran;
    engine::Ref<engine::AudioSource> mAddExpSource;
    const TbProfessionData* mProfessionData = nullptr;
    std::function<void()> CallBack;
    float audioTime = 0.068f;

    // "Flash", "Head", "Level", "Profession", "Exp" (a bar), "Others" (one bar per attribute, named by
    // it) and the fill sound on "Exp".
    void Bind(const engine::ui::BindContext& context) override;

    void Show(GameActor* actor, std::function<void()> callBack);
    engine::Task<bool> ShowUpEffect();
    static bool CheckIsUp(int num, int max, int add, int& need, int& surplus) {
        return ActorLevelUp::CheckIsUp(num, max, add, need, surplus);
    }
    void SetHeroLevel(int level);
    void SetHeroHead(GameActor& actor);
    void SetHeroProfession(int professionID);
    void SetHeroPoint(HeroPoint point, GameActor* actor);
    void AddExpAudio(bool state);
    void OnPointerDown(const engine::ui::PointerEventData& data) override;

  private:
    engine::Task<void> ShowAsync(engine::Ref<GameActor> actor, std::function<void()> callBack);
    void Close(std::function<void()> callBack);
};

}  // namespace TavrelFrame::UI
