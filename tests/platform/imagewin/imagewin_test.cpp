// The image window library without a native surface: the hot-spot file, hit tests before and
// after fitting, marks, scrolling within the image, stale handles and the picture of a window.
#include "platform/imagewin/imagewin.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/white_png.h"

namespace imagewin {
namespace {

class ImageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header, the picture, then the padding of its last record.
    image_ = dir_.Write("1BEXA.BMP", std::string("\x00\x1b\x64\x00\x02", 5) +
                                         testsupport::WhitePng(400, 200) + std::string(900, '\0'));
    // " 1", the code in 7, five spaces, x and y right-aligned in 5.
    dir_.Write("1BEXA.LOC",
               " 1280  158  258   4101 1280\r\n"
               " 1A1     "
               "     "
               "  100"
               "   50\r\n"
               " 1B2     "
               "     "
               "  -10"
               "   xx\r\n"  // no position: no area, keeps its number
               " 1C3     "
               "     "
               "  300"
               "  150\r\n");
  }
  testsupport::ScratchDir dir_;
  std::string image_;
};

TEST_F(ImageWindow, HotSpotsKeepTheirLineNumbers) {
  auto spots = ReadHotSpots(dir_.File("1BEXA.LOC"));
  ASSERT_TRUE(spots.has_value());
  ASSERT_EQ(spots->size(), 3u);
  EXPECT_EQ((*spots)[0].code, "A1     ");
  EXPECT_EQ((*spots)[0].x, 100);
  EXPECT_EQ((*spots)[0].y, 50);
  EXPECT_FALSE((*spots)[1].valid);
  EXPECT_TRUE((*spots)[2].valid);
  EXPECT_FALSE(ReadHotSpots(dir_.File("none.LOC")).has_value());
}

// A folder where the picture or its reference file should be (an empty image path names the
// folder of the pictures) is no file: the window opens empty, and nothing is raised.
TEST_F(ImageWindow, AFolderInPlaceOfThePictureOrItsReferencesIsNoFile) {
  std::filesystem::create_directories(dir_.File("2BEXA.LOC"));
  EXPECT_FALSE(ReadHotSpots(dir_.File("2BEXA.LOC")).has_value());
  for (const std::string& path : {dir_.File(""), dir_.File("2BEXA.LOC")}) {
    SCOPED_TRACE(path);
    const Handle w = CreateImageWindow(nullptr, path, 0, 0, 200, 80, 0, 1);
    auto s = Inspect(w);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->image_width, 0);
    EXPECT_TRUE(s->spots.empty());
    DestroyImageWindow(w);
  }
}

TEST_F(ImageWindow, HitTestFollowsTheFitAndTheScroll) {
  const Handle w = CreateImageWindow(nullptr, image_, 0, 0, 200, 80, 0, 1);
  auto s = Inspect(w);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->image_width, 400);
  EXPECT_EQ(s->plain_attribute, 256);
  EXPECT_EQ(ImpCheckArea(w, 100, 50), 0);  // not fitted yet: pixels of the image
  EXPECT_EQ(ImpCheckArea(w, 100 + kAreaHalf + 1, 50), -1);
  ImpFitinWidth(w);
  EXPECT_DOUBLE_EQ(Inspect(w)->scale, 0.5);
  EXPECT_EQ(ImpCheckArea(w, 50, 25), 0);
  EXPECT_EQ(ImpCheckArea(w, 100, 50), -1);
  // The view is 80 high over an image 100 high: one step down goes to the bottom edge.
  ImpVScroll(w, 0);
  EXPECT_EQ(Inspect(w)->scroll_y, 20);
  EXPECT_EQ(ImpCheckArea(w, 150, 55), 2);
  ImpVScroll(w, 1);
  ImpVScroll(w, 1);
  EXPECT_EQ(Inspect(w)->scroll_y, 0);
  ImpHScroll(w, 0);  // as wide as the view: nothing to scroll
  EXPECT_EQ(Inspect(w)->scroll_x, 0);
  DestroyImageWindow(w);
}

TEST_F(ImageWindow, MarksAndStaleHandles) {
  const Handle w = CreateImageWindow(nullptr, image_, 0, 0, 0, 0, 3, 0);
  ImpDoHilight(w, 2, 0x0600);
  ImpDoHilight(w, 7, 0x0600);  // no such reference
  EXPECT_EQ(Inspect(w)->attributes, (std::vector<int>{3, 3, 0x0600}));
  const std::string png = dir_.File("window.png");
  ASSERT_TRUE(RenderToPng(w, png));
  QImage picture(QString::fromStdString(png));
  EXPECT_EQ(picture.width(), 400);
  DestroyImageWindow(w);
  DestroyImageWindow(w);
  DestroyImageWindow(0);
  ImpDoHilight(w, 0, 0);
  ImpFitinWidth(w);
  EXPECT_EQ(ImpCheckArea(w, 100, 50), -1);
  EXPECT_FALSE(Inspect(w).has_value());
  EXPECT_FALSE(RenderToPng(w, png));
  EXPECT_EQ(ImpPrint(w, "h", " "), 0);
  EXPECT_NE(CreateImageWindow(nullptr, image_, 0, 0, 0, 0, 0, 1), w);  // handles are not reused
}

TEST_F(ImageWindow, UnreadableImageShowsThePaperOnly) {
  const std::string broken = dir_.Write("2BEXA.BMP", std::string(5, '\0') + "not a picture");
  const Handle w = CreateImageWindow(nullptr, broken, 0, 0, 0, 0, 0, 1);
  ASSERT_TRUE(Inspect(w).has_value());
  EXPECT_EQ(Inspect(w)->image_width, 0);
  EXPECT_TRUE(Inspect(w)->spots.empty());  // no 2BEXA.LOC beside it
  ImpFitinWidth(w);
  EXPECT_EQ(ImpCheckArea(w, 0, 0), -1);
}

}  // namespace
}  // namespace imagewin
