#pragma once

#include <vector>

namespace scheduler {

// A sum of doubles that holds its terms exactly: each term is split into its
// integer mantissa and its exponent and added into one 128-bit bin per 32
// exponents, so that adding and taking out the same terms in any order leaves
// the same bins and reads the same value. Infinite and NaN terms are counted
// apart. Only a term outside the exponents met so far allocates.
class ExactSum {
public:
    // Adds the term (a_sign 1) or takes it out again (a_sign -1).
    void add(double a_term, int a_sign);
    // The sum, rounded once the bins are added up from the largest.
    double get() const;
    void clear();

private:
    using Bin = __int128;

    std::vector<Bin> m_bins;
    int m_firstBin = 0;
    int m_nmbPositiveInfinite = 0;
    int m_nmbNegativeInfinite = 0;
    int m_nmbNaN = 0;
    mutable double m_value = 0.0;
    mutable bool m_isValueValid = true;
};

}  // namespace scheduler
