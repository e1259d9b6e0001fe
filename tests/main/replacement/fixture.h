// The replacement screens on the main window: a work database from the template, a small
// part-code, replacement and commercial-numbers catalogue, the main window fWBxmr01 with the
// screens of the replacement subsystem registered, driven by the scripted driver.
#ifndef TESTS_MAIN_REPLACEMENT_FIXTURE_H_
#define TESTS_MAIN_REPLACEMENT_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main/common/row_sources.h"
#include "main/mainscreen/estimate_lines.h"
#include "main/mainscreen/fwbxmr01.h"
#include "main/replacement/screens.h"
#include "platform/core/clock.h"
#include "platform/forms/application.h"
#include "platform/forms/driver.h"
#include "platform/forms/grid.h"
#include "platform/forms/headless_backend.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/text/vb.h"
#include "platform/workdb/database.h"
#include "tests/main/installation.h"

namespace replacement {

struct PartCode {
  const char* code;
  const char* shocode;
  const char* name;
};
inline constexpr PartCode kPartCodes[] = {
    {"AB12340", "030", "フロントブレーキパッド"},
    {"AB12341", "030", "リヤブレーキパッド"},
    {"AB12345", "031", "パッドシム"},
    {"CX10001", "090", "オイルフィルタ"},
};

// A substitute block of a replacement record.
struct SubstituteRow {
  const char* number;
  const char* comment;
  const char* soubetu;
  const char* price;
};

class ReplacementFixture : public common::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    common::BxmrState& g = b_->g;
    g.gstrVornDir = "C:\\VORN";
    g.gstrKeyIni = "qrvornky.ini";
    g.gstrWorkDbName = "\\BEX_1.MDB";
    g.gstrDataDir = "Q:\\BXMR";
    g.gstrTitle = "BEXMORA for Windows [1]";
    OpenCatalogueAndWorkCopy();
    std::vector<std::string> codes;
    for (const PartCode& p : kPartCodes) {
      recmgr::RecordBuffer<recmgr::PcdnmRecord> r;
      r.Set(recmgr::PcdnmRecord::kSHOCODE, p.shocode);
      r.Set(recmgr::PcdnmRecord::kPARTSNO, p.code);
      r.Set(recmgr::PcdnmRecord::kPTSNAME, p.name);
      codes.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/PCDNM.BTR", "PCDNM.BTR", codes);
    WriteReplacements({});
    WriteCommercial({});

    app_ = std::make_unique<forms::Application>(MakeBackend());
    if (app_->GetBackend().Name() == "headless") driver_ = std::make_unique<forms::Driver>(*app_);
    rows_ = std::make_unique<common::MappedRowSourceProvider>(*host_);
    app_->SetRowSourceProvider(rows_.get());
    b_->app = app_.get();
    RegisterScreens(b_->screens);
    main_ = app_->Load<mainscreen::fWBxmr01>("fWBxmr01", *b_).value();
    ASSERT_TRUE(main_->Show(forms::kModeless).ok());
    main_->SetVehicleEntryState(true);
    for (const char* name : {"CmdInsert", "CmdDelete", "txtcount", "txtBuCode"}) {
      main_->Find(name)->SetEnabled(true);
    }
  }
  void TearDown() override {
    main_->FindAs<forms::DataControl>("Data1")->SetRowSource(nullptr);
    core::SetClock({});
  }
  // The renderer of the windows; none: headless, driven by the scripted driver.
  virtual std::unique_ptr<forms::Backend> MakeBackend() { return nullptr; }

