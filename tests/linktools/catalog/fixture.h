// A run's state on a drive map in a scratch folder: drive C with the Windows directory, the
// install directory C:\VORN and its send folder, drive Q for a disc; the catalogue library is
// the recording double unless a test asks for the one over the disc files.
#ifndef TESTS_LINKTOOLS_CATALOG_FIXTURE_H_
#define TESTS_LINKTOOLS_CATALOG_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "linktools/catalog/cls_enviroment.h"
#include "linktools/catalog/cls_position.h"
#include "linktools/catalog/link_state.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/vorn32/catalog_files.h"
#include "platform/vorn32/fake_catalog_library.h"
#include "platform/winapi/paths.h"
#include "tests/support/scratch_dir.h"

namespace linktools_test {

class LinkFixture : public ::testing::Test {
 protected:
  LinkFixture() {
    dir_.Write("C/WINDOWS/QVINST.INI", "[InstInfo]\r\nInstall=C:\\VORN\r\n");
    Settings("[Directory]\r\nVORNDir=C:\\VORN\r\nSendDir=C:\\VORN\\SEND\r\n"
             "[Condition]\r\nVRAutoDebug=True\r\nDestination=JPN\r\n[CDROM]\r\nDrive1=Q:\r\n");
    dir_.Write("C/VORN/SEND/.keep", "");
    dir_.Write("Q/CDINDEX.AA1", "");
    root_ = std::make_unique<winapi::Root>(dir_.path().string());
    s_ = std::make_unique<linktools::LinkState>(*root_, fake_);
  }

  void Settings(const std::string& text) { dir_.Write("C/VORN/QRVORNKY.INI", text); }
  // The settings read and the discs listed, as the run's first steps do.
  linktools::clsEnviroment& Env() {
    s_->gobjEnviroment = std::make_unique<linktools::clsEnviroment>(*root_);
    s_->gobjEnviroment->Initialize();
    s_->gobjEnviroment->CheckCDDrive();
    s_->gobjEnviroment->SetVRAutoMode("VRAuto01");
    return *s_->gobjEnviroment;
  }
  std::string Send(const std::string& name) const { return "C/VORN/SEND/" + name; }

  testsupport::ScratchDir dir_;
  vorn32::FakeCatalogLibrary fake_;
  std::unique_ptr<winapi::Root> root_;
  std::unique_ptr<linktools::LinkState> s_;
};

// `text` put at 1-based character `at` of `record` (a record the library answers with).
inline void Put(std::string& record, std::size_t at, std::string_view text) {
  vorn32::SetField(record, vorn32::CharField{"", at - 1, text::vb::Len(text)}, text);
}

// The selection mark of each position, in load order.
inline std::vector<bool> SelectedMarks(const linktools::clsPosition& positions) {
  std::vector<bool> out;
  for (const auto& p : positions.records()) out.push_back(p.Selected);
  return out;
}

}  // namespace linktools_test

#endif  // TESTS_LINKTOOLS_CATALOG_FIXTURE_H_
