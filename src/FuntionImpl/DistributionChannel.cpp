/*
 * Maps a site id to a traffic type, "PPC" for the listed paid sites and "SEO" otherwise, and to a
 * channel name. The URL is lowered once and looked up in the built-in rows before the deployment
 * rows.
 */
#include "DistributionChannel.h"

#include <algorithm>
#include <array>

#include "platform/AsciiCase.h"

namespace FuntionImpl {
namespace {

constexpr std::array kPaidSites{2, 8, 74, 84, 206, 293, 305, 338};

const ChannelTable& builtInRows() {
  static const ChannelTable rows = {
      {1, {"BM", {}}},
      // Bing markers are tested before Yahoo markers.
      {2, {"BMNET", {{"_bing_", "Bing"}, {"_bing.", "Bing"}, {"_yahoo_", "Yahoo"}, {"_yahoo.", "Yahoo"}}}},
      {6, {"Tool", {}}},
      {12, {"Pellwick", {}}},
      {14, {"Card", {}}},
      {54, {"ZHCN", {}}},
      {118, {"ZHCN", {}}},
      {61, {"Zelvik", {}}},
      {74, {"ZelvikNet", {}}},
      {191, {"ZelvikOnline", {}}},
      {336, {"Tellwyn", {}}},
      {338, {"TellwynNet", {}}},
  };
  return rows;
}

std::string nameOfRow(const ChannelRow& row, const std::string& lowerUrl) {
  // An empty marker is skipped, since it would match every URL. Only the URL is lowered, so only
  // lowercase markers can match.
  for (const auto& marker : row.markers)
    if (!marker.contains.empty() && lowerUrl.find(marker.contains) != std::string::npos)
      return marker.name;
  return row.name;
}

}  // namespace

std::string GetTrafficType(int siteId) {
  return std::find(kPaidSites.begin(), kPaidSites.end(), siteId) != kPaidSites.end() ? "PPC" : "SEO";
}

std::string GetChannelName(int siteId, const std::string& url, const ChannelTable& deploymentRows) {
  const std::string lowerUrl = platform::asciiLower(url);
  // The first table holding the id wins, so deployment rows cannot override built-in ids.
  for (const ChannelTable* table : {&builtInRows(), &deploymentRows}) {
    auto it = table->find(siteId);
    if (it != table->end()) return nameOfRow(it->second, lowerUrl);
  }
  // For example, site 999 in neither table gives "999".
  return std::to_string(siteId);
}

}  // namespace FuntionImpl
