#include "linktools/catalog/cls_interface.h"

#include "linktools/catalog/cls_enviroment.h"
#include "platform/text/sjis.h"
#include "platform/text/vb.h"
#include "platform/winapi/files.h"

namespace linktools {
namespace {

// The piece of `line` from character `start`, `width` characters, right-aligned in `width`.
std::string RightAligned(std::string_view line, std::size_t start, std::size_t width) {
  return text::vb::Right(std::string(width, ' ') + text::vb::Mid(line, start, width), width);
}

// A record of blanks with the values placed byte-wise, then CR LF.
std::string Record(const text::RecordLayout& layout, const std::vector<std::string>& values) {
  text::Record record(layout);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) record.Set(layout.fields[i], values[i]);
  std::span<const char> bytes = record.bytes();
  return std::string(bytes.data(), bytes.size()) + "\r\n";
}

}  // namespace

bool IsSafeInterfaceId(std::string_view id) {
  for (char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

void clsInterface::Initialize(std::string_view strCommand, clsEnviroment* objEnviroment) {
  id_ = text::vb::Trim(strCommand);
  env_ = objEnviroment;
}

std::string clsInterface::RequestFile() const { return env_->SendDir() + "AI" + id_ + ".DAT"; }
std::string clsInterface::PartAnswerFile() const { return env_->SendDir() + "AP" + id_ + ".DAT"; }
std::string clsInterface::OperationAnswerFile() const {
  return env_->SendDir() + "AF" + id_ + ".DAT";
}

bool clsInterface::ReadData() {
  core::Result<winapi::File> in = winapi::File::Open(s_.root, RequestFile(), winapi::File::Mode::kInput);
  if (!in.ok()) return false;
  winapi::File& file = in.value();
  core::Result<std::string> first = file.LineInput();
  if (!first.ok()) return false;
  if (text::vb::Trim(first.value()).empty()) {
    part_code_max_ = -1;
    return true;
  }
  vin_type_ = text::vb::Trim(text::vb::Mid(first.value(), 1, 11));
  vin_no_ = text::vb::Trim(text::vb::Mid(first.value(), 12, 6));
  part_codes_.clear();
  part_nos_.clear();
  while (!file.Eof()) {
    core::Result<std::string> line = file.LineInput();
    if (!line.ok()) break;
    part_codes_.push_back(RightAligned(line.value(), 1, 7));
    part_nos_.push_back(RightAligned(line.value(), 8, 12));
  }
  if (part_codes_.empty()) return false;
  part_code_max_ = static_cast<std::int32_t>(part_codes_.size()) - 1;
  return true;
}

void clsInterface::WritePartData(const CatalogCollection& colResult) {
  std::vector<std::string> records;
  for (const auto& hit : colResult) {
    records.push_back(Record(kPartResultLayout,
                             {hit->PartCode, hit->PartNo, hit->PartName, hit->Number, hit->Price}));
  }
  WriteRecords(PartAnswerFile(), records);
}

void clsInterface::WriteFRSData(const OperationCollection& colResult) {
  std::vector<std::string> records;
  for (const auto& op : colResult) {
    records.push_back(Record(kOperationResultLayout,
                             {op->PartCode, op->OperationCode, op->OperationName, op->Index1,
                              op->Index2, op->Guarantee, op->CompanyCode}));
  }
  WriteRecords(OperationAnswerFile(), records);
}

void clsInterface::WriteRecords(const std::string& file, const std::vector<std::string>& records) {
  core::Result<winapi::File> out = winapi::File::Open(s_.root, file, winapi::File::Mode::kOutput);
  if (out.ok()) {
    for (const std::string& record : records) out.value().Write(record).IgnoreError();
    out.value().Close().IgnoreError();
  }
  if (s_.dialogs != nullptr) s_.dialogs->DoEvents();
}

}  // namespace linktools
