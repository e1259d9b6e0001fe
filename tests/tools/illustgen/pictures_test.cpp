// The demo disc's illustration pages: every reference's number tag reads as its own.
#include "tools/illustgen/pictures.h"

#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <cmath>
#include <string>

#include "platform/imagewin/imagewin.h"
#include "tests/platform/forms/qt/qt_env.h"

namespace illustgen {
namespace {

// Pixels of the drawing's lines (or of the smoothing of their edges) in the box.
int LinePixels(const QImage& drawing, const QRect& box) {
  int ink = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) ink += drawing.pixelColor(x, y) != Qt::white;
  }
  return ink;
}

QRectF Area(const Ref& r) {
  const int half = imagewin::kAreaHalf;
  return QRectF(r.x - half, r.y - half, 2 * half, 2 * half);
}

// Each tag lies in the picture near its point, clear of the drawing's lines (a 6 over a line
// reads as a 5), of every reference's area and of the other tags; the picture draws the digits
// there and nothing else but the references' circles.
TEST(DemoPictures, EveryNumberTagStandsClearNearItsPoint) {
  forms_qt_test::TestApp();
  for (const Group& g : Groups()) {
    const QImage drawing = Drawing(g);
    const QImage picture = Picture(g);
    const std::vector<QRectF> tags = TagPlaces(g);
    ASSERT_EQ(tags.size(), g.refs.size()) << g.image;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const Ref& r = g.refs[i];
      SCOPED_TRACE(std::string(g.image) + " reference " + std::to_string(i + 1) + " " + r.code);
      const QRect box = tags[i].adjusted(-2, -2, 2, 2).toAlignedRect();
      ASSERT_TRUE(drawing.rect().contains(box));
      EXPECT_EQ(LinePixels(drawing, box), 0) << "the tag lies over the drawing's lines";
      for (const Ref& other : g.refs) {
        EXPECT_FALSE(tags[i].intersects(Area(other))) << "in the area of " << other.code;
      }
      for (std::size_t j = 0; j < tags.size(); ++j) {
        EXPECT_TRUE(j == i || !tags[i].intersects(tags[j])) << "over tag " << j + 1;
      }
      const QPointF away = tags[i].center() - QPointF(r.x, r.y);
      EXPECT_LT(std::hypot(away.x(), away.y()), 60) << "far from its point";
    }
    // What the picture adds to the drawing: the circles and the digits in their tags.
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (picture.pixel(x, y) == drawing.pixel(x, y)) continue;
        bool placed = false;
        for (std::size_t i = 0; i < tags.size(); ++i) {
          const QPointF p(x + 0.5, y + 0.5);
          placed = placed || tags[i].adjusted(-1, -1, 1, 1).contains(p) ||
                   std::hypot(p.x() - g.refs[i].x, p.y() - g.refs[i].y) <= 6;
        }
        ASSERT_TRUE(placed) << g.image << ": ink at " << x << "," << y << " out of every tag";
      }
    }
  }
}

}  // namespace
}  // namespace illustgen
