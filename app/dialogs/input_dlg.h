// TInputDlg: the skinned input dialog. A dialog-kind TSkinWindow in the
// dialog font, centred on the screen, with the confirmation picture at
// (6, 6) and, for each prompt, its label and a field under it at x 52,
// 268 wide: an edit, a memo or a drop-down list as the prompt's modifiers
// say (prompt_modifiers.h). A field with a snippet list has a "..." menu
// button at its right end whose items put snippets in (snippet.h). OK
// (default) and Cancel (cancel) stand at the bottom right.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/controls/skin_window.h"

class QLabel;

namespace sv::controls {
class TMenuButton;
class TMyButton;
}  // namespace sv::controls

namespace sv::dialogs {

class TInputDlg : public controls::TSkinWindow {
    Q_OBJECT
  public:
    // Fields after the last of `values` start empty.
    TInputDlg(const QString& title, const QStringList& prompts, const QStringList& values);

    int fieldCount() const { return int(fields_.size()); }
    QLabel& label(int index) const { return *fields_[size_t(index)].label; }
    // A QLineEdit, QPlainTextEdit or QComboBox.
    QWidget& field(int index) const { return *fields_[size_t(index)].field; }
    // The field's "..." button, or null.
    controls::TMenuButton* snippetButton(int index) const {
        return fields_[size_t(index)].snippets;
    }
    controls::TMyButton& okButton() const { return *ok_; }
    controls::TMyButton& cancelButton() const { return *cancel_; }

    // One value per field, in order, without carriage returns (a memo's
    // lines stay apart by line feeds).
    QStringList values() const;
    // What choosing `snippet` from field `index`'s menu does.
    void putSnippet(int index, const QString& snippet);

    // Texts come localised; there is no window language file.
    void retranslate(const std::string&) override {}

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Field {
        QLabel* label = nullptr;
        QWidget* field = nullptr;
        controls::TMenuButton* snippets = nullptr;
    };

    std::vector<Field> fields_;
    controls::TMyButton* ok_ = nullptr;
    controls::TMyButton* cancel_ = nullptr;
};

// The general form: shows the dialog modally; on OK replaces `values` with
// the entered ones and returns true.
bool inputQuery(const QString& title, const QStringList& prompts, QStringList& values);
// The one-field form; `title` and `prompt` pass through localize first.
bool inputQuery(const QString& title, const QString& prompt, QString& value);

}  // namespace sv::dialogs
