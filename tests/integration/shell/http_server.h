// A loopback HTTP/1.1 server for the tests: bound to every local address on one port, so
// 127.0.0.1, 127.0.0.2 ... act as different hosts. It serves the pages a test puts in and
// records every request (host and path).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shell::test {

struct Reply {
  Reply(int status_code = 200, std::string text = {}, std::string type = "text/html; charset=utf-8",
        std::string redirect_to = {})
      : status(status_code),
        body(std::move(text)),
        content_type(std::move(type)),
        location(std::move(redirect_to)) {}
  int status;
  std::string body;
  std::string content_type;
  std::string location;  // for redirects
};

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://<ip>:<port><path>"
  std::string url(const std::string& ip, const std::string& path) const;
  // Serves `reply` for `path` on every host. Unknown paths answer 404.
  void put(const std::string& path, Reply reply);
  // Requests seen so far, "<host>/<path>" with the host as the client sent it (ip:port).
  std::vector<std::string> requests() const;
  bool saw(const std::string& ip, const std::string& path) const;

 private:
  void serve();
  void handle(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Reply> pages_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace shell::test
