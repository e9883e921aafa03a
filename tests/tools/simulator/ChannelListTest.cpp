/*
 * Checks the simulator's channel list format. A bouquet line opens a tv or radio group, and a
 * channel line adds a service with optional key=value fields after a bar. Parse fills in every
 * value left out, and each error is an ESimulatorError naming its line. The built-in Default list
 * and EscapeReference are checked on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/simulator/ChannelList.h"
#include "tools/simulator/SimulatorError.h"

namespace {

TEST(ChannelListTest, ParsesBouquetsServicesAndAssignsMissingValues) {
  const sim::TChannelList list = sim::TChannelList::Parse(
      "# comment\n"
      "\n"
      "bouquet tv Main\n"
      "channel Alpha | sid=10 pmt=40 video=41 audio=42,43 pcr=44 provider=P1\n"
      "channel Beta\r\n"
      "bouquet radio Sound\n"
      "channel Gamma\n"
      "bouquet tv Again\n"
      "channel Alpha | sid=10\n");
  // Alpha appears in two bouquets but is stored once, giving three services for three bouquets.
  ASSERT_EQ(list.Services.size(), 3u);
  ASSERT_EQ(list.Bouquets.size(), 3u);
  const sim::TService& alpha = list.Services[0];
  // Field values are hex: sid=10 appears as 10 in the reference, and pmt=40 is read as 0x40.
  EXPECT_EQ(alpha.Reference(), "1:0:1:10:44d:1:c00000:0:0:0:");
  EXPECT_EQ(alpha.Pids.Pmt, 0x40);
  EXPECT_EQ(alpha.Pids.Audio, (std::vector<int>{0x42, 0x43}));
  EXPECT_EQ(alpha.Pids.Pcr, 0x44);
  EXPECT_EQ(alpha.Provider, "P1");
  // Defaults: distinct sids and PIDs; the PCR goes with the video.
  const sim::TService& beta = list.Services[1];
  EXPECT_EQ(beta.Name, "Beta");
  EXPECT_NE(beta.Sid, alpha.Sid);
  EXPECT_GE(beta.Pids.Video, 0);
  EXPECT_EQ(beta.Pids.Pcr, beta.Pids.Video);
  // Radio: no video, PCR on the audio, service type 2.
  const sim::TService& gamma = list.Services[2];
  EXPECT_TRUE(gamma.Radio);
  EXPECT_EQ(gamma.Pids.Video, -1);
  EXPECT_EQ(gamma.Pids.Pcr, gamma.Pids.Audio.at(0));
  EXPECT_EQ(gamma.Reference().substr(0, 6), "1:0:2:");
  // A service listed twice is one service.
  EXPECT_EQ(list.Bouquets[2].Services, (std::vector<size_t>{0}));
  EXPECT_EQ(list.Bouquets[1].Reference().substr(list.Bouquets[1].Reference().size() - 6), ".radio");
  EXPECT_EQ(list.FindService(gamma.Reference()), 2);
  // A bouquet's reference finds no service and gives -1.
  EXPECT_EQ(list.FindService(list.Bouquets[0].Reference()), -1);
}

TEST(ChannelListTest, ErrorsNameTheLine) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  // Line numbers count blank lines, as the third case shows. 2000 in hex is 8192, one past the
  // largest 13-bit transport stream PID.
  const TCase cases[] = {
      {"channel Orphan\n", "line 1: a channel before the first bouquet"},
      {"bouquet tv A\n\nchannel X | pmt=2000\n", "line 3: pmt is not a PID in hex: 2000"},
      {"bouquet tv A\nchannel X | colour=red\n", "line 2: unknown field: colour"},
      {"bouquet satellite A\n", "line 1: a bouquet is \"tv\" or \"radio\""},
      {"bouquet tv A\nchannel | sid=1\n", "line 2: a channel needs a name"},
      {"bouquet tv A\nchannel X | sid\n", "line 2: field without \"=\": sid"},
      {"bouquet tv A\nfoo\n", "line 2: expected \"bouquet\" or \"channel\""},
  };
  for (const auto& c : cases) {
    try {
      sim::TChannelList::Parse(c.Text);
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const ESimulatorError& error) {
      EXPECT_EQ(error.Message(), std::string("channel list ") + c.Message) << c.Text;
    }
  }
}

TEST(ChannelListTest, DefaultListHasTvAndRadioBouquets) {
  const sim::TChannelList list = sim::TChannelList::Default();
  EXPECT_EQ(list.Services.at(0).Name, "Das Erste");
  EXPECT_EQ(list.Services.at(0).Reference(), "1:0:1:6dca:44d:1:c00000:0:0:0:");
  bool radio = false;
  for (const auto& bouquet : list.Bouquets) {
    radio = radio || bouquet.Radio;
  }
  EXPECT_TRUE(radio);
}

TEST(ChannelListTest, ReferencesAreEscapedOutsideLettersDigitsAndColons) {
  EXPECT_EQ(
      sim::EscapeReference(
          "4097:7:0:33fc5:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.33fc5.tv"),
      "4097:7:0:33fc5:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%2e33fc5%2etv");
  // Each byte outside the allowed set, including both bytes of a two-byte UTF-8 letter, becomes %
  // and two lowercase hex digits.
  EXPECT_EQ(sim::EscapeReference("a b\xC3\xA9"), "a%20b%c3%a9");
}

}  // namespace
