// The one-entry playlist that points the player at the receiver's live stream.
//
// The file holds the receiver password, so it is written like every other file with a secret:
// it replaces the old file atomically with mode 0600 and is never written through a symbolic
// link (a link planted at its path makes the write fail and stays untouched). It lives in the
// private temporary folder.
#pragma once

#include <string>

class TStrings;

inline constexpr char kPlaylistFileName[] = "lst.m3u";
inline constexpr char kPlaylistHeader[] = "#M3U Files";

// tempFolder is the temporary folder with its trailing separator.
std::string PlaylistPath(const std::string& tempFolder);

// Refills lines (the hidden memo's lines) with the playlist, "#M3U Files" and the receiver's
// "/video.m3u" URL, and saves them to path, each line ended by CR LF. A file that cannot be
// written raises EFCreateError "Cannot create file \"<path>\". <reason>"; lines then already hold
// the new playlist, as the memo would.
void WritePlaylist(TStrings& lines, const std::string& path, const std::string& password,
                   const std::string& address);
