// TMainWnd's title lines: the group on `l1`, the file (or group, dash and
// file with "l2Group") on `l2`, their tooltips, and clicks on them. A click
// counts only on the text itself and not when it ends a drag of the
// marquee: the user was moving the text, not choosing it.
#include <QMouseEvent>

#include "app/controls/drag_record.h"
#include "app/core/localize.h"
#include "app/core/sequencer.h"
#include "app/core/stored_settings.h"
#include "app/dialogs/inplace_edit_wnd.h"
#include "app/windows/main/main_window.h"
#include "app/windows/main/title_lines.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

void TMainWnd::showTitleLines() {
    l1_->setCaption(fromUtf8(groupTitle_));
    l2_->setCaption(fromUtf8(fileLineText(groupTitle_, fileTitle_, configBool("l2Group", 0) != 0)));
    showTitleTooltips();
}

void TMainWnd::showTitleTooltips() {
    if (!skin() || !configBool("showTooltips", 1)) return;
    const skin::TSkin& current = *skin();
    const auto tip = [&](std::string_view control, const std::string& text) {
        const int index = current.indexOfAction(control);
        if (index >= 0) SetTip(index, fromUtf8(text));
    };
    tip("l1menu", titleTooltip(localize("CurGroup###Current group"), groupTitle_));
    tip("l2menu", titleTooltip(localize("CurFile###Current file"), fileTitle_));
    // Without a file line on the skin the visualisation's panel tells both.
    if (!l2_->isVisible()) tip("vis", bothTitlesTooltip(groupTitle_, fileTitle_));
}

void TMainWnd::titleMouseUp(controls::TSLabel& title, const QMouseEvent& event) {
    if (title.dragging()) return;
    const QPoint at = event.position().toPoint();
    if (!title.rect().contains(at) || at.x() < title.textLeft() ||
        at.x() >= title.textLeft() + title.textWidth())
        return;
    if (event.button() == Qt::LeftButton && &title == l2_) {
        storeBool("l2Group", !configBool("l2Group", 0));
        showTitleLines();
        return;
    }
    if (event.button() != Qt::RightButton || !session_.hasSequencer()) return;
    const Sequencer& sequencer = session_.sequencer();
    const int32_t line = &title == l1_ ? sequencer.curGroupN() : sequencer.curFileN();
    if (line >= 0) editTitle(title, line);
}

void TMainWnd::editTitle(controls::TSLabel& title, int32_t line) {
    const Playlist playlist = session_.sequencer().playlist();
    const char* name = plGetName(playlist, line);
    const char* description = plGetDesc(playlist, line);
    if (!name) return;
    const QRect over(title.mapToGlobal(QPoint(0, 0)), title.size());
    // The line's name is the key: the playlist may change while the editor
    // is open, the name it was opened for stays.
    dialogs::TInplaceEditWnd::open(
        this, over, QString::fromUtf8(name), QString::fromUtf8(description ? description : ""),
        [](const QString& key, const QString& text) {
            // Cut where the engine's field ends, on a
            // character boundary.
            const std::string description =
                controls::cutToCharacterBoundary(text.toStdString(), SV_DESC_SIZE - 1);
            setDesc(key.toUtf8().constData(), description.c_str());
        });
}

}  // namespace sv::app
