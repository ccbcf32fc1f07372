// The drop-down list of the skinned dialogs: a QComboBox in the dialog look
// (dialog_look.h) that draws its own arrow, a small amber triangle, since a
// style sheet can only give the arrow as a picture file.
#pragma once

#include <QComboBox>

namespace sv::dialogs {

class DialogComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace sv::dialogs
