#include "calvora/refusals.h"

#include <stdexcept>

#include "base/AssertionFailedException.h"
#include "base/stringtools.h"
#include "calvora/Logging.h"

namespace calvora {

bool isRefusal(std::exception const& a_exception) noexcept {
    return dynamic_cast<std::runtime_error const*>(&a_exception) != nullptr &&
           dynamic_cast<base::AssertionFailedException const*>(&a_exception) == nullptr;
}

void logRefusal(std::string const& a_text) {
    BASE_LOG(getLogger(), error) << base::stringtools::oneLine(a_text);
}

}  // namespace calvora
