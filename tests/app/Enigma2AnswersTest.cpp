// Reading an Enigma 2 receiver's answers and the zap requests of its page.
#include "app/Enigma2Answers.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::string ClockTime(long long t) {
  const std::time_t time = static_cast<std::time_t>(t);
  std::tm local{};
  localtime_r(&time, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

TEST(Enigma2AnswersTest, ZapRequestsOfThePage) {
  const std::string box = "192.168.1.5";
  struct {
    const char* url;
    const char* address;
    const char* reference;
  } const cases[] = {
      {"http://192.168.1.5/api/zap?sRef=1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A&_=17",
       "192.168.1.5", "1:0:19:283D:3FB:1:C00000:0:0:0:"},
      {"http://192.168.1.5/web/zap?sRef=1:0:1:6DCA:44D:1:C00000:0:0:0:", "192.168.1.5",
       "1:0:1:6DCA:44D:1:C00000:0:0:0:"},
      {"http://box:8080/api/zap?_=1&sRef=4097%3A0%3A1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3Ahttp%253a//x",
       "box:8080", "4097:0:1:0:0:0:0:0:0:0:http%3a//x"},
      {"http://192.168.1.5:80/api/zap?sRef=1%3A0%3A1%3A", "192.168.1.5", "1:0:1:"},
      // Not a zap: another path, another receiver, no reference.
      {"http://192.168.1.5/api/statusinfo", "192.168.1.5", ""},
      {"http://192.168.1.5/api/zapper?sRef=1%3A0", "192.168.1.5", ""},
      {"http://192.168.1.6/api/zap?sRef=1%3A0%3A1%3A", "192.168.1.5", ""},
      {"http://192.168.1.5/api/zap", "192.168.1.5", ""},
      {"http://192.168.1.5/api/zap?ref=1%3A0", "192.168.1.5", ""},
      {"http://192.168.1.5/static/zap.png", "192.168.1.5", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZapReferenceOf(c.url, c.address), c.reference) << c.url;
  EXPECT_EQ(EncodeReference("1:7:1:0:FROM BOUQUET \"a.tv\""),
            "1%3A7%3A1%3A0%3AFROM%20BOUQUET%20%22a%2Etv%22");
}

TEST(Enigma2AnswersTest, CurrentServiceWithAndWithoutGuide) {
  const std::string withGuide =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2currentserviceinformation>\n\t<e2service>\n"
      "\t\t<e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:</e2servicereference>\n"
      "\t\t<e2servicename>Tom &amp;amp; Jerry TV</e2servicename>\n"
      "\t\t<e2vpid>N/A</e2vpid>\n\t</e2service>\n\t<e2eventlist>\n\t\t<e2event>\n"
      "\t\t\t<e2eventtitle>News &amp; Weather</e2eventtitle>\n"
      "\t\t\t<e2eventstart>1700000000</e2eventstart>\n"
      "\t\t\t<e2eventduration>900</e2eventduration>\n\t\t</e2event>\n\t\t<e2event>\n"
      "\t\t\t<e2eventtitle>Film</e2eventtitle>\n\t\t\t<e2eventstart>1700000900</e2eventstart>\n"
      "\t\t\t<e2eventduration>5400</e2eventduration>\n\t\t</e2event>\n\t</e2eventlist>\n"
      "</e2currentserviceinformation>\n";
  const TCurrentService service = ParseCurrentService(withGuide);
  EXPECT_TRUE(service.Parsed);
  EXPECT_EQ(service.Reference, "1:0:19:283D:3FB:1:C00000:0:0:0:");
  EXPECT_EQ(service.Name, "Tom & Jerry TV");
  EXPECT_EQ(service.Now.Title, "News & Weather");
  EXPECT_EQ(service.Next.Start, 1700000900);
  EXPECT_EQ(CurrentServiceHint(service), "Tom & Jerry TV\nNow: " + ClockTime(1700000000) +
                                             " News & Weather\nNext: " + ClockTime(1700000900) +
                                             " Film");

  // No guide for the service: the events are there with "N/A" and start 0.
  const std::string noGuide =
      "<e2currentserviceinformation><e2service><e2servicereference>1:0:1:1:1:1:0:0:0:0:"
      "</e2servicereference><e2servicename>Local</e2servicename></e2service><e2eventlist>"
      "<e2event><e2eventid>None</e2eventid><e2eventtitle>N/A</e2eventtitle><e2eventstart>0"
      "</e2eventstart></e2event><e2event><e2eventtitle>N/A</e2eventtitle><e2eventstart>0"
      "</e2eventstart></e2event></e2eventlist></e2currentserviceinformation>";
  const TCurrentService local = ParseCurrentService(noGuide);
  EXPECT_FALSE(local.Now.Known);
  EXPECT_EQ(CurrentServiceHint(local), "Local");

  // Nothing plays (standby); a bouquet root as the reference counts as nothing too.
  for (const char* reference : {"", "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET"}) {
    const TCurrentService none = ParseCurrentService(
        std::string("<e2currentserviceinformation><e2service><e2servicereference>") + reference +
        "</e2servicereference><e2servicename>Favourites</e2servicename></e2service>"
        "</e2currentserviceinformation>");
    EXPECT_TRUE(none.Parsed);
    EXPECT_EQ(none.Reference, "") << reference;
    EXPECT_EQ(none.Name, "") << reference;
  }
  EXPECT_FALSE(ParseCurrentService("<html>401 Authentication required</html>").Parsed);
}

TEST(Enigma2AnswersTest, StreamUrlForThePlaylist) {
  EXPECT_EQ(StreamUrlOfPlaylist("#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n"
                                "#EXTVLCOPT:program=10301\nhttp://box:8001/1:0:19:283D:3FB:1:C00000:0:0:0:\n"),
            "http://box:8001/1:0:19:283D:3FB:1:C00000:0:0:0:");
  EXPECT_EQ(StreamUrlOfPlaylist("#EXTM3U\r\nhttp://a b/\r\n"), "");
  EXPECT_EQ(StreamUrlOfPlaylist("<html>Error 404</html>"), "");
  EXPECT_EQ(StreamUrlWithCredentials("http://box:8001/1:0:1:", "p@ss:w/rd"),
            "http://root:p@ss:w/rd@box:8001/1:0:1:");
  EXPECT_EQ(StreamUrlWithCredentials("http://-sid:abc@box/file?x", "pw"),
            "http://-sid:abc@box/file?x");
  EXPECT_EQ(DefaultStreamUrl("192.168.1.5:8080", "1:0:1:"), "http://192.168.1.5:8001/1:0:1:");
  EXPECT_EQ(DefaultStreamUrl("box", "1:0:1:"), "http://box:8001/1:0:1:");
}

}  // namespace
