/*
 * Builds every document the simulated web interface serves, as strings: the zap page with its
 * script-filled lists, the hidden data frame, the index frameset and its redirect, the left
 * navigation, the status and EPG pages, and four static style and script files. ZapEntries groups
 * the channel list by the position's mode and sub mode. ZapData turns those groups into JavaScript
 * arrays whose indexes line up: bouquets[i] and bouquetRefs[i] describe entry i, and channels[i]
 * and channelRefs[i] hold its services. The index page defines the parent functions that the data
 * and zap pages call. The pages refer to webif.css and the scripts, which FindStaticFile resolves
 * by path.
 */
#include "tools/simulator/WebPages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace sim {

namespace {

// Prepended to every service label in the zap lists before FilterLabel runs, so a service named
// News is listed as "(19.2E) News". Bouquet, satellite and provider names in the left list get no
// prefix.
constexpr std::string_view kOrbitalPrefix = "(19.2E) ";

// Formats a PID with the caller's printf format through a 32-byte buffer. The cast to unsigned
// makes a negative value print as its two's-complement bits, so HexPid(256, "0x%x") gives "0x100"
// and HexPid(-1, "%04xh") gives "ffffffffh".
std::string HexPid(int pid, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(pid));
  return text;
}

// One entry of the left list of the zap page and the services it holds.
struct TZapEntry {
  std::string Name;
  // The entry's reference, emitted into bouquetRefs after EscapeReference.
  std::string Reference;
  // Indexes into TChannelList::Services, not copies of the services, so an entry only makes sense
  // against the list it was built from.
  std::vector<size_t> Services;
};

// Orders service indexes by name with a stable sort, so services with equal names keep their
// incoming order, which every caller builds in ascending index order. The comparison is byte-wise
// std::string ordering, so "Zeta" sorts before "alpha".
std::vector<size_t> SortedByName(const TChannelList& list, std::vector<size_t> services) {
  std::stable_sort(services.begin(), services.end(), [&](size_t a, size_t b) {
    return list.Services[a].Name < list.Services[b].Name;
  });
  return services;
}

// Only TV and radio produce entries: services are first filtered by their Radio flag, then the sub
// mode decides the grouping. Bouquets keep the channel list's bouquet order and each bouquet's
// stored service order; the satellite, provider and fallback cases sort their services by name.
std::vector<TZapEntry> ZapEntries(const TChannelList& list, const TZapPosition& position) {
  std::vector<TZapEntry> entries;
  if (position.Mode != kZapTv && position.Mode != kZapRadio) {
    return entries;  // data, movies, root and stream lists are empty on this receiver
  }
  const bool radio = position.Mode == kZapRadio;
  // Placed into the third field of every reference built below, so the TV and radio lists get
  // different references.
  const std::string type = radio ? "2" : "1";
  std::vector<size_t> all;
  for (size_t i = 0; i < list.Services.size(); ++i) {
    if (list.Services[i].Radio == radio) {
      all.push_back(i);
    }
  }
  // Any sub mode other than bouquets, satellites and providers, including the all-services one,
  // falls to the default case and yields a single entry.
  switch (position.SubMode) {
    case kSubBouquets:
      for (const auto& bouquet : list.Bouquets) {
        if (bouquet.Radio == radio) {
          // Bouquets of the other medium are skipped, but a kept bouquet's service list is taken
          // as stored, without the Radio filter that built `all`.
          entries.push_back({bouquet.Name, bouquet.Reference(), bouquet.Services});
        }
      }
      break;
    case kSubSatellites:
      entries.push_back(
          {"ASTRA 19.2E", "1:7:" + type + ":0:0:0:c00000:0:0:0:", SortedByName(list, all)});
      break;
    case kSubProviders: {
      // std::map orders providers byte-wise by name, and each list is filled while walking `all`.
      // With services 0 and 2 from provider B and service 1 from provider A, the entries are A
      // with {1}, then B with {0, 2} before the name sort.
      std::map<std::string, std::vector<size_t>> byProvider;
      for (const size_t index : all) {
        byProvider[list.Services[index].Provider].push_back(index);
      }
      for (auto& [provider, services] : byProvider) {
        entries.push_back({provider, "1:7:" + type + ":0:0:0:0:0:0:0:provider/" + provider,
                           SortedByName(list, services)});
      }
      break;
    }
    default:
      entries.push_back({radio ? "All services (Radio)" : "All services (TV)",
                         "1:7:" + type + ":0:0:0:0:0:0:0:", SortedByName(list, all)});
      break;
  }
  return entries;
}

