#include "app/menus/menu_text.h"

#include <QRegularExpression>

#include "app/core/localize.h"

namespace sv::app {

namespace {

// Removes `mark` from the front of `command`; whether it was there.
bool takeMark(QString& command, QChar mark) {
    if (!command.startsWith(mark)) return false;
    command.remove(0, 1);
    return true;
}

}  // namespace

std::vector<std::unique_ptr<controls::TItemRec>> parseMenuText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    std::vector<std::unique_ptr<controls::TItemRec>> items;
    QStringList lines = text.split(lineBreak);
    // A break ends the line before it; it starts no empty one after it.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        auto item = std::make_unique<controls::TItemRec>();
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar > 0) item->caption = QString::fromStdString(localize(line.left(bar).toStdString()));
        item->command = bar < 0 ? line : line.mid(bar + 1);
        item->isSubmenu = takeMark(item->command, QLatin1Char('\\'));
        item->hasSubmenu = takeMark(item->command, QLatin1Char('/'));
        item->checked = takeMark(item->command, QLatin1Char('*'));
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace sv::app
