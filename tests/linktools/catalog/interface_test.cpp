// The request file by character, the answer files by byte.
#include "linktools/catalog/cls_interface.h"

#include <gtest/gtest.h>

#include "tests/linktools/catalog/fixture.h"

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
  out.WritePartData(results);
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

  out.WritePartData({});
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
  out.WriteFRSData({placeholder, op});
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

}  // namespace
}  // namespace linktools_test
