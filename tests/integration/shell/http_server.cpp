/*
 * Answers HTTP requests on one background thread, a connection at a time, with one reply each
 * before closing. Tests fill pages_ and read requests_ from their own thread while the server
 * thread uses both, so mutex_ guards them. A request is logged before its reply is written, so a
 * client that has its answer can already be found in the log.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace shell::test {

HttpServer::HttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  // Port 0 lets the kernel pick a free one; getsockname reads it back below.
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 64) != 0) {
    throw std::runtime_error("test HTTP server cannot listen");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because serve() needs the listening socket.
  thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
  stop_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  // Joined before the close, so the thread never polls a descriptor number that has been closed or
  // reused.
  thread_.join();
  ::close(listener_);
}

std::string HttpServer::url(const std::string& ip, const std::string& path) const {
  return "http://" + ip + ":" + std::to_string(port_) + path;
}

void HttpServer::put(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  pages_[path] = std::move(reply);
}

std::vector<std::string> HttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Matches the whole entry, query included: "/page" does not match a request for "/page?x". Takes
// no lock itself, since requests() does and the mutex is not recursive.
bool HttpServer::saw(const std::string& ip, const std::string& path) const {
  const std::string wanted = ip + ":" + std::to_string(port_) + path;
  auto seen = requests();
  return std::find(seen.begin(), seen.end(), wanted) != seen.end();
}

void HttpServer::serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // Wakes every 100 ms at the latest to look at stop_ again.
    if (::poll(&p, 1, 100) <= 0) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    handle(fd);
    ::close(fd);
  }
}

void HttpServer::handle(int fd) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    // A client silent for two seconds is dropped without being logged.
    if (::poll(&p, 1, 2000) <= 0) return;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  std::istringstream in(request);
  std::string method, target, version, line, host;
  in >> method >> target >> version;
  // Eats the "\r" left of the request line; otherwise the loop below would take it for the end of
  // the headers and miss Host.
  std::getline(in, line);
  while (std::getline(in, line) && line != "\r") {
    if (line.rfind("Host:", 0) == 0 || line.rfind("host:", 0) == 0) {
      host = line.substr(5);
      host.erase(0, host.find_first_not_of(' '));
      if (!host.empty() && host.back() == '\r') host.pop_back();
    }
  }
  Reply reply;
  bool found = false;
  {
    // Held only while logging and copying the reply, so a slow client cannot block put() or
    // requests().
    std::lock_guard lock(mutex_);
    requests_.push_back(host + target);
    // The query is logged but plays no part in the lookup: "/report?a" finds "/report".
    std::string path = target.substr(0, target.find('?'));
    if (auto it = pages_.find(path); it != pages_.end()) {
      reply = it->second;
      found = true;
    }
  }
  if (!found) reply = Reply{404, "not found", "text/plain", ""};
  std::ostringstream out;
  out << "HTTP/1.1 " << reply.status << (reply.status < 400 ? " OK" : " Error") << "\r\n"
      << "Content-Type: " << reply.content_type << "\r\n"
      << "Content-Length: " << reply.body.size() << "\r\n"
      << "Cache-Control: no-store\r\n"
      << "Connection: close\r\n";
  if (!reply.location.empty()) out << "Location: " << reply.location << "\r\n";
  out << "\r\n" << reply.body;
  const std::string text = out.str();
  std::size_t sent = 0;
  while (sent < text.size()) {
    // May write only part of the text, so the loop goes on from `sent`.
    ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace shell::test
