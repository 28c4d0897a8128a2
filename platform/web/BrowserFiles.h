// The game's folder inside a web page or under Node, and keeping written
// files: the page holds the player's files in IndexedDB.
#pragma once

#include <string>

// The folder that holds the game's files, with a trailing '/': the page's
// /tivolux/ (filled from the shipped and the saved files before start-up),
// or, under Node with the host's files, the folder of the script run.
std::string BrowserExecutableFolder();

// A file was replaced: the page copies it into IndexedDB and starts saving it.
void BrowserFileWritten(const std::string& path);
