// TPLEditorWnd: a playlist editor window. A sizeable skinned window (kind 2,
// help "pledit.html") over one EditorModel: a top bar with "Save as..." and
// the always disabled "Arrange", the list of the playlist's lines in nine
// columns, and a bottom bar with the quick search ("Quick search:", the
// field, "Find current"). The window turns keys, menu choices, drags and
// drops into the model's operations; the model keeps every editor of the
// playlist in step. Each window is its own target for the answers to its
// information queries (7024) and its own entry in the registry of editors a
// drag may name. Closing it by hand asks to save a modified playlist; the
// window frees itself when closed. GUI thread only.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/controls/skin_window.h"
#include "app/windows/playlist_editor/editor_column_widths.h"
#include "app/windows/playlist_editor/editor_list_view.h"
#include "app/windows/playlist_editor/editor_model.h"
#include "app/windows/playlist_editor/editor_state_file.h"
#include "app/windows/tool/editor_registry.h"

class QDrag;
class QDropEvent;
class QLineEdit;
class QMimeData;

namespace sv::controls {
class TMyButton;
class TMyLabel;
class TSPanel;
}  // namespace sv::controls

namespace sv::app {

class EditorItemModel;
class MessageTarget;
class MenuSources;
struct EngineMessage;

// The modal results of the message boxes' buttons (msg_dlg.h).
inline constexpr int kAnswerOK = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7;

// A message box showing `text` exactly as given.
int showEditorMessage(const std::string& text, int kind, unsigned buttons);

class TPLEditorWnd : public controls::TSkinWindow,
                     public EditorModelObserver,
                     public DraggedLinesSource,
                     private EditorListOwner {
    Q_OBJECT
  public:
    // `menus` feeds the Add submenu's recent and favourite lists (may be
    // null: those submenus are then empty).
    TPLEditorWnd(std::unique_ptr<EditorModel> model, const MenuSources* menus = nullptr,
                 QWidget* parent = nullptr);
    ~TPLEditorWnd() override;

    EditorModel& model() const { return *model_; }
    EditorListView& list() const { return *list_; }
    QLineEdit& searchField() const { return *search_; }
    controls::TMyButton& saveAsButton() const { return *saveAs_; }
    controls::TMyButton& arrangeButton() const { return *arrange_; }
    controls::TMyButton& findCurrentButton() const { return *findCurrent_; }
    controls::TMyLabel& searchLabel() const { return *searchLabel_; }
    // The id a drag from this editor carries (EditorRegistry).
    int32_t dragId() const { return registration_.id(); }

    QSize DefaultClientSize() const override;

    // Restores the position saved for this editor's number and its column
    // widths, then shows the window.
    void restoreAndShow();
    // Start-up: the bounds, roll-up, selection and top row of a saved
    // editor, then its queries, then the window shows. The columns keep
    // their default widths.
    void restoreState(const EditorState& state);
    // What shutdown saves of this editor.
    EditorState currentState() const;

    // The widths the columns have now.
    EditorColumnWidths columnWidths() const;

    // Runs one of the editor's own commands: "desc", "info", "play", "del",
    // "add_file", "add_dir", "add_group" or "add:" + path. Unknown ones do
    // nothing.
    void runEditorCommand(std::string_view command);
    // The context menu's text for the first selected row (menu_text.h).
    QString contextMenuText() const;
    // The Add submenu's text, with a "CD (x)" item per CD drive.
    QString addMenuText() const;
    // Shows the context menu at `globalPos` and runs what is chosen.
    void showContextMenu(QPoint globalPos);

    // Saves the playlist; `askName` always asks for a file (the "Save as..."
    // button). False when it was not saved (cancelled or failed).
    bool save(bool askName);

    // The text a line of this editor's list shows in column 0.
    QString rowCaption(int line) const;

    // ---- EditorModelObserver ----
    void selectionChanged() override;
    void scrollTo(int32_t line, bool centred) override;
    void documentReplaced() override;

    // ---- DraggedLinesSource (drops on the main window) ----
    bool isLinePlayable(int32_t line) const override;
    void playLine(int32_t line) override;

    // The data a drag of the selected lines carries: their names as
    // text/uri-list and the private block naming this editor.
    QMimeData* dragMimeData() const;
    // Runs a prepared drag instead of QDrag::exec (a test's recorder: a
    // real drag needs a pointer to drop it); empty: exec.
    static std::function<void(QDrag&, Qt::DropActions offered)>& dragRunner();

    // One engine message for this editor (7024: an information answer).
    void handleEngineMessage(const EngineMessage& message);

  protected:
    void layoutForSize() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildChildren();
    void attachItemModel();
    void refreshTitle();
    void refreshFindCurrent();
    void selectionFromView();
    void applySelectionToView();

    // Drops.
    TPLEditorWnd* editorSourceOf(const QMimeData* mime) const;
    DropPosition dropPositionAt(QPoint point) const;
    Qt::DropAction dropActionFor(const QDropEvent& event, const TPLEditorWnd* source) const;

    // Keys and commands.
    bool handleEditorKey(QKeyEvent& event);
    void searchTyped(const QString& text);
    void insertChosenFiles();
    void insertChosenFolder();
    void editDescription();

    // ---- EditorListOwner ----
    bool listKeyPressed(QKeyEvent& event) override;
    void listDragStarted() override;
    void listDragMoved(QDragMoveEvent& event) override;
    void listDragLeft() override;
    void listDropped(QDropEvent& event) override;
    std::pair<int, int> listDropMark() const override;

    std::unique_ptr<EditorModel> model_;
    const MenuSources* menus_;
    std::shared_ptr<EditorItemModel> itemModel_;
    EditorRegistration registration_;
    std::unique_ptr<MessageTarget> messageTarget_;
    controls::TSPanel* client_ = nullptr;
    controls::TMyButton* saveAs_ = nullptr;
    controls::TMyButton* arrange_ = nullptr;
    EditorListView* list_ = nullptr;
    controls::TMyLabel* searchLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    controls::TMyButton* findCurrent_ = nullptr;
    EditorColumnWidths widthsAtOpen_{};
    bool syncingSelection_ = false;
};

}  // namespace sv::app
