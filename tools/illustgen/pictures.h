// The demo disc's illustration pages as illustgen draws them: the groups with their references,
// the line drawings, and the number tag of each reference beside its point.
#ifndef TOOLS_ILLUSTGEN_PICTURES_H_
#define TOOLS_ILLUSTGEN_PICTURES_H_

#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <vector>

class QPainter;

namespace illustgen {

struct Ref {
  const char* code;
  const char* name;
  int x, y;  // the point in pixels of the picture
};

struct Group {
  const char* name;
  const char* image;  // 8 characters
  std::vector<Ref> refs;
  void (*draw)(QPainter&);
};

inline constexpr int kWidth = 720, kHeight = 360;

const std::vector<Group>& Groups();

// The group's line drawing alone, without its references.
QImage Drawing(const Group& g);

// Where the number tag of each reference (1, 2, … in the group's order) stands, in pixels of the
// picture: near its point, clear of the drawing's lines, of every reference's area (the square
// the viewer marks) and of the other tags.
std::vector<QRectF> TagPlaces(const Group& g);

// The picture of the group's page: the drawing, a small circle on every reference's point and
// its number tag.
QImage Picture(const Group& g);

}  // namespace illustgen

#endif  // TOOLS_ILLUSTGEN_PICTURES_H_
