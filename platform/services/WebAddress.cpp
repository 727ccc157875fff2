/*
 * Reads an address with one index that only moves forward: scheme, host, optional port, optional
 * path. Parse stops at the first part that breaks the rules and gives the reason; a result comes
 * back only when the whole text was used up. BareHost and Origin build their strings from the
 * parsed fields.
 */
#include "platform/services/WebAddress.h"

namespace engine {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isNameChar(char c) { return isAlpha(c) || isDigit(c) || c == '.' || c == '-'; }

// Lets Parse refuse in one statement, whether or not the caller asked for a reason.
std::optional<WebAddress> refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

} // namespace

std::string WebAddress::BareHost() const {
    // "[::1]" becomes "::1"; a name or IPv4 address comes back as it is.
    if (Host.size() > 2 && Host.front() == '[') return Host.substr(1, Host.size() - 2);
    return Host;
}

std::string WebAddress::Origin() const {
    std::string origin = Scheme + "://" + Host;
    if (Port != 0) origin += ":" + std::to_string(Port);
    return origin;
}

std::optional<WebAddress> WebAddress::Parse(std::string_view text, std::string* why) {
    if (text.size() > MaxLength) {
        return refuse(why, "it is " + std::to_string(text.size()) + " characters long, more than the " +
                               std::to_string(MaxLength) + " an address may have");
    }
    WebAddress address;
    std::size_t i = 0;
    while (i < text.size() && (isAlpha(text[i]) || (i > 0 && (isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))))
        ++i;
    if (i == 0 || text.substr(i, 3) != "://") return refuse(why, "it does not start with a scheme and \"://\"");
    for (char c : text.substr(0, i)) address.Scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    i += 3;

    const std::size_t hostStart = i;
    if (i < text.size() && text[i] == '[') {
        ++i;
        while (i < text.size() && (isHex(text[i]) || text[i] == ':' || text[i] == '.')) ++i;
        // An index just past '[' means the brackets are empty. Inside them only the characters are
        // checked, not the form of the IPv6 address.
        if (i == hostStart + 1 || i >= text.size() || text[i] != ']') return refuse(why, "its IPv6 host is not closed by ']'");
        ++i;
    } else {
        while (i < text.size() && isNameChar(text[i])) ++i;
    }
    if (i == hostStart) return refuse(why, "it names no host");
    address.Host = std::string(text.substr(hostStart, i - hostStart));

    if (i < text.size() && text[i] == ':') {
        ++i;
        const std::size_t portStart = i;
        int port = 0;
        while (i < text.size() && isDigit(text[i]) && i - portStart < 5) port = port * 10 + (text[i++] - '0');
        // At most five digits are read, which keeps `port` far from overflow. "123456" stops at
        // 12345 with the 6 still waiting and is refused, as are "0" and "65536".
        if (i == portStart || (i < text.size() && isDigit(text[i])) || port < 1 || port > 65535)
            return refuse(why, "its port is not a number from 1 to 65535");
        address.Port = port;
    }

    if (i < text.size()) {
        if (text[i] != '/') return refuse(why, "its host is followed by something other than a port or a path");
        for (std::size_t k = i; k < text.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(text[k]);
            if (c <= ' ' || c == 0x7f || c == '#') return refuse(why, "its path holds a space, a control character or '#'");
        }
        address.Path = std::string(text.substr(i));
    }
    return address;
}

} // namespace engine
