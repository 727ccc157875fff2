// Measures the three spheres as puzzles: how many arrangements can be reached, and how
// many moves (snaps of one ring, any number of quarter turns) the fewest-move solution of
// a random 20-turn scramble takes. Exact by breadth-first search where the arrangements
// can all be listed; otherwise by a search from both ends up to a stated depth.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"
#include "content/SphereModel.h"
#include "content/StandaloneSphere.h"
#include "platform/engine/scene/Engine.h"

using Key = unsigned __int128;
using engine::Vector3;

namespace {

struct Puzzle {
    int places = 0, bits = 0;
    // Ring g turned by q quarters sits at index g * 3 + q - 1. The scrambles in report compute
    // move numbers from that order, so the two must change together.
    std::vector<std::vector<int>> moves;  // per move (ring, 1..3 quarter turns): image of each place
    std::vector<int> moveGroup;
    // A state packs one colour code per place into a single integer, place 0 in the lowest bits,
    // so states sort and compare as plain numbers. Two arrangements showing the same colours in
    // the same places are one state.
    Key solved = 0;

    uint8_t at(Key k, int i) const { return static_cast<uint8_t>((k >> (i * bits)) & ((Key(1) << bits) - 1)); }
    // What stands at place i goes to place perm[i]: with perm[0] = 4, the code at 0 lands at 4. As
    // perm is a permutation, no slot of the result is written twice and OR is enough.
    Key apply(Key k, int m) const {
        Key out = 0;
        const auto& perm = moves[static_cast<size_t>(m)];
        for (int i = 0; i < places; ++i) out |= Key(at(k, i)) << (perm[static_cast<size_t>(i)] * bits);
        return out;
    }
};

Puzzle makePuzzle(const content::SphereModel& model) {
    Puzzle p;
    p.places = static_cast<int>(model.points.size());
    // Codes are stored one up from the model's colour numbers, so the width has to hold the colour
    // count itself: 4 colours take 3 bits, because code 4 is binary 100.
    p.bits = std::bit_width(static_cast<unsigned>(model.colours));
    // Past 128 bits the highest places would be shifted out of the key and different arrangements
    // would look the same, so the program ends here instead.
    if (p.places * p.bits > 128) {
        std::fprintf(stderr, "a state of %d places does not fit the key\n", p.places);
        std::exit(1);
    }
    for (int i = 0; i < p.places; ++i) p.solved |= Key(model.solved[static_cast<size_t>(i)] + 1) << (i * p.bits);
    for (size_t g = 0; g < model.turn.size(); ++g) {
        std::vector<int> perm(static_cast<size_t>(p.places));
        for (int i = 0; i < p.places; ++i) perm[static_cast<size_t>(i)] = i;
        // perm starts as the identity and takes the ring's quarter turn once more in each round,
        // so the stored copies are one, two and three quarter turns. If a quarter turn sends 0 to
        // 4, 4 to 7 and 7 to 2, place 0 goes to 4, 7 and 2 in turn.
        for (int k = 1; k <= 3; ++k) {
            for (auto& x : perm) x = model.turn[g][static_cast<size_t>(x)];
            p.moves.push_back(perm);
            p.moveGroup.push_back(static_cast<int>(g));
        }
    }
    return p;
}

// Layers of a breadth-first search from one arrangement, each sorted.
struct Ball {
    std::vector<std::vector<Key>> layers;
    // Set once a round finds nothing new. From then on a state that is not in the index cannot be
    // reached at all, while in an incomplete ball it may only be farther away.
    bool complete = false;
    std::vector<std::pair<Key, uint8_t>> index;  // every state with its depth, sorted

