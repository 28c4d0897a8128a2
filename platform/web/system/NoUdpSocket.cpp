// The browser has no UDP sockets: online play there comes through the page's
// own transport, so these say so and find nothing.
#include "platform/Datagrams.h"

std::unique_ptr<DatagramSocket> OpenUdpSocket(uint16_t /*port*/, std::string& error) {
  error = "UDP is not available in the browser";
  return nullptr;
}

bool ResolveAddress(const std::string& /*host*/, uint16_t /*port*/, NetAddress& /*address*/,
                    std::string& error) {
  error = "UDP is not available in the browser";
  return false;
}

std::string AddressText(const NetAddress& /*address*/) {
  return "?";
}

std::vector<std::string> LocalAddressTexts() {
  return {};
}
