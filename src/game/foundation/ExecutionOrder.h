#pragma once
// Start-up priorities of the components that must be created and started before the others.

struct ExecutionOrder {
    static constexpr int SaveHandler = -220;
    static constexpr int SaveManager = -210;
    static constexpr int Singleton = -200;
    static constexpr int SceneRecordsLoader = -195;
};
