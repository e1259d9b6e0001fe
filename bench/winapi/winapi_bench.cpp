// The settings and the drive map as the start-up and every look-up meet them.
//
//   - StartUpReads: the thirty settings the start-up reads, from a settings file that holds a
//     line of 50 MB; its anchor is one parse of that file. A file parsed once per change costs
//     about one anchor; parsed once per key it cost thirty.
//   - MapRemembered: the catalogue path of a look-up mapped again (the result remembered); its
//     anchor is the mapping of a fresh drive map.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/catalogue.h"
#include "bench/support/ratio_reporter.h"
#include "platform/winapi/paths.h"
#include "platform/winapi/profile.h"
#include "platform/winapi/profile_text.h"

namespace {

constexpr int kReads = 30;

const std::string& SettingsRoot() {
  static const std::string root = [] {
    const std::string dir = bench::BenchDir() + "/settings-root";
    std::filesystem::create_directories(dir + "/C/WINDOWS");
    std::filesystem::create_directories(dir + "/C/VORN");
    std::ofstream out(dir + "/C/VORN/qrvornky.ini", std::ios::binary | std::ios::trunc);
    out << "[Directory]\r\nVORNDir=C:\\VORN\r\nSendDir=C:\\SEND\\\r\nNote=" << std::string(50 << 20, 'x')
        << "\r\n[ExtApp]\r\nSend_Class=2\r\nUser_Class=1\r\n[Condition]\r\nVersion=1\r\n"
           "Online=DORVALIX\r\nMultiScreen=1\r\n[CDROM]\r\nDrive_Max=2\r\nDrive1=Q:\r\n";
    out.close();
    // A settings file written at the installation, not a moment ago.
    std::filesystem::last_write_time(dir + "/C/VORN/qrvornky.ini",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(24));
    return dir;
  }();
  return root;
}

void BM_StartUpReads(benchmark::State& state) {
  winapi::Root root(SettingsRoot());
  const char* keys[][2] = {{"Directory", "VORNDir"}, {"ExtApp", "Send_Class"},
                           {"Directory", "SendDir"}, {"Condition", "Version"},
                           {"Condition", "Online"},  {"Condition", "MultiScreen"},
                           {"CDROM", "Drive_Max"},   {"CDROM", "Drive1"}};
  int start = 0;
  for (auto _ : state) {
    // Each round is a start-up: the file is not the one read before (another time, as a file
    // copied in again has).
    state.PauseTiming();
    std::filesystem::last_write_time(SettingsRoot() + "/C/VORN/qrvornky.ini",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(24) - std::chrono::seconds(++start));
    state.ResumeTiming();
    std::string value;
    for (int i = 0; i < kReads; ++i) {
      winapi::GetPrivateProfileString(root, keys[i % 8][0], keys[i % 8][1], "", &value, 256,
                                      "C:\\VORN\\qrvornky.ini");
    }
    benchmark::DoNotOptimize(value);
  }
}

void BM_Anchor_OneParse(benchmark::State& state) {
  std::ifstream in(SettingsRoot() + "/C/VORN/qrvornky.ini", std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    winapi::profile_text::Parsed parsed(content);
    benchmark::DoNotOptimize(parsed.Find("CDROM", "Drive_Max"));
  }
}

void BM_MapRemembered(benchmark::State& state) {
  winapi::Root root(bench::CatalogueRoot());
  for (auto _ : state) benchmark::DoNotOptimize(root.Map("Q:\\BXMR\\RUBET.BTR"));
}

void BM_Anchor_MapFresh(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<winapi::Root>(bench::CatalogueRoot());
    state.ResumeTiming();
    benchmark::DoNotOptimize(root->Map("Q:\\BXMR\\RUBET.BTR"));
  }
}

BENCHMARK(BM_StartUpReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Anchor_OneParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRemembered);
BENCHMARK(BM_Anchor_MapFresh);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_StartUpReads", "BM_Anchor_OneParse", "30 reads; once per key would be 30"},
       {"BM_MapRemembered", "BM_Anchor_MapFresh", ""}});
}
