/*
 * Builds a tree of objects from an XML layout and registers the element and attribute names such a
 * file may use. BuildText parses and checks the document, then Builder creates objects and
 * components in document order, setting plain attributes at once and queueing those that point at
 * other objects. The queue is resolved when the whole tree stands, and only then are the
 * LayoutBound components bound, so they see finished references. An unreadable or malformed
 * document gives null and an error before any object is made; a bad attribute or unknown component
 * only gives a warning, and the rest is still built. LayoutTypes is the shared table that links
 * names to setters.
 */
#include "engine/ui/LayoutFile.h"

#include <fmt/format.h>

#include <charconv>
#include <pugixml.hpp>
#include <vector>

#include "engine/core/Files.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {

// A reference attribute waiting for the whole tree, since its target may stand later in the file
// than its owner. The component must stay alive, and the table entry that setter points into must
// stay in place, until ResolveReferences has run.
struct Pending {
    Component* component;
    const FieldSetter* setter;
    std::string value;
    std::string where;
};

struct Builder {
    // Stands at the head of every warning; it is the name given to BuildText, which need not be a
    // file path.
    std::string file;
    std::vector<Pending> references;

    void Warn(const std::string& where, const std::string& what) const {
        Log::Warning(fmt::format("{}: {}: {}", file, where, what));
    }

    // Creates the object, applies its attributes, then goes through its child elements, recursing
    // for nested objects. The path serves the warnings: a "Title" under the root "Panel" is
    // reported as "Panel/Title". An object without a name is called "Object".
    GameObject* Object(const pugi::xml_node& node, Transform* parent, const std::string& parentPath) {
        const std::string name = node.attribute("name").as_string("Object");
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        GameObject* go = GameObject::Create(name, parent);
        RectTransform::Of(go);
        // Attributes come before the children, so an object with active="false" is already
        // inactive when its children and components are added.
        for (const pugi::xml_attribute& a : node.attributes()) {
            const std::string_view an = a.name();
            if (an == "name")
                continue;
            if (an == "active") {
                bool on = true;
                if (ParseBool(a.value(), on))
                    go->SetActive(on);
                else
                    Warn(path, fmt::format("bad value \"{}\" for active (skipped)", a.value()));
            } else if (an == "layer") {
                int layer = 0;
                if (ParseInt(a.value(), layer))
                    go->setLayer(layer);
                else
                    Warn(path, fmt::format("bad value \"{}\" for layer (skipped)", a.value()));
            } else {
                Warn(path, fmt::format("unknown attribute {}", an));
            }
        }
        for (const pugi::xml_node& child : node.children()) {
            // Text between the elements also arrives as child nodes and is passed over.
            if (child.type() != pugi::node_element)
                continue;
            if (std::string_view(child.name()) == "Object")
                Object(child, go->transform(), path);
            else
                AddComponent(child, go, path);
        }
        return go;
    }

    // Adds one component and applies its attributes in the order written, so a setter sees what
    // the earlier ones have set. An unknown type is skipped with all its attributes. Elements
    // nested inside a component element are not read.
    void AddComponent(const pugi::xml_node& node, GameObject* go, const std::string& path) {
        const std::string type = node.name();
        const LayoutType* t = LayoutTypes::Find(type);
        const std::string where = path + "/" + type;
        if (!t) {
            Warn(path, "unknown component " + type);
            return;
        }
        Component* c = t->add(go);
        for (const pugi::xml_attribute& a : node.attributes()) {
            const std::string_view an = a.name();
            // Plain fields are looked up first, so a name registered both as a field and as a
            // reference would be taken as a field. The empty last member means that no object
            // lookup is available to a plain field.
            if (auto f = t->fields.find(an); f != t->fields.end()) {
                FieldInput in{a.value(), go, {}};
                if (!f->second(*c, in))
                    Warn(where, fmt::format("bad value \"{}\" for {} (skipped)", a.value(), an));
            } else if (auto r = t->references.find(an); r != t->references.end()) {
                // Only noted here. The location reads like "Panel/Play/Button.targetGraphic", so
                // that a warning given later still names the attribute.
                references.push_back({c, &r->second, a.value(), where + "." + std::string(an)});
            } else {
                Warn(where, fmt::format("unknown attribute {}", an));
            }
        }
        // Checked after the attribute loop, when the sprite key is known. An empty key means a
        // plain colour and needs no sprite.
        if (auto* image = dynamic_cast<Image*>(c);
            image && !image->sprite.empty() && !Sprites::Has(image->sprite)) {
            Warn(where, fmt::format("no sprite {} (a placeholder is drawn)", image->sprite));
            image->placeholder = true;
        }
    }

