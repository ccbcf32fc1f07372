// THdrListBox: a list box of variable-height lines whose leading control
// codes (hdr_line_format.h) make headers, bold or larger lines and icons.
// Lines are word-wrapped to the width they are drawn in, or laid out on one
// line by the tab stops when the list has them.
//
// Heights are measured when a line is first shown and kept until the width
// or the look changes, so filling a long list costs no text layout; the list
// scrolls by whole lines (the scroll bar counts lines), as a variable-height
// system list box does.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QScrollBar>
#include <QStringList>
#include <map>
#include <vector>

#include "app/controls/hdr_line_format.h"
#include "app/controls/image_list.h"

namespace sv::controls {

class THdrListBox : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit THdrListBox(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void clear();
    int count() const { return static_cast<int>(lines_.size()); }
    QString line(int index) const;

    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    int topRow() const { return verticalScrollBar()->value(); }
    // Scrolls so that `row` is shown whole (or is the top row when it is
    // taller than the list).
    void ensureVisible(int row);
    int rowAt(int y) const;
    // The line's height at the current width (measured now when not yet).
    int lineHeight(int row) const;
    const HdrLineFormat& format(int row) const;

    int Interline() const { return interline_; }
    void setInterline(int pixels);
    int HdrInterline() const { return hdrInterline_; }
    void setHdrInterline(int pixels);
    QColor HdrColor() const { return hdrColor_; }
    void setHdrColor(const QColor& colour);
    QColor HdrText() const { return hdrText_; }
    void setHdrText(const QColor& colour);
    QColor FrmColor() const { return frmColor_; }
    void setFrmColor(const QColor& colour);
    const TImageList* images() const { return images_; }
    void setImages(const TImageList* images);  // not owned
    // Tab stops in pixels from the text's start; empty = word wrap.
    void setTabStops(std::vector<int> stops);

  signals:
    void currentRowChanged(int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Line {
        explicit Line(QString text) : text(std::move(text)) {}
        QString text;
        mutable HdrLineFormat format;
        mutable int height = -1;  // -1 = not measured at this width
        mutable bool parsed = false;
    };

    const Line& parsed(int row) const;
    const QFont& fontFor(const HdrLineFormat& format) const;
    const QPixmap* iconFor(const HdrLineFormat& format) const;
    int textLeft(const HdrLineFormat& format) const;
    QRect textRect(const HdrLineFormat& format, int top, int height) const;
    int measure(const Line& line) const;
    void paintLine(QPainter& painter, int row, const QRect& rect) const;
    void forgetHeights();
    template <typename T>
    void setLook(T& field, T value, bool remeasure);
    void updateScrollBar();

    std::vector<Line> lines_;
    int current_ = -1;
    int interline_ = 0;
    int hdrInterline_ = 0;
    QColor hdrColor_, hdrText_;
    QColor frmColor_{0x80, 0x80, 0x80};
    const TImageList* images_ = nullptr;
    std::vector<int> tabStops_;
    int measuredWidth_ = -1;
    // One font per (bold, enlargement); cleared when the list's font changes.
    mutable std::map<int, QFont> fonts_;
};

}  // namespace sv::controls
