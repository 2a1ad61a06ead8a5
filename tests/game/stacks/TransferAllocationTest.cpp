// A steady exchange between two stacks allocates nothing per frame once its lists and the tween pools
// are warm: flights, their callbacks, the landing actions and the glides of the objects above one
// taken from the middle all stay off the heap.
#include "StacksTestSupport.h"
#include "support/AllocationCounting.h"

namespace stacks_test {
namespace {

// Every other frame the top box of one stack flies to the other; once the giving stack is empty the
// direction turns. Every third box leaving the column is taken from its middle, so the boxes above it
// glide down, those still flying in with their landing still to report.
class Shuttle final : public platform::Behaviour {
public:
    Column* column = nullptr;
    Grid* grid = nullptr;
    bool toGrid = true;
    int frame = 0;
    int sent = 0;

    void Update() override {
        if (++frame % 2) return;
        ObjectStackBase<Box>& from = toGrid ? static_cast<ObjectStackBase<Box>&>(*column) : *grid;
        ObjectStackBase<Box>& to = toGrid ? static_cast<ObjectStackBase<Box>&>(*grid) : *column;
        if (!from.HasObject()) {
            toGrid = !toGrid;
            return;
        }
        Box* box = toGrid && sent % 3 == 0 ? column->GetObject(column->ObjectCount() / 2) : from.GetObject();
        to.ReceiveObject(box);
        ++sent;
    }
};

class TransferAllocationTest : public StacksWorld {};

TEST_F(TransferAllocationTest, SteadyStackToStackTransferAllocatesNothing) {
    if (!testing_support::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizers";
    constexpr int kBoxes = 8;
    auto& column = Make("Column").AddComponent<Column>();
    column.Receive().Duration = column.Receive().RotationDuration = 0.1f;  // still flying when taken again
    column.SetAnimateAdjustment(true);
    column.Adjust().TravelType = TravelType::Move;
    column.Adjust().Duration = column.Adjust().RotationDuration = 0.05f;
    platform::SceneObject& gridObject = Make("Grid");
    gridObject.GetTransform().SetPosition(Vec3(4, 0, 0));
    auto& grid = gridObject.AddComponent<Grid>();
    grid.SetRows(2, 2);
    grid.Receive().Duration = grid.Receive().RotationDuration = 0.15f;

    std::vector<Box*> boxes;
    for (int i = 0; i < kBoxes; ++i) boxes.push_back(&MakeBox("Box" + std::to_string(i)));
    column.InitializeWithObjects(boxes);
    int landings = 0;
    column.OnObjectReceiveComplete().Subscribe(this, &column, [&landings](Box*) { ++landings; });
    grid.OnObjectReceiveComplete().Subscribe(this, &grid, [&landings](Box*) { ++landings; });
    auto& shuttle = Make("Shuttle").AddComponent<Shuttle>();
    shuttle.column = &column;
    shuttle.grid = &grid;

    Frames(240);  // warm: both stacks have held every box, the pools have their working size
    const int landedBefore = landings;
    const int sentBefore = shuttle.sent;
    {
        const testing_support::AllocationScope allocations;
        Frames(600);
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_GT(shuttle.sent - sentBefore, 250) << "the boxes really moved";
    EXPECT_GT(landings - landedBefore, 200) << "and landed";
    EXPECT_EQ(column.ObjectCount() + grid.ObjectCount(), kBoxes);
}

}  // namespace
}  // namespace stacks_test
