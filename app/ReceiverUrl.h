// The receiver's URLs. Every one is built by plain concatenation, with the fixed user "root", the
// password field's text and the address field's text, on the HTTP default port. Nothing is
// encoded: a password holding "@", "/" or ":" is placed as it stands, and the HTTP client and the
// browser split such a URL by their own rules.
#pragma once

#include <string>

// The receiver's playlist of its live stream; fetched by the player through "lst.m3u".
inline constexpr char kVideoPlaylistPath[] = "/video.m3u";
// The zap page (the channel list) shown in the receiver browser.
inline constexpr char kZapPagePath[] = "/body?mode=zap&zapmode=0&zapsubmode=4";
// The name of the channel the receiver is tuned to, as plain text.
inline constexpr char kCurrentChannelPath[] = "/channels/getcurrent";

// "http://root:" + password + "@" + address + path.
std::string ReceiverUrl(const std::string& password, const std::string& address,
                        const std::string& path);
