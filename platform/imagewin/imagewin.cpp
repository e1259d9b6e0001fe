/*
 * Keeps each image window as a model (image, scale, scroll, marks) in a registry keyed by handle,
 * and draws it through one routine, Paint, for the screen widget, the PNG picture and the printed
 * page. CreateImageWindow loads the image and its hot spots and enters the window; later calls
 * look the handle up, change the model and ask the widget, if there is one, to repaint. The widget
 * points back at the registry's Window, so destruction has a fixed order: detach and delete the
 * view, then drop the model.
 */
#include "platform/imagewin/imagewin.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/numbered_file.h"
#include "platform/core/plain_file.h"

namespace imagewin {
namespace {

// The bytes of a plain file, or nothing when `path` names no plain file or a read fails (a
// stream would raise an exception there; the callers of this library expect none).
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string bytes;
  if (core::ReadPlainFile(path, &bytes) != core::PlainFileRead::kRead) return std::nullopt;
  return bytes;
}

// CreateImageWindow skips this many bytes before it hands the rest to the image decoder.
constexpr std::size_t kImageHeader = 5;
// Columns of a reference line of the hot-spot file: " 1", the code, five spaces, x, y.
constexpr std::size_t kCodeAt = 2, kCodeWidth = 7, kXAt = 14, kYAt = 19, kNumberWidth = 5;

struct Window;

// The child widget that shows a window on its parent; the mouse goes through it to the parent,
// which owns it (it goes when the picture box goes).
class ImageView : public QWidget {
 public:
  ImageView(QWidget* parent, Window* window) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  // Cuts the link to the model before the model goes; a paint event after that draws nothing.
  void Detach() { window_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Not owned. The registry holds the Window by unique_ptr, so its address stays the same while
  // the map grows.
  Window* window_;
};

// One registry entry. The widgets belong to Qt's parent chain, so they are held by QPointer, which
// turns null when a widget is deleted elsewhere, for example together with the picture box.
struct Window {
  WindowState state;
  QImage image;
  QPointer<QWidget> parent;
  QPointer<ImageView> view;
  bool fill_parent = false;
};

std::map<Handle, std::unique_ptr<Window>>& Registry() {
  static std::map<Handle, std::unique_ptr<Window>> windows;
  return windows;
}
// Only ever counted up, which is why no handle is used twice. The first window gets 1, so 0 names
// none.
Handle& LastHandle() {
  static Handle last = 0;
  return last;
}
std::function<int(const PrintRequest&)>& Sink() {
  static std::function<int(const PrintRequest&)> sink;
  return sink;
}

Window* Find(Handle handle) {
  auto it = Registry().find(handle);
  return it == Registry().end() ? nullptr : it->second.get();
}

// The mask keeps the index inside the eight palette entries whatever the caller passes: code 9
// shows as code 1.
QColor Colour(int code) {
  const std::uint32_t rgb = kPalette[static_cast<std::size_t>(code & 7)];
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Strips the padding spaces and then wants the whole rest to be one number: "  123" gives 123,
// while "12 4", a blank field or a value too large for int gives nothing.
std::optional<int> Number(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  if (field.empty()) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

// Keeps the view inside the scaled image. A 1000 pixel wide image at scale 0.5 in a window 300
// wide has 500 pixels of content, so scroll_x ends between 0 and 200. Content smaller than the
// window gets the limit 0, since std::clamp needs an upper bound not below the lower one.
void ClampScroll(WindowState& s) {
  const int content_w = static_cast<int>(std::lround(s.image_width * s.scale));
  const int content_h = static_cast<int>(std::lround(s.image_height * s.scale));
  s.scroll_x = std::clamp(s.scroll_x, 0, std::max(0, content_w - s.view_width));
  s.scroll_y = std::clamp(s.scroll_y, 0, std::max(0, content_h - s.view_height));
}

// The area of reference i in pixels of the window (before scrolling is taken off).
QRectF AreaOf(const WindowState& s, const HotSpot& spot) {
  // At scale 1 a point at x = 100 covers 86 to 114; the square grows and shrinks with the image.
  const double side = 2.0 * kAreaHalf * s.scale;
  return QRectF((spot.x - kAreaHalf) * s.scale, (spot.y - kAreaHalf) * s.scale, side, side);
}

// Paper, image and reference areas of the window, `scale` times as large as the window itself.
void Paint(QPainter& painter, const Window& w, double zoom = 1) {
  const WindowState& s = w.state;
  painter.save();
  painter.scale(zoom, zoom);
  // The low byte of the plain attribute is the paper colour. It is filled before the scroll is
  // applied, so the paper covers the window at any scroll position.
  painter.fillRect(QRectF(0, 0, s.view_width, s.view_height), Colour(s.plain_attribute & 0xFF));
  painter.translate(-s.scroll_x, -s.scroll_y);
  if (!w.image.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, s.image_width * s.scale, s.image_height * s.scale), w.image);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < s.spots.size(); ++i) {
    // A line without a readable point is skipped here but keeps its index, so the later references
    // keep their numbers.
    if (!s.spots[i].valid) continue;
    const QRectF area = AreaOf(s, s.spots[i]);
    // Runs parallel to spots: one attribute for each reference, sized when the window is made.
    const int attribute = s.attributes[i];
    if (attribute == s.plain_attribute) {
      painter.setPen(QPen(Colour(attribute >> 8), 1));
      painter.setBrush(Qt::NoBrush);
    } else {
      QColor fill = Colour(attribute >> 8);
      painter.setPen(QPen(fill, 2.5));
      // Set after the pen has taken the opaque colour: the frame stays solid and only the filling
      // lets the image show through.
      fill.setAlpha(110);
      painter.setBrush(fill);
    }
    painter.drawRect(area);
  }
  painter.restore();
}

void ImageView::paintEvent(QPaintEvent*) {
  if (window_ == nullptr) return;
  QPainter painter(this);
  Paint(painter, *window_);
}

void Repaint(Window& w) {
  if (w.view) w.view->update();
}

void EnsureApplication() {
  // A Qt program that uses this library already has its application, and a second one must not be
  // made. After the first call here, instance() also finds the one made below.
  if (QCoreApplication::instance() != nullptr) return;
  // Without a chosen platform plugin Qt would look for a display; a plugin the user has set is
  // left as it is.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Kept for the program's life, as Qt requires of argc and argv.
  static int argc = 1;
  static char name[] = "bxmr-imagewin";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// The page: the header on the first line, the image fitted to the width below it with the
// marks as shown, the footer on the last line.
void PaintPrint(QPainter& painter, const Window& w, const PrintRequest& request, QRectF page) {
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(10);
  painter.setFont(font);
  const double line = painter.fontMetrics().height() * 1.5;
  painter.setPen(Qt::black);
  painter.drawText(QRectF(page.left(), page.top(), page.width(), line), Qt::AlignLeft,
                   QString::fromStdString(request.header));
  painter.drawText(QRectF(page.left(), page.bottom() - line, page.width(), line), Qt::AlignLeft,
                   QString::fromStdString(request.footer));
  const WindowState& s = w.state;
  // Without a decoded image the page carries the header and footer only, and the divisions below
  // are not reached.
  if (s.image_width <= 0) return;
  // Works on a copy, so that resetting scroll and scale does not disturb the window on the screen.
  // The marks come along in the copied state.
  Window fitted = w;
  fitted.state.scroll_x = fitted.state.scroll_y = 0;
  fitted.state.scale = 1;
  fitted.state.view_width = s.image_width;
  fitted.state.view_height = s.image_height;
  const QRectF room(page.left(), page.top() + line, page.width(), page.height() - 2 * line);
  // The smaller ratio wins, so that neither side leaves the room between header and footer: a 2000
  // x 1000 image in a room of 1000 x 600 gets min(0.5, 0.6) = 0.5.
  const double zoom = std::min(room.width() / s.image_width, room.height() / s.image_height);
  painter.save();
  painter.translate(room.topLeft());
  Paint(painter, fitted, zoom);
  painter.restore();
}

int PrintOnQt(const PrintRequest& request) {
  Window* w = Find(request.window);
  if (w == nullptr) return 0;
  EnsureApplication();
  // An empty variable counts as not set and leads on to the default printer.
  if (const char* dir = std::getenv("BXMR_PRINTER_DIR"); dir != nullptr && *dir != '\0') {
    // The error_code overload is used because the plain one throws when the directory cannot be
    // made.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto numbered = [&](int n) {
      char name[32];
      std::snprintf(name, sizeof name, "/illustration-%03d.pdf", n);
      return std::string(dir) + name;
    };
    // Drawn whole, then written beside its name and put under the first number still free, so
    // that no name holds a cut PDF and two programs printing at once keep both prints.
    QByteArray pdf;
    bool drawn = false;
    {
      // Buffer, writer and painter live in their own block, so they are finished with the byte
      // array before it is read below.
      QBuffer buffer(&pdf);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(150);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageOrientation(QPageLayout::Landscape);
      QPainter painter;
      if (painter.begin(&writer)) {
        const QRect r = painter.viewport();
        // Five percent of the page width, taken off on all four sides.
        const double margin = r.width() * 0.05;
        PaintPrint(painter, *w, request, QRectF(r).adjusted(margin, margin, -margin, -margin));
        // The document is completed by end(), so only its success makes the bytes worth storing.
        drawn = painter.end();
      }
    }
    if (!drawn) return 0;
    const std::string_view bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    // Tries the numbers 1 to 999; an empty name means that nothing was stored, which is reported
    // as not printed.
    return core::WriteUnderFreeName(bytes, numbered, 1, 999).name.empty() ? 0 : 1;
  }
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return 0;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  PaintPrint(painter, *w, request, QRectF(painter.viewport()));
  return painter.end() ? 1 : 0;
}

}  // namespace

std::optional<std::vector<HotSpot>> ReadHotSpots(const std::string& path) {
  const std::optional<std::string> file = ReadWholeFile(path);
  if (!file) return std::nullopt;
  const std::string& bytes = *file;
  std::vector<HotSpot> spots;
  std::size_t from = 0;
  bool first = true;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\n', from);
    // A last line without a line feed still counts, while a line feed at the very end adds no
    // empty reference.
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    from = end + 1;
    if (first) {
      first = false;
      continue;
    }
    HotSpot spot;
    if (line.size() > kCodeAt) spot.code = std::string(line.substr(kCodeAt, kCodeWidth));
    // Both number fields must be complete, which takes 19 + 5 = 24 bytes; a shorter line gives a
    // reference with its code but no area.
    if (line.size() >= kYAt + kNumberWidth) {
      const auto x = Number(line.substr(kXAt, kNumberWidth));
      const auto y = Number(line.substr(kYAt, kNumberWidth));
      if (x && y) {
        spot.x = *x;
        spot.y = *y;
        spot.valid = true;
      }
    }
    // Invalid lines are added too, because callers address references by their line order.
    spots.push_back(std::move(spot));
  }
  return spots;
}

