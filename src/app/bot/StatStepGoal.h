#pragma once
// A stat step the money buys, through the stat menu as a player buys it: tap the menu's button, tap
// an affordable row's upgrade button once the rows are there, and close the menu again. The officer
// stands still meanwhile. A visit that bought nothing makes the next one wait a while.
#include <string>
#include <vector>

#include "app/bot/Finger.h"
#include "app/bot/Goals.h"
#include "app/bot/Scan.h"
#include "game/progression/UI_StatUpgradeItem.h"
#include "game/progression/UI_StatUpgradeMenu.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace app::bot {

class StatStepGoal final : public Goal {
public:
    StatStepGoal() { _foundRows.reserve(kRowRoom); }

    const char* Name() const override { return "stat step"; }
    bool Walks() const override { return false; }

    float Want(const GoalContext& c) override {
        const UI_StatUpgradeMenu* menu = c.scan.menu.Get();
        if (!menu || !menu->UpgradeSystem() || !c.scan.openButton) return 0;
        for (const auto& upgrade : menu->UpgradeSystem()->Upgrades())
            if (!upgrade.IsMaxLevel() && upgrade.CanAffordUpgrade()) return kWantStatStep;
        return 0;
    }

    platform::Vec3 Begin(GoalContext& c) override {
        _stage = c.scan.menu->GetSceneObject().ActiveInHierarchy() ? Stage::Row : Stage::Open;
        _wait = 0;
        _bought = false;
        return c.at;
    }

    // One step of opening the menu, tapping an affordable row and closing it again.
    bool Done(GoalContext& c) override {
        UI_StatUpgradeMenu* menu = c.scan.menu.Get();
        if (!menu) return true;
        platform::SceneObject& panel = menu->GetSceneObject();
        switch (_stage) {
            case Stage::Open: {
                platform::Button* open = c.scan.openButton.Get();
                if (!open || !open->IsInteractable()) return true;
                c.finger.Tap(*open);
                _stage = Stage::WaitOpen;
                _wait = 0;
                return false;
            }
            case Stage::WaitOpen:
                _wait += c.dt;
                if (panel.ActiveInHierarchy()) {
                    _stage = Stage::Row;
                    _wait = 0;
                }
                return _wait > kTapWait;
            case Stage::Row: {
                // The rows are made when the menu first starts: give them a moment.
                _wait += c.dt;
                UI_StatUpgradeItem* row = ReachableRow(panel);
                if (row) {
                    _moneyBefore = c.scan.Money();
                    _row.Reset(row);
                    c.finger.Tap(*row->UpgradeButton());
                    _stage = Stage::WaitBought;
                    _wait = 0;
                } else if (_wait > kRowsWait) {
                    _stage = Stage::Close;
                }
                return false;
            }
            case Stage::WaitBought:
                _wait += c.dt;
                if (c.scan.Money() < _moneyBefore) {
                    ++c.tally.statSteps;
                    _bought = true;
                    const UI_StatUpgradeItem* row = _row.Get();
                    platform::log::Info(
                        "autoplay bot: bought a step of '{}' (money left {})",
                        row && row->Agent() ? row->Agent()->UpgradeLabel() : std::string("a stat"),
                        c.scan.Money());
                    _stage = Stage::Close;
                } else if (_wait > kTapWait) {
                    _stage = Stage::Close;
                }
                return false;
            case Stage::Close: {
                platform::Button* close = c.scan.closeButton.Get();
                if (!panel.ActiveInHierarchy()) return true;
                if (!close || !close->IsInteractable()) return true;  // no way out: leave it open
                c.finger.Tap(*close);
                _stage = Stage::WaitClosed;
                _wait = 0;
                return false;
            }
            case Stage::WaitClosed:
                _wait += c.dt;
                return !panel.ActiveInHierarchy() || _wait > kTapWait;
        }
        return true;
    }

    float Finish(GoalContext&) override { return _bought ? 0 : kRestAfterNothing; }

private:
    enum class Stage { Open, WaitOpen, Row, WaitBought, Close, WaitClosed };

    // How long a tap may take to show (the menu opening or closing, the money going down).
    static constexpr float kTapWait = 1.0f;
    // How long the opened menu is given to show an affordable row.
    static constexpr float kRowsWait = 0.5f;
    // After a visit that bought nothing (no row to be tapped), the next waits this long.
    static constexpr float kRestAfterNothing = 20.0f;
    static constexpr size_t kRowRoom = 64;

    // The first row whose upgrade the money buys and whose button a finger reaches: not one covered by
    // another control.
    UI_StatUpgradeItem* ReachableRow(platform::SceneObject& panel) {
        _foundRows.clear();
        panel.GetComponentsInChildren(_foundRows);
        for (UI_StatUpgradeItem* r : _foundRows) {
            const auto& agent = r->Agent();
            platform::Button* button = r->UpgradeButton();
            if (!agent || agent->IsMaxLevel() || !agent->CanAffordUpgrade() || !button ||
                !button->IsInteractable())
                continue;
            const auto* rect = button->GetSceneObject().GetComponent<platform::RectTransform>();
            if (rect && platform::Selectable::At(rect->ScreenRect().Center()) == button) return r;
        }
        return nullptr;
    }

    Stage _stage = Stage::Open;
    float _wait = 0;
    int _moneyBefore = 0;
    bool _bought = false;
    platform::Ref<UI_StatUpgradeItem> _row;
    std::vector<UI_StatUpgradeItem*> _foundRows;
};

}  // namespace app::bot
