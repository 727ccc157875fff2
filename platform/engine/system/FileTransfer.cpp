/*
 * Looks up the running backend's file transfer afresh on each call; callers must check for null.
 */
#include "platform/engine/system/FileTransfer.h"

#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/Engine.h"

namespace engine {

FileTransfer* FileTransfer::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().backend().Files();
}

} // namespace engine
