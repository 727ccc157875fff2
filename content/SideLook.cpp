/*
 * Keeps one tint and one mark material per side colour, made on first request and then shared by
 * the patches and marks that ask for them. Show recolours those materials in place and switches
 * the mark objects, so nothing is rebuilt. Materials made later read the stored flags, so Show may
 * come before or after the sphere is painted.
 */
#include "content/SideLook.h"

#include "content/SideMarks.h"
#include "content/SpherePalette.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"

namespace content {

// Finds the colour's entry or adds one in the current colour set. Adding can move the vector's
// storage, so the returned reference must not be kept across another call; the callers here copy
// the shared pointer at once.
SideLook::Side& SideLook::side(SideColor color) {
    for (Side& s : sides_)
        if (s.color == color) return s;
    const engine::Color tint = SideTint(color, highContrast_);
    sides_.push_back({color, std::make_shared<engine::Material>(tint), std::make_shared<engine::Material>(MarkColorOn(tint))});
    return sides_.back();
}

std::shared_ptr<engine::Material> SideLook::Tint(SideColor color) { return side(color).tint; }

std::shared_ptr<engine::Material> SideLook::Base() {
    if (!base_) base_ = std::make_shared<engine::Material>(highContrast_ ? HighContrastPieceBaseColor : PieceBaseColor);
    return base_;
}

engine::GameObject* SideLook::AddMark(engine::Scene& scene, engine::GameObject& patch, const Region& region,
                                      engine::Vector3 middle, SideColor color) {
    const MarkShape shape = ShapeOf(color);
    engine::GameObject* o = scene.CreateObject(std::string("Mark ") + MarkName(shape), &patch);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    // The vertices are made relative to `middle` because the patch already sits there; without
    // that the offset would count twice.
    r->mesh = MeshMark(shape, middle, MarkHalfSize(region, middle), middle);
    r->material = side(color).mark;
    o->SetActive(MarksShown());
    // Held as a plain pointer that Show uses later, so the mark must live as long as Show can be
    // called.
    markObjects_.push_back(o);
    return o;
}

void SideLook::Show(bool marks, bool highContrast) {
    // Both flags are stored first, since MarksShown reads them at the end.
    marks_ = marks;
    highContrast_ = highContrast;
    for (Side& s : sides_) {
        const engine::Color tint = SideTint(s.color, highContrast);
        s.tint->setColor(tint);
        s.mark->setColor(MarkColorOn(tint));
    }
    // A base not made yet needs nothing here: Base picks its colour from the flag just stored.
    if (base_) base_->setColor(highContrast ? HighContrastPieceBaseColor : PieceBaseColor);
    for (engine::GameObject* o : markObjects_) o->SetActive(MarksShown());
}

} // namespace content
