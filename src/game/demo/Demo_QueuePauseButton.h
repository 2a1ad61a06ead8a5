/*
 * Keeps a pause button's label in step with its queue. The template holds all the behaviour, and
 * the two final classes at the end fix the queue type so that each can be registered. The paused
 * state lives in the queue alone: the button stores no copy and reads it back whenever it writes
 * the label.
 */
#pragma once
// A button that pauses and resumes a demonstration queue: its label reads "Pause" while the queue
// serves and "Unpause" while it holds the next customer at the serving spot. The button's click calls
// TogglePause.
#include <string>

#include "game/demo/Demo_NavMeshCustomer.h"
#include "game/demo/Demo_PathCustomer.h"
#include "game/foundation/KelvoLogger.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Text.h"

template <class TQueue>
class Demo_QueuePauseButton : public platform::Behaviour {
public:
    // Self is the concrete button, whose Describe passes its own builder on to this shared list.
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_buttonText", &Demo_QueuePauseButton::_buttonText)
            .Field("_queue", &Demo_QueuePauseButton::_queue, platform::Required)
            .Operation("TogglePause", &Demo_QueuePauseButton::TogglePause);
    }

    std::string GetDisplayText() const {
        const TQueue* queue = _queue.Get();
        // With no queue set the label falls back to "Pause".
        return queue && queue->IsPaused() ? "Unpause" : "Pause";
    }
    void TogglePause() {
        TQueue* queue = _queue.Get();
        if (!queue) {
            KelvoLogger::Warning("The pause button has no queue.", &this->GetSceneObject());
            return;
        }
        queue->SetIsPaused(!queue->IsPaused());
        // The label is rewritten only here and at start, so code that pauses the queue by another
        // route has to call UpdateButtonText itself.
        UpdateButtonText();
    }
    void UpdateButtonText() {
        // The label is optional; without one the button still toggles the queue.
        if (platform::Text* text = _buttonText.Get()) text->SetText(GetDisplayText());
    }
    void Start() override { UpdateButtonText(); }

protected:
    platform::Ref<platform::Text> _buttonText;
    platform::Ref<TQueue> _queue;
};

class Demo_NavMeshCustomerQueuePauseButton final : public Demo_QueuePauseButton<Demo_NavMeshCustomerQueue> {
public:
    static void Describe(platform::TypeBuilder<Demo_NavMeshCustomerQueuePauseButton>& t) {
        DescribeFields(t);
    }
};

class Demo_PathCustomerQueuePauseButton final : public Demo_QueuePauseButton<Demo_PathCustomerQueue> {
public:
    static void Describe(platform::TypeBuilder<Demo_PathCustomerQueuePauseButton>& t) { DescribeFields(t); }
};
