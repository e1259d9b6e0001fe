// illustgen: makes the illustration index of the demo catalogue disc — ILLUST\BEXGROUP.TXT,
// ILLUST\BEXLOC.TXT and one .IMG picture per group — under the disc directory given.
//
//   illustgen <disc BXMR directory>
//
// The pictures (pictures.h) are stored as PNG in the 2100-byte records of the .IMG format
// (docs/illustration.md).
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "tools/illustgen/pictures.h"

namespace {

QByteArray Png(const illustgen::Group& g) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  illustgen::Picture(g).save(&buffer, "PNG");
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
  for (const illustgen::Group& g : illustgen::Groups()) {
    groups += " " + text::FitSjis(g.name, 40) + text::FitSjis(g.image, 12) + "\r\n";
    for (const illustgen::Ref& r : g.refs) {
      // The hot-spot file places a reference at (second − 255, first − 25).
      locs += " " + text::FitSjis(r.code, 7) + text::FitSjis(r.name, 40) + Field4(r.y + 25) +
              Field4(r.x + 255) + g.image + "  \r\n";
    }
    if (!Write(dir / (std::string(g.image) + ".IMG"), ImgRecords(Png(g)))) return 1;
  }
  if (!Write(dir / "BEXGROUP.TXT", groups) || !Write(dir / "BEXLOC.TXT", locs)) return 1;
  return 0;
}
