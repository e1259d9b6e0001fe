// Draws the charts of bulb shapes from the cells of main/selection/bulb_charts.h: every cell a
// bulb shape of its illustration number with the number, a type name and its main dimensions;
// the selection screen's toolbar pictures of the bulb illustration and of the narrowing; and the
// picture of the main window's button to the genuine part-number search.
//
//   bulbcharts OUTPUT_DIR
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "main/selection/bulb_charts.h"

namespace {

using selection::BulbCell;
using selection::BulbChart;

// The shape families of the charts.
enum class Shape { kHalogenCapsule, kHalogenHead, kWedge, kFestoon, kRound, kDoubleEnded };

struct Look {
  Shape shape;
  std::string_view type;
};

// The shape of an illustration number, by the kind of its chart, and the type its cell names.
Look LookOf(int number) {
  const std::string_view type = selection::BulbTypeOf(number);
  if (number <= 15) return {number % 3 == 0 ? Shape::kHalogenHead : Shape::kHalogenCapsule, type};
  if (number <= 29) return {number % 2 == 0 ? Shape::kHalogenHead : Shape::kHalogenCapsule, type};
  if (number == 60) return {Shape::kDoubleEnded, type};
  const int i = number >= 61 ? number - 31 : number - 30;
  const Shape shapes[] = {Shape::kWedge, Shape::kRound, Shape::kFestoon, Shape::kWedge,
                          Shape::kRound};
  return {shapes[i % 5], type};
}

// The bulb of `look` in the box (x, y, w, h).
void DrawBulb(QPainter& p, Shape shape, qreal x, qreal y, qreal w, qreal h) {
  const qreal cx = x + w / 2;
  p.setPen(QPen(Qt::black, 1.6));
  const QBrush glass(QColor(232, 240, 250));
  const QBrush metal(QColor(180, 180, 180));
  switch (shape) {
    case Shape::kHalogenCapsule:
    case Shape::kHalogenHead: {
      const qreal bw = w * 0.34;
      p.setBrush(glass);
      p.drawRoundedRect(QRectF(cx - bw / 2, y, bw, h * 0.48), bw / 2, bw / 2);
      if (shape == Shape::kHalogenHead) {
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QPointF(cx, y + bw * 0.45), bw * 0.28, bw * 0.28);
      }
      p.setBrush(metal);
      p.drawRect(QRectF(cx - bw * 0.8, y + h * 0.48, bw * 1.6, h * 0.08));
      p.drawRect(QRectF(cx - bw * 0.55, y + h * 0.56, bw * 1.1, h * 0.24));
      p.drawLine(QPointF(cx - bw * 0.3, y + h * 0.8), QPointF(cx - bw * 0.3, y + h));
      p.drawLine(QPointF(cx + bw * 0.3, y + h * 0.8), QPointF(cx + bw * 0.3, y + h));
      break;
    }
    case Shape::kWedge: {
      const qreal bw = w * 0.3;
      p.setBrush(glass);
      p.drawRoundedRect(QRectF(cx - bw / 2, y + h * 0.1, bw, h * 0.55), bw / 2, bw / 2);
      p.setBrush(QColor(245, 245, 235));
      QPainterPath wedge;
      wedge.moveTo(cx - bw / 2, y + h * 0.65);
      wedge.lineTo(cx + bw / 2, y + h * 0.65);
      wedge.lineTo(cx + bw * 0.4, y + h);
      wedge.lineTo(cx - bw * 0.4, y + h);
      wedge.closeSubpath();
      p.drawPath(wedge);
      break;
    }
    case Shape::kFestoon: {
      const qreal bh = h * 0.34;
      const qreal top = y + h * 0.33;
      p.setBrush(glass);
      p.drawRoundedRect(QRectF(x + w * 0.2, top, w * 0.6, bh), bh / 2, bh / 2);
      p.setBrush(metal);
      p.drawRect(QRectF(x + w * 0.08, top + bh * 0.15, w * 0.14, bh * 0.7));
      p.drawRect(QRectF(x + w * 0.78, top + bh * 0.15, w * 0.14, bh * 0.7));
      break;
    }
    case Shape::kRound: {
      const qreal r = std::min(w, h) * 0.28;
      p.setBrush(glass);
      p.drawEllipse(QPointF(cx, y + r + h * 0.05), r, r);
      p.setBrush(metal);
      p.drawRect(QRectF(cx - r * 0.6, y + 2 * r + h * 0.05, r * 1.2, h * 0.3));
      p.drawLine(QPointF(cx - r * 0.6, y + 2 * r + h * 0.2), QPointF(cx - r, y + 2 * r + h * 0.2));
      p.drawLine(QPointF(cx + r * 0.6, y + 2 * r + h * 0.2), QPointF(cx + r, y + 2 * r + h * 0.2));
      break;
    }
    case Shape::kDoubleEnded: {
      const qreal bh = h * 0.2;
      p.setBrush(glass);
      p.drawRoundedRect(QRectF(x + w * 0.25, y + h * 0.4, w * 0.5, bh), bh / 2, bh / 2);
      p.setBrush(metal);
      p.drawRect(QRectF(x + w * 0.1, y + h * 0.42, w * 0.15, bh * 0.8));
      p.drawRect(QRectF(x + w * 0.75, y + h * 0.42, w * 0.15, bh * 0.8));
      break;
    }
  }
}

