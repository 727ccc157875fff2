#pragma once
// An address an operator gives the game or the service (settings, environment, flags):
// scheme://host[:port][/path]. Read in one pass by hand: a regular expression backtracks
// and recurses once per character, so a long address overflowed the stack. An address
// longer than MaxLength is refused outright.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WebAddress {
    static constexpr std::size_t MaxLength = 2048;

    std::string Scheme;  // lower case
    std::string Host;    // a name, an IPv4 address or an IPv6 address in its brackets
    int Port = 0;        // 0: none written
    std::string Path;    // from the first '/' on (query included); empty: none written

    // The host without the brackets of an IPv6 address.
    std::string BareHost() const;
    // scheme://host[:port], as an HTTP client takes it.
    std::string Origin() const;

    // Host: letters, digits, '.' and '-', or [hex digits, ':' and '.']; port 1 to 65535;
    // path: no spaces, control characters or '#'. No user name. Absent, with the reason
    // in `why`, otherwise.
    static std::optional<WebAddress> Parse(std::string_view text, std::string* why = nullptr);
};

} // namespace engine
