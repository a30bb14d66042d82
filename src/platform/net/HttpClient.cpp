/*
 * Runs one blocking HTTP exchange per call through libcurl. get and post both end in perform,
 * which checks the address, sets up a fresh handle, lets write collect the body up to the cap, and
 * returns either a status with a body or status 0 with an error text.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace zirna {

namespace {

// Concurrent first calls wait here until libcurl's process-wide setup is done.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  size_t max;
};

// With max 10 and 8 bytes held, a chunk of 5 adds 2 and still returns 5. A smaller return value
// would make libcurl abort the transfer.
size_t write(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  size_t len = size * n;
  size_t room = s->max > s->body->size() ? s->max - s->body->size() : 0;
  s->body->append(data, len < room ? len : room);
  return len;  // the rest is dropped, not an error
}

}  // namespace

bool HttpClient::acceptedUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

HttpResponse HttpClient::get(const HttpRequest& req) { return perform(req, nullptr); }

HttpResponse HttpClient::post(const HttpRequest& req, const std::string& body) { return perform(req, &body); }

// A null postBody means GET; an empty string is still a POST.
HttpResponse HttpClient::perform(const HttpRequest& req, const std::string* postBody) {
  HttpResponse r;
  if (!acceptedUrl(req.url)) {
    r.error = "not an http or https address: \"" + req.url + "\"";
    return r;
  }
  globalInit();
  CURL* c = curl_easy_init();
  if (!c) {
    r.error = "cannot start an HTTP exchange";
    return r;
  }
  Sink sink{&r.body, req.maxBody};
  curl_slist* headers = nullptr;
  for (const std::string& h : req.headers) headers = curl_slist_append(headers, h.c_str());
  if (postBody) headers = curl_slist_append(headers, ("Content-Type: " + req.contentType).c_str());
  char errbuf[CURL_ERROR_SIZE] = {0};
  long timeoutMs = static_cast<long>(req.timeoutSeconds * 1000.0);
  // libcurl takes 0 as no time limit at all, so 0.0004 seconds becomes 1 ms.
  if (timeoutMs < 1) timeoutMs = 1;
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same schemes, since acceptedUrl sees only the first address.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Keeps libcurl from using signals for time-outs, which would not suit several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  if (postBody) {
    // libcurl does not copy these bytes, so the body must live until perform returns. The explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
  }
  CURLcode rc = curl_easy_perform(c);
  // An answer such as 404 also lands here: only transport failures take the other branch.
  if (rc == CURLE_OK) {
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    r.status = 0;
    // Part of a body may have arrived before the failure; it is dropped.
    r.body.clear();
    r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return r;
}

}  // namespace zirna
