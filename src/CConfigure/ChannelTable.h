#pragma once
// Distribution-channel rows that belong to the deployment: the channel name of a sales site, and
// for some sites markers in the package's second download address that pick a variant name.
//
//   <Channel site="66" name="BrandChannel">
//     <Marker contains="_brandfree." name="BrandChannelFree"/>
//   </Channel>
#include <map>
#include <string>
#include <vector>

struct ChannelMarker {
  std::string contains;  // compared with the lower-case address
  std::string name;
};

struct ChannelRow {
  std::string name;                    // the name when no marker matches
  std::vector<ChannelMarker> markers;  // tested in order, the first match wins
};

using ChannelTable = std::map<int, ChannelRow>;
