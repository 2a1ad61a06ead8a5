/*
 * Runs the testers' menu: it restores the remembered amounts, builds one row per resource and
 * links a text field to the time scale. Awake sets the order, since the rows read SaveData while
 * they are being set up. Later the rows write into SaveData and call Save, which puts the whole
 * record into the preferences as JSON. Typed numbers pass through one strict parser that yields
 * nothing for bad text, so a half-typed value changes nothing in the game. Both reload buttons end
 * in the reload handler and differ in what they do to the save first.
 */
#include "game/debug/Debug_UI_Menu.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/debug/Debug_ReloadHandler.h"
#include "game/debug/Debug_UI_ResourceView.h"
#include "game/foundation/KelvoLogger.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/Time.h"
#include "platform/reflect/SceneData.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"

namespace {

// The result is a view into the caller's text and must not outlive it. For "  12 " the first kept
// index is 2 and the last is 3, giving a length of 2; text made only of spaces gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// The whole of `text` read by from_chars, which takes no leading '+' of its own.
template <class N>
std::optional<N> ParseWhole(std::string_view text) {
    text = Trimmed(text);
    // Drops one plus sign, so "+5" reads as 5. "+-5" keeps its plus and is refused by from_chars;
    // without the check on the second character it would pass as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    N value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must stop exactly at the end of the text: "12abc" stops after two characters and is
    // refused, as is "2.5" for an int. A number too large for the type sets the error and is
    // refused too, not clamped.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void Debug_UI_Menu::Describe(platform::TypeBuilder<Debug_UI_Menu>& t) {
    t.Field("_defaultResourceAddAmount", &Debug_UI_Menu::_defaultResourceAddAmount)
        .Field("_resourceSystem", &Debug_UI_Menu::_resourceSystem, platform::Required)
        .Field("_resourceView", &Debug_UI_Menu::_resourceView, platform::Required)
        .Field("_resourceViewContainer", &Debug_UI_Menu::_resourceViewContainer, platform::Required)
        .Field("_timeScaleInputField", &Debug_UI_Menu::_timeScaleInputField, platform::Required)
        .Operation("IncrementTimeScale", &Debug_UI_Menu::IncrementTimeScale)
        .Operation("ReloadApplication", &Debug_UI_Menu::ReloadApplication)
        .Operation("ClearApplicationData", &Debug_UI_Menu::ClearApplicationData);
}

std::optional<Debug_UI_Menu::Debug_MenuSaveData> Debug_UI_Menu::Debug_MenuSaveData::FromJson(
    std::string_view text) {
    // Blank text would make the parser throw and log a warning; here it simply means that nothing
    // is stored.
    if (Trimmed(text).empty()) return std::nullopt;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        KelvoLogger::Warning("The debug menu's settings are not JSON (" + std::string(e.what()) +
                             "); starting from the defaults. They were: " + std::string(text));
        return std::nullopt;
    }
    if (root.is_null()) return std::nullopt;
    if (!root.is_object()) {
        KelvoLogger::Warning(
            "The debug menu's settings are not a JSON object; starting from the defaults. They were: " +
            std::string(text));
        return std::nullopt;
    }
    Debug_MenuSaveData data;
    const auto amounts = root.find("ResourcesAddAmounts");
    // From here on an empty record is returned, not nothing, so Load accepts it and does not write
    // the defaults over it.
    if (amounts == root.end() || amounts->is_null()) return data;
    if (!amounts->is_object()) {
        KelvoLogger::Warning(
            std::string("The debug menu's ResourcesAddAmounts is not an object; it is left empty"));
        return data;
    }
    for (auto it = amounts->begin(); it != amounts->end(); ++it) {
        if (it->is_string()) {
            data.ResourcesAddAmounts[it.key()] = it->get<std::string>();
        } else if (it->is_number() || it->is_boolean()) {
            // A number or flag becomes its JSON spelling, such as 100 to "100" or true to "true";
            // the latter is shown in the row but adds nothing, as ParseInt refuses it.
            data.ResourcesAddAmounts[it.key()] = it->dump();
        } else {
            KelvoLogger::Warning("The debug menu's amount for " + it.key() +
                                 " is not a text; it is left out");
        }
    }
    return data;
}

std::string Debug_UI_Menu::Debug_MenuSaveData::ToJson() const {
    nlohmann::json amounts = nlohmann::json::object();
    for (const auto& [id, text] : ResourcesAddAmounts) amounts[id] = text;
    // The inner pair starts with a string, which makes the JSON library build an object with one
    // key here and not an array.
    const nlohmann::json root = {{"ResourcesAddAmounts", std::move(amounts)}};
    // Typed text may hold bytes that are not UTF-8; they are replaced rather than costing the save.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<int> Debug_UI_Menu::ParseInt(std::string_view text) {
    return ParseWhole<int>(text);
}

