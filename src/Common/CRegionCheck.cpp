/*
 * Asks the geolocation service for this machine's country and checks it against the
 * configuration's forbidden countries. IsNotSupport copies the configuration pointer under the
 * lock, calls lookUp only while no country is cached, and then reads the cache again. lookUp does
 * the HTTP GET outside the lock and takes the lock only to store a parsed code. Any failure leaves
 * the cache empty, so the answer is false and a later call asks again.
 */
#include "src/Common/CRegionCheck.h"

// The HTTP library first: on Windows its socket header must come before the system header
// that the logging library includes.
#include "src/CLibcurlTool.h"

#include <easylogging++.h>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/FuntionImpl/JsonText.h"
#include "src/FuntionImpl/LocalSettings.h"

CRegionCheck::CRegionCheck(const CConfigure* config, std::string geoBase)
    : url_(std::move(geoBase) + "/json/"), config_(config) {}

std::string CRegionCheck::GeoBase(const CDeployment& deployment, const LocalSettings& settings) {
  return deployment.serviceUrl("ipgeo", settings);
}

void CRegionCheck::setConfigure(const CConfigure* config) {
  std::lock_guard<std::mutex> guard(lock_);
  config_ = config;
}

std::string CRegionCheck::CountryCode() const {
  std::lock_guard<std::mutex> guard(lock_);
  return country_;
}

std::optional<std::string> CRegionCheck::CountryFromReply(const std::string& reply) {
  auto root = FuntionImpl::ParseJson(reply);
  if (!root || !root->isObject()) return std::nullopt;
  const Json::Value& code = (*root)["countryCode"];
  if (!code.isString()) return std::nullopt;
  return code.asString();
}

void CRegionCheck::lookUp() {
  std::string reply;
  CURLcode result;
  {
    CLibcurlTool tool;
    result = tool.httpGet(url_, reply, false);
  }
  // The reply holds the user's address and city: its length is all the log gets.
  LOG(INFO) << "Get IP address ret: " << result << "  length: " << reply.size();
  // A transport error or an empty body ends the lookup with country_ still empty.
  if (reply.empty() || result != CURLE_OK) return;
  auto country = CountryFromReply(reply);
  if (!country) {
    LOG(INFO) << "IP address parse fail";
    return;
  }
  LOG(INFO) << "IP address parse success";
  LOG(INFO) << "current country code : " << *country;
  std::lock_guard<std::mutex> guard(lock_);
  country_ = *country;
}

bool CRegionCheck::IsNotSupport(bool force) {
  const CConfigure* config;
  {
    std::lock_guard<std::mutex> guard(lock_);
    config = config_;
  }
  // With force, the lookup runs even without a configuration, but the null check below still makes
  // the result false.
  if (!force && (!config || config->ForbidCountries.empty())) return false;
  if (CountryCode().empty()) lookUp();
  const std::string country = CountryCode();
  if (country.empty() || !config) return false;
  return config->isForbidCountry(country);
}
