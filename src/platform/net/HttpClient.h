#pragma once
// A small blocking HTTP client over libcurl: GET and POST with a time-out,
// redirects followed, and a cap on how much of the body is kept. Safe to
// use from any thread; each call owns its own connection.
#include <string>
#include <vector>

namespace zirna {

struct HttpResponse {
  long status = 0;        // 0: no answer (refused, timed out, bad address...)
  std::string body;       // at most the request's maxBody bytes
  std::string error;      // what went wrong when status is 0
  bool ok() const { return status >= 200 && status <= 299; }
};

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 5.0;       // the whole exchange, connection included
  size_t maxBody = 1 << 20;          // the rest of a longer body is not read
  std::vector<std::string> headers;  // "Name: value"
  std::string contentType = "application/json";
};

class HttpClient {
 public:
  static HttpResponse get(const HttpRequest& req);
  static HttpResponse post(const HttpRequest& req, const std::string& body);
  // http and https addresses only.
  static bool acceptedUrl(const std::string& url);

 private:
  static HttpResponse perform(const HttpRequest& req, const std::string* postBody);
};

}  // namespace zirna
