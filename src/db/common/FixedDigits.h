#pragma once

namespace Ado {

// Reads exactly n decimal digits at p into value (the fields of date and time texts); false
// when any of them is not a digit.
template <typename Char>
inline bool fixedDigits(const Char *p, int n, int &value)
{
    value = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

} // namespace Ado