void DrawCell(QPainter& p, const BulbCell& cell) {
  const QRectF box(cell.x1, cell.y1, cell.x2 - cell.x1, cell.y2 - cell.y1);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(box);
  const Look look = LookOf(cell.number);
  // The illustration number in a circle at the top left.
  QFont number_font("IPAGothic");
  number_font.setPixelSize(16);
  number_font.setBold(true);
  p.setFont(number_font);
  const QRectF badge(box.left() + 6, box.top() + 6, 28, 28);
  p.setBrush(QColor(255, 250, 200));
  p.drawEllipse(badge);
  p.drawText(badge, Qt::AlignCenter, QString::number(cell.number));
  // The bulb, then its type and main dimensions below it.
  const qreal inner_w = std::min(box.width() - 20, 150.0);
  const qreal inner_h = std::min(box.height() - 100, 190.0);
  DrawBulb(p, look.shape, box.center().x() - inner_w / 2, box.top() + 40, inner_w, inner_h);
  QFont text_font("IPAGothic");
  text_font.setPixelSize(14);
  p.setFont(text_font);
  p.setPen(Qt::black);
  const qreal text_top = box.top() + 44 + inner_h;
  p.drawText(QRectF(box.left(), text_top, box.width(), 20), Qt::AlignHCenter,
             QString::fromUtf8(look.type.data(), static_cast<qsizetype>(look.type.size())));
  const int diameter = 8 + cell.number % 9;
  const int length = 24 + (cell.number * 7) % 30;
  p.drawText(QRectF(box.left(), text_top + 20, box.width(), 20), Qt::AlignHCenter,
             QString::fromUtf8("φ%1×%2mm").arg(diameter).arg(length));
}

bool Save(const QImage& image, const std::string& dir, int id, bool indexed) {
  const std::string path = dir + "/" + std::to_string(id) + ".png";
  const QImage out = indexed ? image.convertToFormat(QImage::Format_Indexed8) : image;
  if (out.save(QString::fromStdString(path), "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

QImage Chart(const BulbChart& chart) {
  QImage image(chart.width, chart.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (const BulbCell& cell : chart.cells) DrawCell(p, cell);
  return image;
}

// A small picture on a transparent ground, drawn by `draw`.
QImage SmallPicture(int width, int height, const std::function<void(QPainter&)>& draw) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return image;
}

// The toolbar picture of the bulb illustration: a bulb.
void DrawBulbButton(QPainter& p) {
  p.setPen(QPen(QColor(120, 90, 0), 1.2));
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QPointF(10, 7.5), 5.5, 5.5);
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(7, 12.5, 6, 5));
  p.drawLine(QPointF(7, 15), QPointF(13, 15));
}

// The toolbar picture of the narrowing: a funnel.
void DrawFunnelButton(QPainter& p) {
  p.setPen(QPen(QColor(20, 60, 120), 1.2));
  p.setBrush(QColor(90, 150, 220));
  QPainterPath funnel;
  funnel.moveTo(2.5, 3);
  funnel.lineTo(17.5, 3);
  funnel.lineTo(11.5, 10);
  funnel.lineTo(11.5, 17);
  funnel.lineTo(8.5, 15.5);
  funnel.lineTo(8.5, 10);
  funnel.closeSubpath();
  p.drawPath(funnel);
}

// The picture of the main window's button to the genuine part-number search: a magnifier over a
// list and the word "純正".
void DrawGenuineSearchButton(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 4.5, 13, 11));
  p.setPen(QPen(QColor(110, 110, 110), 1));
  p.drawLine(QPointF(3.5, 7.5), QPointF(12.5, 7.5));
  p.drawLine(QPointF(3.5, 10.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(3.5, 13.5), QPointF(11.5, 13.5));
  const QColor blue(20, 60, 150);
  p.setPen(QPen(blue, 2));
  p.setBrush(QColor(200, 225, 255, 170));
  p.drawEllipse(QPointF(12, 9), 5, 5);
  p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15.8, 12.8), QPointF(19.5, 16.5));
  QFont font("IPAGothic");
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  p.setPen(blue);
  p.drawText(QRectF(21, 0, 38, 20), Qt::AlignCenter, QString::fromUtf8("純正"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::string dir = argv[1];
  bool ok = true;
  for (const BulbChart& chart : selection::kBulbCharts) {
    ok = Save(Chart(chart), dir, chart.picture, true) && ok;
  }
  ok = Save(SmallPicture(20, 20, DrawBulbButton), dir, 109, false) && ok;
  ok = Save(SmallPicture(20, 20, DrawFunnelButton), dir, 110, false) && ok;
  ok = Save(SmallPicture(60, 20, DrawGenuineSearchButton), dir, 111, false) && ok;
  return ok ? 0 : 1;
}
