#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// 24-bit colour as &H00BBGGRR.
using Colour = std::uint32_t;
inline constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
inline constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Invisible = 5 };
enum class FillStyle { Solid, Transparent };

struct FontSpec {
    std::string name = "MS UI Gothic";
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

struct SurfaceSize {
    double width = 0.0;
    double height = 0.0;
};

// Where every renderer draws: a screen picture, a printer page or a recorder.
// Positions and sizes are twips from the top-left corner, y downwards. State set
// here (colour, pen, fill, font, position) lasts until changed.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    virtual void clear() = 0;
    virtual void setSize(double widthTwips, double heightTwips) = 0;
    virtual SurfaceSize size() const = 0;

    virtual void setForeColour(Colour colour) = 0;
    virtual void setPen(PenStyle style, int widthPixels) = 0;
    virtual void setFill(FillStyle style, Colour colour) = 0;
    virtual void setFont(const FontSpec& font) = 0;

    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void box(double x1, double y1, double x2, double y2, bool filled) = 0;
    virtual void circle(double x, double y, double radius) = 0;
    virtual void moveTo(double x, double y) = 0;
    // The text's top-left corner lands on the current position, which stays put.
    virtual void printText(const std::string& text) = 0;
    // Extent of a text in the current font, in twips.
    virtual double textWidth(const std::string& text) = 0;
    virtual double textHeight(const std::string& text) = 0;
    // An image file stretched into the rectangle.
    virtual void paintPicture(const std::string& imagePath, double x, double y, double w,
                              double h) = 0;
    // Printers send the page; screens ignore it.
    virtual void endPage() = 0;
};

}  // namespace kestrova
