/*
 * Turns on the page at index type - 1; type 0 turns every page off.
 */
#include "ui/UIHelpPages.h"

#include "platform/engine/scene/GameObject.h"

void UIHelpPages::OnEnable() {
    const int type = CurrentSphereType ? CurrentSphereType() : 0;
    for (int i = 0; i < Levels::Count; ++i)
        for (engine::GameObject* o : Pages[i])
            if (o) o->SetActive(i == type - 1);
}
