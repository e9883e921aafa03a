/*
 * Writes the two-line playlist. The lines are cleared first, so no earlier content of the memo
 * remains.
 */
#include "app/Playlist.h"

#include "app/ReceiverUrl.h"
#include "framework/TStringList.h"

std::string PlaylistPath(const std::string& tempFolder) {
  return tempFolder + kPlaylistFileName;
}

void WritePlaylist(TStrings& lines, const std::string& path, const std::string& password,
                   const std::string& address) {
  lines.Clear();
  lines.Add(kPlaylistHeader);
  lines.Add(ReceiverUrl(password, address, kVideoPlaylistPath));
  lines.SaveToPrivateFile(path);
}
