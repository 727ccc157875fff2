/*
 * Maps an icon to a fixed name. The views refer to string literals, so they stay valid for the
 * whole run and need no freeing. The switch has no default, which lets a compiler warn when a new
 * icon lacks its case.
 */
#include "platform/engine/widgets/Icon.h"

namespace engine {

std::string_view IconName(Icon icon) {
    switch (icon) {
        case Icon::None: return "None";
        case Icon::Circle: return "Circle";
        case Icon::Ring: return "Ring";
        case Icon::Play: return "Play";
        case Icon::Pause: return "Pause";
        case Icon::Undo: return "Undo";
        case Icon::Close: return "Close";
        case Icon::Check: return "Check";
        case Icon::Star: return "Star";
        case Icon::Back: return "Back";
        case Icon::Next: return "Next";
        case Icon::Statistics: return "Statistics";
        case Icon::Share: return "Share";
        case Icon::Sound: return "Sound";
        case Icon::Music: return "Music";
        case Icon::Settings: return "Settings";
        case Icon::Menu: return "Menu";
        case Icon::SoundOff: return "SoundOff";
        case Icon::Shadow: return "Shadow";
        case Icon::Card: return "Card";
    }
    // Reached by a number that has no enumerator, such as 18.
    return "None";
}

} // namespace engine
