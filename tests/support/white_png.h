// A small picture for the tests of the illustration pages: white, w x h pixels, as PNG bytes.
// For tests that link Qt Gui.
#ifndef TESTS_SUPPORT_WHITE_PNG_H_
#define TESTS_SUPPORT_WHITE_PNG_H_

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <string>

namespace testsupport {

inline std::string WhitePng(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_WHITE_PNG_H_
