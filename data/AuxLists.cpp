/*
 * Loads three CSV lists together and reports when the last has ended. LoadAllData starts the
 * loads, each of which queues OnLoadFinish for the next frame, and the shared countdown decides
 * which of those calls runs the stored callback. The text lookups read whatever rows are held at
 * that moment.
 */
#include "data/AuxLists.h"

#include <fmt/format.h>

#include "engine/assets/Addressables.h"
#include "engine/async/Post.h"
#include "engine/core/Log.h"
#include "framework/CSV.h"
#include "framework/RunReset.h"

namespace aux_list_detail {

std::optional<std::string> ReadAsset(std::string_view asset) {
    std::optional<std::string> text = engine::Addressables::LoadTextSync(asset);
    if (!text)
        engine::Log::Warning(fmt::format("LoadData Error, list not exist.path:{0}", asset));
    return text;
}

void LogRepeatedKey(int key, std::string_view asset) {
    engine::Log::Info(fmt::format("Item is exists. Key:{0} List:{1}", key, asset));
}

void LogParseFailure(std::string_view asset, std::string_view what) {
    engine::Log::Error(fmt::format("Load Data Error. List:{0} Error:{1}", asset, what));
}

void Complete(std::function<void()> callBack) {
    if (callBack)
        engine::PostNextFrame(std::move(callBack));
}

}  // namespace aux_list_detail

template <class Row>
std::vector<Row> AuxList<Row>::CSVParse(std::string_view text) {
    return CSV::Parse<Row>(text, 0);
}

// CSVParse has its body only in this file, so a row type without an instantiation here fails to
// link.
template class AuxList<TbActorJoinInfo>;
template class AuxList<TbActorStrings>;
template class AuxList<TbPropertyHint>;

void DatasLoader::LoadAllData(std::function<void()> onFinish) {
    OnFinish = std::move(onFinish);
    // Must equal the number of LoadData calls below: a failed load also calls back, so the count
    // runs 3, 2, 1, 0.
    count = 3;
    TbActorJoinInfoList::LoadData(OnLoadFinish);
    TbActorStringsList::LoadData(OnLoadFinish);
    TbPropertyHintList::LoadData(OnLoadFinish);
}

void DatasLoader::OnLoadFinish() {
    --count;
    if (count == 0 && OnFinish)
        OnFinish();
}

void DatasLoader::ResetForNewRun() {
    TbActorJoinInfoList::Unload();
    TbActorStringsList::Unload();
    TbPropertyHintList::Unload();
    count = 3;
    OnFinish = nullptr;
}

std::string DataHelper::GetActorLastWords(int actorId) {
    // GetData gives null both before loading and for an unknown id.
    const TbActorStrings* row = TbActorStringsList::GetData(actorId);
    return row ? row->LastWords : "";
}

std::string DataHelper::GetActorDesc(int actorId) {
    const TbActorStrings* row = TbActorStringsList::GetData(actorId);
    return row ? row->Desc : "";
}

namespace {
// The initializer registers the reset during static initialization; nothing reads the constant.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&DatasLoader::ResetForNewRun);
}  // namespace
