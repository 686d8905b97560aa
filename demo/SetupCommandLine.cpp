/*
 * Splits the raw text into tokens with splitSetupTokens, then hands each token in turn to take.
 * take sets the matching field or files the token as ignored or stray, and only /sptrack can
 * swallow the next token. Switch names match without regard to case.
 */
#include "SetupCommandLine.h"

#include <cctype>

namespace demo {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts to unsigned char keep std::tolower defined for bytes above 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::vector<std::string> splitSetupTokens(std::string_view raw) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < raw.size()) {
    while (i < raw.size() && isBlank(raw[i])) ++i;
    if (i >= raw.size()) break;
    std::string token;
    bool quoted = false;
    // A quote toggles grouping and is not copied: `/DIR="C:\A B\" /LANG=en` gives "/DIR=C:\A B\"
    // and "/LANG=en". An unclosed quote takes the rest of the text into one token.
    for (; i < raw.size() && (quoted || !isBlank(raw[i])); ++i) {
      if (raw[i] == '"') {
        quoted = !quoted;
      } else {
        token += raw[i];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::string trimFolder(std::string_view folder) {
  std::string out(folder);
  while (!out.empty() && isSeparator(out.back())) {
    // A lone separator or a drive root such as "C:\" stops the trim, so "C:\\" becomes "C:\" and
    // "C:\Folder\\" becomes "C:\Folder".
    bool root = out.size() == 1 || (out.size() == 3 && out[1] == ':');
    if (root) break;
    out.pop_back();
  }
  return out;
}

SetupCommandLine SetupCommandLine::parse(std::string_view raw) {
  SetupCommandLine result;
  std::vector<std::string> tokens = splitSetupTokens(raw);
  for (std::size_t i = 0; i < tokens.size(); ++i) result.take(tokens, i);
  return result;
}

// Reads tokens[i]; moves i on when the switch consumed the next token as its value.
void SetupCommandLine::take(const std::vector<std::string>& tokens, std::size_t& i) {
  const std::string& token = tokens[i];
  // An empty token, as made from "", also counts as stray.
  if (token.empty() || token[0] != '/') {
    strayArguments.push_back(token);
    return;
  }
  std::string_view body = std::string_view(token).substr(1);
  std::string_view name = body.substr(0, body.find('='));
  // For "/LANG=en", body is "LANG=en", name is "LANG" and value is "en"; without '=', name is the
  // whole body and value is empty.
  std::string_view value = name.size() < body.size() ? body.substr(name.size() + 1) : "";
  bool hasValue = name.size() < body.size();
  if (equalsNoCase(name, "VERYSILENT") || equalsNoCase(name, "SILENT")) {
    verySilent = true;
  } else if (equalsNoCase(name, "SP-")) {
    suppressStartPrompt = true;
  } else if (equalsNoCase(name, "NORESTART")) {
    noRestart = true;
  } else if (equalsNoCase(name, "DIR") && hasValue) {
    std::string folder = trimFolder(value);
    if (!folder.empty()) dir = folder;
  } else if (equalsNoCase(name, "LANG") && hasValue) {
    lang = std::string(value);
  } else if (equalsNoCase(name, "LOG")) {
    logRequested = true;
    // "/LOG=" with nothing after it still asks for a log, at the default place.
    if (!value.empty()) logPath = std::string(value);
  } else if (startsWithNoCase(name, "sptrack")) {
    // rest starts right after the seven letters of "sptrack". "/sptrack=x", "/sptrack:x" and
    // "/sptrackx" all give "x". A bare "/sptrack" takes the next token unless that token is a
    // switch; otherwise the value is empty.
    std::string_view rest = body.substr(7);
    if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) {
      track = std::string(rest.substr(1));
    } else if (rest.empty() && i + 1 < tokens.size() && !tokens[i + 1].starts_with('/')) {
      track = tokens[++i];
    } else {
      track = std::string(rest);
    }
  } else {
    ignoredSwitches.push_back(token);
  }
}

}  // namespace demo
