#pragma once

#include <cstdint>
#include <cstring>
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
    void add(double a_term, int a_sign) {
        // Inline for a normal term whose bin exists; addAny takes the rest.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &a_term, sizeof(bits));
        auto const biasedExponent = static_cast<unsigned>((bits >> 52) & 0x7ffu);
        if (biasedExponent == 0 || biasedExponent == 0x7ffu || m_bins.empty()) {
            addAny(a_term, a_sign);
            return;
        }
        // The exponent of the integer mantissa plus exponentBias, as addAny computes it.
        int const shifted = static_cast<int>(biasedExponent) - 1075 + exponentBias;
        int const index = shifted / binWidth - m_firstBin;
        if (index < 0 || index >= static_cast<int>(m_bins.size())) {
            addAny(a_term, a_sign);
            return;
        }
        auto mantissa = static_cast<std::int64_t>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52));
        if ((bits >> 63) != 0) {
            mantissa = -mantissa;
        }
        Bin const value = static_cast<Bin>(mantissa) * (Bin{1} << (shifted % binWidth));
        m_isValueValid = false;
        m_bins[static_cast<std::size_t>(index)] += a_sign < 0 ? -value : value;
    }
    // The sum, rounded once the bins are added up from the largest.
    double get() const;
    void clear();

private:
    using Bin = __int128;
    // A double is m * 2^e with an integer m whose leading bit is bit 52 and e
    // from -1126 (the smallest subnormal, shifted up) to 971; e + exponentBias >= 0.
    static constexpr int exponentBias = 1126;
    static constexpr int binWidth = 32;

    void addAny(double a_term, int a_sign);

    std::vector<Bin> m_bins;
    int m_firstBin = 0;
    int m_nmbPositiveInfinite = 0;
    int m_nmbNegativeInfinite = 0;
    int m_nmbNaN = 0;
    mutable double m_value = 0.0;
    mutable bool m_isValueValid = true;
};

}  // namespace scheduler
