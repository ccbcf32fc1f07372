/*
 * The playlist editor window: a top bar with "Save as..." and a disabled "Arrange" button, the
 * list view, and a bottom bar with the quick search field and "Find current". An EditorItemModel
 * over the editor model's shared document feeds the view. The model's selection is the one that
 * counts, and the view is kept in step with it in both directions. File-info answers from the
 * engine reach the model through this window's message target. That target is set up before the
 * model's queries start, and the item model is attached only after the children exist. Closing a
 * modified, non-empty playlist first asks whether to save it.
 */
#include "app/windows/playlist_editor/pl_editor_wnd.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

#include "app/controls/my_button.h"
#include "app/controls/my_label.h"
#include "app/controls/s_panel.h"
#include "app/core/engine_message.h"
#include "app/core/localize.h"
#include "app/core/message_targets.h"
#include "app/dialogs/dialog_look.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/message_kind.h"
#include "app/windows/playlist_editor/editor_columns.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_item_model.h"
#include "app/windows/playlist_editor/editor_row_delegate.h"
#include "app/windows/playlist_editor/save_decision.h"
#include "engine/engine.h"
#include "engine/plugin_api.h"

namespace sv::app {

namespace {

// Both bars are 27 pixels high, and their buttons are 21 pixels high, 3 pixels below each bar's
// top.
constexpr int kBarHeight = 27;
constexpr int kButtonTop = 3, kButtonHeight = 21;
constexpr int kMargin = 4;
constexpr int kSaveAsWidth = 90, kArrangeWidth = 80;
// The button of the bottom bar takes its caption's width and this much.
constexpr int kFindCurrentPadding = 24;
constexpr int kSearchLabelWidth = 90;

QString localized(const char* keyed) {
    return QString::fromStdString(localize(keyed));
}

// The program's list font: the dialog face at a size that reads well in a
// long list.
QFont listFont() {
    QFont font = dialogs::dialogFont();
    font.setPixelSize(12);
    return font;
}

// The list keeps the window colours of a report list: dark text on white,
// the selection in the highlight colours.
QPalette listPalette(QPalette palette) {
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x33, 0x66, 0xCC));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Button, QColor(0xE8, 0xE6, 0xE1));
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

}  // namespace

// Returns the pressed button's answer, compared by callers with the kAnswer constants.
int showEditorMessage(const std::string& text, int kind, unsigned buttons) {
    // The text is final (names already in): "%s" shows it as it is, never
    // read as a keyed text.
    return dialogs::showMessageBox("%s", {text}, kind, buttons);
}

TPLEditorWnd::TPLEditorWnd(std::unique_ptr<EditorModel> model, const MenuSources* menus,
                           QWidget* parent)
    : TSkinWindow(2, parent), model_(std::move(model)), menus_(menus), registration_(*this) {
    // After a close is accepted, Qt deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setHelpTopic("pledit.html");
    dialogs::applyDialogLook(*this);
    // When no target can be made, the model gets no query target and no file-info broadcasts are
    // filtered in.
    messageTarget_ =
        makeMessageTarget([this](const EngineMessage& message) { handleEngineMessage(message); });
    if (messageTarget_) {
        model_->setQueryTarget(messageTarget_->target());
        addBroadcastFilter(messageTarget_->target(), RE_File_Info);
    }
    model_->setObserver(this);
    // The answers come to this window's target, so the queries start here.
    if (model_->ownsPlaylist()) model_->startQueries();
    buildChildren();
    attachItemModel();
    // Widths start at the column defaults; restoreAndShow later replaces them with the saved ones.
    for (int column = 0; column < kEditorColumnCount; ++column)
        widthsAtOpen_[size_t(column)] = kEditorColumns[size_t(column)].defaultWidth;
    for (int column = 0; column < kEditorColumnCount; ++column)
        list_->setColumnWidth(column, widthsAtOpen_[size_t(column)]);
    ApplySkin();
    resize(DefaultSize());
    list_->setFocus();
}

TPLEditorWnd::~TPLEditorWnd() {
    // The window's own queries go with it; the others' stay queued.
    if (model_->ownsPlaylist()) model_->cancelQueries();
    // Both the widths at open and the current widths go to writeChangedEditorColumnWidths, under
    // this editor's number.
    writeChangedEditorColumnWidths(model_->editorNumber(), widthsAtOpen_, columnWidths());
    if (messageTarget_) delBroadcastFilter(messageTarget_->target(), RE_File_Info);
    // The model's observer is cleared and the view detached before members go, so neither calls
    // back into a window being destroyed.
    model_->setObserver(nullptr);
    list_->setModel(nullptr);
}