// Writes a JavaScript array constructor with each item in double quotes and nothing escaped, so
// callers pass items that already went through FilterLabel or EscapeReference. {"a","b"} gives new
// Array("a", "b"); an empty vector gives new Array().
std::string QuotedList(const std::vector<std::string>& items) {
  std::string out = "new Array(";
  for (size_t i = 0; i < items.size(); ++i) {
    out += (i > 0 ? ", \"" : "\"") + items[i] + "\"";
  }
  return out + ")";
}

// Entry i is written both as bouquets[i] and as channels[i], so zap.js finds the services of the
// selected bouquet by its index. currentBouquet and currentChannel are copied from the position
// and are not compared with the list sizes here.
std::string ZapData(const TChannelList& list, const TZapPosition& position) {
  const std::vector<TZapEntry> entries = ZapEntries(list, position);
  std::vector<std::string> names, refs;
  for (const auto& entry : entries) {
    names.push_back(FilterLabel(entry.Name));
    refs.push_back(EscapeReference(entry.Reference));
  }
  // With no entries (every mode except TV and radio) both bouquet arrays hold a single "none"
  // item, while `channels` gets no element.
  if (entries.empty()) {
    names = refs = {"none"};
  }
  std::string out;
  out += "var channels = new Array();\n";
  out += "var channelRefs = new Array();\n";
  out += "var bouquets = " + QuotedList(names) + ";\n";
  out += "var bouquetRefs = " + QuotedList(refs) + ";\n";
  out += "var currentBouquet = " + std::to_string(position.Bouquet) + ";\n";
  out += "var currentChannel = " + std::to_string(position.Channel) + ";\n";
  out += "var autoBouquetChange = 0;\n";
  out += "var zapMode = " + std::to_string(position.Mode) + ";\n";
  out += "var zapSubMode = " + std::to_string(position.SubMode) + ";\n";
  out += "function init()\n{\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    std::vector<std::string> labels, serviceRefs;
    for (const size_t index : entries[i].Services) {
      const TService& service = list.Services[index];
      // The prefix is added before filtering, so the whole label goes through FilterLabel.
      labels.push_back(FilterLabel(std::string(kOrbitalPrefix) + service.Name));
      serviceRefs.push_back(EscapeReference(service.Reference()));
    }
    out += "\tchannels[" + std::to_string(i) + "] = " + QuotedList(labels) + ";\n";
    out += "\tchannelRefs[" + std::to_string(i) + "] = " + QuotedList(serviceRefs) + ";\n";
  }
  // init() fills the selects only after every channels[] element above it has been assigned,
  // because loadChannels reads channels[currentBouquet].
  out += "\tloadBouquets(currentBouquet);\n";
  out += "\tloadChannels(currentBouquet, currentChannel);\n";
  out += "}\n";
  return out;
}

// Position i names Mode value i and SubMode value i. ZapTitle indexes these tables directly, so a
// position's Mode and SubMode must each be in 0 to 5.
const char* const kModeNames[] = {"TV", "Radio", "Data", "Movies", "Root", "Stream"};
const char* const kSubModeNames[] = {"Name",      "Category", "Satellites",
                                     "Providers", "Bouquets", "All Services"};

}  // namespace

