/*
 * Builds constant strings and hands them out by nested scope, with one function that composes a
 * path at run time. In the progression groups a string is a prefix that starts with an underscore,
 * then a slash and a suffix, so the prefix has to exist before the strings joined to it. The
 * structs hold no instance data and serve purely as scopes: callers name a constant or, for car
 * upgrades, pass a name and a number. The last three groups are bare words with neither prefix nor
 * slash.
 */
#pragma once
// The catalogue of analytics event paths. A path is its group's prefix and a suffix; EventsManager
// turns the first piece into the progression's name ("_tutorial" -> "V1_tutorial") and reads the rest
// as its levels. The scene gives these strings to the loggers' _logId fields, so a path changed here
// must be changed there too, and the reports that already hold the old name lose track of it.
#include <string>

// Inline statics let many source files include this header while the program keeps one copy of
// each string. Outside the template they are initialised in the order they are declared.
struct EventsStructure {
    struct Progression {
        struct Tutorial {
            // Declared ahead of the steps because a static member's initialiser sees only names
            // already declared; the same order guarantees that this string is built before it is
            // joined to anything.
            static inline const std::string groupName = "_tutorial";
            // The step's number sits between the slashes: the publisher's facade is told it.
            static inline const std::string Step_1 = groupName + "/1/step_01_pick_broken_shield";
            // The step number is typed twice, bare between the slashes and zero-padded in the last
            // piece, and the two must agree. This path splits into "_tutorial", "2" and
            // "step_02_drop_broken_shield". Inserting a step means renumbering both places in the
            // steps after it.
            static inline const std::string Step_2 = groupName + "/2/step_02_drop_broken_shield";
            static inline const std::string Step_3 = groupName + "/3/step_03_pick_restored_shield";
            static inline const std::string Step_4 = groupName + "/4/step_04_drop_restored_shield";
            static inline const std::string Step_5 = groupName + "/5/step_05_get_in_car";
            static inline const std::string Step_6 = groupName + "/6/step_06_destroy_car";
            static inline const std::string Step_7 = groupName + "/7/step_07_return_to_base";
            static inline const std::string Step_8 = groupName + "/8/step_08_put_prisoners_in_jail";
        };

        struct Car {
            static inline const std::string groupName = "_car";
            // "_car/speed_upgrade2" for ("speed_upgrade", 2): the car's stat upgrades by id and step.
            static std::string FormatUpgrade(const std::string& upgradeName, int upgradeIndex) {
                // The number is appended in plain decimal, with no separator, padding or range
                // check: 0 would give "_car/speed_upgrade0", and 4 a path that has no constant
                // below.
                return groupName + "/" + upgradeName + std::to_string(upgradeIndex);
            }
            // Same text as FormatUpgrade("speed_upgrade", 1). A changed spelling here must be
            // matched by the name passed to that function, or one upgrade ends up under two paths.
            static inline const std::string SpeedUpgrade1 = groupName + "/speed_upgrade1";
            static inline const std::string SpeedUpgrade2 = groupName + "/speed_upgrade2";
            static inline const std::string SpeedUpgrade3 = groupName + "/speed_upgrade3";
            static inline const std::string CapacityUpgrade1 = groupName + "/capacity_upgrade1";
            static inline const std::string CapacityUpgrade2 = groupName + "/capacity_upgrade2";
            static inline const std::string CapacityUpgrade3 = groupName + "/capacity_upgrade3";
        };

        // Base is scope only and does not enter the text: Base::Reception::Upgrade_1 is
        // "_reception/upgrade_1". The prefixes below must stay distinct, since several groups
        // share suffixes such as "/upgrade_1".
        struct Base {
            struct Reception {
                static inline const std::string groupPrefix = "_reception";
                static inline const std::string Upgrade_1 = groupPrefix + "/upgrade_1";
                static inline const std::string Upgrade_2 = groupPrefix + "/upgrade_2";
                // A locked path is the plain path plus "_locked", but it is written out
                // separately, so renaming a suffix means changing both lines.
                static inline const std::string Upgrade_1_Lock = groupPrefix + "/upgrade_1_locked";
                static inline const std::string Upgrade_2_Lock = groupPrefix + "/upgrade_2_locked";
                static inline const std::string Assistant_1 = groupPrefix + "/assistant_1";
                static inline const std::string Assistant_2 = groupPrefix + "/assistant_2";
                static inline const std::string Assistant_3 = groupPrefix + "/assistant_3";
                static inline const std::string Assistant_1_Lock = groupPrefix + "/assistant_1_locked";
                static inline const std::string Assistant_2_Lock = groupPrefix + "/assistant_2_locked";
                static inline const std::string Assistant_3_Lock = groupPrefix + "/assistant_3_locked";
            };

