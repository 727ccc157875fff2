/*
 * Prepares a store for play by creating each level's three games, adding the marker player to two
 * of them and setting score bounds.
 */
#include "server/SphereGames.h"

#include "server/NameRules.h"

namespace leaderboard {

void SphereGames::SetUp(ScoreStore& store) {
    for (const LevelGames& sphere : All) {
        store.CreateGame(sphere.Players);
        store.CreateGame(sphere.Time);
        store.CreateGame(sphere.Moves);
        // The game must exist first: PutScore may throw for an unknown name, as the SQLite store
        // does.
        AddBottomPlayer(store, sphere.Players);
        AddBottomPlayer(store, sphere.Time);
        store.SetScoreBounds(sphere.Players, PlayersBounds);
        store.SetScoreBounds(sphere.Time, TimeBounds);
        store.SetScoreBounds(sphere.Moves, MovesBounds);
    }
}

void SphereGames::AddBottomPlayer(ScoreStore& store, const std::string& game) {
    store.PutScore(game, NameRules::BottomPlayerName, BottomPlayerScore);
}

} // namespace leaderboard
