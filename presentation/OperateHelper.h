// The operation markers of the battle map: the selection frame, the arrow over a unit, the ring under
// the selected unit, the terrain-node markers, the move path with its corners and end, the level's
// leave-area and fight-area markers and the red attack arcs. One component of the battle scene owns
// them all (Create builds it with its generated look); the battle controller and the battle engine
// call it on Instance, the save records ask where the leave-area marker stands. The frame, arrow,
// ring and area markers are single objects shown and hidden; path markers and arcs are made per use
// and destroyed by ClearPath, RemoveAPathNode and HideAtkLines; terrain copies change only through
// InitTerrain. The component owns and destroys its copies. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/GameGloble.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "framework/SingletonBehaviour.h"
#include "units/MovePath.h"

class AudioPlayer;

class OperateHelper : public SingletonBehaviour<OperateHelper> {
  public:
    // ---- scene content ----
    engine::Ref<engine::GameObject> Select;
    engine::Ref<engine::GameObject> SelectedEffect;
    engine::Ref<engine::GameObject> TerrainNode;
    engine::Ref<engine::GameObject> PathNode;
    std::shared_ptr<engine::Sprite> spPath1;
    std::shared_ptr<engine::Sprite> spPath2;
    std::shared_ptr<engine::Sprite> spPath3;
    engine::Ref<engine::GameObject> JianTou;
    engine::Ref<engine::GameObject> LeaveArea;
    engine::Ref<engine::GameObject> FightArea;
    engine::Ref<engine::GameObject> AtkLine;
    engine::Vector3 Offset{0, 0.01f, 0};

    std::vector<engine::Ref<engine::GameObject>> TerrainNodes;
    std::vector<engine::Ref<engine::GameObject>> PathNodes;
    std::vector<engine::Ref<engine::GameObject>> _atkLines;
    engine::Vector3 JianTouLocalPos;
    // The last click sound's player, with the pooled player's allotment it was handed out in: once
    // the pool gives the player to another sound, the cursor forgets it without stopping it.
    engine::Ref<AudioPlayer> GuanBiaoPlayer;
    std::uint64_t GuanBiaoAllotment = 0;

    // The marker set of the battle scene with its markers, templates and sprites, under parent.
    static OperateHelper* Create(engine::Transform* parent = nullptr);

    // ---- terrain ----
    void InitTerrain(const std::vector<GamePos>& points, float landY);

    // ---- selection frame, arrow, ring ----
    void ShowSelect(engine::Vector3 pos, bool changeJianTou, bool showJianTou);
    void HideSelect(bool hideJianTou);
    void ShowJianTou(engine::Vector3 pos);
    void HideJianTou();
    void ShowSelectedEffect(engine::Vector3 pos, engine::Quaternion tempRotation, engine::ColorF tempColor);
    void HideSelectedEffect();
    void HideAll();

    // ---- move path ----
    void ShowPath(const MovePath<GamePos>& path, float landY);
    void RemoveAPathNode();
    void ClearPath();

    // ---- area markers ----
    void ShowLeaveArea(engine::Vector3 pos);
    void HideLeaveArea();
    bool IsLeaveAreaShow(engine::Vector3& pos) const;
    void ShowFightArea(engine::Vector3 pos);
    void HideFightArea();
    bool IsFightAreaShow(engine::Vector3& pos) const;

    // ---- attack arcs ----
    void ShowAtkLines(engine::Vector3 pos, const std::vector<engine::Vector3>& enemies);
    void HideAtkLines();

  protected:
    void Start() override;

  private:
    engine::Task<void> PlayClick();
    bool clickPending_ = false;
};
