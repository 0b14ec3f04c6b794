#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/render/draw_surface.h"

namespace kestrova {

// clang-format off: one operation a line
namespace draw_op {
struct Clear {};
struct SetSize {
    double width, height;
};
struct ForeColour {
    Colour colour;
};
struct Pen {
    PenStyle style;
    int width;
};
struct Fill {
    FillStyle style;
    Colour colour;
};
struct Font {
    FontSpec font;
};
struct Line {
    double x1, y1, x2, y2;
};
struct Box {
    double x1, y1, x2, y2;
    bool filled;
};
struct Circle {
    double x, y, radius;
};
struct MoveTo {
    double x, y;
};
struct Text {
    std::string text;
};
struct Picture {
    std::string path;
    double x, y, w, h;
};
struct EndPage {};
}  // namespace draw_op
// clang-format on

using DrawOp =
    std::variant<draw_op::Clear, draw_op::SetSize, draw_op::ForeColour, draw_op::Pen, draw_op::Fill,
                 draw_op::Font, draw_op::Line, draw_op::Box, draw_op::Circle, draw_op::MoveTo,
                 draw_op::Text, draw_op::Picture, draw_op::EndPage>;

struct ClipRect {
    double left, top, right, bottom;
};

// Text extents for a surface with no font engine behind it.
struct TextMetrics {
    virtual ~TextMetrics() = default;
    virtual double width(const FontSpec& font, const std::string& text) const;
    virtual double height(const FontSpec& font, const std::string& text) const;
};

// A display list: keeps the operations in order and can replay them, whole or only
// those that touch a rectangle. Screens keep one of these instead of a bitmap.
class RecordingSurface : public DrawSurface {
public:
    explicit RecordingSurface(double width = 0.0, double height = 0.0,
                              const TextMetrics* metrics = nullptr);

    void clear() override;
    void setSize(double widthTwips, double heightTwips) override;
    SurfaceSize size() const override { return size_; }
    void setForeColour(Colour colour) override;
    void setPen(PenStyle style, int widthPixels) override;
    void setFill(FillStyle style, Colour colour) override;
    void setFont(const FontSpec& font) override;
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled) override;
    void circle(double x, double y, double radius) override;
    void moveTo(double x, double y) override;
    void printText(const std::string& text) override;
    double textWidth(const std::string& text) override;
    double textHeight(const std::string& text) override;
    void paintPicture(const std::string& imagePath, double x, double y, double w,
                      double h) override;
    void endPage() override;

    const std::vector<DrawOp>& ops() const { return ops_; }
    // Drops the operations without recording a clear (a fresh list).
    void reset();
    // Drops the operations recorded after the first `count` (an overlay drawn again).
    void truncate(std::size_t count) {
        if (count < ops_.size()) ops_.resize(count);
    }
    void replay(DrawSurface& target) const;
    // State operations always; drawing only where it may touch the rectangle.
    void replay(DrawSurface& target, const ClipRect& clip) const;
    // One line per operation, fixed decimals: for golden-file tests.
    std::string dump() const;

private:
    std::vector<DrawOp> ops_;
    SurfaceSize size_;
    FontSpec font_;
    const TextMetrics* metrics_;
};

std::string describe(const DrawOp& op);

}  // namespace kestrova
