// Host and port text, the same on every system.
#include <charconv>

#include "platform/Datagrams.h"

namespace {

// ParseHostAndPort splits the text without looking the host up, and ReadPort takes only a whole
// decimal number from 1 to 65535. On failure the result is false with the reason in error, but
// host and port may already be overwritten.
bool ReadPort(std::string_view text, uint16_t& port) {
  unsigned value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer test refuses trailing text: 80x parses as 80 but stops early.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      value == 0 || value > 65535)
    return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port,
                      std::string& error) {
  port = DefaultOnlinePort;
  std::string_view rest = text;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) {
      error = "no closing ] in " + text;
      return false;
    }
    host = std::string(rest.substr(1, close - 1));
    rest = rest.substr(close + 1);
    // [::1]:80 leaves :80 here, while [::1] leaves nothing and keeps the default port.
    if (!rest.empty() && (rest.front() != ':' || !ReadPort(rest.substr(1), port))) {
      error = "not a port: " + std::string(rest);
      return false;
    }
  } else {
    const size_t colon = rest.rfind(':');
    // Only a lone colon marks a port; ::1 has two and is taken whole as the host.
    const bool onePort = colon != std::string_view::npos && rest.find(':') == colon;
    host = std::string(onePort ? rest.substr(0, colon) : rest);
    if (onePort && !ReadPort(rest.substr(colon + 1), port)) {
      error = "not a port: " + std::string(rest.substr(colon + 1));
      return false;
    }
  }
  if (host.empty()) {
    error = "no host in " + text;
    return false;
  }
  return true;
}
