// The genuine part-number screen as the Qt renderer draws it (offscreen), on the demo catalogue:
// two parts of a maker looked up with their quantities. With BXMR_SCREENSHOT_DIR set the picture
// is written there (docs/ keeps it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "main/common/row_sources.h"
#include "main/ordering/fwbxmr20.h"
#include "platform/forms/backend.h"
#include "tests/main/ordering/fixture.h"

namespace ordering {
namespace {

class Screenshot : public Ordering {};

TEST_F(Screenshot, GenuineScreenWithTwoLines) {
  for (const char* file : {"MKRNM.BTR", "CROSS.BTR"}) {
    std::filesystem::copy_file(std::string(BXMR_DEMO_DISC) + "/" + file,
                               tmp_.At(std::string("Q/BXMR/") + file),
                               std::filesystem::copy_options::overwrite_existing);
  }
  common::BxmrState& g = b_->g;
  g.gstrDataDir = "Q:\\BXMR";
  const winapi::Root* root = root_.get();
  g.btr = std::make_unique<recmgr::RecordManager>(
      [root](std::string_view p) { return root->Map(p).value_or(""); });
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::unique_ptr<forms::Backend> backend = forms::MakeRegisteredRenderer();
  if (!backend) GTEST_SKIP() << "no renderer";
  forms::Backend* renderer = backend.get();
  forms::Application app(std::move(backend));
  common::MappedRowSourceProvider rows(*host_);
  app.SetRowSourceProvider(&rows);
  b_->app = &app;
  ASSERT_TRUE(b_->screens.Show("fWBxmr20", forms::kModeless).ok());
  auto* f = dynamic_cast<fWBxmr20*>(app.Forms().Find("fWBxmr20"));
  ASSERT_NE(f, nullptr);
  // The clerk's keys, as the renderer hands them to the model.
  forms::UserInput& in = app.Input();
  auto type = [&](forms::Control& box, std::string_view text) {
    ASSERT_TRUE(in.Focus(box).ok());
    ASSERT_TRUE(in.TypeText(text).ok());
  };
  ASSERT_TRUE(in.Pick(*f->cmbMaker, 1).ok());  // 北斗モータース
  for (const auto& [part_no, quantity] :
       {std::pair{"33100S5A0031", "2"}, std::pair{"08880P990004", "4"}}) {
    type(*f->MskEdBox1, part_no);
    ASSERT_TRUE(in.PressKey(forms::kKeyReturn).ok());
    type(*f->txtcount, quantity);
    ASSERT_TRUE(in.PressKey(forms::kKeyReturn).ok());
  }
  ASSERT_EQ(f->rec_kensuu(1)->Caption(), "2");
  type(*f->MskEdBox1, "15400PLMA020");
  app.DoEvents();
  const char* dir = std::getenv("BXMR_SCREENSHOT_DIR");
  const std::string out = dir != nullptr && *dir != '\0' ? std::string(dir) : tmp_.At("shots");
  std::filesystem::create_directories(out);
  const std::string path = out + "/genuine-screen.png";
  ASSERT_TRUE(renderer->Screenshot(*f, path).ok()) << path;
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  b_->screens.Unload("fWBxmr20");
  b_->app = &app_;
}

}  // namespace
}  // namespace ordering
