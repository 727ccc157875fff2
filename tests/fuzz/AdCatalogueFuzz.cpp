// An operator's ad catalogue, read for the unit the game asks first.
#include <string>

#include "platform/ads/RemoteCatalogue.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(ad_catalogue)(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    ads::RemoteCatalogue::Result result = ads::RemoteCatalogue::Read(body, "acme/full");
    if (result.Creatives.empty() == result.Error.empty()) __builtin_trap();  // creatives or a reason
    return 0;
}
