/*
 * Compares the installed .NET Framework 4 version from the registry with the one a product
 * folder's settings file requires. The file is read up to 1 MiB and stripped of a UTF-8 byte order
 * mark. It is then scanned line by line for the NetFrameworkVersion key of its [Settings] section.
 * Both versions are split into four integers and compared component by component.
 */
#include "NetFrameCheck.h"

#include <easylogging++.h>

#include <algorithm>
#include <string_view>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "src/FuntionImpl/SystemFacts.h"

namespace FuntionImpl {
namespace {

constexpr std::size_t kMaxVersionUnits = 259;    // a 260-character area with its terminator
constexpr std::size_t kMaxLineUnits = 1023;      // lines are read through a 1024-character area
constexpr std::size_t kMaxDbBytes = 1 << 20;

// The file's lines with their ends kept; a line longer than the reading area comes in pieces.
template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    // A line longer than 1023 bytes is handed over in 1023-byte pieces, and each piece is judged
    // as a line of its own.
    end = std::min(end, kMaxLineUnits);
    if (!fn(text.substr(0, end))) return;
    text.remove_prefix(end);
  }
}

std::string_view withoutLineEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int leadingNumber(std::string_view s) {
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Saturates at the largest int instead of overflowing; text without leading digits gives 0.
    if (value > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<int>(value);
}

}  // namespace

std::string GetDotNet4Version() {
  auto text = platform::readRegistryText(platform::RegistryRoot::LocalMachine, kDotNet4Key, "Version");
  // A version longer than 259 UTF-16 units is treated like an absent one.
  if (!text || Utf16Length(*text) > kMaxVersionUnits) return {};
  return *text;
}

std::string NetFrameVersionOf(const std::string& content) {
  std::string_view text = content;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool inSettings = false;
  std::string answer;
  forEachLine(text, [&](std::string_view line) {
    if (line.size() < 3) return true;
    if (line.find("[Settings]") != std::string_view::npos) {
      inSettings = true;
      return true;
    }
    // A [Text] header ends the search, even when [Settings] has not been seen yet.
    if (line.find("[Text]") != std::string_view::npos) return false;
    const std::size_t eq = line.find('=');
    if (!inSettings || eq == std::string_view::npos || eq == 0) return true;
    // The key must match exactly, with no surrounding blanks: "NetFrameworkVersion=4.8\r\n" gives
    // "4.8".
    if (line.substr(0, eq) != "NetFrameworkVersion") return true;
    answer = withoutLineEnd(line.substr(eq + 1));
    return false;
  });
  return answer;
}

std::string ReadNetFrameCheckDb(const std::string& folder) {
  auto content = platform::readFile(platform::joinPath(folder, kNetFrameCheckDb), kMaxDbBytes);
  return content ? NetFrameVersionOf(*content) : std::string();
}

std::array<int, 4> ParseVersion4(const std::string& text) {
  std::array<int, 4> out{};
  std::size_t index = 0, start = 0;
  while (index < out.size()) {
    const std::size_t dot = text.find('.', start);
    const std::size_t length = dot == std::string::npos ? std::string::npos : dot - start;
    // "4.7.03062" gives {4, 7, 3062, 0}, and a part such as "8beta" counts as 8.
    out[index++] = leadingNumber(std::string_view(text).substr(start, length));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

bool WillShowNetFrameCheck(const std::string& folder) {
  const std::string need = ReadNetFrameCheckDb(folder);
  if (need.empty()) return false;
  const std::string local = GetDotNet4Version();
  LOG(INFO) << " LocalNetFrame: " << local << ", NeedNetFrame: " << need;
  const auto have = ParseVersion4(local), want = ParseVersion4(need);
  for (std::size_t i = 0; i < have.size(); ++i)
    if (have[i] != want[i]) return have[i] < want[i];
  return false;
}

}  // namespace FuntionImpl
