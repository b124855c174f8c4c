#include "calvora/refusals.h"

#include <algorithm>
#include <stdexcept>

#include "base/AssertionFailedException.h"
#include "calvora/Logging.h"

namespace calvora {

bool isRefusal(std::exception const& a_exception) noexcept {
    return dynamic_cast<std::runtime_error const*>(&a_exception) != nullptr &&
           dynamic_cast<base::AssertionFailedException const*>(&a_exception) == nullptr;
}

void logRefusal(std::string const& a_text) {
    std::string line = a_text;
    std::replace_if(
        line.begin(), line.end(), [](char a_character) { return a_character == '\n' || a_character == '\r'; }, ' ');
    BASE_LOG(getLogger(), error) << line;
}

}  // namespace calvora