std::optional<float> Debug_UI_Menu::ParseTimeScale(std::string_view text) {
    const std::optional<float> value = ParseWhole<float>(text);
    // The finite test is needed because from_chars itself reads "inf" and "nan" as floats. Zero
    // passes, so game time can be stopped from the field.
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return value;
}

std::string Debug_UI_Menu::FormatFloat(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the range up to the
    // returned end.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

platform::KeyValueStore& Debug_UI_Menu::Store() {
    return platform::KeyValueStore::At(platform::DataDirectory() / platform::KeyValueStore::kFileName);
}

void Debug_UI_Menu::Awake() {
    // Comes first because each row copies its starting text from SaveData when it is initialized.
    Load();
    InitializeResourcesTab();
    InitializeMainTab();
}

void Debug_UI_Menu::Load() {
    if (auto loaded = Debug_MenuSaveData::FromJson(Store().GetString(SETTINGS_STORE_KEY))) {
        SaveData = std::move(*loaded);
        return;
    }
    // Reached when nothing readable was stored: each resource gets the default amount as text, and
    // the result is saved at once so the next launch finds a record. A resource that a stored
    // record does not mention gets no default here.
    SaveData = Debug_MenuSaveData{};
    if (const ResourceSystem* system = _resourceSystem.Get()) {
        for (const auto& resource : system->Resources()) {
            if (!resource) continue;
            SaveData.ResourcesAddAmounts.try_emplace(resource->Id(),
                                                     std::to_string(_defaultResourceAddAmount));
        }
    }
    Save();
}

void Debug_UI_Menu::Save() {
    platform::KeyValueStore& store = Store();
    store.SetString(SETTINGS_STORE_KEY, SaveData.ToJson());
    store.Save();
}

void Debug_UI_Menu::InitializeResourcesTab() {
    const ResourceSystem* system = _resourceSystem.Get();
    const Debug_UI_ResourceView* view = _resourceView.Get();
    if (!system || !view) {
        // Both are needed for any row, so the tab stays empty without them; the main tab is still
        // set up afterwards.
        KelvoLogger::Warning("The debug menu needs a resource system and a row template", &GetSceneObject());
        return;
    }
    for (const auto& resource : system->Resources()) {
        if (!resource) continue;
        // The row template is itself a scene object, copied under the container once per resource;
        // empty slots in the resource list get no row.
        platform::SceneObject& copy =
            platform::Instantiate(view->GetSceneObject(), _resourceViewContainer.Get());
        if (auto* row = copy.GetComponent<Debug_UI_ResourceView>()) row->Initialize(resource.Get(), this);
    }
}

void Debug_UI_Menu::InitializeMainTab() {
    platform::InputField* field = _timeScaleInputField.Get();
    if (!field) return;
    // Shows the scale already in force without raising a change; only later edits reach the
    // listener added below.
    field->SetTextWithoutNotify(FormatFloat(platform::Time::TimeScale()));
    field->onValueChanged.AddListener(this, &Debug_UI_Menu::OnTimeScaleTextChanged);
}

void Debug_UI_Menu::OnTimeScaleTextChanged(std::string text) {
    // Runs on each edit, so text that is briefly invalid, such as an emptied field, leaves the
    // last valid scale in force.
    if (const std::optional<float> scale = ParseTimeScale(text)) platform::Time::SetTimeScale(*scale);
}

// Starts from the field's text, not from the running scale, and leaves applying the result to the
// field's change event: "2.5" becomes "3.5", which OnTimeScaleTextChanged then sets. Unreadable
// text stays as it is.
void Debug_UI_Menu::IncrementTimeScale() {
    platform::InputField* field = _timeScaleInputField.Get();
    if (!field) return;
    if (const std::optional<float> value = ParseTimeScale(field->Text()))
        field->SetText(FormatFloat(*value + 1));
}

void Debug_UI_Menu::ReloadApplication() {
    // A forced save is dropped while the auto-save's background write runs, which would lose what
    // changed since that write began. The synchronous write waits for the background one instead, so
    // the file the next start reads holds everything up to this moment.
    if (SaveManager* manager = SaveManager::Instance()) {
        // The upload precedes the write, so that what the game's systems hand over now is part of
        // the file. If the write fails, the error is logged and the reload still goes ahead.
        manager->UploadData();
        manager->SetDirty(false);
        if (!SaveSystem::Internal::InternalSaveHandler::SaveToStorage()) {
            KelvoLogger::Error("The game could not be saved before the reload; its latest progress is lost",
                               &GetSceneObject());
        }
    } else {
        SaveManager::ForceSave();  // says that nothing could be saved
    }
    Debug_ReloadHandler::ForceReloadApplication();
}

// Unlike ReloadApplication, nothing is uploaded or written first, as that would put the old
// progress back; the wipe has to be done before the reload starts.
void Debug_UI_Menu::ClearApplicationData() {
    SaveManager::ClearSaveData();
    Debug_ReloadHandler::ForceReloadApplication();
}
