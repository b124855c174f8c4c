/*
 * Keeps a sum of doubles as integers in exponent-ordered bins, so that terms can be taken out
 * again without a rounding residue. addAny takes the terms that the inline add passes on, and
 * makes the bins they need; get turns the bins into a double and caches it until the next change.
 * Bin i stands for multiples of 2^((m_firstBin + i) * binWidth - exponentBias).
 */
#include "scheduler/graph/ExactSum.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace scheduler {

void ExactSum::addAny(double a_term, int a_sign) {
    // Zero changes nothing, and having no leading bit it would keep the shift loop below from
    // ending.
    if (a_term == 0.0) {
        return;
    }
    m_isValueValid = false;
    if (std::isnan(a_term)) {
        m_nmbNaN += a_sign;
        return;
    }
    if (std::isinf(a_term)) {
        (a_term > 0.0 ? m_nmbPositiveInfinite : m_nmbNegativeInfinite) += a_sign;
        return;
    }
    // The bits of the double: an integer mantissa with its leading bit at
    // bit 52 (subnormals shifted up to it) and its exponent.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a_term, sizeof(bits));
    auto const biasedExponent = static_cast<int>((bits >> 52) & 0x7ffu);
    auto mantissa = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 52) - 1));
    int exponent = biasedExponent - 1075;
    // The smallest subnormal has mantissa 1: 52 shifts bring its exponent to -1126, which lands in
    // bin 0.
    if (biasedExponent == 0) {
        exponent = -1074;
        while ((mantissa & (std::int64_t{1} << 52)) == 0) {
            mantissa <<= 1;
            --exponent;
        }
    } else {
        mantissa |= std::int64_t{1} << 52;
    }
    if ((bits >> 63) != 0) {
        mantissa = -mantissa;
    }
    // For 1.0 the exponent is -52, so shifted is 1074, the bin 33 and the rest 18: the bin gets
    // 2^52 * 2^18 = 2^70, in units of 2^(1056 - 1126) = 2^-70.
    int const shifted = exponent + exponentBias;
    int const bin = shifted / binWidth;
    // At most 53 + 31 bits: a bin takes 2^43 terms before it could overflow.
    Bin const value = static_cast<Bin>(mantissa) * (Bin{1} << (shifted % binWidth));
    if (m_bins.empty()) {
        m_firstBin = bin;
    }
    // New bins go in front as zeros, so that the old ones keep their exponents when m_firstBin
    // moves down.
    if (bin < m_firstBin) {
        m_bins.insert(m_bins.begin(), static_cast<std::size_t>(m_firstBin - bin), Bin{0});
        m_firstBin = bin;
    }
    auto const index = static_cast<std::size_t>(bin - m_firstBin);
    if (index >= m_bins.size()) {
        m_bins.resize(index + 1, Bin{0});
    }
    m_bins[index] += a_sign < 0 ? -value : value;
}

double ExactSum::get() const {
    if (m_isValueValid) {
        return m_value;
    }
    if (m_nmbNaN != 0 || (m_nmbPositiveInfinite != 0 && m_nmbNegativeInfinite != 0)) {
        m_value = std::numeric_limits<double>::quiet_NaN();
    } else if (m_nmbPositiveInfinite != 0 || m_nmbNegativeInfinite != 0) {
        m_value = m_nmbPositiveInfinite != 0 ? std::numeric_limits<double>::infinity()
                                             : -std::numeric_limits<double>::infinity();
    } else {
        long double sum = 0.0L;
        for (std::size_t index = m_bins.size(); index-- > 0;) {
            if (m_bins[index] != 0) {
                int const exponent = (m_firstBin + static_cast<int>(index)) * binWidth - exponentBias;
                sum += std::ldexp(static_cast<long double>(m_bins[index]), exponent);
            }
        }
        m_value = static_cast<double>(sum);
    }
    m_isValueValid = true;
    return m_value;
}

void ExactSum::clear() {
    m_bins.clear();
    m_firstBin = 0;
    m_nmbPositiveInfinite = 0;
    m_nmbNegativeInfinite = 0;
    m_nmbNaN = 0;
    m_value = 0.0;
    m_isValueValid = true;
}

}  // namespace scheduler
