#pragma once
// The rules the process entry applies before any window exists.
#include <optional>
#include <string>
#include <string_view>

class ZipPackage;

// The whole command line is exactly "debug".
bool isDebugCommandLine(const std::string& commandLine);

// The downloader identifier as text, found in configure/configure.xml as plain text (not as
// XML): after the first "Downloader_id", the first '=', then from two characters further up to
// the next '"'. The first three bytes (the byte-order mark) are skipped unseen.
std::optional<std::string> downloaderIdText(std::string_view configureXml);

// "BM_UI_Frame_" + the identifier text, or "" when the package or the entry is missing.
std::string frameClassNameFromPackage(const ZipPackage* package);

// "QMR_Downloader_%d".
std::string instanceMutexName(int downloaderId);
