/*
 * Records drawing calls as a list of DrawOp values instead of drawing them. The list can later be
 * replayed onto another DrawSurface, optionally culled to a clip rectangle, or dumped as one text
 * line per op. Text extents come from the TextMetrics given at construction, or from a default
 * estimate built from character cells and font size. clear() compacts the list to a Clear followed
 * by the latest state ops, so a surface that is cleared and redrawn does not keep growing. replay
 * tracks its own current position and font, which it uses only to bound text for clipping.
 */
#include "core/render/recording_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrova {

namespace {

// Counts UTF-8 characters, full-width ones (3- and 4-byte) twice.
double textCells(const std::string& text) {
    double cells = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // otherwise four. "ＭＳ" (two 3-byte characters) counts 4 cells and "12" counts 2. A
        // sequence cut short at the end just steps past size and ends the loop.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        cells += len >= 3 ? 2.0 : 1.0;
        i += len;
    }
    return cells;
}

std::string fixed(double v) {
    char buf[64];
    // Never "-0.0" in a golden line.
    if (v == 0.0 || std::fabs(v) < 0.05) v = 0.0;
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

bool overlaps(const ClipRect& c, double l, double t, double r, double b) {
    // Touching edges count as overlapping, and the infinite rectangle used by the one-argument
    // replay overlaps everything finite.
    return !(r < c.left || l > c.right || b < c.top || t > c.bottom);
}

}  // namespace

double TextMetrics::width(const FontSpec& font, const std::string& text) const {
    // At 9 points, "12" measures 2 × 9 × 10 = 180 twips and "ＭＳ" measures 4 × 9 × 10 = 360.
    return textCells(text) * font.size * 10.0;
}

double TextMetrics::height(const FontSpec& font, const std::string&) const {
    // The text is ignored; a 9-point font gives 216 twips whatever is written.
    return font.size * 24.0;
}

RecordingSurface::RecordingSurface(double width, double height, const TextMetrics* metrics)
    : size_{width, height}, metrics_(metrics) {}

// Unlike clear, this drops the state ops too and records no Clear, so a replay leaves the target
// untouched.
void RecordingSurface::reset() { ops_.clear(); }

void RecordingSurface::clear() {
    // Nothing drawn before a clear can show again, so only the state survives it.
    std::vector<DrawOp> state;
    // Keeps the last op of each state kind, matched by variant index, in the order each kind first
    // appeared. For example, [Pen, Line, ForeColour red, Line, ForeColour blue] becomes [Clear,
    // Pen, ForeColour blue].
    for (const DrawOp& op : ops_) {
        if (std::holds_alternative<draw_op::ForeColour>(op) ||
            std::holds_alternative<draw_op::Pen>(op) || std::holds_alternative<draw_op::Fill>(op) ||
            std::holds_alternative<draw_op::Font>(op) ||
            std::holds_alternative<draw_op::MoveTo>(op) ||
            std::holds_alternative<draw_op::SetSize>(op)) {
            auto same = std::find_if(state.begin(), state.end(),
                                     [&](const DrawOp& s) { return s.index() == op.index(); });
            if (same != state.end())
                *same = op;
            else
                state.push_back(op);
        }
    }
    ops_.clear();
    // Clear goes first so that a replay wipes the target and then restores size, pen, colour,
    // fill, font and position, in that recorded order.
    ops_.push_back(draw_op::Clear{});
    ops_.insert(ops_.end(), state.begin(), state.end());
}

