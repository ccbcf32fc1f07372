/*
 * Builds the input dialog from top to bottom out of parsed prompts. Each prompt adds a wrapped
 * label and then the field its modifiers choose, with an optional snippet button that narrows the
 * field. A running y places each row and finally sizes the client panel under the OK and Cancel
 * buttons. The Field entries in fields_ are what values, putSnippet and showEvent read later, by
 * position. inputQuery runs the dialog modally and copies the values back only when the result is
 * 1, OK's modal result.
 */
#include "app/dialogs/input_dlg.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/controls/menu_button.h"
#include "app/controls/s_panel.h"
#include "app/core/localize.h"
#include "app/dialogs/dialog_combo_box.h"
#include "app/dialogs/dialog_look.h"
#include "app/dialogs/message_kind.h"
#include "app/dialogs/msg_dlg.h"
#include "app/dialogs/prompt_modifiers.h"
#include "app/dialogs/snippet.h"

namespace sv::dialogs {

namespace {

constexpr int kFieldWidth = 268, kFieldHeight = 20, kMemoHeight = 100;
constexpr int kSnippetButtonWidth = 22;
constexpr int kButtonWidth = 75, kButtonHeight = 21;

// An edit that selects its text only when the dialog opens, not each time
// the focus comes back to it by Tab.
class InputEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override {
        // The state is read before the base handler, which selects all the text when focus comes
        // by Tab. Restoring it afterwards keeps an existing selection, or the old cursor position
        // when selectionStart is -1 (nothing was selected).
        const int cursor = cursorPosition();
        const int start = selectionStart();
        const int length = selectionLength();
        QLineEdit::focusInEvent(event);
        if (start >= 0)
            setSelection(start, length);
        else
            setCursorPosition(cursor);
    }
};

QString withoutCarriageReturns(QString text) {
    return text.remove(QLatin1Char('\r'));
}

QString localized(const QString& text) {
    return QString::fromStdString(app::localize(text.toStdString()));
}

}  // namespace

TInputDlg::TInputDlg(const QString& title, const QStringList& prompts, const QStringList& values)
    : TSkinWindow(0) {
    setWindowTitle(title);
    applyDialogLook(*this);
    auto* client = new controls::TSPanel(this);
    client->setObjectName(QStringLiteral("client"));
    auto* picture = new QLabel(client);
    picture->setGeometry(6, 6, 40, 40);
    picture->setPixmap(messagePicture(kMessageConfirmation));

    int y = 4;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const InputPrompt prompt = parsePrompt(prompts[i]);
        // Prompts after the last value get an empty value, and values after the last prompt are
        // ignored.
        const bool given = i < values.size();
        const QString value = given ? values[i] : QString();
        Field entry;
        entry.label = makeWrappedLabel(*client, prompt.label, y);
        // Each row moves y on by the label's height plus 6, then by the field's height plus 4. A
        // 13-pixel label over an edit moves y from 4 to 23, then to 47.
        y += entry.label->height() + 6;

        int height = kFieldHeight;
        switch (prompt.field) {
            case InputField::edit: {
                auto* edit = new InputEdit(value, client);
                edit->selectAll();
                entry.field = edit;
                break;
            }
            case InputField::memo: {
                auto* memo = new QPlainTextEdit(client);
                memo->setPlainText(withoutCarriageReturns(value));
                memo->selectAll();
                entry.field = memo;
                height = kMemoHeight;
                break;
            }
            case InputField::list:
            case InputField::editableList: {
                auto* list = new DialogComboBox(client);
                list->addItems(prompt.items);
                if (prompt.field == InputField::editableList) {
                    list->setEditable(true);
                    // NoInsert keeps typed text from being added as a new item, so the list holds
                    // only the prompt's items.
                    list->setInsertPolicy(QComboBox::NoInsert);
                    list->setEditText(value);
                    list->lineEdit()->selectAll();
                } else {
                    // findText gives -1 for a value not among the items, so a missing value and an
                    // unknown value both leave nothing chosen.
                    list->setCurrentIndex(given ? int(list->findText(value)) : -1);
                }
                entry.field = list;
                break;
            }
        }
        int width = kFieldWidth;
        if (!prompt.snippets.isEmpty()) {
            // The button takes the field's right-most 22 pixels: the field shrinks to 246 and the
            // button starts at kLabelLeft + 246.
            width -= kSnippetButtonWidth;
            auto* button = new controls::TMenuButton(client);
            button->setCaption(QStringLiteral("..."));
            button->setGeometry(kLabelLeft + width, y, kSnippetButtonWidth, height);
            button->Items = prompt.snippets;
            // The index is the entry's position in fields_ before push_back, captured so that the
            // menu later reaches this same field through putSnippet.
            const int index = int(fields_.size());
            button->OnCommand = [this, index](controls::TMenuButton&, const QString& command,
                                              const QString&) { putSnippet(index, command); };
            entry.snippets = button;
        }
        entry.field->setGeometry(kLabelLeft, y, width, height);
        y += height + 4;
        fields_.push_back(entry);
    }

    y += 4;
    ok_ = new controls::TMyButton(client);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setCaption(buttonCaption(2));
    // OK ends the dialog with 1 and Cancel with 2; inputQuery accepts only 1.
    ok_->setModalResult(1);
    ok_->setDefault(true);
    ok_->setGeometry(166, y, kButtonWidth, kButtonHeight);
    cancel_ = new controls::TMyButton(client);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    cancel_->setCaption(buttonCaption(3));
    cancel_->setModalResult(2);
    cancel_->setCancel(true);
    cancel_->setGeometry(246, y, kButtonWidth, kButtonHeight);
    client->resize(330, y + kButtonHeight + 4);
    ApplySkin();
    centreOnScreen(*this);
}

