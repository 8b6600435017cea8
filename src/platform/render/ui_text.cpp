/*
 * LayoutText decodes the text, then looks for the largest size, going down in steps, at which the
 * lines broken by BreakLines fit the rectangle; at the smallest size it cuts words instead. It
 * then places the glyphs line by line around the rectangle's vertical centre. Breaking works at a
 * line height of 1, so the width is divided by the size on the way in and line widths are
 * multiplied by it on the way out. Measure and the placing loop must add advances and kerning
 * alike, or alignment drifts from the measured width.
 */
#include "platform/render/ui_text.h"

#include <algorithm>

namespace mv {
namespace {

// A size of 30 is tried as 30, 27.9, then about 25.9, and so on down to the minimum.
constexpr float kShrinkStep = 0.93f;

struct Line {
    size_t begin = 0; // into the codepoints
    size_t end = 0;   // one past the last, trailing spaces dropped
    float width = 0.0f;
};

// Width of codepoints [begin, end) at a unit line height, kerning included.
float Measure(const UiFont& font, const std::vector<uint32_t>& cps, size_t begin, size_t end) {
    float w = 0.0f;
    const UiGlyph* prev = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const UiGlyph* g = font.Find(cps[i]);
        if (g == nullptr) {
            continue;
        }
        if (prev != nullptr) {
            w += font.Kern(*prev, *g);
        }
        w += g->advance;
        prev = g;
    }
    return w;
}

// Greedy breaking at spaces to `max_width` (unit line height). A word wider
// than the line makes the result not fit; with `break_words` it is also cut
// between letters, so that nothing runs past the width.
bool BreakLines(const UiFont& font, const std::vector<uint32_t>& cps, float max_width,
                bool break_words, std::vector<Line>* lines) {
    lines->clear();
    bool fits = true;
    size_t para = 0;
    // `<=` gives empty text one empty line, and text ending in a newline an empty last line: "a\n"
    // makes two lines.
    while (para <= cps.size()) {
        size_t para_end = para;
        while (para_end < cps.size() && cps[para_end] != '\n') {
            ++para_end;
        }
        Line line{para, para, 0.0f};
        size_t i = para;
        while (i < para_end) {
            size_t word = i;
            while (word < para_end && cps[word] == ' ') {
                ++word;
            }
            size_t word_end = word;
            while (word_end < para_end && cps[word_end] != ' ') {
                ++word_end;
            }
            i = word_end;
            if (word == word_end) {
                break; // only trailing spaces were left
            }
            const bool empty = line.end == line.begin;
            // Measured from the line's start each time, so the spaces and kerning between words
            // count; a line's leading spaces are dropped by starting at the word.
            const float with_word = Measure(font, cps, empty ? word : line.begin, word_end);
            if (empty || with_word <= max_width) {
                line.begin = empty ? word : line.begin;
                line.end = word_end;
                line.width = with_word;
            } else {
                lines->push_back(line);
                line = {word, word_end, Measure(font, cps, word, word_end)};
            }
            while (line.width > max_width) {
                fits = false;
                if (!break_words) {
                    break;
                }
                // At least one letter is taken, so the loop advances even when a single letter is
                // too wide. With letters 0.5 wide and a limit of 1.2, "abcde" becomes "ab", "cd"
                // and "e".
                size_t cut = line.begin + 1;
                while (cut < line.end && Measure(font, cps, line.begin, cut + 1) <= max_width) {
                    ++cut;
                }
                lines->push_back({line.begin, cut, Measure(font, cps, line.begin, cut)});
                line = {cut, line.end, Measure(font, cps, cut, line.end)};
            }
        }
        lines->push_back(line);
        para = para_end + 1;
    }
    return fits;
}

} // namespace

TextLayout LayoutText(const UiFont& font, std::string_view utf8, const UiRect& rect, float size,
                      TextAlign align, float inset) {
    TextLayout out;
    const std::vector<uint32_t> cps = DecodeUtf8(utf8);
    const float width = rect.Size().x - 2.0f * inset;
    const float height = rect.Size().y - 2.0f * inset;
    float s = std::max(size, kMinTextSize);
    std::vector<Line> lines;
    bool fits = false;
    while (true) {
        fits = width > 0.0f && height > 0.0f && BreakLines(font, cps, width / s, false, &lines);
        // The first line takes 1 and each further one the line advance: three lines at size 20
        // with an advance of 1.15 are 20 * 3.3 = 66 high.
        const float block = s * (font.LineAdvance() * static_cast<float>(lines.size() - 1) + 1.0f);
        fits = fits && block <= height + 1e-3f;
        if (fits || s <= kMinTextSize) {
            break;
        }
        // Clamping lands exactly on the minimum, which gets its own try before the loop ends.
        s = std::max(kMinTextSize, s * kShrinkStep);
    }
    // `fits` stays false although the words are now cut to the width, since the block may still be
    // too high.
    if (!fits && width > 0.0f) {
        BreakLines(font, cps, width / s, true, &lines);
    }
    out.size = s;
    out.fits = fits;
    out.lines = static_cast<int>(lines.size());
    const float block = s * (font.LineAdvance() * static_cast<float>(lines.size() - 1) + 1.0f);
    const float top = rect.Center().y + block * 0.5f;
    // Left and right start swapped, so the first line's extent replaces both.
    out.ink = {{rect.max.x, top - block}, {rect.min.x, top}};
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float w = line.width * s;
        float x = rect.min.x + inset;
        if (align == TextAlign::Center) {
            x = rect.Center().x - w * 0.5f;
        } else if (align == TextAlign::Right) {
            x = rect.max.x - inset - w;
        }
        out.ink.min.x = std::min(out.ink.min.x, x);
        out.ink.max.x = std::max(out.ink.max.x, x + w);
        // With top = 100, size 20, ascent 0.8 and advance 1.15, the baselines are 84 and 61.
        const float baseline =
            top - s * (font.LineAdvance() * static_cast<float>(l) + font.Ascent());
        const UiGlyph* prev = nullptr;
        for (size_t i = line.begin; i < line.end; ++i) {
            const UiGlyph* g = font.Find(cps[i]);
            if (g == nullptr) {
                continue;
            }
            if (prev != nullptr) {
                x += font.Kern(*prev, *g) * s;
            }
            // A space, or a glyph not yet bound to the atlas, adds no quad but still moves the
            // pen.
            if (g->region != nullptr) {
                out.glyphs.push_back({g, {x, baseline}});
            }
            x += g->advance * s;
            prev = g;
        }
    }
    // Without lines the swapped start values would remain, so the box shrinks to a point at the
    // centre.
    if (lines.empty() || out.ink.min.x > out.ink.max.x) {
        out.ink = {rect.Center(), rect.Center()};
    }
    return out;
}

} // namespace mv
