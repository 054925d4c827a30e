// The record types' codecs and the file handler's reads and writes of them, compiled here once instead
// of in every unit that loads, saves, copies or compares a record.
#include "data/GameRecordData.h"
#include "data/GameRecordFileHandlerIO.h"

// An explicit instantiation definition makes the compiler emit this one combination of template
// and type here. It may appear only once in the whole program, and its signature must match the
// template's declaration exactly. A unit that sees only the declaration links to the code emitted
// here, so a further record type used that way needs its own entry.
template void GameRecordFileHandler::LoadData<GameRecordData>(
    const std::string&, std::function<void(std::shared_ptr<GameRecordData>)>);
template void GameRecordFileHandler::LoadData<GameRecordGlobalInfo>(
    const std::string&, std::function<void(std::shared_ptr<GameRecordGlobalInfo>)>);
template void GameRecordFileHandler::LoadData<GameStatData>(
    const std::string&, std::function<void(std::shared_ptr<GameStatData>)>);
// Saving covers the same three types as loading. The object is taken by const reference, and the
// outcome comes back through the bool callback rather than a return value.
template void GameRecordFileHandler::SaveDataToFile<GameRecordData>(const GameRecordData&, const std::string&,
                                                                    std::function<void(bool)>);
template void GameRecordFileHandler::SaveDataToFile<GameRecordGlobalInfo>(const GameRecordGlobalInfo&,
                                                                          const std::string&,
                                                                          std::function<void(bool)>);
template void GameRecordFileHandler::SaveDataToFile<GameStatData>(const GameStatData&, const std::string&,
                                                                  std::function<void(bool)>);
template std::shared_ptr<GameRecordData> GameRecordFileHandler::CopyObject<GameRecordData>(
    const GameRecordData&);
// GameRecordViewData is instantiated for copying and for the codecs below, but not for LoadData or
// SaveDataToFile.
template std::shared_ptr<GameRecordViewData> GameRecordFileHandler::CopyObject<GameRecordViewData>(
    const GameRecordViewData&);
// The record, the first int and the KeptFile are non-const references, so the call can change the
// caller's own variables, and temporaries can't be passed for them.
template std::shared_ptr<GameRecordData> GameRecordFileHandler::CopyAndSaveNumbered<GameRecordData>(
    GameRecordData&, int&, int, const std::string&, std::function<void(bool)>, std::optional<KeptFile>&);

// The codecs of the record files' roots, declared in data/GameRecordData.h.
template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordViewData>(
    const GameRecordViewData&, std::string*, std::string_view);
// The span does not own its bytes, so the buffer must stay alive during the call. The shared_ptr
// can be null, just as the optional from Serialize can be empty, so test either before using it.
template std::shared_ptr<GameRecordViewData> engine::nrbf::Deserialize<GameRecordViewData>(
    std::span<const std::uint8_t>, std::string*, bool*);
template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordData>(
    const GameRecordData&, std::string*, std::string_view);
template std::shared_ptr<GameRecordData> engine::nrbf::Deserialize<GameRecordData>(
    std::span<const std::uint8_t>, std::string*, bool*);
// The qualified name lets the instantiation stand outside engine::nrbf. Default arguments can't be
// repeated here; they belong to the template's declaration.
template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordGlobalInfo>(
    const GameRecordGlobalInfo&, std::string*, std::string_view);
template std::shared_ptr<GameRecordGlobalInfo> engine::nrbf::Deserialize<GameRecordGlobalInfo>(
    std::span<const std::uint8_t>, std::string*, bool*);
template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameStatData>(const GameStatData&,
                                                                                        std::string*,
                                                                                        std::string_view);
template std::shared_ptr<GameStatData> engine::nrbf::Deserialize<GameStatData>(std::span<const std::uint8_t>,
                                                                               std::string*, bool*);
