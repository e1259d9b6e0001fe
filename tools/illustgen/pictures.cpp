// illustgen's pictures: simple line drawings of invented parts, drawn with Qt, and the number
// tags of their references placed where they read as their own.
#include "tools/illustgen/pictures.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cmath>
#include <numbers>

#include "platform/imagewin/imagewin.h"

namespace illustgen {
namespace {

void DrawFront(QPainter& p) {
  // A car seen from the front: body, windscreen, lamps, wipers.
  p.drawRoundedRect(QRectF(110, 120, 500, 170), 40, 40);
  QPainterPath screen;
  screen.moveTo(190, 120);
  screen.lineTo(250, 40);
  screen.lineTo(470, 40);
  screen.lineTo(530, 120);
  p.drawPath(screen);
  p.drawEllipse(QRectF(135, 160, 90, 50));
  p.drawEllipse(QRectF(495, 160, 90, 50));
  p.drawRect(QRectF(270, 190, 180, 60));
  for (int i = 0; i < 6; ++i) p.drawLine(280, 200 + 9 * i, 440, 200 + 9 * i);
  p.drawLine(230, 112, 350, 60);
  p.drawLine(380, 112, 500, 60);
  p.drawRect(QRectF(130, 290, 80, 40));
  p.drawRect(QRectF(510, 290, 80, 40));
  p.drawEllipse(QRectF(120, 230, 30, 22));
  p.drawEllipse(QRectF(570, 230, 30, 22));
}

void DrawUnder(QPainter& p) {
  // Under the bonnet: engine block, battery, air cleaner, oil filter, brakes at the wheels.
  p.drawRect(QRectF(60, 30, 600, 300));
  p.drawRoundedRect(QRectF(240, 100, 220, 150), 20, 20);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QRectF(262 + 48 * i, 120, 34, 34));
  p.drawRect(QRectF(500, 70, 120, 80));
  p.drawLine(520, 70, 520, 55);
  p.drawLine(600, 70, 600, 55);
  p.drawEllipse(QRectF(90, 70, 120, 70));
  p.drawEllipse(QRectF(300, 262, 40, 40));
  p.drawEllipse(QRectF(80, 230, 80, 80));
  p.drawEllipse(QRectF(560, 230, 80, 80));
  p.drawRect(QRectF(380, 40, 60, 40));
  p.drawRect(QRectF(180, 160, 40, 60));
}

}  // namespace

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"フロント・ワイパー・ランプ",
       "FRONT001",
       {{"WB011", "ワイパーブレード（運転席）", 290, 86},
        {"WB012", "ワイパーブレード（助手席）", 440, 86},
        {"HL001", "ヘッドランプバルブ（ロービーム）", 180, 185},
        {"HL002", "ヘッドランプバルブ（ハイビーム）", 540, 185},
        {"TS001", "フロントウインカーバルブ", 135, 241},
        {"TL001", "テール・ストップランプバルブ", 585, 241},
        {"WR011", "ワイパーラバー（運転席）", 250, 104}},
       DrawFront},
      {"エンジンルーム・ブレーキ",
       "ENGINE01",
       {{"BT001", "バッテリー", 560, 110},
        {"AF001", "エアクリーナーエレメント", 150, 105},
        {"OF001", "オイルフィルター", 320, 282},
        {"EO001", "エンジンオイル 0W-20", 350, 175},
        {"LC001", "ロングライフクーラント", 410, 60},
        {"WW001", "ウインドウォッシャー液", 200, 190},
        {"BP001", "フロントブレーキパッド", 120, 270},
        {"BP002", "リヤブレーキパッド", 600, 270}},
       DrawUnder},
  };
  return groups;
}

namespace {

// The font of the number tags.
QFont TagFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

// The first place a tag is tried at: its digits from this far right of and above its point.
constexpr int kTagOffset = 18;
// What a tag keeps free around its digits.
constexpr double kTagMargin = 3;

// Whether the box lies inside the picture over nothing the drawing drew.
bool OnWhite(const QImage& drawing, const QRectF& box) {
  const QRect pixels =
      box.adjusted(-kTagMargin, -kTagMargin, kTagMargin, kTagMargin).toAlignedRect();
  if (!drawing.rect().contains(pixels)) return false;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      if (drawing.pixelColor(x, y).lightness() < 250) return false;
    }
  }
  return true;
}

QRectF Area(const Ref& r) {
  const int half = imagewin::kAreaHalf;
  return QRectF(r.x - half, r.y - half, 2 * half, 2 * half);
}

}  // namespace

QImage Drawing(const Group& g) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    g.draw(p);
  }
  return image;
}

// Above and to the right of its point, where that is clear (the first place tried); else the
// first clear place going round the point, then farther away.
std::vector<QRectF> TagPlaces(const Group& g) {
  const QImage drawing = Drawing(g);
  const QFontMetricsF metrics(TagFont());
  std::vector<QRectF> tags;
  for (std::size_t i = 0; i < g.refs.size(); ++i) {
    const Ref& r = g.refs[i];
    const QPointF point(r.x, r.y);
    const QRectF digits = metrics.tightBoundingRect(QString::number(i + 1));
    const QRectF first = digits.translated(r.x + kTagOffset, r.y - kTagOffset);
    const QPointF away = first.center() - point;
    auto clear = [&](const QRectF& box) {
      if (!OnWhite(drawing, box)) return false;
      const QRectF kept = box.adjusted(-kTagMargin, -kTagMargin, kTagMargin, kTagMargin);
      for (const Ref& other : g.refs) {
        if (kept.intersects(Area(other))) return false;
      }
      for (const QRectF& tag : tags) {
        if (kept.intersects(tag)) return false;
      }
      return true;
    };
    auto place = [&] {
      for (double farther : {1.0, 1.4, 1.8, 2.2}) {
        for (int turn : {0, -1, 1, -2, 2, -3, 3, 4}) {  // eighths of a turn round the point
          const double angle = turn * std::numbers::pi / 4;
          const QPointF offset(away.x() * std::cos(angle) - away.y() * std::sin(angle),
                               away.x() * std::sin(angle) + away.y() * std::cos(angle));
          QRectF box = digits;
          box.moveCenter(point + offset * farther);
          if (clear(box)) return box;
        }
      }
      return first;  // nowhere clear: where it always stood
    };
    tags.push_back(place());
  }
  return tags;
}

QImage Picture(const Group& g) {
  QImage image = Drawing(g);
  const std::vector<QRectF> tags = TagPlaces(g);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(TagFont());
    const QFontMetricsF metrics(p.font());
    for (std::size_t i = 0; i < g.refs.size(); ++i) {
      const Ref& r = g.refs[i];
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(r.x, r.y), 4, 4);
      // The digits from their baseline, so that their ink fills the tag's box.
      const QString number = QString::number(i + 1);
      p.drawText(tags[i].topLeft() - metrics.tightBoundingRect(number).topLeft(), number);
    }
  }
  return image;
}

}  // namespace illustgen
