/*
 * Builds Qt's widget-based file dialog in the default skin's look and grafts extra controls onto
 * Qt's own grid layout. The constructor sets the font, the graphite palette, the size and the
 * splitter widths. addOpenModeRow and addQuickFolderButton each create their widget once, return
 * the same widget on later calls, and place it next to Qt's children found by object name. When
 * the grid or that child is not found, the widget is still created but not placed in the layout.
 * showEvent positions the window on its first show only.
 */
#include "app/dialogs/file_dialog_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <vector>

#include "app/dialogs/dialog_look.h"
#include "app/dialogs/open_mode_row.h"
#include "app/dialogs/quick_folder_menu.h"

namespace sv::dialogs {

namespace {

// With kPlacesWidth, this splits the default width into 130 pixels for the places and 630 for the
// tree.
constexpr QSize kDefaultSize(760, 460);
// Wide enough for the places' names ("Computer") beside the folder tree.
constexpr int kPlacesWidth = 130;
constexpr int kQuickFolderButtonWidth = 32;
constexpr int kQuickFolderGap = 4;

// The default skin's colours for Qt's own widgets in the dialog: graphite
// faces, dark fields, light text and amber selections.
QPalette graphitePalette(QPalette colours) {
    const QColor face(0x2A, 0x2D, 0x33), field(0x12, 0x14, 0x18), text(0xE6, 0xE8, 0xEA);
    const QColor dim(0x8A, 0x8D, 0x94), amber(0xC8, 0x74, 0x2E);
    colours.setColor(QPalette::Window, face);
    colours.setColor(QPalette::WindowText, QColor(0xD8, 0xDC, 0xE0));
    colours.setColor(QPalette::Base, field);
    colours.setColor(QPalette::AlternateBase, QColor(0x1B, 0x1E, 0x23));
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::Button, QColor(0x36, 0x3A, 0x41));
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::Highlight, amber);
    colours.setColor(QPalette::HighlightedText, field);
    colours.setColor(QPalette::Light, QColor(0x4A, 0x4E, 0x56));
    colours.setColor(QPalette::Midlight, QColor(0x3C, 0x40, 0x48));
    colours.setColor(QPalette::Mid, QColor(0x24, 0x27, 0x2C));
    colours.setColor(QPalette::Dark, QColor(0x18, 0x1A, 0x1E));
    colours.setColor(QPalette::Shadow, Qt::black);
    colours.setColor(QPalette::ToolTipBase, field);
    colours.setColor(QPalette::ToolTipText, text);
    colours.setColor(QPalette::PlaceholderText, dim);
    colours.setColor(QPalette::Link, QColor(0xFF, 0x9A, 0x3C));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, dim);
    return colours;
}

// Moves every item of `grid` at `row` or below one row down, leaving `row`
// empty.
void openGridRow(QGridLayout& grid, int row) {
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> moved;
    // The loop walks backwards because takeAt(i) shifts the later items down. Going down keeps
    // every index still to be visited valid. An item that starts above `row` stays where it is,
    // even when it spans into `row`.
    for (int i = grid.count() - 1; i >= 0; --i) {
        Placed placed{nullptr, 0, 0, 0, 0};
        grid.getItemPosition(i, &placed.row, &placed.column, &placed.rowSpan, &placed.columnSpan);
        if (placed.row < row) continue;
        placed.item = grid.takeAt(i);
        moved.push_back(placed);
    }
    // Items are re-added only after all of them are taken, so a moved item never lands on a cell
    // still held by one not yet moved.
    for (const Placed& placed : moved)
        grid.addItem(placed.item, placed.row + 1, placed.column, placed.rowSpan, placed.columnSpan);
}

// The row of the grid that holds `widget`, or -1.
int rowOf(QGridLayout& grid, QWidget* widget) {
    // A null widget, or one not in the grid, gives -1.
    const int index = widget ? grid.indexOf(widget) : -1;
    if (index < 0) return -1;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid.getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row;
}

}  // namespace

TFileDialogWindow::TFileDialogWindow(QWidget* owner, const QString& title) : QFileDialog(owner) {
    // The widget-based dialog is what has the children found below by name ("splitter", "sidebar",
    // "fileNameEdit").
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The filter names carry their patterns already: "Playlists (*.m3u, …)".
    setOption(QFileDialog::HideNameFilterDetails, true);
    if (!title.isEmpty()) setWindowTitle(title);
    setSizeGripEnabled(true);
    setFont(dialogFont());
    setPalette(graphitePalette(palette()));
    resize(kDefaultSize);
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({kPlacesWidth, kDefaultSize.width() - kPlacesWidth});
}

TOpenModeRow& TFileDialogWindow::addOpenModeRow() {
    // A second call returns the existing row instead of adding another.
    if (openMode_) return *openMode_;
    openMode_ = new TOpenModeRow(*this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // Above the folder tree, under the "Look in" line.
    const int treeRow = grid ? rowOf(*grid, findChild<QWidget*>(QStringLiteral("splitter"))) : -1;
    // When the layout is not a grid or the splitter is missing, the row stays a child of the
    // dialog but is not laid out.
    if (grid && treeRow >= 0) {
        openGridRow(*grid, treeRow);
        openMode_->placeIn(*grid, treeRow);
    }
    return *openMode_;
}

QPushButton& TFileDialogWindow::addQuickFolderButton() {
    if (quickFolders_) return *quickFolders_;
    quickFolders_ = new QPushButton(this);
    quickFolders_->setObjectName(QStringLiteral("quickFolderButton"));
    quickFolders_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    quickFolders_->setFixedWidth(kQuickFolderButtonWidth);
    quickFolders_->setFocusPolicy(Qt::TabFocus);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const int index = grid && field ? grid->indexOf(field) : -1;
    if (index >= 0) {
        // The field and the button share the field's cell, so the button
        // follows the field's right end as the dialog grows.
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Deleting the taken layout item does not delete the field itself, which is added again to
        // the new cell below.
        delete grid->takeAt(index);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(kQuickFolderGap);
        cell->addWidget(field, 1);
        cell->addWidget(quickFolders_);
        grid->addLayout(cell, row, column, rowSpan, columnSpan);
    }
    // The connection uses the dialog as its context, so it ends when the dialog is destroyed.
    connect(quickFolders_, &QPushButton::clicked, this, [this] { showQuickFolderMenu(*this); });
    return *quickFolders_;
}

void TFileDialogWindow::hidePlaces() {
    // Does nothing when Qt's dialog has no "sidebar" child.
    if (auto* places = findChild<QWidget*>(QStringLiteral("sidebar"))) places->hide();
}

// The window is centred across the area and placed with a third of the spare height above it. For
// example, 760x460 in a 1920x1080 area at (0,0) gives (580, 206). A window larger than the area
// gets negative offsets.
QPoint TFileDialogWindow::firstPosition(QSize size, const QRect& area) {
    return {area.left() + (area.width() - size.width()) / 2,
            area.top() + (area.height() - size.height()) / 3};
}

void TFileDialogWindow::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Only the first show places the window, so later shows keep wherever the user moved it.
    if (shown_) return;
    shown_ = true;
    // The owner's screen is used, else the primary screen. With no screen at all, the window stays
    // where Qt put it.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    // frameGeometry includes the window frame, so the whole frame is centred, not just the
    // contents.
    if (screen) move(firstPosition(frameGeometry().size(), screen->availableGeometry()));
}

}  // namespace sv::dialogs
