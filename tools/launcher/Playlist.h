// The playlist file that the launcher is given: an M3U text whose lines are entries to play,
// comments ("#...") and blank lines.
#pragma once

#include <string>
#include <vector>

namespace strob {

// Playlists are a few lines; anything larger than this is refused rather than read.
constexpr std::size_t kMaxPlaylistBytes = 1 << 20;

struct TPlaylistCheck {
  bool Ok = false;
  std::string Error;                 // why the playlist cannot be played, when not Ok
  std::vector<std::string> Entries;  // the lines that name something to play, in order
};

// Reads the file at path and lists its entries. A playlist that cannot be opened, is not a
// regular file, is too large or names nothing to play is not Ok. The contents are only read,
// never interpreted here: the player opens the entries itself.
TPlaylistCheck CheckPlaylist(const std::string& path);

// The entries of a playlist's text: its lines that are neither blank nor comments, trimmed, in
// order. Lines end with LF, CR LF or the end of the text.
std::vector<std::string> PlaylistEntries(const std::string& text);

// The playlist path the launcher was given. The caller passes the path unquoted, so a path
// with blanks arrives as several arguments; they are joined with one blank each.
std::string PlaylistPathFromArguments(const std::vector<std::string>& arguments);

// path made absolute against the current folder, so that the player can never read it as an
// option (a relative name may begin with "-").
std::string AbsolutePath(const std::string& path);

}  // namespace strob
