/*
 * Encodes the picture completely in memory before the temporary file is created, so a null image
 * or a failed encoding throws without touching the target.
 */
#include "cute/savePng.h"

#include <stdexcept>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "base/files/TemporaryFile.h"
#include "base/progress/Progress.h"

namespace cute {

void savePng(QImage const& a_image, std::string const& a_file) {
    base::Progress::Activity const activity("writing the picture to '" + a_file + "'");
    QByteArray png;
    QBuffer buffer(&png);
    if (a_image.isNull() || !buffer.open(QIODevice::WriteOnly) || !a_image.save(&buffer, "PNG")) {
        throw std::runtime_error("Cannot save '" + a_file + "': the picture cannot be encoded as PNG");
    }
    base::TemporaryFile file(a_file);
    file.getStream().write(png.constData(), png.size());
    // Has to come last: only the commit puts the written bytes in the target's place.
    file.commit();
}

}  // namespace cute