QSize TPLEditorWnd::DefaultClientSize() const {
    // 600 by 340 pixels.
    return {600, 340};
}

void TPLEditorWnd::buildChildren() {
    client_ = new controls::TSPanel(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->resize(DefaultClientSize());

    saveAs_ = new controls::TMyButton(client_);
    saveAs_->setObjectName(QStringLiteral("saveAs"));
    saveAs_->setCaption(localized("PlSaveAs###Save as..."));
    saveAs_->OnClick = [this](controls::TMyButton&) { save(true); };
    arrange_ = new controls::TMyButton(client_);
    arrange_->setObjectName(QStringLiteral("arrange"));
    arrange_->setCaption(localized("PlArrange###Arrange"));
    // Arrange is created disabled and nothing here enables it.
    arrange_->setEnabled(false);

    list_ = new EditorListView(*this, client_);
    list_->setObjectName(QStringLiteral("list"));
    list_->setFont(listFont());
    list_->setPalette(listPalette(list_->palette()));
    list_->setAutoFillBackground(true);
    list_->setItemDelegate(new EditorRowDelegate(list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { showContextMenu(list_->viewport()->mapToGlobal(at)); });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) runEditorCommand("play");
    });

    searchLabel_ = new controls::TMyLabel(client_);
    searchLabel_->setObjectName(QStringLiteral("searchLabel"));
    searchLabel_->setCaption(localized("QuickSearch###Quick search:"));
    // The dialogs' label colour: light on the frame's dark face.
    QPalette labelPalette = searchLabel_->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0xD8, 0xDC, 0xE0));
    searchLabel_->setPalette(labelPalette);
    search_ = new QLineEdit(client_);
    search_->setObjectName(QStringLiteral("search"));
    // Lets eventFilter see the field's keys before the field handles them.
    search_->installEventFilter(this);
    // textEdited fires only for the user's own edits, not for setText from listKeyPressed.
    connect(search_, &QLineEdit::textEdited, this, &TPLEditorWnd::searchTyped);
    findCurrent_ = new controls::TMyButton(client_);
    findCurrent_->setObjectName(QStringLiteral("findCurrent"));
    findCurrent_->setCaption(localized("FindCurrent###Find current"));
    findCurrent_->OnClick = [this](controls::TMyButton&) {
        model_->findCurrent();
        list_->setFocus();
    };
}

// Runs at construction and whenever the model replaces its document. The old model's signals to
// this window are cut first, so a replaced model cannot refresh the title or selection.
void TPLEditorWnd::attachItemModel() {
    if (itemModel_) disconnect(itemModel_.get(), nullptr, this, nullptr);
    // The previous model is kept alive until after setModel, so the view never points at a freed
    // model.
    std::shared_ptr<EditorItemModel> previous = std::move(itemModel_);
    itemModel_ = EditorItemModel::of(model_->sharedDocument());
    // The widths belong to the window, not to the model it shows.
    const EditorColumnWidths widths = previous ? columnWidths() : EditorColumnWidths{};
    QItemSelectionModel* oldSelection = list_->selectionModel();
    list_->setModel(itemModel_.get());
    delete oldSelection;  // the view leaves the old one to its maker
    if (previous) {
        for (int column = 0; column < kEditorColumnCount; ++column)
            list_->setColumnWidth(column, widths[size_t(column)]);
    }
    previous.reset();
    connect(itemModel_.get(), &EditorItemModel::titleTextChanged, this,
            &TPLEditorWnd::refreshTitle);
    connect(itemModel_.get(), &EditorItemModel::currentRowMoved, this,
            &TPLEditorWnd::refreshFindCurrent);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TPLEditorWnd::selectionFromView);
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPLEditorWnd::selectionFromView);
    // Rows inserted or removed by another editor move this one's selection
    // in the model; the view follows it.
    connect(itemModel_.get(), &QAbstractItemModel::rowsInserted, this,
            &TPLEditorWnd::applySelectionToView, Qt::QueuedConnection);
    connect(itemModel_.get(), &QAbstractItemModel::rowsRemoved, this,
            &TPLEditorWnd::applySelectionToView, Qt::QueuedConnection);
    // The new view starts with the model's selection, title and Find current state.
    applySelectionToView();
    refreshTitle();
    refreshFindCurrent();
}

