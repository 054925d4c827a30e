// XML-serialised objects: the base of the game's XML file classes (level and story files) and the
// static helper that reads and writes them through the XML binding of engine/serial/Xml.h.
//
// A file class derives from XmlSerializeObject<Itself> and is described with TAVREL_DESCRIBE; its
// root element is the type's name. The throwing readers (LoadFromText, Deserialize*) raise
// engine::XmlError; LoadFromFile and LoadFromAA catch every failure, log it and give null. Writers
// replace their file atomically and report failure as false with a log line. Documents with a
// document type declaration are refused. Main thread only.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Addressables.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/serial/Xml.h"
#include "framework/WWWLoader.h"

class XmlSerializeHelper {
  public:
    // False with a log line when the object cannot be written (an enumeration value without a
    // member) or the file cannot be replaced; the old file then stays.
    template <class T>
    static bool Serialize(const std::string& fileName, const T& target) {
        std::string text;
        try {
            text = engine::xml::WriteDocument(target);
        } catch (const engine::XmlError& e) {
            engine::Log::Error("XmlSerializeHelper Serialize failed. File:" + fileName + " " + e.what());
            return false;
        }
        if (!engine::WriteFileAtomic(fileName, text)) {
            engine::Log::Error("XmlSerializeHelper Serialize failed. File:" + fileName);
            return false;
        }
        return true;
    }

    // Throws engine::XmlError when the file cannot be read or does not hold a T.
    template <class T>
    static std::unique_ptr<T> Deserialize(const std::string& fileName) {
        auto text = engine::ReadTextFile(fileName);
        if (!text)
            throw engine::XmlError("XML file cannot be read: " + fileName);
        return Deserialize_String<T>(*text);
    }

    template <class T>
    static std::unique_ptr<T> Deserialize_String(std::string_view xmlStr) {
        auto obj = std::make_unique<T>();
        engine::xml::ReadDocument(xmlStr, *obj);
        return obj;
    }
};

template <class T>
class XmlSerializeObject {
  public:
    static inline const std::string FileExt = ".xml";

    // Appends ".xml" unless the name contains it anywhere.
    static std::string& AutoExt(std::string& fileName) {
        if (fileName.find(FileExt) == std::string::npos)
            fileName += FileExt;
        return fileName;
    }

    static std::unique_ptr<T> LoadFromText(std::string_view text) {
        return XmlSerializeHelper::Deserialize_String<T>(text);
    }

    // The key is taken as it is (callers add the extension themselves).
    static std::unique_ptr<T> LoadFromAA(const std::string& key) {
        auto text = engine::Addressables::LoadTextSync(key);
        if (!text) {
            engine::Log::Error("XmlSerializeObject LoadFromAA: no entry " + key);
            return nullptr;
        }
        return LoadLogged(*text, key);
    }

    static std::unique_ptr<T> LoadFromFile(std::string fileName) {
        AutoExt(fileName);
        auto text = WWWLoader::Load(fileName);
        if (!text)
            return nullptr;
        return LoadLogged(*text, fileName);
    }

    static bool Save(std::string fileName, const T& obj) {
        AutoExt(fileName);
        return XmlSerializeHelper::Serialize<T>(fileName, obj);
    }

  protected:
    XmlSerializeObject() = default;

  private:
    static std::unique_ptr<T> LoadLogged(std::string_view text, const std::string& source) {
        try {
            return LoadFromText(text);
        } catch (const std::exception& e) {
            engine::Log::Error("XML load error: " + source + " " + e.what());
            return nullptr;
        }
    }
};