// Hands out a copy, so later calls on the window do not change what the caller holds.
std::optional<WindowState> Inspect(Handle window) {
  const Window* w = Find(window);
  if (w == nullptr) return std::nullopt;
  return w->state;
}

void SetPrintSink(std::function<int(const PrintRequest&)> sink) { Sink() = std::move(sink); }

int RegisterImageClass(void*) { return 1; }

Handle CreateImageWindow(void* parent, const std::string& image_path, int x, int y, int width,
                         int height, int second_code, int first_code) {
  auto w = std::make_unique<Window>();
  WindowState& s = w->state;
  // First code 4 and second code 3 give 0x0403: frames in colour 4, paper in colour 3.
  s.plain_attribute = ((first_code & 0xFF) << 8) | (second_code & 0xFF);

  // An unreadable file turns into empty bytes and fails the size test below, so the window is
  // still made, with no image.
  const std::string bytes = ReadWholeFile(image_path).value_or(std::string());
  if (bytes.size() > kImageHeader) {
    const QByteArray data(bytes.data() + kImageHeader,
                          static_cast<qsizetype>(bytes.size() - kImageHeader));
    if (w->image.loadFromData(data)) {
      s.image_width = w->image.width();
      s.image_height = w->image.height();
    }
  }
  const std::filesystem::path spots_path =
      std::filesystem::path(image_path).replace_extension(".LOC");
  s.spots = ReadHotSpots(spots_path.string()).value_or(std::vector<HotSpot>{});
  // Each reference starts with the plain attribute, which Paint shows as a bare frame.
  s.attributes.assign(s.spots.size(), s.plain_attribute);

  auto* widget = static_cast<QWidget*>(parent);
  // One zero is enough: a width of 0 with a height of 200 still fills the parent.
  w->fill_parent = width == 0 || height == 0;
  if (widget != nullptr) {
    w->parent = widget;
    const QRect r = w->fill_parent ? widget->rect() : QRect(x, y, width, height);
    s.view_width = r.width();
    s.view_height = r.height();
    // The pointer stays good after w moves into the registry, since moving a unique_ptr leaves the
    // Window where it is.
    w->view = new ImageView(widget, w.get());
    w->view->setGeometry(r);
    w->view->show();
    s.has_surface = true;
  } else if (w->fill_parent) {
    s.view_width = s.image_width;
    s.view_height = s.image_height;
  } else {
    s.view_width = width;
    s.view_height = height;
  }
  const Handle handle = ++LastHandle();
  Registry()[handle] = std::move(w);
  return handle;
}

