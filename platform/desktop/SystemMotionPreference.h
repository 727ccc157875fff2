#pragma once
// Whether the desktop asks apps for less animation. ZS_REDUCED_MOTION=1 or 0 decides when
// set (for desktops this does not know, and for scripts); otherwise GNOME's
// org.gnome.desktop.interface enable-animations, read through gsettings when it is
// installed. Anything else reads as no wish.
namespace desktop {

bool SystemPrefersReducedMotion();

} // namespace desktop
