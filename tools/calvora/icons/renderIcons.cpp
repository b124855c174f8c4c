// Renders the workbench's icons from the Material Design icon font into
// 48 x 48 PNG files: renderIcons <font file> <output directory>. Each file is
// written whole or not at all (cute::savePng); an entry in the place of
// an icon that is no regular file is refused before anything is written. A
// signal ends it at once without leaving a partial file; a write past the
// file-size limit fails with a message.
#include <cstdio>
#include <exception>
#include <string>

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "base/files/RunFiles.h"
#include "base/files/TemporaryFile.h"
#include "base/log/Logging.h"
#include "base/run/Interruption.h"
#include "base/run/StandardOutput.h"
#include "base/run/checkRunFiles.h"
#include "cute/savePng.h"

namespace {

struct Icon {
    char const* name;
    char16_t codePoint;
};

// Resource name and the font's glyph.
Icon const ICONS[] = {
    {"new", 0xe89c},         // note_add
    {"bulb", 0xe90f},        // lightbulb_outline
    {"dice", 0xeb40},        // casino
    {"exit", 0xe879},        // exit_to_app
    {"open", 0xe2c8},        // folder_open
    {"play", 0xe037},        // play_arrow
    {"save", 0xe161},        // save
    {"stop", 0xe047},        // stop
    {"time", 0xe192},        // access_time
    {"build", 0xe869},       // build
    {"fullscreen", 0xe5d0},  // fullscreen
    {"allOut", 0xe90b},      // all_out
    {"export", 0xe2c6},      // file_upload
    {"import", 0xe2c4},      // file_download
    {"importXML", 0xe0c3},   // import_export
    {"details", 0xe3c8},     // details
    {"fullscreen-exit", 0xe5d1},  // fullscreen_exit
};

}  // namespace

int main(int argc, char** argv) {
    base::StandardOutput::prepare();
    base::Interruption::installHandlers();
    if (argc != 3) {
        std::fprintf(stderr, "usage: renderIcons <MaterialIcons-Regular.ttf> <output directory>\n");
        return 1;
    }
    base::log::setup(L"log.ini");
    QGuiApplication application(argc, argv);
    QDir const output(QString::fromLocal8Bit(argv[2]));
    auto const fileOf = [&output](Icon const& a_icon) {
        return output.filePath(QString::fromLatin1(a_icon.name) + QStringLiteral(".png")).toLocal8Bit().toStdString();
    };
    try {
        // No icon is the font or the log settings file (base::RunFiles).
        base::RunFiles files;
        files.addInput("argument 1 (font)", argv[1]);
        for (Icon const& icon : ICONS) {
            files.addOutput(std::string("argument 2 (") + icon.name + ".png)", fileOf(icon));
        }
        base::checkRunFiles(files);
        for (Icon const& icon : ICONS) {
            base::TemporaryFile::checkTarget(fileOf(icon));
        }
    } catch (std::exception const& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 1;
    }
    int const fontId = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (fontId < 0) {
        std::fprintf(stderr, "cannot load the font %s\n", argv[1]);
        return 1;
    }
    QFont font(QFontDatabase::applicationFontFamilies(fontId).value(0));
    font.setPixelSize(48);
    for (Icon const& icon : ICONS) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(QColor(0x42, 0x42, 0x42));
            painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(icon.codePoint)));
        }
        try {
            cute::savePng(image, fileOf(icon));
        } catch (std::exception const& exception) {
            std::fprintf(stderr, "%s\n", exception.what());
            return 1;
        }
    }
    return base::StandardOutput::checkAtEnd(0);
}