void RecordingSurface::setSize(double w, double h) {
    // size_ changes at once; the op lets a replay resize its target at the same point in the
    // sequence.
    size_ = {w, h};
    ops_.push_back(draw_op::SetSize{w, h});
}
void RecordingSurface::setForeColour(Colour c) { ops_.push_back(draw_op::ForeColour{c}); }
void RecordingSurface::setPen(PenStyle s, int w) { ops_.push_back(draw_op::Pen{s, w}); }
void RecordingSurface::setFill(FillStyle s, Colour c) { ops_.push_back(draw_op::Fill{s, c}); }
void RecordingSurface::setFont(const FontSpec& f) {
    // font_ is what textWidth and textHeight measure with, so measurements follow the last setFont
    // as it is recorded, not as it is replayed.
    font_ = f;
    ops_.push_back(draw_op::Font{f});
}
void RecordingSurface::line(double x1, double y1, double x2, double y2) {
    ops_.push_back(draw_op::Line{x1, y1, x2, y2});
}
void RecordingSurface::box(double x1, double y1, double x2, double y2, bool filled) {
    ops_.push_back(draw_op::Box{x1, y1, x2, y2, filled});
}
void RecordingSurface::circle(double x, double y, double r) {
    ops_.push_back(draw_op::Circle{x, y, r});
}
void RecordingSurface::moveTo(double x, double y) { ops_.push_back(draw_op::MoveTo{x, y}); }
void RecordingSurface::printText(const std::string& t) { ops_.push_back(draw_op::Text{t}); }

double RecordingSurface::textWidth(const std::string& t) {
    // Without supplied metrics, a single function-local TextMetrics gives the cell estimate.
    static const TextMetrics fallback;
    return (metrics_ ? metrics_ : &fallback)->width(font_, t);
}
double RecordingSurface::textHeight(const std::string& t) {
    static const TextMetrics fallback;
    return (metrics_ ? metrics_ : &fallback)->height(font_, t);
}

void RecordingSurface::paintPicture(const std::string& path, double x, double y, double w,
                                    double h) {
    ops_.push_back(draw_op::Picture{path, x, y, w, h});
}
void RecordingSurface::endPage() { ops_.push_back(draw_op::EndPage{}); }

void RecordingSurface::replay(DrawSurface& target) const {
    replay(target, ClipRect{-INFINITY, -INFINITY, INFINITY, INFINITY});
}

void RecordingSurface::replay(DrawSurface& t, const ClipRect& clip) const {
    // Position and font start at the origin and the default FontSpec, so text before any MoveTo or
    // Font op is bounded around 0,0.
    double curX = 0.0, curY = 0.0;
    FontSpec font;
    for (const DrawOp& op : ops_) {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                // Clear, SetSize and every state op pass unculled, so the target's state matches
                // the recording even where drawing ops are skipped.
                if constexpr (std::is_same_v<T, draw_op::Clear>) {
                    t.clear();
                } else if constexpr (std::is_same_v<T, draw_op::SetSize>) {
                    t.setSize(o.width, o.height);
                } else if constexpr (std::is_same_v<T, draw_op::ForeColour>) {
                    t.setForeColour(o.colour);
                } else if constexpr (std::is_same_v<T, draw_op::Pen>) {
                    t.setPen(o.style, o.width);
                } else if constexpr (std::is_same_v<T, draw_op::Fill>) {
                    t.setFill(o.style, o.colour);
                } else if constexpr (std::is_same_v<T, draw_op::Font>) {
                    font = o.font;
                    t.setFont(o.font);
                } else if constexpr (std::is_same_v<T, draw_op::Line>) {
                    if (overlaps(clip, std::min(o.x1, o.x2), std::min(o.y1, o.y2),
                                 std::max(o.x1, o.x2), std::max(o.y1, o.y2)))
                        t.line(o.x1, o.y1, o.x2, o.y2);
                } else if constexpr (std::is_same_v<T, draw_op::Box>) {
                    if (overlaps(clip, std::min(o.x1, o.x2), std::min(o.y1, o.y2),
                                 std::max(o.x1, o.x2), std::max(o.y1, o.y2)))
                        t.box(o.x1, o.y1, o.x2, o.y2, o.filled);
                } else if constexpr (std::is_same_v<T, draw_op::Circle>) {
                    // The absolute radius keeps the bounds ordered even for a negative radius; the
                    // original value is still passed on.
                    double r = std::fabs(o.radius);
                    if (overlaps(clip, o.x - r, o.y - r, o.x + r, o.y + r))
                        t.circle(o.x, o.y, o.radius);
                } else if constexpr (std::is_same_v<T, draw_op::MoveTo>) {
                    curX = o.x;
                    curY = o.y;
                    t.moveTo(o.x, o.y);
                } else if constexpr (std::is_same_v<T, draw_op::Text>) {
                    // Generous bounds: the target's font may be wider than our guess.
                    double reach = (textCells(o.text) + 2.0) * font.size * 20.0;
                    // The square extends in every direction from the current position. "12" at 9
                    // points reaches (2 + 2) × 9 × 20 = 720 twips, four times the 180-twip width
                    // estimate.
                    if (overlaps(clip, curX - reach, curY - reach, curX + reach, curY + reach))
                        t.printText(o.text);
                } else if constexpr (std::is_same_v<T, draw_op::Picture>) {
                    // A picture may have a negative width or height, so min and max put its
                    // corners in order first.
                    if (overlaps(clip, std::min(o.x, o.x + o.w), std::min(o.y, o.y + o.h),
                                 std::max(o.x, o.x + o.w), std::max(o.y, o.y + o.h)))
                        t.paintPicture(o.path, o.x, o.y, o.w, o.h);
                } else if constexpr (std::is_same_v<T, draw_op::EndPage>) {
                    t.endPage();
                }
            },
            op);
    }
}

