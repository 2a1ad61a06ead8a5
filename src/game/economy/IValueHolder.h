#pragma once
// Anything that carries a value of its own (a money note is worth its value when collected).
template <class T>
class IValueHolder {
public:
    virtual ~IValueHolder() = default;
    virtual T Value() const = 0;
    virtual void SetValue(T value) = 0;
};
