// zs-leaderboard: the leaderboard service, replaying solves on the game's own spheres.
#include "content/ReplaySpheres.h"
#include "server/LeaderboardProgram.h"

int main(int argc, char** argv) { return leaderboard::RunLeaderboardProgram(argc, argv, content::ReplaySpheres()); }
