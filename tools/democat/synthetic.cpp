#include "tools/democat/synthetic.h"

#include <cstdio>
#include <vector>

#include "platform/recmgr/layout.h"
#include "platform/recmgr/record_buffer.h"
#include "platform/recmgr/record_file.h"

namespace democat {
namespace {

using recmgr::RecordBuffer;

constexpr std::size_t kMakers = 20;
constexpr std::size_t kModelsPerCar = 40;

std::string Digits(std::size_t value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*zu", width, value);
  return buf;
}

std::string MakerCode(std::size_t maker) {
  return std::string{static_cast<char>('A' + maker % 26), static_cast<char>('A' + maker / 26)};
}

std::string CarName(std::size_t car) { return std::string("カー").append(Digits(car, 6)); }

// Visits 0..n-1 in a scrambled but fixed order, so that files are not built in key order.
template <typename F>
core::Status Scrambled(std::size_t n, F&& visit) {
  if (n == 0) return core::Status::Ok();
  // A step coprime to n walks every index exactly once.
  std::size_t step = 7919;
  auto gcd = [](std::size_t a, std::size_t b) {
    while (b != 0) {
      std::size_t t = a % b;
      a = b;
      b = t;
    }
    return a;
  };
  while (gcd(step, n) != 1) ++step;
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (core::Status s = visit(at); !s.ok()) return s;
    at = (at + step) % n;
  }
  return core::Status::Ok();
}

template <typename Layout, typename Fill>
core::Status WriteFile(const std::string& dir, std::size_t count, Fill&& fill) {
  auto writer = recmgr::RecordFileWriter::Create(dir + "/" + std::string(Layout::kFileName),
                                                 recmgr::SpecOf(recmgr::InfoOf<Layout>()));
  if (!writer.ok()) return writer.status();
  RecordBuffer<Layout> rec;
  core::Status s = Scrambled(count, [&](std::size_t n) {
    rec.Clear();
    fill(n, rec);
    return writer.value()->Insert(rec.view());
  });
  if (!s.ok()) return s;
  return writer.value()->Commit();
}

}  // namespace

std::string SyntheticRuibetu(std::size_t n) {
  // Models 10k and 10k+1 share a number; the rest have their own.
  std::size_t number = n % 10 == 1 ? n - 1 : n;
  return Digits(number / 100, 5) + Digits(number % 100, 4);
}

core::Status WriteSyntheticCatalogue(const std::string& dir, std::size_t size) {
  using recmgr::KycrnRecord;
  using recmgr::MkrnmRecord;
  using recmgr::PcdnmRecord;
  using recmgr::RubetRecord;
  const std::size_t cars = size / kModelsPerCar + 1;

  core::Status s = WriteFile<MkrnmRecord>(dir, kMakers, [](std::size_t m, auto& r) {
    r.Set(MkrnmRecord::kORDER, Digits(m + 1, 2));
    r.Set(MkrnmRecord::kMKRCODE, MakerCode(m));
    r.Set(MkrnmRecord::kMKRNAME, std::string("メーカー").append(Digits(m + 1, 2)));
  });
  if (!s.ok()) return s;

  s = WriteFile<KycrnRecord>(dir, cars, [](std::size_t c, auto& r) {
    r.Set(KycrnRecord::kMKRCODE, MakerCode(c % kMakers));
    r.Set(KycrnRecord::kSHANAME, CarName(c));
    std::size_t n = c % 4 + 1;
    r.Set(KycrnRecord::kCOUNT, Digits(n, 2));
    for (std::size_t i = 0; i < n; ++i) {
      r.Set(KycrnRecord::kHAIKIR, std::to_string(660 + 400 * i + 100 * (c % 3)), i);
    }
  });
  if (!s.ok()) return s;

  s = WriteFile<PcdnmRecord>(dir, size / 10 + 1, [](std::size_t p, auto& r) {
    static constexpr const char* kKinds[] = {"01", "03", "05", "07", "09"};
    r.Set(PcdnmRecord::kSHOCODE, std::string(kKinds[p % 5]) + std::to_string(p % 7 + 1));
    r.Set(PcdnmRecord::kPARTSNO, std::string("P").append(Digits(p, 6)));
    r.Set(PcdnmRecord::kPTSNAME, std::string("部品名称").append(Digits(p, 7)));
  });
  if (!s.ok()) return s;

  return WriteFile<RubetRecord>(dir, size, [](std::size_t n, auto& r) {
    std::size_t car = n / kModelsPerCar;
    r.Set(RubetRecord::kRUIBETU, SyntheticRuibetu(n));
    r.Set(RubetRecord::kMKRCODE, MakerCode(car % kMakers));
    r.Set(RubetRecord::kSHANAME, CarName(car));
    r.Set(RubetRecord::kSHAKATA,
          std::string("DBA-").append(MakerCode(car % kMakers)).append(Digits(n, 8)));
    r.Set(RubetRecord::kENGINE, std::string("E").append(Digits(n % 97, 3)));
    r.Set(RubetRecord::kHAIKIR, std::to_string(660 + 100 * (n % 30)));
    r.Set(RubetRecord::kNENRYO, n % 5 == 0 ? "軽油" : "ガソリン");
    std::size_t from = 199001 + (n % 30) * 100 + n % 12;
    r.Set(RubetRecord::kSAIYOU, std::to_string(from));
    r.Set(RubetRecord::kHAISHI, std::to_string(from + 500));
    r.Set(RubetRecord::kVINFROM, Digits(n * 10 % 10000000, 7));
    r.Set(RubetRecord::kVINTO, Digits((n * 10 + 9) % 10000000, 7));
    r.Set(RubetRecord::kBODY, n % 2 ? "セダン" : "ワゴン");
    r.Set(RubetRecord::kGRADE, std::string("G").append(std::to_string(n % 9)));
    r.Set(RubetRecord::kMISSION, n % 3 ? "CVT" : "6MT");
    r.Set(RubetRecord::kSHIFT, "フロア");
    r.Set(RubetRecord::kDOOR, std::to_string(n % 2 + 4));
    r.Set(RubetRecord::kCATALOG, MakerCode(car % kMakers) + Digits(car % 10000, 4));
    r.Set(RubetRecord::kKATAREN, Digits(car % 10000, 4));
  });
}

}  // namespace democat