// Walks the bytes once. The pair C2 86 or C2 87 is dropped by consuming both bytes, while a C2
// followed by anything else, or at the very end, is copied. For example, A"B followed by a newline
// and C becomes A'B-C.
std::string FilterLabel(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\xC2' && i + 1 < text.size() && (text[i + 1] == '\x86' || text[i + 1] == '\x87')) {
      ++i;
    } else if (c == '"') {
      out.push_back('\'');
    } else if (c == '\n') {
      out.push_back('-');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Mode 0 with SubMode 4 yields "ZAP: TV - Bouquets", and Mode 1 with SubMode 2 yields "ZAP: Radio
// - Satellites".
std::string ZapTitle(const TZapPosition& position) {
  return std::string("ZAP: ") + kModeNames[position.Mode] + " - " + kSubModeNames[position.SubMode];
}

std::string ZapPage(const TReceiverState& state, const TZapPosition& position, bool emptyData) {
  // The select boxes are 30 rows tall when the screen width is above 1024 and 15 otherwise, so
  // 1280 gives 30 and exactly 1024 gives 15.
  const std::string size = state.ScreenWidth() > 1024 ? "30" : "15";
  const std::string mode = std::to_string(position.Mode);
  std::string page;
  // Sits before <html> and reaches IndexPage's setTitle through `parent`; loaded outside the
  // frameset, the call has no target.
  page += "<script>parent.setTitle('" + ZapTitle(position) + "');</script>\n";
  page +=
      "<html>\n"
      "<head>\n"
      "\t<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
      "\t<link rel=\"stylesheet\" type=\"text/css\" href=\"webif.css\">\n"
      "\t<script type=\"text/javascript\" src=\"window.js\"></script>\n"
      "\t<script type=\"text/javascript\" src=\"index.js\"></script>\n"
      "\t<script type=\"text/javascript\" src=\"zap.js\"></script>\n"
      "\t<script type=\"text/javascript\">\n";
  if (!emptyData) {
    page += ZapData(state.Channels(), position);
  }
  page +=
      "\t</script>\n"
      "</head>\n"
      "<body id=\"contentcell\">\n"
      "\t<div class=\"zapnavi\">\n";
  // The buttons keep the current mode and change only zapsubmode. zapnavi in index.js loads the
  // target into the parent's body frame.
  const std::pair<int, const char*> buttons[] = {{kSubAll, "All Services"},
                                                 {kSubSatellites, "Satellites"},
                                                 {kSubProviders, "Providers"},
                                                 {kSubBouquets, "Bouquets"}};
  for (const auto& [subMode, label] : buttons) {
    page += "\t\t<input type=\"button\" value=\"" + std::string(label) +
            "\" onclick=\"javascript:zapnavi('?mode=zap&zapmode=" + mode +
            "&zapsubmode=" + std::to_string(subMode) + "')\">\n";
  }
  page +=
      "\t</div>\n"
      "\t<form name=\"channelselector\">\n"
      "\t<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\n"
      "\t<tr>\n"
      "\t\t<td><select name=\"bouquet\" size=\"" +
      size +
      "\" style=\"width: 200px\" onChange=\"bouquetChange()\"></select></td>\n"
      "\t\t<td><select name=\"channel\" size=\"" +
      size +
      "\" style=\"width: 430px\" onChange=\"channelChange()\"></select></td>\n"
      "\t</tr>\n"
      "\t</table>\n"
      "\t</form>\n"
      "\t<p>\n"
      "\t\t<input type=\"button\" value=\"EPG-Overview\" onclick=\"javascript:mepg()\">\n"
      "\t\t<a href=\"javascript:zapChannelBackward()\">&uarr;</a>\n"
      "\t\t<a href=\"javascript:zapChannelForward()\">&darr;</a>\n"
      "\t</p>\n"
      "\t<iframe name=\"vlccmd\" src=\"blank\" width=\"0\" height=\"0\" "
      "frameborder=\"0\"></iframe>\n"
      "\t<script>init();</script>\n"
      "</body>\n"
      "</html>\n";
  return page;
}

std::string DataPage(const TReceiverState& state, std::string_view playlistUrl,
                     std::string_view advertisedHost, bool locked) {
  const std::optional<TService> service = state.Current();
  const TServicePids pids = state.CurrentPids();
  // -1 marks an unknown PID and prints as "none"; any other value prints in lower-case hex, so 512
  // becomes "0x200".
  auto pidText = [](int pid) { return pid < 0 ? std::string("none") : HexPid(pid, "0x%x"); };
  std::string page =
      "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=utf-8\">\n<script>\n";
  page += "var serviceName = \"" + (service ? FilterLabel(service->Name) : std::string()) + "\";\n";
  // This receiver has no EPG: now and next stay empty, as right after a zap on the box.
  for (const char* name : {"nowT", "nowD", "nowSt", "nextT", "nextD", "nextSt"}) {
    page += std::string("var ") + name + " = \"\";\n";
  }
  page += "var vpid = \"" + pidText(pids.Video) + "\";\n";
  // Only the first audio PID is shown; a service without audio PIDs shows "none".
  page += "var apid = \"" + pidText(pids.Audio.empty() ? -1 : pids.Audio.front()) + "\";\n";
  page += "var ip = \"" + std::string(advertisedHost) + "\";\n";
  page += std::string("var lock = \"") + (locked ? "locked" : "unlocked") + "\";\n";
  // A function-local static is set on the first DataPage call, so upTime counts whole minutes
  // since the first data page was built, not since the process started. 119 seconds later it reads
  // "1 min".
  static const auto kStarted = std::chrono::steady_clock::now();
  const auto upMinutes =
      std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - kStarted)
          .count();
  page += "var upTime = \"" + std::to_string(upMinutes) + " min\";\n";
  page +=
      "var volume = 50;\nvar mute = 0;\nvar dolby = 0;\nvar crypt = 0;\nvar format = 0;\n"
      "var recording = 0;\n";
  // vlcStart in zap.js reads this value through parent.data and hands it to the player.
  page += "var vlcparms = \"" + std::string(playlistUrl) + "\";\n";
  page += "var serviceReference = \"" + (service ? service->Reference() : std::string()) + "\";\n";
  page += "var agc = 86;\nvar snr = 74;\nvar ber = 0;\n";
  // These names and argument orders must match the functions IndexPage defines, since the data
  // frame's parent is the index page.
  page +=
      "parent.headerUpdateEPGData(serviceName, nowT, nowD, nowSt, nextT, nextD, nextSt);\n"
      "parent.headerUpdateStatusBar(vpid, apid, ip, lock, upTime, agc, snr, ber);\n"
      "parent.headerUpdateVolumeBar(volume, mute);\n"
      "parent.headerUpdateChannelStatusBar(dolby, crypt, format, recording);\n"
      "</script>\n</head>\n<body>\n</body>\n</html>\n";
  return page;
}

