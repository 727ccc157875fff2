#pragma once
// The wording and number formats of the statistics, shared by the win panel and the
// statistics screen so the two always read the same.
#include <string>
#include <string_view>

struct StatisticsTexts {
    static constexpr const char* NumberOfPlayersStr = "{0} players";
    static constexpr const char* SuccessfulPlayersStr = "Only {0}% succeeded";
    static constexpr const char* YourBestTimeStr = "Your best time: {0}";
    static constexpr const char* WorldBestTimeStr = "World best time: {0}";
    static constexpr const char* QuickerThanStr = "You were quicker than {0}%";
    static constexpr const char* BestMovesStr = "Your best moves: {0}";
    static constexpr const char* MovesPlaceStr = "{0}{1} among the players";

    // Puts the values into the places {0} and {1}.
    static std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {});

    // "Tried to solve Two Color Sphere" and so on.
    static std::string SphereLine(int sphere);

    // mm:ss, or mm:ss:mmm with pro mode; minutes keep counting past an hour.
    static std::string TimeToString(float time, bool proMode);
    // English ordinal suffix by the last digit alone, so 11 gives "st".
    static std::string GetNumberAddendum(int number);

    // Winners of players, and solvers ranked below the player, as whole percents. Counts
    // the service could only give by mistake (nobody to divide by) read 0 rather than
    // something undefined.
    static int SuccessfulPercent(int winners, int players);
    static int SlowerPercent(int winners, int timePlace);
};
