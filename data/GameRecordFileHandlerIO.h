// The typed reads and writes of GameRecordFileHandler (data/GameRecordFileHandler.h): the binary
// object serialisation of the caller's type. The record types' are compiled in
// data/RecordFileTypes.cpp; include this header only to read or write another type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameRecordFileHandler.h"
#include "engine/core/Log.h"
#include "engine/serial/Nrbf.h"

template <class T>
std::optional<std::vector<std::uint8_t>> GameRecordFileHandler::Serialize(const T& object) {
    std::string error;
    auto bytes = engine::nrbf::Serialize(object, &error);
    if (!bytes)
        engine::Log::Info("[Exception] Serialize ex:" + error);
    return bytes;
}

template <class T>
std::shared_ptr<T> GameRecordFileHandler::Deserialize(std::vector<std::uint8_t>& bytes) {
    std::string error;
    bool otherType = false;
    auto object = engine::nrbf::Deserialize<T>(bytes, &error, &otherType);
    // Data of another type gives null without a log line; only data that cannot be decoded is
    // logged.
    if (!object && !otherType)
        LogDeserializeFailure(error);
    return object;
}

template <engine::reflect::Described T>
void GameRecordFileHandler::LoadData(const std::string& path,
                                     std::function<void(std::shared_ptr<T>)> callback) {
    // The key is tested first, so a refused read is logged even when the file is missing as well.
    // In both cases the callback runs before LoadData returns, so a caller cannot count on it
    // coming later.
    if (!KeyReady("read", path) || !CheckFileExist(path)) {
        if (callback)
            callback(nullptr);
        return;
    }
    // The lambda holds its own copy of the key instead of the handler, so the read still completes
    // if the handler is destroyed before the next frame.
    DoLoadFile(path,
               [key = key_, callback = std::move(callback)](std::optional<std::vector<std::uint8_t>> bytes) {
                   std::shared_ptr<T> object;
                   // A failed read or an empty file skips both steps and leaves object null.
                   if (bytes && !bytes->empty()) {
                       DoMyEncrypt(key, *bytes);
                       object = Deserialize<T>(*bytes);
                   }
                   if (callback)
                       callback(std::move(object));
               });
}

template <engine::reflect::Described T>
void GameRecordFileHandler::SaveDataToFile(const T& object, const std::string& path,
                                           std::function<void(bool)> callback) {
    std::optional<std::vector<std::uint8_t>> bytes;
    if (KeyReady("write", path))
        bytes = Serialize(object);
    if (!bytes) {
        if (callback)
            callback(false);
        return;
    }
    DoMyEncrypt(key_, *bytes);
    SaveFile(path, *bytes, callback);
}

template <engine::reflect::Described T>
std::shared_ptr<T> GameRecordFileHandler::CopyObject(const T& object) {
    auto bytes = Serialize(object);
    return bytes ? Deserialize<T>(*bytes) : nullptr;
}

template <engine::reflect::Described T>
std::shared_ptr<T> GameRecordFileHandler::CopyAndSaveNumbered(T& object, int& number, int value,
                                                              const std::string& path,
                                                              std::function<void(bool)> callback,
                                                              std::optional<KeptFile>& kept) {
    kept.reset();
    const int own = number;
    // With value 101 and an own number of 3, the marker is serialised as 11 7A C0 5E, found once
    // and overwritten with 65 00 00 00, so the copy and the file hold 101.
    number = kNumberMarker;
    auto bytes = Serialize(object);
    const std::optional<std::size_t> at = bytes ? FindOnlyInt(*bytes, kNumberMarker) : std::nullopt;
    if (at) {
        PutInt(*bytes, *at, value);
    } else if (bytes) {
        // The record holds the marker elsewhere too: the number cannot be told apart, serialise plainly.
        number = value;
        bytes = Serialize(object);
    }
    // Restored before either return, so the caller's object keeps its own number whether the write
    // succeeds or fails.
    number = own;
    // The copy has to be read before DoMyEncrypt scrambles the bytes in place. It needs no key, so
    // a refused write still returns it.
    std::shared_ptr<T> copy = bytes ? Deserialize<T>(*bytes) : nullptr;
    if (!copy || !KeyReady("write", path)) {
        if (callback)
            callback(false);
        return copy;
    }
    DoMyEncrypt(key_, *bytes);
    SaveFile(path, *bytes, callback);
    // Filled whether or not the write succeeded; without a single marker place kept stays empty
    // from the reset above.
    if (at)
        kept = KeptFile{std::move(*bytes), *at, value};
    return copy;
}
