// Interface layouts as XML files. A file holds one tree of nested <Object name="…"> elements; every
// other child element of an object is one component, named by its registered type name, with its
// fields as attributes (a field naming another object is a path relative to the component's object):
//
//   <Object name="UI_MsgBox">
//     <RectTransform anchorMin="0,0" anchorMax="1,1" sizeDelta="0,0"/>
//     <CanvasGroup/> <Canvas overrideSorting="true"/> <GraphicRaycaster/>
//     <UIMsgBox/>
//     <Object name="Title"><Text text="温馨提示" fontSize="30" color="#FFFFFF"/></Object>
//   </Object>
//
// Comments are allowed; a DOCTYPE is refused. Nothing in a file stops the build but a file that
// cannot be read: an unknown component or attribute, a bad value (skipped), a missing sprite key (a
// placeholder is drawn) and a reference to no object each give one warning naming the file and the
// element path, and the rest is built. After building, every component that is a LayoutBound gets
// Bind() (children before their parents), where it takes its parts by fixed child paths ("<file>: no child
// <path> for <field>" when one is missing; the field stays null). Types are registered once by name (the
// engine's own on first use, the game's through LayoutTypes::Add). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MathTypes.h"

namespace engine::ui {

// What a field setter is told: the text, how to resolve a reference and where to report.
struct FieldInput {
    std::string_view value;
    GameObject* owner = nullptr;
    // The object at a path relative to the owner; null (reported) when none.
    std::function<GameObject*(std::string_view path)> resolve;
};

// Returns false for a bad value (the caller reports and skips it).
using FieldSetter = std::function<bool(Component&, const FieldInput&)>;

struct LayoutType {
    std::function<Component*(GameObject*)> add;
    std::map<std::string, FieldSetter, std::less<>> fields;
    // Fields that name other objects; set after the whole tree is built.
    std::map<std::string, FieldSetter, std::less<>> references;
};

bool ParseFloat(std::string_view text, float& out);
bool ParseInt(std::string_view text, int& out);
bool ParseBool(std::string_view text, bool& out);
bool ParseVector2(std::string_view text, Vector2& out);
bool ParseColorF(std::string_view text, ColorF& out);

template <class T>
class LayoutTypeBuilder {
  public:
    explicit LayoutTypeBuilder(LayoutType& type) : type_(type) {}
    // A field with its own parser of T.
    LayoutTypeBuilder& Field(std::string name, std::function<bool(T&, std::string_view)> set) {
        type_.fields[std::move(name)] = [set](Component& c, const FieldInput& in) {
            return set(static_cast<T&>(c), in.value);
        };
        return *this;
    }
    template <class V, class O>
    LayoutTypeBuilder& Value(std::string name, V O::*member) {
        static_assert(std::is_base_of_v<O, T>);
        return Field(std::move(name),
                     [member](T& t, std::string_view v) { return ParseInto(v, static_cast<O&>(t).*member); });
    }
    // A reference to a component C on the object at the path.
    template <class C, class R, class O>
    LayoutTypeBuilder& Reference(std::string name, R O::*member) {
        static_assert(std::is_base_of_v<O, T>);
        type_.references[std::move(name)] = [member](Component& c, const FieldInput& in) {
            GameObject* go = in.resolve(in.value);
            if (!go)
                return true;  // already reported
            C* target = go->GetComponent<C>();
            if (!target)
                return false;
            static_cast<O&>(static_cast<T&>(c)).*member = target;
            return true;
        };
        return *this;
    }

  private:
    static bool ParseInto(std::string_view v, float& out) { return ParseFloat(v, out); }
    static bool ParseInto(std::string_view v, int& out) { return ParseInt(v, out); }
    static bool ParseInto(std::string_view v, bool& out) { return ParseBool(v, out); }
    static bool ParseInto(std::string_view v, Vector2& out) { return ParseVector2(v, out); }
    static bool ParseInto(std::string_view v, ColorF& out) { return ParseColorF(v, out); }
    static bool ParseInto(std::string_view v, std::string& out) {
        out = std::string(v);
        return true;
    }
    LayoutType& type_;
};

class LayoutTypes {
  public:
    // Registers (or replaces) a component type; the object's own T is reused when it has one.
    template <class T>
    static LayoutTypeBuilder<T> Add(std::string name) {
        LayoutType& type = Table()[std::move(name)];
        type = LayoutType{};
        type.add = [](GameObject* go) -> Component* {
            if (T* own = go->GetComponent<T>())
                return own;
            return go->AddComponent<T>();
        };
        return LayoutTypeBuilder<T>(type);
    }
    static const LayoutType* Find(std::string_view name);

  private:
    static std::map<std::string, LayoutType, std::less<>>& Table();
};

// What Bind() uses to take its parts.
class BindContext {
  public:
    BindContext(std::string file, GameObject* self) : file_(std::move(file)), self_(self) {}
    const std::string& file() const { return file_; }
    // The object at the path under the bound component's object (the object itself for "");
    // null, with the line "<file>: no child <path> for <field>", when none.
    GameObject* Child(std::string_view path, std::string_view field) const;
    template <class T>
    T* Get(std::string_view path, std::string_view field) const {
        GameObject* go = Child(path, field);
        if (!go)
            return nullptr;
        T* t = go->GetComponent<T>();
        if (!t)
            Log::Warning(file_ + ": no " + std::string(typeid(T).name()) + " on " + std::string(path) +
                         " for " + std::string(field));
        return t;
    }

  private:
    std::string file_;
    GameObject* self_;
};

class LayoutBound {
  public:
    virtual ~LayoutBound() = default;
    virtual void Bind(const BindContext& context) = 0;
};

class LayoutFile {
  public:
    // Builds the file's tree under the parent; null, with a log line, when the file cannot be read
    // or holds no <Object> root. `name` names the file in messages (its path when empty).
    static GameObject* Build(const std::string& path, Transform* parent, std::string name = {});
    // The same from text.
    static GameObject* BuildText(std::string_view xml, Transform* parent, const std::string& name);
    // Binds every LayoutBound under the root (Build does it).
    static void Bind(GameObject* root, const std::string& name);
};

// The engine's component types (RectTransform, Canvas, CanvasGroup, Image, Text, Button ...); runs
// once, and Build calls it.
void RegisterEngineLayoutTypes();

}  // namespace engine::ui
