#pragma once
// Asks the browser to keep the page's storage (the saves in localStorage) when it runs
// short of space, once, at the player's first touch, click or key: Firefox asks the
// player and wants a gesture for it; Chromium decides by itself either way. The answer is
// logged.
namespace browser {

void AskForPersistentStorageAtFirstGesture();

} // namespace browser
