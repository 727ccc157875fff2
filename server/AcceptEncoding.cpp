/*
 * Picks the content coding for a response by weighing the client's header against the codings at
 * hand. The header is first reduced to four optional weights, for brotli, gzip, identity and "*",
 * in whole thousandths so that they compare exactly. Choose then gives each candidate its own
 * weight, the one of "*" or a default, in that order, and keeps the highest above zero.
 */
#include "server/AcceptEncoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace leaderboard {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A q-value in thousandths; nothing when it is not one ("0", "0.5", "1.000", at most three
// decimals, never above 1).
std::optional<int> qValue(std::string_view text) {
    if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
    int whole = text[0] - '0';
    int thousandths = 0;
    if (text.size() > 1) {
        // Five characters are the longest form, "0.123". A bare "0." or "1." passes and counts as
        // the whole number.
        if (text[1] != '.' || text.size() > 5) return std::nullopt;
        int scale = 100;
        for (char c : text.substr(2)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            // Each decimal adds its share: "0.25" gives 200 + 50 = 250.
            thousandths += (c - '0') * scale;
            scale /= 10;
        }
    }
    // "1.000" is still 1000, but "1.001" would exceed the limit of 1.
    if (whole == 1 && thousandths > 0) return std::nullopt;
    return whole * 1000 + thousandths;
}

// An empty weight means the header did not name the coding, which is not the same as 0, a refusal:
// only the empty one falls back to "*".
struct Weights {
    std::optional<int> brotli, gzip, identity, any;
};

Weights parse(std::string_view header) {
    Weights w;
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view entry = trim(header.substr(0, comma));
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        if (entry.empty()) continue;
        const std::size_t semicolon = entry.find(';');
        const std::string_view name = trim(entry.substr(0, semicolon));
        // An entry without a q parameter has full weight.
        std::optional<int> q = 1000;
        for (std::string_view params = semicolon == std::string_view::npos ? std::string_view{} : entry.substr(semicolon + 1);
             !params.empty();) {
            const std::size_t next = params.find(';');
            const std::string_view param = trim(params.substr(0, next));
            params = next == std::string_view::npos ? std::string_view{} : params.substr(next + 1);
            // front() has a character to read: `param` is trimmed and at least two long, so its
            // last character is not a blank and survives the second trim.
            if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && trim(param.substr(1)).front() == '=') {
                std::string_view value = trim(param.substr(1));
                q = qValue(trim(value.substr(1)));
            }
        }
        // An entry whose weight cannot be read says nothing for sure: it is left out.
        if (!q) continue;
        // When a coding is named twice, the later readable entry replaces the earlier one.
        if (sameNoCase(name, "br")) w.brotli = q;
        else if (sameNoCase(name, "gzip") || sameNoCase(name, "x-gzip")) w.gzip = q;
        else if (sameNoCase(name, "identity")) w.identity = q;
        else if (name == "*") w.any = q;
    }
    return w;
}

} // namespace

std::optional<ContentCoding> AcceptEncoding::Choose(std::string_view header, const std::vector<ContentCoding>& available) {
    const Weights w = parse(header);
    // Identity's default of 1 is a thousandth, enough to beat codings at 0. An empty header
    // therefore gives identity, while "*;q=0" puts all three at 0 and gives nothing.
    auto weight = [&](ContentCoding coding) -> int {
        switch (coding) {
        case ContentCoding::Brotli: return w.brotli.value_or(w.any.value_or(0));
        case ContentCoding::Gzip: return w.gzip.value_or(w.any.value_or(0));
        // Unnamed, identity is acceptable but the last choice.
        case ContentCoding::Identity: return w.identity.value_or(w.any.value_or(1));
        }
        return 0;
    };
    std::optional<ContentCoding> best;
    int bestWeight = 0;
    // In the order that wins a tie.
    for (ContentCoding coding : {ContentCoding::Brotli, ContentCoding::Gzip, ContentCoding::Identity}) {
        // Identity needs no entry in `available`, since the plain content can be sent without a
        // prepared file.
        if (coding != ContentCoding::Identity && std::find(available.begin(), available.end(), coding) == available.end())
            continue;
        const int q = weight(coding);
        // Strictly greater keeps the earlier coding on a tie and shuts out weight 0. "br;q=0.5,
        // gzip;q=0.8" compares 500 with 800 and picks gzip, provided both are available.
        if (q > bestWeight) {
            best = coding;
            bestWeight = q;
        }
    }
    return best;
}

std::string_view AcceptEncoding::Name(ContentCoding coding) {
    switch (coding) {
    case ContentCoding::Brotli: return "br";
    case ContentCoding::Gzip: return "gzip";
    case ContentCoding::Identity: break;
    }
    return {};
}

} // namespace leaderboard
