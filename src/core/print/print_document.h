#pragma once

#include <string>

#include "core/render/draw_surface.h"

namespace kestrova {

// Forwards to the printer and knows whether the current document holds anything, so
// that ending an empty document prints nothing, as a printer does.
class PrintDocument final : public DrawSurface {
public:
    explicit PrintDocument(DrawSurface& printer) : p_(printer) {}

    // Ends the document when something was drawn; true when a page came out.
    bool endDocument() {
        if (!drawn_) return false;
        p_.endPage();
        drawn_ = false;
        return true;
    }

    void clear() override { p_.clear(); }
    void setSize(double w, double h) override { p_.setSize(w, h); }
    SurfaceSize size() const override { return p_.size(); }
    void setForeColour(Colour c) override { p_.setForeColour(c); }
    void setPen(PenStyle s, int w) override { p_.setPen(s, w); }
    void setFill(FillStyle s, Colour c) override { p_.setFill(s, c); }
    void setFont(const FontSpec& f) override { p_.setFont(f); }
    void line(double x1, double y1, double x2, double y2) override {
        drawn_ = true;
        p_.line(x1, y1, x2, y2);
    }
    void box(double x1, double y1, double x2, double y2, bool filled) override {
        drawn_ = true;
        p_.box(x1, y1, x2, y2, filled);
    }
    void circle(double x, double y, double r) override {
        drawn_ = true;
        p_.circle(x, y, r);
    }
    void moveTo(double x, double y) override { p_.moveTo(x, y); }
    void printText(const std::string& text) override {
        drawn_ = true;
        p_.printText(text);
    }
    double textWidth(const std::string& text) override { return p_.textWidth(text); }
    double textHeight(const std::string& text) override { return p_.textHeight(text); }
    void paintPicture(const std::string& path, double x, double y, double w, double h) override {
        drawn_ = true;
        p_.paintPicture(path, x, y, w, h);
    }
    // Pages end only through endDocument.
    void endPage() override { endDocument(); }

private:
    DrawSurface& p_;
    bool drawn_ = false;
};

}  // namespace kestrova