  // POEXT.BTR: per HANEXT the two substitutes.
  struct Replacement {
    const char* hanext;
    SubstituteRow first;
    SubstituteRow second;
  };
  void WriteReplacements(const std::vector<Replacement>& rows) {
    std::vector<std::string> records;
    for (const Replacement& row : rows) {
      recmgr::RecordBuffer<recmgr::PoextRecord> r;
      using P = recmgr::PoextRecord;
      r.Set(P::kHANEXT, row.hanext);
      const SubstituteRow* blocks[] = {&row.first, &row.second};
      for (std::size_t i = 0; i < 2; ++i) {
        r.Set(P::kREPBNO, blocks[i]->number, i);
        r.Set(P::kCOMMENT, blocks[i]->comment, i);
        r.Set(P::kSOUBETU, blocks[i]->soubetu, i);
        r.Set(P::kPRICE, blocks[i]->price, i);
      }
      records.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/POEXT.BTR", "POEXT.BTR", records);
  }
  // SIHAN.BTR: the goods numbers that have commercial part numbers.
  void WriteCommercial(const std::vector<const char*>& numbers) {
    std::vector<std::string> records;
    for (const char* number : numbers) {
      recmgr::RecordBuffer<recmgr::SihanRecord> r;
      r.Set(recmgr::SihanRecord::kBXMRBNO, number);
      r.Set(recmgr::SihanRecord::kSHNBUBAN, "SH-1");
      records.emplace_back(r.view());
    }
    WriteRecords("Q/BXMR/SIHAN.BTR", "SIHAN.BTR", records);
  }

  void Exec(std::string_view sql, const std::vector<workdb::Value>& params = {}) {
    core::Status s = b_->g.gdbWork.Execute(sql, params);
    ASSERT_TRUE(s.ok()) << sql << ": " << s.message();
  }
  // The main list re-read, as after a screen has changed the lines (new-line mode).
  void Reload() { ASSERT_TRUE(mainscreen::RefreshMainGrid(*b_).ok()); }

  // Rows of a query, each as its fields' display texts (trimmed) joined by "|".
  std::vector<std::string> Rows(std::string_view sql) {
    std::vector<std::string> out;
    auto rs = b_->g.gdbWork.OpenRecordset(sql).value();
    for (; !rs->Eof(); rs->MoveNext().IgnoreError()) {
      std::string row;
      const std::vector<workdb::Value> fields = rs->CurrentRow().value();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += "|";
        row += text::vb::Trim(fields[i].ToDisplay());
      }
      out.push_back(row);
    }
    return out;
  }
  // The printed lists go to a printer double, at 26/12/16 09:05 (until the test ends).
  forms::HeadlessBackend& PrintAt0905() {
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 16;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    core::SetClock([when] { return when; });
    auto& headless = dynamic_cast<forms::HeadlessBackend&>(app_->GetBackend());
    headless.SetPrinter(forms::PrinterInfo{"Counter Laser", "laser", "LPT1"});
    return headless;
  }
  // The only page of the only print job: each line's size and text; every line in the lists'
  // font.
  std::vector<std::pair<double, std::string>> PrintedPage() {
    std::vector<std::pair<double, std::string>> got;
    auto& headless = dynamic_cast<forms::HeadlessBackend&>(app_->GetBackend());
    EXPECT_EQ(headless.PrintJobs().size(), 1u);
    if (headless.PrintJobs().size() != 1u) return got;
    const forms::PrintJob& job = headless.PrintJobs()[0];
    EXPECT_EQ(job.pages.size(), 1u);
    if (job.pages.empty()) return got;
    for (const auto& l : job.pages[0].lines) {
      EXPECT_EQ(l.font_name, "ＭＳ ゴシック");
      got.emplace_back(l.font_size, l.text);
    }
    return got;
  }
  // The lines every printed list starts with (PrintAt0905): the date and time, then the title
  // behind `indent` blanks.
  static std::vector<std::pair<double, std::string>> ListOpening(int indent,
                                                                 const std::string& title) {
    return {{11, ""}, {11, ""}, {11, std::string(87, ' ') + "26/12/16  09:05"},
            {8, ""},  {8, ""},  {11, std::string(static_cast<std::size_t>(indent), ' ') + title},
            {11, ""}};
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const common::Box& box : host_->boxes) out.push_back(box.text);
    host_->boxes.clear();
    return out;
  }
  std::string Caption(const char* name) { return main_->FindAs<forms::Label>(name)->Caption(); }
  forms::Grid& MainGrid() { return *main_->FindAs<forms::Grid>("TDBGrid1"); }
  forms::TextBox& Box(const char* name) { return *main_->FindAs<forms::TextBox>(name); }

  std::unique_ptr<forms::Application> app_;
  std::unique_ptr<forms::Driver> driver_;
  std::unique_ptr<common::MappedRowSourceProvider> rows_;
  mainscreen::fWBxmr01* main_ = nullptr;
};

}  // namespace replacement

#endif  // TESTS_MAIN_REPLACEMENT_FIXTURE_H_
