#include "game/station/Assistants.h"

#include "game/station/AssistantManager.h"
#include "game/station/ExchangeTable.h"
#include "game/station/ShieldQueues.h"

namespace {

// Picks a place of one kind and the spot on it to walk to. With nothing of the kind registered (or
// a place whose spot is not set) the assistant waits where it stands and asks again every frame, so
// a place switched on later is found at once.
template <class Place>
struct Destination {
    Place* (AssistantManager::*find)() const;
    platform::Transform* (Place::*point)() const;
    platform::Ref<Place> chosen;

    bool Choose() {
        AssistantManager* manager = AssistantManager::Instance();
        Place* place = manager ? (manager->*find)() : nullptr;
        chosen.Reset(place && (place->*point)() ? place : nullptr);
        return static_cast<bool>(chosen);
    }
    platform::Vec3 Position() const { return (chosen.Get()->*point)()->Position(); }
};

bool Carries(const platform::Ref<ShieldObjectStack>& stack) {
    ShieldObjectStack* s = stack.Get();
    return s && s->HasObject();
}

// One shuttle: from a source place (wait for a first shield) to a target place (wait until empty),
// with the pause after each. Both assistants run it with their own kinds of place.
template <class Source, class Target>
platform::Routine Shuttle(platform::Ref<ShieldObjectStack> stack,
                          platform::Ref<CharacterControllerDestination> walker, float delay,
                          Destination<Source> source, Destination<Target> target) {
    const platform::WaitSeconds pause{delay};
    for (;;) {
        co_await platform::WaitUntil([&] { return source.Choose(); });
        if (!walker) co_return;
        walker->SetDestination(source.Position());
        co_await platform::WaitUntil([&] { return !stack || Carries(stack); });
        if (!stack) co_return;

        // The target is chosen before the pause; one removed from the scene meanwhile is replaced.
        co_await platform::WaitUntil([&] { return target.Choose(); });
        co_await pause;
        if (!target.chosen) co_await platform::WaitUntil([&] { return target.Choose(); });
        if (!walker) co_return;
        walker->SetDestination(target.Position());
        co_await platform::WaitUntil([&] { return !stack || !Carries(stack); });
        if (!stack) co_return;
        co_await pause;
    }
}

}  // namespace

void Assistant_BrokenShieldTaker::Describe(platform::TypeBuilder<Assistant_BrokenShieldTaker>& t) {
    t.Field("_brokenShieldStack", &Assistant_BrokenShieldTaker::_brokenShieldStack, platform::Required)
        .Field("_destinationController", &Assistant_BrokenShieldTaker::_destinationController)
        .Field("_delay", &Assistant_BrokenShieldTaker::_delay);
}

void Assistant_BrokenShieldTaker::OnEnable() {
    _routine = StartRoutine(TakeRoutine());
}

void Assistant_BrokenShieldTaker::OnDisable() {
    StopRoutine(_routine);
}

platform::Routine Assistant_BrokenShieldTaker::TakeRoutine() {
    return Shuttle(
        _brokenShieldStack, _destinationController, _delay,
        Destination<PickTable>{&AssistantManager::FindPickTable, &PickTable::PickPoint, {}},
        Destination<ExchangeTable>{&AssistantManager::FindExchangeTable, &ExchangeTable::DropPoint, {}});
}

void Assistant_RestoredShieldProvider::Describe(platform::TypeBuilder<Assistant_RestoredShieldProvider>& t) {
    t.Field("_restoredShieldStack", &Assistant_RestoredShieldProvider::_restoredShieldStack,
            platform::Required)
        .Field("_destinationController", &Assistant_RestoredShieldProvider::_destinationController)
        .Field("_delay", &Assistant_RestoredShieldProvider::_delay);
}

void Assistant_RestoredShieldProvider::OnEnable() {
    _routine = StartRoutine(ProvideRoutine());
}

void Assistant_RestoredShieldProvider::OnDisable() {
    StopRoutine(_routine);
}

platform::Routine Assistant_RestoredShieldProvider::ProvideRoutine() {
    return Shuttle(
        _restoredShieldStack, _destinationController, _delay,
        Destination<ExchangeTable>{&AssistantManager::FindExchangeTable, &ExchangeTable::PickPoint, {}},
        Destination<GiveTable>{&AssistantManager::FindGiveTable, &GiveTable::DropPoint, {}});
}

void Cashier::Describe(platform::TypeBuilder<Cashier>& t) {
    t.Field("_receiverQueue", &Cashier::_receiverQueue);
}