    // Runs once the root's whole subtree exists. Paths start at the object that owns the
    // component, not at the root; an empty path or "." means the owner itself.
    void ResolveReferences() {
        for (const Pending& p : references) {
            GameObject* owner = p.component->gameObject();
            // The lookup captures the loop's locals by reference, so a setter may call it during
            // this call but must not keep it.
            FieldInput in{p.value, owner, [&](std::string_view rel) -> GameObject* {
                              Transform* t = rel.empty() || rel == "." ? owner->transform()
                                                                       : owner->transform()->Find(rel);
                              if (!t)
                                  Warn(p.where, fmt::format("no object {}", rel));
                              return t ? t->gameObject() : nullptr;
                          }};
            if (!(*p.setter)(*p.component, in))
                Warn(p.where, fmt::format("bad value \"{}\" (skipped)", p.value));
        }
    }
};

// Children first, so that a panel binding its parts finds them bound already.
void BindAll(GameObject* go, const std::string& name) {
    for (Transform* child : go->transform()->children())
        BindAll(child->gameObject(), name);
    // Each component gets a context rooted at its own object, so the paths it hands to Child start
    // there and not at the layout's root.
    for (LayoutBound* b : go->GetComponents<LayoutBound>())
        b->Bind(BindContext(name, go));
}

// Compares exactly, case included. An unlisted name returns false and leaves `out` as it was, so
// the component keeps its earlier value.
template <class E>
bool EnumOf(std::string_view v, E& out, std::initializer_list<std::pair<const char*, E>> names) {
    for (const auto& [n, e] : names) {
        if (v == n) {
            out = e;
            return true;
        }
    }
    return false;
}

}  // namespace

// The whole text must be the number: "1.5" passes, while "1.5px", " 1.5" and "+1.5" fail, as
// from_chars skips no blanks and takes no plus sign. The decimal point is a dot whatever the
// locale.
bool ParseFloat(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Decimal whole numbers only: "1.5" fails because reading stops at the dot, and a number too large
// for int fails through ec.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Only these four spellings count, in lower case; any other text returns false and leaves `out`
// alone.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// Reads "x,y" split at the first comma: "0.5,1" gives (0.5, 1). A blank after the comma fails, and
// so does a third number, because "2,3" is not one float.
bool ParseVector2(std::string_view text, Vector2& out) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    // Parsed into a local so that `out` stays whole when only one half is valid.
    Vector2 v;
    if (!ParseFloat(text.substr(0, comma), v.x) || !ParseFloat(text.substr(comma + 1), v.y))
        return false;
    out = v;
    return true;
}

// Scales the byte channels to 0..1: 255 becomes 1 and 51 becomes 0.2.
bool ParseColorF(std::string_view text, ColorF& out) {
    Color32 c;
    if (!ParseColor(text, c))
        return false;
    out = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    return true;
}

// Makes sure the engine's own types are registered before the search, so no caller has to do it
// first. The pointer leads into the map, whose entries do not move when others are added. Null
// means an unknown name.
const LayoutType* LayoutTypes::Find(std::string_view name) {
    RegisterEngineLayoutTypes();
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

// Built at the first call, so code that registers types during static initialisation finds the
// table ready. The transparent comparison lets Find search by string_view without making a string.
std::map<std::string, LayoutType, std::less<>>& LayoutTypes::Table() {
    static std::map<std::string, LayoutType, std::less<>> table;
    return table;
}

// An empty path gives the bound object itself. A path that leads nowhere gives a warning and null,
// so the caller has to be ready for null; `field` only adds to the message what the child was
// wanted for.
GameObject* BindContext::Child(std::string_view path, std::string_view field) const {
    Transform* t = path.empty() ? self_->transform() : self_->transform()->Find(path);
    if (!t) {
        Log::Warning(field.empty() ? fmt::format("{}: no child {}", file_, path)
                                   : fmt::format("{}: no child {} for {}", file_, path, field));
        return nullptr;
    }
    return t->gameObject();
}

// Reads the file and hands it to BuildText. Without a name the path takes its place in the
// messages. Null when the file cannot be read or BuildText refuses it.
GameObject* LayoutFile::Build(const std::string& path, Transform* parent, std::string name) {
    if (name.empty())
        name = path;
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        Log::Error(fmt::format("LayoutFile.Build: cannot read {}", path));
        return nullptr;
    }
    return BuildText(*text, parent, name);
}

