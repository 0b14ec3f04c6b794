/*
 * Replays a RecordingSurface's display list into a Scene in which each line, circle and text
 * carries the colour, pen, fill and font in effect when it was drawn. sceneOf walks the ops once
 * and keeps the latest state in locals. State ops only change those locals, and only Line, Circle
 * and Text add entries. Tests can then compare drawings by value, or look labels up by their text,
 * however often the state was set.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/render/recording_surface.h"

namespace kestrova::testing {

// The drawings of a display list with the drawing state they were drawn in, for checks
// that do not depend on how often (or in which order) the state was set.
struct Seg {
    double x1, y1, x2, y2;
    Colour colour;
    PenStyle pen;
    int width;
    double length() const { return std::hypot(x2 - x1, y2 - y1); }
    bool operator==(const Seg&) const = default;
};
struct Mark {
    double x, y, r;
    Colour colour;
    bool filled;
    PenStyle pen;
    int width;
    bool operator==(const Mark&) const = default;
};
struct Label {
    std::string text;
    double x, y;  // the position moved to before the text
    FontSpec font;
    Colour colour;
    bool operator==(const Label&) const = default;
};
struct Scene {
    std::vector<Seg> lines;
    std::vector<Mark> marks;
    std::vector<Label> labels;
    std::string order;  // one letter per drawing: L line, C circle, T text
    // Circles drawn before the first text; with no text at all it is the count of every circle.
    std::size_t marksBeforeFirstLabel = 0;
    int clears = 0;

    // The first label with this text, or nullptr when none has it.
    const Label* label(const std::string& text) const {
        auto it = std::find_if(labels.begin(), labels.end(),
                               [&](const Label& l) { return l.text == text; });
        return it == labels.end() ? nullptr : &*it;
    }
    std::size_t countLabels(const std::string& text) const {
        return static_cast<std::size_t>(std::count_if(
            labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; }));
    }
    std::vector<std::string> labelTexts() const {
        std::vector<std::string> texts;
        for (const Label& l : labels) texts.push_back(l.text);
        return texts;
    }
};

inline Scene sceneOf(const RecordingSurface& s) {
    Scene scene;
    // Values before any state op: colour 0, a solid pen of width 1, unfilled, the default font and
    // position (0, 0).
    Colour fore = 0;
    PenStyle pen = PenStyle::Solid;
    int width = 1;
    bool filled = false;
    FontSpec font;
    double cx = 0, cy = 0;
    for (const DrawOp& op : s.ops()) {
        if (auto* o = std::get_if<draw_op::ForeColour>(&op)) fore = o->colour;
        if (auto* o = std::get_if<draw_op::Pen>(&op)) {
            pen = o->style;
            width = o->width;
        }
        // Any fill style other than Solid counts as unfilled.
        if (auto* o = std::get_if<draw_op::Fill>(&op)) filled = o->style == FillStyle::Solid;
        if (auto* o = std::get_if<draw_op::Font>(&op)) font = o->font;
        if (auto* o = std::get_if<draw_op::MoveTo>(&op)) {
            cx = o->x;
            cy = o->y;
        }
        if (std::holds_alternative<draw_op::Clear>(op)) ++scene.clears;
        if (auto* o = std::get_if<draw_op::Line>(&op)) {
            scene.lines.push_back({o->x1, o->y1, o->x2, o->y2, fore, pen, width});
            scene.order += 'L';
        }
        if (auto* o = std::get_if<draw_op::Circle>(&op)) {
            scene.marks.push_back({o->x, o->y, o->radius, fore, filled, pen, width});
            scene.order += 'C';
        }
        if (auto* o = std::get_if<draw_op::Text>(&op)) {
            // For example, order "CCLTC" gives 2, since the third circle comes after the first
            // label.
            if (scene.labels.empty()) scene.marksBeforeFirstLabel = scene.marks.size();
            // The label's position is the last MoveTo, taken from the tracked cx and cy.
            scene.labels.push_back({o->text, cx, cy, font, fore});
            scene.order += 'T';
        }
    }
    if (scene.labels.empty()) scene.marksBeforeFirstLabel = scene.marks.size();
    return scene;
}

}  // namespace kestrova::testing
