/*
 * Builds the HTML index page of the simulated receiver's web interface from a TReceiverState. The
 * page has a column of bouquet buttons and, for each bouquet, a channel list; only one list is
 * shown at a time. Row positions and heights come from the kE2Page* constants. Clicking a channel
 * row runs the inline script, which sends a zap request carrying the row's reference and then
 * marks that row as current. All names and references go through E2Escape before they are placed
 * in the markup.
 */
#include "tools/simulator/E2Pages.h"

#include "tools/simulator/E2WebInterface.h"

namespace sim {

namespace {

// showBouquet finds lists by the id "b" plus the index and marks the matching button "chosen". zap
// adds a timestamp parameter so each request URL differs. It marks the row and updates the OSD
// once the request loads, whatever the response status.
constexpr char kScript[] = R"js(
function showBouquet(index) {
  var lists = document.querySelectorAll('.channels');
  for (var i = 0; i < lists.length; i++)
    lists[i].style.display = lists[i].id === 'b' + index ? 'block' : 'none';
  var buttons = document.querySelectorAll('.bouquet');
  for (var j = 0; j < buttons.length; j++)
    buttons[j].className = 'bouquet' + (j === index ? ' chosen' : '');
}
function zap(row) {
  var request = new XMLHttpRequest();
  request.open('GET', '/api/zap?sRef=' + encodeURIComponent(row.getAttribute('data-ref')) +
               '&_=' + Date.now());
  request.setRequestHeader('X-Requested-With', 'XMLHttpRequest');
  request.onload = function () {
    var rows = document.querySelectorAll('.channel');
    for (var i = 0; i < rows.length; i++)
      rows[i].className = 'channel' + (rows[i] === row ? ' current' : '');
    document.getElementById('osd').textContent = 'Zap to: ' + row.getAttribute('data-name');
  };
  request.send();
}
)js";

}  // namespace

std::string E2IndexPage(const TReceiverState& state) {
  const TChannelList& channels = state.Channels();
  const int current = state.CurrentIndex();
  // Bouquet and channel rows share one height and the same top offset, so row N of either column
  // starts at kE2PageFirstRowTop plus N times kE2PageRowHeight.
  const std::string row = std::to_string(kE2PageRowHeight) + "px";
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Receiver - Web "
      "interface</title>\n<style>\n"
      "body { margin: 0; background: #10202c; color: #d8e4ec; font: 13px sans-serif; }\n"
      "#top { position: absolute; left: 0; top: 0; right: 0; height: 30px; background: #1d3a4f; "
      "line-height: 30px; padding-left: 8px; }\n"
      "#osd { position: absolute; right: 10px; top: 0; color: #ffd24a; }\n"
      ".bouquets { position: absolute; left: 0; top: " +
      std::to_string(kE2PageFirstRowTop) + "px; width: " +
      std::to_string(kE2PageChannelLeft - 10) +
      "px; }\n"
      ".bouquet, .channel { height: " +
      row + "; line-height: " + row +
      "; padding-left: 8px; cursor: pointer; white-space: nowrap; overflow: hidden; }\n"
      ".bouquet.chosen { background: #2f5873; }\n"
      ".channels { position: absolute; left: " +
      std::to_string(kE2PageChannelLeft) + "px; top: " + std::to_string(kE2PageFirstRowTop) +
      "px; width: 300px; }\n"
      ".channel:hover, .bouquet:hover { background: #274a61; }\n"
      ".channel.current { color: #7CFC00; font-weight: bold; }\n"
      "</style>\n<script>" +
      std::string(kScript) + "</script></head>\n<body onload=\"showBouquet(0)\">\n";
  std::string currentName;
  // A negative current index means nothing is playing. Otherwise it indexes channels.Services.
  if (current >= 0)
    currentName = channels.Services[static_cast<size_t>(current)].Name;
  html += "<div id=\"top\">Receiver web interface<span id=\"osd\">" +
          (current >= 0 ? "Playing: " + E2Escape(currentName) : std::string("Nothing playing")) +
          "</span></div>\n<div class=\"bouquets\">\n";
  for (size_t b = 0; b < channels.Bouquets.size(); ++b) {
    html += "<div class=\"bouquet\" onclick=\"showBouquet(" + std::to_string(b) + ")\">" +
            E2Escape(channels.Bouquets[b].Name) + "</div>\n";
  }
  html += "</div>\n";
  // Only the first list starts visible. The body's onload also calls showBouquet(0), which marks
  // the first button as chosen.
  for (size_t b = 0; b < channels.Bouquets.size(); ++b) {
    html += "<div class=\"channels\" id=\"b" + std::to_string(b) + "\"" +
            (b == 0 ? "" : " style=\"display: none\"") + ">\n";
    for (const size_t index : channels.Bouquets[b].Services) {
      const TService& service = channels.Services[index];
      // A service listed in several bouquets gets a row in each, and every one of those rows is
      // marked current while it plays. data-ref holds the escaped reference, which the script
      // reads back and URL-encodes.
      html += "<div class=\"channel" +
              std::string(static_cast<int>(index) == current ? " current" : "") +
              "\" data-ref=\"" + E2Escape(E2Reference(service)) + "\" data-name=\"" +
              E2Escape(service.Name) + "\" onclick=\"zap(this)\">" + E2Escape(service.Name) +
              "</div>\n";
    }
    html += "</div>\n";
  }
  return html + "</body></html>\n";
}

}  // namespace sim
