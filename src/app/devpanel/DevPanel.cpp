/*
 * Draws the F12 developer window with Dear ImGui over the running game: clock controls, the scene
 * tree, the selected object's components, pool counts and the save document. Setup waits until the
 * panel is first opened or an object is selected, and _state exists only once that setup has
 * succeeded. Events pass through HandleEvent, which tells the caller whether the panel keeps them,
 * while TakeStep answers whether a paused game may advance. Draw rebuilds all widgets from live
 * values each frame; DrawValue walks a field's JSON recursively and hands a change, with its path
 * inside the field, to a callback that applies it and records the error.
 */
#include "app/devpanel/DevPanel.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"

#include <cmath>
#include <functional>
#include <vector>

#include "app/devpanel/FieldEditing.h"
#include "game/persistence/InternalSaveHandler.h"
#include "game/persistence/SaveManager.h"
#include "game/presentation/PlayableManager.h"
#include "game/stacks/GlobalObjectPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/window/Window.h"

namespace app::devpanel {

namespace {

using platform::Json;
using EditFn = std::function<void(const Json::json_pointer& at, const Json& value)>;

// A container's type name is one of these prefixes followed by its element's type name. DrawValue
// strips the prefix and recurses on the rest, so "array of array of int" becomes "array of int"
// and then "int".
constexpr const char* kArrayPrefix = "array of ";
constexpr const char* kMapPrefix = "map of ";

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

// How many numbers a value of this type is edited with, or 0 for a type that is not a vector. A
// rotation counts as 3 for values held as angles; DrawValue tests for the four-number form before
// it asks here.
int VectorSize(const std::string& typeName) {
    if (typeName == "vector2") return 2;
    if (typeName == "vector3" || typeName == "rotation") return 3;
    if (typeName == "vector4") return 4;
    return 0;
}

// Reads a list of N numbers (a vector, Euler angles, a colour) into `out`; false when it is not one.
bool ReadNumbers(const Json& value, float* out, int n) {
    // The length must match exactly. A non-number further in can leave `out` half filled, so
    // callers use it only after a true result.
    if (!value.is_array() || static_cast<int>(value.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!value[static_cast<size_t>(i)].is_number()) return false;
        out[i] = value[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

Json Numbers(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

// The widgets for one value of a field (the whole field, or an element or member inside it), chosen by
// the type the field's codec names. A change goes to `edit` with where it happened inside the field.
void DrawValue(const char* label, const std::string& typeName, const Json& value,
               const Json::json_pointer& at, const EditFn& edit) {
    // The label scopes the ids of everything drawn below it, so members of the same name in two
    // records stay separate widgets. No branch returns early, which keeps this paired with the
    // PopID at the end.
    ImGui::PushID(label);
    // Most branches test the JSON's shape as well as the type name. A value that does not have the
    // form its type suggests falls through, at worst to the read-only dump at the end, instead of
    // making get() throw.
    if (typeName == "bool" && value.is_boolean()) {
        bool b = value.get<bool>();
        if (ImGui::Checkbox(label, &b)) edit(at, b);
    } else if (typeName == "int" && value.is_number_integer()) {
        // The JSON library stores signed and unsigned integers apart and is_number_integer accepts
        // both, so each is read as its own kind before the widget gets a signed 64-bit number.
        long long i = value.is_number_unsigned() ? static_cast<long long>(value.get<unsigned long long>())
                                                 : value.get<long long>();
        // The edit is sent on Enter, so a half-typed number does not reach the field.
        if (ImGui::InputScalar(label, ImGuiDataType_S64, &i, nullptr, nullptr, nullptr,
                               ImGuiInputTextFlags_EnterReturnsTrue))
            edit(at, i);
    } else if (typeName == "float" && value.is_number()) {
        // Equal limits (0 and 0) mean no limits to ImGui. The edit is sent on each frame the drag
        // changes the value, so the game follows it live.
        float f = value.get<float>();
        if (ImGui::DragFloat(label, &f, 0.05f, 0.f, 0.f, "%.3f")) edit(at, f);
    } else if (typeName == "rotation" && value.is_array() && value.size() == 4) {
        // Written as a quaternion; shown and edited as the Euler angles scene files use.
        float q[4] = {0, 0, 0, 1};
        // The list is in x, y, z, w order while the constructor takes w first: [0, 0, 0, 1]
        // becomes Quat(1, 0, 0, 0), shown as three zero angles.
        if (ReadNumbers(value, q, 4)) {
            const platform::Vec3 e = platform::ToEuler(platform::Quat(q[3], q[0], q[1], q[2]));
            float v[3] = {e.x, e.y, e.z};
            // What goes back is a list of three angles, not four numbers, so whatever applies the
            // edit has to accept that form as well.
            if (ImGui::DragFloat3(label, v, 0.5f)) edit(at, Numbers(v, 3));
        }
    } else if (const int n = VectorSize(typeName); n > 0 && value.is_array()) {
        // Room for the largest size VectorSize returns; only the first n entries are read, shown
        // and sent back.
        float v[4] = {0, 0, 0, 0};
        if (ReadNumbers(value, v, n) && ImGui::DragScalarN(label, ImGuiDataType_Float, v, n, 0.05f))
            edit(at, Numbers(v, n));
    } else if (typeName == "color" && value.is_array()) {
        float c[4] = {0, 0, 0, 1};
        // All the components are sent even if one changed, since the edit replaces the whole list.
        // A list that is not four numbers draws no widget.
        if (ReadNumbers(value, c, 4) && ImGui::ColorEdit4(label, c)) edit(at, Numbers(c, 4));
    } else if (typeName == "reference") {
        // Shown by name, never repointed (see FieldEditing.h).
        const std::string shown = value.is_object() && value.contains("ref") ? value["ref"].get<std::string>()
                                                                             : std::string("none");
        ImGui::LabelText(label, "%s", shown.c_str());
    } else if (StartsWith(typeName, kArrayPrefix) && value.is_array()) {
        const std::string element = typeName.substr(std::char_traits<char>::length(kArrayPrefix));
        // The label alone is the node's id and the count is only display text, so a node stays
        // open when the array grows or shrinks.
        if (ImGui::TreeNode(label, "%s [%zu]", label, value.size())) {
            // The path grows by one step per level: member "x" of element 2 reaches `edit` as
            // "/2/x", while the callback itself is passed down unchanged.
            for (size_t i = 0; i < value.size(); ++i)
                DrawValue(("[" + std::to_string(i) + "]").c_str(), element, value[i], at / i, edit);
            ImGui::TreePop();
        }
    } else if (StartsWith(typeName, kMapPrefix) && value.is_object()) {
        const std::string element = typeName.substr(std::char_traits<char>::length(kMapPrefix));
        if (ImGui::TreeNode(label, "%s {%zu}", label, value.size())) {
            for (auto it = value.begin(); it != value.end(); ++it)
                DrawValue(it.key().c_str(), element, it.value(), at / it.key(), edit);
            ImGui::TreePop();
        }
    } else if (value.is_string()) {
        // Text, and enums by their names: the field's reader says whether a name is one of them.
        std::string text = value.get<std::string>();
        if (ImGui::InputText(label, &text, ImGuiInputTextFlags_EnterReturnsTrue)) edit(at, text);
    } else if (const platform::TypeInfo* record = platform::TypeRegistry::Instance().Find(typeName);
               record && record->kind == platform::TypeKind::Record && value.is_object()) {
        // Members are drawn in the order of the record's registered fields. One that the JSON does
        // not contain is skipped, because looking up a missing key in a const value is not
        // allowed.
        if (ImGui::TreeNode(label, "%s (%s)", label, typeName.c_str())) {
            for (const platform::FieldInfo* f : record->AllFields())
                if (value.contains(f->name))
                    DrawValue(f->name.c_str(), f->typeName, value[f->name], at / f->name, edit);
            ImGui::TreePop();
        }
    } else {
        // Curves, scene events and the like: shown as their data.
        const std::string text = value.dump();
        ImGui::LabelText(label, "%s", text.c_str());
    }
    ImGui::PopID();
}

// A read-only tree of a JSON document (the save document).
template <class J>
void DrawDocument(const char* label, const J& value) {
    // Recurses only into open nodes, so a large closed branch costs a single line. Being a
    // template, it takes any JSON type with this interface.
    if (value.is_object() || value.is_array()) {
        ImGui::PushID(label);
        if (ImGui::TreeNode(label, "%s %s%zu%s", label, value.is_object() ? "{" : "[", value.size(),
                            value.is_object() ? "}" : "]")) {
            size_t i = 0;
            for (auto it = value.begin(); it != value.end(); ++it, ++i) {
                // Only object iterators have a key; array elements are labelled by the running
                // index instead.
                const std::string key = value.is_object() ? it.key() : "[" + std::to_string(i) + "]";
                DrawDocument(key.c_str(), it.value());
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    } else {
        const std::string text = value.dump();
        ImGui::BulletText("%s: %s", label, text.c_str());
    }
}

// The pool interface is not itself a component, so the cast looks across to the object's other
// base; a pool that is no component gets the generic name.
std::string PoolName(const IGlobalObjectPool& pool) {
    if (const auto* component = dynamic_cast<const platform::Component*>(&pool))
        return DisplayName(*component);
    return "a pool";
}

}  // namespace

// Created after both ImGui backends have started, so a non-null State also means that there is a
// context to draw with and to shut down.
struct DevPanel::State {
    platform::Ref<platform::SceneObject> selected;
    std::string lastError;
};

DevPanel::DevPanel(platform::Window& window, platform::Engine& engine) : _window(window), _engine(engine) {}

DevPanel::~DevPanel() {
    // Without a State there is nothing to undo: either setup was not attempted or its failure path
    // has already cleaned up. Otherwise the backends go first, since they use the context
    // destroyed last.
    if (!_state) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Safe to call repeatedly: it succeeds at once when setup is done, and a failed start is
// remembered so that later calls do not try, and log, again.
bool DevPanel::EnsureContext() {
    if (_state) return true;
    if (_failed) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel's layout is not worth a file in whatever folder the game runs in
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(_window.Handle(), nullptr) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        platform::log::Error("developer panel: Dear ImGui could not start on this window; it stays closed");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        _failed = true;
        return false;
    }
    _state = std::make_unique<State>();
    return true;
}

// The context is ensured before anything changes, so a failed start leaves the panel closed.
// Asking for the state it already has does nothing and logs nothing.
void DevPanel::SetOpen(bool open) {
    if (open && !EnsureContext()) return;
    if (_open == open) return;
    _open = open;
    // The pause belongs to the panel: closed, nothing would show that the game is held.
    if (!open) _paused = false, _stepsPending = 0;
    platform::log::Info("developer panel {}", open ? "opened (F12 closes it)" : "closed");
}

// True means the panel keeps the event and the game should not see it. F12 is kept on press and
// release, even while closed, and key repeats are ignored so that holding it toggles once.
bool DevPanel::HandleEvent(const SDL_Event& event) {
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F12) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) SetOpen(!_open);
        return true;
    }
    if (!_open) return false;
    // ImGui gets every event that arrives while the panel is open, including those passed on to
    // the game, so its own record of buttons and keys stays complete.
    ImGui_ImplSDL2_ProcessEvent(&event);
    // ImGui works out the capture flags in NewFrame, so the answers below rest on the last frame
    // drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        // Letting go always reaches the game, so nothing it holds stays held when a press began there.
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
        case SDL_KEYUP:
            return false;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

// Asked for permission to advance the game by a frame. Unpaused, it agrees without touching the
// count; paused with 2 steps pending, it answers true, true, then false.
bool DevPanel::TakeStep() {
    if (!_paused) return true;
    if (_stepsPending > 0) {
        --_stepsPending;
        return true;
    }
    return false;
}

bool DevPanel::SetTimeScale(float scale) {
    // NaN compares false with 0, so the sign test alone would let it through. Zero is accepted and
    // there is no upper limit.
    if (!std::isfinite(scale) || scale < 0) {
        platform::log::Warn("developer panel: a time scale of {} is refused; it stays {}", scale,
                            platform::Time::TimeScale());
        return false;
    }
    platform::Time::SetTimeScale(scale);
    return true;
}

void DevPanel::Select(platform::SceneObject* object) {
    // The selection lives in the State, so selecting sets up ImGui even while the panel is closed.
    // If that fails the selection is dropped and Selected() stays null.
    if (EnsureContext()) _state->selected.Reset(object);
}

platform::SceneObject* DevPanel::Selected() const {
    return _state ? _state->selected.Get() : nullptr;
}

void DevPanel::Draw() {
    if (!_open || !_state) return;
    State& s = *_state;
    // The backends' new frames come before ImGui's own, which uses the display size and input they
    // supply. From here on there is no early return, so each NewFrame reaches its Render.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // At first the left part of a portrait window, so the game stays in sight beside it.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // A 720 by 1280 window gives min(460, 446.4) by min(640, 768), about 446 by 640. With no
    // layout file, this applies once per run and the user's resizing then holds.
    ImGui::SetNextWindowSize(ImVec2(std::min(460.f, display.x * 0.62f), std::min(640.f, display.y * 0.6f)),
                             ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.9f);
    // False when the window is collapsed, which skips the contents; End is still required and so
    // stands outside this block.
    if (ImGui::Begin("Developer panel (F12)")) {
        // The clock.
        bool paused = _paused;
        if (ImGui::Checkbox("Pause", &paused)) _paused = paused;
        ImGui::SameLine();
        ImGui::BeginDisabled(!_paused);
        if (ImGui::Button("Step one frame")) StepOneFrame();
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::Text("frame %llu, %.2f s", static_cast<unsigned long long>(platform::Time::FrameCount()),
                    platform::Time::GameTimeDouble());
        // The slider edits a copy, so the clock changes only through SetTimeScale's check. That
        // matters because a number typed into an ImGui slider can lie outside its range.
        float scale = platform::Time::TimeScale();
        if (ImGui::SliderFloat("Time scale", &scale, 0.f, 8.f, "%.2f")) SetTimeScale(scale);
        ImGui::SameLine();
        if (ImGui::SmallButton("1x")) SetTimeScale(1.f);

        // Edits happen further down, so a refusal shows from the next frame and stays until a
        // later edit succeeds.
        if (!s.lastError.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.f, 0.45f, 0.4f, 1.f));
            ImGui::TextWrapped("%s", s.lastError.c_str());
            ImGui::PopStyleColor();
        }

        // The scene objects of the loaded scenes.
        if (ImGui::CollapsingHeader("Scene objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("tree", ImVec2(0, 180), true);
            // A std::function rather than auto, because the lambda has to call itself by name. It
            // captures locals by reference and is used only within this Draw.
            std::function<void(platform::SceneObject&)> node = [&](platform::SceneObject& o) {
                const auto& children = o.GetTransform().Children();
                ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
                if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
                if (s.selected.Get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
                if (!o.ActiveInHierarchy())
                    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
                // The object's address is the id, so siblings of the same name open and close
                // separately. The colour pushed before must be popped under the same condition, or
                // ImGui's style stack goes out of balance.
                const bool open = ImGui::TreeNodeEx(&o, flags, "%s", o.Name().c_str());
                if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
                // This asks about the item drawn last, so it must come before the children. A
                // click on the arrow only unfolds the node; one elsewhere on the row selects it.
                if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) s.selected.Reset(&o);
                if (open) {
                    for (platform::Transform* child : children) node(child->GetSceneObject());
                    ImGui::TreePop();
                }
            };
            for (platform::Scene* scene : {&_engine.ActiveScene(), &_engine.PersistentScene()}) {
                if (ImGui::TreeNodeEx(scene, ImGuiTreeNodeFlags_DefaultOpen, "%s (%zu)",
                                      scene->Name().c_str(), scene->Roots().size())) {
                    for (platform::SceneObject* root : scene->Roots()) node(*root);
                    ImGui::TreePop();
                }
            }
            ImGui::EndChild();
        }

        // The selected object.
        if (platform::SceneObject* o = s.selected.Get();
            o && ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::TextWrapped("%s", ObjectPath(*o).c_str());
            bool active = o->ActiveSelf();
            if (ImGui::Checkbox("active", &active)) o->SetActive(active);
            // Read once for all three rows, so a change to one of them shows on the next frame.
            const Json pose = ReadTransform(*o);
            for (const char* part : {"position", "rotation", "scale"})
                DrawValue(part, part == std::string("rotation") ? "rotation" : "vector3", pose[part],
                          Json::json_pointer(), [&](const Json::json_pointer&, const Json& v) {
                              std::string error;
                              s.lastError = EditTransform(*o, part, v, &error) ? std::string() : error;
                          });
            for (size_t i = 0; i < o->Components().size(); ++i) {
                platform::Component& c = *o->Components()[i];
                // The index is the id scope, which keeps two components of the same type on one
                // object apart.
                ImGui::PushID(static_cast<int>(i));
                std::string type = TypeName(c);
                if (type.empty()) type = "(unregistered)";
                if (ImGui::CollapsingHeader(type.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    bool enabled = c.IsEnabled();
                    if (ImGui::Checkbox("enabled", &enabled)) c.SetEnabled(enabled);
                    // Fields are read anew each frame, so the widgets follow the running game. The
                    // path starts empty, meaning the whole field, and DrawValue extends it on the
                    // way down.
                    for (const FieldValue& f : ReadFields(c))
                        DrawValue(f.field->name.c_str(), f.field->typeName, f.value, Json::json_pointer(),
                                  [&](const Json::json_pointer& at, const Json& v) {
                                      std::string error;
                                      s.lastError =
                                          EditField(c, f.field->name, v, &error, at) ? std::string() : error;
                                  });
                }
                ImGui::PopID();
            }
        }

        // The pools.
        if (ImGui::CollapsingHeader("Pools")) {
            // Gathered again on each frame the section is open, so no pool pointer outlives the
            // frame.
            std::vector<IGlobalObjectPool*> pools;
            _engine.FindAll(pools);
            if (ImGui::BeginTable("pools", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) {
                ImGui::TableSetupColumn("pool");
                ImGui::TableSetupColumn("now");
                ImGui::TableSetupColumn("largest");
                ImGui::TableSetupColumn("max");
                ImGui::TableHeadersRow();
                auto row = [](const std::string& name, int now, int largest, int max) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    // Printed as it is, so a percent sign in a name is not taken for a format.
                    ImGui::TextUnformatted(name.c_str());
                    ImGui::TableNextColumn();
                    ImGui::Text("%d", now);
                    ImGui::TableNextColumn();
                    ImGui::Text("%d", largest);
                    ImGui::TableNextColumn();
                    ImGui::Text("%d", max);
                };
                for (const IGlobalObjectPool* pool : pools)
                    row(PoolName(*pool), pool->CountAll(), pool->LargestSize(), pool->MaxSize());
                // Playable pools come from their manager's own map, which may be absent or hold
                // empty entries; both are skipped.
                if (const PlayableManager* playables = PlayableManager::Instance())
                    for (const auto& [id, pool] : playables->Pools())
                        if (pool)
                            row("playable " + id, pool->CountAll(), pool->LargestCountAll(), pool->MaxSize());
                ImGui::EndTable();
            }
        }

        // The save document as it stands in memory.
        if (ImGui::CollapsingHeader("Save document")) {
            // The manager supplies only the status line; the document is drawn even when there is
            // none.
            const SaveManager* manager = SaveManager::Instance();
            ImGui::Text("%s", !manager             ? "no save manager in this scene"
                              : manager->IsDirty() ? "dirty: changes not yet written"
                                                   : "clean: written as it stands");
            DrawDocument("SaveData", SaveSystem::Internal::InternalSaveHandler::Root());
        }
    }
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ++_framesDrawn;
}

}  // namespace app::devpanel