// The browser reloads "/" with its own screen width as the query, for example /?screenWidth=1280.
std::string IndexRedirectPage() {
  return "<html>\n<head>\n<script>\ndocument.location = \"/?screenWidth=\" + screen.width;\n"
         "</script>\n</head>\n<body>\n</body>\n</html>\n";
}

// Holds the leftnavi, body, vlccmd and data frames and defines setTitle and the header functions
// that the zap and data pages call through `parent`. onLoad schedules dataReload, which reloads
// the data frame and then reschedules itself every 10000 ms.
std::string IndexPage() {
  return R"WEB(<html>
<head>
	<title>Enigma Web Interface</title>
	<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
	<link rel="stylesheet" type="text/css" href="webif.css">
	<script type="text/javascript" src="window.js"></script>
	<script type="text/javascript" src="index.js"></script>
	<script type="text/javascript">
function setTitle(title) { document.getElementById("title").innerHTML = title; }
function setText(id, text) { document.getElementById(id).innerHTML = text; }
function headerUpdateEPGData(serviceName, nowT, nowD, nowSt, nextT, nextD, nextSt)
{
	setText("servicename", serviceName);
	setText("now", nowSt + " " + nowT + " " + nowD);
	setText("next", nextSt + " " + nextT + " " + nextD);
}
function headerUpdateStatusBar(vpid, apid, ip, lock, upTime, agc, snr, ber)
{
	setText("status", "vpid " + vpid + " apid " + apid + " | AGC " + agc + "% SNR " + snr +
		"% BER " + ber + " | " + ip + " | up " + upTime);
}
function headerUpdateVolumeBar(volume, mute) { setText("volume", mute ? "mute" : volume + "%"); }
function headerUpdateChannelStatusBar(dolby, crypt, format, recording) {}
function dataReload() { data.location.reload(); setTimeout("dataReload()", 10000); }
	</script>
</head>
<body onLoad="setTimeout('dataReload()', 10000)">
	<div class="header">
		<div id="title" class="title"></div>
		<div id="servicename" class="servicename"></div>
		<div id="now"></div><div id="next"></div>
		<div id="status" class="status"></div><div id="volume"></div>
	</div>
	<table border="0" cellspacing="0" cellpadding="0" width="100%">
	<tr>
		<td valign="top" width="130"><iframe name="leftnavi" src="leftnavi" width="130" height="600" frameborder="0"></iframe></td>
		<td valign="top"><iframe name="body" src="body" width="100%" height="600" frameborder="0"></iframe></td>
	</tr>
	</table>
	<iframe name="vlccmd" src="blank" width="0" height="0" frameborder="0"></iframe>
	<iframe name="data" src="data" width="0" height="0" frameborder="0"></iframe>
</body>
</html>
)WEB";
}