void DestroyImageWindow(Handle window) {
  auto it = Registry().find(window);
  if (it == Registry().end()) return;
  // The view is null when its parent has already deleted it; deleting it again would be a double
  // free.
  if (it->second->view) {
    it->second->view->Detach();
    delete it->second->view.data();
  }
  Registry().erase(it);
}

void ImpFitinWidth(Handle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  WindowState& s = w->state;
  // The parent may have been resized since the window was made, so a filling window takes its size
  // anew; one with a given size keeps it.
  if (w->parent && w->fill_parent) {
    s.view_width = w->parent->width();
    s.view_height = w->parent->height();
    if (w->view) w->view->setGeometry(w->parent->rect());
  }
  // Without an image or a width the scale stays as it was, which also avoids dividing by zero. A
  // window 800 wide over a 1600 pixel image gets 0.5.
  if (s.image_width > 0 && s.view_width > 0) {
    s.scale = static_cast<double>(s.view_width) / s.image_width;
  }
  // A smaller scale shrinks the content, so the old scroll may now lie beyond its end.
  ClampScroll(s);
  Repaint(*w);
}

void ImpDoHilight(Handle window, int index, int attribute) {
  Window* w = Find(window);
  if (w == nullptr || index < 0 || index >= static_cast<int>(w->state.attributes.size())) return;
  // Cut to the two code bytes, so that comparing with plain_attribute in Paint works.
  w->state.attributes[static_cast<std::size_t>(index)] = attribute & 0xFFFF;
  Repaint(*w);
}

