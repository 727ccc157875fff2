#include "content/SphereDesign.h"

#include <cmath>
#include <map>
#include <mutex>

using engine::Vector3;

namespace content {

bool RegionContains(const Region& region, Vector3 p, float slack) {
    for (const HalfSpace& h : region)
        if (h.Distance(p) < -slack) return false;
    return true;
}

namespace {

constexpr Vector3 Axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The cell of a piece on one axis: sign +1 beyond +cut, -1 beyond -cut, 0 between.
void addAxis(Region& r, Vector3 e, int sign, float cut, float gap) {
    if (sign > 0) r.push_back({e, cut + gap});
    else if (sign < 0) r.push_back({-e, cut + gap});
    else {
        r.push_back({e, -(cut - gap)});
        r.push_back({-e, -(cut - gap)});
    }
}

std::string signatureName(const int s[3]) {
    std::string n = "Segment(";
    for (int i = 0; i < 3; ++i) {
        n += s[i] > 0 ? '+' : s[i] < 0 ? '-' : '0';
        if (i < 2) n += ',';
    }
    return n + ")";
}

// Even points over the unit sphere, to tell whether a region has any area.
const std::vector<Vector3>& samplePoints() {
    static const std::vector<Vector3> pts = [] {
        std::vector<Vector3> out;
        const int n = 20000;
        const float golden = 3.14159265f * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < n; ++i) {
            float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            float r = std::sqrt(std::fmax(0.0f, 1.0f - y * y));
            float a = golden * static_cast<float>(i);
            out.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
        return out;
    }();
    return pts;
}

bool hasArea(const Region& r) {
    int count = 0;
    for (Vector3 p : samplePoints())
        if (RegionContains(r, p) && ++count >= 4) return true;
    return false;
}

Region boxRegion(Vector3 lo, Vector3 hi) {
    Region r;
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (l[i] > -1.0f) r.push_back({Axes[i], l[i]});
        if (h[i] < 1.0f) r.push_back({-Axes[i], -h[i]});
    }
    return r;
}

} // namespace

SphereDesign MakeDesign(LevelType kind, std::string name, float cut, float gap, const std::vector<RingSpec>& rings,
                        const std::vector<BoxSpec>& sides) {
    SphereDesign d;
    d.kind = kind;
    d.name = std::move(name);
    d.cut = cut;
    d.gap = gap;
    for (const BoxSpec& b : sides) d.sides.push_back({b.color, b.name, b.boxMin, b.boxMax, boxRegion(b.boxMin, b.boxMax)});

    auto patchesOf = [&](const Region& outline) {
        std::vector<PatchDesign> out;
        for (size_t k = 0; k < d.sides.size(); ++k) {
            Region r = outline;
            r.insert(r.end(), d.sides[k].region.begin(), d.sides[k].region.end());
            if (hasArea(r)) out.push_back({static_cast<int>(k), std::move(r)});
        }
        return out;
    };

    // Through the centre every coordinate sign makes a piece; with a cut off the centre
    // the middle slab (sign 0) adds edges and face centres.
    const int step = cut > 0.0f ? 1 : 2;
    for (int sx = -1; sx <= 1; sx += step)
        for (int sy = -1; sy <= 1; sy += step)
            for (int sz = -1; sz <= 1; sz += step) {
                if (sx == 0 && sy == 0 && sz == 0) continue;
                const int s[3] = {sx, sy, sz};
                PieceDesign p;
                p.name = signatureName(s);
                p.direction = Vector3(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)).normalized();
                for (int i = 0; i < 3; ++i) {
                    addAxis(p.cell, Axes[i], s[i], cut, 0.0f);
                    addAxis(p.outline, Axes[i], s[i], cut, gap);
                }
                p.patches = patchesOf(p.outline);
                d.pieces.push_back(std::move(p));
            }

    std::vector<bool> inRing(d.pieces.size(), false);
    int32_t id = 0;
    for (const RingSpec& rs : rings) {
        GroupDesign g;
        g.id = id++;
        g.axis = rs.axis;
        g.lo = rs.lo;
        g.hi = rs.hi;
        for (size_t i = 0; i < d.pieces.size(); ++i) {
            Vector3 dir = d.pieces[i].direction;
            float along = Vector3::Dot(rs.axis, dir);
            // A piece on the axis would only spin in place: it stays out of the ring.
            bool onAxis = Vector3::Cross(rs.axis, dir).magnitude() < 1e-3f;
            if (!onAxis && along > rs.lo && along < rs.hi) {
                g.pieces.push_back(static_cast<int>(i));
                inRing[i] = true;
            }
        }
        d.groups.push_back(std::move(g));
    }
    for (size_t i = 0; i < d.pieces.size(); ++i) d.pieces[i].fixed = !inRing[i];

    // A square face centre left still inside a turning ring would tear open at its corners
    // mid-turn. It becomes the largest round cap that stays clear of the crossing rings,
    // which keeps its colours and the sphere's way up, and a collar of the square's
    // corners that turns with the ring.
    const size_t pieceCount = d.pieces.size();
    for (size_t i = 0; i < pieceCount; ++i) {
        if (!d.pieces[i].fixed || cut <= 0.0f) continue;
        const Vector3 n = d.pieces[i].direction;
        for (const GroupDesign& g : d.groups) {
            const float along = Vector3::Dot(g.axis, n);
            if (Vector3::Cross(g.axis, n).magnitude() >= 1e-3f || along <= g.lo || along >= g.hi) continue;
            const float h = std::sqrt(1.0f - cut * cut);
            // Near the pole a plane offset spans more of the surface: the round seam is
            // kept as wide as the others.
            const float roundGap = gap * cut;
            PieceDesign collar = d.pieces[i];
            collar.name = "Collar" + collar.name.substr(collar.name.find('('));
            collar.cell.push_back({-n, -h});
            collar.outline.push_back({-n, -(h - roundGap)});
            collar.patches.clear();
            collar.follows = g.id;
            PieceDesign& cap = d.pieces[i];
            cap.cell = {{n, h}};
            cap.outline = {{n, h + roundGap}};
            cap.patches = patchesOf(cap.outline);
            d.pieces.push_back(std::move(collar));
            break;
        }
    }
    return d;
}

