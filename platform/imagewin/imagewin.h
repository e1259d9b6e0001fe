// The image window library: shows an illustration page (a temporary image file and the hot-spot
// file beside it) in a child window of a picture box, marks reference areas, scrolls, finds the
// reference under a point and prints the page under a header.
//
// Image windows are handles of this library's own registry: a handle is never reused, and a
// handle whose window has been destroyed (or was never made) is accepted by every call and does
// nothing. The window's drawing surface is the native widget of the picture box
// (forms::Control::NativeHandle); without one (the headless back end) the window keeps its model
// only — its size is then the image's own, or the size given at creation — and hit tests, marks
// and scrolling work the same.
//
// Files (the format is described in docs/illustration.md):
// - the image file: 5 header bytes, then an image in a format Qt reads (PNG), possibly followed
//   by padding;
// - the hot-spot file: the image file's name with the extension ".LOC"; line 1 is a header, each
//   further line one reference (numbered 0, 1, … in line order) with its point in pixels of the
//   image.
//
// Colour codes 0 … 7 index kPalette. A window is made with a plain attribute (first code × 256 +
// second code): the first code colours the frames of the reference areas, the second the paper
// around the image. A reference drawn with another attribute is filled with its first code's
// colour; drawn with the plain attribute it shows its frame again.
#ifndef PLATFORM_IMAGEWIN_IMAGEWIN_H_
#define PLATFORM_IMAGEWIN_IMAGEWIN_H_

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imagewin {

using Handle = std::int32_t;

// The colours of the codes 0 … 7, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 8> kPalette = {
    0xFFFFFF,  // 0 white
    0x000000,  // 1 black
    0x0000C0,  // 2 blue
    0xC0C0C0,  // 3 light grey
    0xE00000,  // 4 red
    0x00A000,  // 5 green
    0xFFB000,  // 6 amber
    0x000080,  // 7 navy
};

// Half the side of the square area around a reference point, in pixels of the image.
inline constexpr int kAreaHalf = 14;
// One scroll step, in pixels of the window.
inline constexpr int kScrollStep = 40;

// One reference of the hot-spot file.
struct HotSpot {
  std::string code;  // as the line holds it (7 bytes)
  int x = 0;         // the point, in pixels of the image
  int y = 0;
  bool valid = false;  // false for a line whose numbers do not read: it has no area
};

// Reads a hot-spot file's references (the lines after the first). Fails (nullopt) when the
// file cannot be read.
std::optional<std::vector<HotSpot>> ReadHotSpots(const std::string& path);

// The window as the library keeps it (for tests and for the pictures of the documentation).
struct WindowState {
  int image_width = 0;  // pixels of the image; 0 when the image did not decode
  int image_height = 0;
  int view_width = 0;  // pixels of the window
  int view_height = 0;
  double scale = 1;  // window pixels per image pixel
  int scroll_x = 0;  // window pixels scrolled away at the left and top
  int scroll_y = 0;
  int plain_attribute = 0;
  std::vector<HotSpot> spots;
  std::vector<int> attributes;  // per reference, the attribute last drawn
  bool has_surface = false;     // drawn on a native widget
};
std::optional<WindowState> Inspect(Handle window);

// What ImpPrint hands to the printer: the image window, the header and the footer text.
struct PrintRequest {
  Handle window = 0;
  std::string header;
  std::string footer;
};
// Replaces the printing of ImpPrint (tests record the requests); an empty function restores the
// library's own printing (a PDF in $BXMR_PRINTER_DIR when set, else the default printer).
void SetPrintSink(std::function<int(const PrintRequest&)> sink);

// --- the library's calls ---

// Prepares the library for windows of the given top-level window. Returns 1.
int RegisterImageClass(void* window);
// A child window of `parent` (a native widget, or nullptr) showing the image file at
// `image_path` (a path of this machine). x, y, width and height place it in the parent; a width
// or height of 0 fills the parent. `second_code` and `first_code` give the plain attribute.
// Always returns a new handle; an image that cannot be read shows the paper only.
Handle CreateImageWindow(void* parent, const std::string& image_path, int x, int y, int width,
                         int height, int second_code, int first_code);
void DestroyImageWindow(Handle window);
// Scales the image to the width of the window (the parent's width when it has one).
void ImpFitinWidth(Handle window);
// Draws the area of reference `index` with the attribute (first code × 256 + second code).
void ImpDoHilight(Handle window, int index, int attribute);
// One step left (1) or right (0); up (1) or down (0). The view stays within the image.
void ImpHScroll(Handle window, int left);
void ImpVScroll(Handle window, int up);
// The index of the reference whose area holds the point (pixels of the window), -1 for none.
int ImpCheckArea(Handle window, int x, int y);
// Prints the image under the header (footer at the bottom). 1 printed, 0 not.
int ImpPrint(Handle window, const std::string& header, const std::string& footer);

// Draws the window as it stands into a picture of its size (for the documentation and tests):
// false for an unknown handle or a window of no size.
bool RenderToPng(Handle window, const std::string& png_path);

}  // namespace imagewin

#endif  // PLATFORM_IMAGEWIN_IMAGEWIN_H_
