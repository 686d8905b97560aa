#pragma once
// The two marketing dimensions of every analytics hit, derived from the sales site identifier
// and the package's second download address.
#include <string>

#include "src/CConfigure/ChannelTable.h"

namespace FuntionImpl {

// "PPC" for the paid-traffic sites, "SEO" for every other one (0 included).
std::string GetTrafficType(int siteId);

// The channel of a site: the rows the installer knows itself first, then the deployment's rows,
// else the decimal site identifier.
std::string GetChannelName(int siteId, const std::string& url, const ChannelTable& deploymentRows);

}  // namespace FuntionImpl