void TInputDlg::showEvent(QShowEvent* event) {
    TSkinWindow::showEvent(event);
    // showEvent runs on each show and puts the focus on the first field unless that field already
    // has it.
    if (!fields_.empty() && !fields_.front().field->hasFocus())
        fields_.front().field->setFocus(Qt::OtherFocusReason);
}

QStringList TInputDlg::values() const {
    QStringList result;
    for (const Field& entry : fields_) {
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(entry.field))
            text = edit->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(entry.field))
            text = memo->toPlainText();
        else if (auto* list = qobject_cast<QComboBox*>(entry.field))
            text = list->currentText();
        // Carriage returns are removed from every kind of field, not only from memos.
        result.push_back(withoutCarriageReturns(text));
    }
    return result;
}

void TInputDlg::putSnippet(int index, const QString& snippet) {
    if (index < 0 || index >= fieldCount()) return;
    QWidget* field = fields_[size_t(index)].field;
    auto* list = qobject_cast<QComboBox*>(field);
    // An editable combo box is handled through its line edit. A fixed list has no line edit, so it
    // falls through to the last branch.
    QLineEdit* edit = list ? list->lineEdit() : qobject_cast<QLineEdit*>(field);
    if (edit) {
        // The snippet goes in at the end of the selection, or at the cursor when nothing is
        // selected. insertSnippet returns both the new text and the cursor position to set.
        const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
        const SnippetResult result = insertSnippet(edit->text(), end, snippet);
        edit->setText(result.text);
        edit->setCursorPosition(result.cursor);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        const SnippetResult result =
            insertSnippet(memo->toPlainText(), memo->textCursor().selectionEnd(), snippet);
        memo->setPlainText(result.text);
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(result.cursor);
        memo->setTextCursor(cursor);
    } else if (list) {
        // A fixed list can only take a whole item.
        list->setCurrentIndex(int(list->findText(insertSnippet({}, 0, snippet).text)));
    }
    field->setFocus(Qt::OtherFocusReason);
}

bool inputQuery(const QString& title, const QStringList& prompts, QStringList& values) {
    TInputDlg dialog(title, prompts, values);
    if (dialog.showModal() != 1) return false;
    values = dialog.values();
    return true;
}

bool inputQuery(const QString& title, const QString& prompt, QString& value) {
    // Only the label is localised: snippet lines may hold "###" of their own.
    const qsizetype modifiers = parsePrompt(prompt).modifiersLength;
    const QString shown = prompt.left(modifiers) + localized(prompt.mid(modifiers));
    QStringList values{value};
    if (!inputQuery(localized(title), {shown}, values)) return false;
    // value(0) gives an empty string if the list came back empty; with one prompt there is one
    // value anyway.
    value = values.value(0);
    return true;
}

}  // namespace sv::dialogs
