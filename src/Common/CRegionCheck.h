#pragma once
// Whether this machine is in one of the configuration's forbidden countries. The country is
// learnt once per process from an IP-geolocation service (a plain GET of "/json/"); every
// failure to learn it lets the installer run, and the next call asks again. The reply names the
// caller's address and city, so only its length and the country code go to the log.
#include <mutex>
#include <optional>
#include <string>

class CConfigure;
class CDeployment;
class LocalSettings;

class CRegionCheck {
public:
  // config may be null until the window has created it; geoBase is the service's base URL.
  CRegionCheck(const CConfigure* config, std::string geoBase);
  // The geolocation service of this process.
  static std::string GeoBase(const CDeployment& deployment, const LocalSettings& settings);

  void setConfigure(const CConfigure* config);
  // True when the installer must not run here. Without force, nothing is asked while the
  // configuration forbids no country.
  bool IsNotSupport(bool force);
  // The cached country code, "" until a lookup succeeded.
  std::string CountryCode() const;

  // The "countryCode" of a reply, when the reply is a JSON object that has it as text.
  static std::optional<std::string> CountryFromReply(const std::string& reply);

private:
  void lookUp();

  const std::string url_;
  mutable std::mutex lock_;  // guards config_ and country_
  const CConfigure* config_;
  std::string country_;
};
