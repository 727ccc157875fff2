#pragma once
// A picture (one of the named icons, or a plain rectangle) tinted by its colour. A filled image shows only the
// fillAmount fraction of itself, growing along fillMethod.
#include <string>

#include "platform/engine/widgets/Graphic.h"
#include "platform/engine/widgets/Icon.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Icon icon = Icon::None;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