namespace {

constexpr float Far = 1.2f;  // side boxes reach past the sphere's surface

std::vector<RingSpec> halves(const std::vector<int>& axes, bool bothHalves) {
    std::vector<RingSpec> r;
    for (int a : axes) {
        r.push_back({Axes[a], 0.0f, 2.0f});
        if (bothHalves) r.push_back({Axes[a], -2.0f, 0.0f});
    }
    return r;
}

SphereDesign makeTwo() {
    // Eight octants, upper and lower halves as the sides: a beginner's puzzle. The back
    // left column stays put, its upper octant white and its lower orange, so that the sphere
    // has one way up: with every piece moving, turning both halves of a ring would turn
    // the whole sphere and show two whole colours unsolved. The right and the front halves
    // turn.
    return MakeDesign(LevelType::TwoColors, "Sphere2Colors", 0.0f, 0.012f, {{Axes[0], 0.0f, 2.0f}, {Axes[2], -2.0f, 0.0f}},
                      {{SideColor::White, "Side White", {-Far, 0, -Far}, {Far, Far, Far}},
                       {SideColor::Red, "Side Red", {-Far, -Far, -Far}, {Far, 0, Far}}});
}

SphereDesign makeFour() {
    // Eight octants again, but the sides (a cap at each pole and two halves of the
    // equatorial band) cut across the pieces, so that how a piece sits in its slot shows;
    // the octant (-,-,-) stays put and anchors the sphere's orientation.
    return MakeDesign(LevelType::FourColors, "Sphere4Colors", 0.0f, 0.012f, halves({0, 1, 2}, false),
                      {{SideColor::White, "Side White", {-Far, 0.5f, -Far}, {Far, Far, Far}},
                       {SideColor::Yellow, "Side Yellow", {-Far, -Far, -Far}, {Far, -0.5f, Far}},
                       {SideColor::Blue, "Side Blue", {0, -0.5f, -Far}, {Far, 0.5f, Far}},
                       {SideColor::Red, "Side Red", {-Far, -0.5f, -Far}, {0, 0.5f, Far}}});
}

SphereDesign makeEight() {
    // Cut at +-c on every axis: corners, edges and face centres. The six outer rings of
    // eight turn; the face centres stay put, each showing the four octant colours around
    // it, so the sphere has one way up. Sides are the eight octants.
    const float c = 0.37f;
    std::vector<RingSpec> rings;
    for (int a = 0; a < 3; ++a) {
        rings.push_back({Axes[a], c, 2.0f});
        rings.push_back({Axes[a], -2.0f, -c});
    }
    const SideColor colors[8] = {SideColor::White, SideColor::Red,    SideColor::Yellow, SideColor::Blue,
                                 SideColor::Purple, SideColor::Black, SideColor::Orange, SideColor::Green};
    const char* names[8] = {"White", "Red", "Yellow", "Blue", "Purple", "Black", "Orange", "Green"};
    std::vector<BoxSpec> sides;
    int k = 0;
    for (int sx = 1; sx >= -1; sx -= 2)
        for (int sy = 1; sy >= -1; sy -= 2)
            for (int sz = 1; sz >= -1; sz -= 2, ++k) {
                Vector3 lo{sx > 0 ? 0.0f : -Far, sy > 0 ? 0.0f : -Far, sz > 0 ? 0.0f : -Far};
                Vector3 hi{sx > 0 ? Far : 0.0f, sy > 0 ? Far : 0.0f, sz > 0 ? Far : 0.0f};
                sides.push_back({colors[k], std::string("Side ") + names[k], lo, hi});
            }
    return MakeDesign(LevelType::EightColors, "Sphere8Colors", c, 0.012f, rings, sides);
}

#ifdef ZS_FOURTH_LEVEL
SphereDesign makeTrial() {
    // The smallest puzzle there is: eight octants, white above and orange below, and one ring,
    // the right half, turning about X; the left half stays put and keeps the sphere upright.
    return MakeDesign(LevelType::FourthTrial, "SphereTrial", 0.0f, 0.012f, {{Axes[0], 0.0f, 2.0f}},
                      {{SideColor::White, "Side White", {-Far, 0, -Far}, {Far, Far, Far}},
                       {SideColor::Red, "Side Red", {-Far, -Far, -Far}, {Far, 0, Far}}});
}
#endif

} // namespace

const SphereDesign& Design(LevelType kind) {
    static std::once_flag once;
    static std::map<LevelType, SphereDesign> designs;
    std::call_once(once, [] {
        designs[LevelType::TwoColors] = makeTwo();
        designs[LevelType::FourColors] = makeFour();
        designs[LevelType::EightColors] = makeEight();
#ifdef ZS_FOURTH_LEVEL
        designs[LevelType::FourthTrial] = makeTrial();
#endif
    });
    return designs.at(kind);
}

} // namespace content
