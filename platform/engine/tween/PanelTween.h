#pragma once
// The open/close animation of one user-interface panel. Opening runs the curves from the
// closed values to the open ones over animationDuration; closing runs the opening backwards,
// so reversing half-way goes back without a jump. Movement acts on the anchored position
// (the local position when the object has no RectTransform), scale and rotation on the
// local transform, fade on a CanvasGroup on the panel (added at set-up when missing).
//
// Set-up happens at Awake (the object's first activation), or at the first toggle,
// setOpenState or setProgress if that comes earlier: the movement's positions are fixed
// then (relative ones from the position the panel has at that moment) and the panel is
// posed in its start state. Before set-up, positions() reads zero and setPositions does
// nothing.
//
// toggle activates the object and flips the state at once (isOpen reports the new state
// as the animation starts). open and close do the same but only towards that state, so a
// second call while the first still plays changes nothing. Closing leaves the object active at its closed pose unless
// deactivateWhenClosed; callers that hide a panel after its closing deactivate it
// themselves after duration(). The animation advances in Update, so it stands still while
// the object is inactive, and on game time with timeBase Game.
//
// A panel on its way out (or shut by its last animation) takes no input: controls in its
// subtree are inert until it opens again, so a second tap lands on nothing.
#include "platform/engine/scene/Component.h"
#include "platform/engine/tween/Ease.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class PanelTween : public Component {
public:
    struct Movement {
        bool enabled = false;
        Vector2 closed, open;
        bool relative = false;  // offsets from the position at set-up
        Ease ease = Ease::OutCubic;
    };
    struct Scale {
        bool enabled = false;
        Vector3 closed{0.0f, 0.0f, 1.0f};
        Vector3 open{1.0f, 1.0f, 1.0f};
        Ease ease = Ease::OutBack;
    };
    struct Rotation {
        bool enabled = false;
        Vector3 closed, open;  // local Euler angles, degrees
        Ease ease = Ease::OutCubic;
    };
    struct Fade {
        bool enabled = false;
        float closed = 0.0f, open = 1.0f;
        Ease ease = Ease::Linear;
    };
    struct Positions {
        Vector2 start;  // closed
        Vector2 end;    // open
    };

    // Editor values.
    float animationDuration = 0.3f;
    TimeBase timeBase = TimeBase::Game;
    bool startOpen = false;
    bool deactivateWhenClosed = false;
    Movement movement;
    Scale scale;
    Rotation rotation;
    Fade fade;

    void toggle();
    // Plays the opening unless it is open or opening already; activates the object.
    void open();
    // Plays the closing unless it is closed or closing already. A panel that is not shown
    // takes its closed pose at once.
    void close();
    // The opening from where the pose stands, whatever the state says: what an activation
    // companion plays.
    void playOpening();
    bool isOpen() const { return open_; }
    // Sets the state only; an animation under way goes on.
    void setOpenState(bool open);
    // Poses the current animation (the last one toggled, the opening before any) at a
    // fraction of its length; if it is playing it goes on from there.
    void setProgress(float fraction);
    float duration() const { return animationDuration; }
    Positions positions() const { return setUp_ ? positions_ : Positions{}; }
    void setPositions(Vector2 start, Vector2 end);

    bool isPlaying() const { return playing_; }
    bool isSetUp() const { return setUp_; }
    bool isOpening() const { return opening_; }
    // Its last animation was a closing, played or under way.
    bool isClosing() const { return setUp_ && !opening_; }
    // No panel on `object` or its ancestors is closing.
    static bool AllowsInteraction(const GameObject& object);
    // Fraction of the current animation played.
    float progress() const { return t_; }

    void Awake() override { ensureSetUp(); }
    void Update() override;
    FrameRequest FrameWanted() const override { return playing_ ? FrameRequest::Now() : FrameRequest::None(); }
    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void ensureSetUp();
    // Activates the object; true when its companion played the opening meanwhile.
    bool activate();
    void play(bool opening);
    void applyPose();
    Vector2 currentPosition() const;

    bool setUp_ = false;
    bool open_ = false;
    bool opening_ = true;
    bool playing_ = false;
    float t_ = 1.0f;
    long long startFrame_ = -1;
    long long toggles_ = 0;
    Positions positions_;
};

} // namespace engine