// Builds one line per op: colours as &H plus eight hex digits, pen styles as their enum number,
// and coordinates through fixed to one decimal.
std::string describe(const DrawOp& op) {
    return std::visit(
        [](const auto& o) -> std::string {
            using T = std::decay_t<decltype(o)>;
            char buf[64];
            if constexpr (std::is_same_v<T, draw_op::Clear>) {
                return "clear";
            } else if constexpr (std::is_same_v<T, draw_op::SetSize>) {
                return "size " + fixed(o.width) + " " + fixed(o.height);
            } else if constexpr (std::is_same_v<T, draw_op::ForeColour>) {
                std::snprintf(buf, sizeof buf, "colour &H%08X", o.colour);
                return buf;
            } else if constexpr (std::is_same_v<T, draw_op::Pen>) {
                std::snprintf(buf, sizeof buf, "pen %d %d", static_cast<int>(o.style), o.width);
                return buf;
            } else if constexpr (std::is_same_v<T, draw_op::Fill>) {
                std::snprintf(buf, sizeof buf, "fill %s &H%08X",
                              o.style == FillStyle::Solid ? "solid" : "transparent", o.colour);
                return buf;
            } else if constexpr (std::is_same_v<T, draw_op::Font>) {
                return "font " + o.font.name + " " + fixed(o.font.size) +
                       (o.font.bold ? " bold" : "") + (o.font.italic ? " italic" : "");
            } else if constexpr (std::is_same_v<T, draw_op::Line>) {
                return "line " + fixed(o.x1) + " " + fixed(o.y1) + " " + fixed(o.x2) + " " +
                       fixed(o.y2);
            } else if constexpr (std::is_same_v<T, draw_op::Box>) {
                return std::string(o.filled ? "boxfill " : "box ") + fixed(o.x1) + " " +
                       fixed(o.y1) + " " + fixed(o.x2) + " " + fixed(o.y2);
            } else if constexpr (std::is_same_v<T, draw_op::Circle>) {
                return "circle " + fixed(o.x) + " " + fixed(o.y) + " " + fixed(o.radius);
            } else if constexpr (std::is_same_v<T, draw_op::MoveTo>) {
                return "move " + fixed(o.x) + " " + fixed(o.y);
            } else if constexpr (std::is_same_v<T, draw_op::Text>) {
                return "text \"" + o.text + "\"";
            } else if constexpr (std::is_same_v<T, draw_op::Picture>) {
                return "picture " + o.path + " " + fixed(o.x) + " " + fixed(o.y) + " " +
                       fixed(o.w) + " " + fixed(o.h);
            } else {
                return "endpage";
            }
        },
        op);
}

// Each op ends with a newline, so an empty list gives an empty string and one op gives exactly one
// line.
std::string RecordingSurface::dump() const {
    std::string out;
    for (const DrawOp& op : ops_) {
        out += describe(op);
        out += '\n';
    }
    return out;
}

}  // namespace kestrova
