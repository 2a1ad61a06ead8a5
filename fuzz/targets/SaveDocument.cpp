// Fuzzing the save document loader: file text -> document -> the root record and the other saved
// records, and back to text. Whatever the text, nothing may crash, and what the game would write back
// must always read again as a document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/persistence/GameData.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/UnlockableObject.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonDocument.h"
#include "fuzz/targets/FuzzTargets.h"

using SaveSystem::Internal::InternalSaveHandler;

int FuzzSaveDocument(const uint8_t* data, size_t size) {
    static const bool quiet = (platform::log::SetLevel(platform::log::Level::Off), true);
    (void)quiet;
    if (!InternalSaveHandler::LoadFromText(std::string(reinterpret_cast<const char*>(data), size))) return 0;

    // Every member read as each kind of record the game stores.
    std::vector<std::string> keys;
    for (auto it = InternalSaveHandler::Root().begin(); it != InternalSaveHandler::Root().end(); ++it)
        keys.push_back(it.key());
    for (const std::string& key : keys) {
        (void)InternalSaveHandler::Download<std::optional<GameData>>(key);
        (void)InternalSaveHandler::Download<UnlockData>(key);
        (void)InternalSaveHandler::Download<int>(key);
        (void)InternalSaveHandler::Download<float>(key);
        (void)InternalSaveHandler::Download<std::string>(key);
    }
    // The root record goes back in, as the database's upload does, and the document is written.
    std::optional<GameData> root = InternalSaveHandler::Download<std::optional<GameData>>("gameData");
    if (root) InternalSaveHandler::Upload("gameData", *root);
    const std::string text = InternalSaveHandler::SerializeSaveData();
    if (!platform::ParseJsonDocument(text)) std::abort();  // the game would write a save it cannot read
    return 0;
}
