/*
 * Tests how a catalogue disc is recognised, from the bytes of its marker file up to the wizard's
 * search through the drives. The reader test turns binary records into fixed-width text entries.
 * The search tests write drive settings and disc files under a temporary root, run FindSetupOnCD
 * and compare its result with CdRoot and SetupCommand, which must agree with it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reinstall/dest_count.h"
#include "tests/reinstall/wizard_fixture.h"

namespace reinstall_test {
namespace {

TEST(DestCountReaderTest, TurnsRecordsIntoEntries) {
  testsupport::ScratchDir dir;
  winapi::Root root(dir.path().string());
  // A record is 15 bytes: ten of code and filler, two big-endian 16-bit numbers and one last byte.
  std::string two = Installation::MarkerRecord("JP");
  two += std::string("DM12345678") + std::string("\xFF\xFF\x03\xE8", 4) + "!";  // 65535, 1000
  two += "short";  // a trailing part of a record is not a record
  dir.Write("C/Destcnt.A01", two);

  reinstall::DestCountReader reader(root);
  ASSERT_EQ(reader.Open("C:\\Destcnt.A01"), 0);
  std::string entries(64, '\0');
  std::int64_t position = 0;
  ASSERT_EQ(reader.Read(&entries, &position), 1);
  // The position counts the bytes consumed, the incomplete tail included: 15 + 15 + 5 = 35.
  EXPECT_EQ(position, 35);
  // An entry is 18 characters: the ten of the code, four digits, three digits and the last byte.
  // Here 0x0102 gives 0258 and 0x0003 gives 003.
  EXPECT_EQ(entries.substr(0, 18), "JP        0258003Z");
  // Numbers wider than their place keep their leading digits.
  EXPECT_EQ(entries.substr(18, 18), "DM123456786553100!");
  EXPECT_EQ(entries.substr(36), std::string(28, '\0'));
  EXPECT_EQ(reader.Read(&entries, &position), 0);  // at the end
  // A reader holds one file at a time.
  EXPECT_EQ(reader.Open("C:\\Destcnt.A01"), -1);
}

struct DiscCase {
  const char* name;
  const char* destination;
  std::vector<std::pair<std::string, std::string>> drives;  // key, value of [CDROM]
  std::vector<std::pair<std::string, std::string>> files;   // disc files
  // 1 when a disc was found, 0 when none fits, -1 when none was found and a marker could not be
  // read.
  int result;
  const char* cd_root;
};

class DiscSearchTest : public WizardTest {};

TEST_F(DiscSearchTest, FindsTheDiscOfTheInstalledDestination) {
  const std::string setup = "VornPrg/Win2000/Setup/Setup.Exe";
  const std::string jp = Installation::MarkerRecord("JP");
  const std::string dm = Installation::MarkerRecord("DM");
  // An empty marker file counts as unreadable, while the two-byte one is merely no match, hence -1
  // against 0. The setup program is written without content, so its presence is enough.
  const std::vector<DiscCase> cases = {
      {"each drive's own marker is compared",
       "JP",
       {{"Drive1", "Q:\\"}, {"Drive2", "R:"}},
       {{"Q/Destcnt.001", dm}, {"Q/" + setup, ""}, {"R/DESTCNT.002", jp}, {"R/" + setup, ""}},
       1,
       "R:\\"},
      {"DM installations take the JP disc",
       "DM",
       {{"Drive1", "Q:\\"}},
       {{"Q/Destcnt.001", jp}, {"Q/" + setup, ""}},
       1,
       "Q:\\"},
      {"a DM disc is not for DM installations",
       "DM",
       {{"Drive1", "Q:\\"}},
       {{"Q/Destcnt.001", dm}, {"Q/" + setup, ""}},
       0,
       ""},
      {"a marker shorter than a record carries no code",
       "JP",
       {{"Drive1", "Q:\\"}},
       {{"Q/Destcnt.001", "JP"}, {"Q/" + setup, ""}},
       0,
       ""},
      {"an empty drive entry ends the search",
       "JP",
       {{"Drive1", "Q:\\"}, {"Drive2", ""}, {"Drive3", "R:\\"}},
       {{"R/Destcnt.001", jp}, {"R/" + setup, ""}},
       0,
       ""},
      {"a disc without the setup program is passed over",
       "JP",
       {{"Drive1", "Q:\\"}, {"Drive2", "R:\\"}},
       {{"Q/Destcnt.001", jp}, {"R/Destcnt.001", jp}, {"R/" + setup, ""}},
       1,
       "R:\\"},
      {"an unreadable marker on one drive does not stop the search",
       "JP",
       {{"Drive1", "Q:\\"}, {"Drive2", "R:\\"}},
       {{"Q/Destcnt.001", ""}, {"R/Destcnt.001", jp}, {"R/" + setup, ""}},
       1,
       "R:\\"},
      {"an unreadable marker and no disc is an error",
       "JP",
       {{"Drive1", "Q:\\"}, {"Drive2", "R:\\"}},
       {{"Q/Destcnt.001", ""}},
       -1,
       ""},
  };
  for (const DiscCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The installation starts with a JP disc in Q, and the previous case leaves its own files;
    // either could satisfy a search that should fail.
    inst_.Remove("Q");
    inst_.Remove("R");
    // [CDROM] has to stay the last section, because the loop below adds the drive keys at the end
    // of the file.
    inst_.Write("C/VORN/qrvornky.ini",
                std::string("[Condition]\r\nDestination=") + c.destination + "\r\n[CDROM]\r\n");
    for (const auto& [key, value] : c.drives) {
      inst_.Write("C/VORN/qrvornky.ini", inst_.Read("C/VORN/qrvornky.ini") + key + "=" + value +
                                             "\r\n");
    }
    for (const auto& [file, bytes] : c.files) inst_.Write(file, bytes);
    // A new wizard for each case reads the settings just written and carries over no root or
    // command from the case before.
    reinstall::ReplaceWizard wizard(host_);
    ASSERT_TRUE(wizard.Init(&window_));
    EXPECT_EQ(wizard.FindSetupOnCD(), c.result);
    EXPECT_EQ(wizard.CdRoot, c.cd_root);
    // The expected root already ends in a backslash, even where the setting is only "R:", so the
    // path is joined to it directly.
    EXPECT_EQ(wizard.SetupCommand, c.result == 1 ? std::string(c.cd_root) +
                                                       "VornPrg\\Win2000\\Setup\\Setup.Exe /Replace"
                                                 : "");
  }
}

// Each search looks at the drives as they are: a disc found once and taken out since is not
// found again, and one put into another drive is found there.
TEST_F(DiscSearchTest, EachSearchFindsTheDiscWhereItIsNow) {
  InitWizard();
  ASSERT_EQ(wizard_.FindSetupOnCD(), 1);
  const std::string marker = inst_.Read("Q/Destcnt.DAT");
  // Only the marker goes; the setup program stays in Q, so it alone must not make a disc. The root
  // and command of the first search must be cleared too.
  inst_.Remove("Q/Destcnt.DAT");
  EXPECT_EQ(wizard_.FindSetupOnCD(), 0);
  EXPECT_EQ(wizard_.SetupCommand, "");
  EXPECT_EQ(wizard_.CdRoot, "");
  // Into the second drive the settings name.
  std::filesystem::rename(inst_.Host("Q"), inst_.Host("R"));
  inst_.Write("R/Destcnt.DAT", marker);
  // Q no longer exists at all, and the search still has to get past it to R.
  EXPECT_EQ(wizard_.FindSetupOnCD(), 1);
  EXPECT_EQ(wizard_.SetupCommand, "R:\\VornPrg\\Win2000\\Setup\\Setup.Exe /Replace");
}

}  // namespace
}  // namespace reinstall_test
