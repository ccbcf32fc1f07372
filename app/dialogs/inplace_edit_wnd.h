// TInplaceEditWnd: edits a short text in place, over the thing it names (a
// list row, a title line). A frameless tool window on top of the others,
// named "InplaceEdit", with a 1-pixel frame around one borderless edit as
// high as a line of the owner's font. Enter asks the check handler, when
// there is one, which may refuse (the editor stays); otherwise the accept
// handler gets the key text and the entered text and the editor closes.
// Escape closes it without accepting, and so does losing the activation,
// except while a handler runs. Closing frees it; closed by Enter or Escape
// it gives the activation back to the window that had it. Only one exists at a time: opening one
// closes the old one without accepting. GUI thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace sv::dialogs {

class TInplaceEditWnd : public QWidget {
    Q_OBJECT
  public:
    using AcceptHandler = std::function<void(const QString& key, const QString& text)>;
    // Returns false to refuse the text.
    using CheckHandler = std::function<bool(const QString& key, const QString& text)>;

    // Opens an editor over `screenRect` (screen coordinates) in `owner`'s
    // font, holding `text` all selected. It closes by itself when `owner`
    // goes.
    static TInplaceEditWnd* open(QWidget* owner, const QRect& screenRect, const QString& key,
                                 const QString& text, AcceptHandler accept,
                                 CheckHandler check = {});
    // The open editor, or null.
    static TInplaceEditWnd* current();

    QLineEdit& editor() const { return *edit_; }
    const QString& key() const { return key_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    TInplaceEditWnd(QWidget* owner, const QRect& screenRect, const QString& key,
                    const QString& text, AcceptHandler accept, CheckHandler check);
    void enter();

    QLineEdit* edit_;
    QString key_;
    AcceptHandler accept_;
    CheckHandler check_;
    QPointer<QWidget> previous_;  // the window active before the editor
    bool inHandler_ = false;
    bool wasActive_ = false;
    bool restoreActivation_ = false;  // set when Enter or Escape closes it
};

}  // namespace sv::dialogs