// Every check comes before the first object is created, so a refused document leaves nothing under
// the parent. A result other than null can still have given warnings.
GameObject* LayoutFile::BuildText(std::string_view xml, Transform* parent, const std::string& name) {
    pugi::xml_document doc;
    // By default pugixml drops a document type declaration silently; parse_doctype keeps it as a
    // node, which lets the loop below find and refuse it.
    const pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype);
    if (!result) {
        Log::Error(
            fmt::format("LayoutFile.Build: {}: {} at offset {}", name, result.description(), result.offset));
        return nullptr;
    }
    pugi::xml_node root;
    // Goes on past the root so that every top-level node is checked for a declaration. The first
    // element becomes the root and later ones are ignored.
    for (const pugi::xml_node& node : doc.children()) {
        if (node.type() == pugi::node_doctype) {
            Log::Error(fmt::format("LayoutFile.Build: {}: a document type declaration is refused", name));
            return nullptr;
        }
        if (node.type() == pugi::node_element && !root)
            root = node;
    }
    if (!root || std::string_view(root.name()) != "Object") {
        Log::Error(fmt::format("LayoutFile.Build: {}: the root element is not an <Object>", name));
        return nullptr;
    }
    Builder builder{name, {}};
    GameObject* go = builder.Object(root, parent, "");
    // The order matters: references need the complete tree, and Bind comes last so that bound code
    // finds them set.
    builder.ResolveReferences();
    Bind(go, name);
    return go;
}

// Binds a tree however it was made; BuildText ends with this call, and a null root does nothing.
void LayoutFile::Bind(GameObject* root, const std::string& name) {
    if (root)
        BindAll(root, name);
}

