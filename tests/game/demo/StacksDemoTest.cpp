// The stacks demonstration scene played headless: a pile filled by its initializer hands its notes one
// by one to a carrier's column; each arrival pulses the column and floats a "+value" text.
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/Project.h"
#include "support/TestWorld.h"

namespace {

class StacksDemoTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        RegisterGameTypes(platform::TypeRegistry::Instance());
        platform::AssetDatabase::Instance().Clear();
        std::vector<platform::DataError> errors;
        ASSERT_TRUE(project.Load(SS_ASSETS_DIR, errors)) << errors.front().ToString();
        ASSERT_TRUE(platform::Project::LoadSceneFile(engine, "scenes/StacksDemo.json", errors))
            << errors.front().ToString();
    }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    template <class T>
    T* On(const char* object) {
        platform::SceneObject* o = engine.FindObject(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
    platform::Project project;
};

TEST_F(StacksDemoTest, NotesFlyFromThePileIntoTheColumnWithTextsOnArrival) {
    Frames(1);
    auto* pile = On<MoneyStack>("Pile");
    auto* column = On<MoneySingleColumnStack>("Carrier");
    ASSERT_TRUE(pile && column);
    int textsSeen = 0;
    float highest = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Frames(1);
        std::vector<PlayableTextFadeAway*> texts;
        engine.FindAll<PlayableTextFadeAway>(texts, false);
        textsSeen = std::max(textsSeen, static_cast<int>(texts.size()));
        for (auto* t : texts) highest = std::max(highest, t->GetTransform().Position().y);
    }
    EXPECT_EQ(pile->ObjectCount(), 0);
    ASSERT_EQ(column->ObjectCount(), 10);
    // Each note sits in its own slot, one above the other.
    for (int i = 1; i < column->ObjectCount(); ++i)
        EXPECT_GT(column->ObjectAt(i)->GetTransform().Position().y, column->ObjectAt(i - 1)->GetTransform().Position().y);
    EXPECT_GE(textsSeen, 1) << "a floating text shows each arrival";
    EXPECT_GT(highest, 1.5f) << "the text rises from where it appeared";
}

}  // namespace