    // Applies each move to the whole last layer, sorts out duplicates and keeps what is new as the
    // next layer. It ends when nothing is new, at maxDepth, or when the next round would need too
    // much memory.
    void grow(const Puzzle& p, Key start, int maxDepth, size_t maxLayer) {
        layers = {{start}};
        while (static_cast<int>(layers.size()) <= maxDepth) {
            const auto& cur = layers.back();
            if (cur.empty()) break;
            // The limit applies to candidates before duplicates are dropped. A maxLayer of
            // 12,000,000 allows 48,000,000 keys of 16 bytes, about 768 MB; with six rings, so 18
            // moves, a layer of more than 2,666,666 states is not expanded and the ball stays
            // incomplete.
            if (cur.size() * p.moves.size() > maxLayer * 4) break;
            std::vector<Key> next;
            next.reserve(cur.size() * p.moves.size());
            for (Key k : cur)
                for (size_t m = 0; m < p.moves.size(); ++m) next.push_back(p.apply(k, static_cast<int>(m)));
            std::sort(next.begin(), next.end());
            next.erase(std::unique(next.begin(), next.end()), next.end());
            // Turns can be undone, so a neighbour of depth d has depth d-1, d or d+1.
            std::vector<Key> fresh;
            // In the first round there is only the start layer, so the second pointer is null and
            // the lookup below skips it.
            const std::vector<Key>* older[2] = {&cur, layers.size() >= 2 ? &layers[layers.size() - 2] : nullptr};
            for (Key k : next) {
                bool seen = false;
                for (const auto* o : older) seen = seen || (o && std::binary_search(o->begin(), o->end(), k));
                if (!seen) fresh.push_back(k);
            }
            if (fresh.empty()) {
                complete = true;
                break;
            }
            layers.push_back(std::move(fresh));
        }
        if (!layers.empty() && layers.back().empty()) complete = true;
    }
    // Must run after grow: depthOf searches this index and not the layers, so before this every
    // state looks unknown.
    void buildIndex() {
        for (size_t d = 0; d < layers.size(); ++d)
            for (Key k : layers[d]) index.push_back({k, static_cast<uint8_t>(d)});
        std::sort(index.begin(), index.end());
    }
    int depthOf(Key k) const {
        // Depth 0 is the smallest second value a pair can have, so the search lands on the entry
        // for k whatever depth is stored with it.
        auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(k, uint8_t(0)));
        return it != index.end() && it->first == k ? it->second : -1;
    }
    size_t size() const {
        size_t n = 0;
        for (const auto& l : layers) n += l.size();
        return n;
    }
};

// Fewest moves from k to solved; -1 when more than the solved ball's depth plus `reach`.
int distance(const Puzzle& p, const Ball& solved, Key k, int reach) {
    int d = solved.depthOf(k);
    // In a complete ball -1 is the final answer, as k cannot be reached. Otherwise k lies beyond
    // the ball and the search from its own side begins.
    if (d >= 0 || solved.complete) return d;
    int ballDepth = static_cast<int>(solved.layers.size()) - 1;
    int best = -1;
    std::vector<Key> prev, cur = {k};
    for (int d2 = 1; d2 <= reach; ++d2) {
        std::vector<Key> next;
        for (Key x : cur)
            for (size_t m = 0; m < p.moves.size(); ++m) next.push_back(p.apply(x, static_cast<int>(m)));
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        std::vector<Key> fresh;
        for (Key x : next)
            if (!std::binary_search(cur.begin(), cur.end(), x) && !std::binary_search(prev.begin(), prev.end(), x)) {
                fresh.push_back(x);
                // x is d2 moves from k and d1 from solved, which join into a solution of d1 + d2
                // moves. With a ball six moves deep, a state nine moves out is first met in round
                // 3 at depth 6, giving 9.
                int d1 = solved.depthOf(x);
                if (d1 >= 0 && (best < 0 || d1 + d2 < best)) best = d1 + d2;
            }
        // A meeting in a later round costs at least d2 + 1 moves, so a best no larger than that
        // cannot be beaten. Otherwise the search goes on to the last round and returns the best it
        // has.
        if (best >= 0 && best <= d2 + 1) return best;
        prev = std::move(cur);
        cur = std::move(fresh);
    }
    (void)ballDepth;
    return best;
}