            struct PickUpTable {
                static inline const std::string groupPrefix = "_pick_up_table";
                static inline const std::string Upgrade = groupPrefix + "/upgrade";
                static inline const std::string Cashier = groupPrefix + "/cashier";
                static inline const std::string Assistant_1 = groupPrefix + "/assistant_1";
                static inline const std::string Assistant_2 = groupPrefix + "/assistant_2";
                static inline const std::string Assistant_3 = groupPrefix + "/assistant_3";
                // The numbered lock members drop the underscore before Lock, unlike Reception's,
                // yet the text keeps the same pattern: "_pick_up_table/assistant_1_locked".
                static inline const std::string Assistant_1Lock = groupPrefix + "/assistant_1_locked";
                static inline const std::string Assistant_2Lock = groupPrefix + "/assistant_2_locked";
                static inline const std::string Assistant_3Lock = groupPrefix + "/assistant_3_locked";
                static inline const std::string Upgrade_Lock = groupPrefix + "/upgrade_locked";
                static inline const std::string Cashier_Lock = groupPrefix + "/cashier_locked";
                static inline const std::string Assistant_Lock = groupPrefix + "/assistant_locked";
            };

            // Has upgrades but no purchase path, so it stands apart from the template used for the
            // other two tables.
            struct Table_1 {
                static inline const std::string groupPrefix = "_table_1";
                static inline const std::string Upgrade_1 = groupPrefix + "/upgrade_1";
                static inline const std::string Upgrade_2 = groupPrefix + "/upgrade_2";
                static inline const std::string Upgrade_1_Lock = groupPrefix + "/upgrade_1_locked";
                static inline const std::string Upgrade_2_Lock = groupPrefix + "/upgrade_2_locked";
            };

            // The second and third tables are bought before they are upgraded. (Members of a template
            // are initialised in no set order, so each is made from the prefix itself.)
            template <const char* Prefix>
            struct BoughtTable {
                // Copies the characters the template argument points to, so Table_2 holds
                // "_table_2". Each argument yields its own struct with its own set of strings.
                static inline const std::string groupPrefix = Prefix;
                static inline const std::string TableBought = std::string(Prefix) + "/table_bought";
                static inline const std::string TableBought_Lock =
                    std::string(Prefix) + "/table_bought_locked";
                static inline const std::string Upgrade_1 = std::string(Prefix) + "/upgrade_1";
                static inline const std::string Upgrade_2 = std::string(Prefix) + "/upgrade_2";
                static inline const std::string Upgrade_1_Lock = std::string(Prefix) + "/upgrade_1_locked";
                static inline const std::string Upgrade_2_Lock = std::string(Prefix) + "/upgrade_2_locked";
            };
            // A string literal cannot be a template argument, so the text lives in a static array
            // whose address is passed instead. The arrays must come before the aliases that use
            // them.
            static constexpr char kTable2[] = "_table_2";
            static constexpr char kTable3[] = "_table_3";
            using Table_2 = BoughtTable<kTable2>;
            using Table_3 = BoughtTable<kTable3>;

            struct Vehicles {
                static inline const std::string groupPrefix = "_vehicles";
                static inline const std::string Tank = groupPrefix + "/tank";
                static inline const std::string Helicopter = groupPrefix + "/helicopter";
                static inline const std::string Tank_Lock = groupPrefix + "/tank_locked";
                static inline const std::string Helicopter_Lock = groupPrefix + "/helicopter_locked";
            };
        };
    };

    // Foot and Car go to EventPlayerState together with a time. Car here is the word "car", not
    // the "_car" prefix of the progression group.
    struct PlayerState {
        static inline const std::string Idle = "idle";
        static inline const std::string Active = "active";
        static inline const std::string Foot = "foot";
        static inline const std::string Car = "car";
    };

    // Without a slash these cannot be split into a group and its levels as the progression paths
    // can.
    struct AppStates {
        static inline const std::string Launched = "launched";
        static inline const std::string Closed = "closed";
        static inline const std::string Paused = "paused";
        static inline const std::string Unpaused = "unpaused";
    };

    // The text alone tells one source from another, so no two entries may share it.
    struct MoneySource {
        static inline const std::string Prisoners = "prisoners";
        static inline const std::string Shields = "shields";
    };
};
