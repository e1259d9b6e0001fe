// illustgen: makes the illustration index of the demo catalogue disc — ILLUST\BEXGROUP.TXT,
// ILLUST\BEXLOC.TXT and one .IMG picture per group — under the disc directory given.
//
//   illustgen <disc BXMR directory>
//
// The pictures are simple line drawings of invented parts, drawn with Qt and stored as PNG in
// the 2100-byte records of the .IMG format (docs/illustration.md).
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/sjis.h"

namespace {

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

constexpr int kWidth = 720, kHeight = 360;
// The number tag of a reference stands clear of its marked area.
constexpr int kTagOffset = 18;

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

QByteArray Picture(const Group& g) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    g.draw(p);
    // A leader line from every reference point to a small number tag.
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    for (std::size_t i = 0; i < g.refs.size(); ++i) {
      const Ref& r = g.refs[i];
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(r.x, r.y), 4, 4);
      p.drawText(QPointF(r.x + kTagOffset, r.y - kTagOffset),
                 QString::number(static_cast<int>(i) + 1));
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The picture in 2100-byte records: 30 bytes before and 22 after each 2048 bytes of it.
std::string ImgRecords(const QByteArray& png) {
  std::string out;
  for (qsizetype at = 0; at < png.size(); at += 2048) {
    std::string data(png.constData() + at,
                     static_cast<std::size_t>(std::min<qsizetype>(2048, png.size() - at)));
    data.resize(2048, '\0');
    out += std::string(30, ' ') + data + std::string(20, ' ') + "\r\n";
  }
  return out;
}

// Decimal text right-aligned in 4 bytes.
std::string Field4(int value) {
  char text[12];  // room for any int, so the compiler sees nothing cut
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: illustgen <disc BXMR directory>\n");
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "ILLUST";
  std::filesystem::create_directories(dir);
  std::string groups, locs;
  for (const Group& g : Groups()) {
    groups += " " + text::FitSjis(g.name, 40) + text::FitSjis(g.image, 12) + "\r\n";
    for (const Ref& r : g.refs) {
      // The hot-spot file places a reference at (second − 255, first − 25).
      locs += " " + text::FitSjis(r.code, 7) + text::FitSjis(r.name, 40) + Field4(r.y + 25) +
              Field4(r.x + 255) + g.image + "  \r\n";
    }
    if (!Write(dir / (std::string(g.image) + ".IMG"), ImgRecords(Picture(g)))) return 1;
  }
  if (!Write(dir / "BEXGROUP.TXT", groups) || !Write(dir / "BEXLOC.TXT", locs)) return 1;
  return 0;
}