void report(const char* title, const content::SphereDesign& design, int scrambles, int ballDepth, int reach,
            bool build = true) {
    const LevelType kind = design.kind;
    auto t0 = std::chrono::steady_clock::now();
    content::SphereModel model = content::SphereModel::From(design);
    Puzzle p = makePuzzle(model);
    int segments = 0, fixed = 0, collars = 0;
    // Following another piece counts first: a piece that follows is a collar even if it is also
    // marked fixed.
    for (const auto& piece : design.pieces) (piece.follows >= 0 ? collars : piece.fixed ? fixed : segments)++;
    std::printf("== %s (%s) ==\n", title, design.name.c_str());
    std::printf("segments %d, fixed pieces %d, collars %d, rings %zu, marker places %d\n", segments, fixed, collars,
                design.groups.size(), p.places);

    Ball ball;
    ball.grow(p, p.solved, ballDepth, 12'000'000);
    ball.buildIndex();
    if (ball.complete) {
        std::printf("reachable arrangements: %zu (all listed; farthest %zu moves)\n", ball.size(), ball.layers.size() - 1);
    } else {
        std::printf("reachable arrangements: too many to list; %zu within %zu moves of solved\n", ball.size(),
                    ball.layers.size() - 1);
    }
    std::printf("arrangements by distance:");
    for (size_t d = 0; d < ball.layers.size(); ++d) std::printf(" %zu:%zu", d, ball.layers[d].size());
    std::printf("\n");

    // The seed depends only on the kind, so repeated runs measure the same scrambles and their
    // figures can be compared.
    std::mt19937 rng(20261222u + static_cast<unsigned>(kind));
    // The largest distance the two searches can find together: a ball six moves deep with a reach
    // of 5 gives 11.
    int bound = static_cast<int>(ball.layers.size()) - 1 + reach;
    std::vector<int> dist;
    int beyond = 0;
    for (int s = 0; s < scrambles; ++s) {
        Key k = p.solved;
        int last = -1;
        for (int t = 0; t < 20; ++t) {
            int g;
            // Two turns of the same ring in a row would merge into one or cancel, so the ring must
            // differ from the last. With a single ring no other choice exists and the loop would
            // not end, hence the second condition.
            do g = static_cast<int>(rng() % design.groups.size());
            while (g == last && design.groups.size() > 1);
            last = g;
            int quarter = 1 + static_cast<int>(rng() % 3);
            // Ring 2 with a half turn, for example, is move 2 * 3 + 2 - 1 = 7.
            k = p.apply(k, g * 3 + quarter - 1);
        }
        int d = distance(p, ball, k, reach);
        if (d < 0) {
            ++beyond;
            d = bound + 1;  // counted as "more than the bound"
        }
        dist.push_back(d);
    }
    std::sort(dist.begin(), dist.end());
    // Picks the element at that fraction of the sorted list, without interpolation: of 200
    // distances the median is element 100, counting from 0. The min keeps a fraction of 1 inside
    // the list, which must not be empty.
    auto q = [&](double f) { return dist[std::min(dist.size() - 1, static_cast<size_t>(f * static_cast<double>(dist.size())))]; };
    std::printf("fewest moves for %d random 20-turn scrambles%s:\n ", scrambles,
                ball.complete ? " (exact)" : "");
    int maxd = dist.back();
    for (int d = 0; d <= maxd; ++d) {
        long c = std::count(dist.begin(), dist.end(), d);
        if (c == 0) continue;
        if (!ball.complete && d == bound + 1) std::printf(" >%d:%ld", bound, c);
        else std::printf(" %d:%ld", d, c);
    }
    std::printf("\n");
    auto fmt = [&](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, (!ball.complete && v == bound + 1) ? ">%d" : "%d", (!ball.complete && v == bound + 1) ? bound : v);
        return std::string(buf);
    };
    char note[48] = "";
    if (!ball.complete) std::snprintf(note, sizeof note, " (exact up to %d moves)", bound);
    std::printf("median %s, quartiles %s / %s, 10%% %s, 90%% %s, max %s%s\n", fmt(q(0.5)).c_str(), fmt(q(0.25)).c_str(),
                fmt(q(0.75)).c_str(), fmt(q(0.1)).c_str(), fmt(q(0.9)).c_str(), fmt(maxd).c_str(), note);

    // The scene sphere is made from the kind alone, not from the design passed in, so for an
    // alternative design these figures would describe something else.
    if (build) {
        content::StandaloneSphere standalone(kind);
        std::printf("triangles %zu, scene objects built in %.1f ms\n", standalone.built().triangles,
                    standalone.buildMilliseconds());
    }
    std::printf("analysis took %.1f s\n\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

} // namespace

// Designs weighed for the four-colour sphere, measured the same way.
void alternatives() {
    using content::BoxSpec;
    using content::RingSpec;
    const Vector3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    const float f = 1.2f;
    std::vector<RingSpec> six = {{X, 0, 2}, {X, -2, 0}, {Y, 0, 2}, {Y, -2, 0}, {Z, 0, 2}, {Z, -2, 0}};
    std::vector<RingSpec> three = {{X, 0, 2}, {Y, 0, 2}, {Z, 0, 2}};
    // The four boxes split the sphere by the signs of x and z and span the full height in y, so
    // each side colour covers a quarter made of two octants.
    std::vector<BoxSpec> quarters = {{SideColor::White, "Side White", {0, -f, 0}, {f, f, f}},
                                     {SideColor::Yellow, "Side Yellow", {-f, -f, 0}, {0, f, f}},
                                     {SideColor::Blue, "Side Blue", {-f, -f, -f}, {0, f, 0}},
                                     {SideColor::Red, "Side Red", {0, -f, -f}, {f, f, 0}}};
    report("alternative: octants, six rings, quarters as sides",
           content::MakeDesign(LevelType::FourColors, "A", 0, 0.012f, six, quarters), 10000, 64, 0, false);
    report("alternative: octants, three rings and a fixed octant, quarters as sides",
           content::MakeDesign(LevelType::FourColors, "B", 0, 0.012f, three, quarters), 10000, 64, 0, false);
}

int main(int argc, char** argv) {
    int hardScrambles = 200;
    bool alt = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--alternatives") alt = true;
        else hardScrambles = std::max(1, std::atoi(argv[i]));
    }
    report("two-colour sphere", content::Design(LevelType::TwoColors), 10000, 64, 0);
    report("four-colour sphere", content::Design(LevelType::FourColors), 10000, 64, 0);
    report("eight-colour sphere", content::Design(LevelType::EightColors), hardScrambles, 6, 5);
    if (alt) alternatives();
    return 0;
}
