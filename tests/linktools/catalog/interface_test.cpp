// The request file by character, the answer files by byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linktools/catalog/bas_debug.h"
#include "linktools/catalog/cls_interface.h"
#include "tests/linktools/catalog/fixture.h"
#include "tests/support/in_a_child.h"

namespace linktools_test {
namespace {

using linktools::clsCatalog;
using linktools::clsInterface;
using linktools::clsOperationAB;

class Interface : public LinkFixture {
 protected:
  clsInterface& Open(const std::string& request) {
    dir_.Write(Send("AIABC123.DAT"), text::ToSjis(request));
    Env();
    iface_ = std::make_unique<clsInterface>(*s_);
    iface_->Initialize("  ABC123 ", s_->gobjEnviroment.get());
    return *iface_;
  }
  // A hit and an operation of the code the requests ask for.
  static std::shared_ptr<clsCatalog> Hit() {
    auto hit = std::make_shared<clsCatalog>();
    hit->PartCode = "0446501";
    return hit;
  }
  static std::shared_ptr<clsOperationAB> Operation() {
    auto op = std::make_shared<clsOperationAB>();
    op->PartCode = "0446501";
    return op;
  }
  std::unique_ptr<clsInterface> iface_;
};

TEST_F(Interface, ReadsFieldsByCharacter) {
  clsInterface& in = Open(
      "NCP100     012345\r\n"
      "12345\r\n"
      "部品12345A12345678901\r\n"
      "0446501  0446520010\r\n"
      "\r\n");
  ASSERT_TRUE(in.ReadData());
  EXPECT_EQ(in.VinType(), "NCP100");
  EXPECT_EQ(in.VinNo(), "012345");
  ASSERT_EQ(in.PartCodeMax(), 3);  // the empty last line is a part line
  const std::pair<std::string, std::string> expected[] = {
      {"  12345", "            "},
      {"部品12345", "A12345678901"},
      {"0446501", "  0446520010"},
      {"       ", "            "}};
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(in.PartCode(i), expected[i].first) << i;
    EXPECT_EQ(in.PartNo(i), expected[i].second) << i;
  }
}

TEST_F(Interface, RequestsThatHoldNothing) {
  clsInterface& blank = Open("     \r\n0446501\r\n");
  EXPECT_TRUE(blank.ReadData());
  EXPECT_EQ(blank.PartCodeMax(), -1);
  EXPECT_FALSE(Open("NCP100     012345\r\n").ReadData());
  EXPECT_FALSE(Open("").ReadData());
  Env();
  clsInterface missing(*s_);
  missing.Initialize("XYZ999", s_->gobjEnviroment.get());
  EXPECT_FALSE(missing.ReadData());
}

TEST_F(Interface, PartAnswersAre73BytesCutByByte) {
  clsInterface& out = Open("NCP100     012345\r\n0446501\r\n");
  linktools::CatalogCollection results;
  auto add = [&](std::string code, std::string no, std::string name, std::string number,
                 std::string price) {
    auto hit = std::make_shared<clsCatalog>();
    hit->PartCode = code;
    hit->PartNo = no;
    hit->PartName = name;
    hit->Number = number;
    hit->Price = price;
    results.push_back(hit);
  };
  const std::string twenty = "ブレーキパッドブレーキパッドブレーキパッ";  // 40 bytes
  add("0446501", "0446520010", twenty, "01", "0005800");
  add("0446501", "", twenty + "ド", "", "");  // 42 bytes: cut at 40
  add("1234567", "123456789012X", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCパ", "123456",
      "12345678");
  dir_.Write(Send("APABC123.DAT"), std::string(400, 'Z'));
  ASSERT_TRUE(out.WritePartData(results).ok());
  const std::string file = dir_.Read(Send("APABC123.DAT"));
  ASSERT_EQ(file.size(), 3u * 73);
  auto field = [&](int record, std::size_t from, std::size_t width) {
    return file.substr(static_cast<std::size_t>(record) * 73 + from - 1, width);
  };
  EXPECT_EQ(field(0, 1, 7), "0446501");
  EXPECT_EQ(field(0, 8, 12), "0446520010  ");
  EXPECT_EQ(text::FromSjis(field(0, 20, 40)), twenty);
  EXPECT_EQ(field(0, 60, 14), "01   0005800\r\n");
  EXPECT_EQ(text::FromSjis(field(1, 20, 40)), twenty);
  EXPECT_EQ(field(1, 60, 12), std::string(12, ' '));
  EXPECT_EQ(field(2, 8, 12), "123456789012");
  // A double-byte character cut at the field's end becomes a blank.
  EXPECT_EQ(text::FromSjis(field(2, 20, 40)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABC ");
  EXPECT_EQ(field(2, 60, 14), "123451234567\r\n");

  ASSERT_TRUE(out.WritePartData({}).ok());
  EXPECT_EQ(dir_.Read(Send("APABC123.DAT")), "");
}

TEST_F(Interface, OperationAnswersAre92Bytes) {
  clsInterface& out = Open("NCP100     012345\r\n0446501\r\n");
  auto placeholder = std::make_shared<clsOperationAB>();
  placeholder->PartCode = "0446501";
  placeholder->Guarantee = "ZZZZZ";
  placeholder->OperationName = "部品コードチェックエラー";
  auto op = std::make_shared<clsOperationAB>();
  op->PartCode = "8521201";
  op->OperationCode = "8521010";
  op->OperationName = "ワイパーブレード交換";
  op->Index1 = "0.30    ";
  op->Index2 = "0.25    ";
  op->Guarantee = "12M  ";
  op->CompanyCode = "1";
  op->Unit = "1PC";
  ASSERT_TRUE(out.WriteFRSData({placeholder, op}).ok());
  const std::string file = dir_.Read(Send("AFABC123.DAT"));
  ASSERT_EQ(file.size(), 2u * 92);
  const std::string first = file.substr(0, 92);
  EXPECT_EQ(first.substr(0, 7), "0446501");
  EXPECT_EQ(first.substr(7, 8), std::string(8, ' '));
  EXPECT_EQ(text::FromSjis(first.substr(15, 24)), "部品コードチェックエラー");
  EXPECT_EQ(first.substr(75, 9), std::string(9, ' '));
  EXPECT_EQ(first.substr(84, 8), "ZZZZZ \r\n");
  const std::string second = file.substr(92);
  EXPECT_EQ(second.substr(0, 15), "85212018521010 ");
  EXPECT_EQ(second.substr(75, 17), "0.300.25 12M  1\r\n");
}

TEST_F(Interface, IdsThatCannotNameOneFileAreRefused) {
  struct Case {
    const char* id;
    bool safe;
  };
  const Case cases[] = {{"X00001", true},  {"AB CDE", true},  {"******", false},
                        {"X0000?", false}, {"X*0001", false}, {"..\\AB", false},
                        {"C:ABCD", false}, {"AB\tCDE", false}};
  for (const Case& c : cases) EXPECT_EQ(linktools::IsSafeInterfaceId(c.id), c.safe) << c.id;
}

TEST_F(Interface, ALineThatIsNotShiftJisIsMarkedAndLogged) {
  // 0x80 is no character of code page 932, nor is a lead byte followed by a digit or one that
  // ends the line.
  dir_.Write(Send("AIABC123.DAT"), std::string("NCP100     012345\r\n"
                                               "0446501\r\n"
                                               "\x80" "446501\r\n"
                                               "04465\x81" "1\r\n"
                                               "\x95\x94\x95\x69\r\n"  // 部品: valid
                                               "044650\x81"));
  Env();
  clsInterface in(*s_);
  in.Initialize("ABC123", s_->gobjEnviroment.get());
  ASSERT_TRUE(in.ReadData());
  ASSERT_EQ(in.PartCodeMax(), 4);
  EXPECT_TRUE(in.VinLineReadable());
  const bool readable[] = {true, false, false, true, false};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(in.PartLineReadable(i), readable[i]) << i;
  EXPECT_EQ(in.PartCode(1), " 446501");  // the byte read as a blank
  const std::string log = text::FromSjis(dir_.Read(Send("VRAuto01.log")));
  for (int line : {3, 4, 6}) {
    EXPECT_NE(log.find("Read Interface File : Not Shift-JIS( Line " + std::to_string(line) +
                       " )"),
              std::string::npos)
        << log;
  }
  EXPECT_EQ(log.find("Line 2 "), std::string::npos);

  dir_.Write(Send("AIABC123.DAT"), "NCP100\x80    012345\r\n0446501\r\n");
  clsInterface vin(*s_);
  vin.Initialize("ABC123", s_->gobjEnviroment.get());
  ASSERT_TRUE(vin.ReadData());
  EXPECT_FALSE(vin.VinLineReadable());
  EXPECT_TRUE(vin.PartLineReadable(0));
}

TEST_F(Interface, AnAnswerIsWrittenWholeOrNotAtAll) {
  clsInterface& out = Open("NCP100     012345\r\n0446501\r\n");
  const auto hit = Hit();
  const auto op = Operation();
  auto send_folder = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "C/VORN/SEND")) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_TRUE(out.WritePartData({hit}).ok());
  EXPECT_EQ(dir_.Read(Send("APABC123.DAT")).size(), 73u);
  EXPECT_EQ(send_folder(), (std::vector<std::string>{".keep", "AIABC123.DAT", "APABC123.DAT"}));
  // A folder in the answer's place: the write fails, and leaves nothing behind.
  std::filesystem::remove(dir_.path() / Send("APABC123.DAT"));
  std::filesystem::create_directories(dir_.path() / Send("APABC123.DAT"));
  std::filesystem::create_directories(dir_.path() / Send("AFABC123.DAT"));
  EXPECT_FALSE(out.WritePartData({hit}).ok());
  EXPECT_FALSE(out.WriteFRSData({op}).ok());
  EXPECT_EQ(send_folder(),
            (std::vector<std::string>{".keep", "AFABC123.DAT", "AIABC123.DAT", "APABC123.DAT"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / Send("APABC123.DAT")));
}

// What is no request is not read, and never waited on: the read of a FIFO that nobody writes,
// of a link to a device without end or of a folder fails at once, as does a request too large to
// be one (it was read whole: 100 MB took 23 s and 505 MB of memory).
TEST_F(Interface, WhatIsNoRequestFileIsNotReadNorWaitedOn) {
  const std::string request = (dir_.path() / Send("AIABC123.DAT")).string();
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(request.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", request.c_str()), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(request); }},
      {"larger than a request",
       [&] {
         dir_.Write(Send("AIABC123.DAT"), "NCP100     012345\r\n0446501\r\n");
         std::filesystem::resize_file(request, linktools::kRequestFileLimit + 1);
       }},
  };
  Env();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(request);
    c.plant();
    clsInterface in(*s_);
    in.Initialize("ABC123", s_->gobjEnviroment.get());
    EXPECT_TRUE(testsupport::ReturnsTrueInAChild([&] { return !in.ReadData(); }));
  }
}

// The send folder is written by the dealer system and its other programs too. A link planted
// there under the name of the answer, of a temporary file (an earlier version's, by its process
// id) or of the log is never written through: the file it points to stays as it was. The
// answer's own name refused is a failed write; a link under a temporary name is passed over, and
// the answer is written.
TEST_F(Interface, ALinkPlantedInTheSendFolderIsNeverWrittenThrough) {
  clsInterface& out = Open("NCP100     012345\r\n0446501\r\n");
  const auto hit = Hit();
  const auto op = Operation();
  const std::string pid = std::to_string(::getpid());
  const std::string outside = dir_.Write("outside.txt", "precious");
  struct Case {
    std::string link;  // in the send folder
    std::function<bool()> write;
    bool written;
    std::string answer;  // the file that holds the answer afterwards
  };
  const Case cases[] = {
      {"APABC123.DAT." + pid + ".TMP", [&] { return out.WritePartData({hit}).ok(); }, true,
       "APABC123.DAT"},
      {"AFABC123.DAT." + pid + ".TMP", [&] { return out.WriteFRSData({op}).ok(); }, true,
       "AFABC123.DAT"},
      {"APABC123.DAT", [&] { return out.WritePartData({hit}).ok(); }, false, ""},
      {"AFABC123.DAT", [&] { return out.WriteFRSData({op}).ok(); }, false, ""},
      {"VRAuto01.log",
       [&] {
         linktools::DebugLog(*s_, "an entry");
         return true;
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::filesystem::path link = dir_.path() / Send(c.link);
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    EXPECT_EQ(c.write(), c.written);
    EXPECT_EQ(dir_.Read("outside.txt"), "precious");
    if (!c.answer.empty()) {
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      EXPECT_EQ(dir_.Read(Send(c.answer)).size(), c.answer[1] == 'P' ? 73u : 92u);
      std::filesystem::remove(dir_.path() / Send(c.answer));
    }
    std::filesystem::remove(link);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / Send("APABC123.DAT." + pid + ".TMP")));
  }
}

}  // namespace
}  // namespace linktools_test
