#pragma once
// What the store tests ask of a store's answers.
#include <exception>

#include "server/ScoreStore.h"

namespace testing_support {

// The answer failed because the store could not be reached, not for anything else.
inline bool FailedWithStoreUnavailable(const leaderboard::StoreAnswer& answer) {
    if (!answer.Failure) return false;
    try {
        std::rethrow_exception(answer.Failure);
    } catch (const leaderboard::StoreUnavailable&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace testing_support