// One button per mode except stream. Each button loads the zap page into the parent's body frame,
// with zapsubmode 1 for Root and Movies and 4 for the others.
std::string LeftNaviPage() {
  std::string page =
      "<html>\n<head>\n\t<link rel=\"stylesheet\" type=\"text/css\" href=\"webif.css\">\n"
      "</head>\n<body class=\"leftnavi\">\n";
  const std::pair<int, const char*> entries[] = {{kZapTv, "TV"},
                                                 {kZapRadio, "Radio"},
                                                 {kZapData, "Data"},
                                                 {kZapMovies, "Movies"},
                                                 {kZapRoot, "Root"}};
  for (const auto& [mode, label] : entries) {
    page += "\t<input type=\"button\" class=\"navi\" value=\"" + std::string(label) +
            "\" onclick=\"parent.body.location = 'body?mode=zap&zapmode=" + std::to_string(mode) +
            "&zapsubmode=" + (mode == kZapRoot || mode == kZapMovies ? "1" : "4") + "'\"><br>\n";
  }
  return page + "</body>\n</html>\n";
}

std::string StatusPage(const TReceiverState& state) {
  const std::optional<TService> service = state.Current();
  const TServicePids pids = state.CurrentPids();
  auto row = [](const std::string& label, const std::string& value) {
    return "<tr><td>" + label + ":</td><td>" + value + "</td></tr>\n";
  };
  // Prints hex and decimal together: 256 gives "0100h (256d)", and -1, used for a missing audio
  // PID and for tpid, gives "ffffffffh (-1d)".
  auto pid = [](int value) {
    char text[48];
    std::snprintf(text, sizeof text, "%04xh (%dd)", static_cast<unsigned>(value), value);
    return std::string(text);
  };
  const std::time_t now = std::time(nullptr);
  char timeText[64];
  // Uses the local time zone; %e pads a single-digit day with a space.
  std::strftime(timeText, sizeof timeText, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  std::string page =
      "<html>\n<head>\n<title>Enigma status</title>\n</head>\n<body>\n<h1>Enigma status</h1>\n"
      "<table>\n";
  page += row("Current time", timeText);
  page += row("WebIf-Version", "6.0.4");
  page += row("Standby", "OFF");
  page += row("Recording", "OFF");
  page += row("Mode", std::to_string(state.Position().Mode));
  page += row("Current service reference", service ? service->Reference() : "");
  page += row("name", service ? service->Name : "");
  page += row("provider", service ? service->Provider : "");
  page += row("vpid", pid(pids.Video));
  page += row("apid", pid(pids.Audio.empty() ? -1 : pids.Audio.front()));
  page += row("pcrpid", pid(pids.Pcr));
  page += row("tpid", pid(-1));
  // Without a current service these three rows are left out instead of being printed empty.
  if (service) {
    page += row("tsid", HexPid(static_cast<int>(service->Tsid), "%04xh"));
    page += row("onid", HexPid(static_cast<int>(service->Onid), "%04xh"));
    page += row("sid", HexPid(static_cast<int>(service->Sid), "%04xh"));
  }
  page += row("pmt", pid(pids.Pmt));
  // "4:3" appears only for a current TV service; a radio service or no service leaves the value
  // empty.
  page += row("vidformat", service && !service->Radio ? "4:3" : "");
  return page + "</table>\n</body>\n</html>\n";
}

// Opened by mepg() in zap.js with the selected bouquet's reference as ref; every request gets the
// same page.
std::string MultiEpgPage(const TReceiverState& state, std::string_view bouquetRef) {
  return "<html>\n<head>\n<title>EPG-Overview</title>\n<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=utf-8\">\n</head>\n<body>\n<h1>EPG-Overview</h1>\n"
         "<p>No EPG data available.</p>\n</body>\n</html>\n";
}

namespace {

// Served as /webif.css. The class names match those used by IndexPage, LeftNaviPage and ZapPage.
constexpr std::string_view kWebifCss =
    R"WEB(body { background-color: #ffffff; font-family: Verdana, Arial, sans-serif; font-size: 12px; margin: 0; }
.header { background-color: #1c4f8c; color: #ffffff; padding: 4px 8px; }
.title { font-size: 16px; font-weight: bold; }
.servicename { font-size: 14px; }
.status { font-size: 10px; }
.zapnavi { padding: 4px; }
.leftnavi { background-color: #d8e4f0; }
input.navi { width: 110px; margin: 2px; }
select { font-family: Verdana, Arial, sans-serif; font-size: 12px; }
)WEB";

// Opens a centred popup. switchChannel uses a 1 by 1 window on screens narrower than 800 pixels;
// mepg uses a full-screen one.
constexpr std::string_view kWindowJs = R"WEB(function NewWindow(url, name, width, height, scroll)
{
	var left = (screen.width - width) / 2;
	var top = (screen.height - height) / 2;
	var features = "height=" + height + ",width=" + width + ",top=" + top + ",left=" + left +
		",scrollbars=" + scroll + ",resizable";
	var win = window.open(url, name, features);
	if (win && win.focus)
		win.focus();
	return win;
}
)WEB";

// Switching goes through "document.location", so a 204 answer leaves the page where it is.
constexpr std::string_view kIndexJs = R"WEB(function switchChannel(ref, bouquet, channel)
{
	if (screen.width < 800)
		NewWindow("/cgi-bin/zapTo?path=" + ref + "&curBouquet=" + bouquet + "&curChannel=" + channel, "zap", "1", "1", "no");
	else if (zapMode < 4)
		document.location = "/cgi-bin/zapTo?path=" + ref + "&curBouquet=" + bouquet + "&curChannel=" + channel;
	else
		document.location = "?path=" + ref + "&mode=zap&zapmode=4&zapsubmode=1";
}
function zapnavi(target)
{
	parent.body.location = target;
}
)WEB";

// vlcStop/vlcStart drive a player's HTTP interface on the viewer's own computer through the
// hidden "vlccmd" frame; when the page is loaded on its own, the calls on `parent.data` fail.
constexpr std::string_view kZapJs = R"WEB(function loadBouquets(selected)
{
	var list = document.channelselector.bouquet;
	list.options.length = 0;
	for (var i = 0; i < bouquets.length; i++)
		list.options[i] = new Option(bouquets[i], bouquetRefs[i]);
	if (selected >= 0 && selected < list.options.length)
		list.selectedIndex = selected;
}
function loadChannels(bouquet, selected)
{
	var list = document.channelselector.channel;
	var names = channels[bouquet];
	list.options.length = 0;
	for (var i = 0; i < names.length; i++)
		list.options[i] = new Option(names[i], channelRefs[bouquet][i]);
	if (selected >= 0 && selected < list.options.length)
		list.selectedIndex = selected;
}
function bouquetChange()
{
	currentBouquet = document.channelselector.bouquet.selectedIndex;
	currentChannel = -1;
	loadChannels(currentBouquet, currentChannel);
}
function channelChange()
{
	currentChannel = document.channelselector.channel.selectedIndex;
	vlcStop();
	switchChannel(channelRefs[currentBouquet][currentChannel], currentBouquet, currentChannel);
	setTimeout("parent.data.location.reload()", 500);
	setTimeout("vlcStart()", 1000);
}
function zapChannelStep(step)
{
	var list = document.channelselector.channel;
	var next = list.selectedIndex + step;
	if (next < 0 || next >= list.options.length)
		return;
	list.selectedIndex = next;
	currentChannel = next;
	switchChannel(channelRefs[currentBouquet][currentChannel], currentBouquet, currentChannel);
}
function zapChannelForward() { zapChannelStep(1); }
function zapChannelBackward() { zapChannelStep(-1); }
function vlcCommand(command)
{
	parent.vlccmd.location = "http://127.0.0.1:8080/?control=" + command;
}
function vlcStop()
{
	vlcCommand("pause");
}
function vlcStart()
{
	var url = parent.data.vlcparms;
	if (url.indexOf("ffffffff") >= 0) {
		setTimeout("vlcStart()", 200);
		return;
	}
	vlcCommand("empty");
	setTimeout("vlcCommand('add&mrl=" + url + "')", 200);
	setTimeout("vlcCommand('play')", 400);
	setTimeout("vlcCommand('pause')", 600);
	setTimeout("vlcCommand('play')", 800);
	setTimeout("document.location = '/cgi-bin/setStreamingServiceRef?sref=" + channelRefs[currentBouquet][currentChannel] + "'", 1000);
}
function mepg()
{
	NewWindow("/getMultiEPG?ref=" + bouquetRefs[currentBouquet], "multiEPG", screen.width, screen.height, "yes");
}
)WEB";

// Parallel to kStaticPaths: entry i is the answer for path i, so both arrays must keep the same
// order and length. The scripts are sent as text/unknown; only the style sheet gets a specific
// type.
const TStaticFile kStaticFiles[] = {
    {"text/css", kWebifCss},
    {"text/unknown", kWindowJs},
    {"text/unknown", kIndexJs},
    {"text/unknown", kZapJs},
};
const std::string_view kStaticPaths[] = {"/webif.css", "/window.js", "/index.js", "/zap.js"};

}  // namespace

// Linear search with exact, case-sensitive comparison, so a path with a query such as /zap.js?x
// does not match. The returned pointer refers to static storage and stays valid for the whole run.
const TStaticFile* FindStaticFile(std::string_view path) {
  for (size_t i = 0; i < std::size(kStaticPaths); ++i) {
    if (kStaticPaths[i] == path) {
      return &kStaticFiles[i];
    }
  }
  return nullptr;
}

}  // namespace sim
