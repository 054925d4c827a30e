/*
 * Helpers that write to interface controls, fill text templates and collect rows of toggles.
 * Format works in one pass from left to right and serves the SetText overload that takes
 * arguments. The image fill setters overlap in the fields they write, so the order in which they
 * are called matters.
 */
#include "ui/UIUtils.h"

using namespace engine::ui;

// Format("{1}: {0} {2}", {"a", "b"}) gives "b: a {2}". Inserted arguments are not scanned again,
// so braces inside them stay as they are.
std::string UIUtils::Format(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const std::size_t close = format.find('}', i);
            // An unclosed brace or an empty "{}" fails this test and is copied as plain text.
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                // At most three digits are accepted, so stoul gets a short number and cannot
                // throw.
                if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 4) {
                    const std::size_t n = std::stoul(digits);
                    if (n < args.size()) {
                        out += args[n];
                        // Moves to the closing brace; the loop's own step then passes it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

bool UIUtils::SetText(Text* text, const std::string& msg) {
    if (!text)
        return false;
    text->text = msg;
    return true;
}

bool UIUtils::SetText(Text* text, const std::string& format, const std::vector<std::string>& args) {
    // Formatting is skipped without a target, and the inner SetText then returns the false.
    return SetText(text, text ? Format(format, args) : std::string());
}

bool UIUtils::SetText(InputField* field, const std::string& msg) {
    if (!field)
        return false;
    field->setText(msg);
    return true;
}

bool UIUtils::SetImage(Image* image, const std::string& sprite) {
    if (!image)
        return false;
    image->sprite = sprite;
    return true;
}

bool UIUtils::SetImageRaw(RawImage* image, std::shared_ptr<engine::Texture> texture) {
    if (!image)
        return false;
    image->texture = std::move(texture);
    return true;
}

bool UIUtils::SetImageColor(Image* image, engine::ColorF color) {
    if (!image)
        return false;
    image->color = color;
    return true;
}

bool UIUtils::SetImageFillAmount(Image* image, float fillAmount) {
    if (!image)
        return false;
    // Writes all four fill fields, so the result does not depend on the image's earlier type, and
    // an origin or method set before is lost.
    image->type = ImageType::Filled;
    image->fillOrigin = 0;
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = fillAmount;
    return true;
}

bool UIUtils::SetImageFillType(Image* image, ImageType type) {
    if (!image)
        return false;
    image->type = type;
    image->fillOrigin = 0;
    image->fillMethod = FillMethod::Horizontal;
    return true;
}

bool UIUtils::SetImageFillOrigin(Image* image, int origin) {
    if (!image)
        return false;
    image->fillOrigin = origin;
    // Resets the method too, as SetImageFillType does, so a different method must be set after
    // these calls.
    image->fillMethod = FillMethod::Horizontal;
    return true;
}

bool UIUtils::SetImageFillMethod(Image* image, FillMethod method) {
    if (!image)
        return false;
    image->fillMethod = method;
    return true;
}

bool UIUtils::SetInteractable(Selectable* button, bool state) {
    if (!button)
        return false;
    button->interactable = state;
    return true;
}

bool UIUtils::SetAlpha(CanvasGroup* group, float alpha) {
    if (!group)
        return false;
    group->alpha = alpha;
    return true;
}

bool UIUtils::SetRaycasts(CanvasGroup* group, bool state) {
    if (!group)
        return false;
    group->blocksRaycasts = state;
    return true;
}

std::vector<engine::Ref<Toggle>> UIUtils::GroupToggles(engine::GameObject* parent) {
    std::vector<engine::Ref<Toggle>> toggles;
    if (!parent)
        return toggles;
    auto* group = parent->GetComponent<ToggleGroup>();
    // A hidden page still lists its toggles; only those switched off themselves are left out.
    for (Toggle* t : parent->GetComponentsInChildren<Toggle>(true)) {
        // Leaving a toggle out shifts those after it: with the second of three switched off, the
        // third gets index 1. Callers that use positions must count active toggles only.
        if (!t->gameObject()->activeSelf())
            continue;
        if (group && t->group() != group)
            t->SetGroup(group);
        toggles.emplace_back(t);
    }
    return toggles;
}
