#pragma once
#include <string>

namespace testing_support {

// "prefix" followed by n. Built by appending: GCC 12 warns falsely (-Wrestrict) on
// "literal" + std::to_string().
inline std::string numbered(const char* prefix, long long n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

} // namespace testing_support
