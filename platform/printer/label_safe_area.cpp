/*
 * Works out which part of a label ink may cover, as a rectangle with rounded corners. The
 * constructor insets the edges and radius once; across() narrows the width by the corner arcs, and
 * holds() tests a box against that span.
 */
#include "platform/printer/label_safe_area.h"

#include <algorithm>
#include <cmath>

namespace kadrix::platform {

namespace {

constexpr double rounding_pt = 1e-6;  // of sums of points, far below a dot

}  // namespace

// The inner max keeps the clamp's upper bound from falling below 0. With a 100 by 50 label,
// corners of 8 and a margin of 3, the radius is min(5, 22) = 5.
LabelSafeArea::LabelSafeArea(double x_pt, double y_pt, double width_pt, double height_pt,
                             double corner_radius_pt, double margin_pt)
    : m_left(x_pt + margin_pt),
      m_top(y_pt + margin_pt),
      m_right(x_pt + width_pt - margin_pt),
      m_bottom(y_pt + height_pt - margin_pt),
      m_radius(std::clamp(corner_radius_pt - margin_pt, 0.0,
                          std::max(0.0, std::min(width_pt, height_pt) / 2 - margin_pt))) {}

double LabelSafeArea::corner_inset(double y) const {
    if (m_radius <= 0) {
        return 0;
    }
    // How far y lies past the arc's centre towards the nearer edge; 0 between the corners. With
    // radius 5 and y 1 below the top, it is 4 and the inset is 5 - sqrt(25 - 16) = 2.
    const double into = std::max({0.0, m_top + m_radius - y, y - (m_bottom - m_radius)});
    // Keeps the root's argument from going negative when y passes the edge by a rounding error.
    const double from_centre = std::min(into, m_radius);
    return m_radius - std::sqrt(m_radius * m_radius - from_centre * from_centre);
}

// The side lies furthest in at the end of the heights nearer a corner.
Span LabelSafeArea::across(double top, double bottom) const {
    if (top < m_top - rounding_pt || bottom > m_bottom + rounding_pt || m_right < m_left) {
        return {0, -1};
    }
    const double inset = std::max(corner_inset(top), corner_inset(bottom));
    return {m_left + inset, m_right - inset};
}

bool LabelSafeArea::holds(double left, double top, double right, double bottom) const {
    const Span span = across(top, bottom);
    return !span.empty() && left >= span.left - rounding_pt && right <= span.right + rounding_pt;
}

}  // namespace kadrix::platform
