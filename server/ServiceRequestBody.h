#pragma once
// The JSON body of a signed call to the service, read and checked before anything is
// stored or looked up. Its text comes from anyone who holds the keys, so every field is
// checked for type and range, and a document nested or sized beyond the protocol's
// limits is refused before it is built.
#include <optional>
#include <string>
#include <string_view>

namespace leaderboard {

struct ServiceRequestBody {
    enum class Operation { Save, Rank, Top };
    struct Refusal {
        int Status = 400;
        std::string Code;
        std::string Message;
    };

    std::string Game;
    std::string User;   // Save and Rank
    double Score = 0;   // Save
    int Count = 0;      // Top

    // The refusal to answer when the body does not serve the operation; `out` is
    // complete otherwise.
    static std::optional<Refusal> Read(Operation operation, std::string_view body, ServiceRequestBody& out);
};

} // namespace leaderboard
