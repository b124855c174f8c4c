#pragma once

#include <istream>
#include <memory>

#include "importer/TokenScanner.h"

namespace importer {

// Lends a reader's scanner member a scanner over a stream for one call and
// takes it back at the end of the call, however the call ends.
class TokenScannerLease {
public:
    TokenScannerLease(std::unique_ptr<TokenScanner>& a_holder, std::istream& a_stream) : m_holder(a_holder) {
        m_holder = std::make_unique<TokenScanner>(a_stream);
    }
    ~TokenScannerLease() { m_holder.reset(); }
    TokenScannerLease(TokenScannerLease const&) = delete;
    TokenScannerLease& operator=(TokenScannerLease const&) = delete;

private:
    std::unique_ptr<TokenScanner>& m_holder;
};

}  // namespace importer