void ImpHScroll(Handle window, int left) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // Showing more of the left side means a smaller scroll_x; ClampScroll stops the step at either
  // edge.
  w->state.scroll_x += left != 0 ? -kScrollStep : kScrollStep;
  ClampScroll(w->state);
  Repaint(*w);
}

void ImpVScroll(Handle window, int up) {
  Window* w = Find(window);
  if (w == nullptr) return;
  w->state.scroll_y += up != 0 ? -kScrollStep : kScrollStep;
  ClampScroll(w->state);
  Repaint(*w);
}

int ImpCheckArea(Handle window, int x, int y) {
  const Window* w = Find(window);
  if (w == nullptr) return -1;
  const WindowState& s = w->state;
  // Adding the scroll brings the point into the coordinates of AreaOf. Where areas overlap, the
  // reference that comes first in the file is found.
  const QPointF at(x + s.scroll_x, y + s.scroll_y);
  for (std::size_t i = 0; i < s.spots.size(); ++i) {
    if (s.spots[i].valid && AreaOf(s, s.spots[i]).contains(at)) return static_cast<int>(i);
  }
  return -1;
}

int ImpPrint(Handle window, const std::string& header, const std::string& footer) {
  const PrintRequest request{window, header, footer};
  // A set sink gets the request even for an unknown handle; only PrintOnQt looks the window up.
  if (Sink()) return Sink()(request);
  return PrintOnQt(request);
}

bool RenderToPng(Handle window, const std::string& png_path) {
  const Window* w = Find(window);
  if (w == nullptr || w->state.view_width <= 0 || w->state.view_height <= 0) return false;
  // The pixels start out undefined, but Paint covers the whole picture with paper first.
  QImage picture(w->state.view_width, w->state.view_height, QImage::Format_RGB32);
  {
    // The painter must be gone before the picture is saved, hence the inner block.
    QPainter painter(&picture);
    Paint(painter, *w);
  }
  return picture.save(QString::fromStdString(png_path), "PNG");
}

}  // namespace imagewin
