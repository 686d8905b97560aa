#pragma once
// Local stand-in of the content service: the privacy links and the banner list, each request
// signed with the deployment's content salt, and the banner pictures the list points at.
//
// A request whose verify value is not the MD5 of its query (up to "&verify=") followed by the
// salt is refused with HTTP 401 and {"code":401,"msg":"verify mismatch"}. Modes (POST
// /_mode?name=value on the stand-in): content_code=N answers {"code":N} instead of the entries;
// content_shape=wrong_types answers entries whose members have the wrong JSON types,
// content_shape=object wraps the entries in {"code":200,"data":[...]}; privacy_empty=p|tc sends
// that link empty; banner_count=N (default 3) banners; banner_missing=S makes the picture of
// slide S answer 404.
#include <httplib.h>

#include <functional>
#include <string>

class ContentServiceStandIn {
public:
  using Record = std::function<void(const httplib::Request&)>;
  using Mode = std::function<std::string(const std::string& name, const std::string& fallback)>;

  ContentServiceStandIn(httplib::Server& server, std::string salt, Record record, Mode mode);

  // Whether a request target carries the verify value of its own query.
  static bool SignatureValid(const std::string& target, const std::string& salt);

private:
  void routes();
  // Answers a refused signature or a code mode; false when the entries are to be sent.
  bool refused(const httplib::Request& req, httplib::Response& res);
  std::string privacyBody(const std::string& base);
  std::string bannerBody(const std::string& base);

  httplib::Server& server_;
  const std::string salt_;
  Record record_;
  Mode mode_;
};
