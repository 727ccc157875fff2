/*
 * Keeps colours and floats in two maps keyed by name, next to the shader kind. Both constructors
 * store "_Color", so color() has a value from the start.
 */
#pragma once
// Named colour and float properties; "_Color" is the main colour.
#include <map>
#include <string>

#include "platform/engine/math/Color.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Glow };

class Material {
public:
    Material() { colors_["_Color"] = Color::white(); }
    explicit Material(Color c, ShaderKind kind = ShaderKind::Lit) : shader(kind) { colors_["_Color"] = c; }

    Color color() const { return GetColor("_Color"); }
    void setColor(Color c) { SetColor("_Color", c); }
    Color GetColor(const std::string& name) const {
        auto it = colors_.find(name);
        // An unset name reads as clear and is not added to the map, so HasProperty stays false for
        // it.
        return it == colors_.end() ? Color::clear() : it->second;
    }
    void SetColor(const std::string& name, Color c) { colors_[name] = c; }
    // The maps are independent, so one name may hold both a colour and a float.
    bool HasProperty(const std::string& name) const { return colors_.count(name) || floats_.count(name); }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }

    ShaderKind shader = ShaderKind::Lit;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

} // namespace engine
