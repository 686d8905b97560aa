#pragma once
// The IP-geolocation service's CSV reply: "success,country,countryCode,region,regionName,city,
// ...,query". Only a line that starts with "success" counts.
#include <optional>
#include <string>

struct IpLocation {
  std::string country;  // second field
  std::string city;     // sixth field
  std::string ip;       // after the last comma
};

std::optional<IpLocation> parseIpGeoCsv(const std::string& reply);
