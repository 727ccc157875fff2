/*
 * Holds the built-in ads in one list that is built on first use and shared by reference from then
 * on.
 */
#include "platform/ads/HouseCatalogue.h"

namespace ads {

const std::vector<Creative>& HouseCatalogue() {
    // Must keep at least one entry, because CreativeSource::Next takes the turn modulo the list's
    // size. Next does not run Problem on these, so texts added here have to be kept within
    // Creative's limits by hand.
    static const std::vector<Creative> catalogue = {
        {"Zorvek's Sphere", "Eight colours and no tutorial. The real puzzle is waiting.", engine::Icon::Star, ""},
        {"The four-colour sphere", "Four quarters to bring home. Can you plan three turns ahead?", engine::Icon::Ring, ""},
        {"The two-colour sphere", "New to the sphere? Its tutorial teaches every turn.", engine::Icon::Circle, ""},
        {"Pro mode", "Solve a sphere to unlock pro mode: every move counted and shown.", engine::Icon::Check, ""},
        {"How do you rank?", "Your statistics show the world's best time and your place in it.", engine::Icon::Statistics, ""},
        {"Undo is on your side", "A wrong turn? Undo takes it back, one move at a time.", engine::Icon::Undo, ""},
    };
    return catalogue;
}

} // namespace ads