// Ties the XML names to the components' members. The strings are the file format: renaming one
// makes existing layouts warn and lose that setting. Value names a member, Field brings its own
// parser and Reference is queued by the Builder.
void RegisterEngineLayoutTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a call that comes back here while they run returns at once.
    done = true;
    LayoutTypes::Add<RectTransform>("RectTransform")
        .Value("anchorMin", &RectTransform::anchorMin)
        .Value("anchorMax", &RectTransform::anchorMax)
        .Value("pivot", &RectTransform::pivot)
        .Value("anchoredPosition", &RectTransform::anchoredPosition)
        .Value("sizeDelta", &RectTransform::sizeDelta)
        .Field("stretch", [](RectTransform& r, std::string_view v) {
            bool on = false;
            if (!ParseBool(v, on))
                return false;
            // "false" is accepted but changes nothing; it does not undo an earlier stretch.
            if (on)
                r.Stretch();
            return true;
        });
    LayoutTypes::Add<Canvas>("Canvas")
        .Value("overrideSorting", &Canvas::overrideSorting)
        .Value("sortingOrder", &Canvas::sortingOrder);
    LayoutTypes::Add<CanvasGroup>("CanvasGroup")
        .Value("alpha", &CanvasGroup::alpha)
        .Value("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Value("interactable", &CanvasGroup::interactable)
        .Value("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    LayoutTypes::Add<GraphicRaycaster>("GraphicRaycaster");
    LayoutTypes::Add<Mask>("Mask");
    LayoutTypes::Add<EventSystem>("EventSystem");
    // fillMethod and fillOrigin have no attribute, so a loaded Filled image fills horizontally
    // from the left until code changes them.
    LayoutTypes::Add<Image>("Image")
        .Value("color", &Image::color)
        .Value("raycastTarget", &Image::raycastTarget)
        .Value("sprite", &Image::sprite)
        .Value("fillAmount", &Image::fillAmount)
        .Field("type", [](Image& i, std::string_view v) {
            return EnumOf(v, i.type,
                          {{"Simple", ImageType::Simple},
                           {"Sliced", ImageType::Sliced},
                           {"Filled", ImageType::Filled}});
        });
    // The picture has no attribute: code sets the texture, picture or render texture, and until
    // then the rectangle is filled with the colour.
    LayoutTypes::Add<RawImage>("RawImage")
        .Value("color", &RawImage::color)
        .Value("raycastTarget", &RawImage::raycastTarget);
    // A Text starts with raycastTarget off, so a layout must set it to true for a text that is to
    // take rays.
    LayoutTypes::Add<Text>("Text")
        .Value("text", &Text::text)
        .Value("fontSize", &Text::fontSize)
        .Value("color", &Text::color)
        .Value("richText", &Text::richText)
        .Value("wrap", &Text::wrap)
        .Value("raycastTarget", &Text::raycastTarget)
        .Field("alignment", [](Text& t, std::string_view v) {
            using A = TextAnchor;
            return EnumOf(v, t.alignment,
                          {{"UpperLeft", A::UpperLeft},
                           {"UpperCenter", A::UpperCenter},
                           {"UpperRight", A::UpperRight},
                           {"MiddleLeft", A::MiddleLeft},
                           {"MiddleCenter", A::MiddleCenter},
                           {"MiddleRight", A::MiddleRight},
                           {"LowerLeft", A::LowerLeft},
                           {"LowerCenter", A::LowerCenter},
                           {"LowerRight", A::LowerRight}});
        });
    LayoutTypes::Add<Button>("Button")
        .Value("interactable", &Button::interactable)
        .Reference<Graphic>("targetGraphic", &Button::targetGraphic);
    LayoutTypes::Add<Toggle>("Toggle")
        .Value("interactable", &Toggle::interactable)
        .Field("isOn",
               [](Toggle& t, std::string_view v) {
                   // Runs while the tree is still being built, before this toggle's targetGraphic
                   // and graphic references are resolved.
                   bool on = false;
                   if (!ParseBool(v, on))
                       return false;
                   t.SetIsOnWithoutNotify(on);
                   return true;
               })
        .Reference<Graphic>("targetGraphic", &Toggle::targetGraphic)
        .Reference<Graphic>("graphic", &Toggle::graphic);
    LayoutTypes::Add<ToggleGroup>("ToggleGroup").Value("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    LayoutTypes::Add<Slider>("Slider")
        .Value("minValue", &Slider::minValue)
        .Value("maxValue", &Slider::maxValue)
        .Value("wholeNumbers", &Slider::wholeNumbers)
        .Value("interactable", &Slider::interactable)
        .Field("value",
               [](Slider& s, std::string_view v) {
                   // Since attributes apply in written order, minValue, maxValue and wholeNumbers
                   // are in place here only if they stand before `value` in the element.
                   float f = 0;
                   if (!ParseFloat(v, f))
                       return false;
                   s.SetValueWithoutNotify(f);
                   return true;
               })
        .Reference<RectTransform>("fillRect", &Slider::fillRect)
        .Reference<RectTransform>("handleRect", &Slider::handleRect);
    LayoutTypes::Add<Scrollbar>("Scrollbar")
        .Value("vertical", &Scrollbar::vertical)
        .Value("size", &Scrollbar::size)
        .Reference<RectTransform>("handleRect", &Scrollbar::handleRect);
    LayoutTypes::Add<ScrollRect>("ScrollRect")
        .Value("horizontal", &ScrollRect::horizontal)
        .Value("vertical", &ScrollRect::vertical)
        .Value("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Reference<RectTransform>("content", &ScrollRect::content)
        .Reference<RectTransform>("viewport", &ScrollRect::viewport)
        .Reference<Scrollbar>("verticalScrollbar", &ScrollRect::verticalScrollbar);
    LayoutTypes::Add<Dropdown>("Dropdown")
        .Value("itemHeight", &Dropdown::itemHeight)
        .Field("options",
               [](Dropdown& d, std::string_view v) {
                   // Replaces the whole list, so an empty value leaves no options. "A||B" gives
                   // "A", an empty option and "B"; "A|B|" gives just two, since nothing is left
                   // after the last bar. No text is refused.
                   d.options.clear();
                   while (!v.empty()) {
                       const std::size_t bar = v.find('|');
                       d.options.emplace_back(v.substr(0, bar));
                       v = bar == std::string_view::npos ? std::string_view{} : v.substr(bar + 1);
                   }
                   return true;
               })
        .Reference<Text>("captionText", &Dropdown::captionText)
        .Reference<RectTransform>("template", &Dropdown::templateRect);
    LayoutTypes::Add<InputField>("InputField")
        .Value("characterLimit", &InputField::characterLimit)
        .Reference<Text>("textComponent", &InputField::textComponent);
    // One number for all four sides; differing sides can be set only from code. Taking the base
    // LayoutGroup lets both group types share it.
    auto padding = [](LayoutGroup& g, std::string_view v) {
        float p = 0;
        if (!ParseFloat(v, p))
            return false;
        g.padding = {p, p, p, p};
        return true;
    };
    LayoutTypes::Add<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Value("spacing", &VerticalLayoutGroup::spacing)
        .Value("childForceExpand", &VerticalLayoutGroup::childForceExpand)
        .Field("padding", padding);
    LayoutTypes::Add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Value("spacing", &HorizontalLayoutGroup::spacing)
        .Value("childForceExpand", &HorizontalLayoutGroup::childForceExpand)
        .Field("padding", padding);
    // An attribute left out keeps the member's default, and verticalFit starts as PreferredSize: a
    // fitter meant for the width alone must say verticalFit="Unconstrained".
    LayoutTypes::Add<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit",
               [](ContentSizeFitter& f, std::string_view v) {
                   return EnumOf(v, f.horizontalFit,
                                 {{"Unconstrained", FitMode::Unconstrained},
                                  {"PreferredSize", FitMode::PreferredSize}});
               })
        .Field("verticalFit", [](ContentSizeFitter& f, std::string_view v) {
            return EnumOf(
                v, f.verticalFit,
                {{"Unconstrained", FitMode::Unconstrained}, {"PreferredSize", FitMode::PreferredSize}});
        });
}

}  // namespace engine::ui