void TPLEditorWnd::restoreAndShow() {
    // The saved position is stored per editor number, such as "editor3" for editor 3.
    RestorePosition("editor" + std::to_string(model_->editorNumber()));
    widthsAtOpen_ = readEditorColumnWidths(model_->editorNumber(), widthsAtOpen_);
    for (int column = 0; column < kEditorColumnCount; ++column)
        list_->setColumnWidth(column, widthsAtOpen_[size_t(column)]);
    show();
    list_->setFocus();
}

void TPLEditorWnd::restoreState(const EditorState& state) {
    if (state.width > 0 && state.height > 0) {
        // When rolled up, the unrolled height is applied first, so toggleRollup then rolls up from
        // the right size.
        const int height =
            state.rolledUp && state.normalHeight > 0 ? state.normalHeight : state.height;
        setGeometry(state.left, state.top, state.width, height);
        keepInsideWorkArea();
    }
    if (state.rolledUp) toggleRollup();
    show();
    // A view scrolls to a new current row (when hidden, once it shows); here
    // the saved top row decides where the list stands, not the selection.
    const int rows = itemModel_->rowCount();
    const bool autoScroll = list_->hasAutoScroll();
    // Auto scroll is off while the saved selection is applied, so the saved top row decides the
    // scroll position instead of the selected row.
    list_->setAutoScroll(false);
    // Saved indexes outside the current rows are ignored.
    if (state.firstSelected >= 0 && state.firstSelected < rows)
        model_->selectOnly(state.firstSelected);
    list_->setAutoScroll(autoScroll);
    if (state.topIndex >= 0 && state.topIndex < rows)
        list_->scrollTo(itemModel_->index(state.topIndex, 0), QAbstractItemView::PositionAtTop);
    list_->setFocus();
}

EditorState TPLEditorWnd::currentState() const {
    EditorState state;
    state.left = x();
    state.top = y();
    state.width = width();
    state.height = height();
    // When rolled up, the height to restore is the unrolled one.
    state.normalHeight = isRolledUp() ? normalHeight() : height();
    state.rolledUp = isRolledUp();
    state.ownsPlaylist = model_->ownsPlaylist();
    state.title = model_->title();
    state.firstSelected = model_->firstSelected();
    // The row at the view's top-left pixel. An empty or blank area gives 0.
    const QModelIndex top = list_->indexAt(QPoint(1, 1));
    state.topIndex = top.isValid() ? top.row() : 0;
    state.modified = model_->modified();
    return state;
}

EditorColumnWidths TPLEditorWnd::columnWidths() const {
    EditorColumnWidths widths{};
    for (int column = 0; column < kEditorColumnCount; ++column)
        widths[size_t(column)] = list_->columnWidth(column);
    return widths;
}

// Example: width 600 and a 76-pixel caption give shared = 600 - 76 - 24 = 500. The label is
// min(90, 250) = 90 wide. The field starts at 94 and is 500 - 90 - 4 = 406 wide. The button starts
// at 502 and is 600 - 502 - 4 = 94 wide. When the window is narrower than the caption plus 24,
// shared is 0 and the label and field shrink to nothing.
void TPLEditorWnd::layoutForSize() {
    TSkinWindow::layoutForSize();
    // Returns while the window is still being built, before its children exist.
    if (!client_ || !list_) return;
    const int width = client_->width();
    const int height = client_->height();
    saveAs_->setGeometry(kMargin, kButtonTop, kSaveAsWidth, kButtonHeight);
    arrange_->setGeometry(kMargin + kSaveAsWidth + kMargin, kButtonTop, kArrangeWidth,
                          kButtonHeight);
    const int bottomTop = height - kBarHeight;
    // The list fills the space between the two bars, and its height never goes below 0.
    list_->setGeometry(0, kBarHeight, width, std::max(bottomTop - kBarHeight, 0));
    // Label and field share the bar but the button's caption and 24 pixels;
    // the button takes the rest.
    const int captionWidth = findCurrent_->fontMetrics().horizontalAdvance(findCurrent_->Caption());
    const int shared = std::max(width - captionWidth - kFindCurrentPadding, 0);
    const int labelWidth = std::min(kSearchLabelWidth, shared / 2);
    searchLabel_->setGeometry(kMargin, bottomTop + kButtonTop, labelWidth, kButtonHeight);
    search_->setGeometry(kMargin + labelWidth, bottomTop + kButtonTop + 1,
                         std::max(shared - labelWidth - kMargin, 0), kButtonHeight - 2);
    findCurrent_->setGeometry(shared + 2, bottomTop + kButtonTop,
                              std::max(width - shared - 2 - kMargin, 0), kButtonHeight);
}

