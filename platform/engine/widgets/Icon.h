#pragma once
// The pictures an image can show, named outright: the desktop and browser renderers draw
// each as a vector shape. The numbers are the renderers' shape numbers.
#include <string_view>

namespace engine {

enum class Icon {
    None = 0,  // a plain (rounded) rectangle in the image's colour
    Circle = 1,
    Ring = 2,
    Play = 3,
    Pause = 4,
    Undo = 5,
    Close = 6,
    Check = 7,
    Star = 8,
    Back = 9,
    Next = 10,
    Statistics = 11,
    Share = 12,
    Sound = 13,
    Music = 14,
    Settings = 15,
    Menu = 16,
    SoundOff = 17,
    // 18 is the renderers' own sharp rectangle.
    Shadow = 19,  // a soft dark blur that fades out towards the image's edges, under a card
    Card = 20,    // a rounded rectangle lit from above: a lighter top rim, a darker foot
};

std::string_view IconName(Icon icon);

} // namespace engine
