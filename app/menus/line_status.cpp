/*
 * Formats a playlist line's play time and builds the status text shown under list menus from the
 * line's engine record and tag info.
 */
#include "app/menus/line_status.h"

#include <array>

#include "app/core/localize.h"

namespace sv::app {

namespace {

QString sizeText(int32_t sizeKB) {
    // From 1024 KB the size is shown in MB with one decimal, so 1536 gives "1.5 MB". Below that it
    // stays in KB, so 900 gives "900 KB".
    if (sizeKB >= 1024) return QString::asprintf("%0.1f MB", sizeKB / 1024.0);
    return QString::number(sizeKB) + QStringLiteral(" KB");
}

}  // namespace

QString playTime(int32_t ms) {
    // Milliseconds are truncated to whole seconds.
    const int32_t seconds = ms / 1000;
    // The precision 2 zero-pads minutes and seconds. For example, 3725000 ms gives "1:02:05", and
    // 65000 gives "1:05".
    if (seconds >= 3600)
        return QString::asprintf("%d:%-2.2d:%-2.2d", seconds / 3600, seconds / 60 % 60,
                                 seconds % 60);
    return QString::asprintf("%d:%-2.2d", seconds / 60, seconds % 60);
}

QString lineStatus(Playlist playlist, int32_t line) {
    const PlLine* rec = plGetRec(playlist, line);
    // A line the playlist does not have yields an empty status.
    if (!rec) return {};
    QString status = QStringLiteral("  ");
    if (rec->time != 0) status += playTime(rec->time);
    auto element = [&status](const QString& text) { status += QStringLiteral(", ") + text; };
    if (rec->flags & flBranch) {
        if (rec->fileCount != 0)
            element(QString::number(rec->fileCount) + QLatin1Char(' ') +
                    QString::fromStdString(pluralOfFile(rec->fileCount)));
    } else {
        std::array<char, SV_DESC_SIZE> format{};
        getTagInfoKey(plGetInfo(playlist, line), "format", format.data(), int32_t(format.size()));
        // If the zero-filled buffer still starts empty, the format element is left out.
        if (format[0]) element(QString::fromUtf8(format.data()));
    }
    if (rec->sizeKB > 0) element(sizeText(rec->sizeKB));
    return status;
}

}  // namespace sv::app
