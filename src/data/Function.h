#pragma once

#include <functional>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A reference-counted box around a std::function, so that callbacks can live
// in lists of engine objects. T is the function type, e.g. void() or
// void(float).
template <class T>
class Function : public engine::Ref {
public:
    using FunctionType = std::function<T>;

    static engine::RefPtr<Function> create(FunctionType func) {
        engine::RefPtr<Function> wrapper(new Function());
        return wrapper->init(std::move(func)) ? wrapper : nullptr;
    }

    virtual bool init(FunctionType func) {
        setFunc(std::move(func));
        return true;
    }
    // A copy: replacing the stored function later does not change it.
    virtual FunctionType getFunc() const { return _func; }
    virtual void setFunc(FunctionType func) { _func = std::move(func); }

protected:
    Function() = default;

private:
    FunctionType _func;
};

}  // namespace zerv
