#pragma once
// A grid whose slots are jittered by seeded random offsets and rotations, so money dropped on a floor
// pile looks tossed rather than aligned while each slot keeps a stable look.
#include "game/stacks/MultiColumnStack.h"
#include "platform/math/Random.h"

// The option records of randomized stacks; the same for every object type.
struct RandomizedObjectStackRecords {
    struct Vector3Bool {
        bool x = false, y = false, z = false;
        bool Any() const { return x || y || z; }

        static void Describe(platform::TypeBuilder<Vector3Bool>& t) {
            t.Field("x", &Vector3Bool::x).Field("y", &Vector3Bool::y).Field("z", &Vector3Bool::z);
        }
    };

    struct RandomVectorOptions {
        platform::Vec3 min{0.0f};
        platform::Vec3 max{0.0f};
        Vector3Bool randomize;  // components that get an offset; the others get 0
        Vector3Bool repeat;     // grid coordinates the seed depends on; none: a fresh offset every time
        int seedOffset = 0;

        static void Describe(platform::TypeBuilder<RandomVectorOptions>& t) {
            t.Field("min", &RandomVectorOptions::min)
                .Field("max", &RandomVectorOptions::max)
                .Field("randomize", &RandomVectorOptions::randomize)
                .Field("repeat", &RandomVectorOptions::repeat)
                .Field("seedOffset", &RandomVectorOptions::seedOffset);
        }
    };
};

template <class TObject>
class RandomizedObjectStack : public MultiColumnStack<TObject> {
    using Base = MultiColumnStack<TObject>;

public:
    using Vector3Bool = RandomizedObjectStackRecords::Vector3Bool;
    using RandomVectorOptions = RandomizedObjectStackRecords::RandomVectorOptions;

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        t.Field("_positionOptions", &RandomizedObjectStack::_positionOptions)
            .Field("_rotationOptions", &RandomizedObjectStack::_rotationOptions);
    }

    platform::Vec3 GetObjectPosition(int index) override {
        return GetRandomVector(_positionOptions, index, Base::GetObjectPosition(index));
    }
    platform::Vec3 GetObjectRotation(int index) override {
        return GetRandomVector(_rotationOptions, index, platform::Vec3(0.0f));
    }

    virtual int GetSeed(int index, const Vector3Bool& repeatFlags, int offset) {
        const int xRows = this->XRows();
        const int zRows = this->ZRows();
        int seed = offset;
        if (repeatFlags.x) seed += xRows * (this->GetObjectX(index) + 1);
        if (repeatFlags.y) seed += xRows * (this->GetObjectY(index) + 1) * zRows;
        if (repeatFlags.z) seed += this->GetObjectZ(index) + 1;
        return seed;
    }

    // base plus the slot's offset.
    virtual platform::Vec3 GetRandomVector(const RandomVectorOptions& options, int index,
                                           const platform::Vec3& base) {
        if (!options.randomize.Any()) return base;
        if (!options.repeat.Any()) return base + GetRandomVector(options);
        // A repeated look reseeds the shared stream for its draws only, and puts the stream back
        // afterwards, so laying out a pile never makes the game's other random choices repeat.
        const platform::Random::State saved = platform::Random::GetState();
        platform::Random::InitState(
            static_cast<uint32_t>(GetSeed(index, options.repeat, options.seedOffset)));
        const platform::Vec3 offset = GetRandomVector(options);
        platform::Random::SetState(saved);
        return base + offset;
    }

    // One draw per randomized component, in the order x, y, z.
    virtual platform::Vec3 GetRandomVector(const RandomVectorOptions& options) {
        platform::Vec3 offset(0.0f);
        if (options.randomize.x) offset.x = platform::Random::Range(options.min.x, options.max.x);
        if (options.randomize.y) offset.y = platform::Random::Range(options.min.y, options.max.y);
        if (options.randomize.z) offset.z = platform::Random::Range(options.min.z, options.max.z);
        return offset;
    }

protected:
    RandomVectorOptions _positionOptions;
    RandomVectorOptions _rotationOptions;
};