QString TPLEditorWnd::rowCaption(int line) const {
    return QString::fromStdString(model_->rowCaption(line));
}

void TPLEditorWnd::refreshTitle() {
    setWindowTitle(QString::fromStdString(model_->title()));
}

void TPLEditorWnd::refreshFindCurrent() {
    // -1 means no current line, so there is nothing for Find current to find.
    findCurrent_->setEnabled(model_->currentLine() != -1);
}

// ---- selection: the model's is the editor's own, the view shows it --------------

void TPLEditorWnd::selectionFromView() {
    // Set while applySelectionToView writes to the view, so the model's own selection is not fed
    // back to it.
    if (syncingSelection_) return;
    std::vector<int32_t> lines;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        lines.push_back(index.row());
    // Lines go to the model in ascending order, with the view's current row as the focus (-1 when
    // none).
    std::sort(lines.begin(), lines.end());
    model_->setSelection(std::move(lines), list_->currentIndex().row());
}

void TPLEditorWnd::applySelectionToView() {
    if (!list_->selectionModel()) return;
    syncingSelection_ = true;
    QItemSelection selection;
    const int rows = itemModel_->rowCount();
    const int lastColumn = kEditorColumnCount - 1;
    // Lines outside the view's rows are skipped. Each line is selected across every column, so the
    // whole row shows as selected.
    for (int32_t line : model_->selection()) {
        if (line < 0 || line >= rows) continue;
        selection.select(itemModel_->index(line, 0), itemModel_->index(line, lastColumn));
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const int32_t focus = model_->focusLine();
    if (focus >= 0 && focus < rows)
        list_->selectionModel()->setCurrentIndex(itemModel_->index(focus, 0),
                                                 QItemSelectionModel::NoUpdate);
    syncingSelection_ = false;
    list_->viewport()->update();
}

void TPLEditorWnd::selectionChanged() {
    applySelectionToView();
}

void TPLEditorWnd::scrollTo(int32_t line, bool centred) {
    // Lines outside the view are ignored. centred puts the line mid-view; otherwise the view
    // scrolls only as far as needed.
    if (line < 0 || line >= itemModel_->rowCount()) return;
    list_->scrollTo(itemModel_->index(line, 0), centred ? QAbstractItemView::PositionAtCenter
                                                        : QAbstractItemView::EnsureVisible);
}

void TPLEditorWnd::documentReplaced() {
    attachItemModel();
}

// ---- engine messages ---------------------------------------------------------------

void TPLEditorWnd::handleEngineMessage(const EngineMessage& message) {
    // Other message numbers, and blocks shorter than a file-info record, are ignored.
    if (message.number != RE_File_Info || message.block.size() < sizeof(fileInfoRec)) return;
    // The record is large and comes from another thread's block: copy it.
    auto answer = std::make_unique<fileInfoRec>();
    std::memcpy(answer.get(), message.block.data(), sizeof(fileInfoRec));
    model_->applyAnswer(*answer);
}

// ---- closing -----------------------------------------------------------------------

void TPLEditorWnd::closeEvent(QCloseEvent* event) {
    // An unmodified or empty playlist closes without asking. Yes saves with the known name.
    // Cancel, or a save that fails or is cancelled, keeps the window open. No closes without
    // saving.
    if (model_->modified() && model_->lineCount() > 0) {
        const int answer =
            showEditorMessage(savePromptText(model_->title()), dialogs::kMessageConfirmation,
                              dialogs::mbYes | dialogs::mbNo | dialogs::mbCancel);
        const bool keepOpen = answer == kAnswerCancel || (answer == kAnswerYes && !save(false));
        if (keepOpen) {
            event->ignore();
            return;
        }
    }
    TSkinWindow::closeEvent(event);
}

}  // namespace sv::app
