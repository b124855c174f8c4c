#pragma once

#include <string>

class QImage;

namespace cute {

// Writes the image to the file as PNG, whole or not at all: through a new file
// renamed over it (base::TemporaryFile, which refuses a target that is no
// regular file). Raises base::Exception "Cannot save '<file>': <reason>", or
// std::runtime_error with the same start when the image cannot be encoded.
void savePng(QImage const& a_image, std::string const& a_file);

}  // namespace cute
