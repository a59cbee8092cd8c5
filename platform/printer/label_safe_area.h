// The part of a label that ink may cover: a millimetre inside each cut
// edge, its corners rounded as the die-cut's are, so that a label cut a
// little off its place still shows all of its text and code whole.
#pragma once

namespace kadrix::platform {

// How far ink keeps from every cut edge, in points (1 mm).
inline constexpr double label_safe_margin_pt = 72 / 25.4;

// A span across a label, in points; empty when right < left.
struct Span {
    double left = 0;
    double right = 0;
    bool empty() const { return right < left; }
};

// The label's box in points (y grows down the page), its corners of
// `corner_radius_pt` (0 square), and the area `margin_pt` inside its edges:
// a rectangle whose corners are arcs of the radius less the margin, so that
// ink keeps the margin from the arcs too.
class LabelSafeArea {
public:
    LabelSafeArea(double x_pt, double y_pt, double width_pt, double height_pt,
                  double corner_radius_pt, double margin_pt = label_safe_margin_pt);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }
    double radius() const { return m_radius; }

    // The span inside the area at every height from `top` to `bottom`
    // (top <= bottom); empty when that reaches above or below the area.
    Span across(double top, double bottom) const;
    // True when the box lies wholly inside the area.
    bool holds(double left, double top, double right, double bottom) const;

private:
    // How far the area's side lies in from left() or right() at height y.
    double corner_inset(double y) const;

    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
    double m_radius;
};

}  // namespace kadrix::platform
