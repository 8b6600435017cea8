// The drawn kinds: labels and sprites. They hold what a renderer needs and
// nothing of how it draws.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>
#include <string>

namespace mv {

enum class TextAlign : int32_t { Left = 0, Center = 1, Right = 2 };

// A text, or a localisation key whose current-language text it shows.
class Label : public Component {
public:
    static void Describe(ClassBuilder<Label>& c);

    // The text shown: the key's text in the current language when bound.
    const std::string& Text() const { return shown_; }
    // Shows text as it stands and unbinds any key.
    void SetText(std::string text);
    // Binds a key; the label shows its text now and after every language switch.
    void SetKey(std::string key);
    const std::string& Key() const { return key_; }
    bool IsBound() const { return !key_.empty(); }
    // Looks the bound key up again (the UI system calls it on a language switch).
    void Relabel();

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // alpha 0 (clear) to 1 (opaque); the colour's other channels stay
    void SetAlpha(float alpha) { color_.a = Clamp01(alpha); }
    int32_t FontSize() const { return font_size_; }
    void SetFontSize(int32_t size) { font_size_ = size < 1 ? 1 : size; }
    TextAlign Alignment() const { return align_; }
    void SetAlignment(TextAlign align) { align_ = align; }

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    std::string text_;  // the plain text (content field "text")
    std::string key_;   // the localisation key (content field "key"), "" when none
    std::string shown_; // what is drawn
    Color color_{};
    int32_t font_size_ = 40; // panel units of line height, >= 1
    TextAlign align_ = TextAlign::Center;
};

// An image from content by name, tinted by its colour, or a plain colour
// when it names none. Disabling the component hides it.
class Sprite : public Component {
public:
    static void Describe(ClassBuilder<Sprite>& c);

    const std::string& Image() const { return image_; }
    void SetImage(std::string image) { image_ = std::move(image); }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void SetAlpha(float alpha) { color_.a = Clamp01(alpha); }

private:
    std::string image_;
    Color color_{};
};

} // namespace mv
