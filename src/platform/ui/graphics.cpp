/*
 * Decides which string a label shows and names the content fields of labels and sprites. A label
 * keeps plain text, key and shown string apart, and a set key wins over the plain text.
 */
#include "platform/ui/graphics.h"

#include "platform/ui/ui_system.h"

namespace mv {

void Label::Describe(ClassBuilder<Label>& c) {
    c.Field("text", &Label::text_);
    c.Field("key", &Label::key_);
    c.Field("color", &Label::color_);
    c.Field("font_size", &Label::font_size_);
    c.Enum("alignment", &Label::align_,
           {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});
}

void Label::SetText(std::string text) {
    key_.clear();
    text_ = std::move(text);
    shown_ = text_;
}

void Label::SetKey(std::string key) {
    key_ = std::move(key);
    Relabel();
}

void Label::Relabel() {
    if (key_.empty()) {
        shown_ = text_;
        return;
    }
    UiSystem* ui = UiSystem::Current();
    // With no current UI system the key itself is shown until a later Relabel can look it up.
    shown_ = ui != nullptr ? ui->Strings().Text(key_) : key_;
}

void Label::OnCreate() {
    if (font_size_ < 1) {
        font_size_ = 1;
    }
    Relabel();
}

// A label enabled after a language switch must not show the old language.
void Label::OnEnable() { Relabel(); }

void Sprite::Describe(ClassBuilder<Sprite>& c) {
    c.Field("image", &Sprite::image_);
    c.Field("color", &Sprite::color_);
}

} // namespace mv
