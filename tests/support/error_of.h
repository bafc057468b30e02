#pragma once
// The number of the platform::Error a call raises, 0 when it returns.
#include "platform/error.h"

#include <functional>

namespace qvtest {

inline int ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}

} // namespace qvtest
